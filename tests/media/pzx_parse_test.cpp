// PZX parsing and what its blocks play like.
#include <gtest/gtest.h>

#include "machine/machine_state.h"
#include "media/tape.h"
#include "tape_fixtures.h"

using namespace tapetest;

namespace {

// Builds PZX tapes in memory, parses them and checks the resulting block list or the pulse lengths
// heard when it plays. ParsePzx reports through globals: the block list, its count, the loaded
// flag and the error text. Since these outlive a test, the fixture frees the tape and lowers the
// ear level before each one.
class PzxParseTest : public ::testing::Test {
protected:
  void SetUp() override {
    TapeFree();
    TapePlayer.EarLevel = 0;
  }
};

Bytes Pulses(std::initializer_list<uint16_t> words) {
  Bytes b;
  for (uint16_t w : words)
    b.U16(w);
  return b;
}

// For a pulse sequence DataLength counts 16-bit entries, not bytes, hence the index 2 * i.
std::vector<uint16_t> Entries(const TapeBlock &b) {
  std::vector<uint16_t> out;
  for (uint32_t i = 0; i < b.DataLength; ++i)
    out.push_back(static_cast<uint16_t>(b.Data[2 * i] | (b.Data[2 * i + 1] << 8)));
  return out;
}

TEST_F(PzxParseTest, PulseEntriesExpand) {
  Bytes t = Pzx();
  // 0x8003 0x0100 is three pulses of 256, and 500 stands alone. 0x8000 before 7 is a count of zero
  // and adds nothing. 0x8002 0x8000 0x0123 is two pulses in the long form, whose first word
  // carries the high bits.
  PzxBlock(t, "PULS", Pulses({0x8003, 0x0100, 500, 0x8000, 7, 0x8002, 0x8000, 0x0123}));
  ASSERT_TRUE(ParsePzx(t)) << TapeParseError;
  const TapeBlock &b = TapeBlockList[0];
  EXPECT_EQ(b.Kind, TapeKindSequence);
  EXPECT_EQ(Entries(b), (std::vector<uint16_t>{256, 256, 256, 500, 0x0123, 0x0123}));
  EXPECT_EQ(b.InitialLevel, 0);
}

TEST_F(PzxParseTest, PauseMillisecondsAreClampedNotWrapped) {
  struct Case {
    uint32_t tstates;
    uint16_t ms;
  };
  // A millisecond is 3500 T-states, rounded down, so 3499 gives 0. The top bit is not part of the
  // duration: 0x80000000 | 7000 gives 2. 65536 * 3500 would be 65536 ms, which wraps to 0 in 16
  // bits and must give 65535.
  for (const Case &c : {Case{3500000, 1000}, Case{3499, 0}, Case{0x80000000u | 7000, 2},
                        Case{65536u * 3500, 65535}, Case{0x7FFFFFFF, 65535}}) {
    Bytes t = Pzx();
    PzxBlock(t, "PAUS", Bytes{}.U32(c.tstates));
    ASSERT_TRUE(ParsePzx(t));
    EXPECT_EQ(TapeBlockList[0].Kind, TapeKindPause);
    EXPECT_EQ(TapeBlockList[0].PauseMs, c.ms) << c.tstates;
  }
}

TEST_F(PzxParseTest, DataBlockPlaysItsSymbolsAndSetsThePulseLevel) {
  Bytes t = Pzx();
  PzxBlock(t, "PULS", Pulses({300}));
  Bytes data;
  // The count word asks for three bits. 0xA0 starts with 1, 0, 1, and with 100, 100 for a zero and
  // 200, 200 for a one this plays as 200, 200, 100, 100, 200, 200 after the 300 pulse.
  data.U32(0x80000003).U16(945).U8(2).U8(2).U16(100).U16(100).U16(200).U16(200).U8(0xA0);
  PzxBlock(t, "DATA", data);
  ASSERT_TRUE(ParsePzx(t)) << TapeParseError;
  EXPECT_EQ(TapeBlockList[0].InitialLevel, 2);
  const TapeBlock &b = TapeBlockList[1];
  EXPECT_EQ(b.Kind, TapeKindGeneral);
  EXPECT_EQ(b.DataLength, 1u);
  EXPECT_EQ(b.LastByteBits, 3);
  EXPECT_EQ(b.PauseMs, 0);
  TapeStartBlock();
  EXPECT_EQ(TapePlayer.EarLevel, 0x40);
  EXPECT_EQ(Lengths(Signal(PlayPulses())), (std::vector<uint64_t>{300, 200, 200, 100, 100, 200, 200}));
}

TEST_F(PzxParseTest, StopBrowseAndUnknownTags) {
  MachineFamily = FamilyPentagon;
  Bytes t = Pzx();
  PzxBlock(t, "STOP", Bytes{}.U16(0));
  PzxBlock(t, "STOP", Bytes{}.U16(1));
  PzxBlock(t, "BRWS", Bytes{}.Text("Side A"));
  PzxBlock(t, "ABCD", Bytes{}.U32(99));
  PzxBlock(t, "PZXT", Bytes{}.U16(1));
  PzxBlock(t, "PULS", Pulses({640}));
  ASSERT_TRUE(ParsePzx(t)) << TapeParseError;
  // Six blocks follow the header, yet the count is 7: the list has one more entry after the last
  // block of the file.
  ASSERT_EQ(TapeBlockCount, 7u);
  EXPECT_EQ(TapeBlockList[0].Kind, TapeKindPause);
  EXPECT_EQ(TapeBlockList[0].PauseMs, 0);
  EXPECT_EQ(TapeBlockList[1].Kind, TapeKindStop48);
  EXPECT_EQ(TapeBlockList[2].Kind, TapeKindText);
  EXPECT_EQ(TapeBlockList[2].DataLength, 6u);
  EXPECT_EQ(TapeBlockList[3].Kind, TapeKindGlue);
  EXPECT_EQ(TapeBlockList[4].Kind, TapeKindGlue);
  // Nothing before the pulse takes time on a 128K.
  EXPECT_EQ(Lengths(Signal(PlayPulses())), (std::vector<uint64_t>{640}));
}

TEST_F(PzxParseTest, FailuresLeaveNoTape) {
  auto with = [](const std::string &tag, const Bytes &body) {
    Bytes t = Pzx();
    return PzxBlock(t, tag, body);
  };
  Bytes cutBlock = Pzx().Text("PULS").U32(10).U16(5);
  Bytes cutHeader = Bytes{}.Text("PZXT").U32(50).U16(1);
  // 0xFFFF is a repeat count of 32767, so this makes 32767 + 32767 + 2 = 65536 pulses, one more
  // than 16 bits can count.
  Bytes manyPulses = Pulses({0xFFFF, 300, 0xFFFF, 300, 0x8002, 300});
  struct Case {
    const char *name;
    Bytes tape;
  };
  std::vector<Case> cases = {
      {"pulse of 65536", with("PULS", Pulses({0x8002, 0x8001, 0x0000}))},
      {"first count 0", with("PULS", Pulses({0x8000, 100}))},
      {"odd pulse bytes", with("PULS", Bytes{}.U16(100).U8(1))},
      {"long form cut", with("PULS", Pulses({0x8001}))},
      {"block past the file", cutBlock},
      {"header past the file", cutHeader},
      {"pause cut", with("PAUS", Bytes{}.U16(1))},
      {"data symbols cut", with("DATA", Bytes{}.U32(8).U16(0).U8(2).U8(2).U16(1))},
      {"data bits cut", with("DATA", Bytes{}.U32(9).U16(0).U8(0).U8(0).U8(1))},
      {"stop cut", with("STOP", Bytes{}.U8(1))},
      {"65536 pulses", with("PULS", manyPulses)},
  };
  for (const Case &c : cases) {
    // A good tape is loaded first, so the zeros below show that the failed parse removed it.
    Bytes good = Pzx();
    ASSERT_TRUE(ParsePzx(PzxBlock(good, "PULS", Pulses({1}))));
    EXPECT_FALSE(ParsePzx(c.tape)) << c.name;
    EXPECT_EQ(TapeLoaded, 0) << c.name;
    EXPECT_EQ(TapeBlockCount, 0u) << c.name;
  }
}

TEST_F(PzxParseTest, MissingSignatureKeepsTheTape) {
  Bytes t = Pzx();
  ASSERT_TRUE(ParsePzx(PzxBlock(t, "PULS", Pulses({1, 2}))));
  Bytes bad = t;
  // Spoils the last letter of the signature. Unlike the failures above, this one must be found
  // before the old tape is freed.
  bad.b[3] = 'X';
  EXPECT_FALSE(ParsePzx(bad));
  EXPECT_EQ(TapeLoaded, 1);
  EXPECT_EQ(TapeBlockCount, 2u);
}

} // namespace
