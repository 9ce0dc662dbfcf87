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
bool ListStored = true; // the file took every entry of the last change

void EnsureLoaded() {
  if (!RecentIni)
    LoadRecentFiles(RecentFilesPath());
}

void ReadList() {
  RecentFiles.clear();
  for (size_t i = 1; i <= RecentFilesLimit; ++i) {
    std::string name = RecentIni->ReadString(RecentSection, std::to_string(i), "");
    if (!name.empty() && std::find(RecentFiles.begin(), RecentFiles.end(), name) == RecentFiles.end())
      RecentFiles.push_back(name);
  }
}

} // namespace

std::string RecentFilesPath() { return ProgramDir + "recent.ini"; }

void LoadRecentFiles(const std::string &path) {
  RecentIni = std::make_unique<IniFile>(path);
  ListStored = true;
  ReadList();
  if (RecentFilesChanged)
    RecentFilesChanged();
}

void AddRecentFile(const std::string &name) {
  // A line break would split the entry's line in the file.
  if (name.empty() || name.find_first_of("\r\n") != std::string::npos)
    return;
  EnsureLoaded();
  // Another copy of the program may have changed the list meanwhile: the
  // name joins the list the file holds now. While the file takes no change,
  // the list in memory goes on.
  if (ListStored) {
    auto now = std::make_unique<IniFile>(RecentIni->Path());
    if (now->Loaded()) {
      RecentIni = std::move(now);
      ReadList();
    }
  }
  RecentFiles.erase(std::remove(RecentFiles.begin(), RecentFiles.end(), name), RecentFiles.end());
  RecentFiles.insert(RecentFiles.begin(), name);
  if (RecentFiles.size() > RecentFilesLimit)
    RecentFiles.resize(RecentFilesLimit);
  // Every slot is written, so entries that dropped off leave no trace.
  ListStored = true;
  for (size_t i = 0; i < RecentFilesLimit; ++i) {
    const std::string key = std::to_string(i + 1);
    if (i < RecentFiles.size())
      ListStored = RecentIni->WriteString(RecentSection, key, RecentFiles[i]) && ListStored;
    else if (RecentIni->KeyExists(RecentSection, key))
      ListStored = RecentIni->EraseKey(RecentSection, key) && ListStored;
  }
  if (RecentFilesChanged)
    RecentFilesChanged();
}
