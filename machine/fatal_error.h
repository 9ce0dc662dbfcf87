// Fatal errors: a message, then the program ends with exit code 1.
#pragma once

#include <string>

// Writes the text to standard error, asks the main window (through
// GuiBridge::ShowFatalError, which shows the "ERROR" box on the GUI thread
// and shows none where there is no display) and waits for the box to close,
// then flushes every open stdio file and ends the program with exit code 1.
// Callable from the emulation thread and the GUI thread.
[[noreturn]] void FatalError(const std::string &text);
