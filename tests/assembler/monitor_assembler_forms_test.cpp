// The monitor assembler's forms: accepted lines with their bytes, and the
// rejected lines with what they leave in the token table and the result.
#include "monitor_asm_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using monitorasm::Assembled;

// One accepted line, the address it is assembled at and the bytes it must give. The bytes are
// compared as text in the shape the fixture writes: two upper-case hex digits a byte, one blank
// between bytes and none at the end, so "DD 2B" matches and "dd 2b" would not.
struct Accepted {
  const char *line;
  // Matters for jumps to an absolute target, whose offset byte counts from the address behind the
  // two-byte instruction: JR #8005 at 0x8000 gives 0x8005 - 0x8002 = 03. Rows that do not depend
  // on it pass 0.
  uint16_t address;
  // A refused line yields the word "rejected" instead of bytes, so a wrong refusal shows up here
  // as a plain text mismatch.
  const char *bytes;
};

// Uses EXPECT, so one bad row does not hide the rows after it. The failures of a table share one
// source line, which is why the message has to carry the assembled text.
void ExpectAll(std::initializer_list<Accepted> cases) {
  for (const Accepted &c : cases)
    EXPECT_EQ(Assembled(c.line, c.address), c.bytes) << "line \"" << c.line << "\"";
}

// RST takes its operand by value and accepts two readings of it. "RST 56" and "RST #38" are both
// the value 56, the real restart address. "RST 38" is the value 38, taken as if the digits were
// hex, and "RST #26" gives FF too because 0x26 is that same 38. In the same way 10 and 16 both
// give D7. A change to the number rules has to keep both readings.
TEST(MonitorAssemblerForms, OneToThreeTokens) {
  // A signed operand is the offset byte itself, so JR +0 is 18 00 and JR -2 is 18 FE, while an
  // unsigned one is an absolute target. Targets wrap at 64K: JR #0010 at 0xFFF0 counts from 0xFFF2
  // and needs 1E, and JR #FFF0 at 0x0010 counts from 0x0012 and needs -0x22, which is DE. The FB
  // that ends WC, WN and WD is -5, a jump back to the first of their five bytes.
  ExpectAll({
      {"NOP", 0, "00"},
      {"RETI", 0, "ED 4D"},
      {"IM2", 0, "ED 5E"},
      {"IM 2", 0, "ED 5E"},
      {"IM #01", 0, "ED 56"},
      {"IM 1H", 0, "ED 56"},
      {"IM 0", 0, "ED 46"},
      {"OTDR", 0, "ED BB"},
      {"RST0", 0, "C7"},
      {"RST18", 0, "DF"},
      {"WC", 0, "DB BB 0F 38 FB"},
      {"WN", 0, "DB BB 07 30 FB"},
      {"WD", 0, "DB BB 07 38 FB"},
      {"GD", 0, "DB B3"},
      {"GD DATA", 0, "DB B3"},
      {"SC #20", 0, "3E 20 D3 BB"},
      {"SD 255", 0, "3E FF D3 B3"},
      {"INC HX", 0, "DD 24"},
      {"DEC LY", 0, "FD 2D"},
      {"INC A", 0, "3C"},
      {"DEC B", 0, "05"},
      {"INC SP", 0, "33"},
      {"DEC BC", 0, "0B"},
      {"INC IY", 0, "FD 23"},
      {"DEC IX", 0, "DD 2B"},
      {"CP LX", 0, "DD BD"},
      {"SUB HY", 0, "FD 94"},
      {"XOR #FF", 0, "EE FF"},
      {"OR L", 0, "B5"},
      {"AND 0", 0, "E6 00"},
      {"SLI B", 0, "CB 30"},
      {"SLL B", 0, "CB 30"},
      {"SRL A", 0, "CB 3F"},
      {"RL H", 0, "CB 14"},
      {"RST 38", 0, "FF"},
      {"RST 38H", 0, "FF"},
      {"RST #38", 0, "FF"},
      {"RST 56", 0, "FF"},
      {"RST 10", 0, "D7"},
      {"RST 16", 0, "D7"},
      {"RST #26", 0, "FF"},
      {"RST 0", 0, "C7"},
      {"RST 8", 0, "CF"},
      {"RST 28H", 0, "EF"},
      {"JR #8005", 0x8000, "18 03"},
      {"JR #7F82", 0x8000, "18 80"},
      {"DJNZ #8000", 0x8000, "10 FE"},
      {"JR #0010", 0xFFFE, "18 10"},
      {"JR #0010", 0xFFF0, "18 1E"},
      {"JR #FFF0", 0x0010, "18 DE"},
      {"JR +127", 0, "18 7F"},
      {"JR -128", 0, "18 80"},
      {"JR +0", 0, "18 00"},
      {"JR -0", 0, "18 00"},
      {"JR -2", 0, "18 FE"},
      {"DJNZ -1", 0, "10 FF"},
      {"JR +5", 0, "18 05"},
      {"JP 12", 0, "C3 0C 00"},
      {"CALL #FFFF", 0, "CD FF FF"},
      {"RET", 0, "C9"},
      {"RET PE", 0, "E8"},
      {"RET M", 0, "F8"},
      {"PUSH AF", 0, "F5"},
      {"POP BC", 0, "C1"},
      {"PUSH IY", 0, "FD E5"},
      {"POP IX", 0, "DD E1"},
  });
}

// Punctuation counts towards the form: LD A,B is four tokens with its comma, JR Z,+5 is five and
// SUB (IX+5) is six. The same instruction can therefore fall under different counts, as INC (HL)
// has four tokens and INC (IX-128) six.
TEST(MonitorAssemblerForms, FourToSixTokens) {
  // Index register forms are the HL forms behind a prefix, DD for IX and FD for IY: LD HL,256 is
  // 21 00 01 and LD IX,#1234 is DD 21 34 12. Words are stored low byte first, so LD (5),A ends in
  // 05 00. The bit number sits in bits 3 to 5 of the opcode: RES 3,D is 0x80 + 3 * 8 + 2 = 9A.
  ExpectAll({
      {"LD A,B", 0, "78"},
      {"LD H,L", 0, "65"},
      {"LD B,#12", 0, "06 12"},
      {"LD HL,256", 0, "21 00 01"},
      {"LD SP,0", 0, "31 00 00"},
      {"LD IX,#1234", 0, "DD 21 34 12"},
      {"LD SP,HL", 0, "F9"},
      {"LD SP,IY", 0, "FD F9"},
      {"LD I,A", 0, "ED 47"},
      {"LD R,A", 0, "ED 4F"},
      {"LD A,I", 0, "ED 57"},
      {"LD A,R", 0, "ED 5F"},
      {"LD HX,LX", 0, "DD 65"},
      {"LD LY,LY", 0, "FD 6D"},
      {"LD A,HY", 0, "FD 7C"},
      {"LD E,LX", 0, "DD 5D"},
      {"LD HX,B", 0, "DD 60"},
      {"LD LY,#7E", 0, "FD 2E 7E"},
      {"ADD A,HX", 0, "DD 84"},
      {"SBC A,LY", 0, "FD 9D"},
      {"ADC A,#80", 0, "CE 80"},
      {"ADD A,A", 0, "87"},
      {"SBC A,C", 0, "99"},
      {"ADD HL,SP", 0, "39"},
      {"ADD IX,IX", 0, "DD 29"},
      {"ADD IY,SP", 0, "FD 39"},
      {"ADD IX,DE", 0, "DD 19"},
      {"ADC HL,SP", 0, "ED 7A"},
      {"SBC HL,BC", 0, "ED 42"},
      {"INC (HL)", 0, "34"},
      {"DEC (HL)", 0, "35"},
      {"CP (HL)", 0, "BE"},
      {"SRA (HL)", 0, "CB 2E"},
      {"SLI (HL)", 0, "CB 36"},
      {"BIT 7,A", 0, "CB 7F"},
      {"RES 3,D", 0, "CB 9A"},
      {"SET 0,(HL)", 0, "CB C6"},
      {"BIT 2,(HL)", 0, "CB 56"},
      {"RES 7,(HL)", 0, "CB BE"},
      {"EX AF,AF'", 0, "08"},
      {"EX DE,HL", 0, "EB"},
      {"EX (SP),HL", 0, "E3"},
      {"EX (SP),IY", 0, "FD E3"},
      {"JP (HL)", 0, "E9"},
      {"JP (IX)", 0, "DD E9"},
      {"JP PE,#1234", 0, "EA 34 12"},
      {"CALL M,0", 0, "FC 00 00"},
      {"CALL NZ,#4000", 0, "C4 00 40"},
      {"JR NZ,#8005", 0x8000, "20 03"},
      {"JR C,#8000", 0x8000, "38 FE"},
      {"JR Z,+5", 0, "28 05"},
      {"JR C,-127", 0, "38 81"},
      {"JR NC,-0", 0, "30 00"},
      {"LD (#4000),HL", 0, "22 00 40"},
      {"LD (#4000),IX", 0, "DD 22 00 40"},
      {"LD (#1234),DE", 0, "ED 53 34 12"},
      {"LD (#1234),SP", 0, "ED 73 34 12"},
      {"LD SP,(#5C00)", 0, "ED 7B 00 5C"},
      {"LD HL,(#1234)", 0, "2A 34 12"},
      {"LD IY,(#1234)", 0, "FD 2A 34 12"},
      {"LD (5),A", 0, "32 05 00"},
      {"LD A,(#FFFF)", 0, "3A FF FF"},
      {"LD (HL),#FF", 0, "36 FF"},
      {"LD (HL),E", 0, "73"},
      {"LD C,(HL)", 0, "4E"},
      {"LD A,(BC)", 0, "0A"},
      {"LD A,(DE)", 0, "1A"},
      {"LD (BC),A", 0, "02"},
      {"LD (DE),A", 0, "12"},
      {"ADC A,(HL)", 0, "8E"},
      {"IN A,(#FE)", 0, "DB FE"},
      {"IN F,(C)", 0, "ED 70"},
      {"IN (C)", 0, "ED 70"},
      {"IN E,(C)", 0, "ED 58"},
      {"OUT (#FE),A", 0, "D3 FE"},
      {"OUT (C),H", 0, "ED 61"},
      {"OUT (C),0", 0, "ED 71"},
      {"SUB (IX+5)", 0, "DD 96 05"},
      {"CP (IY-1)", 0, "FD BE FF"},
      {"INC (IX-128)", 0, "DD 34 80"},
      {"DEC (IY+127)", 0, "FD 35 7F"},
      {"RLC (IX+1)", 0, "DD CB 01 06"},
      {"SLI (IY+2)", 0, "FD CB 02 36"},
  });
}

// Two displacement rules meet here. In the forms of eight and nine tokens it is a signed number
// from -128 to +127. In the eleven-token forms it follows a plus sign and is the raw byte, 0 to
// 255, so (IX+255) gives FF, which the processor takes as -1.
TEST(MonitorAssemblerForms, EightToElevenTokens) {
  // In the DD CB and FD CB forms the displacement comes before the last opcode byte: BIT 3,(IX+5)
  // is DD CB 05 5E, with 5E = 0x40 + 3 * 8 + 6. The low three bits are 6 when the result goes to
  // memory alone; a register number there also copies it, so LD H,SET 7 ends in 0xC0 + 7 * 8 + 4 =
  // FC.
  ExpectAll({
      {"BIT 3,(IX+5)", 0, "DD CB 05 5E"},
      {"RES 0,(IY-2)", 0, "FD CB FE 86"},
      {"SET 7,(IX+0)", 0, "DD CB 00 FE"},
      {"BIT 7,(IY+0)", 0, "FD CB 00 7E"},
      {"LD (IX-2),#41", 0, "DD 36 FE 41"},
      {"LD (IX-2),0", 0, "DD 36 FE 00"},
      {"LD (IX+5),255", 0, "DD 36 05 FF"},
      {"LD A,(IY+127)", 0, "FD 7E 7F"},
      {"LD A,(IX+127)", 0, "DD 7E 7F"},
      {"LD A,(IX+#7F)", 0, "DD 7E 7F"},
      {"LD A,(IX+7FH)", 0, "DD 7E 7F"},
      {"LD A,(IX-128)", 0, "DD 7E 80"},
      {"LD A,(IX-0)", 0, "DD 7E 00"},
      {"LD A,(IX+0)", 0, "DD 7E 00"},
      {"LD (IY-3),B", 0, "FD 70 FD"},
      {"LD (IX-1),A", 0, "DD 77 FF"},
      {"ADD A,(IX+1)", 0, "DD 86 01"},
      {"ADC A,(IY-128)", 0, "FD 8E 80"},
      {"SBC A,(IX+16)", 0, "DD 9E 10"},
      {"LD B,RLC (IX+1)", 0, "DD CB 01 00"},
      {"LD B,RLC(IX+1)", 0, "DD CB 01 00"},
      {"LD A,SLI (IY-1)", 0, "FD CB FF 37"},
      {"LD A,SLL (IY-1)", 0, "FD CB FF 37"},
      {"LD E,SRL (IY-128)", 0, "FD CB 80 3B"},
      {"LD C,RES 0,(IY+#80)", 0, "FD CB 80 81"},
      {"LD H,SET 7,(IX+255)", 0, "DD CB FF FC"},
      {"LD A,SET 0,(IX+0)", 0, "DD CB 00 C7"},
      // Splitting stops at the eleventh token: the rest is not looked at.
      {"LD H,SET 7,(IX+255),A", 0, "DD CB FF FC"},
      {"LD B,RES 0,(IX+5)", 0, "DD CB 05 80"},
      {"LD B,RES 0,(IX+5) ;", 0, "DD CB 05 80"},
  });
}

// Why a line is refused decides what it leaves behind: a bad character empties
// the token count, a number above 65535 keeps the tokens, and neither touches
// the result; a line without a matching form has its result cleared.
enum class Refusal { Character, Number, Form };

// One refused line with the state it must leave. The reason picks the expected result bytes and
// the count pins down how far the line was cut, so a line refused for the wrong reason fails even
// though the return value is right.
struct Rejected {
  const char *line;
  uint16_t address;
  // Character and Number both expect the result of the previous line to survive; Form expects it
  // to be cleared.
  Refusal why;
  int tokens; // AsmTokenCount afterwards
};

// Many rows sit one step outside an accepted range. From 0x8000 a jump counts from 0x8002, so
// #8082 needs +128 and #7F81 needs -129, both one too far. "JR 8005" fails because the digits are
// decimal and mean 0x1F45. The conditional JR is narrower than the plain one: JR -128 is accepted,
// JR C,-128 is not.
TEST(MonitorAssemblerForms, Rejections) {
  // The number check comes before the search for a form: NOP 99999999999 is refused as a Number
  // although NOP takes no operand. The value 256 passes that check as a word and fails later,
  // where a form wants a byte.
  const Rejected cases[] = {
      // bad characters and blanks in the wrong place
      {"LD A,B;", 0, Refusal::Character, 0},
      {"LD A,$12", 0, Refusal::Character, 0},
      {"LD\tA,B", 0, Refusal::Character, 0},
      {"LD A,B\t", 0, Refusal::Character, 0},
      {"LD A,(HL).", 0, Refusal::Character, 0},
      {"LD A,\xC4", 0, Refusal::Character, 0},
      {"LD A, B", 0, Refusal::Form, 5},
      {" NOP", 0, Refusal::Form, 2},
      {"NOP #", 0, Refusal::Form, 2},
      {"JR + 5", 0, Refusal::Form, 4},
      // numbers out of range
      {"LD A,#10000", 0, Refusal::Number, 4},
      {"LD A,65536", 0, Refusal::Number, 4},
      {"LD A,#100000000", 0, Refusal::Number, 4},
      {"LD A,X10000", 0, Refusal::Number, 4},
      {"JP 65536", 0, Refusal::Number, 2},
      {"NOP 99999999999", 0, Refusal::Number, 2},
      {"LD A,256", 0, Refusal::Form, 4},
      {"LD B,256", 0, Refusal::Form, 4},
      {"SD 256", 0, Refusal::Form, 2},
      {"IN A,(256)", 0, Refusal::Form, 6},
      {"LD (IX+5),256", 0, Refusal::Form, 8},
      // token counts without forms
      {"", 0, Refusal::Form, 0},
      {"    ", 0, Refusal::Form, 0},
      {"LD A,(IX+1", 0, Refusal::Form, 7},
      {"LD A,RES 0,(IX+1", 0, Refusal::Form, 10},
      {"LD ( IX+1),A", 0, Refusal::Form, 9},
      // one to three tokens
      {"ADD B", 0, Refusal::Form, 2},
      {"SBC #12", 0, Refusal::Form, 2},
      {"RLC HX", 0, Refusal::Form, 2},
      {"RLC I", 0, Refusal::Form, 2},
      {"PUSH SP", 0, Refusal::Form, 2},
      {"POP SP", 0, Refusal::Form, 2},
      {"RST 1", 0, Refusal::Form, 2},
      {"RST 40H", 0, Refusal::Form, 2},
      {"RST A", 0, Refusal::Form, 2},
      {"RST08", 0, Refusal::Form, 1},
      {"RST0H", 0, Refusal::Form, 1},
      {"IM 3", 0, Refusal::Form, 2},
      {"IM A", 0, Refusal::Form, 2},
      {"JR #8082", 0x8000, Refusal::Form, 2},
      {"JR #7F81", 0x8000, Refusal::Form, 2},
      {"DJNZ #0000", 0x8000, Refusal::Form, 2},
      {"JR 8005", 0x8000, Refusal::Form, 2},
      {"JR B", 0, Refusal::Form, 2},
      {"JR +128", 0, Refusal::Form, 3},
      {"JR -129", 0, Refusal::Form, 3},
      {"DJNZ +200", 0, Refusal::Form, 3},
      {"JR +B", 0, Refusal::Form, 3},
      // four to six tokens
      {"LD H,HX", 0, Refusal::Form, 4},
      {"LD HX,HY", 0, Refusal::Form, 4},
      {"LD LX,L", 0, Refusal::Form, 4},
      {"SUB A,B", 0, Refusal::Form, 4},
      {"CP A,#10", 0, Refusal::Form, 4},
      {"ADD IX,HL", 0, Refusal::Form, 4},
      {"ADD IX,IY", 0, Refusal::Form, 4},
      {"BIT 07,A", 0, Refusal::Form, 4},
      {"BIT #7,A", 0, Refusal::Form, 4},
      {"BIT 8,A", 0, Refusal::Form, 4},
      {"EX AF,AF", 0, Refusal::Form, 4},
      {"JR PO,#8005", 0x8000, Refusal::Form, 4},
      {"JR Z,#8082", 0x8000, Refusal::Form, 4},
      {"JR C,-128", 0, Refusal::Form, 5},
      {"JR NC,+128", 0, Refusal::Form, 5},
      {"JR Z,+B", 0, Refusal::Form, 5},
      {"JR P,+1", 0, Refusal::Form, 5},
      {"OUT (C),#0", 0, Refusal::Form, 6},
      {"OUT (C),1", 0, Refusal::Form, 6},
      {"DEC (IY+128)", 0, Refusal::Form, 6},
      {"SUB (IX-129)", 0, Refusal::Form, 6},
      {"ADD (IX+5)", 0, Refusal::Form, 6},
      // eight to eleven tokens
      {"LD A,(IX+128)", 0, Refusal::Form, 8},
      {"LD A,(IX-129)", 0, Refusal::Form, 8},
      {"LD A,(IX+B)", 0, Refusal::Form, 8},
      {"LD A,(IX+256)", 0, Refusal::Form, 8},
      {"LD A,(IX*2)", 0, Refusal::Character, 0},
      {"BIT 8,(IX+0)", 0, Refusal::Form, 8},
      {"BIT 07,(IX+0)", 0, Refusal::Form, 8},
      {"BIT #7,(IX+0)", 0, Refusal::Form, 8},
      {"LD HX,(IX+1)", 0, Refusal::Form, 8},
      {"CP A,(IY+2)", 0, Refusal::Form, 8},
      {"SUB A,(IX+1)", 0, Refusal::Form, 8},
      {"LD E,SRL (IY+128)", 0, Refusal::Form, 9},
      {"LD HX,RLC (IX+1)", 0, Refusal::Form, 9},
      {"LD H,SET 7,(IX-1)", 0, Refusal::Form, 11},
      {"LD H,SET 8,(IX+1)", 0, Refusal::Form, 11},
      {"LD H,BIT 7,(IX+1)", 0, Refusal::Form, 11},
  };
  // WC serves as the marker because it leaves five non-zero bytes, so both a cleared and an
  // untouched result can be told from each other.
  for (const Rejected &c : cases) {
    // A true line first, so that what the refusal leaves is visible.
    ASSERT_TRUE(MonitorAssembleLine("WC", 0));
    EXPECT_FALSE(MonitorAssembleLine(c.line, c.address)) << "line \"" << c.line << "\"";
    // Checked for each reason, since the token table is rebuilt by the refused call and must not
    // still show the single token of WC.
    EXPECT_EQ(AsmTokenCount, c.tokens) << "line \"" << c.line << "\"";
    if (c.why == Refusal::Form) {
      EXPECT_EQ(AsmCodeLength, 0) << "line \"" << c.line << "\"";
      EXPECT_EQ(monitorasm::CodeBytes(), std::vector<uint8_t>{}) << "line \"" << c.line << "\"";
      // Walks the whole array and not just the part covered by the length, so bytes of WC left
      // behind a zero length would be caught.
      for (uint8_t b : AsmCode)
        EXPECT_EQ(b, 0) << "line \"" << c.line << "\"";
    } else {
      // The length is still five here as well. A caller has to go by the return value: after these
      // refusals the length and the bytes describe an earlier line.
      EXPECT_EQ(monitorasm::CodeText(), "DB BB 0F 38 FB") << "line \"" << c.line << "\"";
    }
  }
}

} // namespace
