// The frame worker's joystick steps: the gamepads feed the Kempston port and
// the Sinclair joysticks, which press digit keys in the keyboard matrix.
#include "frontend/gamepads.h"
#include "machine/frame_worker.h"
#include "machine/settings.h"

namespace {

// ZX keys pressed by a joystick, as half-row and bit: Left, Right, Down, Up, Fire.
struct JoyKey {
  uint8_t row, bit;
};
constexpr JoyKey Sinclair1Keys[5] = {{4, 4}, {4, 3}, {4, 2}, {4, 1}, {4, 0}}; // 6 7 8 9 0
constexpr JoyKey Sinclair2Keys[5] = {{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}}; // 1 2 3 4 5

void PressJoystickKeys(uint8_t (&matrix)[8], const JoystickState &joy, const JoyKey (&keys)[5]) {
  const uint8_t held[5] = {joy.Left, joy.Right, joy.Down, joy.Up, joy.Fire};
  for (int i = 0; i < 5; ++i)
    if (held[i])
      matrix[keys[i].row] &= static_cast<uint8_t>(~(1u << keys[i].bit));
}

// Mappings 2 and 3 name a gamepad; 0 and 1 feed no joystick here.
inline bool GamepadMapping(uint8_t mapping) { return mapping == 2 || mapping == 3; }

} // namespace

void PollGamepads() { GamepadPoll(); }

void ApplyJoysticks(uint8_t (&keyMatrix)[8]) {
  if (KempstonJoy && GamepadMapping(Sinclair1Mapping)) {
    const JoystickState &j = Joysticks[0];
    KempstonJoyState = static_cast<uint8_t>((j.Right ? 1 : 0) | (j.Left ? 2 : 0) | (j.Down ? 4 : 0) | (j.Up ? 8 : 0) |
                                            (j.Fire ? 16 : 0));
  }
  if (Sinclair1Joy && GamepadMapping(Sinclair1Mapping))
    PressJoystickKeys(keyMatrix, Joysticks[0], Sinclair1Keys);
  if (Sinclair2Joy && GamepadMapping(Sinclair2Mapping))
    PressJoystickKeys(keyMatrix, Joysticks[1], Sinclair2Keys);
}
