// Virtual gamepads through the frame worker's joystick steps to the ports:
// the Kempston port 1F and the keyboard half-rows of keys 6-0 and 1-5, for
// every joystick switch and mapping of the Input menu.
#include <gtest/gtest.h>

#include "frontend/gamepads.h"
#include "frontend/keyboard_bindings.h"
#include "gamepad_fixture.h"
#include "machine/frame_worker.h"
#include "machine/port_bus.h"
#include "machine/port_fixture.h"
#include "machine/settings.h"

namespace {

constexpr uint8_t KempstonUnfed = 0x55; // what the port held before the frame

struct PortCase {
  const char *name;
  uint8_t kempston, sinclair1, sinclair2; // KEMPSTON, SINCLAIR1JOY, SINCLAIR2JOY
  uint8_t mapping1, mapping2;             // SINCLAIR1, SINCLAIR2: 0 keys, 1 cursor, 2/3 gamepad 1/2
  uint8_t kempstonPort;                   // IN 0x1F
  uint8_t keys60, keys15;                 // IN 0xEFFE and 0xF7FE, bits 0-4
};

// Gamepad 1 holds Left and Up on its stick and fire; gamepad 2 Right and
// Down on its second hat and fire. Joystick 1 follows gamepad mapping1 - 2, joystick 2
// gamepad mapping2 - 2 (the Input menu's PadIndex).
const PortCase kCases[] = {
    {"Kempston on gamepad 1", 1, 0, 0, 2, 0, 2 | 8 | 16, 0x1F, 0x1F},
    {"Kempston on gamepad 2", 1, 0, 0, 3, 0, 1 | 4 | 16, 0x1F, 0x1F},
    {"Kempston with the ZX keys mapping", 1, 0, 0, 0, 0, KempstonUnfed, 0x1F, 0x1F},
    {"Kempston with the cursor mapping", 1, 0, 0, 1, 0, KempstonUnfed, 0x1F, 0x1F},
    // keys 6 (Left, bit 4), 9 (Up, bit 1) and 0 (fire, bit 0)
    {"Sinclair 1 on gamepad 1", 0, 1, 0, 2, 0, KempstonUnfed, 0x0C, 0x1F},
    // keys 7 (Right, bit 3), 8 (Down, bit 2) and 0
    {"Sinclair 1 on gamepad 2", 0, 1, 0, 3, 0, KempstonUnfed, 0x12, 0x1F},
    {"Sinclair 1 with the cursor mapping", 0, 1, 0, 1, 0, KempstonUnfed, 0x1F, 0x1F},
    // keys 2 (Right, bit 1), 3 (Down, bit 2) and 5 (fire, bit 4)
    {"Sinclair 2 on gamepad 2", 0, 0, 1, 0, 3, KempstonUnfed, 0x1F, 0x09},
    // keys 1 (Left, bit 0), 4 (Up, bit 3) and 5
    {"Sinclair 2 on gamepad 1", 0, 0, 1, 0, 2, KempstonUnfed, 0x1F, 0x06},
    {"Sinclair 2 with the ZX keys mapping", 0, 0, 1, 0, 0, KempstonUnfed, 0x1F, 0x1F},
    {"Sinclair 2 with the cursor mapping", 0, 0, 1, 0, 1, KempstonUnfed, 0x1F, 0x1F},
    {"all three switched on", 1, 1, 1, 2, 3, 2 | 8 | 16, 0x0C, 0x09},
    {"gamepad mappings with every switch off", 0, 0, 0, 2, 3, KempstonUnfed, 0x1F, 0x1F},
};

} // namespace

TEST(GamepadPorts, KempstonByteAndSinclairKeyRowsForEveryJoystickType) {
  padtest::VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  porttest::ResetMachine(FamilySinclair, Model48K);
  for (const PortCase &c : kCases) {
    SCOPED_TRACE(c.name);
    padtest::ResetJoysticks();
    Joysticks[0].PadIndex = c.mapping1 == 3 ? 1 : 0;
    Joysticks[1].PadIndex = c.mapping2 == 2 ? 0 : 1;
    Joysticks[0].AnyButtonIsFire = Joysticks[1].AnyButtonIsFire = 1;
    KempstonJoy = c.kempston;
    Sinclair1Joy = c.sinclair1;
    Sinclair2Joy = c.sinclair2;
    Sinclair1Mapping = c.mapping1;
    Sinclair2Mapping = c.mapping2;
    KempstonJoyState = KempstonUnfed;

    pads.Axis(0, 0, -32768);
    pads.Axis(0, 1, -32768);
    pads.Button(0, 0, true);
    pads.Hat(1, 1, SDL_HAT_RIGHTDOWN);
    pads.Button(1, 5, true);
    // The frame worker's order: poll, fresh matrix, joystick steps.
    PollGamepads();
    for (uint8_t &row : KeyMatrix)
      row = 0xFF;
    ApplyJoysticks(KeyMatrix);

    EXPECT_EQ(PortIn(0x00, 0x1F), c.kempstonPort);
    EXPECT_EQ(PortIn(0xEF, 0xFE) & 0x1F, c.keys60);
    EXPECT_EQ(PortIn(0xF7, 0xFE) & 0x1F, c.keys15);
    EXPECT_EQ(PortIn(0x7F, 0xFE) & 0x1F, 0x1F) << "other rows stay released";

    // Everything released again for the next case.
    pads.Axis(0, 0, 0);
    pads.Axis(0, 1, 0);
    pads.Button(0, 0, false);
    pads.Hat(1, 1, SDL_HAT_CENTERED);
    pads.Button(1, 5, false);
    GamepadPoll();
  }
}

TEST(GamepadPorts, ReleasedPadsGiveAnIdleKempstonPort) {
  padtest::VirtualPads pads(1);
  KV_REQUIRE_PADS(pads);
  porttest::ResetMachine(FamilySinclair, Model48K);
  KempstonJoy = 1;
  Sinclair1Mapping = 2;
  Joysticks[0].Buttons[PadSlotFireDownRight] = 3;
  pads.Button(0, 3, true);
  PollGamepads();
  ApplyJoysticks(KeyMatrix);
  EXPECT_EQ(PortIn(0x00, 0x1F), 1 | 4 | 16);
  pads.Button(0, 3, false);
  PollGamepads();
  ApplyJoysticks(KeyMatrix);
  EXPECT_EQ(PortIn(0x00, 0x1F), 0);
}
