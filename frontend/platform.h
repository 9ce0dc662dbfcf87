// The few host services the design takes from the platform, in Qt and POSIX
// form: message boxes, the mouse cursor, the warning beep,
// a millisecond tick and starting an outside program (the local time is
// the machine start-up's ReadLocalClock). GUI thread unless
// said otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The Qt platform plugin has no screen to show a window on (offscreen tests
// and headless runs): no box is shown there.
bool HeadlessPlatform();
// A modal plain-text box with an OK button; returns when it is closed.
// Nothing is shown on a headless platform.
void ShowPlainMessageBox(const std::string &caption, const std::string &text);
// The host cursor's screen position into MouseScreenX/MouseScreenY, while
// MouseWanted says a program can read it.
void SampleHostCursor();

// The host's warning beep; the X11 desktop has no switch for it, so this
// only records the wish (the emulator makes no beep of its own).
void SetSystemBeep(bool on);
extern bool SystemBeepOn;

// Milliseconds from a steady clock, wrapping at 32 bits (any thread).
uint32_t TickCountMs();

// Runs program with args in workDir (no shell) and waits until it ends;
// returns its exit code, or -1 when it could not be started or crashed.
int RunProgramAndWait(const std::string &program, const std::vector<std::string> &args,
                      const std::string &workDir);
