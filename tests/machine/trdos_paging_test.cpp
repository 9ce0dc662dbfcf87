// TR-DOS ROM paging after every instruction, per machine family.
#include "cpu/z80_core.h"
#include "machine/frame_loop.h"
#include "machine/machine.h"
#include "media/tape.h"
#include "sound/gs_sync.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Steps the CPU through jumps into and out of 3D2F and checks which bank is then read at 0000 and
// whether TrdosActive is set. SetUp builds the opcode and timing tables, clears the banks, maps
// the 48K layout and plants the jumps; each test then sets its family and paging globals and calls
// CpuStep, which does the paging once the instruction has run.
class TrdosPaging : public ::testing::Test {
protected:
  void SetUp() override {
    LayDownZ80Tables();
    BuildTactCostTable();
    for (int b : {0, 2, 5, 8, 9, 10})
      std::memset(&MemoryBanks[b * BankSize], 0, BankSize);
    SetMap48K();
    MainCpu = Z80Regs{};
    MainCpu.SP = 0xC000;
    FrameLength = 69888;
    // Far beyond the T-states a test uses, so no line event comes in between.
    NextLineEvent = 1 << 30;
    GSEnabled = 0;
    TapeLoaded = 0;
    NmiRequest = 0;
    TrdosActive = 0;
    HoldPc = 0;
    CacheMapped = 0;
    RamAtZero = 0;
    BetaEnabled = 1;
    // In bank 9 a jump into TR-DOS; in bank 10 at 3D2F a jump back to RAM.
    Put(9, 0x0000, {0xC3, 0x2F, 0x3D});
    Put(8, 0x0000, {0xC3, 0x2F, 0x3D});
    Put(10, 0x3D2F, {0xC3, 0x00, 0x80});
    Put(9, 0x3D2F, {0xC3, 0x00, 0x80});
    Put(8, 0x3D2F, {0xC3, 0x00, 0x80});
  }
  static void Put(int bank, uint16_t offset, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
      MemoryBanks[bank * BankSize + offset++] = b;
  }
};

TEST_F(TrdosPaging, EntryFrom48KRomAndExitIntoRam) {
  for (uint8_t family : {uint8_t{FamilySinclair}, uint8_t{FamilyPentagon}}) {
    // The second pass needs PC at 0000 and bank 9 mapped again. SetUp leaves the family alone, so
    // that is set afterwards.
    SetUp();
    MachineFamily = family;
    CpuStep(); // JP 3D2F from the 48K ROM
    EXPECT_EQ(Window0Bank(), 10u) << int(family);
    EXPECT_EQ(TrdosActive, 1) << int(family);
    CpuStep(); // JP 8000 from the TR-DOS ROM
    EXPECT_EQ(MainCpu.PC, 0x8000u);
    EXPECT_EQ(Window0Bank(), 9u) << int(family);
    EXPECT_EQ(TrdosActive, 0) << int(family);
  }
}

TEST_F(TrdosPaging, NoEntryFrom128KRomOrWithoutBeta) {
  MachineFamily = FamilyPentagon;
  MapReadPage(0, 8);
  CpuStep();
  EXPECT_EQ(Window0Bank(), 8u);
  EXPECT_EQ(TrdosActive, 0);

  SetUp();
  MachineFamily = FamilySinclair;
  BetaEnabled = 0;
  CpuStep();
  EXPECT_EQ(Window0Bank(), 9u);
}

// With the cache mapped, the jump to 3D2F sets TrdosActive but leaves bank 2 in place.
TEST_F(TrdosPaging, PentagonCacheFollowsPcOnly) {
  MachineFamily = FamilyPentagon;
  CacheMapped = 1;
  MapReadPage(0, 2); // stands in for the cache
  Put(2, 0x0000, {0xC3, 0x2F, 0x3D});
  Put(2, 0x3D2F, {0xC3, 0x00, 0x80});
  CpuStep();
  EXPECT_EQ(TrdosActive, 1);
  EXPECT_EQ(Window0Bank(), 2u);
  CpuStep(); // at 8000: above the ROM area, TrdosActive stays as it was
  EXPECT_EQ(TrdosActive, 1);
  EXPECT_EQ(Window0Bank(), 2u);
}

TEST_F(TrdosPaging, ProfiLeavesToTheRomOf7FFDOrToRam) {
  MachineFamily = FamilyProfi;
  ProfiRamAt0 = 0;
  // With bit 4 of 7FFD set the way out leads to bank 9; with ProfiRamAt0 set, as below, it leads
  // to RAM bank 0.
  Port7FFD = 0x10;
  CpuStep();
  EXPECT_EQ(Window0Bank(), 10u);
  CpuStep();
  EXPECT_EQ(Window0Bank(), 9u);

  SetUp();
  MachineFamily = FamilyProfi;
  ProfiRamAt0 = 1;
  MapReadPage(0, 0);
  Put(0, 0x0000, {0xC3, 0x2F, 0x3D});
  CpuStep();
  EXPECT_EQ(Window0Bank(), 10u);
  CpuStep();
  EXPECT_EQ(Window0Bank(), 0u);
  ProfiRamAt0 = 0;
}

// These bits select table entry 2 while TR-DOS is out and entry 3 while it is in. The jumps are
// planted through the table, so the test holds whatever banks it names.
TEST_F(TrdosPaging, KayPicksTheRomFromItsTable) {
  MachineFamily = FamilyKay1024;
  KayRom7FFDBit = 2;
  KayRom1FFDBit = 0;
  MapReadPage(0, KayRomTable[2]);
  const uint8_t bank = KayRomTable[2];
  Put(bank, 0x0000, {0xC3, 0x2F, 0x3D});
  CpuStep();
  EXPECT_EQ(TrdosActive, 1);
  EXPECT_EQ(Window0Bank(), KayRomTable[3]);
  Put(KayRomTable[3], 0x3D2F, {0xC3, 0x00, 0x80});
  CpuStep();
  EXPECT_EQ(TrdosActive, 0);
  EXPECT_EQ(Window0Bank(), KayRomTable[2]);
  KayRom7FFDBit = 0;
}

TEST_F(TrdosPaging, ScorpionKeepsTheCountEvenInRam) {
  MachineFamily = FamilyScorpion;
  ScorpionRomGroup = 0;
  ScorpionRom2Forced = 0;
  ScorpionRom48Bit = 1;
  MainCpu.PC = 0x8000; // NOP
  // A NOP takes 4 T-states: 101 + 4 = 105 is odd and goes up to 106 in RAM, while in ROM 105
  // stays.
  MainCpu.Tacts = 101;
  CpuStep();
  EXPECT_EQ(MainCpu.Tacts, 106);
  MainCpu.PC = 0x0100; // NOP in ROM: no adjustment
  MainCpu.Tacts = 101;
  CpuStep();
  EXPECT_EQ(MainCpu.Tacts, 105);
  // Into TR-DOS at 3Dxx with the 48K ROM selected, out again from RAM.
  MainCpu.PC = 0x0000;
  CpuStep();
  EXPECT_EQ(TrdosActive, 1);
  EXPECT_EQ(Window0Bank(), 10u);
  CpuStep();
  EXPECT_EQ(TrdosActive, 0);
  EXPECT_EQ(Window0Bank(), 9u);
}

// The NOP at 8000 would leave PC at 8001; with HoldPc set the step ends at 0 instead.
TEST_F(TrdosPaging, HoldPcForcesPcToZeroOnTheClones) {
  MachineFamily = FamilyPentagon;
  HoldPc = 1;
  MainCpu.PC = 0x8000;
  CpuStep();
  EXPECT_EQ(MainCpu.PC, 0u);
  HoldPc = 0;
}

} // namespace
