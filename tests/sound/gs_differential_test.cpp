// The card's Z80 against the main Z80 over the same random instruction
// streams. Beyond the DAC latch, the only differences allowed are the ones
// the card is built with: no MEMPTR (the BIT flags' bits 5 and 3), its own
// ports and HALT (kept out of the streams), and CALL pushing before it reads
// its target (kept out where the push would overwrite the operand).
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "cpu/z80_core.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "sound/general_sound.h"

namespace {

bool IsCall(uint8_t op) { return op == 0xCD || (op & 0xC7) == 0xC4; }

// Bytes of the instruction at pc that the streams leave out: HALT, the port
// instructions, and the ED port forms.
bool LeftOut(uint8_t op, uint8_t next) {
  if (op == 0x76 || op == 0xD3 || op == 0xDB)
    return true;
  if (op == 0xED) {
    if ((next & 0xC0) == 0x40 && (next & 7) <= 1)
      return true;
    if ((next & 0xE4) == 0xA0 && (next & 3) >= 2)
      return true;
  }
  return false;
}

bool IsBit(const uint8_t *m, uint16_t pc) {
  auto at = [&](int k) { return m[static_cast<uint16_t>(pc + k)]; };
  if (at(0) == 0xCB)
    return (at(1) & 0xC0) == 0x40;
  if ((at(0) == 0xDD || at(0) == 0xFD) && at(1) == 0xCB)
    return (at(3) & 0xC0) == 0x40;
  return false;
}

class Differential : public ::testing::Test {
protected:
  void SetUp() override {
    BuildFlagTables();
    TurboOn = 0;
    BuildTactCostTable();
    FrameLength = 1 << 30; // LD A,I/R see IFF2 in P/V on both cores
    GSInit();
    for (int i = 0; i < 32; ++i)
      ReadPageMap[i] = WritePageMap[i] = static_cast<uint32_t>((i / 8) * BankSize + (i % 8) * 2048);
    for (int s = 0; s < 4; ++s) {
      GSMapRead(s, 2 + s);
      GSMapWrite(s, 2 + s);
    }
  }
  static uint8_t *MainMem() { return MemoryBanks; }
  static uint8_t *CardMem() { return &GSMemoryBanks[2 * GSChunkSize]; }
};

} // namespace

TEST_F(Differential, RandomStreamsRunAlikeOnBothCores) {
  std::mt19937 rng(20240611);
  int compared = 0;
  for (int stream = 0; stream < 300; ++stream) {
    SCOPED_TRACE(stream);
    for (int a = 0; a < 65536; ++a)
      MainMem()[a] = static_cast<uint8_t>(rng());
    std::memcpy(CardMem(), MainMem(), 65536);
    Z80Regs start{};
    uint32_t *cells = &start.BC;
    for (int k = 0; k < 10; ++k)
      cells[k] = rng() & 0xFFFF;
    start.AF = rng();
    start.PC = rng() & 0xFFFF;
    start.I = rng() & 0xFF;
    start.R = rng() & 0xFF;
    start.Tacts = 100;
    start.IM = 1;
    start.IFF1 = start.IFF2 = rng() & 1;
    MainCpu = start;
    GSCpu = start;
    RCounter = 0;
    GSRSteps = 0;

    for (int step = 0; step < 3000; ++step) {
      const uint16_t pc = static_cast<uint16_t>(MainCpu.PC);
      uint8_t *m = MainMem();
      uint8_t op = m[pc], next = m[static_cast<uint16_t>(pc + 1)];
      uint16_t sp = static_cast<uint16_t>(MainCpu.SP);
      bool overlap = IsCall(op) && (static_cast<uint16_t>(sp - 2 - pc - 1) < 2 || static_cast<uint16_t>(sp - 1 - pc - 1) < 2);
      if (LeftOut(op, next) || overlap) {
        m[pc] = 0x00;
        CardMem()[pc] = 0x00;
      }
      const bool bit = IsBit(m, pc);
      MainCpu.Tacts = 100;
      GSCpu.Tacts = 100;
      SyncAccumulator = 0;
      Z80ExecuteInstruction();
      const int32_t mainT = MainCpu.Tacts - 100;
      const int32_t mainSync = SyncAccumulator;
      SyncAccumulator = 0;
      GSOpMain[GSReadByte(static_cast<uint16_t>(GSCpu.PC))]();
      const int32_t cardT = GSCpu.Tacts - 100;
      ASSERT_EQ(mainT, cardT) << "opcode " << std::hex << int(op) << " " << int(next) << " at " << pc;
      ASSERT_EQ(mainSync, -1440 * mainT);
      ASSERT_EQ(SyncAccumulator, 420 * cardT);
      FoldRCounter();
      GSFoldR();
      if (bit) {
        ASSERT_EQ(RegHi(MainCpu.AF) & ~0x28, RegHi(GSCpu.AF) & ~0x28);
        RegHi(GSCpu.AF) = RegHi(MainCpu.AF);
      }
      const Z80Regs &a = MainCpu, &b = GSCpu;
      ASSERT_TRUE(a.BC == b.BC && a.DE == b.DE && a.HL == b.HL && a.AF == b.AF && a.BCAlt == b.BCAlt &&
                  a.DEAlt == b.DEAlt && a.HLAlt == b.HLAlt && a.SP == b.SP && a.IX == b.IX && a.IY == b.IY &&
                  a.PC == b.PC && a.I == b.I && a.R == b.R && a.IM == b.IM && a.IFF1 == b.IFF1 && a.IFF2 == b.IFF2)
          << "opcode " << std::hex << int(op) << " " << int(next) << " at " << pc << ": AF " << a.AF << "/" << b.AF
          << " PC " << a.PC << "/" << b.PC << " SP " << a.SP << "/" << b.SP << " HL " << a.HL << "/" << b.HL
          << " R " << a.R << "/" << b.R;
      ++compared;
    }
    ASSERT_EQ(std::memcmp(MainMem(), CardMem(), 65536), 0);
  }
  EXPECT_EQ(compared, 300 * 3000);
}
