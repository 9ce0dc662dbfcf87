// Sample rate to format, frame sizes and the AY chip modes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine/audio_format.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"

namespace {

// Writes both flags in every chip, so a test starts from a uniform state and can then flip one
// flag on one chip.
void ChipsAre(bool ym) {
  for (aychip &chip : AYChips) {
    chip.IsYM = ym;
    chip.YMSelected = ym;
  }
}

TEST(AudioFormat, EachRateSetsTheFormatAndTheFrameSizes) {
  struct Case {
    int32_t Rate;
    uint8_t Format;
    int32_t SamplesM1;
    // A frame is a fiftieth of a second: 113700 / 50 = 2274 samples, so SamplesM1 is 2273, and at
    // 4 bytes a sample Bytes is 9096.
    uint32_t Bytes;
    int32_t RateAfter;
  } cases[] = {
      {44100, AudioFormat44100, 881, 3528, 44100},
      {88200, AudioFormat88200, 1763, 7056, 88200},
      {113700, AudioFormat113700, 2273, 9096, 113700},
      {48000, AudioFormat44100, 881, 3528, 44100}, // unknown rates fall back to 44100
  };
  NoSound = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Rate);
    SampleRate = c.Rate;
    // The format is derived from SampleRate here, so the rate must be stored first.
    SetStereoMode("ACB");
    SetAudioBufferSizes();
    SetFrameBufferSizes();
    EXPECT_EQ(AudioFormat, c.Format);
    EXPECT_EQ(SamplesPerFrameM1, c.SamplesM1);
    EXPECT_EQ(MixFrameBytes, c.Bytes);
    EXPECT_EQ(AudioFrameBytes.load(), c.Bytes);
    EXPECT_EQ(SampleRate, c.RateAfter);
    // The divisor is the sample count less one: at 44100 that is 69888 / 881, about 79.33 tacts.
    EXPECT_DOUBLE_EQ(TactsPerSampleFor(69888, AudioFormat), 69888.0 / c.SamplesM1);
  }
}

TEST(AudioFormat, ModesByLayoutRateAndChipKind) {
  struct Case {
    const char *Layout;
    int32_t Rate;
    uint8_t Ay, Ym;
  } cases[] = {
      {"ACB", 44100, 2, 3},   {"ABC", 44100, 4, 5},   {"BAC", 44100, 6, 7},
      {"ACB", 88200, 14, 15}, {"ABC", 88200, 16, 17}, {"BAC", 88200, 18, 19},
      {"ACB", 113700, 20, 21}, {"ABC", 113700, 22, 23}, {"BAC", 113700, 24, 25},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Layout << " " << c.Rate);
    SampleRate = c.Rate;
    ChipsAre(false);
    // IsYM stays false on both chips, so the odd modes show that YMSelected alone decides: ACB at
    // 44100 gives 2 for chip 0 and 3 for chip 1.
    AYChips[1].YMSelected = 1;
    SetStereoMode(c.Layout);
    EXPECT_EQ(AYChips[0].Mode, c.Ay);
    EXPECT_EQ(AYChips[1].Mode, c.Ym);
    EXPECT_EQ(AYChips[0].StereoName, c.Layout);
    EXPECT_EQ(AYChips[0].SampleRate, c.Rate);
  }
}

TEST(AudioFormat, AnUnknownLayoutLeavesTheModesButSetsTheFormat) {
  SampleRate = 44100;
  ChipsAre(false);
  SetStereoMode("ABC");
  SampleRate = 88200;
  // Layout names are case-sensitive. Both chips keep mode 4 from the ABC call at 44100 instead of
  // moving to 16, while the format still follows the new rate.
  SetStereoMode("abc");
  EXPECT_EQ(AYChips[0].Mode, 4);
  EXPECT_EQ(AYChips[1].Mode, 4);
  EXPECT_EQ(AudioFormat, AudioFormat88200);
  EXPECT_EQ(SamplesPerFrameM1, 1763);
  EXPECT_EQ(AYModeFor(AudioFormat88200, "AB", false), 0);
}

TEST(AudioFormat, BufferSizesSilenceTwoRingSlotsAndStillSetTheMixWithNoSound) {
  for (auto &slot : AudioRing)
    std::memset(slot, 0x5A, AudioSlotBytes);
  NoSound = 1;
  SampleRate = 113700;
  // A stale 44100 size, so the 9096 below can only come from the call.
  MixFrameBytes = 3528;
  SetAudioBufferSizes();
  EXPECT_EQ(MixFrameBytes, 9096u) << "the mix follows the rate even with NOSOUND";
  for (int slot = 0; slot < 2; ++slot) {
    // The ring holds output samples: silence is 0.
    EXPECT_EQ(AudioRing[slot][0], 0);
    EXPECT_EQ(AudioRing[slot][7054], 0);
    EXPECT_EQ(AudioRing[slot][7055], 0);
    // The first byte past the cleared part still holds the fill pattern.
    EXPECT_EQ(AudioRing[slot][7056], 0x5A);
  }
  EXPECT_EQ(AudioRing[2][0], 0x5A);
  EXPECT_EQ(AudioRing[3][0], 0x5A);
  NoSound = 0;
}

} // namespace
