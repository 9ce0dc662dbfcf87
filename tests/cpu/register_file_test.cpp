// Register record, untimed memory access and the CPU routines.
#include "cpu/z80_core.h"

#include "cpu_test_machine.h"

#include <gtest/gtest.h>

namespace {

// The tests change page maps, registers and memory without restoring them, so each depends on this
// reset. A ROM window left at 0000 would break the later stack test, which writes there.
class RegisterFile : public ::testing::Test {
protected:
  void SetUp() override { cputest::ResetMachine(); }
};

TEST_F(RegisterFile, WordAccessWrapsAtFFFF) {
  MemWriteByte(0xFFFF, 0x34);
  MemWriteByte(0x0000, 0x12);
  EXPECT_EQ(MemReadWord(0xFFFF), 0x1234);
  EXPECT_EQ(MemReadWordBytes(0xFFFF), 0x1234);
  MemWriteWord(0xFFFF, 0xABCD);
  EXPECT_EQ(MemReadByte(0xFFFF), 0xCD);
  EXPECT_EQ(MemReadByte(0x0000), 0xAB);
  MemWriteWordBytes(0xFFFF, 0x5678);
  EXPECT_EQ(MemReadByte(0x0000), 0x56);
}

// The word straddles the window edge, so each byte must follow its own page: AA goes to the write
// sink while BB reaches RAM at 4000.
TEST_F(RegisterFile, WordAcrossARomEdge) {
  cputest::MapRomAtZero();
  MemoryBanks[9 * BankSize + 0x3FFF] = 0x77;
  MemWriteByte(0x4000, 0x11);
  EXPECT_EQ(MemReadWord(0x3FFF), 0x1177);
  MemWriteWord(0x3FFF, 0xBBAA);
  EXPECT_EQ(MemReadByte(0x3FFF), 0x77);
  EXPECT_EQ(MemReadByte(0x4000), 0xBB);
  EXPECT_EQ(MemoryBanks[BankWriteSink * BankSize + 0x3FFF], 0xAA);
}

TEST_F(RegisterFile, WordAcrossTwoBanksInsideAWindow) {
  ReadPageMap[0] = 2 * BankSize;        // 0000-07FF from bank 2
  ReadPageMap[1] = 5 * BankSize + 2048; // 0800-0FFF from bank 5
  MemoryBanks[2 * BankSize + 0x7FF] = 0x22;
  MemoryBanks[5 * BankSize + 2048] = 0x55;
  // Neighbouring pages need not be adjacent in MemoryBanks. Reading both bytes from the first
  // page's offset would run on into bank 2 and miss the 55.
  EXPECT_EQ(MemReadWord(0x07FF), 0x5522);
  EXPECT_EQ(MemReadWordBytes(0x07FF), 0x5522);
}

TEST_F(RegisterFile, RomWritesOnlyThroughTheReadMap) {
  cputest::MapRomAtZero();
  MemoryBanks[9 * BankSize + 0x0100] = 0x3E;
  MemWriteByte(0x0100, 0x00);
  EXPECT_EQ(MemReadByte(0x0100), 0x3E);
  MemWriteByteRom(0x0100, 0xC9);
  EXPECT_EQ(MemReadByte(0x0100), 0xC9);
  EXPECT_EQ(MemoryBanks[9 * BankSize + 0x0100], 0xC9);
}

// Only the low seven bits count; bit 7 stays as loaded. 80 + 130 steps gives 80 | (130 & 7F) = 82,
// and FF + 1 wraps to 80. The counter must end at zero, or the next fold would add the same steps
// again.
TEST_F(RegisterFile, FoldAndStoreOfR) {
  struct Case {
    uint32_t r, counter, want;
  } cases[] = {{0x80, 130, 0x82}, {0x7F, 1, 0x00}, {0xFF, 1, 0x80}, {0x35, 0, 0x35}, {0x00, 1000, 1000 & 0x7F}};
  for (const Case &c : cases) {
    MainCpu.R = c.r;
    RCounter = c.counter;
    FoldRCounter();
    EXPECT_EQ(MainCpu.R, c.want) << c.r << "+" << c.counter;
    EXPECT_EQ(RCounter, 0u);
  }
  // Steps counted before a load of R must not be added to the new value, so the pending 55 is
  // dropped.
  RCounter = 55;
  StoreR(0x81);
  EXPECT_EQ(MainCpu.R, 0x81u);
  EXPECT_EQ(RCounter, 0u);
}

TEST_F(RegisterFile, AdcHLFlags) {
  struct Case {
    uint16_t hl, operand;
    uint8_t carry;
    uint16_t sum;
    uint8_t f;
  } cases[] = {
      {0xFFFF, 0x0000, 1, 0x0000, 0x51}, // Z, H, C
      {0x7FFF, 0x0000, 1, 0x8000, 0x94}, // S, H, P/V
      {0x1234, 0x1111, 0, 0x2345, 0x20}, // bit 5 of the high byte
      {0x0800, 0x2000, 0, 0x2800, 0x28}, // bits 3 and 5 from the high byte
      {0x8000, 0x8000, 0, 0x0000, 0x45}, // Z, P/V, C
  };
  for (const Case &c : cases) {
    MainCpu.HL = c.hl;
    // F is the high byte of AF. Every flag except carry starts set, so a stale bit that the
    // addition fails to clear shows up in the comparison.
    MainCpu.AF = static_cast<uint32_t>((c.carry ? 0xFF : 0xFE) << 8);
    EXPECT_EQ(AdcHLFlags(c.operand), c.sum);
    EXPECT_EQ(RegHi(MainCpu.AF), c.f) << std::hex << c.hl << "+" << c.operand;
    EXPECT_EQ(MainCpu.HL, c.hl) << "the sum is not stored";
  }
}

TEST_F(RegisterFile, PopPCWrapsTheStack) {
  MemWriteByte(0xFFFF, 0x34);
  MemWriteByte(0x0000, 0x12);
  MainCpu.SP = 0xFFFF;
  PopPC();
  EXPECT_EQ(MainCpu.PC, 0x1234u);
  EXPECT_EQ(MainCpu.SP, 0x0001u);
  // The first pop moved SP to 0001, so it is set back for the second routine.
  MainCpu.SP = 0xFFFF;
  PopPCReti();
  EXPECT_EQ(MainCpu.PC, 0x1234u);
  EXPECT_EQ(MainCpu.Tacts, 0);
}

TEST_F(RegisterFile, RegisterPointersNameTheOperandFields) {
  MainCpu.BC = 0x0102;
  MainCpu.DE = 0x0304;
  MainCpu.HL = 0x0506;
  // A is the low byte of AF, so index 7 must find 7 here.
  MainCpu.AF = 0x0007;
  const uint8_t want[8] = {1, 2, 3, 4, 5, 6, 0, 7};
  for (int i = 0; i < 8; ++i) {
    if (i != 6) {
      EXPECT_EQ(*Z80RegPointers[i], want[i]) << i;
    }
  }
  // Register field 6 means (HL), not a register, so callers must handle it before dereferencing.
  EXPECT_EQ(Z80RegPointers[6], nullptr);
}

} // namespace
