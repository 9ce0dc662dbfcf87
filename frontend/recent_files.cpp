// The recent-files list and its file "recent.ini".
#include "frontend/recent_files.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "machine/ini_file.h"
#include "machine/machine_state.h"

std::vector<std::string> RecentFiles;
void (*RecentFilesChanged)() = nullptr;

namespace {

constexpr const char *RecentSection = "RECENT";

std::unique_ptr<IniFile> RecentIni;
// The file took the last change. While it did not, the file's list lacks
// entries only memory holds, and a change goes on from memory instead of
// taking the file's list in its place.
bool ListStored = true;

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
  // Every slot in one write, so the file never holds part of the list and
  // entries that dropped off leave no trace.
  std::vector<std::pair<std::string, std::optional<std::string>>> slots;
  for (size_t i = 0; i < RecentFilesLimit; ++i)
    slots.emplace_back(std::to_string(i + 1),
                       i < RecentFiles.size() ? std::optional<std::string>(RecentFiles[i]) : std::nullopt);
  ListStored = RecentIni->WriteKeys(RecentSection, slots);
  if (RecentFilesChanged)
    RecentFilesChanged();
}
