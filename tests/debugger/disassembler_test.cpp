// The disassembler on hand-picked bytes: texts, byte columns and lengths in
// both number modes, the wrap at 0xFFFF and the card's memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "cpu/z80_memory.h"
#include "debugger/disassembler.h"
#include "sound/gs_memory.h"

namespace {

// All 64 KB of the main Z80 as RAM banks 0-3.
class MainRam : public ::testing::Test {
protected:
  // Maps each 16 KB window to the bank of its own number for reads and writes, so whatever Put
  // stores is what the disassembler fetches. Clearing all of it makes every byte a test does not
  // set a 00, whatever an earlier test left there.
  void SetUp() override {
    for (uint8_t w = 0; w < 4; ++w) {
      MapReadPage(w, w);
      MapWritePage(w, w);
    }
    // The counter is 32 bits wide because a 16-bit one would wrap to 0 before reaching 0x10000 and
    // the loop would never end.
    for (uint32_t a = 0; a < 0x10000; ++a)
      MemWriteByte(static_cast<uint16_t>(a), 0);
  }
  // The 16-bit address wraps, so bytes put past 0xFFFF continue at 0x0000, just as the fetches are
  // expected to.
  static void Put(uint16_t address, const std::vector<uint8_t> &bytes) {
    for (uint8_t b : bytes)
      MemWriteByte(address++, b);
  }
  // Every field starts with a wrong value, so a Disassemble that appends to the old text or leaves
  // a field unset fails the comparison.
  static DisasmLine At(uint16_t address, bool hex = true, CpuSource source = CpuSourceMain) {
    DisasmLine line;
    line.Text = "stale";
    line.Bytes = "stale";
    line.Length = 99;
    Disassemble(address, hex, source, line);
    return line;
  }
};

// One instruction with its text in each number mode. There is a single length because the mode may
// change only how numbers are written.
struct Case {
  uint16_t address;
  std::vector<uint8_t> bytes;
  const char *hexText;
  const char *decText;
  int length;
};

TEST_F(MainRam, TextsAndLengthsInBothModes) {
  // Relative targets count from the byte after the instruction: 18 FE at 0x8000 is 0x8000 + 2 - 2
  // = 0x8000, and 10 80 at 0x0001 is 1 + 2 - 128 = -125, which wraps to 0xFF83. Index
  // displacements print as a sign and a magnitude, so 0x80 is -#80.
  const Case cases[] = {
      {0x8000, {0x3E, 0x0A}, "LD A,#0A", "LD A,10", 2},
      {0x8000, {0x18, 0xFE}, "JR #8000", "JR 32768", 2},
      {0xFFFE, {0x18, 0x05}, "JR #0005", "JR 5", 2},
      {0x0001, {0x10, 0x80}, "DJNZ #FF83", "DJNZ 65411", 2},
      {0x0000, {0x20, 0x7F}, "JR NZ,#0081", "JR NZ,129", 2},
      {0x8000, {0x21, 0xFF, 0xFF}, "LD HL,#FFFF", "LD HL,65535", 3},
      {0x8000, {0x32, 0x00, 0x00}, "LD (#0000),A", "LD (0),A", 3},
      {0x8000, {0xDD, 0x36, 0x80, 0xFF}, "LD (IX-#80),#FF", "LD (IX-128),255", 4},
      {0x8000, {0xDD, 0x36, 0x00, 0x00}, "LD (IX+#00),#00", "LD (IX+0),0", 4},
      {0x8000, {0xFD, 0x7E, 0x7F}, "LD A,(IY+#7F)", "LD A,(IY+127)", 3},
      {0x8000, {0xFD, 0x86, 0xFF}, "ADD A,(IY-#01)", "ADD A,(IY-1)", 3},
      {0x8000, {0xFD, 0xCB, 0x05, 0x46}, "BIT 0,(IY+#05)", "BIT 0,(IY+5)", 4},
      {0x8000, {0xFD, 0xCB, 0x05, 0x40}, "BIT 0,(IY+#05)", "BIT 0,(IY+5)", 4},
      {0x8000, {0xFD, 0xCB, 0x05, 0x00}, "LD B,RLC (IY+#05)", "LD B,RLC (IY+5)", 4},
      {0x8000, {0xFD, 0xCB, 0x05, 0x86}, "RES 0,(IY+#05)", "RES 0,(IY+5)", 4},
      {0x8000, {0xFD, 0xCB, 0x05, 0xC7}, "LD A,SET 0,(IY+#05)", "LD A,SET 0,(IY+5)", 4},
      {0x8000, {0xDD, 0xCB, 0x80, 0xFE}, "SET 7,(IX-#80)", "SET 7,(IX-128)", 4},
      {0x8000, {0xDD, 0x00}, "NOP", "NOP", 2},
      {0x8000, {0xDD, 0x47}, "NOP", "NOP", 2},
      {0x8000, {0xDD, 0xDD}, "NOP", "NOP", 2},
      {0x8000, {0xED, 0x00}, "NOP", "NOP", 2},
      {0x8000, {0xED, 0xFF}, "NOP", "NOP", 2},
      {0x8000, {0xCB, 0x37}, "SLL A", "SLL A", 2},
      {0x8000, {0xED, 0x70}, "IN (C)", "IN (C)", 2},
      {0x8000, {0xED, 0x71}, "OUT (C),0", "OUT (C),0", 2},
      {0x8000, {0xED, 0x4E}, "IM 0/1", "IM 0/1", 2},
      {0x8000, {0xED, 0x5E}, "IM 2", "IM 2", 2},
      {0x8000, {0xED, 0x63, 0x34, 0x12}, "LD (#1234),HL", "LD (4660),HL", 4},
      {0x8000, {0xED, 0x7B, 0xFF, 0x7F}, "LD SP,(#7FFF)", "LD SP,(32767)", 4},
      {0x8000, {0xC7}, "RST #00", "RST 0", 1},
      {0x8000, {0xFF}, "RST #38", "RST 56", 1},
      {0x8000, {0xD3, 0xFE}, "OUT (#FE),A", "OUT (254),A", 2},
      {0x8000, {0xDB, 0x1F}, "IN A,(#1F)", "IN A,(31)", 2},
      {0x8000, {0x08}, "EX AF,AF'", "EX AF,AF'", 1},
      {0x8000, {0xE3}, "EX (SP), HL", "EX (SP), HL", 1},
      {0x8000, {0xEB}, "EX DE, HL", "EX DE, HL", 1},
      {0x8000, {0xFD, 0xE3}, "EX (SP),IY", "EX (SP),IY", 2},
      {0x8000, {0xDD, 0x65}, "LD IXH,IXL", "LD IXH,IXL", 2},
      {0x8000, {0xFD, 0x2E, 0x80}, "LD IYL,#80", "LD IYL,128", 3},
      {0x8000, {0xDD, 0x74, 0x01}, "LD (IX+#01),H", "LD (IX+1),H", 3},
      {0x8000, {0xED, 0xB3}, "OTIR", "OTIR", 2},
      {0x8000, {0x76}, "HALT", "HALT", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hexText);
    // Memory is not cleared between rows, so each row must list all the bytes of its instruction;
    // otherwise operands would come from the row before.
    Put(c.address, c.bytes);
    const DisasmLine hex = At(c.address, true);
    EXPECT_EQ(hex.Text, c.hexText);
    EXPECT_EQ(hex.Length, c.length);
    const DisasmLine dec = At(c.address, false);
    EXPECT_EQ(dec.Text, c.decText);
    EXPECT_EQ(dec.Length, c.length);
  }
}

// Each byte takes two hexadecimal or three decimal digits plus a blank, the last one too. The 0x99
// after the two-byte LD must not appear.
TEST_F(MainRam, ByteColumnHoldsTheInstructionsBytes) {
  Put(0x8000, {0x3E, 0x0A, 0x99});
  EXPECT_EQ(At(0x8000, true).Bytes, "3E 0A ");
  EXPECT_EQ(At(0x8000, false).Bytes, "062 010 ");
  Put(0x9000, {0xFD, 0xCB, 0x80, 0xFF});
  EXPECT_EQ(At(0x9000, true).Bytes, "FD CB 80 FF ");
  EXPECT_EQ(At(0x9000, false).Bytes, "253 203 128 255 ");
}

TEST_F(MainRam, FetchesPastTheTopWrapToZero) {
  // Only the prefix lies at the top; opcode, displacement and operand come from 0x0000 to 0x0002.
  MemWriteByte(0xFFFF, 0xDD);
  Put(0x0000, {0x36, 0x05, 0xAA});
  const DisasmLine line = At(0xFFFF);
  EXPECT_EQ(line.Text, "LD (IX+#05),#AA");
  EXPECT_EQ(line.Length, 4);
  EXPECT_EQ(line.Bytes, "DD 36 05 AA ");
  // Here the wrap falls between opcode and operand word. The low byte 78 is at 0x0000 and the high
  // byte 56 at 0x0001, giving #5678.
  Put(0xFFFE, {0xED, 0x43});
  Put(0x0000, {0x78, 0x56});
  EXPECT_EQ(At(0xFFFE).Text, "LD (#5678),BC");
}

// Every first byte of every table gives a non-empty text and a length of 1 to 4.
TEST_F(MainRam, EveryOpcodeHasTextAndLength) {
  // The last two prefixes already hold a displacement, +1 and -1, since it stands before the
  // opcode in those tables. Operands after the opcode are the zeros from SetUp.
  const std::vector<std::vector<uint8_t>> prefixes = {{}, {0xCB}, {0xED}, {0xDD}, {0xFD}, {0xDD, 0xCB, 0x01}, {0xFD, 0xCB, 0xFF}};
  for (const auto &prefix : prefixes) {
    for (int op = 0; op < 256; ++op) {
      std::vector<uint8_t> bytes = prefix;
      bytes.push_back(static_cast<uint8_t>(op));
      Put(0x8000, bytes);
      for (bool hex : {true, false}) {
        const DisasmLine line = At(0x8000, hex);
        EXPECT_FALSE(line.Text.empty()) << op;
        EXPECT_GE(line.Length, 1) << op;
        EXPECT_LE(line.Length, 4) << op;
        // A four-byte instruction therefore fills 12 characters in hexadecimal and 16 in decimal.
        EXPECT_EQ(line.Bytes.size(), static_cast<size_t>(line.Length) * (hex ? 3 : 4)) << op;
      }
    }
  }
}

TEST_F(MainRam, CardMemoryGivesTheSameTextsWithoutLatchingTheDac) {
  GSBuildDacLatchMap();
  GSMapRead(1, 3); // 0x4000-0x7FFF from a RAM chunk: the DAC window 0x6000-0x7FFF
  const std::vector<std::vector<uint8_t>> programs = {
      {0xDD, 0x36, 0x80, 0xFF}, {0xFD, 0xCB, 0x05, 0xC7}, {0x3E, 0x0A}, {0xED, 0x63, 0x34, 0x12}, {0x18, 0xFE}};
  uint16_t address = 0x6000;
  for (const auto &bytes : programs) {
    SCOPED_TRACE(address);
    Put(address, bytes);
    // The same bytes go straight into chunk 3, mapped at 0x4000, so 0x6000 lands at offset 0x2000
    // of the chunk. Both CPUs must hold them at the same address, because the JR text depends on
    // it.
    for (size_t i = 0; i < bytes.size(); ++i)
      GSMemoryBanks[3 * GSChunkSize + ((address + i) & 0x3FFF)] = bytes[i];
    // No program byte equals 0x55, so a channel that latched one of them would differ from this
    // marker.
    for (int k = 0; k < 5; ++k)
      GSChannelSample[k] = 0x55;
    for (bool hex : {true, false}) {
      const DisasmLine main = At(address, hex, CpuSourceMain);
      const DisasmLine card = At(address, hex, CpuSourceGS);
      EXPECT_EQ(card.Text, main.Text);
      EXPECT_EQ(card.Bytes, main.Bytes);
      EXPECT_EQ(card.Length, main.Length);
    }
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(GSChannelSample[k], 0x55) << "channel " << k;
    // Five programs at this step end at 0x648C, still inside the DAC window, and each starts at a
    // different low byte.
    address = static_cast<uint16_t>(address + 0x123);
  }
}

} // namespace
