// T-states of every unprefixed and CB opcode against the published Z80
// timing table, both paths of every conditional instruction.
#include "cpu/z80_core.h"
#include "machine/machine_state.h"
#include "sound/gs_sync.h"

#include "cpu_test_machine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// Executes single instructions and compares the T-states they take with expected values, most of
// them held as 16 by 16 text grids. Parse flattens a grid so that the opcode is the index: the row
// is its high digit and the column its low one. RunOnce resets the machine, places the code at
// 0x8000, executes one instruction and also checks the sync accounting. The handler and cost
// tables are globals shared with other tests, so a test that changes them rebuilds the plain ones
// before it ends.
std::vector<int> Parse(const char *rows) {
  std::vector<int> v;
  std::stringstream in(rows);
  int t;
  // Extraction ends at the first text that is not a number, so a typing slip in a grid shortens
  // the result; the callers assert 256 entries before they index.
  while (in >> t)
    v.push_back(t);
  return v;
}

// Unprefixed opcodes with every flag clear and B = 2: NZ, NC, PO and P hold,
// DJNZ loops. 0 marks the prefixes.
const char *kMainClear = R"(
   4 10  7  6  4  4  7  4  4 11  7  6  4  4  7  4
  13 10  7  6  4  4  7  4 12 11  7  6  4  4  7  4
  12 10 16  6  4  4  7  4  7 11 16  6  4  4  7  4
  12 10 13  6 11 11 10  4  7 11 13  6  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   7  7  7  7  7  7  4  7  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
  11 10 10 10 17 11  7 11  5 10 10  0 10 17  7 11
  11 10 10 11 17 11  7 11  5  4 10 11 10  0  7 11
  11 10 10 19 17 11  7 11  5  4 10  4 10  0  7 11
  11 10 10  4 17 11  7 11  5  6 10  4 10  0  7 11
)";

// The same with every flag set and B = 1: Z, C, PE and M hold, DJNZ ends.
const char *kMainSet = R"(
   4 10  7  6  4  4  7  4  4 11  7  6  4  4  7  4
   8 10  7  6  4  4  7  4 12 11  7  6  4  4  7  4
   7 10 16  6  4  4  7  4 12 11 16  6  4  4  7  4
   7 10 13  6 11 11 10  4 12 11 13  6  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   7  7  7  7  7  7  4  7  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   4  4  4  4  4  4  7  4  4  4  4  4  4  4  7  4
   5 10 10 10 10 11  7 11 11 10 10  0 17 17  7 11
   5 10 10 11 10 11  7 11 11  4 10 11 17  0  7 11
   5 10 10 19 10 11  7 11 11  4 10  4 17  0  7 11
   5 10 10  4 10 11  7 11 11  6 10  4 17  0  7 11
)";

// CB opcodes: registers 8; (HL) 15, but 12 for BIT.
int CbTiming(int op) {
  // The low three bits name the operand, and 6 is (HL), which needs a memory access.
  if ((op & 7) != 6)
    return 8;
  // The top two bits are 01 for BIT, which reads without writing back: 46 gives 1 and so 12, while
  // C6 (SET 0,(HL)) gives 3 and so 15.
  return (op >> 6) == 1 ? 12 : 15;
}

int32_t RunOnce(const std::vector<uint8_t> &code, uint8_t f, uint8_t b) {
  cputest::ResetMachine();
  for (size_t i = 0; i < code.size(); ++i)
    MemWriteByte(static_cast<uint16_t>(0x8000 + i), code[i]);
  MainCpu.PC = 0x8000;
  // Keeps pushes (BFFF and BFFE) and accesses through HL away from the code bytes.
  MainCpu.SP = 0xC000;
  MainCpu.HL = 0xC100;
  // F is the high byte of AF and A the low one, so f = FF gives FF00 and leaves A at 0. B is the
  // high byte of BC.
  MainCpu.AF = static_cast<uint32_t>(f) << 8;
  MainCpu.BC = static_cast<uint32_t>(b) << 8;
  Z80ExecuteInstruction();
  // The accumulator must drop by the cost of the whole instruction. The longest time in these
  // tables is 23, so masking to a byte loses nothing; at 1440 per T-state a NOP leaves -5760.
  EXPECT_EQ(SyncAccumulator, -static_cast<int32_t>(TactCostTable[MainCpu.Tacts & 0xFF]));
  return MainCpu.Tacts;
}

TEST(Timing, UnprefixedOpcodes) {
  const std::vector<int> clear = Parse(kMainClear), set = Parse(kMainSet);
  ASSERT_EQ(clear.size(), 256u);
  ASSERT_EQ(set.size(), 256u);
  for (int op = 0; op < 256; ++op) {
    // Both grids have their zeros at CB, DD, ED and FD, so testing one is enough.
    if (clear[op] == 0)
      continue;
    const std::vector<uint8_t> code = {static_cast<uint8_t>(op), 0, 0, 0};
    // JR NZ (20) shows the pair: 12 here, where the jump is taken, and 7 on the next line, where
    // it is not.
    EXPECT_EQ(RunOnce(code, 0x00, 2), clear[op]) << "opcode " << std::hex << op << " flags clear";
    EXPECT_EQ(RunOnce(code, 0xFF, 1), set[op]) << "opcode " << std::hex << op << " flags set";
  }
}

TEST(Timing, CbOpcodes) {
  for (int op = 0; op < 256; ++op)
    EXPECT_EQ(RunOnce({0xCB, static_cast<uint8_t>(op)}, 0x00, 0), CbTiming(op)) << "CB " << std::hex << op;
}

// DD and FD opcodes, prefix included; 4 is the prefix alone before a byte
// without an index form, 0 marks CB and the prefixes.
const char *kIndex = R"(
   4  4  4  4  4  4  4  4  4 15  4  4  4  4  4  4
   4  4  4  4  4  4  4  4  4 15  4  4  4  4  4  4
   4 14 20 10  8  8 11  4  4 15 20 10  8  8 11  4
   4  4  4  4 23 23 19  4  4 15  4  4  4  4  4  4
   4  4  4  4  8  8 19  4  4  4  4  4  8  8 19  4
   4  4  4  4  8  8 19  4  4  4  4  4  8  8 19  4
   8  8  8  8  8  8 19  8  8  8  8  8  8  8 19  8
  19 19 19 19 19 19  4 19  4  4  4  4  8  8 19  4
   4  4  4  4  8  8 19  4  4  4  4  4  8  8 19  4
   4  4  4  4  8  8 19  4  4  4  4  4  8  8 19  4
   4  4  4  4  8  8 19  4  4  4  4  4  8  8 19  4
   4  4  4  4  8  8 19  4  4  4  4  4  8  8 19  4
   4  4  4  4  4  4  4  4  4  4  4  0  4  4  4  4
   4  4  4  4  4  4  4  4  4  4  4  4  4  0  4  4
   4 14  4 23  4 15  4  4  4  8  4  4  4  0  4  4
   4  4  4  4  4  4  4  4  4 10  4  4  4  0  4  4
)";

// Every DD and FD opcode, on the tables as laid down and with the timed
// handlers installed.
TEST(Timing, IndexOpcodes) {
  const std::vector<int> t = Parse(kIndex);
  ASSERT_EQ(t.size(), 256u);
  for (bool timed : {false, true}) {
    // Each pass starts from the plain tables, so no handler of an earlier test takes part.
    LayDownZ80Tables();
    if (timed) {
      MachineFamily = FamilyPentagon;
      InstallTimedHandlers();
    }
    for (uint8_t prefix : {0xDD, 0xFD})
      for (int op = 0; op < 256; ++op) {
        if (t[op] == 0)
          continue;
        // Both prefixes share one grid, since IX and IY forms take equal time: DD 34 and FD 34
        // both expect 23.
        EXPECT_EQ(RunOnce({prefix, static_cast<uint8_t>(op), 0, 0}, 0x00, 2), t[op])
            << (timed ? "timed " : "") << std::hex << int(prefix) << " " << op;
      }
  }
  LayDownZ80Tables();
  MachineFamily = FamilySinclair;
}

TEST(Timing, CostTableFollowsTheTurboFactor) {
  // The base of 1440 divides evenly by 2, 3 and 4, and the first row expects the factor to be
  // ignored while TurboOn is 0. The last entry, 255 * 1440 = 367200, needs more than 16 bits.
  struct Case {
    uint8_t on, factor;
    uint32_t perTact;
  } cases[] = {{0, 2, 1440}, {1, 2, 720}, {1, 3, 480}, {1, 4, 360}};
  for (const Case &c : cases) {
    TurboOn = c.on;
    TurboFactor = c.factor;
    BuildTactCostTable();
    for (uint32_t t = 0; t < 256; ++t)
      ASSERT_EQ(TactCostTable[t], t * c.perTact) << int(c.on) << " x" << int(c.factor);
  }
  // The change of TurboOn reaches the table only through the rebuild.
  TurboOn = 0;
  BuildTactCostTable();
}

} // namespace
