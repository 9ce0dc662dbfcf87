// The mixer: every source word-wise into BeeperFrame, with its fixed offsets.
#include <gtest/gtest.h>

#include "sound_frame_fixture.h"

using namespace kvtest;

namespace {

void SetChipWord(aychip &chip, int k, uint16_t w) {
  chip.Ring[2 * k] = static_cast<uint8_t>(w);
  chip.Ring[2 * k + 1] = static_cast<uint8_t>(w >> 8);
}

class Mix : public ::testing::Test {
protected:
  void SetUp() override { QuietSoundMachine(); }
};

TEST_F(Mix, AddsEverySourceWithTheFixedOffset) {
  // Word 0 gets one of each source, word 1 (the right channel) another set.
  BeeperFrame[0] = 0x8000;
  MicFrame[0] = 1;
  GSFrame[0] = 2;
  CovoxFrame[0] = 4;
  SounDriveFrameAB[0] = 8;
  SounDriveFrameCD[0] = 16;
  SetChipWord(AYChips[0], 0, 32);
  SetChipWord(AYChips[1], 0, 64); // the second chip is heard only with TurboSound
  BeeperFrame[1] = 0x8100;
  SounDriveFrameAB[1] = 0x0200;
  SetChipWord(AYChips[0], 1, 0x0300);
  BeeperFrame[2] = 0x8000; // silent everywhere
  MixSound();
  EXPECT_EQ(BeeperFrame[0], 0x8000 + 8192 + 63);
  EXPECT_EQ(BeeperFrame[1], 0x8100 + 8192 + 0x0500);
  EXPECT_EQ(BeeperFrame[2], 0x8000 + 8192);
}

TEST_F(Mix, TurboSoundTakesHalfOfBothChips) {
  TurboSound = 1;
  struct Case {
    uint16_t A, B, Heard;
  } cases[] = {{3, 4, 3}, {0xFFFF, 0xFFFF, 0xFFFF}, {0, 1, 0}, {100, 0, 50}};
  for (int k = 0; k < 4; ++k) {
    BeeperFrame[k] = 0x8000;
    SetChipWord(AYChips[0], k, cases[k].A);
    SetChipWord(AYChips[1], k, cases[k].B);
  }
  MixSound();
  for (int k = 0; k < 4; ++k) {
    uint32_t sum = 0x8000 + 8192 + cases[k].Heard;
    EXPECT_EQ(BeeperFrame[k], sum > 0x17FFF ? 0x7FFF : sum & 0xFFFF) << k;
  }
  EXPECT_EQ(BeeperFrame[0], 0x8000 + 8192 + 3);
}

TEST_F(Mix, WrapsContinuouslyAndHoldsTheTopOfTheSignedRange) {
  struct Case {
    uint16_t Ay;
    uint16_t Out; // read as signed 16-bit: rising with the input until 0x7FFF
  } cases[] = {
      {0x0000, 0xA000}, // silence: -24576
      {0x5FFF, 0xFFFF}, // -1
      {0x6000, 0x0000}, // the wrap: 0
      {0xDFFF, 0x7FFF}, // the top of the range exactly
      {0xE000, 0x7FFF}, // one more: held, not -32768
      {0xFFFF, 0x7FFF},
  };
  for (int k = 0; k < 6; ++k) {
    BeeperFrame[k] = 0x8000;
    SetChipWord(AYChips[0], k, cases[k].Ay);
  }
  // Every source at its loudest still clips at the top.
  BeeperFrame[6] = 0xFFFF;
  MicFrame[6] = GSFrame[6] = CovoxFrame[6] = SounDriveFrameAB[6] = SounDriveFrameCD[6] = 0xFFFF;
  SetChipWord(AYChips[0], 6, 0xFFFF);
  MixSound();
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(BeeperFrame[k], cases[k].Out) << std::hex << cases[k].Ay;
  EXPECT_EQ(BeeperFrame[6], 0x7FFF);
}

TEST_F(Mix, CoversMixFrameBytesOfEachRate) {
  for (auto [bytes, format] : {std::pair{3528u, AudioFormat44100}, {7056u, AudioFormat88200}, {9096u, AudioFormat113700}}) {
    SCOPED_TRACE(bytes);
    std::fill_n(BeeperFrame, SoundFrameWords, uint16_t{0x8000});
    MixFrameBytes = bytes;
    AudioFormat = format;
    MixSound();
    const int words = static_cast<int>(bytes / 2);
    EXPECT_EQ(BeeperFrame[words - 1], 0x8000 + 8192);
    EXPECT_EQ(BeeperFrame[words], 0x8000) << "past the frame stays";
  }
}

} // namespace
