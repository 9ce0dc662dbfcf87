// The CPU step's interrupt window, IM 0/1/2 acknowledge, HALT, EI delay,
// the frame end before the window, and the NMI of every family.
#include "cpu/z80_core.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/menu_script.h"
#include "machine/frame_loop.h"
#include "machine/machine.h"
#include "media/tape.h"
#include "sound/general_sound.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// RAM in every window (bank 3 at 0000), a 48K-timed frame, no devices.
class CpuStepFixture : public ::testing::Test {
protected:
  // Tests that loop over rows call this again to start each row from the same state.
  void SetUp() override {
    LayDownZ80Tables();
    BuildTactCostTable();
    // Zero is the NOP opcode, so code, interrupt handlers and vectors that a test doesn't poke run
    // as NOPs.
    for (int b : {0, 2, 3, 5})
      std::memset(&MemoryBanks[b * BankSize], 0, BankSize);
    MachineFamily = FamilySinclair;
    SinclairModel = Model48K;
    SetMap48K();
    // This has to follow SetMap48K, whose choice for window 0 it replaces. Mapping bank 3 for both
    // reading and writing lets Poke reach addresses below 4000 and the CPU run what was put there.
    MapReadPage(0, 3);
    MapWritePage(0, 3);
    MainCpu = Z80Regs{};
    MainCpu.SP = 0xC000;
    MainCpu.PC = 0x8000;
    MainCpu.IM = 1;
    RCounter = 0;
    NoIntNextStep = 0;
    FrameLength = 69888;
    // Far beyond any T-state count used here, so no line event falls due during a step.
    NextLineEvent = 1 << 30;
    GSEnabled = 0;
    BetaEnabled = 0;
    TapeLoaded = 0;
    NmiRequest = NmiSimple = NmiWaitFrames = 0;
    TrdosActive = 0;
    HoldPc = 0;
    IntCounter = 0;
    std::memset(Breakpoints, 0, sizeof Breakpoints);
    NoSound = 1;
    SkipFrames = 2; // no frame presented
    FrameSkipCounter = 0;
  }
  // Writes through the current write mapping, so the CPU sees the bytes only where the read
  // mapping shows the same bank.
  static void Poke(uint16_t a, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes)
      MemWriteByte(a++, b);
  }
  // The word at SP, which is the return address as long as nothing has been pushed or popped since
  // the interrupt.
  static uint16_t PushedWord() { return MemReadWordBytes(static_cast<uint16_t>(MainCpu.SP)); }
};

TEST_F(CpuStepFixture, InterruptWindowIsTheFirst32TStates) {
  struct Row {
    int32_t start;
    uint8_t iff1;
    bool accepted;
  } rows[] = {{0, 1, true}, {31, 1, true}, {32, 1, false}, {20, 0, false}};
  for (const Row &r : rows) {
    SetUp();
    MainCpu.Tacts = r.start;
    MainCpu.IFF1 = MainCpu.IFF2 = r.iff1;
    CpuStep(); // the NOP at 8000, or the NOP at the vector
    EXPECT_EQ(IntCounter, r.accepted ? 1u : 0u) << r.start;
    if (r.accepted) {
      // One step both accepts the interrupt and runs the NOP at 0038, hence 0039. From T-state 31
      // the clock ends at 31 + 13 + 4 = 48.
      EXPECT_EQ(MainCpu.PC, 0x0039u);
      EXPECT_EQ(PushedWord(), 0x8000);
      EXPECT_EQ(MainCpu.Tacts, r.start + 13 + 4);
      EXPECT_EQ(MainCpu.IFF1 | MainCpu.IFF2, 0);
      EXPECT_EQ(RCounter, 2u) << "acknowledge and NOP each refresh";
    } else {
      EXPECT_EQ(MainCpu.PC, 0x8001u);
      EXPECT_EQ(MainCpu.Tacts, r.start + 4);
    }
  }
}

TEST_F(CpuStepFixture, AcknowledgeTimeByMode) {
  const int32_t tacts[3] = {12, 13, 19};
  for (uint8_t im = 0; im < 3; ++im) {
    SetUp();
    MainCpu.IM = im;
    MainCpu.I = 0x80;
    // The vector is read from I * 256 + FF, here 80FF, low byte first.
    Poke(0x80FF, {0x00, 0x90}); // IM 2 vector 9000
    int32_t balance = SyncAccumulator;
    // Called directly rather than through CpuStep, so no instruction follows and PC still stands
    // on the handler's first byte.
    AcceptInterrupt();
    EXPECT_EQ(MainCpu.Tacts, tacts[im]) << int(im);
    // The acknowledge must also be charged to the sync balance, at the table's cost for the same
    // number of T-states.
    EXPECT_EQ(balance - SyncAccumulator, static_cast<int32_t>(TactCostTable[tacts[im]]));
    EXPECT_EQ(MainCpu.PC, im == 2 ? 0x9000u : 0x0038u);
    EXPECT_EQ(WZ, MainCpu.PC);
  }
}

TEST_F(CpuStepFixture, HaltWithIm2VectorStraddlingAPage) {
  Poke(0x8000, {0x76}); // HALT
  // With I = FE the vector's low byte is at FEFF and its high byte at FF00, so the address must
  // carry into the next page instead of wrapping to FE00.
  Poke(0xFEFF, {0x34});
  Poke(0xFF00, {0x12}); // vector 1234 from FEFF and FF00
  MainCpu.IM = 2;
  MainCpu.I = 0xFE;
  MainCpu.Tacts = 40; // outside the window: HALT repeats
  CpuStep();
  CpuStep();
  EXPECT_EQ(MainCpu.PC, 0x8000u);
  // Each repeat of HALT costs 4 T-states and leaves PC on it: 40 + 2 * 4 = 48.
  EXPECT_EQ(MainCpu.Tacts, 48);
  MainCpu.Tacts = 5;
  MainCpu.IFF1 = MainCpu.IFF2 = 1;
  CpuStep();
  EXPECT_EQ(PushedWord(), 0x8001) << "the return address lies past the HALT";
  // The vector 1234 plus the one NOP run there in the same step.
  EXPECT_EQ(MainCpu.PC, 0x1235u);
  EXPECT_EQ(MainCpu.Tacts, 5 + 19 + 4);
}

TEST_F(CpuStepFixture, EiDelaysTheInterruptByOneInstruction) {
  Poke(0x8000, {0xFB, 0x00, 0x00}); // EI; NOP; NOP
  // Chosen so that the steps after EI start at 24 and 28, both inside the window. The interrupt
  // missing at 24 is then due to EI alone.
  MainCpu.Tacts = 20;
  CpuStep(); // EI
  EXPECT_EQ(MainCpu.IFF1, 1);
  CpuStep(); // NOP at 24 runs, no interrupt yet
  EXPECT_EQ(MainCpu.PC, 0x8002u);
  EXPECT_EQ(IntCounter, 0u);
  CpuStep(); // at 28 the interrupt comes first
  EXPECT_EQ(IntCounter, 1u);
  EXPECT_EQ(PushedWord(), 0x8002);
}

TEST_F(CpuStepFixture, FrameEndComesBeforeTheWindow) {
  MainCpu.Tacts = FrameLength + 3;
  MainCpu.IFF1 = 1;
  // SetUp doesn't reset FrameTick, so the test compares with its value before the step.
  const uint32_t ticks = FrameTick;
  CpuStep();
  EXPECT_EQ(FrameTick, ticks + 1);
  EXPECT_EQ(IntCounter, 1u);
  // The frame end takes off FrameLength and leaves 3, which is inside the window. Had the window
  // been tested first, the count would have been 69891 and no interrupt accepted.
  EXPECT_EQ(MainCpu.Tacts, 3 + 13 + 4);
}

// One machine setup and the state expected after a single step with an NMI requested. When the NMI
// isn't taken, requestAfter tells a request that waits (1) from one that was dropped (0).
struct NmiRow {
  const char *name;
  uint8_t family, beta, simple;
  uint8_t window0;    // bank read by window 0 before
  uint16_t pc;        // PC of the instruction run
  bool taken;         // the NMI happens after it
  uint8_t window0After;
  uint8_t trdosAfter;
  uint8_t requestAfter;
};

// Simple mode keeps the Pentagon's window 0 and TR-DOS flag as they were, while the Scorpion pages
// in bank 10 regardless. The Scorpion holds a request while PC is below 4000, but loses it when
// window 0 reads bank 71.
TEST_F(CpuStepFixture, NmiByFamily) {
  const NmiRow rows[] = {
      {"48K without Beta 128", FamilySinclair, 0, 0, 3, 0x8000, true, 3, 0, 0},
      {"48K with Beta 128", FamilySinclair, 1, 0, 3, 0x8000, true, 10, 1, 0},
      {"Pentagon", FamilyPentagon, 0, 0, 3, 0x8000, true, 10, 1, 0},
      {"Pentagon, simple", FamilyPentagon, 0, 1, 3, 0x8000, true, 3, 0, 0},
      {"Scorpion in ROM waits", FamilyScorpion, 0, 0, 3, 0x1000, false, 3, 0, 1},
      {"Scorpion from RAM", FamilyScorpion, 0, 0, 3, 0x8000, true, 10, 1, 0},
      {"Scorpion, simple still pages", FamilyScorpion, 0, 1, 3, 0x8000, true, 10, 1, 0},
      {"Scorpion high ROM drops it", FamilyScorpion, 0, 0, 71, 0x8000, false, 71, 0, 0},
  };
  for (const NmiRow &r : rows) {
    SetUp();
    MachineFamily = r.family;
    BetaEnabled = r.beta;
    ScorpionRomGroup = 0;
    Port1FFD = 0;
    Port7FFD = 0x10; // Scorpion: bank group + 10
    MapReadPage(0, r.window0);
    MainCpu.PC = r.pc;
    MainCpu.IFF1 = 1;
    // Outside the first 32 T-states, so the enabled maskable interrupt can't mix in.
    MainCpu.Tacts = 100;
    NmiRequest = 1;
    NmiSimple = r.simple;
    const uint16_t after = static_cast<uint16_t>(r.pc + 1);
    MemoryBanks[r.window0 * BankSize + (r.pc & 0x3FFF)] = 0; // NOP wherever it runs
    MemWriteByte(r.pc, 0);
    CpuStep();
    // The NMI comes at the end of the step, after the instruction, so PC is exactly 0066 and the
    // handler's first instruction waits for the next step.
    EXPECT_EQ(MainCpu.PC, r.taken ? 0x0066u : after) << r.name;
    if (r.taken) {
      EXPECT_EQ(PushedWord(), after) << r.name;
      EXPECT_EQ(MainCpu.IFF1, 0) << r.name;
      // The test sets IFF1 alone, so the 1 expected here is IFF1's old value, saved before it was
      // cleared.
      EXPECT_EQ(MainCpu.IFF2, 1) << r.name;
      EXPECT_EQ(MainCpu.Tacts, 104) << r.name << ": the NMI adds no T-states";
    }
    EXPECT_EQ(Window0Bank(), r.window0After) << r.name;
    EXPECT_EQ(TrdosActive, r.trdosAfter) << r.name;
    EXPECT_EQ(NmiRequest, r.requestAfter) << r.name;
  }
}

TEST_F(CpuStepFixture, NmiPendingInScorpionRomIsTakenOnceInRamAndDroppedAtTheThirdFrameEnd) {
  MachineFamily = FamilyScorpion;
  Port1FFD = 0;
  Port7FFD = 0;
  ScorpionRomGroup = 0;
  // PC is tested after the instruction: the NOP moves it from 3FFF to 4000, out of the ROM area,
  // and the NMI is taken in that same step.
  Poke(0x3FFF, {0x00}); // NOP at 3FFF, then into RAM
  MainCpu.PC = 0x3FFF;
  NmiRequest = 1;
  CpuStep();
  EXPECT_EQ(MainCpu.PC, 0x0066u);
  EXPECT_EQ(PushedWord(), 0x4000);
  EXPECT_EQ(Window0Bank(), 12u) << "7FFD bit 4 clear: group + 12";

  // The NMI above left bank 12 in window 0. SetUp brings bank 3 back, without which the JR poked
  // below would not be the code that runs.
  SetUp();
  MachineFamily = FamilyScorpion;
  Poke(0x1000, {0x18, 0xFE}); // JR $ in ROM, never leaving it
  MainCpu.PC = 0x1000;
  NmiRequest = 1;
  for (int frame = 0; frame < 3; ++frame) {
    EXPECT_EQ(NmiRequest, 1) << frame;
    // Puts a frame end into every step. The request must still be there before the third step and
    // gone after it.
    MainCpu.Tacts = FrameLength;
    CpuStep();
  }
  EXPECT_EQ(NmiRequest, 0);
  EXPECT_EQ(MainCpu.PC, 0x1000u);
}

TEST_F(CpuStepFixture, NmiOnHaltReturnsPastIt) {
  Poke(0x8000, {0x00, 0x76});
  NmiRequest = 1;
  MainCpu.IFF1 = 0;
  CpuStep(); // NOP, then the NMI finds the HALT at PC
  EXPECT_EQ(PushedWord(), 0x8002);
  // One refresh for the NOP and one that comes with the NMI.
  EXPECT_EQ(RCounter, 2u);
}

// At namespace scope so that the hook's lambda can set it without a capture. It is zeroed before
// use, so 0 means the hook never ran.
uint32_t PcInMonitor = 0;

TEST_F(CpuStepFixture, BreakpointOpensTheMonitorBeforeTheInstruction) {
  Breakpoints[0x8000] = 1;
  PcInMonitor = 0;
  {
    menutest::MenuScript script;
    script.AfterRead = [](int) { PcInMonitor = MainCpu.PC; };
    script.Press(menutest::VkEsc);
    // This one step opens the monitor, takes the queued Esc and then runs the NOP at 8000.
    CpuStep();
    EXPECT_TRUE(script.Finished()) << "the monitor did not open";
  }
  Breakpoints[0x8000] = 0;
  EXPECT_EQ(PcInMonitor, 0x8000u) << "the monitor opened before the instruction";
  EXPECT_EQ(MainCpu.PC, 0x8001u) << "then the step ran it without testing the breakpoint again";
}

} // namespace
