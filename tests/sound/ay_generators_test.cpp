// The chip's generators measured on the samples it renders: tone pitch,
// noise sequence, envelope shapes, mixer levels and register writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "ay_fixture.h"

using aytest::Chip;
using aytest::Samples;

namespace {

// Pitch from the rising crossings of the midpoint between the extremes.
double MeasuredFrequency(const std::vector<uint16_t> &s, int rate) {
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  const double mid = (*lo + *hi) / 2.0;
  std::vector<size_t> rises;
  for (size_t i = 1; i < s.size(); ++i)
    if (s[i - 1] < mid && s[i] >= mid)
      rises.push_back(i);
  if (rises.size() < 2)
    return 0;
  return (rises.size() - 1) * static_cast<double>(rate) / (rises.back() - rises.front());
}

// The kinds at each rate, channel A on the left (ABC layouts).
constexpr uint8_t AbcModes[] = {AY44100ABC, YM44100ABC,  AY88200ABC,
                                YM88200ABC, AY113700ABC, YM113700ABC};

} // namespace

// A tone of period TP toggles every TP chip steps: f = steps per second / 2TP.
// Measured over one second of output; tolerance 0.2 %.
TEST(AYTone, PitchFollowsThePeriodAtEveryRateAndKind) {
  for (uint8_t mode : AbcModes)
    for (int tp : {25, 101, 1000, 4095}) {
      Chip c(mode);
      c.Setup({{0, uint8_t(tp & 0xFF)}, {1, uint8_t(tp >> 8)}, {7, 0x3E}, {8, 15}});
      Samples s = c.Frames(50);
      const double expected = aytest::StepsPerSecond(mode) / (2.0 * tp);
      const double got = MeasuredFrequency(s.left, aytest::RateOf(mode));
      EXPECT_NEAR(got, expected, expected * 0.002) << "mode " << int(mode) << " period " << tp;
    }
}

// The noise register is a 17-bit sequence: it repeats after 131071 shifts.
// At 113700 Hz one sample is one shift; 131071 is prime, so a sequence that
// repeats at 131071 and is not constant has exactly that period.
TEST(AYNoise, RepeatsAfter131071Shifts) {
  for (uint8_t mode : {AY113700ABC, YM113700ABC}) {
    Chip c(mode);
    c.Setup({{6, 0}, {7, 0x37}, {8, 15}});
    Samples s = c.Frames(120);
    ASSERT_GT(s.size(), 2u * 131071 + 1000);
    std::set<uint16_t> levels(s.left.begin(), s.left.end());
    EXPECT_EQ(levels.size(), 2u) << int(mode);
    size_t mismatches = 0;
    for (size_t i = 0; i + 131071 < s.size(); ++i)
      mismatches += s.left[i] != s.left[i + 131071];
    EXPECT_EQ(mismatches, 0u) << int(mode);
  }
}

// Noise period n holds each bit n times as long as period 1 does. Period 1
// shifts on the first step; period n first holds the reset state for n - 1
// samples, a partial run left out.
TEST(AYNoise, PeriodStretchesEveryRun) {
  auto runs = [](const std::vector<uint16_t> &s, bool skipFirst) {
    std::vector<size_t> r;
    size_t start = 0;
    for (size_t i = 1; i < s.size(); ++i)
      if (s[i] != s[i - 1]) {
        if (start || !skipFirst)
          r.push_back(i - start);
        start = i;
      }
    return r;
  };
  for (uint8_t mode : {AY113700ABC, YM113700ABC}) {
    Chip one(mode);
    one.Setup({{6, 1}, {7, 0x37}, {8, 15}});
    const auto base = runs(one.Frames(2).left, false);
    for (uint8_t n : {2, 7, 31}) {
      Chip c(mode);
      c.Setup({{6, n}, {7, 0x37}, {8, 15}});
      const auto r = runs(c.Frames(2 * n).left, true);
      ASSERT_GT(r.size(), 100u);
      for (size_t j = 0; j < 100; ++j)
        ASSERT_EQ(r[j], n * base[j])
            << "mode " << int(mode) << " period " << int(n) << " run " << j;
    }
  }
}

// Tone and noise periods of 0 render exactly as periods of 1.
TEST(AYPeriods, ZeroRendersAsOne) {
  struct Case {
    const char *what;
    uint8_t reg, r7, vol;
  };
  for (const Case &k : {Case{"tone", 0, 0x3E, 15}, Case{"noise", 6, 0x37, 15}})
    for (uint8_t mode : AbcModes) {
      Samples out[2];
      for (uint8_t v : {0, 1}) {
        Chip c(mode);
        c.Setup({{7, k.r7}, {8, k.vol}, {k.reg, v}});
        out[v] = c.Frames(2);
      }
      EXPECT_EQ(out[0].left, out[1].left) << k.what << " mode " << int(mode);
    }
}

// An envelope period of 0 takes one entry per step (YM) or step pair (AY), as
// 1 does: the 16-entry AY saw and the 32-entry YM saw both cycle every 16
// samples at 113700 Hz.
TEST(AYPeriods, EnvelopePeriodZeroStepsAsOne) {
  for (uint8_t mode : {AY113700ABC, YM113700ABC})
    for (uint8_t period : {0, 1}) {
      Chip c(mode);
      c.Setup({{0, 100}, {7, 0x3F}, {8, 0x10}, {11, period}, {13, 8}});
      Samples s = c.Frames(1);
      size_t off16 = 0, off8 = 0;
      for (size_t i = 64; i + 16 < s.size(); ++i) {
        off16 += s.left[i] != s.left[i + 16];
        off8 += s.left[i] != s.left[i + 8];
      }
      EXPECT_EQ(off16, 0u) << "mode " << int(mode) << " period " << int(period);
      EXPECT_GT(off8, 0u) << "mode " << int(mode) << " period " << int(period);
    }
}

namespace {

// The documented outline of every shape: quarters of falling (D), rising
// (A), silent (Z) and top (T) levels.
const char *const ShapeOutline[16] = {"DZZZ", "DZZZ", "DZZZ", "DZZZ", "AZZZ", "AZZZ",
                                      "AZZZ", "AZZZ", "DDDD", "DZZZ", "DADA", "DTTT",
                                      "AAAA", "ATTT", "ADAD", "AZZZ"};

// Level of entry k of a shape's sequence over a volume table of n entries.
uint16_t OutlineLevel(int shape, int k, const uint16_t *vol, int n) {
  const int i = k % n;
  switch (ShapeOutline[shape][k / n]) {
  case 'D': return vol[n - 1 - i];
  case 'A': return vol[i];
  case 'T': return 65535;
  default: return 0;
  }
}

} // namespace

// Every shape at 113700 Hz, sampled in the middle of each envelope entry:
// AY plays 64 entries of 16 levels a quarter and loops the last 32; YM plays
// 128 entries of 32 levels, delayed by one entry, and loops the last 64.
TEST(AYEnvelope, EveryShapeHasItsOutlineOnBothKinds) {
  for (int shape = 0; shape < 16; ++shape) {
    {
      constexpr int E = 8; // one AY entry per E samples
      Chip c(AY113700ABC);
      c.Setup({{0, 100}, {7, 0x3F}, {8, 0x10}, {11, E}, {13, uint8_t(shape)}});
      Samples s = c.Frames(1);
      for (int j = 0; j < 160; ++j) {
        const int pos = j < 64 ? j : 32 + (j - 64) % 32;
        const uint16_t want = OutlineLevel(shape, pos, AYVolumes, 16) >> 2;
        ASSERT_EQ(s.left[j * E + E / 2 + 1], want) << "AY shape " << shape << " entry " << j;
      }
    }
    {
      constexpr int E = 16; // one YM entry per E chip steps, E/2 samples
      Chip c(YM113700ABC);
      c.Setup({{0, 100}, {7, 0x3F}, {8, 0x10}, {11, E}, {13, uint8_t(shape)}});
      Samples s = c.Frames(1);
      for (int j = 0; j < 256; ++j) {
        const int pos = j < 128 ? j : 64 + (j - 128) % 64;
        const int seq = pos == 0 ? 0 : pos - 1;
        const uint16_t level = OutlineLevel(shape, seq, YMVolumes, 32);
        ASSERT_EQ(s.left[j * E / 2 + E / 4], (2u * level) >> 3)
            << "YM shape " << shape << " entry " << j;
      }
    }
  }
}

// The repeating shapes cycle every quarter (saw) or two quarters (triangle),
// a quarter being 32 x period chip steps on either kind, at every rate.
TEST(AYEnvelope, RepeatingShapesHaveTheirPeriodAtEveryRate) {
  constexpr int E = 10;
  for (uint8_t mode : AbcModes)
    for (int shape : {8, 10, 12, 14}) {
      Chip c(mode);
      c.Setup({{0, 100}, {7, 0x3F}, {8, 0x10}, {11, E}, {13, uint8_t(shape)}});
      Samples s = c.Frames(3);
      const double perStep = aytest::RateOf(mode) / aytest::StepsPerSecond(mode);
      const int quarters = (shape == 10 || shape == 14) ? 2 : 1;
      const size_t period = std::lround(32 * E * quarters * perStep);
      const size_t from = 4 * period; // well past the first pass
      size_t offPeriod = 0, offHalf = 0;
      for (size_t i = from; i + period < s.size(); ++i) {
        offPeriod += s.left[i] != s.left[i + period];
        offHalf += s.left[i] != s.left[i + period / 2];
      }
      EXPECT_EQ(offPeriod, 0u) << "mode " << int(mode) << " shape " << shape;
      EXPECT_GT(offHalf, 0u) << "mode " << int(mode) << " shape " << shape;
    }
}

// Writing R13 again, even with the same value, starts the envelope over.
TEST(AYEnvelope, RewritingR13Restarts) {
  Chip c(AY113700ABC);
  c.Setup({{0, 100}, {7, 0x3F}, {8, 0x10}, {11, 4}, {13, 0}});
  // Shape 0 falls within 64 samples and then stays silent.
  c.Write(13, 0, 40000); // about sample 1270 of the frame
  Samples s = c.Frames(1);
  EXPECT_EQ(s.left[200], 0);
  const auto top = std::max_element(s.left.begin() + 1000, s.left.end());
  EXPECT_EQ(*top, 65535 >> 2);
  EXPECT_NEAR(top - s.left.begin(), 40000.0 * 2274 / aytest::FrameTacts, 3);
}

// After a reset and before R13 is written, the envelope comes from AY shape
// 0 at entry 32: silence on an AY chip; on a YM chip its positions 64-127,
// the next AY shape's single fall, repeated.
TEST(AYEnvelope, BeforeTheFirstShapeWrite) {
  for (uint8_t mode : {AY113700ABC, YM113700ABC}) {
    Chip c(mode);
    c.Frames(1); // consumes the restart that setting the mode asks for
    AYReset(*c);
    c.Setup({{0, 100}, {7, 0x3F}, {8, 0x10}, {11, 2}});
    Samples s = c.Frames(1);
    std::set<uint16_t> levels(s.left.begin(), s.left.end());
    if (mode == AY113700ABC) {
      EXPECT_EQ(levels, std::set<uint16_t>{0});
    } else {
      EXPECT_EQ(*levels.rbegin(), (2u * 65535) >> 3); // the fall starts at the top
      EXPECT_GT(levels.size(), 10u);
      // One pass is 64 entries of 2 steps: 64 samples.
      for (size_t i = 200; i + 64 < s.size(); ++i)
        ASSERT_EQ(s.left[i], s.left[i + 64]) << i;
    }
  }
}

// Channel A's rendered levels for mixer, tone and volume settings (113700
// Hz, where an AY sample is one tick and a YM sample two).
TEST(AYMixer, LevelsOfEveryGateCombination) {
  struct Case {
    const char *what;
    uint8_t r7;
    uint16_t tone;
    uint8_t vol;
    std::set<uint32_t> ay, ym; // channel outputs that may appear
  };
  const uint32_t full = 65535, half = 32767;
  const Case cases[] = {
      {"both gates held open", 0x3F, 100, 15, {full}, {full}},
      {"tone", 0x3E, 100, 15, {0, full}, {0, full}},
      {"tone below the minimum", 0x3E, 1, 15, {half}, {half}},
      {"tone below the minimum, tone off", 0x3F, 1, 15, {half}, {half}},
      {"noise", 0x37, 100, 15, {0, full}, {0, full}},
      {"noise and tone", 0x36, 100, 15, {0, full}, {0, full}},
      {"noise, tone below the minimum", 0x36, 1, 15, {0, half}, {0, half}},
      {"volume 0", 0x3F, 100, 0, {0}, {0}},
      {"volume 8", 0x3F, 100, 8, {AYVolumes[8]}, {YMVolumes[17]}},
      {"volume 1", 0x3F, 100, 1, {AYVolumes[1]}, {YMVolumes[3]}},
  };
  for (const Case &k : cases)
    for (uint8_t mode : {AY113700ABC, YM113700ABC}) {
      Chip c(mode);
      c.Setup({{0, uint8_t(k.tone)}, {1, uint8_t(k.tone >> 8)}, {6, 3}, {7, k.r7}, {8, k.vol}});
      Samples s = c.Frames(2);
      std::set<uint16_t> got(s.left.begin(), s.left.end());
      std::set<uint16_t> allowed;
      if (mode == AY113700ABC)
        for (uint32_t v : k.ay)
          allowed.insert(uint16_t(v >> 2));
      else
        for (uint32_t a : k.ym)
          for (uint32_t b : k.ym)
            allowed.insert(uint16_t((a + b) >> 3));
      for (uint16_t v : got)
        EXPECT_TRUE(allowed.count(v)) << k.what << " mode " << int(mode) << " level " << v;
      // Every listed level is heard, not only a subset.
      const auto &levels = mode == AY113700ABC ? k.ay : k.ym;
      for (uint32_t v : levels) {
        const uint16_t want = mode == AY113700ABC ? uint16_t(v >> 2) : uint16_t((2 * v) >> 3);
        EXPECT_TRUE(got.count(want)) << k.what << " mode " << int(mode) << " missing " << want;
      }
    }
}

// Register masks; numbers of 16 and above change nothing.
TEST(AYRegisters, WritesAreMasked) {
  Chip c(AY44100ABC);
  for (int r = 0; r < 16; ++r)
    c.Write(uint8_t(r), 0xFF);
  const uint8_t masks[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                             0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
  for (int r = 0; r < 16; ++r)
    EXPECT_EQ(c->Regs[r], masks[r]) << "R" << r;
  uint8_t before[32];
  std::copy(std::begin(c->Regs), std::end(c->Regs), before);
  for (int r : {16, 31, 0xFE, 0xFF})
    c.Write(uint8_t(r), 0x55);
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), c->Regs));
}
