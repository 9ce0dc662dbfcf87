// The recent-files list of the File menu: up to ten names, the newest first,
// kept in "recent.ini" in the program folder ([RECENT] keys 1..10) and
// written through at every change. The main window builds its menu entries
// from RecentFiles and rebuilds them when RecentFilesChanged is called.
// GUI thread only.
#pragma once

#include <string>
#include <vector>

constexpr size_t RecentFilesLimit = 10;

extern std::vector<std::string> RecentFiles; // newest first, at most RecentFilesLimit
extern void (*RecentFilesChanged)();         // the menu rebuilds itself; may be null

// ProgramDir + "recent.ini".
std::string RecentFilesPath();
// Reads the list from the file (start-up); a missing file gives an empty list.
void LoadRecentFiles(const std::string &path);
// name becomes the newest entry (an older entry of the same name goes), the
// oldest beyond the limit drops off, and the file is rewritten.
void AddRecentFile(const std::string &name);
