/*
 * Turns SDL joystick events into the held bytes of the two emulated joysticks. After GamepadInit
 * has opened the pads, GamepadPoll empties the event queue into HandlePadEvent, which finds the
 * pad and updates each joystick that names it in PadIndex. Button events go through the slot
 * table, while hats and axes write the direction bytes directly. A press may also fill the press
 * latch, which is armed, read and cleared by separate calls. The public functions that touch this
 * state take PadPollLock themselves; it is not recursive, so their caller must not hold it.
 */
#include "frontend/gamepads.h"

#include <SDL.h>

#include "frontend/renderers.h"
#include "machine/gui_bridge.h"
#include "machine/settings.h"

// Fire, FireUp, FireDown, FireLeft, FireRight, FireUpRight, FireUpLeft,
// FireDownRight, FireDownLeft, Up, Down, Left, Right.
const uint8_t GamepadSlotBytes[GamepadSlotCount] = {
    PadHoldsFire,
    PadHoldsFire | PadHoldsUp,
    PadHoldsFire | PadHoldsDown,
    PadHoldsFire | PadHoldsLeft,
    PadHoldsFire | PadHoldsRight,
    PadHoldsFire | PadHoldsUp | PadHoldsRight,
    PadHoldsFire | PadHoldsUp | PadHoldsLeft,
    PadHoldsFire | PadHoldsDown | PadHoldsRight,
    PadHoldsFire | PadHoldsDown | PadHoldsLeft,
    PadHoldsUp,
    PadHoldsDown,
    PadHoldsLeft,
    PadHoldsRight,
};

// At start joystick 0 listens to pad 0 and joystick 1 to pad 1, both with any button as fire and
// no slot assigned.
JoystickState Joysticks[2] = {
    {0, 0, 0, 0, 0, 0, 1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {0, 0, 0, 0, 0, 1, 1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
};
std::atomic<int32_t> LastPadWhich{-1};
std::atomic<int32_t> LastPadButton{-1};
SDL_Joystick *PadHandles[2] = {nullptr, nullptr};
int32_t FullScreenWidth = 736;
int32_t FullScreenHeight = 600;
std::mutex PadPollLock;

namespace {

// Everything below is guarded by PadPollLock.
SDL_Event PadEventBuffer;               // the one event every poll reads into
bool PadsStarted = false;               // GamepadInit brought the joystick subsystem up
SDL_JoystickID PadInstance[2] = {-1, -1}; // SDL's instance number of each opened pad
struct {
  bool armed = false;
  int32_t which = -1, button = -1;
} PressLatch;

constexpr int16_t AxisThreshold = 20000; // beyond this either way the stick holds a direction

// Events carry SDL's instance number, which only equals the device number
// while nothing has been re-plugged or re-opened: map it back to pad 0 or 1.
int32_t PadNumber(SDL_JoystickID which) {
  for (int i = 0; i < 2; ++i)
    if (PadHandles[i] && PadInstance[i] == which)
      return i;
  // A device that was not opened keeps its raw number; ApplyButton ignores it when it is neither 0
  // nor 1.
  return which;
}

// Hat and axis events of any other device drive the joysticks of pad 0.
int32_t DirectionPad(SDL_JoystickID which) {
  // The mask keeps negative numbers from slipping past the test below: -1 becomes 255 and so pad
  // 0, as does device 5.
  const int32_t pad = PadNumber(which) & 0xFF;
  return pad > 1 ? 0 : pad;
}

// Bytes outside the mask stay as they are. FIRE+UP is 16 | 1 = 17, so it writes Up and Fire and
// leaves the rest alone.
void SetSlotBytes(JoystickState &j, uint8_t bytes, uint8_t value) {
  if (bytes & PadHoldsUp)
    j.Up = value;
  if (bytes & PadHoldsDown)
    j.Down = value;
  if (bytes & PadHoldsLeft)
    j.Left = value;
  if (bytes & PadHoldsRight)
    j.Right = value;
  if (bytes & PadHoldsFire)
    j.Fire = value;
}

void ApplyButton(int32_t pad, int32_t button, uint8_t value) {
  if (pad != 0 && pad != 1)
    return;
  // Both joysticks may name the same pad, and one button may sit in several slots, so neither loop
  // stops at the first match.
  for (JoystickState &j : Joysticks) {
    if (j.PadIndex != pad)
      continue;
    if (j.AnyButtonIsFire) {
      j.Fire = value;
      continue;
    }
    for (int slot = 0; slot < GamepadSlotCount; ++slot)
      if (j.Buttons[slot] == button)
        SetSlotBytes(j, GamepadSlotBytes[slot], value);
  }
}

void HandlePadEvent(const SDL_Event &e) {
  switch (e.type) {
  case SDL_JOYBUTTONDOWN: {
    const int32_t pad = PadNumber(e.jbutton.which);
    LastPadWhich.store(pad, std::memory_order_relaxed);
    LastPadButton.store(e.jbutton.button, std::memory_order_relaxed);
    // The first press wins: later ones leave the latch alone until it is armed again.
    if (PressLatch.armed && PressLatch.button < 0) {
      PressLatch.which = pad;
      PressLatch.button = e.jbutton.button;
    }
    ApplyButton(pad, e.jbutton.button, 1);
    break;
  }
  case SDL_JOYBUTTONUP:
    LastPadWhich.store(-1, std::memory_order_relaxed);
    LastPadButton.store(-1, std::memory_order_relaxed);
    ApplyButton(PadNumber(e.jbutton.which), e.jbutton.button, 0);
    break;
  case SDL_JOYHATMOTION: {
    // Every hat of the pad drives the same four bytes.
    const int32_t pad = DirectionPad(e.jhat.which);
    const uint8_t hat = e.jhat.value;
    for (JoystickState &j : Joysticks) {
      if (j.PadIndex != pad)
        continue;
      // The hat value is a bit mask, so up-right sets Up and Right together and the centre
      // position, 0, releases all four.
      j.Up = (hat & SDL_HAT_UP) ? 1 : 0;
      j.Right = (hat & SDL_HAT_RIGHT) ? 1 : 0;
      j.Down = (hat & SDL_HAT_DOWN) ? 1 : 0;
      j.Left = (hat & SDL_HAT_LEFT) ? 1 : 0;
    }
    break;
  }
  case SDL_JOYAXISMOTION: {
    if (e.jaxis.axis > 1)
      break;
    const int32_t pad = DirectionPad(e.jaxis.which);
    // Each event writes both opposite bytes, so returning to the middle releases the direction. On
    // axis 0, -25000 gives Left 1 and Right 0; exactly 20000 gives neither.
    const uint8_t low = e.jaxis.value < -AxisThreshold ? 1 : 0;
    const uint8_t high = e.jaxis.value > AxisThreshold ? 1 : 0;
    for (JoystickState &j : Joysticks) {
      if (j.PadIndex != pad)
        continue;
      if (e.jaxis.axis == 0) {
        j.Left = low;
        j.Right = high;
      } else {
        j.Up = low;
        j.Down = high;
      }
    }
    break;
  }
  default: // ball motion and everything else: taken from the queue, ignored
    break;
  }
}

} // namespace

std::string GamepadMenuCaption(int pad, const std::string &name) {
  const std::string head = pad == 0 ? "Gamepad1 " : "Gamepad2 ";
  return name.empty() ? head + "<not detected> " : head + name;
}

void GamepadInit() {
  BuildColourTable();
  if (ScreenSizeMode == 0) {
    FullScreenWidth = 768;
    FullScreenHeight = 576;
  } else if (ScreenSizeMode == 1) {
    FullScreenWidth = 640;
    FullScreenHeight = 480;
  }

  std::lock_guard<std::mutex> hold(PadPollLock);
  // Hints go in before the subsystem starts. This one keeps SDL from installing its own SIGINT and
  // SIGTERM handlers.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window is Qt's, not SDL's: pads are read whatever has the focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_InitSubSystem(SDL_INIT_JOYSTICK); // a failure leaves both pads missing
  SDL_JoystickEventState(SDL_ENABLE);
  for (int i = 0; i < 2; ++i) {
    PadHandles[i] = SDL_JoystickOpen(i);
    PadInstance[i] = PadHandles[i] ? SDL_JoystickInstanceID(PadHandles[i]) : -1;
  }
  // Asks SDL itself whether the subsystem is up, which leaves GamepadPoll idle after a failed
  // start.
  PadsStarted = SDL_WasInit(SDL_INIT_JOYSTICK) != 0;

  auto name = [](int pad) {
    const char *n = PadHandles[pad] ? SDL_JoystickName(PadHandles[pad]) : nullptr;
    // SDL may return null for a name, and std::string must not be built from null.
    return std::string(n ? n : "");
  };
  if (Gui) {
    Gui->SetMenuCaption("S1_3Menu", GamepadMenuCaption(0, name(0)));
    Gui->SetMenuCaption("S1_4Menu", GamepadMenuCaption(1, name(1)));
    Gui->SetMenuCaption("S2_3Menu", GamepadMenuCaption(0, name(0)));
    Gui->SetMenuCaption("S2_4Menu", GamepadMenuCaption(1, name(1)));
  }
}

void GamepadPoll() {
  std::lock_guard<std::mutex> hold(PadPollLock);
  if (!PadsStarted)
    return;
  while (SDL_PollEvent(&PadEventBuffer))
    HandlePadEvent(PadEventBuffer);
}

void GamepadShutdown() {
  std::lock_guard<std::mutex> hold(PadPollLock);
  if (!PadsStarted)
    return;
  // Pads are closed while the subsystem still runs. Cleared handles keep PadNumber from matching
  // an old instance.
  for (int i = 0; i < 2; ++i) {
    if (PadHandles[i])
      SDL_JoystickClose(PadHandles[i]);
    PadHandles[i] = nullptr;
    PadInstance[i] = -1;
  }
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  PadsStarted = false;
}

// SDL reports button changes only, so a button still held down counts again only after it is
// released and pressed anew.
void ReleaseJoysticks() {
  std::lock_guard<std::mutex> hold(PadPollLock);
  for (JoystickState &j : Joysticks)
    j.Up = j.Down = j.Left = j.Right = j.Fire = 0;
  LastPadWhich.store(-1, std::memory_order_relaxed);
  LastPadButton.store(-1, std::memory_order_relaxed);
}

void ArmPadPressLatch() {
  std::lock_guard<std::mutex> hold(PadPollLock);
  PressLatch.armed = true;
  PressLatch.which = -1;
  PressLatch.button = -1;
}

bool TakePadPress(int32_t &which, int32_t &button) {
  std::lock_guard<std::mutex> hold(PadPollLock);
  if (!PressLatch.armed || PressLatch.button < 0)
    return false;
  which = PressLatch.which;
  button = PressLatch.button;
  // One press is handed out once: later calls return false until the latch is armed again.
  PressLatch.armed = false;
  return true;
}

void DisarmPadPressLatch() {
  std::lock_guard<std::mutex> hold(PadPollLock);
  PressLatch.armed = false;
  PressLatch.which = -1;
  PressLatch.button = -1;
}
