// Port FE, Covox and SounDrive writes as they land in the frame buffers.
#include <gtest/gtest.h>

#include <vector>

#include "machine/beeper_writers.h"
#include "machine/port_bus.h"
#include "sound_frame_fixture.h"

using namespace kvtest;

namespace {

class BeeperWriters : public ::testing::Test {
protected:
  void SetUp() override { QuietSoundMachine(); }

  // The PC is set before the write because WritePortFE looks at it to recognise the ROM routines;
  // the default 0x8000 is not one of their addresses.
  static void OutFE(int32_t tact, uint8_t value, uint16_t pc = 0x8000) {
    MainCpu.Tacts = tact;
    MainCpu.PC = pc;
    WritePortFE(value);
  }
};

struct Edge {
  int32_t Tact;
  uint8_t Value;
};
struct BeeperCase {
  const char *Name;
  std::vector<Edge> Edges;
  std::vector<std::pair<int, int>> Levels; // sample, level; the others stay 0
};

// A level counts the units of a sample during which the output was high, with both edge units
// included. High at 100 and low at 300 gives 159 - 100 + 1 = 60 in sample 1, all 80 in sample 2
// and 300 - 240 + 1 = 61 in sample 3.
TEST_F(BeeperWriters, EdgesBecomeLevelsIn80thsOfASample) {
  const BeeperCase cases[] = {
      {"high and low in one unit", {{805, 0x10}, {805, 0x00}}, {{10, 1}}},
      {"within one sample", {{100, 0x10}, {159, 0x00}}, {{1, 60}}},
      {"across samples", {{100, 0x10}, {300, 0x00}}, {{1, 60}, {2, 80}, {3, 61}}},
      {"start of 10 to the middle of 12", {{800, 0x10}, {1000, 0x00}}, {{10, 80}, {11, 80}, {12, 41}}},
      {"a repeated high counts from the first", {{100, 0x10}, {140, 0x10}, {159, 0x00}}, {{1, 60}}},
      {"a low while low does nothing", {{100, 0x00}, {200, 0x00}}, {}},
      {"two periods in one sample add up", {{160, 0x10}, {169, 0x00}, {200, 0x10}, {209, 0x00}}, {{2, 20}}},
      {"other bits are not the beeper", {{100, 0xEF}, {200, 0x00}}, {}},
  };
  for (const BeeperCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // Levels add up within a sample, so the buffers must be cleared between cases or one case
    // would leak into the next.
    QuietSoundMachine();
    for (const Edge &e : c.Edges)
      OutFE(e.Tact, e.Value);
    std::vector<uint8_t> want(LevelEntries, 0);
    for (auto [sample, level] : c.Levels)
      want[sample] = static_cast<uint8_t>(level);
    EXPECT_EQ(std::vector<uint8_t>(BeeperLevels, BeeperLevels + LevelEntries), want);
    // Each list of edges ends low, and -1 is the mark for no high period in progress.
    EXPECT_EQ(BeeperHighSince, -1);
  }
}

TEST_F(BeeperWriters, TurboTStatesAreScaledIntoOneFrame) {
  TurboOn = 1;
  TurboFactor = 4;
  OutFE(400, 0x10); // unit 100
  OutFE(1200, 0x00); // unit 300
  EXPECT_EQ(BeeperLevels[1], 60);
  EXPECT_EQ(BeeperLevels[2], 80);
  EXPECT_EQ(BeeperLevels[3], 61);
}

// The three muted PC values are matched exactly, not as a range: 0x0548 is silent and 0x0549 is
// heard. The border colour changes in either case.
TEST_F(BeeperWriters, MicIsHeardOnlyWithMicOutAndNotFromTheRomRoutines) {
  struct Case {
    uint8_t MicOutOn;
    uint16_t Pc;
    uint8_t Level;
  } cases[] = {
      {1, 0x8000, 60}, {0, 0x8000, 0}, {1, 0x0548, 0}, {1, 0x055C, 0}, {1, 0x03E1, 0}, {1, 0x0549, 60},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Pc);
    QuietSoundMachine();
    MicOut = c.MicOutOn;
    // 0x0B is bit 3 plus colour 3, with the beeper bit 4 clear, so the sound must land in
    // MicLevels and leave BeeperLevels at 0.
    OutFE(100, 0x0B, c.Pc); // MIC high, border 3
    EXPECT_EQ(BorderColour, 3);
    OutFE(159, 0x02, c.Pc);
    EXPECT_EQ(BorderColour, 2);
    EXPECT_EQ(MicLevels[1], c.Level);
    EXPECT_EQ(BeeperLevels[1], 0);
  }
}

// With BrightBorder on, bit 6 of the value adds 8 to the colour: 0x47 gives 7 + 8 = 15. With it
// off the bit is ignored, so 0xFA gives 2.
TEST_F(BeeperWriters, BorderColourWithAndWithoutBrightBorder) {
  struct Case {
    uint8_t Bright;
    uint8_t Value;
    uint8_t Colour;
  } cases[] = {{1, 0x47, 15}, {0, 0x47, 7}, {1, 0x07, 7}, {1, 0x42, 10}, {0, 0xFA, 2}};
  for (const Case &c : cases) {
    BrightBorder = c.Bright;
    OutFE(0, c.Value);
    EXPECT_EQ(BorderColour, c.Colour) << int(c.Value) << " bright " << int(c.Bright);
  }
}

TEST_F(BeeperWriters, CovoxWritesAndRamps) {
  TactsPerSample = 80.0;
  // Whole multiples of 80 tacts fall exactly on a sample, which keeps rounding out of the ramp
  // checks.
  auto at = [](int32_t sample, uint8_t v) {
    MainCpu.Tacts = sample * 80;
    CovoxWrite(v);
  };
  at(10, 255);
  EXPECT_EQ(CovoxUsed, 1);
  at(13, 0);
  // Samples 11 and 12 step down from 255 x 64 by 5440; both words alike.
  const uint16_t want[][2] = {{16320, 16320}, {10880, 10880}, {5440, 5440}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Left(CovoxFrame, 10 + i), want[i][0]) << 10 + i;
    EXPECT_EQ(Right(CovoxFrame, 10 + i), want[i][1]) << 10 + i;
  }
  // Rising: 0 at 13 to 100 at 17: step round(6400 / 4) = 1600.
  at(17, 100);
  for (int i = 1; i <= 4; ++i)
    EXPECT_EQ(Left(CovoxFrame, 13 + i), 1600 * i) << 13 + i;
  // Two writes in one sample: the second overwrites it, no ramp.
  at(20, 50);
  // Tact 1620 / 80 = 20.25 rounds to sample 20 again, so there is no distance to ramp over.
  MainCpu.Tacts = 20 * 80 + 20;
  CovoxWrite(60);
  EXPECT_EQ(Left(CovoxFrame, 20), 60 * 64);
  EXPECT_EQ(CovoxSamplePos, 20);
  EXPECT_EQ(CovoxLevel, 60);
}

TEST_F(BeeperWriters, CovoxPositionRoundsHalvesToEven) {
  TactsPerSample = 80.0;
  // 40 / 80 = 0.5 goes to 0, 120 / 80 = 1.5 to 2 and 200 / 80 = 2.5 to 2; rounding halves up would
  // give 1, 2 and 3.
  for (auto [tact, pos] : std::vector<std::pair<int32_t, int32_t>>{{39, 0}, {40, 0}, {41, 1}, {120, 2}, {200, 2}}) {
    QuietSoundMachine();
    TactsPerSample = 80.0;
    MainCpu.Tacts = tact;
    CovoxWrite(1);
    EXPECT_EQ(CovoxSamplePos, pos) << tact;
  }
}

TEST_F(BeeperWriters, SounDriveChannelsDriveOneWordEachAtHalfTheWeight) {
  TactsPerSample = 80.0;
  struct Channel {
    void (*Write)(uint8_t);
    uint16_t *Frame;
    int Side;
  } channels[] = {
      {SounDriveWrite, SounDriveFrameAB, 0},
      {SounDriveWriteB, SounDriveFrameAB, 1},
      {SounDriveWriteC, SounDriveFrameCD, 0},
      {SounDriveWriteD, SounDriveFrameCD, 1},
  };
  for (int ch = 0; ch < 4; ++ch) {
    SCOPED_TRACE(ch);
    QuietSoundMachine();
    TactsPerSample = 80.0;
    MainCpu.Tacts = 5 * 80;
    channels[ch].Write(200);
    MainCpu.Tacts = 9 * 80;
    channels[ch].Write(0);
    // 200 x 32 = 6400 at sample 5, then a ramp of round(6400 / 4) = 1600 per sample.
    const uint16_t *f = channels[ch].Frame;
    // Samples are stored as pairs of words, so a channel's word is at 2 * sample + side.
    const int side = channels[ch].Side;
    for (int i = 0; i <= 4; ++i)
      EXPECT_EQ(f[2 * (5 + i) + side], 6400 - 1600 * i) << 5 + i;
    EXPECT_EQ(f[2 * 5 + (1 - side)], 0) << "the other word stays";
    EXPECT_EQ(SounDriveLevel[ch], 0);
    // Position and level are kept per channel, so each channel ramps from its own last write.
    EXPECT_EQ(SounDrivePos[ch], 9);
    EXPECT_EQ(SounDriveUsed, 1);
    EXPECT_EQ(CovoxUsed, 0);
  }
}

TEST_F(BeeperWriters, DacWritesDoNothingWithoutA16BitFormat) {
  // With the format off, both writers must return before they touch the used flags, the frame or
  // the stored level.
  AudioFormat = AudioFormatOff;
  TactsPerSample = 80.0;
  MainCpu.Tacts = 800;
  CovoxWrite(9);
  SounDriveWrite(9);
  EXPECT_EQ(CovoxUsed, 0);
  EXPECT_EQ(SounDriveUsed, 0);
  EXPECT_EQ(Left(CovoxFrame, 10), 0);
  EXPECT_EQ(CovoxLevel, 0);
}

TEST_F(BeeperWriters, LateTStatesStayInsideTheBuffers) {
  TactsPerSample = 80.0;
  MainCpu.Tacts = 100000000;
  CovoxWrite(1);
  // 100000000 / 80 is sample 1250000, far past the end, so the position is held at the last pair
  // of words in the frame.
  EXPECT_EQ(CovoxSamplePos, SoundFrameWords / 2 - 1);
  // A negative tact counts as the start of the frame. The high period then covers all of sample 0,
  // hence the full 80.
  OutFE(-5, 0x10);
  OutFE(100000000, 0x00);
  EXPECT_EQ(BeeperLevels[0], 80);
}

// A Pentagon hears the beeper on every even port and the Covox on its port.
TEST_F(BeeperWriters, PortWritesReachTheWriters) {
  MachineFamily = FamilyPentagon;
  CovoxOn = 1;
  CovoxPort = 0xFB;
  TactsPerSample = 80.0;
  MainCpu.Tacts = 100;
  // 0xFC is even but not 0xFE, and 0x15 has bit 4 set, so this starts the high period that the
  // write at 159 ends: 60 units in sample 1.
  PortOut(0x12FC, 0x15);
  MainCpu.Tacts = 159;
  PortOut(0x00FE, 0x00);
  EXPECT_EQ(BeeperLevels[1], 60);
  EXPECT_EQ(BorderColour, 0);
  MainCpu.Tacts = 800;
  PortOut(0x00FB, 99);
  EXPECT_EQ(Left(CovoxFrame, 10), 99 * 64);
  // The family is global and decides how ports are decoded, so it is put back for the tests that
  // follow.
  MachineFamily = FamilySinclair;
}

} // namespace
