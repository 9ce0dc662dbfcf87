// DD and FD opcodes and the indexed bit opcodes, run as short programs.
#include "cpu/z80_core.h"
#include "cpu/z80_op_names.h"

#include "cpu_test_machine.h"

#include <gtest/gtest.h>

namespace {

using cputest::RunCases;

// The trailing number in a row is how many steps to run; without it a row stops after one. A
// prefix that the next opcode cannot use is a step of its own, costing 4 T and one refresh step.
// DD DD 21 therefore ends at 4 + 14 = 18 T with RC = 1 + 2 = 3. Only a prefix followed by itself
// raises NOINT, which is why DD FD and FD DD expect none.
TEST(IndexOpcodes, PrefixesAlone) {
  RunCases({
      {"DD 00 is two steps", "DD 00", "", "PC=0002 T=8 RC=2", 2},
      {"DD DD 21: the first DD holds off the interrupt", "DD DD 21 34 12", "", "PC=0001 T=4 RC=1 NOINT=1"},
      {"DD DD 21 completes as LD IX,nn", "DD DD 21 34 12", "", "IX=1234 PC=0005 T=18 RC=3 NOINT=1", 2},
      {"DD FD 21 loads IY without a hold-off", "DD FD 21 34 12", "", "IY=1234 PC=0005 T=18 RC=3", 2},
      {"FD DD 21 loads IX", "FD DD 21 34 12", "", "IX=1234 PC=0005 T=18 RC=3", 2},
      {"DD ED B0 runs LDIR", "DD ED B0", "HL=4000 DE=5000 BC=0001 M4000=77",
       "HL=4001 DE=5001 BC=0000 M5000=77 F=20 PC=0003 T=20 RC=3", 2},
      {"DD 76 runs HALT", "DD 76", "", "PC=0001 T=8 RC=2", 2},
      {"DD EB exchanges DE and HL, not IX", "DD EB", "DE=1111 HL=2222 IX=3333", "DE=2222 HL=1111 PC=0002 T=8 RC=2", 2},
  });
}

// The flag bytes are sums of bits. INC IXH from 7F gives S 80 + H 10 + P/V 04, plus the carry 01
// that INC must keep, so 95. SBC computes 00 - FF - 1 = -100 hex, so A is 00 with Z, H, N and C
// set: 53. ADD leaves WZ at the old index value plus one, 0FFF giving 1000, and takes Z from the
// earlier F rather than from the sum.
TEST(IndexOpcodes, RegistersAndHalves) {
  RunCases({
      {"LD B,IXL", "DD 45", "IX=1234", "B=34 PC=0002 T=8 RC=2"},
      {"LD B,IYL", "FD 45", "IY=5678", "B=78 PC=0002 T=8 RC=2"},
      {"LD IXH,IXH changes nothing", "DD 64", "IX=1234", "PC=0002 T=8 RC=2"},
      {"LD IXL,IXH", "DD 6C", "IX=1234", "IX=1212 PC=0002 T=8 RC=2"},
      {"LD IYH,A", "FD 67", "A=9A", "IYH=9A PC=0002 T=8 RC=2"},
      {"LD IXH,n", "DD 26 12", "", "IXH=12 PC=0003 T=11 RC=2"},
      {"LD IYL,n", "FD 2E 34", "", "IYL=34 PC=0003 T=11 RC=2"},
      {"INC IXH from 7F", "DD 24", "IX=7F00 F=01", "IX=8000 F=95 PC=0002 T=8 RC=2"},
      {"DEC IYL from 00", "FD 2D", "", "IYL=FF F=BA PC=0002 T=8 RC=2"},
      {"ADD A,IXH", "DD 84", "A=7F IX=0100", "A=80 F=94 PC=0002 T=8 RC=2"},
      {"CP IYL takes bits 3 and 5 from IYL", "FD BD", "A=10 IY=0028", "F=BB PC=0002 T=8 RC=2"},
      {"SBC A,IXL with carry", "DD 9D", "A=00 IX=00FF F=01", "A=00 F=53 PC=0002 T=8 RC=2"},
      {"LD IX,nn", "DD 21 34 12", "", "IX=1234 PC=0004 T=14 RC=2"},
      {"INC IX", "DD 23", "IX=FFFF", "IX=0000 PC=0002 T=10 RC=2"},
      {"DEC IY", "FD 2B", "", "IY=FFFF PC=0002 T=10 RC=2"},
      {"ADD IX,BC half carry", "DD 09", "IX=0FFF BC=0001", "IX=1000 F=10 WZ=1000 PC=0002 T=15 RC=2"},
      {"ADD IX,IX carry, Z kept", "DD 29", "IX=8000 F=40", "IX=0000 F=41 WZ=8001 PC=0002 T=15 RC=2"},
      {"ADD IX,BC bit 3 from bit 11", "DD 09", "IX=07FF BC=0001", "IX=0800 F=08 WZ=0800 PC=0002 T=15 RC=2"},
      {"ADD IY,SP", "FD 39", "IY=1000 SP=2000", "IY=3000 F=20 WZ=1001 PC=0002 T=15 RC=2"},
      {"LD SP,IX", "DD F9", "IX=1234", "SP=1234 PC=0002 T=10 RC=2"},
      {"JP (IX) leaves WZ", "DD E9", "IX=8000 WZ=1111", "PC=8000 T=8 RC=2"},
      {"JP (IY)", "FD E9", "IY=4321", "PC=4321 T=8 RC=2"},
  });
}

// The displacement is signed, so d = 80 means -128 and 0010 leads to FF90. WZ keeps the computed
// address in the (IX+d) forms, but nn + 1 in the (nn) forms. With (IX+d) present, the register
// field still means the real H or L. Rows that use address 0000 as data start at PC=8000 so that
// the program does not occupy the same bytes.
TEST(IndexOpcodes, MemoryForms) {
  RunCases({
      {"LD H,(IX+d) loads the real H", "DD 66 05", "IX=4000 M4005=77", "H=77 WZ=4005 PC=0003 T=19 RC=2"},
      {"LD A,(IX+d) with d = 80", "DD 7E 80", "IX=0010 MFF90=5A", "A=5A WZ=FF90 PC=0003 T=19 RC=2"},
      {"LD A,(IY+d) wraps past FFFF", "FD 7E 01", "PC=8000 IY=FFFF M0000=5B", "A=5B WZ=0000 PC=8003 T=19 RC=2"},
      {"LD (IX+d),L stores the real L", "DD 75 01", "IX=4000 HL=1234", "M4001=34 WZ=4001 PC=0003 T=19 RC=2"},
      {"LD (IY+d),n", "FD 36 02 99", "IY=4000", "M4002=99 WZ=4002 PC=0004 T=19 RC=2"},
      {"INC (IX+d)", "DD 34 FF", "IX=4001 M4000=7F", "M4000=80 F=94 WZ=4000 PC=0003 T=23 RC=2"},
      {"DEC (IY+d)", "FD 35 00", "IY=4000 M4000=01 F=01", "M4000=00 F=43 WZ=4000 PC=0003 T=23 RC=2"},
      {"ADD A,(IX+d)", "DD 86 03", "A=01 IX=4000 M4003=02", "A=03 WZ=4003 PC=0003 T=19 RC=2"},
      {"CP (IY+d)", "FD BE 00", "A=28 IY=4000 M4000=28", "F=6A WZ=4000 PC=0003 T=19 RC=2"},
      {"LD IY,(nn)", "FD 2A 00 40", "M4000=34,12", "IY=1234 WZ=4001 PC=0004 T=20 RC=2"},
      {"LD (nn),IX at FFFF", "DD 22 FF FF", "PC=8000 IX=1234", "MFFFF=34 M0000=12 WZ=0000 PC=8004 T=20 RC=2"},
      {"POP IX at SP FFFF", "DD E1", "PC=8000 SP=FFFF MFFFF=34 M0000=12", "IX=1234 SP=0001 PC=8002 T=14 RC=2"},
      {"PUSH IY", "FD E5", "IY=1234 SP=4000", "SP=3FFE M3FFE=34,12 PC=0002 T=15 RC=2"},
      {"EX (SP),IX", "DD E3", "SP=4000 M4000=34,12 IX=5678", "IX=1234 M4000=78,56 WZ=1234 PC=0002 T=23 RC=2"},
  });
}

// The displacement comes before the final opcode, and those two bytes add no refresh steps, hence
// RC=2. Writing forms take 23 T and BIT takes 20. BIT gets flag bits 3 and 5 from the high byte of
// the finished address: 27FB + 5 = 2800 gives 28, and Z 40, P/V 04, H 10 and the kept carry 01
// make 7D. Using the high byte of IX alone, 27, would lose bit 3.
TEST(IndexOpcodes, IndexedBitOpcodes) {
  RunCases({
      {"RLC (IX+d) changes only memory and F", "DD CB 05 06", "IX=4000 M4005=80",
       "M4005=01 F=01 WZ=4005 PC=0004 T=23 RC=2"},
      {"RLC (IX+d),B copies the result", "DD CB 05 00", "IX=4000 M4005=80",
       "B=01 M4005=01 F=01 WZ=4005 PC=0004 T=23 RC=2"},
      {"RL (IX+d) with carry", "DD CB 00 16", "IX=4000 M4000=80 F=01", "M4000=01 F=01 WZ=4000 PC=0004 T=23 RC=2"},
      {"SLL (IY+d),L", "FD CB FF 35", "IY=4001 M4000=00", "L=01 M4000=01 F=00 WZ=4000 PC=0004 T=23 RC=2"},
      {"BIT 0,(IX+d) takes bits 3 and 5 from the address", "DD CB 05 40", "IX=27FB F=01",
       "F=7D WZ=2800 PC=0004 T=20 RC=2"},
      {"BIT 7,(IX+d) at 2800, bit clear", "DD CB 00 7E", "IX=2800", "F=7C WZ=2800 PC=0004 T=20 RC=2"},
      {"BIT 3,(IY+d) with the bit set, address 4000", "FD CB 00 5B", "IY=4000 M4000=08",
       "F=10 WZ=4000 PC=0004 T=20 RC=2"},
      {"BIT 7,(IY+d) set", "FD CB 00 7F", "IY=4000 M4000=80 B=12", "F=90 WZ=4000 PC=0004 T=20 RC=2"},
      {"RES 0,(IX+d),B", "DD CB 05 80", "IX=4000 M4005=FF F=12", "B=FE M4005=FE WZ=4005 PC=0004 T=23 RC=2"},
      {"RES 0,(IX+d)", "DD CB 05 86", "IX=4000 M4005=FF B=33", "M4005=FE WZ=4005 PC=0004 T=23 RC=2"},
      {"SET 0,(IY+d),A", "FD CB 05 C7", "IY=4000", "A=01 M4005=01 WZ=4005 PC=0004 T=23 RC=2"},
      {"SET into a ROM window: memory stays, A takes it", "FD CB 05 C7", "ROM=1 PC=8000 IY=0000",
       "A=01 M0005=00 WZ=0005 PC=8004 T=23 RC=2"},
  });
}

TEST(IndexTables, SlotsAndSharedHandlers) {
  int ignored = 0, indexForms = 0;
  for (int op = 0; op < 256; ++op) {
    ignored += Z80OpDD[op] == Z80OpPrefixIgnored;
    // The two tables ignore the same opcodes except at the prefixes themselves: each treats its
    // own prefix as a repeat and the other one as ignored. The condition therefore leaves out FD
    // and adds DD.
    EXPECT_EQ(Z80OpFD[op] == Z80OpPrefixIgnored, (Z80OpDD[op] == Z80OpPrefixIgnored && op != 0xFD) || op == 0xDD) << op;
    indexForms += Z80OpDD[op] != Z80OpPrefixIgnored && op != 0xCB && op != 0xDD;
  }
  // Together with the 85 index forms and the two slots left out of that count, CB and DD, this
  // accounts for the whole table: 169 + 85 + 2 = 256.
  EXPECT_EQ(ignored, 169);
  EXPECT_EQ(indexForms, 85);
  // A repeated prefix needs a handler separate from the ignored one because it also holds off the
  // interrupt, as the DD DD rows above expect.
  EXPECT_EQ(Z80OpDD[0xDD], Z80OpPrefixRepeated);
  EXPECT_EQ(Z80OpFD[0xFD], Z80OpPrefixRepeated);
  EXPECT_EQ(Z80OpFD[0xDD], Z80OpPrefixIgnored);
  EXPECT_EQ(Z80OpDD[0xCB], Z80PrefixDDCB);
  EXPECT_EQ(Z80OpFD[0xCB], Z80PrefixFDCB);
  EXPECT_EQ(Z80OpDD[0x46], Z80OpLdBIndIXd);
  EXPECT_EQ(Z80OpFD[0x84], Z80OpAddAIYH);
  EXPECT_EQ(Z80OpFD[0x2A], Z80OpLdIYIndnn);
  // BIT stores no result, so the low three opcode bits have no register to choose and all eight
  // values must share one handler. For b = 3, slots 58 to 5F must all equal slot 5E.
  for (int b = 0; b < 8; ++b)
    for (int z = 0; z < 8; ++z)
      EXPECT_EQ(Z80OpXYCB[0x40 + 8 * b + z], Z80OpXYCB[0x46 + 8 * b]) << b << " " << z;
  EXPECT_EQ(Z80OpXYCB[0x46], Z80OpXYBit0);
  // For the writing opcodes the low three bits do matter: 0 also copies the result to B, 7 to A,
  // and 6 changes memory alone. BF is RES with bit number 7 and register field 7.
  EXPECT_EQ(Z80OpXYCB[0x00], Z80OpXYRlcB);
  EXPECT_EQ(Z80OpXYCB[0x06], Z80OpXYRlc);
  EXPECT_EQ(Z80OpXYCB[0xBF], Z80OpXYRes7A);
}

} // namespace
