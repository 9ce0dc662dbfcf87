// GamepadInit and GamepadPoll driven by SDL virtual gamepads: captions, the
// full-screen size, the axis threshold, hat bits, the button slot table,
// any-button-as-fire, LastPadWhich/LastPadButton, devices other than 0 and 1
// and the press latch.
#include "frontend/gamepads.h"

#include <gtest/gtest.h>

#include "frontend/renderers.h"
#include "gamepad_fixture.h"
#include "machine/settings.h"

using padtest::ResetJoysticks;
using padtest::VirtualPads;

namespace {

// The five state bytes as PadHolds* bits.
uint8_t Held(const JoystickState &j) {
  // Packs the bytes into one mask, so a single comparison checks the directions that must be off
  // as well as those that must be on.
  return static_cast<uint8_t>((j.Up ? PadHoldsUp : 0) | (j.Down ? PadHoldsDown : 0) | (j.Left ? PadHoldsLeft : 0) |
                              (j.Right ? PadHoldsRight : 0) | (j.Fire ? PadHoldsFire : 0));
}

constexpr uint8_t U = PadHoldsUp, D = PadHoldsDown, L = PadHoldsLeft, R = PadHoldsRight, F = PadHoldsFire;

// SDL_PushEvent takes a non-const pointer, hence the copy. It returns 1 when the event was queued
// and 0 when a filter dropped it. The ASSERT leaves this helper, not the calling test.
void Push(const SDL_Event &e) {
  SDL_Event copy = e;
  ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

// Builds the event by hand so that it can carry a device number that none of the virtual pads has.
SDL_Event ButtonEvent(bool down, SDL_JoystickID which, uint8_t button) {
  SDL_Event e{};
  e.type = down ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
  e.jbutton.which = which;
  e.jbutton.button = button;
  e.jbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  return e;
}

} // namespace

// Modes 0 and 1 replace the size with fixed values, while mode 2 keeps the 736 x 600 set before
// the pads are created.
TEST(GamepadInit, WithoutPadsCaptionsSaySoAndFullScreenSizeFollowsTheLayout) {
  struct Case {
    uint8_t mode;
    int32_t width, height;
  } cases[] = {{0, 768, 576}, {1, 640, 480}, {2, 736, 600}};
  for (const Case &c : cases) {
    SCOPED_TRACE(int(c.mode));
    FullScreenWidth = 736;
    FullScreenHeight = 600;
    ScreenSizeMode = c.mode;
    // Zeroed so that tables built by an earlier initialisation cannot satisfy the check below.
    PixelPairColours[0x47][0] = 0;
    // The constructor runs GamepadInit, so every global it depends on has to be set above this
    // line. The destructor shuts the pads down at the end of each pass, which lets the next mode
    // start afresh.
    VirtualPads pads(0);
    ASSERT_TRUE(pads.ok()) << SDL_GetError();
    if (pads.hostPads())
      GTEST_SKIP() << "host gamepads are attached";
    EXPECT_EQ(FullScreenWidth, c.width);
    EXPECT_EQ(FullScreenHeight, c.height);
    EXPECT_EQ(PixelPairColours[0x47][0], (ColourLevelBright << 16) | (ColourLevelBright << 8) | ColourLevelBright)
        << "the colour tables are built here";
    EXPECT_EQ(pads.gui.captions["S1_3Menu"], "Gamepad1 <not detected> ");
    EXPECT_EQ(pads.gui.captions["S2_3Menu"], "Gamepad1 <not detected> ");
    EXPECT_EQ(pads.gui.captions["S1_4Menu"], "Gamepad2 <not detected> ");
    EXPECT_EQ(pads.gui.captions["S2_4Menu"], "Gamepad2 <not detected> ");
    EXPECT_EQ(PadHandles[0], nullptr);
    GamepadPoll();
    // The OR of the two masks is zero only if both joysticks are at rest.
    EXPECT_EQ(Held(Joysticks[0]) | Held(Joysticks[1]), 0);
  }
}

TEST(GamepadInit, CaptionsNameThePads) {
  {
    // The inner block ends the life of these two pads before the single pad is created, since both
    // objects use the same SDL subsystem and the global Gui.
    VirtualPads pads(2);
    KV_REQUIRE_PADS(pads);
    EXPECT_EQ(pads.gui.captions["S1_3Menu"], "Gamepad1 Test Pad A");
    EXPECT_EQ(pads.gui.captions["S2_3Menu"], "Gamepad1 Test Pad A");
    EXPECT_EQ(pads.gui.captions["S1_4Menu"], "Gamepad2 Test Pad B");
    EXPECT_EQ(pads.gui.captions["S2_4Menu"], "Gamepad2 Test Pad B");
  }
  VirtualPads one(1);
  KV_REQUIRE_PADS(one);
  EXPECT_EQ(one.gui.captions["S1_3Menu"], "Gamepad1 Test Pad A");
  EXPECT_EQ(one.gui.captions["S2_4Menu"], "Gamepad2 <not detected> ");
}

TEST(GamepadPoll, DoesNothingBeforeInit) {
  ResetJoysticks();
  GamepadPoll(); // the frame worker of a run without gamepads
  EXPECT_EQ(Held(Joysticks[0]), 0);
  EXPECT_EQ(LastPadButton, -1);
}

// The steps build on each other, because an axis keeps its value until it is set again. After axis
// 1 at 32767 holds Down, axis 0 at -32768 gives Down and Left; axis 1 at 100 then drops Down and
// leaves Left.
TEST(GamepadPoll, AxesHoldDirectionsBeyondTheThreshold) {
  VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  // The threshold itself does not count: 20000 and -20000 hold nothing, 20001 and -20001 do. Going
  // straight from -20001 to 20001 must also clear the opposite direction.
  struct Step {
    int axis;
    int16_t value;
    uint8_t held; // of joystick 0 afterwards
  } steps[] = {
      {0, -20000, 0}, {0, -20001, L}, {0, 20000, 0},  {0, 20001, R},  {0, 0, 0},
      {1, -20001, U}, {1, 20001, D},  {1, -20000, 0}, {1, 32767, D},  {0, -32768, D | L},
      {2, 32767, D | L}, {3, -32768, D | L}, // axes 2 and above are ignored
      {1, 100, L},    {0, 20000, 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(testing::Message() << "axis " << s.axis << " at " << s.value);
    pads.Axis(0, s.axis, s.value);
    // Setting a virtual axis changes nothing in the joystick records until the poll has handled
    // the resulting event.
    GamepadPoll();
    EXPECT_EQ(Held(Joysticks[0]), s.held);
    EXPECT_EQ(Held(Joysticks[1]), 0) << "joystick 2 follows gamepad 1";
  }
  pads.Axis(1, 0, -30000);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[1]), L);
  EXPECT_EQ(Held(Joysticks[0]), 0);
}

TEST(GamepadPoll, HatBitsSetAndClearAllFourDirections) {
  VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  // The stick is held right first, so the first hat step can show that a hat event writes all four
  // directions and does not add to them.
  pads.Axis(0, 0, 30000);
  GamepadPoll();
  ASSERT_EQ(Held(Joysticks[0]), R);
  // A hat value is a set of bits: 3 is up (1) plus right (2), which gives U | R. Each step
  // replaces the one before, and centred clears everything.
  struct Step {
    int hat;
    uint8_t value;
    uint8_t held;
  } steps[] = {
      {0, SDL_HAT_UP, U},       // the hat clears the stick's Right
      {0, 3, U | R},            {0, SDL_HAT_RIGHTDOWN, R | D}, {0, SDL_HAT_LEFTDOWN, D | L},
      {0, SDL_HAT_LEFTUP, L | U}, {0, SDL_HAT_CENTERED, 0},
      {1, SDL_HAT_DOWN, D},     // every hat drives the same bytes
      {1, 0, 0},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(testing::Message() << "hat " << s.hat << " at " << int(s.value));
    pads.Hat(0, s.hat, s.value);
    GamepadPoll();
    EXPECT_EQ(Held(Joysticks[0]), s.held);
  }
  EXPECT_EQ(Held(Joysticks[1]), 0);
}

TEST(GamepadPoll, ButtonsHoldTheBytesOfTheirSlots) {
  VirtualPads pads(1);
  KV_REQUIRE_PADS(pads);
  // Every slot tied: button n to slot n.
  for (int slot = 0; slot < GamepadSlotCount; ++slot)
    Joysticks[0].Buttons[slot] = slot;
  // Indexed by slot: Fire alone, Fire with one direction, Fire with a diagonal, then the four
  // plain directions. Slot 6, for example, holds Fire, Up and Left.
  const uint8_t expected[GamepadSlotCount] = {F,         F | U,     F | D, F | L, F | R, F | U | R, F | U | L,
                                              F | D | R, F | D | L, U,     D,     L,     R};
  for (int slot = 0; slot < GamepadSlotCount; ++slot) {
    SCOPED_TRACE(slot);
    pads.Button(0, slot, true);
    GamepadPoll();
    EXPECT_EQ(Held(Joysticks[0]), expected[slot]);
    EXPECT_EQ(LastPadWhich, 0);
    EXPECT_EQ(LastPadButton, slot);
    // Released before the next slot is tried, so each comparison sees one button. The release also
    // puts LastPadButton back to -1.
    pads.Button(0, slot, false);
    GamepadPoll();
    EXPECT_EQ(Held(Joysticks[0]), 0);
    EXPECT_EQ(LastPadButton, -1);
  }

  // An untied button changes nothing, pressed or released.
  pads.Button(0, PadSlotFireUpRight, true);
  // Button 15 is tied to no slot, so neither its press nor its release may disturb what the other
  // button holds.
  pads.Button(0, 15, true);
  GamepadPoll();
  pads.Button(0, 15, false);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), F | U | R);
  pads.Button(0, PadSlotFireUpRight, false);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), 0);

  // A release clears its bytes even while another button holds them.
  pads.Button(0, PadSlotFire, true);
  pads.Button(0, PadSlotFireUp, true);
  GamepadPoll();
  // With both buttons down the bytes are Fire and Up. Letting go of the second clears both of
  // them, although the first button is still pressed, so nothing is held.
  pads.Button(0, PadSlotFireUp, false);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), 0);
  pads.Button(0, PadSlotFire, false);
  GamepadPoll();

  // A button tied to several slots holds their union.
  for (int32_t &b : Joysticks[0].Buttons)
    b = -1;
  // Button 3 now stands for Up and for Fire with Left, so one press gives U | L | F.
  Joysticks[0].Buttons[PadSlotUp] = 3;
  Joysticks[0].Buttons[PadSlotFireLeft] = 3;
  pads.Button(0, 3, true);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), U | L | F);
}

TEST(GamepadPoll, AnyButtonIsFireIgnoresTheSlots) {
  VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  Joysticks[0].AnyButtonIsFire = 1;
  // Button 2 is tied to Up, yet the press must give Fire alone; 9 and 0 have no tie and give Fire
  // as well.
  Joysticks[0].Buttons[PadSlotUp] = 2;
  for (int button : {2, 9, 0}) {
    SCOPED_TRACE(button);
    pads.Button(0, button, true);
    GamepadPoll();
    EXPECT_EQ(Held(Joysticks[0]), F);
    pads.Button(0, button, false);
    GamepadPoll();
    EXPECT_EQ(Held(Joysticks[0]), 0);
  }
  // Joystick 0 follows pad 0, so its any-button setting must not react to pad 1.
  pads.Button(1, 4, true);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), 0) << "a button of the other gamepad";
}

TEST(GamepadPoll, TwoJoysticksOnOnePadEachUseTheirOwnButtons) {
  VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  // Both joysticks now read pad 0. The stick moves both to the left, while button 1 is Fire for
  // the first and Down for the second.
  Joysticks[1].PadIndex = 0;
  Joysticks[0].Buttons[PadSlotFire] = 1;
  Joysticks[1].Buttons[PadSlotDown] = 1;
  pads.Axis(0, 0, -25000);
  pads.Button(0, 1, true);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), L | F);
  EXPECT_EQ(Held(Joysticks[1]), L | D);
}

TEST(GamepadPoll, LastPressAndDevicesOtherThanZeroAndOne) {
  VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  pads.Button(1, 7, true);
  GamepadPoll();
  EXPECT_EQ(LastPadWhich, 1);
  EXPECT_EQ(LastPadButton, 7);
  pads.Button(0, 3, true);
  GamepadPoll();
  EXPECT_EQ(LastPadWhich, 0);
  EXPECT_EQ(LastPadButton, 3);
  // Button 3 of pad 0 is still down here and was the last press, yet the release of a button on
  // pad 1 resets both values to -1.
  pads.Button(1, 7, false); // any release forgets the last press
  GamepadPoll();
  EXPECT_EQ(LastPadWhich, -1);
  EXPECT_EQ(LastPadButton, -1);

  ResetJoysticks();
  // With any button acting as Fire, a button event wrongly matched to a joystick would show at
  // once. Device 300 matches neither, but is still reported as the last press.
  Joysticks[0].AnyButtonIsFire = Joysticks[1].AnyButtonIsFire = 1;
  Push(ButtonEvent(true, 300, 5));
  GamepadPoll();
  EXPECT_EQ(LastPadWhich, 300);
  EXPECT_EQ(LastPadButton, 5);
  EXPECT_EQ(Held(Joysticks[0]) | Held(Joysticks[1]), 0) << "buttons of another device press nothing";

  // Hats and axes of other devices act by the low byte of the number, above 1 as 0.
  SDL_Event hat{};
  hat.type = SDL_JOYHATMOTION;
  // 258 is 102 in hex, so its low byte is 2; that is above 1 and counts as 0, giving joystick 0
  // Up. 257 has the low byte 1 and gives joystick 1 Left.
  hat.jhat.which = 258;
  hat.jhat.value = SDL_HAT_UP;
  Push(hat);
  hat.jhat.which = 257;
  hat.jhat.value = SDL_HAT_LEFT;
  Push(hat);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), U);
  EXPECT_EQ(Held(Joysticks[1]), L);
  SDL_Event axis{};
  axis.type = SDL_JOYAXISMOTION;
  // The low byte of -1 is 255, which counts as 0. Axis 1 at 30000 then turns joystick 0 from Up to
  // Down.
  axis.jaxis.which = -1;
  axis.jaxis.axis = 1;
  axis.jaxis.value = 30000;
  Push(axis);
  // A trackball event must pass through the poll without changing either joystick.
  SDL_Event ball{};
  ball.type = SDL_JOYBALLMOTION;
  ball.jball.which = 0;
  ball.jball.xrel = 100;
  Push(ball);
  GamepadPoll();
  EXPECT_EQ(Held(Joysticks[0]), D);
  EXPECT_EQ(Held(Joysticks[1]), L);
}

TEST(GamepadPoll, ReleaseAndPressLatch) {
  VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  Joysticks[0].Buttons[PadSlotFireRight] = 2;
  pads.Button(0, 2, true);
  GamepadPoll();
  ASSERT_EQ(Held(Joysticks[0]), F | R);
  // Clears the held bytes and the last press but keeps the button ties, so the user's assignments
  // survive a reset.
  ReleaseJoysticks();
  EXPECT_EQ(Held(Joysticks[0]), 0);
  EXPECT_EQ(LastPadWhich, -1);
  EXPECT_EQ(LastPadButton, -1);
  EXPECT_EQ(Joysticks[0].Buttons[PadSlotFireRight], 2);

  // The start values differ from the expected 1 and 6, so the checks below can pass only if
  // TakePadPress writes both.
  int32_t which = 0, button = 0;
  EXPECT_FALSE(TakePadPress(which, button)) << "not armed";
  // The press of button 2 came before the arming, and that button is still down; the latch waits
  // for a new press event.
  ArmPadPressLatch();
  EXPECT_FALSE(TakePadPress(which, button)) << "the earlier press is not taken";
  pads.Button(1, 6, true);
  GamepadPoll();
  ReleaseJoysticks(); // the emulation thread's reset does not touch the latch
  // A second press while the latch is full must not replace pad 1, button 6.
  pads.Button(0, 9, true);
  GamepadPoll();
  ASSERT_TRUE(TakePadPress(which, button));
  EXPECT_EQ(which, 1) << "the first press is kept";
  EXPECT_EQ(button, 6);
  EXPECT_FALSE(TakePadPress(which, button)) << "taken once";
}
