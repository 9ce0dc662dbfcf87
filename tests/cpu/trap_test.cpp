// The emulator traps: the tape loader inside CALL 0x056C, the PSG dump
// opcodes ED F9 / ED FA, the .SLT level loader ED FB and the Scorpion
// ROM-bank switch inside LD L,(HL).
#include "cpu/z80_core.h"
#include "machine/frame_worker.h"
#include "machine/machine_startup.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/psg_recording.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "sound/gs_sync.h"

#include "cpu_test_machine.h"
#include "support/test_support.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Runs opcodes whose handlers do emulator work along with, or in place of, the Z80 instruction, by
// placing their bytes in memory, pointing PC at them and stepping once. The fixture lays down the
// plain opcode tables, sets the model and media globals and then installs the trap and timed
// handlers on top; its teardown returns to the plain tables for the tests that follow. SltTrap
// adds a level file on disk, which is loaded either through ED FB or by calling SltLoadLevel
// directly.
class Traps : public ::testing::Test {
protected:
  void SetUp() override {
    cputest::ResetMachine();
    // Laying down the tables restores the default handlers, so it has to come before the two
    // installs below or it would wipe them.
    LayDownZ80Tables();
    MachineFamily = FamilyPentagon;
    Z84 = 0;
    ScorpionRomKB = 0;
    Scorpion1FFDOnly = 0;
    PsgTrapOn = 1;
    InstallPsgTraps();
    InstallTimedHandlers();
    TapClose();
    TapeLoaded = 0;
    TapePlaying = 0;
    MaxSpeed = 0;
    SkipFrames = 0;
    ExitRequest = 0;
    SltMode = 0;
    // Allocated once and kept; later SetUp calls find it set and reuse it.
    if (!WorkBuffer)
      WorkBuffer = new uint8_t[WorkBufferBytes];
  }
  void TearDown() override {
    // The dump and the tape are closed while dir still exists, as members are destroyed after
    // TearDown.
    PsgStop();
    TapClose();
    SltMode = 0;
    PsgTrapOn = 0;
    MachineFamily = FamilySinclair;
    ScorpionRomKB = 0;
    LayDownZ80Tables();
  }

  // Runs one instruction; returns the T-states it took.
  static int32_t Step() {
    const int32_t t0 = MainCpu.Tacts;
    Z80ExecuteInstruction();
    return MainCpu.Tacts - t0;
  }

  // The 48K ROM in window 0 with CALL 05E7 at the loader's address.
  static void Rom48WithLoaderCall() {
    cputest::MapRomAtZero();
    // An ordinary write to a ROM window does not reach the ROM, so the bytes go in through the ROM
    // writer. CD E7 05 is CALL 05E7 with the address low byte first.
    MemWriteByteRom(0x056C, 0xCD);
    MemWriteByteRom(0x056D, 0xE7);
    MemWriteByteRom(0x056E, 0x05);
    MainCpu.PC = 0x056C;
    MainCpu.SP = 0x9000;
  }

  kvtest::TempDir dir;
};

TEST_F(Traps, CallAtTheLoaderWithoutATapeFailsTheLoad) {
  Rom48WithLoaderCall();
  MainCpu.AF = 0xFF44'2211; // A 11, F 22, A' 44, F' FF
  MainCpu.Tacts = 500;
  Z80ExecuteInstruction();
  EXPECT_EQ(MainCpu.PC, 0x05E2u);
  // The halves swap, so FF44 becomes the active pair, and FF without 40 and 01 is BE. A clear
  // carry is how the ROM's loader reports failure.
  EXPECT_EQ(MainCpu.AF, 0x2211'BE44u); // exchanged, with Z and C of F' cleared
  // The trap stands in for the CALL: no time passes, no refresh is counted and no return address
  // is pushed.
  EXPECT_EQ(MainCpu.Tacts, 500);
  EXPECT_EQ(RCounter, 0u);
  EXPECT_EQ(SyncAccumulator, 0);
  EXPECT_EQ(MainCpu.SP, 0x9000u);
}

TEST_F(Traps, CallAtTheLoaderServesABlockFromTheTap) {
  // One data block: length 5 (flag, 3 bytes, checksum).
  kvtest::WriteFileBytes(dir / "t.tap", {0x05, 0x00, 0xFF, 0xAA, 0xBB, 0xCC, 0x00});
  OpenTAP((dir / "t.tap").string());
  Rom48WithLoaderCall();
  // The wanted values sit in the upper half because the trap exchanges AF first. DE counts the
  // data bytes alone, without flag and checksum.
  MainCpu.AF = 0x01FF'0000; // A' = FF (the flag wanted), F' carry: load
  MainCpu.IX = 0x8000;
  MainCpu.DE = 3;
  Z80ExecuteInstruction();
  EXPECT_EQ(MainCpu.PC, 0x05E2u);
  // 01 is the carry that came over from F', and 40 is the Z added by the trap.
  EXPECT_EQ(RegHi(MainCpu.AF), 0x41); // Z set, carry kept
  EXPECT_EQ(MainCpu.DE, 0u);
  EXPECT_EQ(MemReadByte(0x8000), 0xAA);
  EXPECT_EQ(MemReadByte(0x8002), 0xCC);
}

TEST_F(Traps, CallAtTheLoaderRunsAsACallOtherwise) {
  struct Row {
    const char *name;
    bool rom128, pulseTape, instantBoot;
    uint8_t playing, maxSpeed, skip;
  };
  const Row rows[] = {
      {"128K ROM in window 0", true, false, false, 0, 0, 0},
      {"pulse tape loaded", false, true, false, 1, 0, 0},
      {"pulse tape with instant tape boot", false, true, true, 1, 1, 30},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    // GoogleTest calls SetUp once per test, so each row calls it again to clear the tape, speed
    // and mapping left by the row before.
    SetUp();
    Rom48WithLoaderCall();
    // Mapping comes before the ROM writes below, which must land in the bank that window 0 now
    // shows.
    if (r.rom128)
      MapReadPage(0, 8);
    MemWriteByteRom(0x056C, 0xCD); // window 0 may hold another bank now
    MemWriteByteRom(0x056D, 0xE7);
    MemWriteByteRom(0x056E, 0x05);
    TapeLoaded = r.pulseTape;
    InstantTapeBoot = r.instantBoot;
    BootTapeName = r.instantBoot ? "boot.z80" : "";
    EXPECT_EQ(Step(), 17);
    EXPECT_EQ(MainCpu.PC, 0x05E7u);
    // The return address is 056C + 3, stored at 9000 - 2.
    EXPECT_EQ(MemReadWordBytes(0x8FFE), 0x056F);
    // A loaded pulse tape starts playing at this CALL, and instant boot with a named file also
    // turns on full speed and sets 30 frames to skip, yet the CALL itself still runs.
    EXPECT_EQ(TapePlaying, r.playing);
    EXPECT_EQ(MaxSpeed, r.maxSpeed);
    EXPECT_EQ(SkipFrames, r.skip);
  }
  // SetUp and TearDown leave these two settings alone, so they are set here for later tests.
  InstantTapeBoot = 1;
  BootTapeName.clear();
}

TEST_F(Traps, PsgDumpStartsAndStopsFromTheProgram) {
  StartupDir = dir.path().string() + "/";
  struct Row {
    uint8_t ext, family;
    std::vector<uint8_t> header;
  };
  // Each header is 16 bytes. The extended form puts an E in front, which moves 1A to byte 4, and
  // byte 5 then tells the family: 0 for Sinclair, 1 for Pentagon.
  const Row rows[] = {
      {0, FamilySinclair, {'P', 'S', 'G', 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, FamilySinclair, {'E', 'P', 'S', 'G', 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, FamilyPentagon, {'E', 'P', 'S', 'G', 0x1A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Row &r : rows) {
    ExtPsg = r.ext;
    MachineFamily = r.family;
    cputest::PokeHex(0x8000, "ED F9 ED FA");
    MainCpu.PC = 0x8000;
    RCounter = 0;
    EXPECT_EQ(Step(), 8);
    EXPECT_EQ(MainCpu.PC, 0x8002u);
    EXPECT_EQ(RCounter, 2u);
    EXPECT_EQ(PsgRecording, 1);
    EXPECT_EQ(ExitRequest, 0);
    EXPECT_EQ(Step(), 8);
    EXPECT_EQ(PsgRecording, 0);
    EXPECT_EQ(ExitRequest, 1); // the program ends after this frame
    // No record was added between start and stop, so the file is the header alone.
    EXPECT_EQ(kvtest::ReadFileBytes(dir / "dump.psg"), r.header);
    // Stopping a dump sets the request, and the next row expects to start with it clear.
    ExitRequest = 0;
  }
  ExtPsg = 0;
}

TEST_F(Traps, PsgStopWithoutADumpIsANoOp) {
  cputest::PokeHex(0x8000, "ED FA");
  MainCpu.PC = 0x8000;
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(MainCpu.PC, 0x8002u);
  // Only stopping a running dump asks the program to end.
  EXPECT_EQ(ExitRequest, 0);
}

TEST_F(Traps, SecondPsgStartBeginsTheDumpAgain) {
  StartupDir = dir.path().string() + "/";
  ExtPsg = 0;
  cputest::PokeHex(0x8000, "ED F9 ED F9");
  MainCpu.PC = 0x8000;
  Step();
  // Gives the first dump something beyond its header, so that a final size of 16 proves the second
  // start began a new file.
  PsgAppendRecord(7, 0x38);
  Step();
  EXPECT_EQ(PsgRecording, 1);
  PsgStop();
  // The records of the first dump went into the file that the second one replaced.
  EXPECT_EQ(kvtest::ReadFileBytes(dir / "dump.psg").size(), 16u);
}

class SltTrap : public Traps {
protected:
  // Level 3 of an .SLT file: the packed bytes at offset 100.
  void WriteLevel(const std::vector<uint8_t> &packed, uint32_t size) {
    // The 99 filler would show up in memory if the loader read from a wrong offset.
    std::vector<uint8_t> file(100 + packed.size(), 0x99);
    std::copy(packed.begin(), packed.end(), file.begin() + 100);
    kvtest::WriteFileBytes(dir / "game.slt", file);
    SltMode = 1;
    SltFileName = (dir / "game.slt").string();
    SltLevelOffset[3] = 100;
    SltLevelSize[3] = size;
    RegLo(MainCpu.AF) = 3;
  }
  // Calls the loader without the opcode, which gives the tests its result; ED FB does not return
  // one.
  bool Load() {
    RecordFile f;
    OpenForRead(f, 1, SltFileName);
    const bool done = SltLoadLevel(f);
    CloseFile(f);
    return done;
  }
};

TEST_F(SltTrap, UnpacksALevelFromTheTrap) {
  // 41 is stored as it is, and so is ED 05, because one ED alone starts no run. ED ED 03 07 gives
  // 07 three times. 00 ED ED 00 ends the level and is not stored, so 8006 keeps its 5A.
  const std::vector<uint8_t> packed = {0x41, 0xED, 0x05, 0xED, 0xED, 0x03, 0x07, 0x00, 0xED, 0xED, 0x00};
  WriteLevel(packed, static_cast<uint32_t>(packed.size()));
  MemWriteByte(0x8006, 0x5A);
  MainCpu.HL = 0x8000;
  cputest::PokeHex(0x9000, "ED FB");
  MainCpu.PC = 0x9000;
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(MainCpu.PC, 0x9002u);
  const uint8_t want[] = {0x41, 0xED, 0x05, 0x07, 0x07, 0x07, 0x5A};
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + i)), want[i]) << i;
}

TEST_F(SltTrap, DoesNothingFromTheRomOrWithoutAnSlt) {
  WriteLevel({0x41, 0x42}, 2);
  MainCpu.HL = 0x8000;
  // The opcode starts on the last address of window 0 and its second byte is already at 4000; the
  // start address is what counts.
  cputest::PokeHex(0x3FFF, "ED FB");
  MainCpu.PC = 0x3FFF;
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(MemReadByte(0x8000), 0x00);
  SltMode = 0;
  cputest::PokeHex(0x9000, "ED FB");
  MainCpu.PC = 0x9000;
  EXPECT_EQ(Step(), 8);
  EXPECT_EQ(MemReadByte(0x8000), 0x00);
}

TEST_F(SltTrap, StopsWhenTheDestinationWrapsIntoTheRom) {
  cputest::MapRomAtZero();
  WriteLevel({0x11, 0x22, 0x33, 0x44}, 4);
  MainCpu.HL = 0xFFFE;
  // 11 and 22 fill FFFE and FFFF, then 33 would go to 0000, and reaching the ROM makes the load
  // fail.
  EXPECT_FALSE(Load());
  EXPECT_EQ(MemReadByte(0xFFFE), 0x11);
  EXPECT_EQ(MemReadByte(0xFFFF), 0x22);
  EXPECT_EQ(MemReadByte(0x0000), 0x00); // the ROM window's write went to the sink
  EXPECT_EQ(MemReadByte(0x0001), 0x00);
}

TEST_F(SltTrap, ReadsNothingPastTheLevelData) {
  struct Row {
    const char *name;
    std::vector<uint8_t> packed;
    uint32_t size;
    std::vector<uint8_t> stored;
  };
  // A byte missing from the level or the file counts as 0: the cut run stores two zeros, and a
  // 9-byte level from a 1-byte file stores 41 and then zeros. 10002 keeps only 0002, so 43 is not
  // read. Each 5A marks a byte that must stay untouched.
  const Row rows[] = {
      {"run cut short by the level's end", {0x41, 0xED, 0xED, 0x02}, 4, {0x41, 0x00, 0x00, 0x5A}},
      {"pair cut short", {0x41, 0xED}, 2, {0x41, 0xED, 0x00, 0x5A}},
      {"file shorter than the level", {0x41}, 9, {0x41, 0x00, 0x00, 0x00}},
      {"empty level", {}, 0, {0x5A}},
      {"size above 64 KB uses its low 16 bits", {0x41, 0x42, 0x43}, 0x10002, {0x41, 0x42, 0x5A}},
  };
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    WriteLevel(r.packed, r.size);
    for (uint16_t a = 0x8000; a < 0x8010; ++a)
      MemWriteByte(a, 0x5A);
    MainCpu.HL = 0x8000;
    // Truncated and empty levels still count as loaded.
    EXPECT_TRUE(Load());
    for (size_t i = 0; i < r.stored.size(); ++i)
      EXPECT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + i)), r.stored[i]) << i;
  }
}

// A level of the largest length whose last run would take its count, its
// value and the end-marker look-ahead from past the 64 KB work buffer.
TEST_F(SltTrap, LookAheadStopsAtTheBufferEnd) {
  std::vector<uint8_t> packed;
  // 16383 runs of 4 bytes make 65532, and the 3 bytes of the cut run bring it to 65535. The full
  // runs store one 55 each, from 4000 to 7FFE; the last stores two zeros at 7FFF and 8000.
  for (int i = 0; i < 16383; ++i)
    packed.insert(packed.end(), {0xED, 0xED, 0x01, 0x55});
  packed.insert(packed.end(), {0xED, 0xED, 0x02});
  ASSERT_EQ(packed.size(), 65535u);
  WriteLevel(packed, 65535);
  for (uint16_t a = 0x7FFF; a < 0x8002; ++a)
    MemWriteByte(a, 0x5A);
  MainCpu.HL = 0x4000;
  EXPECT_TRUE(Load());
  EXPECT_EQ(MemReadByte(0x4000), 0x55);
  EXPECT_EQ(MemReadByte(0x7FFE), 0x55);
  EXPECT_EQ(MemReadByte(0x7FFF), 0x00);
  EXPECT_EQ(MemReadByte(0x8000), 0x00);
  EXPECT_EQ(MemReadByte(0x8001), 0x5A);
}

TEST_F(Traps, RomBankTrapSwitchesOnlyBetweenScorpionRomBanks) {
  struct Row {
    const char *name;
    uint32_t romKB;
    uint8_t bankBefore, l, bankAfter, group;
  };
  // The group is the bank less 12, so bank 75 gives 63 and bank 12 gives 0. EE is the value set
  // beforehand and means that the trap left the group alone.
  const Row rows[] = {
      {"128 KB, L = 13: bank 75", 128, 12, 0x13, 75, 63},
      {"256 KB, L = 12: bank 80", 256, 75, 0x12, 80, 68},
      {"512 KB, L = 10: back to bank 12", 512, 85, 0x10, 12, 0},
      {"256 KB, L = 14: no such bank", 256, 12, 0x14, 12, 0xEE},
      {"256 KB, L = 0F: no such bank", 256, 12, 0x0F, 12, 0xEE},
      {"48K ROM in window 0", 256, 9, 0x13, 9, 0xEE},
  };
  MachineFamily = FamilyScorpion;
  for (const Row &r : rows) {
    SCOPED_TRACE(r.name);
    ScorpionRomKB = r.romKB;
    // Repeated for each row because the ROM size has changed and the opcode slots follow the model
    // settings.
    ApplyModelOpcodeSlots();
    MapReadPage(0, r.bankBefore);
    ScorpionRomGroup = 0xEE;
    // The byte is placed in the bank expected after the step, so finding A5 in L proves that the
    // switch comes before the read.
    MemoryBanks[r.bankAfter * BankSize + r.l] = 0xA5; // the byte LD L,(HL) reads
    MemWriteByte(0xE4B4, 0x6E);
    MainCpu.PC = 0xE4B4;
    MainCpu.HL = r.l;
    EXPECT_EQ(Step(), 7);
    EXPECT_EQ(ReadPageMap[0], r.bankAfter * uint32_t{BankSize});
    EXPECT_EQ(ScorpionRomGroup, r.group);
    EXPECT_EQ(RegLo(MainCpu.HL), 0xA5);
  }
  // Anywhere else LD L,(HL) is only itself.
  ScorpionRomKB = 128;
  ApplyModelOpcodeSlots();
  MapReadPage(0, 12);
  MemWriteByte(0x9000, 0x6E);
  MainCpu.PC = 0x9000;
  // With 128 KB, L = 13 switched to bank 75 at E4B4; from 9000 the same value must leave bank 12
  // in place.
  MainCpu.HL = 0x0013;
  Step();
  EXPECT_EQ(ReadPageMap[0], 12u * BankSize);
}

} // namespace
