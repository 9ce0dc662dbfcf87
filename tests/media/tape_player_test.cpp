// The pulse player on small tapes: pulse trains by block kind, the flow
// blocks (loops, jumps, calls), the end of the tape and the 48K stop.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "machine/frame_loop.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "media/tape.h"
#include "support/test_support.h"
#include "tape_fixtures.h"

using namespace tapetest;

namespace {

std::vector<uint64_t> Rep(uint64_t length, size_t n) { return std::vector<uint64_t>(n, length); }
std::vector<uint64_t> Cat(std::initializer_list<std::vector<uint64_t>> parts) {
  std::vector<uint64_t> out;
  for (const auto &p : parts)
    out.insert(out.end(), p.begin(), p.end());
  return out;
}

class TapePlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    TapeFree();
    TapePlaying = 0;
    TapeEndedLeaveMaxSpeed = 0;
    MaxSpeed = 0;
    MachineFamily = FamilySinclair;
    SinclairModel = Model128K;
    TapePlayer.EarLevel = 0;
  }
  void Load(const Bytes &t) { ASSERT_TRUE(ParseTzx(t)) << TapeParseError; }
};

Bytes Tone(Bytes t, uint16_t length, uint16_t count) { return t.U8(0x12).U16(length).U16(count); }

TEST_F(TapePlayerTest, StandardBlockPlaysPilotSyncsBitsAndPause) {
  struct Case {
    std::vector<uint8_t> data;
    size_t pilot;
  };
  for (const Case &c : {Case{{0x00, 0xFF}, 8064}, Case{{0xFF, 0x00}, 3220}}) {
    SetUp();
    Load(Tzx().U8(0x10).U16(2).U16(2).Raw(c.data));
    std::vector<uint64_t> bits;
    for (uint8_t byte : c.data)
      for (int bit = 7; bit >= 0; --bit) {
        auto pulse = Rep((byte >> bit) & 1 ? 1710 : 855, 2);
        bits.insert(bits.end(), pulse.begin(), pulse.end());
      }
    auto pulses = PlayPulses();
    EXPECT_EQ(Lengths(pulses), Cat({Rep(2168, c.pilot), {667, 735}, bits, {7000}})) << c.pilot;
    // Every pulse but the pause ends with a level change.
    for (size_t i = 1; i < pulses.size(); ++i)
      ASSERT_NE(pulses[i].level, pulses[i - 1].level) << i;
    EXPECT_EQ(TapePlayer.Block, 0);
    EXPECT_EQ(TapePlaying, 0);
  }
}

TEST_F(TapePlayerTest, BlockWithoutDataPlaysOnlyItsPilot) {
  Load(Tone(Tzx().U8(0x10).U16(1000).U16(0), 100, 1));
  EXPECT_EQ(Lengths(Signal(PlayPulses())), Cat({Rep(2168, 3220), {100}}));
}

TEST_F(TapePlayerTest, TurboBlockPlaysOnlyTheLastByteBitsItNames) {
  // bits 7, 6, 5 of 0xA0 are 1, 0, 1; the rest of the byte is not played
  Load(Tzx().U8(0x11).U16(1000).U16(300).U16(400).U16(500).U16(900).U16(2).U8(3).U16(0).U24(1).U8(0xA0));
  EXPECT_EQ(Lengths(PlayPulses()), (std::vector<uint64_t>{1000, 1000, 300, 400, 900, 900, 500, 500, 900, 900, 0}));
}

TEST_F(TapePlayerTest, PureDataAndToneAndSequence) {
  Bytes t = Tzx();
  t.U8(0x14).U16(300).U16(600).U8(2).U16(0).U24(1).U8(0x40); // bits 0, 1
  t = Tone(t, 250, 3);
  t.U8(0x13).U8(2).U16(111).U16(222);
  Load(t);
  EXPECT_EQ(Lengths(Signal(PlayPulses())), (std::vector<uint64_t>{300, 300, 600, 600, 250, 250, 250, 111, 222}));
}

TEST_F(TapePlayerTest, OneBoundaryPerCallAndTheExcessCarries) {
  Load(Tone(Tzx(), 100, 3));
  TapePlaying = 1;
  TapePlayer.Clock = 250;
  TapeEdge();
  EXPECT_EQ(TapePlayer.Clock, 150u);
  EXPECT_EQ(TapePlayer.PulseIndex, 2u);
  TapeEdge();
  EXPECT_EQ(TapePlayer.Clock, 50u);
  EXPECT_EQ(TapePlayer.PulseIndex, 3u);
  TapeEdge(); // 50 is not above 100
  EXPECT_EQ(TapePlayer.PulseIndex, 3u);
}

TEST_F(TapePlayerTest, ZeroPausePassesAtTheNextInstruction) {
  Load(Tone(Tzx().U8(0x20).U16(0), 700, 1));
  TapePlaying = 1;
  TapePlayer.Clock += 4;
  TapeEdge();
  EXPECT_EQ(TapePlayer.Block, 1);
  EXPECT_EQ(TapePlayer.PulseLength, 700u);
}

TEST_F(TapePlayerTest, MessageLastsAsLongAsThePauseBeforeIt) {
  // Directly after the pause, and after more loop steps than one call takes.
  for (uint32_t loops : {0u, 1400u}) {
    SetUp();
    Bytes t = Tzx().U8(0x10).U16(1000).U16(1).U8(0xFF);
    for (uint32_t i = 0; i < loops; ++i)
      t.U8(0x24).U16(2).U8(0x25);
    t.U8(0x31).U8(5).U8(2).Text("hi");
    Load(Tone(t, 100, 1));
    std::vector<uint64_t> lengths;
    for (uint64_t n : Lengths(PlayPulses()))
      if (n != 0)
        lengths.push_back(n);
    ASSERT_GE(lengths.size(), 3u);
    EXPECT_EQ(std::vector<uint64_t>(lengths.end() - 3, lengths.end()), (std::vector<uint64_t>{3500000, 3500000, 100}))
        << loops << " loops";
  }
}

TEST_F(TapePlayerTest, LoopRepeatsItsBody) {
  for (uint16_t count : {1, 3, 256}) {
    SetUp();
    Load(Tone(Tone(Tzx().U8(0x24).U16(count), 123, 1).U8(0x25), 77, 1));
    auto lengths = Lengths(Signal(PlayPulses()));
    EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 123u), count);
    EXPECT_EQ(lengths.back(), 77u);
  }
}

TEST_F(TapePlayerTest, LoopPassesWithoutTimeLeaveTheLevelEachPassWould) {
  // Each pass toggles the level with an empty pulse, or forces it high with
  // a generalized block whose pilot is a level mark only.
  auto flip = [](Bytes t) { return Tone(t, 0, 1); };
  Bytes high;
  high.U16(0).U32(1).U8(1).U8(1).U32(0).U8(0).U8(2);
  high.U8(3).U16(0).U8(0).U16(1).U8(0).U8(0);
  auto forceHigh = [&high](Bytes t) { return t.U8(0x19).U32(high.size()).Raw(high.b); };
  auto loop = [](Bytes t, uint16_t count) { return t.U8(0x24).U16(count); };
  auto end = [](Bytes t) { return t.U8(0x25); };
  struct Case {
    const char *name;
    Bytes body; // between tone 101 (level 0) and tone 102
    uint8_t level102;
  };
  const Bytes start = Tone(Tzx(), 101, 1);
  const Case cases[] = {
      {"255 toggles", end(flip(loop(start, 255))), 0},
      {"254 toggles", end(flip(loop(start, 254))), 0x40},
      {"256 toggles", end(flip(loop(start, 0))), 0x40},
      {"3 times 255 toggles", end(end(flip(loop(loop(start, 3), 255)))), 0},
      {"2 times 255 toggles", end(end(flip(loop(loop(start, 2), 255)))), 0x40},
      {"a toggle then high, 255 times", end(forceHigh(flip(loop(start, 255)))), 0x40},
  };
  for (const Case &c : cases) {
    SetUp();
    Load(Tone(c.body, 102, 1));
    std::vector<Piece> expected{{0, 101}};
    if (c.level102 == 0)
      expected.back().length += 102;
    else
      expected.push_back({0x40, 102});
    EXPECT_EQ(Signal(PlayPulses()), expected) << c.name;
  }
}

TEST_F(TapePlayerTest, CallPlaysEachRangeThenGoesOnAfterTheCall) {
  Bytes t = Tzx().U8(0x26).U16(2).U16(2).U16(4); // 0: call +2, +4
  t = Tone(t, 101, 1);                           // 1
  t = Tone(t, 102, 1);                           // 2
  t.U8(0x27);                                    // 3
  t = Tone(t, 104, 1);                           // 4
  t.U8(0x27);                                    // 5: with no call served, a return passes
  t = Tone(t, 106, 1);                           // 6
  Load(t);
  EXPECT_EQ(Lengths(Signal(PlayPulses())), (std::vector<uint64_t>{102, 104, 101, 102, 104, 106}));
}

TEST_F(TapePlayerTest, ReturnWithoutCallTakesNoTime) {
  Load(Tone(Tzx().U8(0x27), 100, 2));
  EXPECT_EQ(Lengths(PlayPulses()), (std::vector<uint64_t>{0, 100, 100}));
}

TEST_F(TapePlayerTest, EndOfTapeRewindsStopsAndLeavesMaxSpeed) {
  for (uint8_t maxSpeed : {0, 1}) {
    SetUp();
    MaxSpeed = maxSpeed;
    Load(Tone(Tone(Tzx(), 100, 1), 200, 1));
    PlayPulses();
    EXPECT_EQ(TapePlaying, 0);
    EXPECT_EQ(TapePlayer.Block, 0);
    EXPECT_EQ(TapePlayer.PulseLength, 100u);
    EXPECT_EQ(TapeEndedLeaveMaxSpeed, maxSpeed);
  }
}

TEST_F(TapePlayerTest, StopBlockStopsOnlyThe48K) {
  struct Case {
    uint8_t family, model;
    bool stops;
  };
  for (const Case &c : {Case{FamilySinclair, Model48K, true}, Case{FamilyPentagon, Model48K, false},
                        Case{FamilySinclair, Model128K, false}}) {
    SetUp();
    MachineFamily = c.family;
    SinclairModel = c.model;
    Load(Tone(Tone(Tzx(), 100, 1).U8(0x2A).U32(0), 200, 1));
    auto first = Lengths(PlayPulses());
    if (!c.stops) {
      EXPECT_EQ(first, (std::vector<uint64_t>{100, 100, 200})) << int(c.family);
      continue;
    }
    EXPECT_EQ(first, (std::vector<uint64_t>{100}));
    EXPECT_EQ(TapePlayer.Block, 1);
    // Played again, the stop lasts as long as the pulse before it.
    EXPECT_EQ(Lengths(PlayPulses()), (std::vector<uint64_t>{100, 200}));
  }
}

TEST_F(TapePlayerTest, DirectRecordingFollowsTheBits) {
  Load(Tzx().U8(0x15).U16(50).U16(0).U8(8).U24(2).Raw({0x80, 0x01}));
  EXPECT_EQ(TapePlayer.EarLevel, 0x40);
  EXPECT_EQ(Signal(PlayPulses()), (std::vector<Piece>{{0x40, 50}, {0, 700}, {0x40, 50}}));
}

TEST_F(TapePlayerTest, GeneralizedSymbolsApplyTheirLevelFlags) {
  // Symbol 0: forced high, 300; symbol 1: forced low, 400; an empty symbol
  // would play nothing. Bits 1, 0, 0.
  Bytes body;
  body.U16(2).U32(0).U8(0).U8(0).U32(3).U8(1).U8(2);
  body.U8(3).U16(300).U8(2).U16(400).U8(0x80);
  Load(Tzx().U8(0x19).U32(body.size()).Raw(body.b));
  TapePlayer.EarLevel = 0x40;
  EXPECT_EQ(Signal(PlayPulses()), (std::vector<Piece>{{0, 400}, {0x40, 600}, {0, 7000}}));
}

TEST_F(TapePlayerTest, SymbolWithoutPulsesPlaysNothing) {
  // Symbol 0 has only zero lengths; bits 1, 0, 1.
  Bytes body;
  body.U16(0).U32(0).U8(0).U8(0).U32(3).U8(2).U8(2);
  body.U8(0).U16(0).U16(0).U8(0).U16(150).U16(0).U8(0xA0);
  Load(Tzx().U8(0x19).U32(body.size()).Raw(body.b));
  EXPECT_EQ(Lengths(Signal(PlayPulses())), (std::vector<uint64_t>{150, 150}));
}

TEST_F(TapePlayerTest, SequenceEndingInMarkersStopsAtItsEnd) {
  // Pilot: symbol 0 (500) three times, then symbol 1 (force high, no pulses).
  Bytes body;
  body.U16(1).U32(2).U8(1).U8(2).U32(0).U8(0).U8(2);
  body.U8(0).U16(500).U8(3).U16(0);
  body.U8(0).U16(3).U8(1).U16(1);
  body.U8(0).U8(0);
  Load(Tzx().U8(0x19).U32(body.size()).Raw(body.b));
  EXPECT_EQ(Signal(PlayPulses()), (std::vector<Piece>{{0, 500}, {0x40, 500}, {0, 500}, {0x40, 3500}}));
}

TEST_F(TapePlayerTest, JumpOverAGeneralizedBlockLandsOnTheNamedBlock) {
  Bytes body;
  body.U16(0).U32(1).U8(1).U8(1).U32(0).U8(0).U8(2);
  body.U8(0).U16(999).U8(0).U16(5).U8(0).U8(0);
  Bytes t = Tzx().U8(0x23).U16(2);  // TZX block 0: jump to block 2
  t.U8(0x19).U32(body.size()).Raw(body.b); // 1: four list entries
  t = Tone(t, 111, 1);              // 2
  t = Tone(t, 222, 1);              // 3
  Load(t);
  EXPECT_EQ(TapeBlockCount, 8u);
  EXPECT_EQ(Lengths(Signal(PlayPulses())), (std::vector<uint64_t>{111, 222}));
}

TEST_F(TapePlayerTest, CallIntoAndAfterAGeneralizedBlock) {
  Bytes body;
  body.U16(0).U32(1).U8(1).U8(1).U32(0).U8(0).U8(2);
  body.U8(0).U16(999).U8(0).U16(1).U8(0).U8(0);
  Bytes t = Tzx().U8(0x26).U16(1).U16(2); // 0: call block 2
  t.U8(0x23).U16(4);                      // 1: jump to block 5
  t.U8(0x19).U32(body.size()).Raw(body.b); // 2
  t = Tone(t, 333, 1);                    // 3
  t.U8(0x27);                             // 4
  t = Tone(t, 444, 1);                    // 5
  Load(t);
  EXPECT_EQ(Lengths(Signal(PlayPulses())), (std::vector<uint64_t>{999, 333, 444}));
}

// Plays through TapeTick, each instruction one T-state past the current
// pulse, at most `budget` boundaries; false (and why, on standard error)
// unless the tape ended with the pulses expected.
bool PlayToTheEnd(const std::vector<uint64_t> &expected, uint64_t budget) {
  std::vector<uint64_t> played;
  TapePlaying = 1;
  uint64_t steps = 0;
  for (; TapePlaying && steps < budget; ++steps) {
    if (TapePlayer.PulseLength != 0)
      played.push_back(TapePlayer.PulseLength);
    TapePlayer.Clock = TapePlayer.PulseLength;
    TactsBeforeOp = 0;
    TactsAfterOp = 1;
    TapeTick();
  }
  if (TapePlaying) {
    std::fprintf(stderr, "still playing after %llu boundaries, at block %u\n",
                 static_cast<unsigned long long>(steps), TapePlayer.Block);
    return false;
  }
  if (played != expected) {
    std::fprintf(stderr, "played %zu pulses:", played.size());
    for (size_t i = 0; i < played.size() && i < 40; ++i)
      std::fprintf(stderr, " %llu", static_cast<unsigned long long>(played[i]));
    std::fprintf(stderr, "\n");
    return false;
  }
  return true;
}

// Opens the file as the pending-file loader and the command line do, then
// plays it to its end twice: the second time from where the end rewound it.
bool OpenAndPlayTwice(const std::string &path, bool pzx, const std::vector<uint64_t> &expected) {
  if (pzx)
    OpenPZX(path);
  else
    OpenTZX(path);
  if (!TapeLoaded) {
    std::fprintf(stderr, "not loaded: %s\n", TapeParseError.c_str());
    return false;
  }
  const uint64_t budget = uint64_t{1} << 24;
  return PlayToTheEnd(expected, budget) && PlayToTheEnd(expected, budget);
}

TEST_F(TapePlayerTest, BadFlowLayoutsOpenAndPlayToTheirEnd) {
  auto loop = [](Bytes t, uint16_t count) { return t.U8(0x24).U16(count); };
  auto end = [](Bytes t) { return t.U8(0x25); };
  auto texts = [](Bytes t, int n) {
    for (int i = 0; i < n; ++i)
      t.U8(0x30).U8(1).Text("x");
    return t;
  };
  struct Case {
    const char *name;
    Bytes tape;
    std::vector<uint64_t> pulses;
    bool pzx = false;
  };
  Bytes tooDeep = Tzx(); // one loop more than the player keeps open, each of 2
  for (uint32_t i = 0; i <= TapeMaxLoopDepth; ++i)
    tooDeep = loop(tooDeep, 2);
  tooDeep = Tone(tooDeep, 101, 1);
  for (uint32_t i = 0; i <= TapeMaxLoopDepth; ++i)
    tooDeep = end(tooDeep);
  Bytes deepEmpty = Tzx();
  for (uint32_t i = 0; i < TapeMaxLoopDepth; ++i)
    deepEmpty = loop(deepEmpty, 0);
  for (uint32_t i = 0; i < TapeMaxLoopDepth; ++i)
    deepEmpty = end(deepEmpty);
  Bytes deepTexts = Tzx(); // 256 to the eighth passes over two texts
  for (uint32_t i = 0; i < TapeMaxLoopDepth; ++i)
    deepTexts = loop(deepTexts, 0);
  deepTexts = texts(deepTexts, 2);
  for (uint32_t i = 0; i < TapeMaxLoopDepth; ++i)
    deepTexts = end(deepTexts);
  // Data blocks that end where they start: no pulses, no pause.
  Bytes emptyData = Bytes{}.U32(8).U16(0).U8(0).U8(0).U8(0xAA);
  Bytes pzxEmpty = Pzx();
  PzxBlock(pzxEmpty, "DATA", emptyData);
  PzxBlock(pzxEmpty, "DATA", emptyData);
  Bytes pzxEmptyThenPulse = pzxEmpty;
  PzxBlock(pzxEmptyThenPulse, "DATA", emptyData);
  PzxBlock(pzxEmptyThenPulse, "PULS", Bytes{}.U16(101));
  Bytes zeroSymbols; // no pilot; 8 bits whose symbols have one pulse of 0
  zeroSymbols.U16(0).U32(0).U8(0).U8(0).U32(8).U8(1).U8(2).U8(0).U16(0).U8(0).U16(0).U8(0xAA);
  Bytes tzxEmpty = Tzx();
  for (int i = 0; i < 2; ++i)
    tzxEmpty.U8(0x19).U32(zeroSymbols.size()).Raw(zeroSymbols.b);
  Bytes tzxNoData = Tzx(); // pure data blocks of no bytes and no pause
  for (int i = 0; i < 3; ++i)
    tzxNoData.U8(0x14).U16(500).U16(900).U8(8).U16(0).U24(0);
  const Case cases[] = {
      {"loop in a loop, nothing inside", end(end(loop(loop(Tzx(), 2), 2))), {}},
      {"a start and two ends", end(end(loop(Tzx(), 2))), {}},
      {"nested loops pair with their own starts",
       Tone(end(Tone(end(Tone(loop(loop(Tzx(), 2), 3), 101, 1)), 102, 1)), 103, 1),
       Cat({Rep(101, 3), {102}, Rep(101, 3), {102, 103}})},
      {"an extra end after a loop passes", Tone(end(end(Tone(loop(Tzx(), 2), 101, 1))), 102, 1), {101, 101, 102}},
      {"an end with no start passes", Tone(end(Tzx()), 101, 1), {101}},
      {"count 0 plays 256 times", Tone(end(Tone(loop(Tzx(), 0), 101, 1)), 102, 1), Cat({Rep(101, 256), {102}})},
      {"count 0 around nothing", Tone(end(loop(Tzx(), 0)), 102, 1), {102}},
      {"count 1 plays once", Tone(end(Tone(loop(Tzx(), 1), 101, 1)), 102, 1), {101, 102}},
      {"a loop around the end block", Tone(loop(Tzx(), 2), 101, 1), {101}},
      {"too deep: the outermost loop plays once", tooDeep, Rep(101, size_t{1} << TapeMaxLoopDepth)},
      // A flow that ends plays to its end however long its loops run.
      {"empty loops nested as deep as kept", Tone(deepEmpty, 102, 1), {102}},
      {"loops of 255 in 255 around 64 texts",
       Tone(end(end(texts(loop(loop(Tone(Tzx(), 101, 1), 255), 255), 64))), 102, 1), {101, 102}},
      {"loops of 256 eight deep around two texts", Tone(Tone(deepTexts, 102, 1), 101, 1), {102, 101}},
      {"a loop around a call of texts", Tone(end(Tzx().U8(0x24).U16(200).U8(0x26).U16(2).U16(2).U16(2).U8(0x23).U16(3)
                                                  .U8(0x30).U8(1).Text("x").U8(0x27)), 102, 1), {102}},
      // Blocks that end at their start, however many in a row, are passed.
      {"PZX data blocks without pulses", pzxEmpty, {}, true},
      {"PZX data blocks without pulses, then a pulse", pzxEmptyThenPulse, {101}, true},
      {"TZX generalized blocks of zero-length pulses", Tone(tzxEmpty, 101, 1), {101}},
      {"TZX pure data blocks without data", Tone(tzxNoData, 101, 1), {101}},
      // Flows that can never end end the tape, and what follows is not played.
      {"a jump of 0", Tone(Tone(Tzx(), 101, 1).U8(0x23).U16(0), 102, 1), {101}},
      {"a jump back over a text", Tone(Tzx(), 101, 1).U8(0x30).U8(1).Text("x").U8(0x23).U16(0xFFFF), {101}},
      {"a call of itself", Tone(Tzx().U8(0x26).U16(1).U16(0), 101, 1), {}},
      {"a call whose range jumps back to it", Tone(Tzx().U8(0x26).U16(1).U16(1).U8(0x23).U16(0xFFFF), 101, 1), {}},
      {"a jump back over loops of 255 in 255 around 64 texts",
       Tone(end(end(texts(loop(loop(Tone(Tzx(), 101, 1), 255), 255), 64))).U8(0x23).U16(static_cast<uint16_t>(-67)),
            102, 1),
       {101}},
      {"a jump back into a loop's body", Tone(Tzx(), 101, 1).U8(0x24).U16(3).U8(0x30).U8(1).Text("x").U8(0x25)
                                             .U8(0x23).U16(static_cast<uint16_t>(-2)),
       {101}},
  };
  kvtest::TempDir dir;
  for (const Case &c : cases) {
    SetUp();
    const std::string path = (dir / (c.pzx ? "bad.pzx" : "bad.tzx")).string();
    kvtest::WriteFileBytes(path, c.tape.b);
    // Played in a child that a hang cannot hold: the deadline is far beyond
    // what the work takes and only turns a freeze into a failure.
    EXPECT_EXIT(
        {
          alarm(60);
          std::_Exit(OpenAndPlayTwice(path, c.pzx, c.pulses) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.name;
  }
}

TEST_F(TapePlayerTest, TargetsOutsideTheTapeEndIt) {
  Load(Tone(Tzx().U8(0x23).U16(0x8000), 100, 1));
  EXPECT_EQ(TapeBlockList[0].JumpOffset, 2);
  EXPECT_EQ(Lengths(PlayPulses()), (std::vector<uint64_t>{0}));
  EXPECT_EQ(TapePlaying, 0);
}

} // namespace
