// The Kempston mouse ports on the host cursor and buttons.
#include "port_fixture.h"

#include <gtest/gtest.h>

using namespace porttest;

namespace {
uint8_t Buttons() { return PortIn(0xFA, 0xDF); }
uint8_t X() { return PortIn(0xFB, 0xDF); }
uint8_t Y() { return PortIn(0xFF, 0xDF); }
} // namespace

TEST(KempstonMouse, PositionIsTheScreenCursorWithYUp) {
  ResetMachine(FamilyPentagon, 0, OptMouse);
  MouseScreenX = 300;
  MouseScreenY = 200;
  EXPECT_EQ(X(), 0x2C);
  EXPECT_EQ(Y(), 0x38);
  MouseScreenY = 199; // one pixel up
  EXPECT_EQ(Y(), 0x39);
  MouseScreenX = 301;
  EXPECT_EQ(X(), 0x2D);
  MouseScreenX = 511;
  EXPECT_EQ(X(), 0xFF);
  MouseScreenX = 512; // wraps at 256
  EXPECT_EQ(X(), 0x00);
  EXPECT_EQ(PortIn(0xFE, 0xDF), 0xFF); // hi and 5 = 4
}

TEST(KempstonMouse, ButtonsAndWheel) {
  const struct {
    uint8_t left, right, middle, swap, wheel, expected;
  } cases[] = {
      {0, 0, 0, 0, 0, 0x0F}, {1, 0, 0, 0, 0, 0x0E}, {1, 0, 0, 0, 15, 0xFE}, {1, 0, 0, 1, 0, 0x0D},
      {0, 1, 0, 0, 0, 0x0D}, {0, 1, 0, 1, 0, 0x0E}, {0, 0, 1, 0, 3, 0x3B}, {1, 1, 1, 0, 0, 0x08},
  };
  for (auto c : cases) {
    ResetMachine(FamilyScorpion, 0, OptMouse);
    MouseLeftDown = c.left;
    MouseRightDown = c.right;
    MouseMiddleDown = c.middle;
    MouseSwap = c.swap;
    MouseWheel = c.wheel;
    EXPECT_EQ(Buttons(), c.expected) << int(c.left) << int(c.right) << int(c.middle) << int(c.swap) << int(c.wheel);
  }
}

TEST(KempstonMouse, SilentWhenOffOrNotCaptured) {
  for (uint8_t family : {FamilyPentagon, FamilyProfi, FamilyKay1024, FamilyScorpion}) {
    ResetMachine(family, 0); // KMOUSE off
    MouseScreenX = 300;
    MouseLeftDown = 1;
    EXPECT_EQ(Buttons(), 0xFF) << int(family);
    EXPECT_EQ(X(), 0xFF) << int(family);
    EXPECT_EQ(Y(), 0xFF) << int(family);
  }
  ResetMachine(FamilyPentagon, 0, OptMouse);
  MouseCaptured = 0;
  MouseScreenX = 300;
  EXPECT_EQ(X(), 0xFF);
  MouseCaptured = 1;
  // The Sinclair family's decoder never reaches the mouse, and the mouse
  // itself refuses to answer there.
  MachineFamily = FamilySinclair;
  EXPECT_EQ(MouseRead(0xFB), 0xFF);
}

// The GUI thread asks the X server for the pointer only while a program could
// read the ports; the flag must follow every reason the ports keep silent.
TEST(KempstonMouse, CursorWantedExactlyWhileThePortsAnswer) {
  const struct {
    uint8_t family;
    uint32_t options;
    uint8_t captured;
  } cases[] = {
      {FamilyPentagon, OptMouse, 1}, {FamilyScorpion, OptMouse, 1}, {FamilyPentagon, 0, 1},
      {FamilyPentagon, OptMouse, 0}, {FamilySinclair, OptMouse, 1},
  };
  for (auto c : cases) {
    ResetMachine(c.family, 0, c.options);
    MouseCaptured = c.captured;
    MouseScreenX = 300;
    MouseWanted = 7;
    PublishMouseWanted();
    const bool answers = c.family == FamilySinclair ? MouseRead(0xFB) != 0xFF : X() != 0xFF;
    EXPECT_EQ(MouseWanted.load(), answers ? 1 : 0) << int(c.family) << ' ' << c.options << ' ' << int(c.captured);
  }
  MouseCaptured = 1;
}
