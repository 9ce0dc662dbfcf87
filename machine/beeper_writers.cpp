#include "machine/beeper_writers.h"

#include <algorithm>
#include <cmath>

#include "cpu/z80_core.h"
#include "machine/audio_format.h"
#include "machine/beam_capture.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"

namespace {

// The writers' time: turbo T-states scaled back into one normal-speed frame.
int32_t WriterTact() {
  int32_t t = MainCpu.Tacts;
  if (TurboOn && TurboFactor > 1)
    t /= TurboFactor;
  return t;
}

// One output of port FE: a rising edge marks the start, a falling edge adds
// the span it was high to the levels.
void OutputEdge(bool high, int32_t t, int32_t &highSince, uint8_t *levels) {
  if (high) {
    if (highSince == -1)
      highSince = t;
  } else if (highSince != -1) {
    AccumulateHighSpan(levels, SampleUnitOf(highSince), SampleUnitOf(t));
    highSince = -1;
  }
}

// The ROM's own save and beep routines toggle MIC; those edges stay silent.
bool RomMicWrite(uint16_t pc) { return pc == 0x0548 || pc == 0x055C || pc == 0x03E1; }

// One DAC channel: its frame buffer word, its last level and sample position.
struct DacChannel {
  uint16_t *Frame;
  int Side; // 0 left word, 1 right word, 2 both
  uint32_t Scale;
  uint8_t &Level;
  int32_t &Pos;
  uint8_t &Used;
};

void StoreDacWord(const DacChannel &ch, int32_t sample, uint16_t w) {
  if (ch.Side != 1)
    ch.Frame[2 * sample] = w;
  if (ch.Side != 0)
    ch.Frame[2 * sample + 1] = w;
}

// A DAC write at the sample of the current T-state, with a straight ramp
// from the last written sample so the gap does not step.
void DacWrite(const DacChannel &ch, uint8_t v) {
  if (AudioFormat != AudioFormat44100 && AudioFormat != AudioFormat88200 && AudioFormat != AudioFormat113700)
    return;
  ch.Used = 1;
  constexpr int32_t lastSample = SoundFrameWords / 2 - 1;
  double exact = TactsPerSample > 0 ? WriterTact() / TactsPerSample : 0.0;
  int32_t pos = static_cast<int32_t>(std::clamp(std::nearbyint(exact), 0.0, double{lastSample}));
  StoreDacWord(ch, pos, static_cast<uint16_t>(v * ch.Scale));
  const int32_t gap = pos - (ch.Pos + 1);
  if (gap > 0) {
    const int32_t old = ch.Level * static_cast<int32_t>(ch.Scale);
    const int32_t delta = std::abs(static_cast<int32_t>(v) - ch.Level) * static_cast<int32_t>(ch.Scale);
    const uint16_t step = static_cast<uint16_t>(std::lrint(static_cast<double>(delta) / (gap + 1)));
    for (int32_t i = 1; i <= gap; ++i) {
      int32_t w = v > ch.Level ? old + step * i : std::max(old - step * i, 0);
      StoreDacWord(ch, ch.Pos + i, static_cast<uint16_t>(w));
    }
  }
  ch.Pos = pos;
  ch.Level = v;
}

} // namespace

void SetBorderColour(uint8_t colour) { BorderColour = colour; }

void WritePortFE(uint8_t value) {
  const int32_t t = WriterTact();
  OutputEdge(value & 0x10, t, BeeperHighSince, BeeperLevels);
  if (MicOut && !RomMicWrite(static_cast<uint16_t>(MainCpu.PC)))
    OutputEdge(value & 0x08, t, MicHighSince, MicLevels);
  CaptureToNow(); // the cells so far get the old border
  if (BrightBorder)
    SetBorderColour(static_cast<uint8_t>((value & 7) + ((value & 0x40) ? 8 : 0)));
  else
    SetBorderColour(value & 7);
}

void CovoxWrite(uint8_t value) { DacWrite({CovoxFrame, 2, 64, CovoxLevel, CovoxSamplePos, CovoxUsed}, value); }

void SounDriveWrite(uint8_t value) {
  DacWrite({SounDriveFrameAB, 0, 32, SounDriveLevel[0], SounDrivePos[0], SounDriveUsed}, value);
}
void SounDriveWriteB(uint8_t value) {
  DacWrite({SounDriveFrameAB, 1, 32, SounDriveLevel[1], SounDrivePos[1], SounDriveUsed}, value);
}
void SounDriveWriteC(uint8_t value) {
  DacWrite({SounDriveFrameCD, 0, 32, SounDriveLevel[2], SounDrivePos[2], SounDriveUsed}, value);
}
void SounDriveWriteD(uint8_t value) {
  DacWrite({SounDriveFrameCD, 1, 32, SounDriveLevel[3], SounDrivePos[3], SounDriveUsed}, value);
}
