// A 48K machine on the free ROM, run headless for whole frames.
#include "cpu/z80_core.h"
#include "machine/frame_loop.h"
#include "machine/frame_worker.h"
#include "machine/machine.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"
#include "support/busy_program.h"
#include "support/driven_audio.h"
#include "support/headless_machine.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char CopyrightText[] = "1981 Nine Tiles Networks Ltd";

std::vector<uint16_t> MixedFrames; // every mixed frame, as the mixer left it

void RecordingMixer() {
  MixSound();
  MixedFrames.assign(BeeperFrame, BeeperFrame + MixFrameBytes / 2);
}

TEST(FrameHeadless, HundredFramesOfThe48KRom) {
  kvtest::HeadlessMachine m;
  MixerCallback = RecordingMixer;
  std::vector<int32_t> intTacts;    // frame T-state of each acknowledge
  std::vector<uint32_t> intsPerFrame;
  std::vector<uint8_t> flash;
  std::array<uint8_t, AudioSlotBytes> expectSlot{};
  uint32_t frames = FrameTick;
  uint32_t ints = IntCounter;
  uint8_t ring = AudioRingIndex.load();
  while (FrameTick - frames < 100) {
    const uint32_t before = IntCounter;
    CpuStep();
    if (IntCounter != before)
      intTacts.push_back(TactsBeforeOp - 13); // IM 1 acknowledge, then the first instruction
    if (FrameTick != frames + intsPerFrame.size()) {
      intsPerFrame.push_back(IntCounter - ints);
      ints = IntCounter;
      flash.push_back(FlashPhase);
      // The slot just written holds this frame's mix less its silent level
      // (0x8000 + 8192 without the card); the index moved on by one. The ROM
      // makes no sound, so that is silence: 0.
      const uint8_t now = AudioRingIndex.load();
      ASSERT_EQ(now, (ring + 1) & 3);
      for (size_t k = 0; k < MixedFrames.size(); ++k) {
        const uint16_t out = static_cast<uint16_t>(MixedFrames[k] - 0xA000);
        expectSlot[2 * k] = static_cast<uint8_t>(out);
        expectSlot[2 * k + 1] = static_cast<uint8_t>(out >> 8);
      }
      ASSERT_EQ(std::memcmp(AudioRing[ring], expectSlot.data(), MixFrameBytes), 0) << "frame " << intsPerFrame.size();
      ASSERT_TRUE(std::all_of(AudioRing[ring], AudioRing[ring] + MixFrameBytes, [](uint8_t b) { return b == 0; }))
          << "frame " << intsPerFrame.size();
      ring = now;
    }
  }
  MixerCallback = MixSound;

  // The ROM runs with interrupts off while it sets up, then takes one per frame.
  ASSERT_GT(intTacts.size(), 50u);
  for (int32_t t : intTacts)
    EXPECT_LT(t, 32);
  for (size_t f = intsPerFrame.size() - 50; f < intsPerFrame.size(); ++f)
    EXPECT_EQ(intsPerFrame[f], 1u) << "frame " << f;

  // FLASH changes every 16 frames.
  std::vector<size_t> changes;
  for (size_t f = 1; f < flash.size(); ++f)
    if (flash[f] != flash[f - 1])
      changes.push_back(f);
  ASSERT_GE(changes.size(), 5u);
  for (size_t i = 1; i < changes.size(); ++i)
    EXPECT_EQ(changes[i] - changes[i - 1], 16u);

  EXPECT_NE(m.ScreenRow(23).find(CopyrightText), std::string::npos) << m.ScreenRow(23);
  EXPECT_GT(AudioCallbackCount.load(), 0u);
}

TEST(FrameHeadless, ResetGivesTheStartRegistersAndMaps) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  m.RunFrames(60);
  MainCpu.BC = 0x1234;
  MainCpu.AF = 0x55AA66BB;
  MainCpu.IX = MainCpu.IY = 0x4321;
  MainCpu.SP = 0xFF00;
  MainCpu.I = 0x3F;
  MainCpu.IM = 2;
  MainCpu.IFF1 = MainCpu.IFF2 = 1;
  RCounter = 17;
  AYRegs[200] = 9;
  PortEFF7 = 4;
  TrdosActive = 1;
  RequestReset();
  EXPECT_EQ(ResetRequest.load(), 1);
  HoldPc = 1;
  EndOfFrame();
  EXPECT_EQ(ResetRequest.load(), 1) << "held while HoldPc";
  HoldPc = 0;
  EndOfFrame();
  EXPECT_EQ(ResetRequest.load(), 0);
  const uint32_t cells[] = {MainCpu.PC,    MainCpu.SP,    MainCpu.AF,    MainCpu.BC, MainCpu.DE, MainCpu.HL,
                            MainCpu.BCAlt, MainCpu.DEAlt, MainCpu.HLAlt, MainCpu.IX, MainCpu.IY, MainCpu.I};
  for (uint32_t c : cells)
    EXPECT_EQ(c, 0u);
  EXPECT_EQ(MainCpu.R & 0x7F, 0u);
  EXPECT_EQ(RCounter, 0u);
  EXPECT_EQ(MainCpu.Tacts, 0);
  EXPECT_EQ(MainCpu.IM, 0);
  EXPECT_EQ(MainCpu.IFF1 | MainCpu.IFF2, 0);
  EXPECT_EQ(AYRegs[200], 0);
  EXPECT_EQ(PortEFF7, 0);
  EXPECT_EQ(TrdosActive, 0);
  EXPECT_EQ(Port7FFD, 0x30) << "the 48K map locks the paging port";
  const uint32_t banks[4] = {9, 5, 2, 0};
  for (int w = 0; w < 4; ++w)
    EXPECT_EQ(ReadPageMap[w * 8] / BankSize, banks[w]) << w;
  EXPECT_EQ(WritePageMap[0] / BankSize, static_cast<uint32_t>(BankWriteSink));
  // The ROM starts again from 0000 and writes its line once more.
  std::memset(&MemoryBanks[5 * BankSize], 0, 6912);
  m.RunFrames(100);
  EXPECT_NE(m.ScreenRow(23).find(CopyrightText), std::string::npos) << m.ScreenRow(23);
}

TEST(FrameHeadless, AStalledAudioDeviceDoesNotStopTheFrames) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::Stalled);
  const uint32_t count = AudioCallbackCount.load();
  m.RunFrames(3); // no callback ever comes: the clock paces instead
  EXPECT_EQ(AudioCallbackCount.load(), count);
  EXPECT_EQ(LastAudioCount, count);
}

// Without a device the frames are paced by the clock at 50 a second: they
// can come late on a loaded host, never early, so only the lower bound is
// checked (frame n leaves its wait no sooner than 20 ms after frame n - 1).
TEST(FrameHeadless, NoDeviceFramesArePacedByTheClock) {
  testing::internal::CaptureStderr();
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoDevice);
  testing::internal::GetCapturedStderr();
  ASSERT_EQ(AudioDeviceMissing, 1);
  const uint32_t count = AudioCallbackCount.load();
  m.RunFrames(1);
  const auto start = std::chrono::steady_clock::now();
  m.RunFrames(25);
  const auto took = std::chrono::steady_clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(25 * PacingFrameMs));
  EXPECT_EQ(AudioCallbackCount.load(), count) << "nothing counts the frames: the clock paces them";
}

TEST(FrameHeadless, NoSoundRunsUnpacedAndMovesTheCountItself) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  const uint32_t count = AudioCallbackCount.load();
  m.RunFrames(10);
  EXPECT_EQ(AudioCallbackCount.load() - count, 10u);
}

// Unpaced, the writer comes round to the slot the callback is copying. Here
// the callback stands part-way through its copy: the writer fills the two
// slots before it and then drops frames, index kept, until the copy ends.
TEST(FrameHeadless, AnUnpacedWriterNeverWritesTheSlotTheCallbackCopies) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  for (auto &slot : AudioRing)
    std::fill_n(slot, AudioSlotBytes, uint8_t{0x5A});
  auto untouched = [](int slot) {
    return std::all_of(AudioRing[slot], AudioRing[slot] + AudioFrameBytes, [](uint8_t b) { return b == 0x5A; });
  };
  const int first = AudioRingIndex.load();
  const int copying = static_cast<int>((AudioPlayBegin() - AudioRing[0]) / AudioSlotBytes);
  ASSERT_EQ(copying, (first + 2) & 3);
  m.RunFrames(8);
  EXPECT_FALSE(untouched(first));
  EXPECT_FALSE(untouched((first + 1) & 3));
  EXPECT_TRUE(untouched(copying)) << "written while the callback copied it";
  EXPECT_TRUE(untouched((first + 3) & 3)) << "a slot skipped: the ring's order broke";
  EXPECT_EQ(AudioRingIndex.load(), copying);
  AudioPlayEnd();
  m.RunFrames(1);
  EXPECT_FALSE(untouched(copying));
  EXPECT_EQ(AudioRingIndex.load(), (copying + 1) & 3);
}

// At maximum speed against a device at its own pace (as with a sound card),
// frames numbered through the mixed frame: every frame the device played is
// one frame whole, and the numbers never go back. A host slower than the
// device leaves it callbacks with nothing written: silence, anywhere.
TEST(FrameHeadless, MaxSpeedFramesReachTheDeviceWholeAndInOrder) {
  const char *delay = std::getenv("SDL_DISKAUDIODELAY");
  const std::string savedDelay = delay ? delay : "";
  unsetenv("SDL_DISKAUDIODELAY"); // the disk driver then calls back every 20 ms
  kvtest::HeadlessMachine m;
  if (delay)
    setenv("SDL_DISKAUDIODELAY", savedDelay.c_str(), 1);
  ASSERT_EQ(AudioDeviceOpen, 1);
  const uint32_t frameBytes = AudioFrameBytes;
  MaxSpeed = 1;
  SkipFrames = 30;
  constexpr int Frames = 200;
  for (int n = 1; n <= Frames; ++n) {
    std::fill_n(BeeperFrame, frameBytes / 2, static_cast<uint16_t>(BeeperFrameRest[0] + n)); // plays as n
    m.RunFrames(1);
  }
  // The last frames reach the device.
  const uint32_t seen = AudioCallbackCount.load();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (AudioCallbackCount.load() - seen < 3 && std::chrono::steady_clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  MaxSpeed = 0;
  SkipFrames = 0;
  SDL_CloseAudio();

  const std::vector<uint8_t> bytes = kvtest::ReadFileBytes(m.AudioFile());
  ASSERT_EQ(bytes.size() % frameBytes, 0u);
  uint16_t last = 0;
  for (size_t f = 0; f < bytes.size(); f += frameBytes) {
    const uint16_t tag = static_cast<uint16_t>(bytes[f] | bytes[f + 1] << 8);
    for (size_t i = 0; i < frameBytes; i += 2)
      ASSERT_EQ(bytes[f + i] | bytes[f + i + 1] << 8, tag) << "played frame " << f / frameBytes << " is torn at " << i;
    ASSERT_LE(tag, Frames) << "played frame " << f / frameBytes;
    if (tag == 0)
      continue;
    ASSERT_GE(tag, last) << "played frame " << f / frameBytes << " goes back";
    last = tag;
  }
  EXPECT_GT(last, 0) << "no numbered frame was played";
}

// A steady tone, paced by a device whose callbacks the test makes: the
// pacing wait stands for the time until the next callback, and now and then
// the emulation is held back in the middle of a frame while the device calls
// back once, twice (the frame is then a callback late) or three times. Up to
// two callbacks late the frames are still played in their turn: the tone
// comes out whole and in order, no frame played twice. Three callbacks
// leave the device with nothing written: it plays silence, once, and then
// the writer is two frames ahead again.
TEST(FrameHeadless, ATonePlaysWholeAndInOrderThroughLateFrames) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::Stalled);
  ASSERT_EQ(LoadSNAImage(kvtest::ProgramSna(kvtest::ToneProgramCode())), "");
  const size_t frameBytes = AudioFrameBytes;
  kvtest::DrivenAudio device;
  struct Held {
    int frame, callbacks;
  };
  // Two frames apart or more: the frame after a late one is written at once
  // and brings the lead back to two.
  const Held held[] = {{10, 1}, {20, 2}, {22, 2}, {35, 1}, {37, 2}, {50, 3}, {60, 2}, {75, 2}, {77, 1}, {79, 2}};
  constexpr int Frames = 100;
  int underruns = 0;
  for (int f = 0; f < Frames; ++f) {
    for (const Held &h : held) {
      if (h.frame != f)
        continue;
      const uint32_t frame = FrameTick;
      while (MainCpu.Tacts < 35000 && FrameTick == frame)
        CpuStep();
      ASSERT_EQ(FrameTick, frame) << "held in the middle of the frame";
      for (int c = 0; c < h.callbacks; ++c)
        kvtest::DrivenAudio::CallBack();
      underruns += std::max(0, h.callbacks - 2);
    }
    m.RunFrames(1);
  }

  // The two silent slots before the first frame written, then the tone.
  const std::vector<uint8_t> &played = kvtest::DrivenAudio::Played();
  ASSERT_EQ(played.size() % frameBytes, 0u);
  std::vector<std::vector<uint8_t>> buffers;
  for (size_t at = 0; at < played.size(); at += frameBytes)
    buffers.emplace_back(played.begin() + static_cast<ptrdiff_t>(at),
                         played.begin() + static_cast<ptrdiff_t>(at + frameBytes));
  auto silent = [](const std::vector<uint8_t> &b) {
    return std::all_of(b.begin(), b.end(), [](uint8_t v) { return v == 0; });
  };
  ASSERT_GE(buffers.size(), 3u);
  EXPECT_TRUE(silent(buffers[0]) && silent(buffers[1]) && !silent(buffers[2]));
  std::vector<uint8_t> tone;
  int silences = 0, repeats = 0, sounding = 0;
  for (size_t i = 2; i < buffers.size(); ++i) {
    if (silent(buffers[i])) {
      ++silences;
      continue;
    }
    repeats += sounding > 0 && std::equal(buffers[i].begin(), buffers[i].end(), tone.end() - frameBytes) ? 1 : 0;
    tone.insert(tone.end(), buffers[i].begin(), buffers[i].end());
    ++sounding;
  }
  EXPECT_EQ(repeats, 0) << "a frame was played again";
  EXPECT_EQ(silences, underruns) << "silence only where nothing was written";
  const double period = double(kvtest::ToneProgramPeriod) * double(frameBytes / 4) / FrameLength;
  const kvtest::ToneEdges edges = kvtest::CountToneEdges(tone, period);
  EXPECT_GT(edges.edges, Frames * 60);
  EXPECT_EQ(edges.offPeriod, 0) << "the tone broke: a frame repeated or skipped";
  EXPECT_EQ(sounding + AudioFramesAhead, Frames) << "every frame written is played once, the last two still ahead";
}

TEST(FrameHeadless, LineEventsStepTheIndexPulse480TimesAFrame) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  m.RunFrames(1);
  IndexPeriod = 60000;
  IndexCounter = 60000;
  m.RunFrames(1);
  // The frame end lands inside a step, so one frame's events fall either side.
  EXPECT_EQ(60000 - IndexCounter, 480);
  IndexPeriod = 300;
}

TEST(FrameHeadless, FrameLengthChangeRebuildsTheTimingTables) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  EXPECT_EQ(LineTimes[0], 9006);
  EXPECT_EQ(SampleIndexTable[69888], FrameEndPosition);
  MachineFamily = FamilyPentagon;
  FrameLength = 71680;
  m.RunFrames(1);
  EXPECT_EQ(FrameTablesLength, 71680);
  EXPECT_EQ(LineTimes[0], 12646);
  EXPECT_EQ(LineTimes[1], 12544 + 112);
  EXPECT_EQ(SampleIndexTable[71680], FrameEndPosition) << "the frame's end is the last unit";
  EXPECT_EQ(AYChips[0].StepOfTact[71679], AYChips[1].StepOfTact[71679]);
  EXPECT_GE(AYChips[1].StepOfTact[71679], AYStepsPerFrame - 1);
  MachineFamily = FamilySinclair;
  FrameLength = 69888;
}

} // namespace
