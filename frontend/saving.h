// The main window's save commands: the machine as a .Z80 snapshot and the
// picture as a PNG, BMP or .scr screenshot. Each file is written to a
// temporary file beside the target and renamed over it, so a failed save
// leaves the old file whole; a failure gives the chooser's error and the
// emulation goes on. GUI thread only.
#pragma once

#include <string>

#include <QImage>

// "Save snaphot": a name without an extension gets ".z80".
void SaveSnapshotCommand();
// "Save Screenshot": the format follows the filter chosen (1 PNG, 2 BMP,
// 3 .scr); a name without an extension gets that filter's.
void SaveScreenshotCommand();

// The picture of the window as it stands: the frame bitmap, or with OpenGL
// output (whose rows never reach the bitmap) the current frame drawn again
// into a bitmap of the same size. Emulation paused.
QImage CurrentFrameImage();
// The first 6912 bytes of the displayed screen bank into name.
bool SaveScreenFile(const std::string &name, std::string &error);
// The picture into name as "PNG" or "BMP".
bool SaveScreenPicture(const std::string &name, const char *format, std::string &error);

// The SCREENSHOT hotkey, from the emulation thread at its frame worker: the
// picture of the window saved as a PNG under path (the frame worker's dated
// name) on the GUI thread, while the emulation thread waits. A failed save
// shows an "Error" box and the emulation goes on.
void SaveHotkeyScreenshot(const std::string &path);
