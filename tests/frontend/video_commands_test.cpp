// The sound commands on a running machine: a beeper tone goes on through a
// sample rate switch and comes out of the reopened device at the new rate.
// The Video commands' window sizes are in menu_tree_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "frontend/emulation_thread.h"
#include "frontend/video_commands.h"
#include "machine/audio_format.h"
#include "machine/frame_loop.h"
#include "machine/ini_file.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "sound/ay_chip.h"
#include "support/headless_machine.h"

namespace {

TEST(SoundCommands, AYModeNumbers) {
  struct Row {
    int32_t Rate;
    int Stereo, Kind;
    uint8_t Want;
  };
  const Row rows[] = {
      {44100, 1, 0, 4},   {44100, 2, 0, 2},   {44100, 3, 1, 7},  {88200, 1, 1, 17},
      {88200, 2, 0, 14},  {113700, 3, 1, 25}, {113700, 1, 0, 22}, {48000, 1, 0, 0},
      {44100, 0, 0, 0},   {44100, 4, 0, 0},
  };
  for (const Row &r : rows)
    EXPECT_EQ(AYModeNumber(r.Rate, r.Stereo, r.Kind), r.Want) << r.Rate << " " << r.Stereo << " " << r.Kind;
}

// Beeper square wave: bit 4 of port FE flipped every 1300 or so T-states.
const uint8_t kToneProgram[] = {
    0xF3,             // DI
    0x3E, 0x10,       // loop: LD A,0x10
    0xD3, 0xFE,       // OUT (0xFE),A
    0x06, 0x64,       // LD B,100
    0x10, 0xFE,       // DJNZ $
    0xAF,             // XOR A
    0xD3, 0xFE,       // OUT (0xFE),A
    0x06, 0x64,       // LD B,100
    0x10, 0xFE,       // DJNZ $
    0x18, 0xEF,       // JR loop
};

// Level changes of the left channel per stereo sample, over whole frames
// after the first few (the device starts with silence).
double TransitionsPerSample(const std::vector<uint8_t> &raw, size_t frameBytes) {
  const size_t skip = 4 * frameBytes;
  if (raw.size() < skip + frameBytes)
    return 0;
  const size_t samples = (raw.size() - skip) / 4;
  auto left = [&](size_t i) {
    const size_t o = skip + 4 * i;
    return static_cast<int16_t>(raw[o] | (raw[o + 1] << 8));
  };
  int lo = 32767, hi = -32768;
  for (size_t i = 0; i < samples; ++i) {
    lo = std::min<int>(lo, left(i));
    hi = std::max<int>(hi, left(i));
  }
  if (hi - lo < 1000)
    return 0; // silence
  const int mid = (lo + hi) / 2;
  int changes = 0;
  bool high = left(0) > mid;
  for (size_t i = 1; i < samples; ++i)
    if ((left(i) > mid) != high) {
      high = !high;
      ++changes;
    }
  return static_cast<double>(changes) / static_cast<double>(samples);
}

// The frame counter, read while the machine stands still.
uint32_t FramesSoFar() {
  PauseEmulation();
  const uint32_t n = FrameTick;
  ResumeEmulation();
  return n;
}

void WaitFrames(uint32_t from, uint32_t n) {
  for (int i = 0; i < 3000 && FramesSoFar() < from + n; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST(SoundCommands, RateSwitchWhileRunningKeepsTheToneGoingAtTheNewRate) {
  // A callback every 5 ms: the device paces the machine and the files stay small.
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  kvtest::HeadlessMachine machine(kvtest::HeadlessMachine::Audio::Disk);
  ASSERT_EQ(SampleRate, 44100);
  for (size_t i = 0; i < sizeof kToneProgram; ++i)
    MemWriteByte(static_cast<uint16_t>(0x8000 + i), kToneProgram[i]);
  MainCpu.PC = 0x8000;

  // The emulation thread: passes of 1000 steps with the pause gate's safe point.
  std::atomic<bool> stop{false};
  EmulationThreadStarted();
  std::thread emulation([&stop] {
    while (!stop.load()) {
      for (int i = 0; i < 1000; ++i)
        CpuStep();
      EmulationSafePoint();
    }
    EmulationThreadEnded();
  });

  WaitFrames(0, 40);
  const std::vector<uint8_t> before = kvtest::ReadFileBytes(machine.AudioFile());
  // The reopened device writes to a new file, so both rates can be looked at.
  const std::filesystem::path after = machine.dir / "after.raw";
  setenv("SDL_DISKAUDIOFILE", after.c_str(), 1);
  f88200Click();
  const uint32_t switched = FramesSoFar();
  WaitFrames(switched, 40);
  stop = true;
  emulation.join();

  EXPECT_EQ(SampleRate, 88200);
  EXPECT_EQ(AudioFrameBytes.load(), 7056u);
  EXPECT_EQ(MixFrameBytes, 7056u);
  EXPECT_EQ(AYChips[0].SampleRate, 88200);
  EXPECT_EQ(IniFile((machine.dir / "stage" / "kstv.ini").string()).ReadString("SOUND", "WINSOUNDRATE", ""),
            "88200");
  EXPECT_GE(FramesSoFar(), switched + 40) << "the machine ran on after the switch";

  const std::vector<uint8_t> raw = kvtest::ReadFileBytes(after);
  EXPECT_GE(raw.size(), 30u * 7056u) << "the device plays on at the new frame size";
  const double rate44 = TransitionsPerSample(before, 3528);
  const double rate88 = TransitionsPerSample(raw, 7056);
  ASSERT_GT(rate44, 0) << "no tone before the switch";
  ASSERT_GT(rate88, 0) << "no tone after the switch";
  // The same tone at twice the rate: half the level changes per sample.
  EXPECT_NEAR(rate44 / rate88, 2.0, 0.1);
}

} // namespace
