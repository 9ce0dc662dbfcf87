// Two host gamepads driving the two emulated joysticks.
#pragma once

#include <cstdint>

// One emulated joystick and the host buttons tied to its functions.
struct JoystickState {
  uint8_t Up, Down, Left, Right, Fire; // 1 = held
  uint8_t PadIndex;        // host gamepad (SDL joystick 0 or 1) driving it
  uint8_t AnyButtonIsFire; // every button is fire; Buttons not consulted
  int32_t Buttons[13];     // host button of Fire, FireUp .. FireDownLeft, Up, Down, Left, Right; -1 none
};

extern JoystickState Joysticks[2];
