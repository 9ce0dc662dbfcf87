// Chip steps to samples: the lazy renderers per output rate, the stereo
// layouts and the mode switch.
#include <algorithm>
#include <cstring>

#include "machine/gui_bridge.h"
#include "sound/ay_chip.h"

namespace {

// What one tick of a group does with its three position values v: add to
// the sample in progress, or add and finish it, or split v between the
// sample it finishes and the next one.
enum TickAction : uint8_t {
  Add,       // sum += v
  AddEmit,   // sum += v; sample done
  HalfSplit, // sum += v/2; sample done; next starts with v/2
  QuarterIn, // sum += v/4; sample done; next starts with v - v/4
  QuarterOut // sum += v - v/4; sample done; next starts with v/4
};

struct RenderPattern {
  uint8_t ticks;     // ticks per group
  uint8_t shift;     // mix shift
  bool doubled;      // stored values shifted left by one
  TickAction act[5]; // per tick of the group
};

// One row per renderer and chip kind.
constexpr RenderPattern Pat44100AY = {5, 5, true, {Add, Add, HalfSplit, Add, AddEmit}};
constexpr RenderPattern Pat44100YM = {5, 6, true, {Add, Add, Add, Add, AddEmit}};
constexpr RenderPattern Pat88200AY = {5, 4, true, {Add, QuarterIn, HalfSplit, QuarterOut, AddEmit}};
constexpr RenderPattern Pat88200YM = {5, 5, true, {Add, Add, HalfSplit, Add, AddEmit}};
constexpr RenderPattern Pat113700AY = {1, 2, false, {AddEmit}};
constexpr RenderPattern Pat113700YM = {2, 3, false, {Add, AddEmit}};

template <const RenderPattern &P>
inline void StorePair(aychip &c, uint32_t l, uint32_t m, uint32_t r) {
  uint32_t left = (l + (m >> 1) + (r >> 2) + (m >> 3)) >> P.shift;
  uint32_t right = (r + (m >> 1) + (l >> 2) + (m >> 3)) >> P.shift;
  if (P.doubled) {
    left <<= 1;
    right <<= 1;
  }
  if (c.RingPos > AYRingBytes - 4)
    c.RingPos = 0;
  uint8_t *out = c.Ring + c.RingPos;
  out[0] = static_cast<uint8_t>(left);
  out[1] = static_cast<uint8_t>(left >> 8);
  out[2] = static_cast<uint8_t>(right);
  out[3] = static_cast<uint8_t>(right >> 8);
  c.RingPos = static_cast<uint16_t>(c.RingPos + 4);
}

// Runs the given number of ticks from RenderPhase with the carried sums;
// completeGroup runs on to the end of the group in progress.
template <const RenderPattern &P, void (*Tick)(aychip &)>
void RunTicks(aychip &c, uint32_t ticks, bool completeGroup) {
  uint32_t sl = c.AccLeft, sm = c.AccCentre, sr = c.AccRight;
  uint8_t phase = c.RenderPhase;
  while (ticks > 0 || (completeGroup && phase != 0)) {
    if (ticks > 0)
      --ticks;
    Tick(c);
    const uint32_t l = *c.LeftSlot, m = *c.CentreSlot, r = *c.RightSlot;
    if (phase == 0)
      sl = sm = sr = 0; // a group starts a fresh sample
    switch (P.act[phase]) {
    case Add: sl += l, sm += m, sr += r; break;
    case AddEmit:
      StorePair<P>(c, sl + l, sm + m, sr + r);
      sl = sm = sr = 0;
      break;
    case HalfSplit: {
      const uint32_t hl = l >> 1, hm = m >> 1, hr = r >> 1;
      StorePair<P>(c, sl + hl, sm + hm, sr + hr);
      sl = hl, sm = hm, sr = hr;
      break;
    }
    case QuarterIn: {
      const uint32_t ql = l >> 2, qm = m >> 2, qr = r >> 2;
      StorePair<P>(c, sl + ql, sm + qm, sr + qr);
      sl = l - ql, sm = m - qm, sr = r - qr;
      break;
    }
    case QuarterOut: {
      const uint32_t ql = l >> 2, qm = m >> 2, qr = r >> 2;
      StorePair<P>(c, sl + l - ql, sm + m - qm, sr + r - qr);
      sl = ql, sm = qm, sr = qr;
      break;
    }
    }
    if (++phase == P.ticks)
      phase = 0;
  }
  c.AccLeft = sl, c.AccCentre = sm, c.AccRight = sr;
  c.RenderPhase = phase;
}

inline void NoTick(aychip &) {}

// The channel outputs every tick gives while the registers stand: false when
// one of them can change (an envelope volume, a tone or noise gate that is
// heard).
template <bool YM> bool SteadyOutputs(const aychip &c, uint32_t out[3]) {
  const uint8_t mixer = c.Regs[7];
  for (int ch = 0; ch < 3; ++ch) {
    const uint8_t vol = c.Regs[8 + ch];
    if (vol & 0x10)
      return false;
    const uint32_t level = YM ? YMVolumes[2 * (vol & 0x0F) + 1] : AYVolumes[vol & 0x0F];
    const bool below = (c.Regs[2 * ch] | (c.Regs[2 * ch + 1] << 8)) < c.MinTonePeriod;
    const bool noiseOff = (mixer >> (ch + 3)) & 1;
    const bool toneOff = (mixer >> ch) & 1;
    if (level != 0 && !(noiseOff && (toneOff || below)))
      return false;
    out[ch] = level >> below;
  }
  return true;
}

// The rest of a frame whose outputs stay put: the samples are mixed from the
// steady outputs and the generators are moved on in one go, which gives what
// running the ticks one by one gives.
// YM: ticks are single YM steps (AY ticks are step pairs).
template <const RenderPattern &P, bool YM> bool RenderSteady(aychip &c, uint32_t ticks) {
  uint32_t out[3];
  if (!SteadyOutputs<YM>(c, out))
    return false;
  // The ticks run to the end of the group in progress.
  const uint32_t total = ticks + (P.ticks - (c.RenderPhase + ticks) % P.ticks) % P.ticks;
  if (total == 0)
    return true;
  c.ChannelOut[0] = out[0], c.ChannelOut[1] = out[1], c.ChannelOut[2] = out[2];
  // The group in progress, then one whole group; every later group gives
  // the same pairs, so they are copied.
  const uint32_t head = (P.ticks - c.RenderPhase) % P.ticks;
  RunTicks<P, NoTick>(c, head, false);
  uint32_t groups = (total - head) / P.ticks;
  if (groups > 0) {
    const uint16_t from = c.RingPos;
    RunTicks<P, NoTick>(c, P.ticks, false);
    --groups;
    const uint32_t bytes = c.RingPos - from;
    if (c.RingPos < from) // the ring wrapped inside the group
      RunTicks<P, NoTick>(c, groups * P.ticks, false);
    else
      for (; groups > 0; --groups)
        for (uint32_t b = 0; b < bytes; b += 4) {
          if (c.RingPos > AYRingBytes - 4)
            c.RingPos = 0;
          std::memmove(c.Ring + c.RingPos, c.Ring + from + b, 4);
          c.RingPos = static_cast<uint16_t>(c.RingPos + 4);
        }
  }
  if (YM)
    YMAdvance(c, total);
  else
    AYAdvance(c, total);
  return true;
}

// The target and count rule shared by every renderer. An AY tick is a step
// pair, so its targets are even.
template <const RenderPattern &P, void (*Tick)(aychip &), bool Pairs, bool Steady = true>
void Render(aychip &c, uint16_t frameSteps) {
  const uint16_t old = c.LastStep;
  if (c.WholeFrame) {
    if (frameSteps > old) {
      const uint32_t ticks = Pairs ? (frameSteps - old) / 2 : frameSteps - old;
      if (!Steady || !RenderSteady<P, !Pairs>(c, ticks))
        RunTicks<P, Tick>(c, ticks, true);
    }
    c.LastStep = 0;
    c.RingPos = 0;
    c.RenderPhase = 0;
    return;
  }
  // A T-state past the table (turbo switched mid-frame, a late reset) takes its last entry.
  const int32_t tact = std::clamp<int32_t>(c.PendingTact, 0, AYStepOfTactSize - 1);
  uint16_t target = c.StepOfTact[tact];
  if (Pairs)
    target &= ~1u;
  c.LastStep = target;
  if (target > old)
    RunTicks<P, Tick>(c, Pairs ? (target - old) / 2 : target - old, false);
  AYApplyPendingWrite(c);
}

using RenderFn = void (*)(aychip &);

// The renderers of each rate; Steady takes the steady-output short cut.
template <bool Steady> void Render44100(aychip &c) {
  if (c.IsYM)
    Render<Pat44100YM, YMTick, false, Steady>(c, AYStepsPerFrame);
  else
    Render<Pat44100AY, AYTick, true, Steady>(c, AYStepsPerFrame);
}

template <bool Steady> void Render88200(aychip &c) {
  if (c.IsYM)
    Render<Pat88200YM, YMTick, false, Steady>(c, AYStepsPerFrame);
  else
    Render<Pat88200AY, AYTick, true, Steady>(c, AYStepsPerFrame);
}

template <bool Steady> void RenderAY113700(aychip &c) {
  Render<Pat113700AY, AYTick, true, Steady>(c, AYStepsPerFrame113700);
}
template <bool Steady> void RenderYM113700(aychip &c) {
  Render<Pat113700YM, YMTick, false, Steady>(c, AYStepsPerFrame113700);
}

template <bool Steady = true> RenderFn RendererOf(uint8_t mode) {
  if (mode >= 2 && mode <= 7)
    return Render44100<Steady>;
  if (mode >= 14 && mode <= 19)
    return Render88200<Steady>;
  if (mode >= 20 && mode <= 25)
    return (mode & 1) ? RenderYM113700<Steady> : RenderAY113700<Steady>;
  return nullptr;
}

template <bool Steady> void RenderWholeFrame(aychip &c) {
  RenderFn render = RendererOf<Steady>(c.Mode);
  if (!render)
    return;
  c.WholeFrame = 1;
  render(c);
  c.WholeFrame = 0;
}

struct StereoLayout {
  const char *name;
  uint8_t index;               // StereoIndex
  uint8_t left, centre, right; // channels A=0, B=1, C=2
  const char *menuItem;
};

constexpr StereoLayout Layouts[3] = {
    {"ACB", 2, 0, 2, 1, "acb_select"},
    {"ABC", 1, 0, 1, 2, "abc_select"},
    {"BAC", 3, 1, 0, 2, "bac_select"},
};

} // namespace

void AYRender44100(aychip &c) { Render44100<true>(c); }
void AYRender88200(aychip &c) { Render88200<true>(c); }
void AYRender113700(aychip &c) { RenderAY113700<true>(c); }
void YMRender113700(aychip &c) { RenderYM113700<true>(c); }

void AYRenderToNow(aychip &c) {
  if (RenderFn render = RendererOf(c.Mode))
    render(c);
}

void AYRenderFrameEnd(aychip &c) { RenderWholeFrame<true>(c); }
void AYRenderFrameEndTicked(aychip &c) { RenderWholeFrame<false>(c); }

void AYSetMode(aychip &c, uint8_t mode) {
  c.Mode = mode;
  c.EnvRestart = 1;
  c.RenderPhase = 0;
  c.RingPos = 0;
  c.LastStep = 0;
  c.NoisePrescaler = 0xAA;
  const bool rendered = (mode >= 2 && mode <= 7) || (mode >= 14 && mode <= 25);
  if (rendered) {
    c.IsYM = mode & 1;
    GuiSetCheck("ay_select", !c.IsYM);
    GuiSetCheck("ym_select", c.IsYM);
  }
  c.YMSelected = c.IsYM == 1;
  if (!rendered)
    return;

  struct RateRow {
    uint8_t first;
    uint16_t minTone;
    int32_t rate;
    const char *menuItem;
  };
  static constexpr RateRow Rates[3] = {
      {2, 5, 44100, "f44100"}, {14, 4, 88200, "f88200"}, {20, 2, 113700, "f113700"}};
  const RateRow &row = mode >= 20 ? Rates[2] : mode >= 14 ? Rates[1] : Rates[0];
  c.MinTonePeriod = row.minTone;
  c.SampleRate = row.rate;
  for (const RateRow &r : Rates)
    GuiSetCheck(r.menuItem, &r == &row);

  const StereoLayout &lay = Layouts[(mode - row.first) / 2];
  c.StereoIndex = lay.index;
  c.LeftSlot = &c.ChannelOut[lay.left];
  c.CentreSlot = &c.ChannelOut[lay.centre];
  c.RightSlot = &c.ChannelOut[lay.right];
  for (const StereoLayout &l : Layouts)
    GuiSetCheck(l.menuItem, &l == &lay);
  c.StereoName = lay.name;
}
