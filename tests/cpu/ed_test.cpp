// ED opcodes run as short programs.
#include "cpu/z80_core.h"
#include "cpu/timed_op_names.h"
#include "cpu/z80_op_names.h"

#include "cpu_test_machine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using cputest::RunCases;

// Runs ED-prefixed instructions in three ways: as text cases through RunCases, as direct handler
// calls swept against a flag formula, and through the EdSlots fixture, which places one opcode at
// 0x8000 and executes it. The text cases pin flags, WZ and T-states together. A block instruction
// that has to go round again leaves PC on its own prefix and costs 21 T instead of 16. The last
// test checks the layout of the opcode table.
TEST(EdOpcodes, BlockCopies) {
  // In the first case A + v = 10 + 08 = 18. S, Z and C survive from F=FF as C1, P/V adds 04
  // because BC is still 1, and bit 3 of the sum adds 08: CD. The 64 KB case copies each byte onto
  // itself, so the program survives; its time is 65535 * 21 + 16 = 1376251.
  RunCases({
      {"LDI, bit 3 from A + v", "ED A0", "A=10 F=FF HL=4000 DE=5000 BC=0002 M4000=08",
       "F=CD HL=4001 DE=5001 BC=0001 M5000=08 PC=0002 T=16 RC=2"},
      {"LDI, bit 5 from bit 1 of A + v, BC reaches 0", "ED A0", "A=00 HL=4000 DE=5000 BC=0001 M4000=02",
       "F=20 HL=4001 DE=5001 BC=0000 M5000=02 PC=0002 T=16 RC=2"},
      {"LDD", "ED A8", "HL=4000 DE=5000 BC=0003 M4000=11", "F=04 HL=3FFF DE=4FFF BC=0002 M5000=11 PC=0002 T=16 RC=2"},
      {"LDIR with BC 1 stops at once", "ED B0", "HL=4000 DE=5000 BC=0001 WZ=1234 M4000=11",
       "HL=4001 DE=5001 BC=0000 M5000=11 PC=0002 T=16 RC=2"},
      {"LDIR repeats with P/V set", "ED B0", "PC=8000 HL=4000 DE=5000 BC=0002 M4000=11",
       "F=04 HL=4001 DE=5001 BC=0001 M5000=11 WZ=8001 PC=8000 T=21 RC=2"},
      {"LDIR two steps", "ED B0", "HL=4000 DE=5000 BC=0002 M4000=11,22",
       "F=20 HL=4002 DE=5002 BC=0000 M5000=11,22 WZ=0001 PC=0002 T=37 RC=4", 2},
      {"LDIR with BC 0 copies 64 KB", "ED B0", "HL=8000 DE=8000 BC=0000",
       "HL=8000 DE=8000 WZ=0001 PC=0002 T=1376251 RC=131072", 65536},
      {"LDDR two steps", "ED B8", "HL=4001 DE=5001 BC=0002 M4000=11,22",
       "HL=3FFF DE=4FFF BC=0000 M5000=11,22 WZ=0001 PC=0002 T=37 RC=4", 2},
  });
}

TEST(EdOpcodes, BlockCompares) {
  // Bits 3 and 5 come from bits 3 and 1 of A - v - H: 10 - 01 = 0F borrows from the high nibble,
  // so n = 0E sets both. A repeating step loads WZ with PC + 1, and a final step moves WZ by one:
  // CPIR at 0 ends with 0001 + 1 = 0002, CPDR with 0000.
  RunCases({
      {"CPI, bit 5 from bit 1 of A - v", "ED A1", "A=05 HL=40FF BC=0001 WZ=1000 M40FF=03",
       "F=22 HL=4100 BC=0000 WZ=1001 PC=0002 T=16 RC=2"},
      {"CPI with half borrow, n = r - H", "ED A1", "A=10 F=01 HL=4000 BC=0002 M4000=01",
       "F=3F HL=4001 BC=0001 WZ=0001 PC=0002 T=16 RC=2"},
      {"CPD", "ED A9", "A=10 HL=4000 BC=0002 WZ=1000 M4000=20", "F=86 HL=3FFF BC=0001 WZ=0FFF PC=0002 T=16 RC=2"},
      {"CPIR finds it with BC 1", "ED B1", "A=12 HL=4000 BC=0001 WZ=1000 M4000=12",
       "F=42 HL=4001 BC=0000 WZ=1001 PC=0002 T=16 RC=2"},
      {"CPIR finds it early", "ED B1", "A=12 HL=4000 BC=0003 WZ=1000 M4000=12",
       "F=46 HL=4001 BC=0002 WZ=1001 PC=0002 T=16 RC=2"},
      {"CPIR repeats", "ED B1", "PC=8000 A=10 HL=4000 BC=0002 M4000=20",
       "F=86 HL=4001 BC=0001 WZ=8001 PC=8000 T=21 RC=2"},
      {"CPIR runs out", "ED B1", "A=10 HL=4000 BC=0002 M4000=20,30", "F=82 HL=4002 BC=0000 WZ=0002 PC=0002 T=37 RC=4",
       2},
      {"CPDR runs out", "ED B9", "A=10 HL=4001 BC=0002 M4000=20,30", "F=82 HL=3FFF BC=0000 WZ=0000 PC=0002 T=37 RC=4",
       2},
  });
}

// Inputs set WZ from BC before B drops, outputs from BC after it, plus or minus one by direction:
// INI with BC=0110 leaves 0111, while OUTI with BC=01FE leaves 00FE + 1 = 00FF.
TEST(EdOpcodes, BlockInputAndOutput) {
  // Every port answers 0xFF.
  RunCases({
      // B = 1 and C = 0x10: k = 0xFF + 0x11 carries, P/V = parity of (0 XOR 0).
      {"INI with B 1", "ED A2", "BC=0110 HL=4000", "F=57 BC=0010 HL=4001 M4000=FF WZ=0111 PC=0002 T=16 RC=2"},
      {"INIR with B 1 stops", "ED B2", "BC=0110 HL=4000", "F=57 BC=0010 HL=4001 M4000=FF WZ=0111 PC=0002 T=16 RC=2"},
      {"IND with B 2", "ED AA", "BC=02FF HL=4000", "F=13 BC=01FF HL=3FFF M4000=FF WZ=02FE PC=0002 T=16 RC=2"},
      {"INIR with B 2 repeats", "ED B2", "BC=0201 HL=4000", "F=17 BC=0101 HL=4001 WZ=0202 PC=0000 T=21 RC=2"},
      {"INDR runs out", "ED BA", "BC=0201 HL=4001", "F=42 BC=0001 HL=3FFF M4000=FF,FF WZ=0100 PC=0002 T=37 RC=4", 2},
      // k = v + L after the step: 0xFF + 0x01 carries.
      {"OUTI with B 1", "ED A3", "BC=01FE HL=4000 M4000=FF", "F=57 BC=00FE HL=4001 WZ=00FF PC=0002 T=16 RC=2"},
      {"OUTD", "ED AB", "BC=0300 HL=4005 M4005=01", "F=00 BC=0200 HL=4004 WZ=01FF PC=0002 T=16 RC=2"},
      {"OTIR with B 1 stops", "ED B3", "BC=01FE HL=4000 M4000=FF", "F=57 BC=00FE HL=4001 WZ=00FF PC=0002 T=16 RC=2"},
      {"OTIR repeats", "ED B3", "BC=02FE HL=4000 M4000=01", "F=04 BC=01FE HL=4001 WZ=01FF PC=0000 T=21 RC=2"},
      {"OTDR runs out", "ED BB", "BC=02FE HL=4001 M4000=02,01", "F=51 BC=00FE HL=3FFF WZ=00FD PC=0002 T=37 RC=4", 2},
  });
}

// The 16-bit sums take S and bits 3 and 5 from the high byte of the result, and leave the old HL +
// 1 in WZ: 8000 - 0001 = 7FFF gives F=3E and WZ=8001. R is a stored byte plus the counter RC. LD
// A,R folds the two fetches of its own opcode into it, so 80 reads back as 82 and RC returns to 0.
TEST(EdOpcodes, Arithmetic16AndLoads) {
  RunCases({
      {"SBC HL,DE overflow", "ED 52", "HL=8000 DE=0001", "HL=7FFF F=3E WZ=8001 PC=0002 T=15 RC=2"},
      {"SBC HL,HL with carry", "ED 62", "HL=1234 F=01", "HL=FFFF F=BB WZ=1235 PC=0002 T=15 RC=2"},
      {"ADC HL,HL", "ED 6A", "HL=8000", "HL=0000 F=45 WZ=8001 PC=0002 T=15 RC=2"},
      {"ADC HL,SP with carry", "ED 7A", "HL=0FFF SP=0000 F=01", "HL=1000 F=10 WZ=1000 PC=0002 T=15 RC=2"},
      {"LD (nn),BC", "ED 43 00 40", "BC=1234", "M4000=34,12 WZ=4001 PC=0004 T=20 RC=2"},
      {"LD (nn),SP at FFFF", "ED 73 FF FF", "PC=8000 SP=1234", "MFFFF=34 M0000=12 WZ=0000 PC=8004 T=20 RC=2"},
      {"LD HL,(nn) through ED", "ED 6B 00 40", "M4000=34,12", "HL=1234 WZ=4001 PC=0004 T=20 RC=2"},
      {"LD SP,(nn)", "ED 7B 00 40", "M4000=34,12", "SP=1234 WZ=4001 PC=0004 T=20 RC=2"},
      {"RRD", "ED 67", "A=12 HL=4000 M4000=34 F=01", "A=14 F=05 M4000=23 WZ=4001 PC=0002 T=18 RC=2"},
      {"RLD", "ED 6F", "A=12 HL=4000 M4000=34", "A=13 F=00 M4000=42 WZ=4001 PC=0002 T=18 RC=2"},
      {"LD I,A", "ED 47", "A=5A", "I=5A PC=0002 T=9 RC=2"},
      {"LD R,A stores bit 7 and clears the counter", "ED 4F", "A=80 RC=5", "R=80 RC=0 PC=0002 T=9"},
      {"LD A,R right after LD R,A", "ED 4F ED 5F", "A=80", "A=82 R=82 F=80 RC=0 PC=0004 T=18", 2},
      {"empty slot ED 77", "ED 77", "A=12", "PC=0002 T=8 RC=2"},
      {"empty slot ED 7F", "ED 7F", "", "PC=0002 T=8 RC=2"},
      {"empty slot ED 00", "ED 00", "", "PC=0002 T=8 RC=2"},
  });
}

// P/V normally copies IFF2, but it reads 0 when the instruction ends at T 20, even with IFF2 set.
// The last row also shows that R counts in seven bits: 7F plus two fetches is 01, with bit 7 left
// alone.
TEST(EdOpcodes, LdAIAndRSeeTheInterruptWindow) {
  RunCases({
      {"LD A,I ending at T 20", "ED 57", "A=00 I=84 IFF2=1 F=01 T=11", "A=84 F=81 PC=0002 T=20 RC=2"},
      {"LD A,I ending at T 40", "ED 57", "A=00 I=84 IFF2=1 F=01 T=31", "A=84 F=85 PC=0002 T=40 RC=2"},
      {"LD A,I with IFF2 clear", "ED 57", "I=00 T=100", "A=00 F=40 PC=0002 T=109 RC=2"},
      {"LD A,R ending at T 40", "ED 5F", "R=7F IFF2=1 T=31", "A=01 R=01 F=04 PC=0002 T=40 RC=0"},
  });
}

// The block I/O flags over many transfers, against the rule written out:
// k = v + (C + 1) for INI, v + (C - 1) for IND, v + L after the step for the
// outputs; H and C when k carries, P/V the even parity of (k AND 7) XOR B.
TEST(EdOpcodes, BlockIoFlagsFollowTheRule) {
  const auto parityEven = [](unsigned x) { return __builtin_popcount(x) % 2 == 0; };
  // For INI with B=01, C=00 and v=FC, k is FD: no carry, and FD AND 7 = 5 has even parity. F = 40
  // (Z) + 02 (N, from bit 7 of v) + 04 (P/V) = 46.
  const auto expected = [&](uint8_t newB, uint8_t v, unsigned k) {
    return static_cast<uint8_t>((newB & 0xA8) | (newB == 0 ? 0x40 : 0) | (v & 0x80 ? 0x02 : 0) |
                                (k > 0xFF ? 0x11 : 0) | (parityEven((k & 7) ^ newB) ? 0x04 : 0));
  };
  struct Form {
    const char *name;
    OpcodeHandler handler;
    bool input;
    int step;
  };
  const Form forms[] = {
      {"INI", Z80OpIni, true, 1},          {"IND", Z80OpInd, true, -1},
      {"OUTI", Z80OpOuti, false, 1},       {"OUTD", Z80OpOutd, false, -1},
      {"OUTI timed", Z80OpOutiTimed, false, 1}, {"OUTD timed", Z80OpOutdTimed, false, -1},
  };
  // After the decrement these become 00, 01, 7F, 80, FE and FF; the last entry wraps.
  const uint8_t bs[] = {0x01, 0x02, 0x80, 0x81, 0xFF, 0x00};
  const uint8_t cs[] = {0x00, 0x01, 0x7F, 0xFE, 0xFF, 0x35};
  for (const Form &form : forms)
    for (uint8_t b : bs)
      for (uint8_t c : cs)
        for (unsigned v = 0; v < 256; v += 7) {
          cputest::ResetMachine();
          const uint16_t bc = static_cast<uint16_t>(b << 8 | c);
          const uint16_t hl = static_cast<uint16_t>(0x40FF + c); // L runs through the values of C
          // The same byte waits at the port and in memory, so one loop body serves both inputs and
          // outputs. The port is addressed with B before its decrement.
          PortAnswer[bc] = static_cast<uint8_t>(v);
          MemWriteByte(hl, static_cast<uint8_t>(v));
          MainCpu.BC = bc;
          MainCpu.HL = hl;
          MemWriteByte(0x8000, 0xED);
          MainCpu.PC = 0x8000;
          // Calling the handler directly covers the timed variants without relying on which
          // handler the opcode table holds.
          form.handler();
          const uint8_t newB = static_cast<uint8_t>(b - 1);
          // Must follow the handler call, since the outputs use L after its step. C plus or minus
          // one wraps to 8 bits before the addition: C=FF gives v + 0 for INI.
          const unsigned k = form.input ? v + ((c + form.step) & 0xFF) : v + (MainCpu.HL & 0xFF);
          ASSERT_EQ(MainCpu.AF >> 8 & 0xFF, expected(newB, static_cast<uint8_t>(v), k))
              << form.name << " B=" << int(b) << " C=" << int(c) << " v=" << v;
        }
}

class EdSlots : public ::testing::Test {
protected:
  void SetUp() override { cputest::ResetMachine(); }
  // Sets nothing but the opcode bytes and PC. Registers, Tacts and PortLog carry over between
  // calls in one test, so a test must set whatever it is about to check.
  void RunEd(uint8_t op) {
    MemWriteByte(0x8000, 0xED);
    MemWriteByte(0x8001, op);
    MainCpu.PC = 0x8000;
    Z80ExecuteInstruction();
  }
};

TEST_F(EdSlots, MirrorsActAlike) {
  const struct {
    uint8_t op, mode;
  } im[] = {{0x46, 0}, {0x4E, 0}, {0x66, 0}, {0x6E, 0}, {0x56, 1}, {0x76, 1}, {0x5E, 2}, {0x7E, 2}};
  for (auto [op, mode] : im) {
    // No IM opcode selects 3, so a slot that did nothing would be noticed.
    MainCpu.IM = 3;
    RunEd(op);
    EXPECT_EQ(MainCpu.IM, mode) << std::hex << int(op);
  }
  for (int op = 0x44; op < 0x80; op += 8) {
    // A=01 and F=00 give 0 - 1 = FF with a borrow; F=BB sits above it in the AF cell.
    MainCpu.AF = 0x01;
    RunEd(static_cast<uint8_t>(op));
    EXPECT_EQ(MainCpu.AF & 0xFFFF, 0xBBFFu) << "NEG at ED " << std::hex << op;
  }
  for (int op = 0x45; op < 0x80; op += 8) {
    MainCpu.SP = 0x4000;
    MemWriteWord(0x4000, 0x1234);
    // IFF1 and IFF2 start out different so that the copy is visible.
    MainCpu.IFF1 = 0;
    MainCpu.IFF2 = 1;
    MainCpu.Tacts = 0;
    RunEd(static_cast<uint8_t>(op));
    EXPECT_EQ(MainCpu.PC, 0x1234u) << std::hex << op;
    EXPECT_EQ(MainCpu.SP, 0x4002u);
    EXPECT_EQ(MainCpu.IFF1, 1) << "RETN and RETI copy IFF2 back";
    EXPECT_EQ(WZ, 0x1234);
    EXPECT_EQ(MainCpu.Tacts, 14);
  }
}

TEST_F(EdSlots, PortAccessThroughC) {
  PortAnswer[0x7FFE] = 0x00;
  MainCpu.BC = 0x7FFE;
  MainCpu.AF = 0x0155;
  RunEd(0x78); // IN A,(C)
  EXPECT_EQ(MainCpu.AF & 0xFFFF, 0x4500u) << "Z and P/V, carry kept";
  EXPECT_EQ(WZ, 0x7FFF);
  ASSERT_EQ(PortLog.size(), 1u);
  // The port access happens while PC still points at the ED prefix.
  EXPECT_EQ(PortLog[0].pc, 0x8000);
  PortAnswer[0x7FFE] = 0x81;
  // A keeps the 00 of the previous read. F = 80 (S) + 04 (even parity of 81) + 01 (old carry) =
  // 85.
  RunEd(0x70); // IN (C): flags only
  EXPECT_EQ(MainCpu.AF & 0xFFFF, 0x8500u);
  RunEd(0x71); // OUT (C),0
  RunEd(0x41); // OUT (C),B
  ASSERT_EQ(PortLog.size(), 4u);
  EXPECT_TRUE(PortLog[2].out);
  EXPECT_EQ(PortLog[2].port, 0x7FFE);
  EXPECT_EQ(PortLog[2].value, 0x00);
  EXPECT_EQ(PortLog[3].value, 0x7F);
  EXPECT_EQ(WZ, 0x7FFF);
}

// Published T-states of the ED set (single steps of the block instructions).
TEST_F(EdSlots, Timing) {
  const char *rows = R"(
    12 12 15 20 8 14 8 9  12 12 15 20 8 14 8 9
    12 12 15 20 8 14 8 9  12 12 15 20 8 14 8 9
    12 12 15 20 8 14 8 18 12 12 15 20 8 14 8 18
    12 12 15 20 8 14 8 8  12 12 15 20 8 14 8 8
    16 16 16 16 8 8 8 8   16 16 16 16 8 8 8 8
    16 16 16 16 8 8 8 8   16 16 16 16 8 8 8 8
  )";
  std::stringstream in(rows);
  std::vector<int> t;
  for (int v; in >> v;)
    t.push_back(v);
  // Four rows cover 0x40-0x7F and two cover 0xA0-0xBF, 6 * 16 = 96 values; the count guards the
  // indexing below.
  ASSERT_EQ(t.size(), 96u);
  for (int op = 0; op < 256; ++op) {
    int want = 8;
    if (op >= 0x40 && op < 0x80)
      want = t[op - 0x40];
    else if (op >= 0xA0 && op < 0xC0)
      want = t[op - 0xA0 + 64];
    // The reset zeroes Tacts, so the total after one step is the cost of that opcode.
    cputest::ResetMachine();
    // One step of every block instruction: BC = 1 for the copies and
    // compares, B = 1 for the inputs and outputs.
    MainCpu.BC = (op & 2) ? 0x0100 : 0x0001;
    MainCpu.HL = 0x4000;
    RunEd(static_cast<uint8_t>(op));
    EXPECT_EQ(MainCpu.Tacts, want) << "ED " << std::hex << op;
  }
}

TEST(EdTable, EmptyAndNamedSlots) {
  int empty = 0;
  for (int op = 0; op < 256; ++op)
    empty += Z80OpED[op] == Z80OpEDNone;
  // That leaves 256 - 177 = 79 slots with a handler of their own, the trap included.
  EXPECT_EQ(empty, 177); // FB holds the .SLT level trap
  EXPECT_EQ(Z80OpED[0xFB], Z80OpSltLevelTrap);
  EXPECT_EQ(Z80OpED[0x4D], Z80OpReti);
  EXPECT_EQ(Z80OpED[0x7E], Z80OpIm2ED7E);
  EXPECT_EQ(Z80OpED[0xB3], Z80OpOtir);
  EXPECT_EQ(Z80OpED[0x63], Z80OpEDLdIndnnHL);
}

} // namespace
