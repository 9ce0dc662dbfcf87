#include "machine/audio_format.h"

#include <cstring>

#include "sound/audio_output.h"
#include "sound/ay_chip.h"

int32_t SampleRate = 44100;
uint8_t AudioFormat = AudioFormat44100;
int32_t SamplesPerFrameM1 = 881;
uint32_t MixFrameBytes = 3528;

const AudioFormatInfo AudioFormats[3] = {
    {44100, AudioFormat44100, 882, 3528, 882 * 80 - 1},
    {88200, AudioFormat88200, 1764, 7056, 1764 * 80 - 1},
    {113700, AudioFormat113700, 2274, 9096, 2274 * 80 - 1},
};

const AudioFormatInfo &AudioFormatRow(uint8_t format) {
  switch (format) {
  case AudioFormat88200:
    return AudioFormats[1];
  case AudioFormat113700:
    return AudioFormats[2];
  default:
    return AudioFormats[0];
  }
}

double TactsPerSampleFor(int32_t frameLength, uint8_t format) {
  return static_cast<double>(frameLength) / (AudioFormatRow(format).Samples - 1);
}

namespace {

// AY modes by layout; the YM mode is one above, and each rate group adds
// its base: 44100 from 2, 88200 from 14, 113700 from 20.
struct LayoutMode {
  const char *Name;
  uint8_t Offset;
};
constexpr LayoutMode LayoutModes[] = {{"ACB", 0}, {"ABC", 2}, {"BAC", 4}};

uint8_t ModeBase(uint8_t format) {
  switch (format) {
  case AudioFormat88200:
    return 14;
  case AudioFormat113700:
    return 20;
  default:
    return 2;
  }
}

} // namespace

uint8_t AYModeFor(uint8_t format, const std::string &layout, bool ym) {
  for (const LayoutMode &m : LayoutModes)
    if (layout == m.Name)
      return static_cast<uint8_t>(ModeBase(format) + m.Offset + (ym ? 1 : 0));
  return 0;
}

void SetStereoMode(const std::string &layout) {
  AudioFormat = SampleRate == 113700 ? AudioFormat113700 : SampleRate == 88200 ? AudioFormat88200 : AudioFormat44100;
  SamplesPerFrameM1 = AudioFormatRow(AudioFormat).Samples - 1;
  for (aychip &chip : AYChips) {
    uint8_t mode = AYModeFor(AudioFormat, layout, chip.YMSelected != 0);
    if (mode)
      AYSetMode(chip, mode);
  }
}

void SetAudioBufferSizes() {
  {
    // A rate change runs this while the old device may still call back.
    const AudioRingLock hold;
    for (int slot = 0; slot < 2; ++slot)
      std::memset(AudioRing[slot], 0, 7056);
  }
  // Set even with NOSOUND, so the mix matches the rate when sound returns.
  switch (SampleRate) {
  case 88200:
    MixFrameBytes = 7056;
    break;
  case 113700:
    MixFrameBytes = 9096;
    break;
  default:
    SampleRate = 44100;
    MixFrameBytes = 3528;
    break;
  }
}
