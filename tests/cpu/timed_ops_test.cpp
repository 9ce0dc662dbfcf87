// The timed handlers: when each memory and port access happens within its
// instruction, that they otherwise do exactly what the default handlers do,
// and that a screen write shows in the picture only if the beam reaches the
// cell after the write.
#include "cpu/timed_op_names.h"
#include "cpu/z80_core.h"
#include "cpu/z80_op_names.h"
#include "machine/beam_capture.h"
#include "machine/frame_worker.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "sound/gs_sync.h"

#include "cpu_test_machine.h"
#include "timed_test_events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

class TimedHandlers : public ::testing::Test {
protected:
  void SetUp() override {
    LayDownZ80Tables();
    MachineFamily = FamilyPentagon;
    Z84 = 0;
    ScorpionRomKB = 0;
    Scorpion1FFDOnly = 0;
    InstallTimedHandlers();
    MemLogOn = 1;
  }
  void TearDown() override {
    MemLogOn = 0;
    LayDownZ80Tables();
  }
};

std::string Hex4(unsigned v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", v & 0xFFFF);
  return buf;
}

// One instruction; its hooked memory accesses (W write, R logged read) and
// port accesses (O out with the value, I in), each with its T-state from the
// start of the instruction, then T and the instruction's total.
std::string Trace(const char *code, const char *in) {
  cputest::Prepare(code, in);
  MemEvents.clear();
  const int32_t t0 = MainCpu.Tacts;
  Z80ExecuteInstruction();
  std::string s;
  for (const MemEvent &e : MemEvents)
    s += (e.write ? "W" : "R") + std::to_string(e.tacts - t0) + "@" + Hex4(e.address) + " ";
  for (const PortAccess &p : PortLog)
    s += (p.out ? "O" : "I") + std::to_string(p.tacts - t0) + "@" + Hex4(p.port) +
         (p.out ? "=" + Hex4(p.value).substr(2) : "") + " ";
  return s + "T" + std::to_string(MainCpu.Tacts - t0);
}

std::string Registers(const Z80Regs &r) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "AF=%08X BC=%X DE=%X HL=%X %X %X %X SP=%X IX=%X IY=%X PC=%X I=%X R=%X T=%d %d %d %d",
                r.AF, r.BC, r.DE, r.HL, r.BCAlt, r.DEAlt, r.HLAlt, r.SP, r.IX, r.IY, r.PC, r.I, r.R, r.Tacts, r.IM,
                r.IFF1, r.IFF2);
  return buf;
}

struct TimingCase {
  const char *name;
  const char *code;
  const char *in;
  const char *trace;
};

TEST_F(TimedHandlers, AccessesHappenAtTheirMachineCycles) {
  const std::vector<TimingCase> cases = {
      // Unprefixed.
      {"LD BC,nn", "01 34 12", "", "T10"},
      {"LD (BC),A", "02", "BC=8000", "W7@8000 T7"},
      {"LD A,(DE)", "1A", "DE=8001", "R7@8001 T7"},
      {"LD (nn),HL wraps", "22 FF FF", "", "W13@FFFF W16@0000 T16"},
      {"LD HL,(nn)", "2A 00 90", "", "R13@9000 R16@9001 T16"},
      {"LD (nn),A", "32 00 90", "", "W13@9000 T13"},
      {"LD A,(nn)", "3A 00 90", "", "R13@9000 T13"},
      {"LD A,n reads no data", "3E 12", "", "T7"},
      {"INC (HL)", "34", "HL=8000", "R0@8000 W11@8000 T11"},
      {"LD (HL),n", "36 55", "HL=8000", "W10@8000 T10"},
      {"LD B,(HL)", "46", "HL=8000", "R7@8000 T7"},
      {"LD (HL),E", "73", "HL=8000", "W7@8000 T7"},
      {"CP (HL)", "BE", "HL=8000", "R7@8000 T7"},
      {"DJNZ taken", "10 FE", "B=2", "T13"},
      {"DJNZ ends", "10 FE", "B=1", "T8"},
      {"JR NZ not taken", "20 FE", "F=40", "T7"},
      {"JP Z,nn not taken", "CA 00 80", "", "T10"},
      {"CALL nn", "CD 00 80", "SP=9000", "W14@8FFF W17@8FFE T17"},
      {"CALL NZ taken", "C4 00 80", "SP=9000", "W14@8FFF W17@8FFE T17"},
      {"CALL Z not taken", "CC 00 80", "SP=9000", "T10"},
      {"RET reads no data", "C9", "SP=9000", "T10"},
      {"RET NZ taken", "C0", "SP=9000", "T11"},
      {"RET Z not taken", "C8", "SP=9000", "T5"},
      {"POP DE", "D1", "SP=9000", "R7@9000 R10@9001 T10"},
      {"PUSH BC", "C5", "SP=9000", "W8@8FFF W11@8FFE T11"},
      {"RST 38", "FF", "SP=9000", "W8@8FFF W11@8FFE T11"},
      {"EX (SP),HL wraps", "E3", "SP=FFFF", "R0@FFFF R0@0000 W14@0000 W19@FFFF T19"},
      {"OUT (n),A", "D3 FE", "A=12", "O11@12FE=12 T11"},
      {"IN A,(n)", "DB FE", "A=7F", "I7@7FFE T11"},
      // CB on (HL): the whole instruction first.
      {"RLC (HL)", "CB 06", "HL=8000", "R15@8000 W15@8000 T15"},
      {"SET 7,(HL)", "CB FE", "HL=8000", "R15@8000 W15@8000 T15"},
      {"BIT 0,(HL) is a logged read", "CB 46", "HL=8000", "R0@8000 T12"},
      // ED.
      {"OUT (C),B", "ED 41", "BC=12FE", "O12@12FE=12 T12"},
      {"OUT (C),0", "ED 71", "BC=12FE", "O12@12FE=00 T12"},
      {"LD (nn),DE", "ED 53 00 90", "", "W17@9000 W20@9001 T20"},
      {"LD BC,(nn)", "ED 4B 00 90", "", "R17@9000 R20@9001 T20"},
      {"ED LD HL,(nn)", "ED 6B 00 90", "", "R17@9000 R20@9001 T20"},
      {"RETN reads no data", "ED 45", "SP=9000", "T14"},
      {"RLD", "ED 6F", "HL=8000", "R0@8000 W18@8000 T18"},
      {"LDI", "ED A0", "HL=8000 DE=9000 BC=5", "W14@9000 T16"},
      {"LDIR repeating", "ED B0", "HL=8000 DE=9000 BC=5", "W16@9000 T21"},
      {"LDIR with BC = 1", "ED B0", "HL=8000 DE=9000 BC=1", "W16@9000 T16"},
      {"OUTI", "ED A3", "HL=8000 BC=05FE", "O16@04FE=00 T16"},
      {"OTIR repeating", "ED B3", "HL=8000 BC=05FE", "O16@04FE=00 T21"},
      {"OTIR with B = 1", "ED B3", "HL=8000 BC=01FE", "O16@00FE=00 T16"},
      {"CPI stays untimed", "ED A1", "HL=8000 BC=5", "T16"},
      // DD and FD.
      {"LD (nn),IX", "DD 22 00 90", "", "W17@9000 W20@9001 T20"},
      {"INC (IX+d)", "DD 34 FF", "IX=8001", "W23@8000 T23"},
      {"LD (IY+d),n", "FD 36 02 55", "IY=8000", "W19@8002 T19"},
      {"LD (IX+d),H", "DD 74 00", "IX=8000", "W19@8000 T19"},
      {"EX (SP),IY", "FD E3", "SP=9000", "W18@9001 W23@9000 T23"},
      {"PUSH IX", "DD E5", "SP=9000", "W12@8FFF W15@8FFE T15"},
      {"LD IX,(nn) is logged", "DD 2A 00 90", "", "R17@9000 R20@9001 T20"},
      {"LD IY,(nn) is not", "FD 2A 00 90", "", "T20"},
      {"LD (IX+d),r through DD CB", "DD CB 01 C6", "IX=8000", "W23@8001 T23"},
      {"BIT through DD CB", "DD CB 01 46", "IX=8000", "T20"},
  };
  for (const TimingCase &c : cases)
    EXPECT_EQ(Trace(c.code, c.in), c.trace) << c.name;
}

TEST_F(TimedHandlers, AccessPrimitives) {
  cputest::ResetMachine();
  MapReadPage(1, 5);
  MapWritePage(1, 5);
  ScreenIsBank5 = 1;
  SkipFrames = 0;
  FrameSkipCounter = 0;
  MemEvents.clear();
  // Log off: the store and the capture happen, the log sees nothing.
  MemLogOn = 0;
  MainCpu.Tacts = 20000;
  WriteByteTimed(0x12, 0x4000);
  EXPECT_EQ(MemReadByte(0x4000), 0x12);
  EXPECT_EQ(CapturePos, 19998u); // captured up to the write
  WriteByteHooked(0x4001, 0x34);
  EXPECT_EQ(MemReadByte(0x4001), 0x34);
  EXPECT_TRUE(MemEvents.empty());
  // Only writes into the shown screen's 6912 bytes need the capture first.
  struct Row {
    uint8_t screen5;
    uint16_t address;
    bool captures;
  };
  const Row rows[] = {{1, 0x5AFF, true}, {1, 0x5B00, false}, {1, 0x8000, false}, {0, 0x4000, false}, {0, 0xC000, true}};
  MapReadPage(3, 7);
  MapWritePage(3, 7);
  for (const Row &r : rows) {
    ScreenIsBank5 = r.screen5;
    CaptureToNow();
    MainCpu.Tacts += 100;
    const uint32_t before = CapturePos;
    WriteByteHooked(r.address, 0x55);
    EXPECT_EQ(CapturePos != before, r.captures) << std::hex << r.address;
    EXPECT_EQ(MemReadByte(r.address), 0x55);
  }
  ScreenIsBank5 = 1;
  // Log on: a write into a ROM window is logged though the ROM keeps its byte.
  MemLogOn = 1;
  cputest::MapRomAtZero();
  MemWriteByteRom(0x0100, 0x77);
  WriteByteTimed(0x99, 0x0100);
  WriteByteHooked(0x0101, 0x98);
  ASSERT_EQ(MemEvents.size(), 2u);
  EXPECT_TRUE(MemEvents[0].write && MemEvents[0].address == 0x0100 && MemEvents[0].value == 0x99);
  EXPECT_EQ(MemReadByte(0x0100), 0x77);
  // Reads: only the logged forms reach the log; contention adds nothing,
  // also at positions past the table.
  MemEvents.clear();
  for (int32_t t : {100, 4 * 71680 + 5}) {
    MainCpu.Tacts = t;
    ReadByteTimed(0x4000);
    ReadByteContended(0x4000);
    ReadByteLogged(0x4000);
    EXPECT_EQ(MainCpu.Tacts, t);
  }
  EXPECT_EQ(MemEvents.size(), 4u);
  MemWriteByte(0xFFFF, 0x01);
  MemWriteByteRom(0x0000, 0x02);
  EXPECT_EQ(ReadNextByte(0xFFFF), 0x02);
}

TEST_F(TimedHandlers, ModelFormsOfOutPlaceTheWriteFirst) {
  Z80OpMain[0xD3] = Z80OpOutIndnACopy;
  Z80OpED[0x71] = Z80OpOutIndCFF;
  EXPECT_EQ(Trace("D3 FE", "A=12"), "O0@12FE=12 T11");
  EXPECT_EQ(Trace("ED 71", "BC=12FE WZ=4321"), "O0@12FE=FF T12");
  EXPECT_EQ(WZ, 0x4321); // MEMPTR stays
}

TEST_F(TimedHandlers, WriteHookSeesMemoryBeforeTheStore) {
  cputest::Prepare("C5", "SP=9000 BC=1234 M8FFE=AA,BB");
  MemEvents.clear();
  Z80ExecuteInstruction();
  ASSERT_EQ(MemEvents.size(), 2u);
  EXPECT_EQ(MemEvents[0].value, 0x12);
  EXPECT_EQ(MemEvents[0].before, 0xBB);
  EXPECT_EQ(MemEvents[1].value, 0x34);
  EXPECT_EQ(MemEvents[1].before, 0xAA);
  EXPECT_EQ(MemReadWordBytes(0x8FFE), 0x1234);
}

// Every installed slot against the default handler of the same slot, from
// the same random machine: registers, MEMPTR, refresh steps, T-states,
// balance, memory and port traffic must all agree.
TEST_F(TimedHandlers, DoTheSameAsTheDefaultHandlers) {
  struct Run {
    Z80Regs r;
    uint32_t rc;
    uint16_t wz;
    int32_t sync;
    std::vector<uint8_t> memory;
    std::vector<std::pair<uint16_t, uint8_t>> ports;
  };
  const auto run = [](const OpcodeTable *tables, const Z80Regs &start, uint16_t wz, const std::vector<uint8_t> &memory) {
    const OpcodeTable saved[5] = {Z80OpMain, Z80OpCB, Z80OpDD, Z80OpFD, Z80OpED};
    Z80OpMain = tables[0];
    Z80OpCB = tables[1];
    Z80OpDD = tables[2];
    Z80OpFD = tables[3];
    Z80OpED = tables[4];
    std::memcpy(MemoryBanks, memory.data(), memory.size());
    MainCpu = start;
    RCounter = 0;
    WZ = wz;
    SyncAccumulator = 0;
    PortLog.clear();
    Z80ExecuteInstruction();
    Run out{MainCpu, RCounter, WZ, SyncAccumulator, std::vector<uint8_t>(MemoryBanks, MemoryBanks + memory.size()), {}};
    for (const PortAccess &p : PortLog)
      out.ports.emplace_back(p.port, p.value);
    Z80OpMain = saved[0];
    Z80OpCB = saved[1];
    Z80OpDD = saved[2];
    Z80OpFD = saved[3];
    Z80OpED = saved[4];
    return out;
  };
  const OpcodeTable timedTables[5] = {Z80OpMain, Z80OpCB, Z80OpDD, Z80OpFD, Z80OpED};
  LayDownZ80Tables();
  const OpcodeTable defaultTables[5] = {Z80OpMain, Z80OpCB, Z80OpDD, Z80OpFD, Z80OpED};
  MemLogOn = 0;

  cputest::ResetMachine();
  std::mt19937 rng(1234);
  std::vector<uint8_t> memory(4 * BankSize);
  int compared = 0;
  for (const TimedSlot &s : TimedSlots) {
    const uint8_t prefix = s.table == &Z80OpCB ? 0xCB
                           : s.table == &Z80OpDD ? 0xDD
                           : s.table == &Z80OpFD ? 0xFD
                           : s.table == &Z80OpED ? 0xED
                                                 : 0x00;
    for (int trial = 0; trial < 16; ++trial) {
      for (uint8_t &b : memory)
        b = static_cast<uint8_t>(rng());
      Z80Regs start{};
      for (uint32_t *cell : {&start.BC, &start.DE, &start.HL, &start.AF, &start.BCAlt, &start.DEAlt, &start.HLAlt,
                             &start.SP, &start.IX, &start.IY, &start.PC})
        *cell = rng() & 0xFFFF;
      start.AF |= (rng() & 0xFFFF) << 16;
      if (trial % 4 == 0)
        start.BC = (start.BC & 0xFF) | 0x0100; // B = 1: the last step of the block outputs
      if (trial % 4 == 1)
        start.BC = 1; // the last step of the block copies
      if (start.PC == TapeTrapPC)
        ++start.PC;
      start.IFF2 = rng() & 1;
      start.Tacts = 1000;
      const uint16_t pc = static_cast<uint16_t>(start.PC);
      uint16_t at = pc;
      if (prefix)
        memory[at++] = prefix;
      memory[at] = s.slot;
      const uint16_t wz = static_cast<uint16_t>(rng());
      const Run a = run(defaultTables, start, wz, memory);
      const Run b = run(timedTables, start, wz, memory);
      const std::string what = "slot " + Hex4(s.slot) + " after " + Hex4(prefix) + " trial " + std::to_string(trial);
      EXPECT_EQ(Registers(a.r), Registers(b.r)) << what;
      EXPECT_EQ(a.rc, b.rc) << what;
      EXPECT_EQ(a.wz, b.wz) << what;
      EXPECT_EQ(a.sync, b.sync) << what;
      EXPECT_TRUE(a.memory == b.memory) << what;
      EXPECT_EQ(a.ports, b.ports) << what;
      ++compared;
    }
  }
  EXPECT_EQ(compared, TimedSlotCount * 16);
}

// PUSH with SP = 0x4002 writes the pixel byte at 0x4001 after 8 T-states
// and the one at 0x4000 after 11. The beam captures the cell of 0x4000 at
// T 17988 and that of 0x4001 four T-states later; a write shows in the
// picture only where the beam comes to the cell after it.
TEST_F(TimedHandlers, ScreenWritesReachThePictureFromTheirOwnTState) {
  struct Row {
    const char *name;
    bool timed;
    int32_t start;
    uint8_t cell0, cell1; // pixel bytes captured for 0x4000 and 0x4001
  };
  const Row rows[] = {
      {"timed, started at 17984", true, 17984, 0x00, 0xBB},
      {"timed, started at 17988", true, 17988, 0x00, 0xBB},
      {"default handler", false, 17988, 0xCC, 0xBB},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    if (!row.timed)
      LayDownZ80Tables();
    cputest::ResetMachine();
    MapReadPage(1, 5);
    MapWritePage(1, 5);
    std::memset(&MemoryBanks[5 * BankSize], 0, BankSize);
    BuildBeamTables();
    ScreenIsBank5 = 1;
    TurboOn = 0;
    SkipFrames = 0;
    FrameSkipCounter = 0;
    MainCpu.Tacts = row.start;
    CaptureToNow();
    MainCpu.SP = 0x4002;
    MainCpu.BC = 0xBBCC;
    MemWriteByte(0x8000, 0xC5); // PUSH BC
    MainCpu.PC = 0x8000;
    Z80ExecuteInstruction();
    MainCpu.Tacts = 19000;
    CaptureToNow();
    const int line = 64, cell = 9; // pixel row 0, column 0
    EXPECT_EQ(CellBufferLive[line * CellLineBytes + cell * 2], row.cell0);
    EXPECT_EQ(CellBufferLive[line * CellLineBytes + (cell + 1) * 2], row.cell1);
  }
}

} // namespace
