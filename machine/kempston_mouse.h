// The Kempston mouse on the Pentagon, Profi, KAY1024 and Scorpion: buttons
// and wheel on FADF, X on FBDF, Y on FFDF. The position is the host cursor's
// absolute screen position (low bytes, Y growing upwards), not a movement
// relative to the emulated screen. The GUI thread samples the cursor and the
// buttons into the atomics below; the emulation thread only reads them and
// never calls Qt.
#pragma once

#include <atomic>
#include <cstdint>

extern std::atomic<int> MouseScreenX;              // host cursor, screen pixels from the left
extern std::atomic<int> MouseScreenY;              // host cursor, screen pixels from the top
extern std::atomic<uint8_t> MouseLeftDown;         // 1 while the host button is held
extern std::atomic<uint8_t> MouseRightDown;
extern std::atomic<uint8_t> MouseMiddleDown;
extern std::atomic<uint8_t> MouseWheel;            // wheel position 0-15, wraps
extern uint8_t MouseCaptured;                      // the ports answer only while set
extern std::atomic<uint8_t> MouseWanted;           // 1 while the ports answer: the GUI thread samples the cursor

// The host cursor with y negated, so moving the mouse up increases it.
void MouseCursorPos(int &x, int &y);
// Once a frame on the emulation thread: whether the cursor is worth sampling.
void PublishMouseWanted();
// One read of a mouse port; hi is the port's upper byte.
uint8_t MouseRead(uint8_t hi);
