// A quiet machine for the sound tests: 44100 Hz, every buffer and level
// cleared, and a frame length chosen so that T-state t is unit t of the
// frame (69888 T-states would map 1000 to unit 1010).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cpu/z80_core.h"
#include "machine/audio_format.h"
#include "machine/machine_state.h"
#include "machine/paging_ports.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "sound/ay_chip.h"
#include "sound/gs_frame.h"

namespace kvtest {

constexpr int32_t IdentityFrameLength = 882 * 80 - 1; // one T-state per unit at 44100 Hz

inline void QuietSoundMachine(int32_t frameLength = IdentityFrameLength) {
  SampleRate = 44100;
  AudioFormat = AudioFormat44100;
  SamplesPerFrameM1 = 881;
  MixFrameBytes = 3528;
  AudioFrameBytes = 3528;
  FrameLength = frameLength;
  TurboOn = 0;
  TurboFactor = 2;
  MaxSpeed = 0;
  MicOut = 0;
  BrightBorder = 0;
  TurboSound = 0;
  GSEnabled = 0;
  CovoxOn = 0;
  SounDriveArmed = 0;
  MainCpu = Z80Regs{};
  BuildSampleIndexTable();
  TactsPerSample = TactsPerSampleFor(FrameLength, AudioFormat);
  for (uint16_t *f : {BeeperFrame, MicFrame, CovoxFrame, SounDriveFrameAB, SounDriveFrameCD})
    std::fill_n(f, SoundFrameWords, uint16_t{0});
  std::fill(std::begin(GSFrame), std::end(GSFrame), uint16_t{0});
  for (aychip &chip : AYChips)
    std::memset(chip.Ring, 0, sizeof chip.Ring);
  std::memset(BeeperLevels, 0, sizeof BeeperLevels);
  std::memset(MicLevels, 0, sizeof MicLevels);
  BeeperHighSince = -1;
  MicHighSince = -1;
  BeeperFrameRest[0] = BeeperFrameRest[1] = 0x8000;
  CovoxLevel = 0;
  CovoxSamplePos = 0;
  CovoxUsed = 0;
  SounDriveUsed = 0;
  std::fill(std::begin(SounDriveLevel), std::end(SounDriveLevel), uint8_t{0});
  std::fill(std::begin(SounDrivePos), std::end(SounDrivePos), int32_t{0});
  MixerCallback = MixSound;
}

// Word k of a frame: sample k/2, left when k is even.
inline uint16_t Left(const uint16_t *frame, int sample) { return frame[2 * sample]; }
inline uint16_t Right(const uint16_t *frame, int sample) { return frame[2 * sample + 1]; }

} // namespace kvtest
