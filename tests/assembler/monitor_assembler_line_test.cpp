// The monitor assembler's line: the cut into tokens, the number rules and the
// kinds they give, and the token table each call leaves.
#include "monitor_asm_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The table counts from one, so slot 0 is skipped. With a count of zero the two pointers meet and
// the vector is empty.
std::vector<std::string> Tokens() { return {AsmTokens + 1, AsmTokens + 1 + AsmTokenCount}; }

// A run of blanks after a word just ends that word, and blanks at the end add nothing. A blank at
// the start of the line or behind a single-character token ends a word that has no letters, which
// leaves an empty token: "LD A, B" has five tokens and finds no form.
TEST(MonitorAssemblerLine, CutIntoTokens) {
  struct Case {
    const char *line;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {"ld a,b", {"LD", "A", ",", "B"}},
      {"LD A ,B", {"LD", "A", ",", "B"}},
      {"LD  A,B", {"LD", "A", ",", "B"}},
      {"LD A, B", {"LD", "A", ",", "", "B"}},
      {" NOP", {"", "NOP"}},
      {"NOP   ", {"NOP"}},
      {"RET Z ", {"RET", "Z"}},
      {"NOP #", {"NOP", "#"}},
      {"ex af,af'", {"EX", "AF", ",", "AF'"}},
      {"ld b,rlc(ix-1)", {"LD", "B", ",", "RLC", "(", "IX", "-", "1", ")"}},
      {"ld b,rlc (ix-1)", {"LD", "B", ",", "RLC", "(", "IX", "-", "1", ")"}},
      {"JR + 5", {"JR", "+", "", "5"}},
      {"((", {"(", "("}},
      {") (", {")", "", "("}},
      // The eleventh token ends the cut; what follows is never looked at.
      {"LD B,RES 0,(IX+5) ;", {"LD", "B", ",", "RES", "0", ",", "(", "IX", "+", "5", ")"}},
      {"A B C D E F G H I J K L;$", {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K"}},
      {"LD H,SET 7,(IX+255),Q\t", {"LD", "H", ",", "SET", "7", ",", "(", "IX", "+", "255", ")"}},
  };
  for (const Case &c : cases) {
    // The return value is ignored on purpose, as several of these lines are no instructions; the
    // table is filled either way.
    MonitorAssembleLine(c.line, 0);
    EXPECT_EQ(Tokens(), c.tokens) << "line \"" << c.line << "\"";
  }
}

// The bad character stands last in the first two groups and first in the third, so tokens already
// cut must be dropped as well. The zero byte is not covered.
TEST(MonitorAssemblerLine, BadCharactersEmptyTheTable) {
  // Every printable character outside the word, single-token and blank classes.
  const std::string bad = "!$%&*./:;<=>?[]^_{}~@\"\\`|";
  std::vector<std::string> lines;
  for (char c : bad)
    lines.push_back(std::string("LD A,") + c);
  for (int c = 1; c < 32; ++c)
    lines.push_back(std::string("NOP") + static_cast<char>(c));
  for (int c = 127; c < 256; ++c)
    lines.push_back(std::string(1, static_cast<char>(c)) + "NOP");
  for (const std::string &line : lines) {
    // PrintToString escapes the control and high bytes, which would garble the message otherwise.
    EXPECT_FALSE(MonitorAssembleLine(line, 0)) << ::testing::PrintToString(line);
    EXPECT_EQ(AsmTokenCount, 0);
  }
}

// A leading # or a trailing H selects the hex reading, which stops at the first character that is
// no hex digit: #12G is 0x12, and 0X1FH is 0 because it stops at the X. Without them the whole
// token must be digits, with X or 0X allowed in front, so X1G is no number. The kind follows the
// value and not the digits written: #00FF is a byte, 256 a word.
TEST(MonitorAssemblerLine, NumberKinds) {
  struct Case {
    const char *token;
    TokenKind kind;
    uint16_t value;
  };
  const Case cases[] = {
      {"#12G", ByteNumber, 0x12},     {"12H", ByteNumber, 0x12},     {"12", ByteNumber, 12},
      {"X1F", ByteNumber, 0x1F},      {"0X1F", ByteNumber, 0x1F},    {"X0", ByteNumber, 0},
      {"FFH", ByteNumber, 255},       {"#FF", ByteNumber, 255},      {"#00FF", ByteNumber, 255},
      {"0255", ByteNumber, 255},      {"256", WordNumber, 256},      {"#FFFF", WordNumber, 0xFFFF},
      {"65535", WordNumber, 65535},   {"#00000000012", ByteNumber, 0x12},
      {"#12H", ByteNumber, 0x12},     {"0X1FH", ByteNumber, 0},      {"X100", WordNumber, 0x100},
      {"#", NotNumber, 0},            {"H", NotNumber, 0},           {"#G", NotNumber, 0},
      {"X", NotNumber, 0},            {"0X", NotNumber, 0},          {"X1G", NotNumber, 0},
      {"00X1", NotNumber, 0},         {"12A", NotNumber, 0},         {"PUSH", NotNumber, 0},
      {"ADD", NotNumber, 0},          {"BC", NotNumber, 0},          {"AF'", NotNumber, 0},
      {"1'", NotNumber, 0},           {"GH", NotNumber, 0},
  };
  for (const Case &c : cases) {
    // NOP in front puts the token under test in slot 2. The line finds no form, but kinds and
    // values are set before that is decided.
    const std::string line = std::string("NOP ") + c.token;
    MonitorAssembleLine(line, 0);
    ASSERT_EQ(AsmTokenCount, 2) << c.token;
    EXPECT_EQ(AsmTokenKinds[2], c.kind) << c.token;
    EXPECT_EQ(AsmTokenValues[2], c.value) << c.token;
  }
}

// Both parsers return -1 when there is no number and stop at 65536 for anything larger, so a long
// row of digits cannot overflow the int32_t.
TEST(MonitorAssemblerLine, ParseHelpers) {
  struct Case {
    const char *text;
    int32_t hex;
    int32_t dec;
  };
  const Case cases[] = {
      {"12G", 0x12, -1},   {"FF", 255, -1},           {"", -1, -1},         {"G1", -1, -1},
      {"0012", 0x12, 12},  {"10000", 65536, 10000},   {"65536", 65536, 65536},
      {"99999999999999", 65536, 65536},               {"X1F", -1, 0x1F},    {"0X1F", 0, 0x1F},
      {"X", -1, -1},       {"0X", 0, -1},             {"XFFFFFFFFFF", -1, 65536},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ParseHexToken(c.text), c.hex) << c.text;
    EXPECT_EQ(ParseDecToken(c.text), c.dec) << c.text;
  }
  // The byte is signed and the sum wraps at 16 bits: 0x8002 - 128 = 0x7F82, and 0x0001 - 2 =
  // 0xFFFF.
  EXPECT_EQ(AddSignedByte(0x8002, 0x80), 0x7F82);
  EXPECT_EQ(AddSignedByte(0xFFF2, 0x1E), 0x0010);
  EXPECT_EQ(AddSignedByte(0x0001, 0xFE), 0xFFFF);
}

// The first line fills all eleven slots, so anything the next call fails to reset would show.
TEST(MonitorAssemblerLine, EveryCallStartsFromAnEmptyTable) {
  ASSERT_TRUE(MonitorAssembleLine("LD H,SET 7,(IX+255)", 0));
  EXPECT_FALSE(MonitorAssembleLine("LD A,65536", 0));
  EXPECT_EQ(Tokens(), (std::vector<std::string>{"LD", "A", ",", "65536"}));
  for (int i = 1; i <= 11; ++i) {
    if (i > 4) {
      EXPECT_EQ(AsmTokens[i], "") << i;
    }
    // Holds for slot 4 too: a number that is too large keeps its text but gets neither a kind nor
    // a value.
    EXPECT_EQ(AsmTokenKinds[i], NotNumber) << i;
    EXPECT_EQ(AsmTokenValues[i], 0) << i;
  }
  // Every token is examined, also after one that is too large.
  EXPECT_FALSE(MonitorAssembleLine("LD (65536),#12", 0));
  EXPECT_EQ(AsmTokenKinds[6], ByteNumber);
  EXPECT_EQ(AsmTokenValues[6], 0x12);
}

} // namespace
