// The pulse player: walks the block list one pulse boundary at a time.
#include "media/tape.h"

#include "machine/settings.h"
#include "machine/machine_state.h"

TapeBlock TapeBlockList[TapeMaxBlocks];
uint32_t TapeBlockCount = 0;
TapePlayerState TapePlayer = {};
uint8_t TapeLoaded = 0;
uint8_t TapePlaying = 0;
uint8_t TapeEndedLeaveMaxSpeed = 0;

namespace {

constexpr uint32_t TactsPerMs = TapeClockRate / 1000;

TapePlayerState &P = TapePlayer;

TapeBlock &Current() { return TapeBlockList[P.Block]; }

void Toggle() { P.EarLevel ^= 0x40; }

// Any index past the list lands on the end block, so the player never
// leaves the list whatever a jump, loop or call asks for.
void GoTo(uint32_t index) {
  if (TapeBlockCount == 0)
    index = 0;
  else if (index >= TapeBlockCount)
    index = TapeBlockCount - 1;
  P.Block = static_cast<uint16_t>(index);
}

void GoBy(int32_t offset) { GoTo(static_cast<uint16_t>(P.Block + offset)); }

uint8_t LastMaskFor(const TapeBlock &b, uint32_t byteIndex) {
  if (byteIndex + 1 != b.DataLength)
    return 1;
  uint8_t bits = b.LastByteBits;
  if (bits < 1 || bits > 8)
    bits = 8;
  return static_cast<uint8_t>(0x80 >> (bits - 1));
}

bool CurrentBit(const TapeBlock &b) { return (b.Data[P.DataPos] & P.BitMask) != 0; }

// The first bit of the block's data; false when it has none.
bool FirstBit(const TapeBlock &b) {
  P.ByteIndex = 0;
  P.DataPos = 0;
  P.BitMask = 0x80;
  if (b.DataLength == 0)
    return false;
  P.LastMask = LastMaskFor(b, 0);
  return true;
}

// Moves to the next bit to play; false after the last one.
bool NextBit(const TapeBlock &b) {
  if (P.BitMask > P.LastMask) {
    P.BitMask >>= 1;
    return true;
  }
  P.ByteIndex += 1;
  P.DataPos += 1;
  if (P.ByteIndex >= b.DataLength)
    return false;
  P.LastMask = LastMaskFor(b, P.ByteIndex);
  P.BitMask = 0x80;
  return true;
}

void ClosingPause(const TapeBlock &b) {
  P.PulseLength = TactsPerMs * b.PauseMs;
  P.BlockDone = 1;
}

uint16_t DataPulse(const TapeBlock &b) { return CurrentBit(b) ? b.OnePulse : b.ZeroPulse; }

void StartDataBits(const TapeBlock &b) {
  P.Phase = 3;
  P.SymbolPulse = 2;
  if (FirstBit(b))
    P.PulseLength = DataPulse(b);
  else
    ClosingPause(b);
}

uint16_t SequenceEntry(const TapeBlock &b, uint32_t index) {
  return static_cast<uint16_t>(b.Data[2 * index] | (b.Data[2 * index + 1] << 8));
}

// Takes the next pulse of a sequence, acting on the markers before it;
// false when the entries ran out (markers at the end only set the level).
bool SequenceNext(const TapeBlock &b) {
  while (P.SymbolPulse < b.DataLength) {
    uint16_t v = SequenceEntry(b, P.SymbolPulse);
    P.SymbolPulse += 1;
    P.DataPos = 2 * P.SymbolPulse;
    if (v == TapeMarkToggle)
      Toggle();
    else if (v == TapeMarkLow)
      P.EarLevel = 0;
    else if (v == TapeMarkHigh)
      P.EarLevel = 0x40;
    else {
      P.PulseLength = v;
      return true;
    }
  }
  return false;
}

const TapeSymbol &BitSymbol(const TapeBlock &b) { return CurrentBit(b) ? b.Symbol1 : b.Symbol0; }

void ApplySymbolFlag(uint8_t flag) {
  switch (flag & 3) {
  case 1: Toggle(); break;
  case 2: P.EarLevel = 0; break;
  case 3: P.EarLevel = 0x40; break;
  default: break;
  }
}

// The next non-zero pulse of the current symbol from SymbolPulse on.
bool SymbolNextPulse(const TapeSymbol &s) {
  while (P.SymbolPulse < s.Pulses.size()) {
    uint16_t len = s.Pulses[P.SymbolPulse++];
    if (len != 0) {
      P.PulseLength = len;
      return true;
    }
  }
  return false;
}

// Starts the symbol of the current bit (haveBit: there is one), passing
// symbols without pulses; after the last bit the closing pause begins.
void GeneralSymbolStart(const TapeBlock &b, bool haveBit) {
  while (haveBit) {
    const TapeSymbol &s = BitSymbol(b);
    ApplySymbolFlag(s.Flag);
    P.SymbolPulse = 0;
    if (SymbolNextPulse(s))
      return;
    haveBit = NextBit(b);
  }
  ClosingPause(b);
}

// A pulse that took time, or a stop, ends the run without time: nothing
// seen before it says anything about the flow after it.
void TimePassed() {
  P.PassSeen = 0;
  P.FlowSpan = 0;
  P.FlowSteps = 0;
}

TapeCallPoint CallNow() {
  TapeCallPoint c{};
  c.InCall = P.InCall;
  if (P.InCall) {
    c.ReturnBlock = P.ReturnBlock;
    c.CallIndex = P.CallIndex;
  }
  return c;
}

TapeFlowState FlowNow() {
  TapeFlowState s{};
  s.Block = P.Block;
  s.LoopDepth = P.LoopDepth;
  s.Call = CallNow();
  s.PulseLength = P.PulseLength;
  for (uint32_t i = 0; i < P.LoopDepth; ++i) {
    s.LoopCount[i] = P.LoopCount[i];
    s.LoopBody[i] = P.LoopBody[i];
  }
  return s;
}

// True when this block start repeats one of the run without time: the flow
// goes round for ever. The mark moves on after 1, 2, 4, ... starts, so a
// cycle is met within a few times its length and the way into it, with one
// state kept whatever the length.
bool FlowRepeats() {
  const TapeFlowState now = FlowNow();
  if (P.FlowSpan != 0 && now == P.FlowMark)
    return true;
  if (++P.FlowSteps >= P.FlowSpan) {
    P.FlowMark = now;
    P.FlowSpan = P.FlowSpan != 0 ? 2 * P.FlowSpan : 1;
    P.FlowSteps = 0;
  }
  return false;
}

// Loops. Each open loop keeps its own count, found by the body its loop end
// names, so nested loops pair and a loop end without an open start passes.
// A loop's last turn is kept only while the loop stays open, so the loops
// around it are as they were.
void SetLoopDepth(uint32_t depth) {
  P.LoopDepth = static_cast<uint8_t>(depth);
  P.PassSeen &= static_cast<uint8_t>((1u << depth) - 1);
}

int FindLoop(uint32_t body) {
  for (int i = P.LoopDepth - 1; i >= 0; --i)
    if (P.LoopBody[i] == body)
      return i;
  return -1;
}

void LoopStart(const TapeBlock &b) {
  const uint32_t body = P.Block + 1u;
  // Entered again before its end (a jump back): the loop starts over, and
  // loops opened inside it since are left.
  int i = FindLoop(body);
  if (i >= 0) {
    SetLoopDepth(static_cast<uint32_t>(i));
  } else if (P.LoopDepth == TapeMaxLoopDepth) {
    for (uint32_t k = 1; k < TapeMaxLoopDepth; ++k) {
      P.LoopCount[k - 1] = P.LoopCount[k];
      P.LoopBody[k - 1] = P.LoopBody[k];
    }
    // Every loop left now has fewer around it: no turn seen before holds.
    P.PassSeen = 0;
    P.LoopDepth -= 1;
  }
  P.LoopCount[P.LoopDepth] = static_cast<uint8_t>(b.DataLength);
  P.LoopBody[P.LoopDepth] = static_cast<uint16_t>(body);
  P.LoopDepth += 1;
  GoBy(1);
}

// At a turn of open loop i back to its body: true when the passes left are
// all like the last one and took no time, so none of them need playing. The
// level is the one thing that may differ from pass to pass: a pass that kept
// it keeps it ever after; two passes in a row that changed it toggle it, and
// the passes left then toggle it once each.
bool PassesLeftAreLikeTheLast(uint32_t i) {
  TapeLoopPass now{};
  now.PulseLength = P.PulseLength;
  now.Call = CallNow();
  now.EarLevel = P.EarLevel;
  TapeLoopPass &last = P.Pass[i];
  const uint8_t bit = static_cast<uint8_t>(1u << i);
  if ((P.PassSeen & bit) && now.PulseLength == last.PulseLength && now.Call == last.Call) {
    if (now.EarLevel == last.EarLevel)
      return true;
    if (last.Flipped) {
      if (P.LoopCount[i] & 1)
        Toggle();
      return true;
    }
    now.Flipped = 1;
  }
  last = now;
  P.PassSeen |= bit;
  return false;
}

void LoopEnd(const TapeBlock &b) {
  int i = FindLoop(b.DataLength);
  if (i < 0) {
    GoBy(1);
    return;
  }
  // Loops opened inside this one and left by a jump close with it.
  SetLoopDepth(static_cast<uint32_t>(i) + 1);
  P.LoopCount[i] = static_cast<uint8_t>(P.LoopCount[i] - 1);
  if (P.LoopCount[i] > 0 && !PassesLeftAreLikeTheLast(static_cast<uint32_t>(i))) {
    GoTo(b.DataLength);
  } else {
    SetLoopDepth(static_cast<uint32_t>(i));
    GoBy(1);
  }
}

// Passing blocks at the start of one call stops after this many loop steps;
// the next boundary goes on from there, so every call returns soon.
constexpr uint32_t ChainSlice = 4096;

// resumed: going on with a run of loop steps cut at the last call, whose
// block start was already seen.
void StartBlock(bool resumed) {
  if (TapeBlockCount == 0)
    return;
  // Blocks that end at their start chain to the next; the end block is passed
  // once per call, so a tape with nothing to play stops on it. A flow that
  // can never end (a jump or call cycle through blocks that take no time)
  // ends the tape where it comes round.
  bool rewound = false;
  uint32_t loopSteps = 0;
  if (resumed)
    P.PulseLength = P.HeldPulse;
  for (;; resumed = false) {
    if (!resumed && Current().Kind != TapeKindEnd && FlowRepeats())
      GoTo(TapeBlockCount - 1);
    TapeBlock &b = Current();
    P.Clock = 0;
    P.BlockDone = 0;
    P.PulseIndex = 0;
    P.ByteIndex = 0;
    P.DataPos = 0;
    switch (b.Kind) {
    case TapeKindStandard:
    case TapeKindTurbo:
      P.PulseLength = b.PilotPulse;
      P.Phase = 0;
      P.PulseIndex = 1;
      return;
    case TapeKindTone:
      P.PulseLength = b.PilotPulse;
      P.PulseIndex = 1;
      return;
    case TapeKindSequence:
      if (b.InitialLevel == 1)
        P.EarLevel = 0;
      else if (b.InitialLevel == 2)
        P.EarLevel = 0x40;
      P.SymbolPulse = 0;
      if (SequenceNext(b))
        return;
      GoBy(1);
      continue;
    case TapeKindPureData:
      StartDataBits(b);
      return;
    case TapeKindDirect:
      P.Phase = 0;
      if (FirstBit(b)) {
        P.PulseLength = b.OnePulse;
        P.EarLevel = CurrentBit(b) ? 0x40 : 0;
      } else {
        ClosingPause(b);
      }
      return;
    case TapeKindGeneral:
      GeneralSymbolStart(b, FirstBit(b));
      return;
    case TapeKindPause:
      P.PulseLength = TactsPerMs * b.PauseMs;
      return;
    case TapeKindLoopStart:
    case TapeKindLoopEnd:
      if (++loopSteps > ChainSlice) {
        // Taken up again at the next boundary, with the pulse length a
        // message block after the loop inherits.
        P.HeldPulse = P.PulseLength;
        P.PulseLength = 0;
        return;
      }
      if (b.Kind == TapeKindLoopStart)
        LoopStart(b);
      else
        LoopEnd(b);
      continue;
    case TapeKindCall:
      P.ReturnBlock = P.Block;
      P.CallIndex = 0;
      P.InCall = 1;
      P.PulseLength = 0;
      return;
    case TapeKindReturn:
      // Without a call being served the return passes like a glue block.
      if (P.InCall)
        GoTo(P.ReturnBlock);
      P.PulseLength = 0;
      return;
    case TapeKindStop48:
      if (MachineFamily == FamilySinclair && SinclairModel == Model48K) {
        TapePlaying = 0;
        TimePassed();
      }
      return;
    case TapeKindMessage:
      return;
    case TapeKindEnd:
      TapePlaying = 0;
      if (MaxSpeed)
        TapeEndedLeaveMaxSpeed = 1;
      TapeClearFlow();
      if (rewound || TapeBlockCount == 1) {
        P.PulseLength = 0;
        return;
      }
      rewound = true;
      GoTo(0);
      continue;
    default: // group marks, jump, select, descriptions, glue
      P.PulseLength = 0;
      return;
    }
  }
}

} // namespace

void TapeClearFlow() {
  P.InCall = 0;
  P.LoopDepth = 0;
  TimePassed();
}

void TapeClearBlock(uint32_t index) {
  if (index < TapeMaxBlocks)
    TapeBlockList[index] = TapeBlock{};
}

void TapeFree() {
  if (TapeLoaded || TapeBlockCount != 0) {
    for (uint32_t i = 0; i < TapeBlockCount; ++i)
      TapeBlockList[i] = TapeBlock{};
    TapeBlockCount = 0;
    TapeLoaded = 0;
    P.BlockDone = 0;
  }
  P.Block = 0;
}

void TapeStartBlock() { StartBlock(false); }

void TapeEdge() {
  if (P.Clock <= P.PulseLength)
    return;
  P.Clock -= P.PulseLength;
  if (TapeBlockCount == 0)
    return;
  if (P.PulseLength != 0)
    TimePassed();
  if (P.BlockDone) {
    // The next block may end at its start too and set it again.
    GoBy(1);
    TapeStartBlock();
    return;
  }
  TapeBlock &b = Current();
  switch (b.Kind) {
  case TapeKindStandard:
  case TapeKindTurbo:
  case TapeKindPureData:
    switch (P.Phase) {
    case 0:
      Toggle();
      if (P.PulseIndex < b.PilotCount) {
        P.PulseLength = b.PilotPulse;
        P.PulseIndex += 1;
      } else {
        P.PulseIndex = 0;
        if (b.DataLength != 0) {
          P.Phase = 1;
          P.PulseLength = b.Sync1Pulse;
        } else {
          // Pilot only: no syncs, no data, no pause.
          P.Phase = 4;
          P.PulseLength = 0;
        }
      }
      return;
    case 1:
      Toggle();
      P.Phase = 2;
      P.PulseLength = b.Sync2Pulse;
      return;
    case 2:
      Toggle();
      StartDataBits(b);
      return;
    case 3:
      Toggle();
      P.SymbolPulse -= 1;
      if (P.SymbolPulse > 0) {
        P.PulseLength = DataPulse(b);
      } else if (NextBit(b)) {
        P.SymbolPulse = 2;
        P.PulseLength = DataPulse(b);
      } else {
        ClosingPause(b);
      }
      return;
    default:
      P.BlockDone = 1;
      return;
    }
  case TapeKindTone:
    Toggle();
    if (P.PulseIndex < b.PilotCount) {
      P.PulseLength = b.PilotPulse;
      P.PulseIndex += 1;
    } else {
      GoBy(1);
      TapeStartBlock();
    }
    return;
  case TapeKindSequence:
    Toggle();
    if (!SequenceNext(b)) {
      GoBy(1);
      TapeStartBlock();
    }
    return;
  case TapeKindDirect:
    if (NextBit(b)) {
      P.PulseLength = b.OnePulse;
      P.EarLevel = CurrentBit(b) ? 0x40 : 0;
    } else {
      ClosingPause(b);
    }
    return;
  case TapeKindGeneral: {
    Toggle();
    const TapeSymbol &s = BitSymbol(b);
    if (!SymbolNextPulse(s))
      GeneralSymbolStart(b, NextBit(b));
    return;
  }
  case TapeKindJump:
    GoBy(b.JumpOffset);
    TapeStartBlock();
    return;
  case TapeKindCall: {
    const TapeBlock &call = TapeBlockList[P.ReturnBlock];
    if (P.InCall && P.CallIndex < call.DataLength) {
      int16_t offset = static_cast<int16_t>(SequenceEntry(call, P.CallIndex));
      P.CallIndex += 1;
      GoTo(static_cast<uint16_t>(P.ReturnBlock + offset));
    } else {
      P.InCall = 0;
      GoBy(1);
    }
    TapeStartBlock();
    return;
  }
  case TapeKindLoopStart: // a run of loop steps cut short at the start
  case TapeKindLoopEnd:
    StartBlock(true);
    return;
  case TapeKindEnd:
    TapeStartBlock();
    return;
  default: // pause, marks, stop, descriptions, message, glue: no level change
    GoBy(1);
    TapeStartBlock();
    return;
  }
}
