// The recent-files list and its file "recent.ini".
#include "frontend/recent_files.h"

#include <algorithm>
#include <memory>

#include "machine/ini_file.h"
#include "machine/machine_state.h"

std::vector<std::string> RecentFiles;
void (*RecentFilesChanged)() = nullptr;

namespace {

constexpr const char *RecentSection = "RECENT";

std::unique_ptr<IniFile> RecentIni;

void EnsureLoaded() {
  if (!RecentIni)
    LoadRecentFiles(RecentFilesPath());
}

} // namespace

std::string RecentFilesPath() { return ProgramDir + "recent.ini"; }

void LoadRecentFiles(const std::string &path) {
  RecentIni = std::make_unique<IniFile>(path);
  RecentFiles.clear();
  for (size_t i = 1; i <= RecentFilesLimit; ++i) {
    std::string name = RecentIni->ReadString(RecentSection, std::to_string(i), "");
    if (!name.empty() && std::find(RecentFiles.begin(), RecentFiles.end(), name) == RecentFiles.end())
      RecentFiles.push_back(name);
  }
  if (RecentFilesChanged)
    RecentFilesChanged();
}

void AddRecentFile(const std::string &name) {
  // A line break would split the entry's line in the file.
  if (name.empty() || name.find_first_of("\r\n") != std::string::npos)
    return;
  EnsureLoaded();
  RecentFiles.erase(std::remove(RecentFiles.begin(), RecentFiles.end(), name), RecentFiles.end());
  RecentFiles.insert(RecentFiles.begin(), name);
  if (RecentFiles.size() > RecentFilesLimit)
    RecentFiles.resize(RecentFilesLimit);
  // Every slot is written, so entries that dropped off leave no trace.
  for (size_t i = 0; i < RecentFilesLimit; ++i) {
    const std::string key = std::to_string(i + 1);
    if (i < RecentFiles.size())
      RecentIni->WriteString(RecentSection, key, RecentFiles[i]);
    else if (RecentIni->KeyExists(RecentSection, key))
      RecentIni->EraseKey(RecentSection, key);
  }
  if (RecentFilesChanged)
    RecentFilesChanged();
}
