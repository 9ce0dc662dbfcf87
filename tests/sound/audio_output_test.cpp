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

// Writes one frame through the writer's side, every word of the slot `word`.
bool WriteFrame(uint16_t word) {
  uint8_t *slot = AudioSlotToWrite();
  if (!slot)
    return false;
  for (size_t i = 0; i < AudioSlotBytes; i += 2) {
    slot[i] = static_cast<uint8_t>(word);
    slot[i + 1] = static_cast<uint8_t>(word >> 8);
  }
  AudioSlotWritten();
  return true;
}

// The ring as OpenAudio leaves it, its two silent frames played: nothing waits.
void EmptyRing() {
  AudioRingStart();
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(AudioPlayBegin(), nullptr);
    AudioPlayEnd();
  }
}

} // namespace

// The callback plays the written frames in order, each once, from its own
// position: first the two silent slots OpenAudio leaves before the writer
// (slots 3 and 0), then what was written from slot 1 on. With nothing
// written it plays silence, never an old frame. Every call counts.
TEST(AudioCallback, PlaysTheWrittenFramesInOrderAndSilenceWhenNoneWaits) {
  AudioFrameBytes = 3528;
  AudioRingStart();
  EXPECT_EQ(AudioRingIndex, 1);
  EXPECT_EQ(AudioPlayIndex, 3);
  EXPECT_FALSE(AudioFrameWanted()) << "the two silent frames are the writer's lead";
  for (uint16_t n = 1; n <= 2; ++n)
    ASSERT_TRUE(WriteFrame(uint16_t(0x1111 * n)));
  EXPECT_FALSE(WriteFrame(0x7777)) << "four frames wait: the writer's frame is dropped";
  EXPECT_EQ(AudioRingIndex, 3) << "the index stays for the dropped frame";
  // Callback by callback: the word played, and the frame written after it (0: none).
  struct Step {
    uint16_t played, written;
  };
  const Step steps[] = {{0, 0x3333}, {0, 0}, {0x1111, 0}, {0x2222, 0}, {0x3333, 0}, {0, 0x4444}, {0x4444, 0}, {0, 0}};
  const uint32_t underruns = AudioUnderruns;
  int silent = 0;
  for (const Step &step : steps) {
    const uint32_t before = AudioCallbackCount;
    std::vector<uint8_t> out(3528, 0x55);
    AudioCallback(nullptr, out.data(), int(out.size()));
    EXPECT_EQ(AudioCallbackCount, before + 1);
    for (size_t i = 0; i < out.size(); i += 2)
      ASSERT_EQ(WordAt(&out[i]), step.played) << "callback " << &step - steps;
    if (step.written) {
      ASSERT_TRUE(WriteFrame(step.written));
    }
    silent += step.played == 0 ? 1 : 0;
  }
  EXPECT_EQ(AudioUnderruns - underruns, uint32_t(silent - 2)) << "the two silent slots are frames, not underruns";
  EXPECT_TRUE(AudioFrameWanted());
}

TEST(AudioCallback, LengthRules) {
  // Frame longer than the device buffer: only the buffer is filled (the
  // exact-size vector lets the sanitizer see an overrun).
  EmptyRing();
  ASSERT_TRUE(WriteFrame(0x1234));
  AudioFrameBytes = 9096;
  std::vector<uint8_t> small(3528);
  AudioCallback(nullptr, small.data(), int(small.size()));
  EXPECT_EQ(WordAt(&small[3526]), 0x1234);
  // Device buffer longer than the frame: the rest is silence.
  ASSERT_TRUE(WriteFrame(0x1234));
  AudioFrameBytes = 3528;
  std::vector<uint8_t> big(9096, 0x55);
  AudioCallback(nullptr, big.data(), int(big.size()));
  EXPECT_EQ(WordAt(&big[3526]), 0x1234);
  for (size_t i = 3528; i < big.size(); i += 2)
    ASSERT_EQ(WordAt(&big[i]), 0) << i;
  // Beyond a slot nothing is read from the next one.
  ASSERT_TRUE(WriteFrame(0x1234));
  ASSERT_TRUE(WriteFrame(0x4321));
  AudioFrameBytes = 40000;
  std::vector<uint8_t> huge(20000);
  AudioCallback(nullptr, huge.data(), int(huge.size()));
  EXPECT_EQ(WordAt(&huge[AudioSlotBytes - 2]), 0x1234);
  EXPECT_EQ(WordAt(&huge[AudioSlotBytes]), 0);
  AudioFrameBytes = 3528;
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

// Through SDL's disk device calling back as fast as it can: numbered frames
// written through the writer's side of the ring, with no lock, from another
// thread than the callback's, reach the captured file whole, each once and
// in order, at every rate; between them the device hears only silence.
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
    OpenAudio(rate);
    EXPECT_EQ(AudioRingIndex, 1);

    auto waitFor = [](auto done) {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
          return false;
        std::this_thread::yield();
      }
      return true;
    };
    for (int n = 1; n <= frames; ++n) {
      uint8_t *slot = nullptr;
      ASSERT_TRUE(waitFor([&] { return (slot = AudioSlotToWrite()) != nullptr; })) << "no room for frame " << n;
      for (size_t i = 0; i < frameBytes; i += 2) {
        slot[i] = static_cast<uint8_t>(n);
        slot[i + 1] = static_cast<uint8_t>(n >> 8);
      }
      AudioSlotWritten();
    }
    // Played out: nothing waits, and a callback after that has written its frame.
    ASSERT_TRUE(waitFor([] { return AudioRingQueued == 0; }));
    const uint32_t seen = AudioCallbackCount;
    ASSERT_TRUE(waitFor([&] { return AudioCallbackCount - seen >= 2; }));
    SDL_CloseAudio();

    const std::vector<uint8_t> bytes = kvtest::ReadFileBytes(file);
    ASSERT_EQ(bytes.size() % frameBytes, 0u);
    std::vector<uint16_t> order;
    for (size_t f = 0; f < bytes.size(); f += frameBytes) {
      const uint8_t *p = &bytes[f];
      const uint16_t tag = WordAt(p);
      for (size_t i = 0; i < frameBytes; i += 2)
        ASSERT_EQ(WordAt(p + i), tag) << "frame " << f / frameBytes << " is not one slot's frame";
      if (tag != 0)
        order.push_back(tag);
    }
    ASSERT_EQ(order.size(), size_t(frames)) << "a frame was played twice or not at all";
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
    // A frame written as the frame worker does keeps a slot waiting to be played.
    if (uint8_t *slot = AudioSlotToWrite()) {
      SoundFrameToRing(slot, 3528);
      AudioSlotWritten();
    }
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
  size_t sounding = 0;
  for (size_t f = 0; f < bytes.size(); f += 3528) {
    for (size_t i = 0; i < 3528; i += 2)
      ASSERT_EQ(WordAt(&bytes[f + i]), WordAt(&bytes[f])) << "frame " << f / 3528 << " is torn at byte " << i;
    sounding += WordAt(&bytes[f]) != 0 ? 1 : 0;
  }
  EXPECT_GT(sounding, 0u) << "only silence was played";
}
