// Rendering: lazy renders split at write points, frame sizes, the stereo
// layouts, the silent modes and the mode switch with its check marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "ay_fixture.h"
#include "machine/gui_bridge.h"

using aytest::Chip;
using aytest::Samples;

namespace {

struct Write {
  int32_t tact;
  uint8_t reg, value;
};

// A busy register program: tones, noise, envelopes and mixer changes.
std::vector<Write> RandomProgram(std::mt19937 &rng, int count, int32_t frameTacts) {
  std::vector<Write> w;
  std::uniform_int_distribution<int32_t> tact(0, frameTacts - 1);
  std::uniform_int_distribution<int> reg(0, 13), byte(0, 255);
  for (int i = 0; i < count; ++i)
    w.push_back({tact(rng), uint8_t(reg(rng)), uint8_t(byte(rng))});
  std::stable_sort(w.begin(), w.end(),
                   [](const Write &a, const Write &b) { return a.tact < b.tact; });
  return w;
}

Samples Play(uint8_t mode, const std::vector<std::vector<Write>> &frames) {
  Chip c(mode);
  c.Setup(
      {{0, 40}, {2, 90}, {4, 200}, {7, 0x30}, {8, 15}, {9, 12}, {10, 0x10}, {11, 30}, {13, 10}});
  Samples s;
  for (const auto &frame : frames) {
    for (const Write &w : frame)
      c.Write(w.reg, w.value, w.tact);
    c.EndFrame(s);
  }
  return s;
}

} // namespace

// Extra writes that change nothing (the I/O register, numbers of 16 and
// above, repeats at the same T-state) split the renders at random points and
// must leave every sample as it was.
TEST(AYRender, SplittingAFrameAtRandomWritePointsChangesNothing) {
  std::mt19937 rng(2024);
  for (uint8_t mode : aytest::RenderedModes()) {
    std::vector<std::vector<Write>> plain, split;
    for (int f = 0; f < 3; ++f) {
      auto program = RandomProgram(rng, 40, aytest::FrameTacts);
      plain.push_back(program);
      std::uniform_int_distribution<int32_t> tact(0, aytest::FrameTacts + 49);
      for (int i = 0; i < 400; ++i)
        program.push_back({tact(rng), uint8_t(i % 3 == 0 ? 15 : 16 + i % 240), 0x5A});
      for (size_t i = 0; i < 40; i += 3)
        program.push_back({program[i].tact, 15, 0xA5}); // same T-state as a real write
      std::stable_sort(program.begin(), program.end(),
                       [](const Write &a, const Write &b) { return a.tact < b.tact; });
      split.push_back(program);
    }
    const Samples a = Play(mode, plain), b = Play(mode, split);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a.left, b.left) << "mode " << int(mode);
    EXPECT_EQ(a.right, b.right) << "mode " << int(mode);
  }
}

// However the writes fall, a frame fills exactly its samples of Ring and
// nothing beyond them.
TEST(AYRender, AFrameHasExactlyItsSamples) {
  std::mt19937 rng(7);
  for (uint8_t mode : aytest::RenderedModes()) {
    Chip c(mode);
    std::memset(c->Ring, 0xEE, sizeof c->Ring);
    for (const Write &w : RandomProgram(rng, 25, aytest::FrameTacts))
      c.Write(w.reg, w.value, w.tact);
    AYRenderFrameEnd(*c);
    const int bytes = 4 * aytest::SamplesOf(mode);
    for (int i = 0; i < bytes; i += 2)
      ASSERT_FALSE(c->Ring[i] == 0xEE && c->Ring[i + 1] == 0xEE)
          << "mode " << int(mode) << " byte " << i;
    EXPECT_TRUE(
        std::all_of(c->Ring + bytes, c->Ring + AYRingBytes, [](uint8_t b) { return b == 0xEE; }))
        << "mode " << int(mode);
    EXPECT_EQ(c->RingPos, 0);
    EXPECT_EQ(c->LastStep, 0);
    EXPECT_EQ(c->RenderPhase, 0);
  }
}

// All three channels held at the top give the loudest value a chip makes,
// in every sample of every group.
TEST(AYRender, LoudestValuePerRate) {
  for (uint8_t mode : aytest::RenderedModes()) {
    Chip c(mode);
    c.Setup({{0, 100}, {2, 100}, {4, 100}, {7, 0x3F}, {8, 15}, {9, 15}, {10, 15}});
    Samples s = c.Frames(1);
    const uint16_t want = mode >= 20 ? 30719 : 19198;
    for (size_t i = 0; i < s.size(); ++i) {
      ASSERT_EQ(s.left[i], want) << "mode " << int(mode) << " sample " << i;
      ASSERT_EQ(s.right[i], want) << "mode " << int(mode) << " sample " << i;
    }
  }
}

// One channel alone: at the left position it is four times louder on the
// left than on the right, at the centre equal on both, at the right mirrored.
TEST(AYRender, StereoLayoutsPlaceEachChannel) {
  const std::map<std::string, std::string> positions = {// left, centre, right
                                                        {"ABC", "ABC"},
                                                        {"ACB", "ACB"},
                                                        {"BAC", "BAC"}};
  for (uint8_t mode : aytest::RenderedModes())
    for (int ch = 0; ch < 3; ++ch) {
      Chip c(mode);
      c.Setup({{0, 100}, {2, 100}, {4, 100}, {7, 0x3F}, {uint8_t(8 + ch), 15}});
      const std::string layout = c->StereoName;
      Samples s = c.Frames(1);
      const int pos = int(positions.at(layout).find(char('A' + ch)));
      const int l = s.left[100], r = s.right[100];
      SCOPED_TRACE("mode " + std::to_string(mode) + " channel " + char('A' + ch));
      ASSERT_GT(l + r, 0);
      if (pos == 0)
        EXPECT_NEAR(l, 4 * r, 8);
      else if (pos == 1)
        EXPECT_EQ(l, r);
      else
        EXPECT_NEAR(r, 4 * l, 8);
    }
}

// A write inside a sample: the sample is finished with the new value.
TEST(AYRender, WriteInsideASampleFinishesItWithTheNewValue) {
  Chip c(AY44100ABC);
  c.Setup({{0, 100}, {7, 0x3F}, {8, 0}});
  // T-state 1010 is chip step 62: one pair into sample 12.
  c.Write(8, 15, 1010);
  Samples s = c.Frames(1);
  EXPECT_EQ(s.left[11], 0);
  EXPECT_GT(s.left[12], 0);
  EXPECT_LT(s.left[12], s.left[13]); // partly silent, partly loud
  EXPECT_EQ(s.left[13], s.left[500]);
  EXPECT_EQ(s.size(), 882u);
}

// Two writes at the same T-state: the second renders nothing and lands
// right after the first, so only the second value is heard.
TEST(AYRender, TwoWritesAtTheSameTact) {
  Chip a(YM44100ABC), b(YM44100ABC);
  for (Chip *c : {&a, &b})
    c->Setup({{0, 100}, {7, 0x3F}, {8, 3}});
  a.Write(8, 9, 30000);
  a.Write(8, 15, 30000);
  b.Write(8, 15, 30000);
  EXPECT_EQ(a.Frames(1).left, b.Frames(1).left);
}

// Modes 8 to 13 (and 0, 1, above 25) render nothing and ignore writes.
TEST(AYRender, SilentModesIgnoreWritesAndFrameEnds) {
  for (uint8_t mode : {0, 1, 8, 10, 13, 26, 255}) {
    Chip c(AY44100ABC);
    AYSetMode(*c, mode);
    std::memset(c->Ring, 0x77, sizeof c->Ring);
    c.Write(8, 15, 1000);
    c.Write(7, 0x3F, 2000);
    AYRenderFrameEnd(*c);
    EXPECT_EQ(c->Regs[8], 0) << int(mode);
    EXPECT_EQ(c->Regs[7], 0) << int(mode);
    EXPECT_TRUE(std::all_of(c->Ring, c->Ring + AYRingBytes, [](uint8_t b) { return b == 0x77; }))
        << int(mode);
  }
}

// A mode set in mid-frame starts the rest of the frame at offset 0.
TEST(AYRender, ModeSetMidFrameRestartsAtOffsetZero) {
  Chip c(AY44100ABC);
  c.Setup({{0, 100}, {7, 0x3F}, {8, 15}});
  c.Write(8, 15, 35840); // half a frame: 441 pairs
  std::memset(c->Ring, 0xEE, sizeof c->Ring);
  AYSetMode(*c, AY44100ABC);
  // Step 2646 rendered from step 0: 1323 pairs, 264 groups and the first
  // sample of the next.
  c.Write(8, 15, 43008);
  const int pairs = 529;
  for (int i = 0; i < 4 * pairs; ++i)
    ASSERT_NE(c->Ring[i], 0xEE) << i;
  EXPECT_EQ(c->Ring[4 * pairs + 8], 0xEE);
}

// T-states outside the table (turbo switched in mid-frame, a reset late in
// a long frame) stay inside it, and so do tables built for a turbo frame.
TEST(AYRender, TactsOutsideTheTableStayInside) {
  Chip c(AY44100ABC);
  c.Setup({{0, 100}, {7, 0x3F}, {8, 15}});
  for (int32_t tact : {-5, 75000, 75001, 286720, INT32_MAX})
    c.Write(9, uint8_t(tact & 15), tact);
  EXPECT_EQ(c->Regs[9], INT32_MAX & 15);
  Samples s = c.Frames(1);
  EXPECT_EQ(s.size(), 882u);

  auto big = std::unique_ptr<aychip>(AYCreate());
  AYBuildTables(*big, 71680 * 4, 50);
  EXPECT_EQ(big->StepOfTact[AYStepOfTactSize - 1], (AYStepOfTactSize - 1) * 4410LL / (71680 * 4));
  AYBuildTables113700(*big, 71680, 100000);
  EXPECT_EQ(big->StepOfTact[AYStepOfTactSize - 1], 71679 * 4548 / 71680);
}

// The step table: floor(t x S / T), the extra entries repeat the last step,
// later entries are 0.
TEST(AYRender, StepTable) {
  auto c = std::unique_ptr<aychip>(AYCreate());
  AYBuildTables(*c, 69888, 50);
  EXPECT_EQ(c->StepOfTact[0], 0);
  EXPECT_EQ(c->StepOfTact[34944], 2205);
  EXPECT_EQ(c->StepOfTact[69887], 4409);
  EXPECT_EQ(c->StepOfTact[69888 + 49], 4409);
  EXPECT_EQ(c->StepOfTact[69888 + 50], 0);
  AYBuildTables113700(*c, 70908, 50);
  EXPECT_EQ(c->StepOfTact[70907], 4547);
  EXPECT_EQ(c->StepOfTact[69888 + 50], 69938LL * 4548 / 70908);
}

namespace {

struct RecordingGui : GuiBridge {
  std::map<std::string, bool> checks;
  int calls = 0;
  void SetMenuCheck(const std::string &item, bool on) override {
    checks[item] = on;
    ++calls;
  }
};

} // namespace

// Every mode's kind, rate, layout and check marks.
TEST(AYSetMode, ModeTable) {
  RecordingGui gui;
  Gui = &gui;
  const char *layouts[3] = {"ACB", "ABC", "BAC"};
  const uint8_t index[3] = {2, 1, 3};
  const char *layoutItems[3] = {"acb_select", "abc_select", "bac_select"};
  const char *rateItems[3] = {"f44100", "f88200", "f113700"};
  const int rates[3] = {44100, 88200, 113700};
  const uint16_t minTone[3] = {5, 4, 2};
  for (uint8_t mode : aytest::RenderedModes()) {
    Chip c(AY44100ABC);
    gui.checks.clear();
    AYSetMode(*c, mode);
    const int r = mode >= 20 ? 2 : mode >= 14 ? 1 : 0;
    const int l = (mode - (r == 2 ? 20 : r == 1 ? 14 : 2)) / 2;
    const bool ym = mode & 1;
    SCOPED_TRACE("mode " + std::to_string(mode));
    EXPECT_EQ(c->Mode, mode);
    EXPECT_EQ(c->IsYM, ym);
    EXPECT_EQ(c->YMSelected, ym);
    EXPECT_EQ(c->SampleRate, rates[r]);
    EXPECT_EQ(c->MinTonePeriod, minTone[r]);
    EXPECT_EQ(c->StereoName, layouts[l]);
    EXPECT_EQ(c->StereoIndex, index[l]);
    EXPECT_EQ(gui.checks["ay_select"], !ym);
    EXPECT_EQ(gui.checks["ym_select"], ym);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(gui.checks[rateItems[i]], i == r) << rateItems[i];
      EXPECT_EQ(gui.checks[layoutItems[i]], i == l) << layoutItems[i];
    }
  }
  // The silent modes keep the kind, rate, layout and marks they found.
  Chip c(YM88200BAC);
  for (uint8_t mode : {8, 11, 13, 0, 30}) {
    gui.calls = 0;
    AYSetMode(*c, mode);
    EXPECT_EQ(c->Mode, mode);
    EXPECT_EQ(c->IsYM, 1);
    EXPECT_EQ(c->YMSelected, 1);
    EXPECT_EQ(c->SampleRate, 88200);
    EXPECT_EQ(c->StereoName, "BAC");
    EXPECT_EQ(gui.calls, 0) << int(mode);
  }
  Gui = nullptr;
}

namespace {

// Everything a frame end leaves in the chip that a later frame can hear.
void ExpectSameChip(const aychip &a, const aychip &b, const std::string &where) {
  SCOPED_TRACE(where);
  auto shapeOf = [](const aychip &c) {
    const uint16_t *own = &c.EnvShapes[0][0];
    if (c.EnvShapeAt >= own && c.EnvShapeAt < own + 17 * 64)
      return static_cast<long>(c.EnvShapeAt - own);
    return 10000 + static_cast<long>(c.EnvShapeAt - YMEnvShapes[0].data());
  };
  EXPECT_EQ(shapeOf(a), shapeOf(b));
  EXPECT_EQ(0, std::memcmp(a.Regs, b.Regs, sizeof a.Regs));
  EXPECT_EQ(a.EnvRestart, b.EnvRestart);
  EXPECT_EQ(a.EnvCounter, b.EnvCounter);
  EXPECT_EQ(a.EnvPos, b.EnvPos);
  EXPECT_EQ(a.EnvLevel, b.EnvLevel);
  EXPECT_EQ(a.NoiseCounter, b.NoiseCounter);
  EXPECT_EQ(a.NoiseLFSR, b.NoiseLFSR);
  EXPECT_EQ(a.NoisePrescaler, b.NoisePrescaler);
  for (int ch = 0; ch < 3; ++ch) {
    EXPECT_EQ(a.ToneCounter[ch], b.ToneCounter[ch]) << "channel " << ch;
    EXPECT_EQ(a.ToneOut[ch], b.ToneOut[ch]) << "channel " << ch;
    EXPECT_EQ(a.ToneBelowMin[ch], b.ToneBelowMin[ch]) << "channel " << ch;
    EXPECT_EQ(a.ChannelOut[ch], b.ChannelOut[ch]) << "channel " << ch;
  }
  EXPECT_EQ(a.LastStep, b.LastStep);
  EXPECT_EQ(a.RingPos, b.RingPos);
  EXPECT_EQ(a.RenderPhase, b.RenderPhase);
  EXPECT_EQ(a.AccLeft, b.AccLeft);
  EXPECT_EQ(a.AccCentre, b.AccCentre);
  EXPECT_EQ(a.AccRight, b.AccRight);
  EXPECT_EQ(0, std::memcmp(a.Ring, b.Ring, sizeof a.Ring));
}

} // namespace

// A frame end whose outputs cannot change is mixed from the steady outputs
// and moves the generators on in one go: the samples and every counter must
// be what running the ticks one by one gives. The frames mix steady and
// moving register sets, tone counters left past their period, envelope
// restarts, fast and slow envelopes and noise, and switches of chip kind.
TEST(AYRender, SteadyFrameEndsMatchTickByTick) {
  std::mt19937 rng(3202);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  for (uint8_t mode : aytest::RenderedModes()) {
    Chip fast(mode), ticked(mode);
    int steadyFrames = 0;
    for (int frame = 0; frame < 120; ++frame) {
      std::vector<Write> writes;
      const int count = pick(4) == 0 ? 0 : 1 + pick(6);
      for (int i = 0; i < count; ++i) {
        const uint8_t reg = static_cast<uint8_t>(pick(14));
        uint8_t value = static_cast<uint8_t>(pick(256));
        if (reg == 1 || reg == 3 || reg == 5)
          value = pick(2) ? 0 : value; // mostly short periods, some long ones
        if (reg == 11 || reg == 12)
          value = static_cast<uint8_t>(pick(3) == 0 ? pick(4) : value);
        writes.push_back({static_cast<int32_t>(pick(aytest::FrameTacts)), reg, value});
      }
      // Most frames end steady: fixed volumes whose tone and noise are not heard.
      if (pick(5) != 0) {
        uint8_t mixer = static_cast<uint8_t>(pick(64));
        for (int ch = 0; ch < 3; ++ch) {
          uint8_t vol = 0;
          if (pick(2)) {
            vol = static_cast<uint8_t>(1 + pick(15));
            mixer |= static_cast<uint8_t>(8 << ch);
            if (pick(2))
              mixer |= static_cast<uint8_t>(1 << ch);
            else
              writes.push_back({aytest::FrameTacts - 2, uint8_t(2 * ch + 1), 0}),
                  writes.push_back({aytest::FrameTacts - 2, uint8_t(2 * ch), uint8_t(pick(2))});
          }
          writes.push_back({aytest::FrameTacts - 1 - pick(20000), uint8_t(8 + ch), vol});
        }
        writes.push_back({aytest::FrameTacts - 1 - pick(20000), 7, mixer});
        ++steadyFrames;
      }
      std::stable_sort(writes.begin(), writes.end(),
                       [](const Write &a, const Write &b) { return a.tact < b.tact; });
      if (pick(30) == 0) { // the other chip kind at the same rate and layout
        const uint8_t other = static_cast<uint8_t>(fast->Mode ^ 1);
        AYSetMode(*fast, other);
        AYSetMode(*ticked, other);
      }
      for (const Write &w : writes) {
        fast.Write(w.reg, w.value, w.tact);
        ticked.Write(w.reg, w.value, w.tact);
      }
      AYRenderFrameEnd(*fast);
      AYRenderFrameEndTicked(*ticked);
      ExpectSameChip(*fast, *ticked, "mode " + std::to_string(mode) + " frame " + std::to_string(frame));
      if (HasFailure())
        return;
    }
    EXPECT_GT(steadyFrames, 60);
  }
}
