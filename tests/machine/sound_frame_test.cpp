// Sub-sample timing, level accumulation, conversion, frame tails and the
// silence fills.
#include <gtest/gtest.h>

#include <vector>

#include "machine/beeper_writers.h"
#include "sound/audio_output.h"
#include "sound_frame_fixture.h"

using namespace kvtest;

namespace {

// Follows sound through one frame: T-states become units of 1/80 sample, high spans of the beeper
// and mic add up units per sample, and the sums are scaled into 16-bit stereo samples. The first
// tests call the table and span routines directly; the SoundFrame tests set globals or write
// ports, run a frame step and compare the buffers. Levels and open spans carry over between
// frames, so SetUp quiets the machine before each of those tests.
TEST(SampleIndexTable, MapsTStatesToUnitsRoundingHalvesToEven) {
  struct Case {
    int32_t FrameLength;
    uint8_t Format;
    int32_t Tact;
    int32_t Unit;
  } cases[] = {
      {69888, AudioFormat44100, 0, 0},
      {69888, AudioFormat44100, 1000, 1010},   // 1000 x 70560 / 69889 = 1009.6
      {69888, AudioFormat44100, 69888, 70559}, // the frame's last T-state is its last unit
      {2 * 70560 - 1, AudioFormat44100, 1, 0}, // two T-states a unit: 0.5 rounds to 0
      {2 * 70560 - 1, AudioFormat44100, 3, 2}, // 1.5 to 2
      {2 * 70560 - 1, AudioFormat44100, 5, 2}, // 2.5 to 2
      {71680, AudioFormat113700, 71680, 181917}, // 181917.46
      {70908, AudioFormat88200, 35454, 70559},  // 70559.005
  };
  for (const Case &c : cases) {
    FrameLength = c.FrameLength;
    TurboOn = 0;
    AudioFormat = c.Format;
    // The build reads the three globals set above. It divides by the frame length plus one: at
    // 88200, 35454 x 141120 / 70909 = 70559.005, which gives 70559.
    BuildSampleIndexTable();
    EXPECT_EQ(SampleIndexTable[c.Tact], c.Unit) << c.FrameLength << " " << int(c.Format) << " " << c.Tact;
    EXPECT_EQ(FrameEndPosition, static_cast<int32_t>(AudioFormatRow(c.Format).FrameEndPosition));
  }
}

// With turbo on the table spans FrameLength / TurboFactor T-states, here 279552 / 4 = 69888, so
// that entry is again the last unit of 882 samples, 882 x 80 - 1 = 70559.
TEST(SampleIndexTable, BuiltInTurboCoversOneNormalFrame) {
  FrameLength = 4 * 69888;
  TurboOn = 1;
  TurboFactor = 4;
  AudioFormat = AudioFormat44100;
  BuildSampleIndexTable();
  EXPECT_EQ(SampleIndexTable[69888], 70559);
  TurboOn = 0;
}

// Both ends belong to the span and a sample is 80 units, so 100..300 gives 60 units to sample 1
// (100 to 159), a full 80 to sample 2 and 61 to sample 3 (240 to 300).
TEST(AccumulateHighSpan, AddsUnitsPerSampleWithEightBitSums) {
  struct Case {
    int32_t A, B;
    std::vector<std::pair<int, int>> Levels;
    uint8_t Start; // every entry before the span
  } cases[] = {
      {100, 159, {{1, 60}}, 0},
      {100, 300, {{1, 60}, {2, 80}, {3, 61}}, 0},
      {80, 80, {{1, 1}}, 0},
      {79, 80, {{0, 1}, {1, 1}}, 0},
      {0, 239, {{0, 80}, {1, 80}, {2, 80}}, 0},
      {100, 159, {{1, 4}}, 200},                            // 200 + 60 wraps to 4
      {100, 300, {{1, 4}, {2, 80}, {3, 5}}, 200},           // a full sample is set, not added
      {70500, 70559, {{881, 60}}, 0},                       // a tail to the frame end
      {LevelUnitLast - 10, LevelUnitLast + 500, {{LevelEntries - 1, 11}}, 0}, // clamped
      {300, 100, {}, 0},                                    // reversed: nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.A << ".." << c.B);
    std::vector<uint8_t> levels(LevelEntries, c.Start);
    std::vector<uint8_t> want = levels;
    for (auto [s, v] : c.Levels)
      want[s] = static_cast<uint8_t>(v);
    AccumulateHighSpan(levels.data(), c.A, c.B);
    EXPECT_EQ(levels, want);
  }
}

class SoundFrame : public ::testing::Test {
protected:
  void SetUp() override { QuietSoundMachine(); }
};

// A full sample of 80 units becomes 80 x 64 = 5120 at 44100 and 80 x 128 = 10240 at 113700. The
// beeper sits on 0x8000, giving 0x8000 + 0x2800 = 0xA800; the mic sits on 0.
TEST_F(SoundFrame, LevelsConvertAtTheScaleOfTheRate) {
  BeeperLevels[0] = 80;
  BeeperLevels[1] = 1;
  MicLevels[0] = 80;
  MicLevels[2] = 3;
  BeeperToSamples();
  MicToSamples();
  EXPECT_EQ(Left(BeeperFrame, 0), 80 * 64 + 0x8000);
  EXPECT_EQ(Right(BeeperFrame, 1), 64 + 0x8000);
  EXPECT_EQ(Left(BeeperFrame, 881), 0x8000) << "a silent beeper is 0x8000";
  EXPECT_EQ(Left(BeeperFrame, 882), 0) << "past the frame nothing is written";
  EXPECT_EQ(Right(MicFrame, 0), 80 * 64);
  EXPECT_EQ(Left(MicFrame, 2), 3 * 64);

  AudioFormat = AudioFormat113700;
  SamplesPerFrameM1 = 2273;
  BeeperLevels[2273] = 80;
  BeeperToSamples();
  MicToSamples();
  EXPECT_EQ(Left(BeeperFrame, 2273), 0xA800);
  EXPECT_EQ(Left(MicFrame, 0), 80 * 128);
}

// An output still high at the frame end has no closing edge, so FinishSoundFrame must count it up
// to the last unit and leave the span open from 0. The 8192 is in high and low samples alike; only
// 80 x 64 is the beeper's.
TEST_F(SoundFrame, BeeperHeldHighAcrossTheFrameEnd) {
  CovoxOn = 1;
  MainCpu.Tacts = 70000; // unit 70000: sample 875, unit 0
  WritePortFE(0x10);
  FinishSoundFrame();
  for (int s = 875; s <= 881; ++s)
    EXPECT_EQ(Left(BeeperFrame, s), 80 * 64 + 0x8000 + 8192) << s;
  EXPECT_EQ(Left(BeeperFrame, 874), 0x8000 + 8192);
  EXPECT_EQ(BeeperHighSince, 0) << "still high at the start of the next frame";

  // The next frame: high from T-state 0 until unit 159.
  StartSoundFrame();
  EXPECT_EQ(BeeperLevels[875], 0);
  MainCpu.Tacts = 159;
  WritePortFE(0x00);
  FinishSoundFrame();
  EXPECT_EQ(Left(BeeperFrame, 0), 80 * 64 + 0x8000 + 8192);
  EXPECT_EQ(Left(BeeperFrame, 1), 80 * 64 + 0x8000 + 8192);
  EXPECT_EQ(Left(BeeperFrame, 2), 0x8000 + 8192);
}

// Levels written at sample 10 must reach sample 881 without a later write. Covox scales by 64 on
// both sides (100 x 64 = 6400), SounDrive by 32 (50 x 32 = 1600), with channel B on the right. The
// write positions then return to 0.
TEST_F(SoundFrame, DacTailsHoldTheLastLevelToTheFrameEnd) {
  CovoxOn = 1;
  SounDriveArmed = 1;
  TactsPerSample = 80.0;
  MainCpu.Tacts = 800; // sample 10
  CovoxWrite(100);
  SounDriveWriteB(50);
  MixerCallback = nullptr;
  FinishSoundFrame();
  for (int s : {10, 500, 881}) {
    EXPECT_EQ(Left(CovoxFrame, s), 6400) << s;
    EXPECT_EQ(Right(CovoxFrame, s), 6400) << s;
    EXPECT_EQ(Right(SounDriveFrameAB, s), 1600) << s;
  }
  EXPECT_EQ(Left(SounDriveFrameAB, 500), 0);
  EXPECT_EQ(CovoxSamplePos, 0);
  EXPECT_EQ(SounDrivePos[1], 0);

  // A frame without writes: every sample holds the levels.
  StartSoundFrame();
  EXPECT_EQ(Left(CovoxFrame, 0), 6400);
  EXPECT_EQ(Right(SounDriveFrameAB, 0), 1600);
  EXPECT_EQ(CovoxUsed, 0);
  EXPECT_EQ(SounDriveUsed, 0);
  FinishSoundFrame();
  EXPECT_EQ(Left(CovoxFrame, 300), 6400);
  EXPECT_EQ(Right(SounDriveFrameAB, 300), 1600);
}

// The held levels go into the mix over the beeper's 0x8000: Covox 2 x 64 = 128 on both sides,
// SounDrive (1 + 2) x 32 = 96 left and (3 + 4) x 32 = 224 right. General Sound raises the base by
// 0x6000.
TEST_F(SoundFrame, ResetSoundFramePrefillsTheMixAndCovox) {
  CovoxLevel = 2;
  SounDriveLevel[0] = 1;
  SounDriveLevel[1] = 2;
  SounDriveLevel[2] = 3;
  SounDriveLevel[3] = 4;
  ResetSoundFrame();
  EXPECT_EQ(Left(BeeperFrame, 0), 128 + 0x8000 + 96);
  EXPECT_EQ(Right(BeeperFrame, 881), 128 + 0x8000 + 224);
  EXPECT_EQ(Left(CovoxFrame, 881), 128);
  GSEnabled = 1;
  ResetSoundFrame();
  EXPECT_EQ(Left(BeeperFrame, 0), 128 + 0x8000 + 96 + 0x6000);
}

TEST_F(SoundFrame, SilenceSoundFillsTheRingAndHoldsTheLastSample) {
  AudioFormat = AudioFormat113700;
  SamplesPerFrameM1 = 2273;
  AudioFrameBytes = 9096;
  // A mixed frame: the ring gets it less the silent level 0xA000.
  BeeperFrameRest[0] = BeeperFrameRest[1] = 0xA000;
  std::vector<uint8_t> frame;
  // The ramp and the extra 7 on the right make shifted or swapped samples show. The ring takes
  // signed values, low byte first: sample 1 is 1 on the left and -8 on the right.
  for (int s = 0; s <= 2273; ++s) {
    BeeperFrame[2 * s] = static_cast<uint16_t>(0xA000 + s);
    BeeperFrame[2 * s + 1] = static_cast<uint16_t>(0xA000 - s - 7);
    for (int16_t out : {int16_t(s), int16_t(-s - 7)}) {
      frame.push_back(static_cast<uint8_t>(out));
      frame.push_back(static_cast<uint8_t>(static_cast<uint16_t>(out) >> 8));
    }
  }
  SilenceSound();
  for (auto &slot : AudioRing)
    EXPECT_EQ(std::vector<uint8_t>(slot, slot + 9096), frame);
  for (int s : {0, 1000, 2273}) {
    EXPECT_EQ(Left(BeeperFrame, s), 0xA000 + 2273) << s;
    EXPECT_EQ(Right(BeeperFrame, s), 0xA000 - 2280) << s;
  }
}

TEST_F(SoundFrame, ClearSampleBuffersClearsMicOnlyWithMicOut) {
  BeeperLevels[5] = MicLevels[5] = 9;
  ClearSampleBuffers();
  EXPECT_EQ(BeeperLevels[5], 0);
  EXPECT_EQ(MicLevels[5], 9);
  MicOut = 1;
  ClearSampleBuffers();
  EXPECT_EQ(MicLevels[5], 0);
}

// At maximum speed an open span is dropped, not carried on from 0: -1 means that no high span is
// running.
TEST_F(SoundFrame, MaxSpeedFrameStartForgetsTheEdges) {
  MaxSpeed = 1;
  BeeperHighSince = 100;
  MicHighSince = 5;
  CovoxSamplePos = 7;
  SounDrivePos[2] = 3;
  CovoxUsed = SounDriveUsed = 1;
  StartSoundFrame();
  EXPECT_EQ(BeeperHighSince, -1);
  EXPECT_EQ(MicHighSince, -1);
  EXPECT_EQ(CovoxSamplePos, 0);
  EXPECT_EQ(SounDrivePos[2], 0);
  EXPECT_EQ(CovoxUsed + SounDriveUsed, 0);
}

// Set bits in an AY's register 7 turn tone and noise off, hence 0xFF there when DigiReset is on.
// The 0x55 fill exposes any register the reset misses.
TEST_F(SoundFrame, ResetAYSilencesBothChips) {
  for (uint8_t digi : {1, 0}) {
    SCOPED_TRACE(int(digi));
    DigiReset = digi;
    for (aychip &chip : AYChips)
      std::memset(chip.Regs, 0x55, sizeof chip.Regs);
    std::memset(AYRegs, 0x55, 16);
    AYRegSelect = 9;
    ResetAY();
    for (aychip &chip : AYChips)
      for (int r = 0; r < 32; ++r)
        EXPECT_EQ(chip.Regs[r], r == 7 && digi ? 0xFF : 0) << r;
    for (int r = 0; r < 16; ++r)
      EXPECT_EQ(AYRegs[r], r == 7 && digi ? 0xFF : 0) << r;
    EXPECT_EQ(AYRegSelect, 0);
  }
}

} // namespace
