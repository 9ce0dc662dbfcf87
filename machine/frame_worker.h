// The frame worker: once per emulated frame it presents the picture, finishes
// the frame's sound and hands it to the audio ring, reads the host keyboard
// and gamepads into the emulated keyboard and joysticks, carries out the
// hotkeys, switches the anti-flicker display, paces the emulation on the
// audio device's callbacks and advances the FLASH phase.
// Emulation thread only; OneInstanceQuit is raised by the GUI thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

extern uint8_t FrameSkipCounter; // frames since the last presented one; equal to SkipFrames on a presented frame
extern uint32_t FrameCounter;    // presented frames; parity drives the anti-flicker copies
extern uint32_t FrameTick;       // frames handled by the frame worker
extern uint8_t AntiFlickOn;      // the anti-flicker blend of two consecutive frames is shown
extern uint8_t AntiFlickShow;    // the current frame completes a pair
extern uint8_t FlashCounter;     // frames since the last FLASH change, 0..15
extern uint8_t FlashPhase;       // FLASH phase 0 or 1, toggled every 16 frames
extern uint8_t KempstonJoyState; // Kempston joystick byte built once per frame
extern uint32_t LastAudioCount;  // AudioCallbackCount at the end of the previous frame
extern uint8_t ExitRequest;      // the emulated program asked to quit (trap)
extern std::atomic<uint8_t> OneInstanceQuit; // a newer copy of the program asked this one to quit

constexpr int PacingStallMs = 100; // no callback for this long: pace by the clock
constexpr int PacingFrameMs = 20;  // one frame of the clock pacing

// Seams the main window installs: the OpenGL view shown or hidden around a
// text menu, and the screen bitmap saved as PNG. Unset: nothing happens.
extern void (*GLViewVisibleHook)(bool visible);
extern void (*ScreenshotHook)(const std::string &path);
// Test seam: set, it stands in for the pacing wait and is called until a
// frame is wanted; it calls the audio callback as the device would.
extern void (*PacingWaitHook)();

// The audio callback has moved AudioCallbackCount: a pacing wait ends.
// Any thread; takes a lock only for an instant.
void WakePacing();

void FrameInput();
// Shows the finished frame, or menuPixels (640 x 480) while a text menu or
// monitor is open.
void PresentFrame(const uint32_t *menuPixels);
// Asks for a machine reset at the next frame end. Either thread.
void RequestReset();
// The emulated program's exit request: the program ends.
void ConfirmQuit();
// The gamepad poll and the joystick steps of the keyboard matrix: the
// Kempston byte and the two Sinclair joysticks pressing digit keys.
void PollGamepads();
void ApplyJoysticks(uint8_t (&keyMatrix)[8]);
// Waits until the audio callback has taken a frame off the ring (see the
// pacing in the .cpp).
void PaceFrame();
