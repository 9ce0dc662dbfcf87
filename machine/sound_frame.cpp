/*
 * Builds each frame of 16-bit stereo sound from the beeper, MIC, Covox, SounDrive, AY and General
 * Sound sources. Times at which a line was high become units of 1/80 sample, then a level per
 * sample, then words in the source's frame buffer. MixSound adds the sources into BeeperFrame, and
 * SoundFrameToRing subtracts the resting level and stores signed samples in an audio slot.
 * FinishSoundFrame completes a frame and StartSoundFrame prepares the next, overwriting the mix,
 * so the finished frame must be taken between the two calls.
 */
#include "machine/sound_frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "cpu/z80_core.h"
#include "machine/audio_format.h"
#include "machine/machine_state.h"
#include "machine/paging_ports.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"
#include "sound/gs_frame.h"

// Words alternate left and right. This buffer is both the beeper's own input and the place where
// MixSound leaves the result.
uint16_t BeeperFrame[SoundFrameWords];
uint16_t MicFrame[SoundFrameWords];
uint16_t CovoxFrame[SoundFrameWords];
uint16_t SounDriveFrameAB[SoundFrameWords];
uint16_t SounDriveFrameCD[SoundFrameWords];

// Per side, the word value that counts as silence; SoundFrameToRing subtracts it, so it must
// change together with the offsets in BeeperFrame.
uint32_t BeeperFrameRest[2] = {0x8000, 0x8000};

// Each entry counts how many of a sample's 80 units the line was high, from 0 to 80.
uint8_t BeeperLevels[LevelEntries];
uint8_t MicLevels[LevelEntries];
// The T-state at which the line went high, or -1 while it is low. Zero is a real value: high since
// the frame began.
int32_t BeeperHighSince = -1;
int32_t MicHighSince = -1;

int32_t SampleIndexTable[SampleIndexEntries];
// The last unit of an 882-sample frame, 70559. The byte count below matches it: 882 samples of two
// 16-bit words are 3528 bytes.
int32_t FrameEndPosition = 882 * 80 - 1;
double TactsPerSample = 0.0;
std::atomic<uint32_t> AudioFrameBytes{3528};

uint8_t CovoxLevel = 0;
int32_t CovoxSamplePos = 0;
uint8_t SounDriveLevel[4] = {0, 0, 0, 0};
int32_t SounDrivePos[4] = {0, 0, 0, 0};
uint8_t CovoxUsed = 0;
uint8_t SounDriveUsed = 0;

// While this is null the sources stay unmixed and the resting level remains the beeper's own.
void (*MixerCallback)() = nullptr;

namespace {

constexpr int32_t BufferLastSample = SoundFrameWords / 2 - 1;

// Last sample of the frame, kept inside the frame buffers.
int32_t LastSample() { return std::clamp(SamplesPerFrameM1, int32_t{-1}, BufferLastSample); }

// Beeper and MIC are twice as loud at 113700 Hz.
uint32_t LevelScale() { return AudioFormat == AudioFormat113700 ? 128 : 64; }

void FillFrame(uint16_t *frame, uint16_t left, uint16_t right) {
  for (int32_t i = 0, last = LastSample(); i <= last; ++i) {
    frame[2 * i] = left;
    frame[2 * i + 1] = right;
  }
}

// Fills word `side` (0 left, 1 right) of samples from..last with a level.
void FillTail(uint16_t *frame, int side, int32_t from, uint16_t value) {
  for (int32_t i = std::max(from, int32_t{0}), last = LastSample(); i <= last; ++i)
    frame[2 * i + side] = value;
}

// Copies the bytes because the chip rings are byte arrays, which need not be aligned for 16-bit
// reads.
uint16_t Word(const void *frame, int32_t k) {
  uint16_t w;
  std::memcpy(&w, static_cast<const uint8_t *>(frame) + 2 * k, 2);
  return w;
}

} // namespace

void SetFrameBufferSizes() {
  AudioFrameBytes = AudioFormatRow(AudioFormat).FrameBytes;
  // MixSound adds this buffer even with MIC output off, when nothing refills it; old samples would
  // otherwise be heard in every frame.
  std::memset(MicFrame, 0, sizeof MicFrame);
}

// The table depends on the audio format, FrameLength and the turbo state, so it has to be rebuilt
// after a change to any of them.
void BuildSampleIndexTable() {
  const AudioFormatInfo &row = AudioFormatRow(AudioFormat);
  FrameEndPosition = static_cast<int32_t>(row.FrameEndPosition);
  // The writers divide turbo T-states by the factor, so the table always
  // covers one normal-speed frame.
  int32_t length = FrameLength;
  if (TurboOn && TurboFactor > 1)
    length /= TurboFactor;
  // With FrameLength 71679 and 882 samples a unit lasts 71680 / 70560, about 1.016 T-states, and
  // T-state 71679 maps to unit 70559.
  const double tactsPerUnit = (static_cast<double>(length) + 1.0) / (80.0 * row.Samples);
  for (int32_t t = 0; t < SampleIndexEntries; ++t) {
    double unit = std::nearbyint(t / tactsPerUnit); // halves to even
    // T-states past the frame's end are held at the last unit, so an index from the table stays
    // inside the level arrays.
    SampleIndexTable[t] = static_cast<int32_t>(std::min(unit, static_cast<double>(LevelUnitLast)));
  }
}

// Adds the inclusive unit span a..b to the per-sample counts. For 70..250, sample 0 gains 10,
// samples 1 and 2 become 80 and sample 3 gains 11, together 181 units. Spans of one frame must not
// overlap, or a count could exceed 80.
void AccumulateHighSpan(uint8_t *levels, int32_t a, int32_t b) {
  a = std::max(a, int32_t{0});
  b = std::min(b, LevelUnitLast);
  if (a > b)
    return;
  const int32_t s = a / 80, e = b / 80;
  if (s == e) {
    levels[s] = static_cast<uint8_t>(levels[s] + (b + 1 - a));
    return;
  }
  levels[s] = static_cast<uint8_t>(levels[s] + (80 * s + 80 - a));
  for (int32_t i = s + 1; i < e; ++i)
    levels[i] = 80;
  levels[e] = static_cast<uint8_t>(levels[e] + (b + 1 - 80 * e));
}

void BeeperToSamples() {
  const uint32_t scale = LevelScale();
  BeeperFrameRest[0] = BeeperFrameRest[1] = 0x8000;
  for (int32_t i = 0, last = LastSample(); i <= last; ++i) {
    // A sample that is high throughout gives 80 * 64 = 5120 above the 0x8000 base, or 10240 at the
    // doubled scale.
    uint16_t w = static_cast<uint16_t>(BeeperLevels[i] * scale + 0x8000);
    BeeperFrame[2 * i] = w;
    BeeperFrame[2 * i + 1] = w;
  }
}

void MicToSamples() {
  const uint32_t scale = LevelScale();
  for (int32_t i = 0, last = LastSample(); i <= last; ++i) {
    // No base is added here, since the beeper's words already carry the one 0x8000 of the sum.
    uint16_t w = static_cast<uint16_t>(MicLevels[i] * scale);
    MicFrame[2 * i] = w;
    MicFrame[2 * i + 1] = w;
  }
}

// Reads BeeperFrame and overwrites it with the sum, so it may run only once per frame, after all
// sources are complete.
void MixSound() {
  // Every source holds at least one frame of the largest format.
  const int32_t words = static_cast<int32_t>(std::min<uint32_t>(MixFrameBytes, AYRingBytes) / 2);
  const uint8_t *chip0 = AYChips[0].Ring;
  const uint8_t *chip1 = AYChips[1].Ring;
  const bool turbo = TurboSound != 0;
  for (int32_t k = 0; k < words; ++k) {
    // Two chips are averaged, which keeps their sum within the range of one.
    uint32_t ay = turbo ? (uint32_t{Word(chip0, k)} + Word(chip1, k)) / 2 : Word(chip0, k);
    uint32_t sum = uint32_t{BeeperFrame[k]} + 8192 + MicFrame[k] + GSFrame[k] + CovoxFrame[k] + SounDriveFrameAB[k] +
                   SounDriveFrameCD[k] + ay;
    // The offsets put silence near the bottom of the signed range, so the
    // 16-bit wrap is continuous up to 0x17FFF; louder sums hold the top.
    BeeperFrame[k] = sum > 0x17FFF ? uint16_t{0x7FFF} : static_cast<uint16_t>(sum);
  }
}

void ResetSoundFrame() {
  uint32_t covox = uint32_t{CovoxLevel} * 64;
  uint32_t left = covox + 0x8000 + SounDriveLevel[0] * 32u + SounDriveLevel[1] * 32u;
  uint32_t right = covox + 0x8000 + SounDriveLevel[2] * 32u + SounDriveLevel[3] * 32u;
  if (GSEnabled) {
    left += 0x6000;
    right += 0x6000;
  }
  FillFrame(BeeperFrame, static_cast<uint16_t>(left), static_cast<uint16_t>(right));
  FillFrame(CovoxFrame, static_cast<uint16_t>(covox), static_cast<uint16_t>(covox));
  // The card's 0x6000 added above is included in the resting level, so it cancels out on output.
  BeeperFrameRest[0] = BeeperFrameRest[1] = GSEnabled ? 0xE000 : 0x8000;
}

void SoundFrameToRing(uint8_t *slot, uint32_t bytes) {
  const uint32_t words = std::min<uint32_t>(bytes, SoundFrameBufferBytes) / 2;
  for (uint32_t k = 0; k < words; ++k) {
    // Every frame carries the beeper's 0x8000, so its sum lies in
    // 0x8000..0x17FFF (the mixer holds louder sums at the top): a word below
    // 0x8000 is a sum that passed 16 bits.
    const uint32_t w = BeeperFrame[k];
    // Undoes the 16-bit wrap of the mixer: a sum of 0x12000 was stored as 0x2000 and becomes
    // 0x12000 again.
    const int32_t sum = static_cast<int32_t>(w < 0x8000 ? w + 0x10000 : w);
    // Even words use the left resting level and odd words the right. The clamp keeps the
    // difference within a signed 16-bit sample, stored low byte first.
    const int32_t out = std::clamp(sum - static_cast<int32_t>(BeeperFrameRest[k & 1]), -32768, 32767);
    slot[2 * k] = static_cast<uint8_t>(out);
    slot[2 * k + 1] = static_cast<uint8_t>(static_cast<uint32_t>(out) >> 8);
  }
}

// Puts the current frame into every slot, then flattens BeeperFrame to its last sample, so a
// repeated call holds a steady level instead of replaying the waveform.
void SilenceSound() {
  const uint32_t bytes = std::min<uint32_t>(AudioFrameBytes, AudioSlotBytes);
  {
    // The lock covers just the slot writes and is released at the end of this block.
    const AudioRingLock hold;
    for (auto &slot : AudioRing)
      SoundFrameToRing(slot, bytes);
  }
  const int32_t last = LastSample();
  if (last >= 0)
    FillFrame(BeeperFrame, BeeperFrame[2 * last], BeeperFrame[2 * last + 1]);
}

void ClearSampleBuffers() {
  // Spans are added to these counts, so leftovers from the previous frame would raise the new
  // levels.
  std::memset(BeeperLevels, 0, sizeof BeeperLevels);
  if (MicOut)
    std::memset(MicLevels, 0, sizeof MicLevels);
}

void FinishSoundFrame() {
  if (MaxSpeed)
    return;
  // A line still high is closed at the frame's end and marked high from T-state 0, which carries
  // the level into the next frame.
  if (BeeperHighSince != -1) {
    AccumulateHighSpan(BeeperLevels, SampleUnitOf(BeeperHighSince), FrameEndPosition);
    BeeperHighSince = 0;
  }
  if (MicOut && MicHighSince != -1) {
    AccumulateHighSpan(MicLevels, SampleUnitOf(MicHighSince), FrameEndPosition);
    MicHighSince = 0;
  }
  BeeperToSamples();
  if (MicOut)
    MicToSamples();
  // Samples before CovoxSamplePos are left alone; the current level fills the rest, and the
  // position returns to 0 for the next frame.
  if (CovoxOn) {
    const uint16_t level = static_cast<uint16_t>(CovoxLevel * 64);
    FillTail(CovoxFrame, 0, CovoxSamplePos, level);
    FillTail(CovoxFrame, 1, CovoxSamplePos, level);
    CovoxSamplePos = 0;
  }
  if (SounDriveArmed) {
    uint16_t *frames[4] = {SounDriveFrameAB, SounDriveFrameAB, SounDriveFrameCD, SounDriveFrameCD};
    for (int ch = 0; ch < 4; ++ch) {
      // A channel not written this frame holds its level in every sample.
      FillTail(frames[ch], ch & 1, SounDrivePos[ch], static_cast<uint16_t>(SounDriveLevel[ch] * 32));
      SounDrivePos[ch] = 0;
    }
  }
  if (MixerCallback) {
    MixerCallback();
    // The mix adds 8192 and the card's output to the beeper's 0x8000.
    uint16_t gs[2] = {0, 0};
    if (GSEnabled)
      GSRestFrame(gs[0], gs[1]);
    // Replaces the 0x8000 set by BeeperToSamples; without the card the mixed rest is 0xA000.
    for (int side = 0; side < 2; ++side)
      BeeperFrameRest[side] = 0x8000 + 8192 + gs[side];
  }
}

void StartSoundFrame() {
  if (MaxSpeed) {
    // At full speed pending high times are dropped, so a stale one cannot produce a long pulse
    // when normal speed returns.
    BeeperHighSince = -1;
    MicHighSince = -1;
    CovoxUsed = 0;
    SounDriveUsed = 0;
    CovoxSamplePos = 0;
    std::fill(std::begin(SounDrivePos), std::end(SounDrivePos), 0);
    return;
  }
  ResetSoundFrame();
  ClearSampleBuffers();
  CovoxFrame[0] = CovoxFrame[1] = static_cast<uint16_t>(CovoxLevel * 64);
  CovoxUsed = 0;
  SounDriveFrameAB[0] = static_cast<uint16_t>(SounDriveLevel[0] * 32);
  SounDriveFrameAB[1] = static_cast<uint16_t>(SounDriveLevel[1] * 32);
  SounDriveFrameCD[0] = static_cast<uint16_t>(SounDriveLevel[2] * 32);
  SounDriveFrameCD[1] = static_cast<uint16_t>(SounDriveLevel[3] * 32);
  SounDriveUsed = 0;
}

void ResetAY() {
  for (int i = 0; i < 2; ++i) {
    aychip &chip = AYChips[i];
    std::memset(chip.Regs, 0, sizeof chip.Regs);
    std::memset(AYRegs, 0, 16);
    AYRegSelect = 0;
    // With DigiReset off the registers stay zero, which in register 7 means tone and noise
    // enabled.
    if (!DigiReset)
      continue;
    chip.Regs[7] = 0xFF;
    AYRegs[7] = 0xFF;
    if (MaxSpeed)
      continue;
    // The new mixer value is queued as a write at the current T-state before rendering. At
    // MaxSpeed this is skipped and only the registers change.
    chip.PendingReg = 7;
    chip.PendingValue = 0xFF;
    chip.PendingTact = MainCpu.Tacts;
    AYRenderToNow(chip);
    AYRenderFrameEnd(chip);
  }
}
