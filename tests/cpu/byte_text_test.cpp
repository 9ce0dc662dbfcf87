// Byte and number text helpers.
#include "cpu/byte_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Pins the word, text and parsing helpers to fixed answers, with no state shared between the
// tests. The first two tests call the helpers directly, mostly on edge values; the last walks a
// table that pairs a parser with its input, so a new parsing rule is one more row. The parsers
// report failure as -1 in the returned value itself.
TEST(ByteText, WordPartsAndSteps) {
  EXPECT_EQ(MakeWord(0x34, 0x12), 0x1234);
  EXPECT_EQ(HiByte(0x1234), 0x12);
  EXPECT_EQ(LoByte(0x1234), 0x34);
  EXPECT_EQ(LoByteCopy(0x1234), 0x34);
  // Words wrap at 16 bits in both directions: 0xFFFF + 1 gives 0, and a step of two from 0xFFFF
  // gives 1.
  EXPECT_EQ(IncWord(0xFFFF), 0);
  EXPECT_EQ(DecWord(0), 0xFFFF);
  EXPECT_EQ(IncWord2(0xFFFF), 1);
  EXPECT_EQ(DecWord2(1), 0xFFFF);
}

TEST(ByteText, Formatting) {
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0xF0), "F0");
  EXPECT_EQ(HexWord(0x1234), "1234");
  EXPECT_EQ(HexWord(0xABCD), "ABCD");
  // The text starts with bit 0, so 0x01 prints its one first and 0x80 prints it last.
  EXPECT_EQ(BinByte(0x01), "10000000");
  EXPECT_EQ(BinByte(0x80), "00000001");
  EXPECT_EQ(BinByte(0x0F), "11110000");
}

TEST(ByteText, Parsing) {
  struct Case {
    const char *what;
    int32_t (*parse)(std::string_view);
    // Owns its characters, because a view of the temporary std::string(300, '1') would dangle once
    // the row was built.
    std::string text;
    int32_t expected;
  };
  const Case cases[] = {
      {"hex lower case", HexToInt, "ff", 255},
      {"hex stops at the first non-digit", HexToInt, "12G4", 0x12},
      {"hex 0x prefix", HexToInt, "0x10", 0},
      {"hex with '#'", HexToInt, "#12", -1},
      {"hex empty", HexToInt, "", -1},
      {"hex no digit", HexToInt, "G", -1},
      {"hex FFFF", HexToInt, "FFFF", 65535},
      {"hex eight F", HexToInt, "FFFFFFFF", -1},
      {"hex 7FFFFFFF", HexToInt, "7FFFFFFF", 0x7FFFFFFF},
      {"hex nine digits", HexToInt, "100000000", -1},
      {"hex a long run", HexToInt, std::string(300, '1'), -1},
      {"hex copy", HexToIntCopy, "1a", 0x1A},
      {"dec trailing letters", DecToInt, "123abc", 123},
      {"dec negative", DecToInt, "-5", -5},
      {"dec plus sign", DecToInt, "+7", 7},
      {"dec leading space", DecToInt, " 5", -1},
      {"dec point", DecToInt, "1.5", -1},
      {"dec empty", DecToInt, "", -1},
      {"dec int max", DecToInt, "2147483647", 2147483647},
      {"dec int min", DecToInt, "-2147483648", INT32_MIN},
      {"dec beyond range", DecToInt, "2147483648", -1},
      {"dec far beyond range", DecToInt, std::string(250, '9'), -1},
      {"dec sign alone", DecToInt, "-", -1},
      {"strict digits", DecToIntStrict, "123", 123},
      {"strict trailing letters", DecToIntStrict, "123abc", -1},
      {"strict empty", DecToIntStrict, "", -1},
      {"val plain", ValOrMinus1, "42", 42},
      {"val inner sign", ValOrMinus1, "4-2", -1},
      {"val copy", ValOrMinus1Copy, "-9", -9},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.parse(c.text), c.expected) << c.what << ": '" << c.text << "'";
}

} // namespace
