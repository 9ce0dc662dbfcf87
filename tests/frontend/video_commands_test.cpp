// The sound commands on a running machine: a beeper tone goes on through a
// sample rate switch and comes out of the reopened device at the new rate.
// The Video commands' window sizes are in menu_tree_test.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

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

// Level changes of the left channel per stereo sample, over the frames after
// the first few.
double TransitionsPerSample(const std::vector<std::vector<uint16_t>> &frames) {
  std::vector<uint16_t> left;
  for (size_t f = 4; f < frames.size(); ++f)
    for (size_t k = 0; k < frames[f].size(); k += 2)
      left.push_back(frames[f][k]);
  if (left.empty())
    return 0;
  const auto [lo, hi] = std::minmax_element(left.begin(), left.end());
  if (*hi - *lo < 1000)
    return 0; // silence
  const int mid = (*lo + *hi) / 2;
  int changes = 0;
  bool high = left[0] > mid;
  for (size_t i = 1; i < left.size(); ++i)
    if ((left[i] > mid) != high) {
      high = !high;
      ++changes;
    }
  return static_cast<double>(changes) / static_cast<double>(left.size());
}

// Every frame the machine mixed, as the mixer left it (emulation thread; read
// once it has stopped).
std::vector<std::vector<uint16_t>> Mixed;

void RecordingMixer() {
  MixSound();
  Mixed.emplace_back(BeeperFrame, BeeperFrame + MixFrameBytes / 2);
}

// A mixed frame as the ring hands it to the device: less the silent level
// 0x8000 + 8192 (no card), within range for a beeper tone.
std::vector<uint8_t> AsPlayed(const std::vector<uint16_t> &frame) {
  std::vector<uint8_t> out;
  for (uint16_t w : frame) {
    const uint16_t v = static_cast<uint16_t>(w - 0xA000);
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  }
  return out;
}

// What a device captured, frame by frame: every frame is silence or one the
// machine handed on (played again when the machine fell behind); returns the
// number of different tone frames heard.
size_t ToneFramesHeard(const std::vector<uint8_t> &raw, const std::vector<std::vector<uint16_t>> &mixed,
                       size_t frameBytes) {
  EXPECT_EQ(raw.size() % frameBytes, 0u) << "the device played whole frames of " << frameBytes << " bytes";
  // Frames are kept as byte strings: GCC 12 warns falsely on ordering vectors.
  std::set<std::string> handed;
  for (const auto &f : mixed) {
    const std::vector<uint8_t> played = AsPlayed(f);
    handed.emplace(played.begin(), played.end());
  }
  std::set<std::string> heard;
  for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
    const std::string frame(raw.begin() + at, raw.begin() + at + frameBytes);
    if (std::all_of(frame.begin(), frame.end(), [](char b) { return b == 0; }))
      continue;
    EXPECT_TRUE(handed.count(frame)) << "frame " << at / frameBytes << " was never handed to the ring";
    heard.insert(frame);
  }
  return heard.size();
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

// The tone is measured on the frames the machine mixed, so the host's speed
// does not enter; the devices are checked for what they played: whole frames
// of their own size, each one the machine handed on.
TEST(SoundCommands, RateSwitchWhileRunningKeepsTheToneGoingAtTheNewRate) {
  // A callback every 5 ms: the device paces the machine and the files stay small.
  setenv("SDL_DISKAUDIODELAY", "5", 1);
  kvtest::HeadlessMachine machine(kvtest::HeadlessMachine::Audio::Disk);
  ASSERT_EQ(SampleRate, 44100);
  for (size_t i = 0; i < sizeof kToneProgram; ++i)
    MemWriteByte(static_cast<uint16_t>(0x8000 + i), kToneProgram[i]);
  MainCpu.PC = 0x8000;
  Mixed.clear();
  MixerCallback = RecordingMixer;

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
  // The reopened device writes to a new file, so both rates can be looked at.
  const std::filesystem::path after = machine.dir / "after.raw";
  setenv("SDL_DISKAUDIOFILE", after.c_str(), 1);
  f88200Click();
  const uint32_t switched = FramesSoFar();
  WaitFrames(switched, 40);
  stop = true;
  emulation.join();
  SDL_CloseAudio(); // the file is whole once the device is closed
  MixerCallback = MixSound;

  EXPECT_EQ(SampleRate, 88200);
  EXPECT_EQ(AudioFrameBytes.load(), 7056u);
  EXPECT_EQ(MixFrameBytes, 7056u);
  EXPECT_EQ(AYChips[0].SampleRate, 88200);
  EXPECT_EQ(IniFile((machine.dir / "stage" / "kstv.ini").string()).ReadString("SOUND", "WINSOUNDRATE", ""),
            "88200");
  EXPECT_GE(FramesSoFar(), switched + 40) << "the machine ran on after the switch";

  std::vector<std::vector<uint16_t>> mixed44, mixed88;
  for (const auto &f : Mixed)
    (f.size() == 3528 / 2 ? mixed44 : mixed88).push_back(f);
  ASSERT_GE(mixed44.size(), 40u);
  ASSERT_GE(mixed88.size(), 40u);
  EXPECT_EQ(mixed44.size() + mixed88.size(), Mixed.size()) << "every frame is of one rate or the other";
  const double rate44 = TransitionsPerSample(mixed44);
  const double rate88 = TransitionsPerSample(mixed88);
  ASSERT_GT(rate44, 0) << "no tone before the switch";
  ASSERT_GT(rate88, 0) << "no tone after the switch";
  // The same tone at twice the rate: half the level changes per sample.
  EXPECT_NEAR(rate44 / rate88, 2.0, 0.02);

  // Both devices played the machine's frames; with a callback every 5 ms
  // and the machine paced by them, each heard the tone in many frames.
  EXPECT_GE(ToneFramesHeard(kvtest::ReadFileBytes(machine.AudioFile()), mixed44, 3528), 10u);
  EXPECT_GE(ToneFramesHeard(kvtest::ReadFileBytes(after), mixed88, 7056), 10u);
}

} // namespace
