// Unprefixed opcodes run as short programs.
#include "cpu/z80_core.h"
#include "cpu/z80_op_names.h"

#include "cpu_test_machine.h"

#include <gtest/gtest.h>

namespace {

using cputest::Case;
using cputest::RunCases;

// Checks unprefixed opcodes mostly through rows of text: a name, the code bytes, the state before
// and the state expected after, with an optional count of instructions where one is not enough.
// Registers that a row does not set start at 0, and the code is placed at PC, so most rows run
// from address 0000. T and RC are the T-states and the refresh count. Port instructions are
// checked against the recorded bus accesses instead, and the last test looks at the handler table
// itself.
TEST(Unprefixed, LoadsAndMemory) {
  // WZ follows two rules here. A store through BC or DE puts A in the high byte and the address
  // plus one, without carry, in the low byte: A = 56 gives 5601 for 4000 and 5600 for 40FF. A load
  // keeps the full 16-bit address plus one, so FFFF gives 0000. Rows that write to 0000 or to the
  // ROM window run from 8000 to keep their code clear of it.
  RunCases({
      {"NOP at FFFF wraps", "00", "PC=FFFF", "PC=0000 T=4 RC=1"},
      {"LD B,B is a NOP", "40", "B=12", "PC=0001 T=4 RC=1"},
      {"LD BC,nn", "01 34 12", "", "BC=1234 PC=0003 T=10 RC=1"},
      {"LD SP,nn", "31 FE FF", "", "SP=FFFE PC=0003 T=10 RC=1"},
      {"LD (BC),A", "02", "A=56 BC=4000", "M4000=56 WZ=5601 PC=0001 T=7 RC=1"},
      {"LD (DE),A at the end of a page", "12", "A=56 DE=40FF", "M40FF=56 WZ=5600 PC=0001 T=7 RC=1"},
      {"LD A,(BC)", "0A", "BC=4000 M4000=99", "A=99 WZ=4001 PC=0001 T=7 RC=1"},
      {"LD A,(DE)", "1A", "DE=FFFF MFFFF=98", "A=98 WZ=0000 PC=0001 T=7 RC=1"},
      {"LD (nn),A", "32 FF 40", "A=12", "M40FF=12 WZ=1200 PC=0003 T=13 RC=1"},
      {"LD A,(nn)", "3A 00 40", "M4000=77", "A=77 WZ=4001 PC=0003 T=13 RC=1"},
      {"LD HL,(nn)", "2A 00 40", "M4000=34,12", "HL=1234 WZ=4001 PC=0003 T=16 RC=1"},
      {"LD (nn),HL at FFFF", "22 FF FF", "PC=8000 HL=1234", "MFFFF=34 M0000=12 WZ=0000 PC=8003 T=16 RC=1"},
      {"LD r,n", "26 AB", "", "H=AB PC=0002 T=7 RC=1"},
      {"LD (HL),n", "36 5A", "HL=4000", "M4000=5A PC=0002 T=10 RC=1"},
      {"LD r,(HL)", "7E", "HL=4000 M4000=3C", "A=3C PC=0001 T=7 RC=1"},
      {"LD L,(HL)", "6E", "HL=4000 M4000=12", "HL=4012 PC=0001 T=7 RC=1"},
      {"LD (HL),H", "74", "HL=4000", "M4000=40 PC=0001 T=7 RC=1"},
      {"LD A,B", "78", "B=12", "A=12 PC=0001 T=4 RC=1"},
      {"LD SP,HL", "F9", "HL=1234", "SP=1234 PC=0001 T=6 RC=1"},
      {"a ROM window keeps its byte", "36 5A", "ROM=1 PC=8000 HL=0100", "M0100=00 PC=8002 T=10 RC=1"},
  });
}

TEST(Unprefixed, ArithmeticAndFlags) {
  // F is S, Z, bit 5, H, bit 3, P/V, N and C from the top. INC A from 7F gives 80 + 10 + 04 for
  // sign, half carry and overflow, plus the 01 it must keep: 95. CP takes bits 3 and 5 from the
  // operand and not the result, so CP A with 28 gives 40 + 28 + 02 = 6A. DAA on 9A adds 66, which
  // leaves 00 with a carry and F = 55. CCF moves the old carry into H, hence 10 after SCF.
  RunCases({
      {"INC SP wraps, flags kept", "33", "SP=FFFF F=FF", "SP=0000 PC=0001 T=6 RC=1"},
      {"DEC BC wraps", "0B", "", "BC=FFFF PC=0001 T=6 RC=1"},
      {"INC A from 7F", "3C", "A=7F F=01", "A=80 F=95 PC=0001 T=4 RC=1"},
      {"DEC B from 80", "05", "B=80", "B=7F F=3E PC=0001 T=4 RC=1"},
      {"INC C from FF", "0C", "C=FF", "C=00 F=50 PC=0001 T=4 RC=1"},
      {"INC (HL)", "34", "HL=4000 M4000=7F F=01", "M4000=80 F=95 PC=0001 T=11 RC=1"},
      {"DEC (HL)", "35", "HL=4000 M4000=01", "M4000=00 F=42 PC=0001 T=11 RC=1"},
      {"ADD HL,DE half carry", "19", "HL=0FFF DE=0001 F=C4", "HL=1000 F=D4 WZ=1000 PC=0001 T=11 RC=1"},
      {"ADD HL,HL carry", "29", "HL=8000 F=40", "HL=0000 F=41 WZ=8001 PC=0001 T=11 RC=1"},
      {"ADD HL,SP bits 3 and 5", "39", "HL=2000 SP=0800", "HL=2800 F=28 WZ=2001 PC=0001 T=11 RC=1"},
      {"DAA after 9A", "27", "A=9A", "A=00 F=55 PC=0001 T=4 RC=1"},
      {"CPL", "2F", "A=00", "A=FF F=3A PC=0001 T=4 RC=1"},
      {"SCF takes bits 3 and 5 from A", "37", "A=28 F=C4", "F=ED PC=0001 T=4 RC=1"},
      {"CCF after SCF", "37 3F", "", "F=10 PC=0002 T=8 RC=2", 2},
      {"CCF with carry clear", "3F", "F=10", "F=01 PC=0001 T=4 RC=1"},
      {"RLCA", "07", "A=81 F=C4", "A=03 F=C5 PC=0001 T=4 RC=1"},
      {"RRCA", "0F", "A=01", "A=80 F=01 PC=0001 T=4 RC=1"},
      {"RLA keeps Z", "17", "A=80 F=40", "A=00 F=41 PC=0001 T=4 RC=1"},
      {"RRA through the carry", "1F", "A=10 F=01", "A=88 F=08 PC=0001 T=4 RC=1"},
      {"ADD A,A", "87", "A=80", "A=00 F=45 PC=0001 T=4 RC=1"},
      {"SUB A", "97", "A=33", "A=00 F=42 PC=0001 T=4 RC=1"},
      {"XOR A", "AF", "A=33 F=FF", "A=00 F=44 PC=0001 T=4 RC=1"},
      {"CP A", "BF", "A=28", "F=6A PC=0001 T=4 RC=1"},
      {"ADC A,B with carry", "88", "A=0F B=00 F=01", "A=10 F=10 PC=0001 T=4 RC=1"},
      {"SBC A,A with carry", "9F", "A=12 F=01", "A=FF F=BB PC=0001 T=4 RC=1"},
      {"AND B", "A0", "A=F0 B=0F", "A=00 F=54 PC=0001 T=4 RC=1"},
      {"OR C", "B1", "A=80 C=01", "A=81 F=84 PC=0001 T=4 RC=1"},
      {"ADD A,(HL)", "86", "A=01 HL=4000 M4000=02", "A=03 F=00 PC=0001 T=7 RC=1"},
      {"ADD A,n", "C6 01", "A=7F", "A=80 F=94 PC=0002 T=7 RC=1"},
      {"CP n takes bits 3 and 5 from n", "FE 28", "A=10", "F=BB PC=0002 T=7 RC=1"},
      {"SBC A,n", "DE 01", "A=00 F=01", "A=FE F=BB PC=0002 T=7 RC=1"},
  });
}

TEST(Unprefixed, JumpsCallsAndStack) {
  // Relative jumps count from the address after the instruction: 8002 with offset 80, which is
  // -128, gives 7F82. JP and CALL load WZ even when the condition fails. DJNZ decrements before it
  // tests, so B = 0 becomes FF and jumps. The stack wraps in both directions: CALL with SP at 0
  // stores 8003 at FFFE and FFFF, and RET at FFFF takes its high byte from 0000 and leaves SP at
  // 0001.
  RunCases({
      {"JP nn", "C3 34 12", "", "PC=1234 WZ=1234 T=10 RC=1"},
      {"JP Z,nn not taken still sets WZ", "CA 34 12", "", "PC=0003 WZ=1234 T=10 RC=1"},
      {"JP PE,nn taken", "EA 34 12", "F=04", "PC=1234 WZ=1234 T=10 RC=1"},
      {"JP (HL) leaves WZ", "E9", "HL=8000 WZ=1111", "PC=8000 T=4 RC=1"},
      {"JR forward", "18 05", "", "PC=0007 WZ=0007 T=12 RC=1"},
      {"JR backward", "18 80", "PC=8000", "PC=7F82 WZ=7F82 T=12 RC=1"},
      {"JR NZ taken", "20 10", "", "PC=0012 WZ=0012 T=12 RC=1"},
      {"JR NZ not taken", "20 10", "F=40", "PC=0002 T=7 RC=1"},
      {"JR C taken", "38 FE", "F=01", "PC=0000 WZ=0000 T=12 RC=1"},
      {"JR NC not taken", "30 10", "F=01", "PC=0002 T=7 RC=1"},
      {"DJNZ taken", "10 FE", "B=02", "B=01 PC=0000 WZ=0000 T=13 RC=1"},
      {"DJNZ falls through", "10 FE", "B=01 WZ=1234", "B=00 PC=0002 T=8 RC=1"},
      {"DJNZ loop twice", "10 FE", "B=02", "B=00 PC=0002 WZ=0000 T=21 RC=2", 2},
      {"DJNZ from 0 jumps", "10 10", "", "B=FF PC=0012 WZ=0012 T=13 RC=1"},
      {"CALL nn with SP 0", "CD 34 12", "PC=8000", "PC=1234 SP=FFFE MFFFE=03,80 WZ=1234 T=17 RC=1"},
      {"CALL NZ not taken", "C4 34 12", "F=40 SP=4000", "PC=0003 WZ=1234 T=10 RC=1"},
      {"CALL M taken", "FC 34 12", "F=80 SP=4000", "PC=1234 SP=3FFE M3FFE=03,00 WZ=1234 T=17 RC=1"},
      {"RET", "C9", "SP=4000 M4000=34,12", "PC=1234 SP=4002 WZ=1234 T=10 RC=1"},
      {"RET at SP FFFF", "C9", "PC=8000 SP=FFFF MFFFF=34 M0000=12", "PC=1234 SP=0001 WZ=1234 T=10 RC=1"},
      {"RET NZ taken", "C0", "SP=4000 M4000=34,12", "PC=1234 SP=4002 WZ=1234 T=11 RC=1"},
      {"RET NZ not taken", "C0", "F=40 SP=4000 WZ=5555", "PC=0001 T=5 RC=1"},
      {"RST 38", "FF", "PC=0100 SP=4000", "PC=0038 SP=3FFE M3FFE=01,01 WZ=0038 T=11 RC=1"},
      {"PUSH BC", "C5", "BC=1234 SP=4000", "SP=3FFE M3FFE=34,12 PC=0001 T=11 RC=1"},
      {"POP AF", "F1", "SP=4000 M4000=45,12", "A=12 F=45 SP=4002 PC=0001 T=10 RC=1"},
      {"PUSH AF then POP BC", "F5 C1", "A=12 F=45 SP=4000", "BC=1245 M3FFE=45,12 PC=0002 T=21 RC=2", 2},
      {"EX (SP),HL", "E3", "SP=4000 M4000=34,12 HL=5678", "HL=1234 M4000=78,56 WZ=1234 PC=0001 T=19 RC=1"},
      {"EX (SP),HL at FFFF", "E3", "PC=8000 SP=FFFF MFFFF=34 M0000=12 HL=5678",
       "HL=1234 MFFFF=78 M0000=56 WZ=1234 PC=8001 T=19 RC=1"},
  });
}

TEST(Unprefixed, ExchangesInterruptsAndHalt) {
  // An exchange done twice must give back the starting state, so those rows list only PC, time and
  // refresh. HALT leaves PC on itself and spends 4 T-states each time, which makes 4000 for 1000
  // steps. A CB prefix at FFFF takes its opcode from 0000 and counts two refreshes within one
  // instruction.
  RunCases({
      {"EX AF,AF'", "08", "AF=1234 A'=78 F'=56", "AF=5678 A'=34 F'=12 PC=0001 T=4 RC=1"},
      {"EX AF,AF' twice", "08 08", "AF=1234 A'=78 F'=56", "PC=0002 T=8 RC=2", 2},
      {"EXX", "D9", "BC=1 DE=2 HL=3 BC'=4 DE'=5 HL'=6", "BC=4 DE=5 HL=6 BC'=1 DE'=2 HL'=3 PC=0001 T=4 RC=1"},
      {"EXX twice", "D9 D9", "BC=1 DE=2 HL=3 BC'=4 DE'=5 HL'=6", "PC=0002 T=8 RC=2", 2},
      {"EX DE,HL", "EB", "DE=1234 HL=5678", "DE=5678 HL=1234 PC=0001 T=4 RC=1"},
      {"DI", "F3", "IFF1=1 IFF2=1", "IFF1=0 IFF2=0 PC=0001 T=4 RC=1"},
      {"EI holds off the next interrupt", "FB", "", "IFF1=1 IFF2=1 NOINT=1 PC=0001 T=4 RC=1"},
      {"EI EI", "FB FB", "", "IFF1=1 IFF2=1 NOINT=1 PC=0002 T=8 RC=2", 2},
      {"HALT repeats in place", "76", "", "PC=0000 T=4000 RC=1000", 1000},
      {"CB prefix at FFFF", "CB 07", "PC=FFFF A=80", "A=01 F=01 PC=0001 T=8 RC=2"},
  });
}

// The reset before each test also has to leave PortLog empty, as the first assertion expects
// exactly one entry.
class UnprefixedPorts : public ::testing::Test {
protected:
  void SetUp() override { cputest::ResetMachine(); }
};

TEST_F(UnprefixedPorts, OutAndInThroughTheBus) {
  cputest::PokeHex(0x0000, "D3 FF DB FE");
  // The low byte of AF is A. It forms the upper half of the port address, and the operand FF the
  // lower: 12FF.
  MainCpu.AF = 0x12;
  Z80ExecuteInstruction();
  // An assertion and not an expectation, because the lines below index the entry.
  ASSERT_EQ(PortLog.size(), 1u);
  EXPECT_TRUE(PortLog[0].out);
  EXPECT_EQ(PortLog[0].port, 0x12FF);
  EXPECT_EQ(PortLog[0].value, 0x12);
  EXPECT_EQ(PortLog[0].pc, 0x0000) << "PC moves on after the access";
  EXPECT_EQ(PortLog[0].tacts, 0) << "the port sees the start of the instruction";
  // After OUT the low byte of WZ is the operand plus one without carry, so FF becomes 00 under A =
  // 12.
  EXPECT_EQ(WZ, 0x1200);
  MainCpu.AF = 0x7F;
  // The answer must be in place before the IN runs; the port is again A above the operand, 7F and
  // FE.
  PortAnswer[0x7FFE] = 0xBF;
  Z80ExecuteInstruction();
  ASSERT_EQ(PortLog.size(), 2u);
  EXPECT_FALSE(PortLog[1].out);
  EXPECT_EQ(PortLog[1].port, 0x7FFE);
  EXPECT_EQ(PortLog[1].pc, 0x0002);
  EXPECT_EQ(RegLo(MainCpu.AF), 0xBF);
  // IN keeps the whole port address plus one.
  EXPECT_EQ(WZ, 0x7FFF);
  EXPECT_EQ(MainCpu.PC, 4u);
  EXPECT_EQ(MainCpu.Tacts, 22);
}

TEST(UnprefixedTable, SharedAndNamedSlots) {
  // Loads of a register into itself lie 9 apart, from 40 for B to 7F for A. The one left out is
  // 76, where (HL) would be both operands and which is HALT.
  for (int op : {0x00, 0x40, 0x49, 0x52, 0x5B, 0x64, 0x6D, 0x7F})
    EXPECT_EQ(Z80OpMain[op], Z80OpNop) << op;
  EXPECT_EQ(Z80OpMain[0x01], Z80OpLdBCnn);
  // This slot is also the one the Scorpion ROM switch uses, so the check holds only while the
  // plain tables are in place.
  EXPECT_EQ(Z80OpMain[0x6E], Z80OpLdLIndHL);
  EXPECT_EQ(Z80OpMain[0x76], Z80OpHalt);
  EXPECT_EQ(Z80OpMain[0xCB], Z80PrefixCB);
  EXPECT_EQ(Z80OpMain[0xD3], Z80OpOutIndnACopy);
  EXPECT_EQ(Z80OpMain[0xFB], Z80OpEiDelayed);
  EXPECT_EQ(Z80OpMain[0xFF], Z80OpRst38);
}

} // namespace
