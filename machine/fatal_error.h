// Fatal errors: a message, then the program ends with exit code 1.
#pragma once

#include <string>

// Writes the text to standard error, shows it in a box captioned "ERROR"
// when a display is available, then ends the program with exit code 1.
[[noreturn]] void FatalError(const std::string &text);
