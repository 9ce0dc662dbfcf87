// The hand-off of the mixed frame to the audio ring: the frame's silent
// level comes off and the sum saturates, so the device hears silence as 0
// and no combination of sources wraps to the other rail.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "sound/audio_output.h"
#include "sound/gs_memory.h"
#include "sound/gs_ports.h"
#include "sound_frame_fixture.h"

using namespace kvtest;

namespace {

int16_t Out(const uint8_t *slot, int k) { return static_cast<int16_t>(slot[2 * k] | slot[2 * k + 1] << 8); }

void SetChipWord(aychip &chip, int k, uint16_t w) {
  chip.Ring[2 * k] = static_cast<uint8_t>(w);
  chip.Ring[2 * k + 1] = static_cast<uint8_t>(w >> 8);
}

// The card at rest: every channel at its resting sample, at some volumes;
// its frame is what its mixer gives then.
void CardAtRest() {
  const uint8_t volumes[5] = {0, 0, 63, 17, 40};
  for (int k = 1; k <= 4; ++k) {
    GSVolume[k] = volumes[k];
    GSChannelSample[k] = 128;
  }
  uint16_t left, right;
  GSMixFrame(left, right);
  for (int i = 0; i < GSMaxFrameSamples; ++i) {
    GSFrame[2 * i] = left;
    GSFrame[2 * i + 1] = right;
  }
}

class OutputLevel : public ::testing::Test {
protected:
  void SetUp() override { QuietSoundMachine(); }
  void TearDown() override {
    GSEnabled = 0;
    TurboSound = 0;
    QuietSoundMachine();
  }
  std::vector<uint8_t> slot = std::vector<uint8_t>(AudioSlotBytes, 0x55);
};

TEST_F(OutputLevel, WordsLoseTheSilentLevelAndSaturate) {
  struct Case {
    uint16_t Word;
    uint32_t Rest;
    int16_t Out;
  } cases[] = {
      {0xA000, 0xA000, 0},            // the mix at rest without the card
      {0xA000 + 5120, 0xA000, 5120},  // the beeper's whole swing
      {0x8000, 0xA000, -8192},        // below the rest level
      {0xFFFF, 0xA000, 0x5FFF},       // the top of 16 bits
      {0x0000, 0xA000, 0x6000},       // a sum just past 16 bits: no wrap to the bottom
      {0x1FFF, 0xA000, 0x7FFF},       // the loudest that still fits
      {0x2000, 0xA000, 0x7FFF},       // louder: held at the top
      {0x7FFF, 0xA000, 0x7FFF},       // what the mixer holds the loudest sums at
      {0xDE00, 0xDE00, 0},            // with the card's rest in it
      {0x8000, 0xDE00, -0x5E00},
      {0x8000, 0x8000, 0},            // the beeper alone at rest
      {0xE000, 0xE000, 0},            // a reset frame with the card
  };
  for (const Case &c : cases) {
    BeeperFrameRest[0] = BeeperFrameRest[1] = c.Rest;
    BeeperFrame[0] = BeeperFrame[1] = c.Word;
    SoundFrameToRing(slot.data(), 4);
    EXPECT_EQ(Out(slot.data(), 0), c.Out) << std::hex << c.Word << " at rest " << c.Rest;
    EXPECT_EQ(Out(slot.data(), 1), c.Out);
  }
  EXPECT_EQ(slot[4], 0x55) << "only the bytes asked for are written";
  // Each side has its own level (the card's two halves differ).
  BeeperFrameRest[0] = 0xA000;
  BeeperFrameRest[1] = 0xB000;
  BeeperFrame[0] = BeeperFrame[1] = 0xB000;
  SoundFrameToRing(slot.data(), 4);
  EXPECT_EQ(Out(slot.data(), 0), 0x1000);
  EXPECT_EQ(Out(slot.data(), 1), 0);
}

// Every kind of frame the ring receives, at rest, is silence: the mixed
// frame and the reset frame (which maximum speed and the pauses hand on),
// with and without the card and the second chip, at every rate.
TEST_F(OutputLevel, EveryFrameAtRestIsSilence) {
  struct Rate {
    uint8_t Format;
    int32_t Last;
    uint32_t Bytes;
  } rates[] = {{AudioFormat44100, 881, 3528}, {AudioFormat88200, 1763, 7056}, {AudioFormat113700, 2273, 9096}};
  for (const Rate &r : rates)
    for (uint8_t card : {0, 1})
      for (uint8_t turbo : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "format " << int(r.Format) << " card " << int(card) << " turbo "
                                        << int(turbo));
        QuietSoundMachine();
        AudioFormat = r.Format;
        SamplesPerFrameM1 = r.Last;
        MixFrameBytes = r.Bytes;
        GSEnabled = card;
        TurboSound = turbo;
        if (card)
          CardAtRest();
        ResetSoundFrame();
        std::fill(slot.begin(), slot.end(), 0x55);
        SoundFrameToRing(slot.data(), r.Bytes);
        for (int k = 0; k < int(r.Bytes / 2); ++k)
          ASSERT_EQ(Out(slot.data(), k), 0) << "reset frame, word " << k;
        FinishSoundFrame();
        std::fill(slot.begin(), slot.end(), 0x55);
        SoundFrameToRing(slot.data(), r.Bytes);
        for (int k = 0; k < int(r.Bytes / 2); ++k)
          ASSERT_EQ(Out(slot.data(), k), 0) << "mixed frame, word " << k;
      }
}

// The sources keep their designed levels above silence, and the loudest
// of everything together holds the top instead of wrapping: a sweep of the
// chip's word under a full beeper never steps down.
TEST_F(OutputLevel, SourcesKeepTheirLevelsAndTheLoudestHoldsTheTop) {
  BeeperLevels[0] = 80; // beeper high all through sample 0
  SetChipWord(AYChips[0], 4, 1000); // word 4: sample 2, left
  CovoxOn = 1;
  CovoxLevel = 10;
  CovoxSamplePos = 2; // from sample 2 on
  FinishSoundFrame();
  SoundFrameToRing(slot.data(), 3528);
  EXPECT_EQ(Out(slot.data(), 0), 5120);
  EXPECT_EQ(Out(slot.data(), 1), 5120);
  EXPECT_EQ(Out(slot.data(), 2), 0);
  EXPECT_EQ(Out(slot.data(), 4), 1000 + 640) << "chip and Covox words add as the mixer adds them";
  EXPECT_EQ(Out(slot.data(), 5), 640);

  QuietSoundMachine();
  for (int s = 0; s <= 881; ++s)
    BeeperLevels[s] = 80;
  for (int k = 0; k < 2 * 882; ++k)
    SetChipWord(AYChips[0], k, static_cast<uint16_t>(k * 0xFFFF / (2 * 882 - 1)));
  MicOut = 1;
  std::fill_n(MicLevels, 882, uint8_t{80});
  FinishSoundFrame();
  SoundFrameToRing(slot.data(), 3528);
  int16_t last = Out(slot.data(), 0);
  for (int k = 1; k < 2 * 882; ++k) {
    const int16_t now = Out(slot.data(), k);
    ASSERT_GE(now, last) << "word " << k;
    last = now;
  }
  EXPECT_EQ(last, 32767);
}

} // namespace
