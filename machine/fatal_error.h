// Fatal errors: a message, then the program ends with exit code 1.
#pragma once

#include <cstdint>
#include <string>

// Writes the text to standard error, asks the main window (through
// GuiBridge::ShowFatalError, which shows the "ERROR" box on the GUI thread
// and shows none where there is no display) and waits for the box to close,
// then flushes every open stdio file and ends the program with exit code 1.
// Callable from the emulation thread and the GUI thread.
[[noreturn]] void FatalError(const std::string &text);

// 1 while the command line's files are loaded: nothing runs yet, so a file
// that its loader refuses ends the program there.
extern uint8_t CommandLineLoading;

// A file refused by its loader (it cannot be read, or its format says it is
// damaged): FatalError while CommandLineLoading is set; otherwise only the
// "ERROR" box (and standard error), and the loader leaves the machine, the
// disks and the tapes as they were.
void RefuseFile(const std::string &text);
