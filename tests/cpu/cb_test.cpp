// CB opcodes run as short programs.
#include "cpu/z80_core.h"
#include "cpu/z80_op_names.h"

#include "cpu_test_machine.h"

#include <gtest/gtest.h>

namespace {

using cputest::RunCases;

// Runs CB-prefixed instructions as text cases through RunCases, then inspects the handler table
// itself. The cases compare the whole register state, so flags, WZ and T-states are pinned
// together: 8 T for a register operand, 15 for a read-modify-write of (HL) and 12 for BIT on (HL).
// The table test shows that BIT, RES and SET each share one handler across the register slots.
TEST(CbOpcodes, RotatesAndShifts) {
  RunCases({
      {"RL A, carry clear", "CB 17", "A=80", "A=00 F=45 PC=0002 T=8 RC=2"},
      {"RL B, carry set", "CB 10", "B=80 F=01", "B=01 F=01 PC=0002 T=8 RC=2"},
      {"RR B, carry set", "CB 18", "B=01 F=01", "B=80 F=81 PC=0002 T=8 RC=2"},
      {"RLC C", "CB 01", "C=81", "C=03 F=05 PC=0002 T=8 RC=2"},
      {"RRC D", "CB 0A", "D=01", "D=80 F=81 PC=0002 T=8 RC=2"},
      {"SLA E", "CB 23", "E=88", "E=10 F=01 PC=0002 T=8 RC=2"},
      {"SRA H", "CB 2C", "H=81", "H=C0 F=85 PC=0002 T=8 RC=2"},
      {"SLL B fills bit 0", "CB 30", "B=80", "B=01 F=01 PC=0002 T=8 RC=2"},
      {"SRL L", "CB 3D", "L=01 F=FF", "L=00 F=45 PC=0002 T=8 RC=2"},
      {"RLC (HL)", "CB 06", "HL=4000 M4000=80", "M4000=01 F=01 PC=0002 T=15 RC=2"},
      {"RL (HL) with carry", "CB 16", "HL=4000 M4000=80 F=01", "M4000=01 F=01 PC=0002 T=15 RC=2"},
      {"SRL (HL) in ROM sets flags only", "CB 3E", "ROM=1 PC=8000 HL=0100", "F=44 PC=8002 T=15 RC=2"},
  });
}

TEST(CbOpcodes, BitResSet) {
  // BIT keeps the carry and takes bits 3 and 5 from the tested register, or from the high byte of
  // WZ for (HL). With B=28 bit 0 is clear, so F = 40 (Z) + 10 (H) + 04 (P/V) + 28 = 7C.
  RunCases({
      {"BIT 7,H set", "CB 7C", "H=80 F=01", "F=91 PC=0002 T=8 RC=2"},
      {"BIT 0,B copies bits 3 and 5 of B", "CB 40", "B=28", "F=7C PC=0002 T=8 RC=2"},
      {"BIT 5,A", "CB 6F", "A=20", "F=30 PC=0002 T=8 RC=2"},
      {"BIT 3,E", "CB 5B", "E=F7 F=01", "F=75 PC=0002 T=8 RC=2"},
      {"BIT 4,(HL) takes bits 3 and 5 from WZ", "CB 66", "HL=4000 WZ=2800 F=01", "F=7D PC=0002 T=12 RC=2"},
      {"BIT 3,(HL) with the bit set, WZ 0", "CB 5E", "HL=4000 M4000=08", "F=10 PC=0002 T=12 RC=2"},
      {"BIT 7,(HL) set", "CB 7E", "HL=4000 M4000=80 WZ=FFFF", "F=B8 PC=0002 T=12 RC=2"},
      {"RES 0,A leaves F", "CB 87", "A=FF F=55", "A=FE PC=0002 T=8 RC=2"},
      {"SET 0,B", "CB C0", "B=00 F=AA", "B=01 PC=0002 T=8 RC=2"},
      {"SET 7,L", "CB FD", "", "L=80 PC=0002 T=8 RC=2"},
      {"RES 0,(HL)", "CB 86", "HL=4000 M4000=FF", "M4000=FE PC=0002 T=15 RC=2"},
      {"SET 7,(HL)", "CB FE", "HL=4000 M4000=00 F=12", "M4000=80 PC=0002 T=15 RC=2"},
      {"CB at FFFF wraps", "CB C7", "PC=FFFF", "A=01 PC=0001 T=8 RC=2"},
  });
}

TEST(CbOpcodes, SharedRegisterHandlers) {
  int bit = 0, res = 0, set = 0;
  for (int op = 0x40; op < 0x100; ++op) {
    // Column 6 is the (HL) operand, whose handlers differ by bit number, as slots 0x46 and 0xBE
    // show below.
    if ((op & 7) == 6)
      continue;
    bit += Z80OpCB[op] == Z80OpBitReg;
    res += Z80OpCB[op] == Z80OpResReg;
    set += Z80OpCB[op] == Z80OpSetReg;
  }
  // Eight bit numbers times seven registers give 56. The three counts add up to 168, which is
  // every slot the loop does not skip.
  EXPECT_EQ(bit, 56);
  EXPECT_EQ(res, 56);
  EXPECT_EQ(set, 56);
  EXPECT_EQ(Z80OpCB[0x30], Z80OpSllB);
  EXPECT_EQ(Z80OpCB[0x46], Z80OpBit0IndHL);
  EXPECT_EQ(Z80OpCB[0xBE], Z80OpRes7IndHL);
}

} // namespace
