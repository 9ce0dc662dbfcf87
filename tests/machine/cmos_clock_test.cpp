// The CMOS clock on a fixed time, in BCD and binary, through the ports.
#include "port_fixture.h"

#include <gtest/gtest.h>

using namespace porttest;

namespace {

// Sunday 7 January 2024, 12:34:56.
CmosDateTime FixedSunday() { return {2024, 1, 7, 0, 12, 34, 56}; }
// Saturday 31 December 2099, 23:59:09.
CmosDateTime FixedSaturday() { return {2099, 12, 31, 6, 23, 59, 9}; }

uint8_t ReadRegister(uint8_t index) {
  PortOut(0xDFF7, index);
  return PortIn(0xBF, 0xF7);
}

class CmosClockPorts : public ::testing::Test {
protected:
  void SetUp() override {
    ResetMachine(FamilyPentagon, 0, OptCmos);
    CmosRam[11] = 0x0E & ~0x04; // BCD
    CmosClock = FixedSunday;
  }
  void TearDown() override { CmosClock = CmosLocalTime; }
};

} // namespace

TEST_F(CmosClockPorts, TimeAndDateInBothEncodings) {
  const struct {
    CmosTimeSource clock;
    bool binary;
    uint8_t expected[10]; // registers 0-9; odd 1, 3, 5 are RAM (0 here)
  } cases[] = {
      {FixedSunday, false, {0x56, 0, 0x34, 0, 0x12, 0, 1, 0x07, 0x01, 0x24}},
      {FixedSunday, true, {56, 0, 34, 0, 12, 0, 1, 7, 1, 24}},
      {FixedSaturday, false, {0x09, 0, 0x59, 0, 0x23, 0, 7, 0x31, 0x12, 0x99}},
      {FixedSaturday, true, {9, 0, 59, 0, 23, 0, 7, 31, 12, 99}},
  };
  for (const auto &c : cases) {
    CmosClock = c.clock;
    CmosRam[11] = c.binary ? 0x04 : 0x00;
    for (uint8_t i = 0; i < 10; ++i)
      EXPECT_EQ(ReadRegister(i), c.expected[i]) << "register " << int(i) << (c.binary ? " binary" : " BCD");
  }
}

TEST_F(CmosClockPorts, StatusRegistersAndRam) {
  CmosRam[10] = 0xFF;
  CmosRam[11] = 0xFF;
  EXPECT_EQ(ReadRegister(10), 0x2F);
  EXPECT_EQ(ReadRegister(11), 0x06);
  EXPECT_EQ(ReadRegister(12), 0x00);
  EXPECT_EQ(ReadRegister(13), 0x80);
  // Writes land in the RAM; the clock registers still read the clock.
  PortOut(0xDFF7, 0);
  PortOut(0xBFF7, 0x77);
  EXPECT_EQ(CmosRam[0], 0x77);
  CmosRam[11] = 0;
  EXPECT_EQ(ReadRegister(0), 0x56);
  PortOut(0xDFF7, 0x45); // index masked to 0x05
  EXPECT_EQ(CmosIndex, 0x05);
  PortOut(0xBFF7, 0x31);
  EXPECT_EQ(ReadRegister(5), 0x31);
  PortOut(0xDFF7, 40);
  PortOut(0xBFF7, 0xA5);
  EXPECT_EQ(ReadRegister(40), 0xA5);
}

TEST_F(CmosClockPorts, StartContents) {
  // The values before "cmos.dat" is read, as the program starts.
  EXPECT_EQ(CmosRead(), 0x00); // fixture cleared the RAM; index 0x3F
  CmosIndex = 0x3F;
  CmosRam[63] = 0xFF;
  EXPECT_EQ(CmosRead(), 0xFF);
}

TEST(CmosClock, LocalTimeIsPlausible) {
  CmosDateTime t = CmosLocalTime();
  EXPECT_GE(t.Year, 2024);
  EXPECT_GE(t.Month, 1);
  EXPECT_LE(t.Month, 12);
  EXPECT_GE(t.Weekday, 0);
  EXPECT_LE(t.Weekday, 6);
  EXPECT_LE(t.Hour, 23);
}
