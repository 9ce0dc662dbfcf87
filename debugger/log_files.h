// Where the access logs' reports go and how they are written: into the
// process's working folder (the folder the program was started in), each
// through a temporary file renamed over the report, so a failed write leaves
// no half-written report behind.
#pragma once

#include <string>

// The report's full path in the working folder.
std::string LogReportPath(const char *name);
// Writes the whole report; on failure shows "Can't write <path>: <reason>"
// (on standard error and in an "ERROR" box) and returns false. The caller
// goes on either way.
bool WriteLogReport(const std::string &path, const std::string &text);
// The text padded with spaces to the width (a longer text stays whole).
std::string LogPadRight(const std::string &s, size_t width);
