// The audio output: the callback's slot and length rules, the pacing test,
// the fatal texts, and SDL's disk device capturing what the ring plays.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "machine/audio_format.h"
#include "machine/sound_frame.h"
#include "sound/audio_output.h"
#include "support/test_support.h"

namespace {

uint16_t WordAt(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void FillSlot(int slot, uint16_t word, size_t bytes) {
  for (size_t i = 0; i < bytes; i += 2) {
    AudioRing[slot][i] = static_cast<uint8_t>(word);
    AudioRing[slot][i + 1] = static_cast<uint8_t>(word >> 8);
  }
}

} // namespace

// The callback plays the slot two behind the writer, counts, and never
// copies more than the device asked for; a shorter frame is padded with
// silence (0).
TEST(AudioCallback, PlaysTheSlotTwoBehindTheWriter) {
  AudioFrameBytes = 3528;
  for (int s = 0; s < 4; ++s)
    FillSlot(s, uint16_t(0x1111 * (s + 1)), AudioSlotBytes);
  const int played[4] = {2, 3, 0, 1};
  for (int index = 0; index < 4; ++index) {
    AudioRingIndex = uint8_t(index);
    const uint32_t before = AudioCallbackCount;
    std::vector<uint8_t> out(3528);
    AudioCallback(nullptr, out.data(), int(out.size()));
    EXPECT_EQ(AudioCallbackCount, before + 1);
    for (size_t i = 0; i < out.size(); i += 2)
      ASSERT_EQ(WordAt(&out[i]), 0x1111 * (played[index] + 1)) << "index " << index;
  }
  // A stalled writer: the same slot again.
  std::vector<uint8_t> again(3528);
  AudioCallback(nullptr, again.data(), 3528);
  EXPECT_EQ(WordAt(&again[100]), 0x1111 * (played[3] + 1));
}

TEST(AudioCallback, LengthRules) {
  AudioRingIndex = 2; // plays slot 0
  FillSlot(0, 0x1234, AudioSlotBytes);
  // Frame longer than the device buffer: only the buffer is filled (the
  // exact-size vector lets the sanitizer see an overrun).
  AudioFrameBytes = 9096;
  std::vector<uint8_t> small(3528);
  AudioCallback(nullptr, small.data(), int(small.size()));
  EXPECT_EQ(WordAt(&small[3526]), 0x1234);
  // Device buffer longer than the frame: the rest is silence.
  AudioFrameBytes = 3528;
  std::vector<uint8_t> big(9096, 0x55);
  AudioCallback(nullptr, big.data(), int(big.size()));
  EXPECT_EQ(WordAt(&big[3526]), 0x1234);
  for (size_t i = 3528; i < big.size(); i += 2)
    ASSERT_EQ(WordAt(&big[i]), 0) << i;
  // Beyond a slot nothing is read from the next one.
  AudioFrameBytes = 40000;
  std::vector<uint8_t> huge(20000);
  AudioCallback(nullptr, huge.data(), int(huge.size()));
  EXPECT_EQ(WordAt(&huge[AudioSlotBytes - 2]), 0x1234);
  EXPECT_EQ(WordAt(&huge[AudioSlotBytes]), 0);
}

// A burst of two callbacks lets two frames through; a long stall only one,
// after which the worker waits again.
TEST(AudioPacing, CatchesUpABurstOfTwo) {
  uint32_t last = AudioCallbackCount = 1000;
  EXPECT_FALSE(AudioFrameDue(last));
  AudioCallbackCount = 1001;
  EXPECT_TRUE(AudioFrameDue(last));
  EXPECT_FALSE(AudioFrameDue(last));
  AudioCallbackCount = 1003; // burst
  EXPECT_TRUE(AudioFrameDue(last));
  EXPECT_TRUE(AudioFrameDue(last));
  EXPECT_FALSE(AudioFrameDue(last));
  AudioCallbackCount = 1010; // the emulation stood still
  EXPECT_TRUE(AudioFrameDue(last));
  EXPECT_FALSE(AudioFrameDue(last));
  AudioCallbackCount = 1; // a burst across the counter's wrap
  last = 0xFFFFFFFFu;
  EXPECT_TRUE(AudioFrameDue(last));
  EXPECT_TRUE(AudioFrameDue(last));
  EXPECT_FALSE(AudioFrameDue(last));
  EXPECT_EQ(last, 1u);
}

TEST(AudioOpen, GrantTexts) {
  EXPECT_EQ(AudioGrantError(44100, 882, 48000, 882), "SDL audio: wanted 44100 but got 48000");
  EXPECT_EQ(AudioGrantError(44100, 882, 44100, 1024), "SDL audio: wanted 882 but got 1024");
  EXPECT_EQ(AudioGrantError(113700, 2274, 113700, 2274), "");
}

// No device to open (a driver name SDL does not have): the program runs on.
// The line on standard error comes once however often it is tried (a rate
// change reopens the device), and a later device clears the state.
TEST(AudioOpen, NoDeviceSaysSoOnceAndRunsOn) {
  const char *saved = std::getenv("SDL_AUDIODRIVER");
  const std::string driver = saved ? saved : "disk";
  SDL_QuitSubSystem(SDL_INIT_AUDIO); // the driver is chosen when SDL's audio starts
  setenv("SDL_AUDIODRIVER", "kv-no-such-driver", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(OpenAudio(44100));
  EXPECT_FALSE(OpenAudio(88200));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(AudioDeviceOpen, 0);
  EXPECT_EQ(AudioDeviceMissing, 1);
  EXPECT_EQ(said.find("SDL: Couldnt Open Audio"), 0u) << said;
  EXPECT_NE(said.find("running without sound"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  {
    const AudioRingLock hold; // no device: nothing to lock, nothing blocks
  }
  kvtest::TempDir dir;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", (dir / "a.raw").c_str(), 1);
  EXPECT_TRUE(OpenAudio(44100));
  EXPECT_EQ(AudioDeviceOpen, 1);
  EXPECT_EQ(AudioDeviceMissing, 0);
  SDL_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  AudioDeviceOpen = 0;
  setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
}

// Through SDL's disk device: numbered frames written through the ring as
// the frame worker does reach the captured file whole and in order, after
// the two initial slots, at every rate. The writer takes SDL's audio lock
// so that each callback sees either all of a frame hand-over or none.
TEST(AudioOpen, DiskDeviceCapturesNumberedFramesInOrder) {
  kvtest::TempDir dir;
  for (int rate : {44100, 88200, 113700}) {
    SCOPED_TRACE("rate " + std::to_string(rate));
    const int frames = rate == 44100 ? 100 : 20;
    const size_t frameBytes = size_t(rate / 50) * 4;
    const auto file = dir / ("capture" + std::to_string(rate) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    AudioFrameBytes = uint32_t(frameBytes);
    for (int s = 0; s < 4; ++s)
      FillSlot(s, 0x7777, AudioSlotBytes); // OpenAudio must replace this
    const uint32_t start = AudioCallbackCount;
    OpenAudio(rate);
    EXPECT_EQ(AudioRingIndex, 1);

    auto waitMove = [](uint32_t seen) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (AudioCallbackCount == seen) {
        if (std::chrono::steady_clock::now() > limit)
          return false;
        std::this_thread::yield();
      }
      return true;
    };
    uint32_t seen = start;
    // One frame past the last: a frame is played once the next is written.
    for (int n = 1; n <= frames + 1; ++n) {
      ASSERT_TRUE(waitMove(seen)) << "no callback before frame " << n;
      SDL_LockAudio();
      const uint8_t index = AudioRingIndex;
      FillSlot(index, uint16_t(n), frameBytes);
      AudioRingIndex = uint8_t((index + 1) & 3);
      seen = AudioCallbackCount;
      SDL_UnlockAudio();
    }
    ASSERT_TRUE(waitMove(seen));
    SDL_CloseAudio();
    const uint32_t callbacks = AudioCallbackCount - start;

    const std::vector<uint8_t> bytes = kvtest::ReadFileBytes(file);
    ASSERT_EQ(bytes.size() % frameBytes, 0u);
    std::vector<uint16_t> tags;
    for (size_t f = 0; f < bytes.size(); f += frameBytes) {
      const uint8_t *p = &bytes[f];
      const uint16_t tag = WordAt(p);
      for (size_t i = 0; i < frameBytes; i += 2)
        ASSERT_EQ(WordAt(p + i), tag) << "frame " << f / frameBytes << " is not one slot's frame";
      tags.push_back(tag);
    }
    // Silence leads: the zeros the paused device writes before playback and
    // the ring's silent slots, both 0.
    size_t lead = 0;
    while (lead < tags.size() && tags[lead] == 0)
      ++lead;
    EXPECT_GE(tags.size(), callbacks) << "a callback delivered other than one frame";
    EXPECT_LE(tags.size() - lead + 2, callbacks) << "the two silent slots play first";
    ASSERT_GE(tags.size() - lead, size_t(frames));
    // Repeats are allowed (the audio thread may outrun the writer); gaps and
    // reordering are not.
    std::vector<uint16_t> order;
    for (size_t i = lead; i < tags.size(); ++i)
      if (order.empty() || order.back() != tags[i])
        order.push_back(tags[i]);
    ASSERT_EQ(order.size(), size_t(frames));
    for (int n = 1; n <= frames; ++n)
      ASSERT_EQ(order[n - 1], n);
  }
}

// Writes of the whole ring (silence for a menu or a file load, the cleared
// slots of a rate change) hold the callback off: with the device calling
// back as fast as it can, every frame it plays is one slot's frame whole,
// never half of one write and half of the next.
TEST(AudioOpen, WholeRingWritesNeverTearAPlayedFrame) {
  kvtest::TempDir dir;
  const auto file = dir / "ring.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "0", 1);
  AudioFrameBytes = 3528;
  SamplesPerFrameM1 = 881;
  BeeperFrameRest[0] = BeeperFrameRest[1] = 0x8000;
  ASSERT_TRUE(OpenAudio(44100));
  const uint32_t start = AudioCallbackCount;
  for (uint16_t n = 1; n <= 400; ++n) {
    std::fill_n(BeeperFrame, 3528 / 2, uint16_t(0x8000 + n));
    SilenceSound(); // every slot: n
    if (n % 4 == 0)
      SetAudioBufferSizes(); // slots 0 and 1: silence
    const uint32_t seen = AudioCallbackCount;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (AudioCallbackCount == seen && std::chrono::steady_clock::now() < limit)
      std::this_thread::yield();
  }
  SDL_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  AudioDeviceOpen = 0;
  EXPECT_GE(AudioCallbackCount - start, 400u);
  const std::vector<uint8_t> bytes = kvtest::ReadFileBytes(file);
  ASSERT_EQ(bytes.size() % 3528, 0u);
  for (size_t f = 0; f < bytes.size(); f += 3528)
    for (size_t i = 0; i < 3528; i += 2)
      ASSERT_EQ(WordAt(&bytes[f + i]), WordAt(&bytes[f])) << "frame " << f / 3528 << " is torn at byte " << i;
}
