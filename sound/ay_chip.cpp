// The chip itself: register file, volume and envelope tables, the tone,
// noise and envelope generators, reset.
#include "sound/ay_chip.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "machine/paging_ports.h"

constexpr uint8_t AYRegMasks[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                    0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};

constexpr uint16_t AYVolumes[16] = {0,     836,   1212,  1773,  2619,  3875,  5397,  8823,
                                    10392, 16706, 23339, 29292, 36969, 46421, 55195, 65535};

constexpr uint16_t YMVolumes[32] = {0,     0,     248,   450,   670,   826,   1010,  1239,
                                    1552,  1919,  2314,  2626,  3131,  3778,  4407,  5031,
                                    5968,  7161,  8415,  9622,  11421, 13689, 15957, 18280,
                                    21759, 26148, 30523, 34879, 41434, 49404, 57492, 65535};

namespace {

// The four quarters of each envelope shape: falling, rising, silent, top.
enum Quarter : uint8_t { QFall, QRise, QZero, QTop };

constexpr Quarter ShapeQuarters[16][4] = {
    {QFall, QZero, QZero, QZero}, {QFall, QZero, QZero, QZero}, // 0, 1
    {QFall, QZero, QZero, QZero}, {QFall, QZero, QZero, QZero}, // 2, 3
    {QRise, QZero, QZero, QZero}, {QRise, QZero, QZero, QZero}, // 4, 5
    {QRise, QZero, QZero, QZero}, {QRise, QZero, QZero, QZero}, // 6, 7
    {QFall, QFall, QFall, QFall},                               // 8: repeated fall
    {QFall, QZero, QZero, QZero},                               // 9
    {QFall, QRise, QFall, QRise},                               // 10: triangle from the top
    {QFall, QTop, QTop, QTop},                                  // 11: fall, then held high
    {QRise, QRise, QRise, QRise},                               // 12: repeated rise
    {QRise, QTop, QTop, QTop},                                  // 13: rise, then held high
    {QRise, QFall, QRise, QFall},                               // 14: triangle from the bottom
    {QRise, QZero, QZero, QZero},                               // 15
};

// Level i (of n) of a quarter over a volume table of n entries.
constexpr uint16_t QuarterLevel(Quarter q, int i, const uint16_t *volumes, int n) {
  switch (q) {
  case QFall: return volumes[n - 1 - i];
  case QRise: return volumes[i];
  case QZero: return 0;
  case QTop: return 65535;
  }
  return 0;
}

constexpr AYEnvTable BuildYMShapes() {
  AYEnvTable out{};
  for (int shape = 0; shape < 16; ++shape) {
    uint16_t seq[128] = {};
    for (int k = 0; k < 128; ++k)
      seq[k] = QuarterLevel(ShapeQuarters[shape][k / 32], k % 32, YMVolumes, 32);
    // Delayed by one entry: the first level sounds twice, the last never.
    out[shape][0] = seq[0];
    for (int k = 1; k < 128; ++k)
      out[shape][k] = seq[k - 1];
  }
  return out;
}

// 17-bit shift register: the new bit 0 is the inverse of bit 16 XOR bit 13.
inline void NoiseShift(aychip &c) {
  uint32_t r = c.NoiseLFSR;
  uint32_t in = (((r >> 16) ^ (r >> 13)) & 1) ^ 1;
  c.NoiseLFSR = ((r << 1) | in) & 0x1FFFF;
}

inline uint16_t RegPair(const aychip &c, int low) {
  return static_cast<uint16_t>(c.Regs[low] | (c.Regs[low + 1] << 8));
}

// The three channel outputs after a step; fixed levels from the kind's table.
template <bool YM> inline void ChannelOutputs(aychip &c) {
  const uint8_t mixer = c.Regs[7];
  const bool noise = (c.NoiseLFSR >> 16) & 1;
  for (int ch = 0; ch < 3; ++ch) {
    uint32_t out = 0;
    const bool noiseOff = (mixer >> (ch + 3)) & 1;
    const bool toneOff = (mixer >> ch) & 1;
    if ((noise || noiseOff) && (toneOff || c.ToneOut[ch] == 0xFF || c.ToneBelowMin[ch])) {
      const uint8_t vol = c.Regs[8 + ch];
      uint32_t level;
      if (vol & 0x10)
        level = c.EnvLevel;
      else
        level = YM ? YMVolumes[2 * (vol & 0x0F) + 1] : AYVolumes[vol & 0x0F];
      out = level >> c.ToneBelowMin[ch];
    }
    c.ChannelOut[ch] = out;
  }
}

void BuildStepTable(aychip &c, int32_t frameTacts, int32_t extra, int32_t steps) {
  std::fill(std::begin(c.StepOfTact), std::end(c.StepOfTact), uint16_t{0});
  if (frameTacts <= 0)
    return;
  // Entries past the table (a turbo frame length, a huge extra) are dropped.
  const int32_t inFrame = std::min(frameTacts, AYStepOfTactSize);
  for (int32_t t = 0; t < inFrame; ++t)
    c.StepOfTact[t] = static_cast<uint16_t>(static_cast<int64_t>(t) * steps / frameTacts);
  const uint16_t last =
      static_cast<uint16_t>(static_cast<int64_t>(frameTacts - 1) * steps / frameTacts);
  const int64_t end =
      std::min<int64_t>(static_cast<int64_t>(frameTacts) + std::max(extra, 0), AYStepOfTactSize);
  for (int64_t t = frameTacts; t < end; ++t)
    c.StepOfTact[t] = last;
}

void BuildEnvShapes(aychip &c) {
  for (int shape = 0; shape < 16; ++shape)
    for (int k = 0; k < 64; ++k)
      c.EnvShapes[shape][k] = QuarterLevel(ShapeQuarters[shape][k / 16], k % 16, AYVolumes, 16);
  std::fill(std::begin(c.EnvShapes[16]), std::end(c.EnvShapes[16]), uint16_t{0});
}

} // namespace

constexpr AYEnvTable YMEnvShapes = BuildYMShapes();

aychip AYChips[2];

aychip::aychip()
    : MinTonePeriod(0), Mode(0), IsYM(0), StereoIndex(0), SampleRate(0), YMSelected(0),
      PendingReg(0), PendingValue(0), PendingTact(0), Regs{}, NoisePrescaler(0), EnvShapes{},
      EnvShapeAt(EnvShapes[0]), EnvRestart(0), ToneBelowMin{}, EnvCounter(0), EnvPos(0),
      EnvLevel(0), ToneCounter{}, ToneOut{}, NoiseCounter(0), ChannelOut{}, StepOfTact{},
      NoiseLFSR(0), LastStep(0), RingPos(0), RenderPhase(0), AccLeft(0), AccRight(0), AccCentre(0),
      WholeFrame(0), Ring{} {
  // Until a mode picks the layout the slots follow ABC, so nothing is null.
  LeftSlot = &ChannelOut[0];
  CentreSlot = &ChannelOut[1];
  RightSlot = &ChannelOut[2];
}

aychip *AYCreate() { return new aychip(); }

void AYStartUp(int32_t frameTacts, int32_t sampleRate) {
  for (aychip &c : AYChips) {
    AYReset(c);
    std::memset(c.Ring, 0xFF, sizeof c.Ring);
    if (sampleRate == 113700)
      AYBuildTables113700(c, frameTacts, 50);
    else
      AYBuildTables(c, frameTacts, 50);
  }
}

void AYReset(aychip &c) {
  c.EnvShapeAt = c.EnvShapes[0];
  std::memset(c.Regs, 0, sizeof c.Regs);
  c.LastStep = 0;
  c.RenderPhase = 0;
  c.EnvPos = 32;
  c.EnvCounter = 0;
  c.RingPos = 0;
  std::memset(c.ToneOut, 0, sizeof c.ToneOut);
  c.AccLeft = c.AccRight = c.AccCentre = 0;
  c.EnvLevel = 0;
  c.NoiseCounter = 1;
  std::memset(c.ToneBelowMin, 1, sizeof c.ToneBelowMin);
  c.NoiseLFSR = 0xFFFF;
  c.NoisePrescaler = 0xAA;
  AYChipIndex = 0;
}

void AYBuildTables(aychip &c, int32_t frameTacts, int32_t extra) {
  BuildStepTable(c, frameTacts, extra, AYStepsPerFrame);
  BuildEnvShapes(c);
}

void AYBuildTables113700(aychip &c, int32_t frameTacts, int32_t extra) {
  BuildStepTable(c, frameTacts, extra, AYStepsPerFrame113700);
  BuildEnvShapes(c);
}

void YMTick(aychip &c) {
  for (int ch = 0; ch < 3; ++ch) {
    const uint16_t p = RegPair(c, 2 * ch);
    ++c.ToneCounter[ch];
    c.ToneBelowMin[ch] = p < c.MinTonePeriod;
    if (c.ToneCounter[ch] >= p) {
      c.ToneOut[ch] ^= 0xFF;
      c.ToneCounter[ch] = 0;
    }
  }
  if (c.EnvCounter >= RegPair(c, 11)) {
    if (++c.EnvPos == 128)
      c.EnvPos = 64;
    c.EnvCounter = 0;
    c.EnvLevel = c.EnvShapeAt[c.EnvPos];
  }
  ++c.EnvCounter;
  if (c.EnvRestart) {
    c.EnvShapeAt = YMEnvShapes[c.Regs[13] & 0x0F].data();
    c.EnvPos = 0;
    c.EnvCounter = 0;
    c.EnvLevel = c.EnvShapeAt[0];
    c.EnvRestart = 0;
  }
  c.NoisePrescaler = static_cast<uint8_t>((c.NoisePrescaler >> 1) | (c.NoisePrescaler << 7));
  if (!(c.NoisePrescaler & 0x80)) {
    if (c.NoiseCounter >= c.Regs[6]) {
      NoiseShift(c);
      c.NoiseCounter = 0;
    }
    ++c.NoiseCounter;
  }
  ChannelOutputs<true>(c);
}

void AYTick(aychip &c) {
  for (int ch = 0; ch < 3; ++ch) {
    const uint16_t p = RegPair(c, 2 * ch);
    c.ToneCounter[ch] = static_cast<uint16_t>(c.ToneCounter[ch] + 2);
    c.ToneBelowMin[ch] = p < c.MinTonePeriod;
    // Below the minimum the flip-flop rests and the counter runs on.
    if (!c.ToneBelowMin[ch] && c.ToneCounter[ch] >= p) {
      c.ToneOut[ch] ^= 0xFF;
      // Passed by one step inside the pair: that step counts for the next period.
      c.ToneCounter[ch] = c.ToneCounter[ch] == p + 1 ? 1 : 0;
    }
  }
  if (c.EnvCounter >= RegPair(c, 11)) {
    c.EnvPos = static_cast<uint8_t>((c.EnvPos + 1) & 63);
    if (c.EnvPos == 0)
      c.EnvPos = 32;
    c.EnvCounter = 0;
    c.EnvLevel = c.EnvShapeAt[c.EnvPos];
  }
  ++c.EnvCounter;
  if (c.EnvRestart) {
    c.EnvShapeAt = c.EnvShapes[c.Regs[13] & 0x0F];
    c.EnvPos = 0;
    c.EnvCounter = 0;
    c.EnvLevel = c.EnvShapeAt[0];
    c.EnvRestart = 0;
  }
  if (c.NoiseCounter >= c.Regs[6]) {
    NoiseShift(c);
    c.NoiseCounter = 0;
  }
  ++c.NoiseCounter;
  ChannelOutputs<false>(c);
}

namespace {

// Steps and the final counter after ticks of
//   if (counter >= period) { step; counter = 0; } ++counter;
struct Schedule {
  uint32_t steps;
  uint32_t counter;
};

Schedule CountSteps(uint32_t counter, uint32_t period, uint32_t ticks) {
  const uint32_t first = counter >= period ? 1 : period - counter + 1; // tick of the first step
  if (ticks < first)
    return {0, counter + ticks};
  const uint32_t every = std::max<uint32_t>(period, 1);
  const uint32_t steps = 1 + (ticks - first) / every;
  return {steps, 1 + (ticks - first - (steps - 1) * every)};
}

// EnvPos after steps envelope steps: positions below loopEnd run on, the
// last position goes back to loopStart (AY 32..63, YM 64..127).
template <bool YM> void StepEnvelope(aychip &c, uint32_t steps) {
  constexpr uint32_t loopStart = YM ? 64 : 32, loopEnd = YM ? 128 : 64;
  if (steps == 0)
    return;
  while (steps > 0 && c.EnvPos >= loopEnd) { // a position the other kind left
    if (YM) {
      if (++c.EnvPos == 128)
        c.EnvPos = 64;
    } else {
      c.EnvPos = static_cast<uint8_t>((c.EnvPos + 1) & 63);
      if (c.EnvPos == 0)
        c.EnvPos = 32;
    }
    --steps;
  }
  if (steps == 0) {
    c.EnvLevel = c.EnvShapeAt[c.EnvPos];
    return;
  }
  const uint32_t q = c.EnvPos + steps;
  c.EnvPos = static_cast<uint8_t>(q < loopEnd ? q : loopStart + (q - loopStart) % (loopEnd - loopStart));
  c.EnvLevel = c.EnvShapeAt[c.EnvPos];
}

// The envelope over ticks: the first tick as the tick does it (it may
// restart the shape), the rest counted.
template <bool YM> void AdvanceEnvelope(aychip &c, uint32_t ticks) {
  const uint16_t period = RegPair(c, 11);
  if (c.EnvCounter >= period) {
    StepEnvelope<YM>(c, 1);
    c.EnvCounter = 0;
  }
  ++c.EnvCounter;
  if (c.EnvRestart) {
    c.EnvShapeAt = YM ? YMEnvShapes[c.Regs[13] & 0x0F].data() : c.EnvShapes[c.Regs[13] & 0x0F];
    c.EnvPos = 0;
    c.EnvCounter = 0;
    c.EnvLevel = c.EnvShapeAt[0];
    c.EnvRestart = 0;
  }
  const Schedule s = CountSteps(c.EnvCounter, period, ticks - 1);
  StepEnvelope<YM>(c, s.steps);
  c.EnvCounter = static_cast<uint16_t>(s.counter);
}

void AdvanceNoise(aychip &c, uint32_t served) {
  const Schedule s = CountSteps(c.NoiseCounter, c.Regs[6], served);
  // Up to 13 shifts at once: each new bit comes from bits 16 and 13 that
  // are still the old ones.
  uint32_t r = c.NoiseLFSR, n = s.steps;
  for (; n >= 13; n -= 13)
    r = ((r << 13) | (~((r >> 4) ^ (r >> 1)) & 0x1FFF)) & 0x1FFFF;
  if (n > 0)
    r = ((r << n) | (~((r >> (17 - n)) ^ (r >> (14 - n))) & ((1u << n) - 1))) & 0x1FFFF;
  c.NoiseLFSR = r;
  c.NoiseCounter = static_cast<uint8_t>(s.counter);
}

} // namespace

void AYAdvance(aychip &c, uint32_t ticks) {
  if (ticks == 0)
    return;
  for (int ch = 0; ch < 3; ++ch) {
    const uint32_t p = RegPair(c, 2 * ch);
    const bool below = p < c.MinTonePeriod;
    c.ToneBelowMin[ch] = below;
    uint32_t count = c.ToneCounter[ch];
    if (below) {
      count += 2 * ticks;
    } else {
      for (uint32_t n = ticks; n > 0;) {
        if (count < p) { // ticks that stay below the period
          const uint32_t k = (p - count - 1) / 2;
          if (k >= n) {
            count += 2 * n;
            break;
          }
          count += 2 * k;
          n -= k;
        }
        count = (count + 2) & 0xFFFF;
        --n;
        if (count >= p) {
          c.ToneOut[ch] ^= 0xFF;
          count = count == p + 1 ? 1 : 0;
        }
      }
    }
    c.ToneCounter[ch] = static_cast<uint16_t>(count);
  }
  AdvanceEnvelope<false>(c, ticks);
  AdvanceNoise(c, ticks);
}

void YMAdvance(aychip &c, uint32_t ticks) {
  if (ticks == 0)
    return;
  for (int ch = 0; ch < 3; ++ch) {
    const uint32_t p = RegPair(c, 2 * ch);
    c.ToneBelowMin[ch] = p < c.MinTonePeriod;
    uint32_t count = c.ToneCounter[ch];
    for (uint32_t n = ticks; n > 0;) {
      if (count < p) {
        const uint32_t k = p - count - 1;
        if (k >= n) {
          count += n;
          break;
        }
        count += k;
        n -= k;
      } else if (p <= 1 && count == 0) { // a flip every tick
        if (n & 1)
          c.ToneOut[ch] ^= 0xFF;
        break;
      }
      count = (count + 1) & 0xFFFF;
      --n;
      if (count >= p) {
        c.ToneOut[ch] ^= 0xFF;
        count = 0;
      }
    }
    c.ToneCounter[ch] = static_cast<uint16_t>(count);
  }
  AdvanceEnvelope<true>(c, ticks);
  // The prescaler is rotated every tick; a tick whose rotation leaves bit 7
  // clear serves the noise. Eight rotations bring every bit to bit 7 once.
  uint8_t pre = c.NoisePrescaler;
  uint32_t served = (ticks / 8) * (8 - static_cast<uint32_t>(__builtin_popcount(pre)));
  for (uint32_t i = 0; i < ticks % 8; ++i) {
    pre = static_cast<uint8_t>((pre >> 1) | (pre << 7));
    served += !(pre & 0x80);
  }
  c.NoisePrescaler = pre;
  AdvanceNoise(c, served);
}

void AYApplyPendingWrite(aychip &c) {
  if (c.PendingReg >= 16)
    return;
  c.Regs[c.PendingReg] = c.PendingValue & AYRegMasks[c.PendingReg];
  if (c.PendingReg == 13)
    c.EnvRestart = 1;
}
