// Two host gamepads driving the two emulated joysticks, read through SDL's
// joystick subsystem (never its video). The frame worker polls once per frame
// on the emulation thread and turns Joysticks into the Kempston byte and
// Sinclair key presses; the gamepad configuration window polls on the GUI
// thread while it waits for a button.
//
// The two polls share one event buffer and one set of records, so GamepadPoll
// runs under PadPollLock: one lock per poll, never per instruction. A button
// press is also kept in a latch that only the configuration window reads and
// clears, so a press the frame poll takes reaches a waiting window even when
// the emulation thread resets LastPadWhich/LastPadButton straight after.
// The state bytes of Joysticks are whole bytes read by the frame worker
// without the lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct _SDL_Joystick;
typedef struct _SDL_Joystick SDL_Joystick;

// One emulated joystick and the host buttons tied to its functions.
struct JoystickState {
  uint8_t Up, Down, Left, Right, Fire; // 1 = held
  uint8_t PadIndex;        // host gamepad (SDL joystick 0 or 1) driving it
  uint8_t AnyButtonIsFire; // every button is fire; Buttons not consulted
  int32_t Buttons[13];     // host button of Fire, FireUp .. FireDownLeft, Up, Down, Left, Right; -1 none
};

// Slots of JoystickState::Buttons (PadSlot*, apart from the key-binding Slot* names).
enum GamepadSlot : int {
  PadSlotFire = 0,
  PadSlotFireUp = 1,
  PadSlotFireDown = 2,
  PadSlotFireLeft = 3,
  PadSlotFireRight = 4,
  PadSlotFireUpRight = 5,
  PadSlotFireUpLeft = 6,
  PadSlotFireDownRight = 7,
  PadSlotFireDownLeft = 8,
  PadSlotUp = 9,
  PadSlotDown = 10,
  PadSlotLeft = 11,
  PadSlotRight = 12,
};
constexpr int GamepadSlotCount = 13;

// The bytes a button tied to a slot holds, as bits of GamepadSlotBytes.
constexpr uint8_t PadHoldsUp = 1, PadHoldsDown = 2, PadHoldsLeft = 4, PadHoldsRight = 8, PadHoldsFire = 16;
extern const uint8_t GamepadSlotBytes[GamepadSlotCount];

// The two emulated joysticks; [0] Kempston/Sinclair 1, [1] Sinclair 2.
extern JoystickState Joysticks[2];
// Gamepad (0, 1, or the raw SDL number of another device) and button of the
// last press; both -1 after any release, and while the main window is inactive.
extern std::atomic<int32_t> LastPadWhich;
extern std::atomic<int32_t> LastPadButton;
// Host gamepads 0 and 1; null where none was found at start-up.
extern SDL_Joystick *PadHandles[2];
// Window size the fatal-error path asks of the display, in pixels (736 x 600 at start).
extern int32_t FullScreenWidth;
extern int32_t FullScreenHeight;
// Held by every poll and by ReleaseJoysticks.
extern std::mutex PadPollLock;

// Once, on the GUI thread, after the settings are loaded: the 16-colour tables,
// the full-screen size, SDL's joystick subsystem, gamepads 0 and 1 and the
// captions of the Input menu's gamepad items.
void GamepadInit();
// Every event waiting in SDL's queue into Joysticks and LastPad*; returns when
// the queue is empty. Does nothing before GamepadInit.
void GamepadPoll();
// Closes the gamepads and SDL's joystick subsystem; GamepadInit may run again.
void GamepadShutdown();
// The emulation thread's release while the main window is inactive: the five
// state bytes of both joysticks 0, LastPadWhich and LastPadButton -1.
void ReleaseJoysticks();

// The configuration window's press latch: armed empty, it keeps the first
// button press that either poll sees until the window takes it.
void ArmPadPressLatch();
// True (with the pad and button) once a press has been latched.
bool TakePadPress(int32_t &which, int32_t &button);
void DisarmPadPressLatch();

// "Gamepad1 " + name, or "Gamepad1 <not detected> " for an empty name (pad 0);
// "Gamepad2 ..." for pad 1.
std::string GamepadMenuCaption(int pad, const std::string &name);
