// Register text and the parsers of the debugger window's boxes, in both
// settings of the "Hex" box.
#include <gtest/gtest.h>

#include <string>

#include "debugger/debug_numbers.h"

namespace {

class HexBox : public ::testing::Test {
protected:
  void SetUp() override { saved_ = DebugHex; }
  void TearDown() override { DebugHex = saved_; }
  bool saved_ = true;
};

TEST(DebugNumbers, ValueTexts) {
  EXPECT_EQ(HexWordText(0), "#0000");
  EXPECT_EQ(HexWordText(0xBEEF), "#BEEF");
  EXPECT_EQ(HexByteText(10), "#0A");
  EXPECT_EQ(HexByteText(0xFF), "#FF");
  EXPECT_EQ(BinaryText(5), "00000101");
  EXPECT_EQ(BinaryText(0x80), "10000000");
  EXPECT_EQ(StripHexText(" #12 #3 4# "), "1234");
}

TEST(DebugNumbers, TheHexBoxStartsOn) { EXPECT_TRUE(DebugHex); }

constexpr int32_t Def = 0x4242; // the register's current value
constexpr int32_t Bad = -2;     // the table's mark for "the caller's default"

struct Case {
  const char *text;
  int32_t hexWord, hexByte; // ParseWord / ParseByte with the "Hex" box on
  int32_t decWord, decByte; // the same with it off (and ParseWordDec / ParseByteDec)
};

// Bad rows give the default for the boxes and -1 for the stack grid.
const Case Cases[] = {
    {"#12 34", 0x1234, Bad, Bad, Bad},
    {"ffff", 0xFFFF, Bad, Bad, Bad},
    {"FFFF", 0xFFFF, Bad, Bad, Bad},
    {"10000", Bad, Bad, 10000, Bad},
    {"0001", 1, 1, 1, 1},
    {"000000000000FF", 0xFF, 0xFF, Bad, Bad},
    {"#FF", 0xFF, 0xFF, Bad, Bad},
    {"100", 0x100, Bad, 100, 100},
    {"255", 0x255, Bad, 255, 255},
    {"256", 0x256, Bad, 256, Bad},
    {"1234", 0x1234, Bad, 1234, Bad},
    {"65535", Bad, Bad, 65535, Bad},
    {"65536", Bad, Bad, Bad, Bad},
    {"99999999999", Bad, Bad, Bad, Bad},
    {"0", 0, 0, 0, 0},
    {"0000000000000000000000", 0, 0, 0, 0},
    {"G", Bad, Bad, Bad, Bad},
    {"12G", Bad, Bad, Bad, Bad},
    {"0x10", Bad, Bad, Bad, Bad},
    {"", Bad, Bad, Bad, Bad},
    {"#", Bad, Bad, Bad, Bad},
    {"# #", Bad, Bad, Bad, Bad},
    {"#1234", 0x1234, Bad, Bad, Bad},
    {"12 3", 0x123, Bad, Bad, Bad},
    {" 7", 7, 7, Bad, Bad},
    {"-1", Bad, Bad, Bad, Bad},
    {"+1", Bad, Bad, Bad, Bad},
    {"1A", 0x1A, 0x1A, Bad, Bad},
};

int32_t Expect(int32_t v, int32_t def) { return v == Bad ? def : v; }

TEST_F(HexBox, ParsersFollowTheHexBox) {
  for (const Case &c : Cases) {
    SCOPED_TRACE(std::string("\"") + c.text + "\"");
    DebugHex = true;
    EXPECT_EQ(ParseWord(c.text, Def), Expect(c.hexWord, Def));
    EXPECT_EQ(ParseByte(c.text, Def), Expect(c.hexByte, Def));
    EXPECT_EQ(ParseStackWord(c.text), Expect(c.hexWord, -1));
    EXPECT_EQ(ParseWordDec(c.text, Def), Expect(c.decWord, Def));
    EXPECT_EQ(ParseByteDec(c.text, Def), Expect(c.decByte, Def));
    EXPECT_EQ(ParseStackWordDec(c.text), Expect(c.decWord, -1));
    DebugHex = false;
    EXPECT_EQ(ParseWord(c.text, Def), Expect(c.decWord, Def));
    EXPECT_EQ(ParseByte(c.text, Def), Expect(c.decByte, Def));
    // The decimal boxes and the stack parsers do not follow the box.
    EXPECT_EQ(ParseWordDec(c.text, Def), Expect(c.decWord, Def));
    EXPECT_EQ(ParseStackWord(c.text), Expect(c.hexWord, -1));
  }
}

TEST_F(HexBox, LongTextIsCutBeforeParsing) {
  // 255 zeros and a one: the one is cut off.
  const std::string longZeros = std::string(255, '0') + "1";
  DebugHex = true;
  EXPECT_EQ(ParseWord(longZeros, Def), 0);
  DebugHex = false;
  EXPECT_EQ(ParseWord(longZeros, Def), 0);
  EXPECT_EQ(ParseBinary(std::string(300, '1'), 3), 3);
}

TEST(DebugNumbers, BinaryBoxes) {
  const struct {
    const char *text;
    int32_t value; // Bad: the default
  } cases[] = {
      {"1", 1},           {"00000001", 1},  {"11111111", 255}, {"101", 5},  {"10000000", 128},
      {"100000000", Bad}, {"102", Bad},     {"", Bad},         {" 1", Bad}, {"#1", Bad},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseBinary(c.text, 0x3C), Expect(c.value, 0x3C));
  }
}

} // namespace
