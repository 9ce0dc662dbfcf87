// The access logs' report files.
#include "debugger/log_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"

// Builds a report's path from the current working folder, writes the report and tells the user
// when that fails, and pads text for the report columns.
std::string LogReportPath(const char *name) {
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::current_path(ec);
  if (ec)
    return name; // the folder is gone: the name alone still names it
  return (folder / name).string();
}

bool WriteLogReport(const std::string &path, const std::string &text) {
  if (ReplaceFileWith(path, text.data(), text.size()))
    return true;
  const std::string message = "Can't write " + path + ": " + std::strerror(errno);
  std::fprintf(stderr, "ERROR: %s\n", message.c_str());
  // Without a GUI the message goes to standard error only.
  if (Gui)
    Gui->ShowMessage("ERROR", message);
  return false;
}

// The size is compared first because width - s.size() is unsigned and would wrap for a longer
// text.
std::string LogPadRight(const std::string &s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}
