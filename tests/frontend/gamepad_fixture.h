// Shared by the gamepad tests: SDL virtual gamepads opened through
// GamepadInit, a GUI fake that records menu captions, and the joystick
// records back at their start values.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "frontend/gamepads.h"
#include "machine/gui_bridge.h"

namespace padtest {

class CaptionGui : public GuiBridge {
public:
  void SetMenuCaption(const std::string &item, const std::string &caption) override { captions[item] = caption; }
  std::map<std::string, std::string> captions;
};

// Both records as the unit's initialisation leaves them, AnyButtonIsFire off.
inline void ResetJoysticks() {
  for (int i = 0; i < 2; ++i) {
    JoystickState &j = Joysticks[i];
    j.Up = j.Down = j.Left = j.Right = j.Fire = 0;
    j.PadIndex = static_cast<uint8_t>(i);
    j.AnyButtonIsFire = 0;
    for (int32_t &b : j.Buttons)
      b = -1;
  }
  LastPadWhich = -1;
  LastPadButton = -1;
}

// count virtual pads ("Test Pad A", "Test Pad B": 4 axes, 16 buttons, 2 hats)
// attached before GamepadInit, so they are host gamepads 0 and 1. Everything
// is closed again when the object goes.
class VirtualPads {
public:
  explicit VirtualPads(int count) : savedGui_(Gui) {
    Gui = &gui;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ok_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    static const char *const names[2] = {"Test Pad A", "Test Pad B"};
    for (int i = 0; i < count && ok_; ++i) {
      SDL_VirtualJoystickDesc d{};
      d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
      d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      d.naxes = 4;
      d.nbuttons = 16;
      d.nhats = 2;
      d.name = names[i];
      ok_ = SDL_JoystickAttachVirtualEx(&d) == i;
    }
    // Host devices would come before the virtual ones.
    hostPads_ = ok_ && SDL_NumJoysticks() != count;
    GamepadInit();
    GamepadPoll(); // device-added events and whatever else is queued
    ResetJoysticks();
  }
  ~VirtualPads() {
    GamepadShutdown();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK); // also detaches the virtual pads
    Gui = savedGui_;
  }
  VirtualPads(const VirtualPads &) = delete;
  VirtualPads &operator=(const VirtualPads &) = delete;

  bool ok() const { return ok_; }
  bool hostPads() const { return hostPads_; }
  void Button(int pad, int button, bool down) { SDL_JoystickSetVirtualButton(PadHandles[pad], button, down ? 1 : 0); }
  void Axis(int pad, int axis, int16_t value) { SDL_JoystickSetVirtualAxis(PadHandles[pad], axis, value); }
  void Hat(int pad, int hat, uint8_t value) { SDL_JoystickSetVirtualHat(PadHandles[pad], hat, value); }

  CaptionGui gui;

private:
  GuiBridge *savedGui_;
  bool ok_ = false;
  bool hostPads_ = false;
};

#define KV_REQUIRE_PADS(pads)                                                    \
  ASSERT_TRUE((pads).ok()) << SDL_GetError();                                    \
  if ((pads).hostPads())                                                         \
  GTEST_SKIP() << "host gamepads are attached; the virtual ones are not 0 and 1"

} // namespace padtest
