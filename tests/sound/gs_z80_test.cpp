// The card's Z80 where it departs from the main core: which reads feed the
// DAC, the T x 420 balance and refresh steps, HALT to the period's end, EI
// without delay, CALL pushing first, BIT flags without MEMPTR, the port
// tables, and the slot-crossing word accesses.
#include "gs_fixture.h"

#include <functional>
#include <initializer_list>
#include <vector>

#include "cpu/flag_tables.h"
#include "sound/gs_z80_names.h"

namespace {

class GSZ80 : public gstest::GSCard {
protected:
  void SetUp() override {
    GSCard::SetUp();
    BuildFlagTables();
    A() = 2; // RAM page 2 (chunks 4, 5) at 8000-FFFF; slot 1 is chunk 3
    GSOutTable[0]();
    GSCpu.Tacts = 0;
    GSRSteps = 0;
    SyncAccumulator = 0;
    ClearChannels();
  }
  static void ClearChannels() {
    for (int k = 1; k <= 4; ++k)
      GSChannelSample[k] = 128;
  }
  static void Poke(uint16_t a, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) {
      // Through the read map, so code can be planted in ROM as well.
      GSMemoryBanks[GSReadMap[a >> 14] + (a & 0x3FFF)] = b;
      ++a;
    }
  }
  static void RunAt(uint16_t pc, std::initializer_list<uint8_t> bytes) {
    Poke(pc, bytes);
    GSCpu.PC = pc;
    GSStep();
  }
  static uint8_t &F() { return RegHi(GSCpu.AF); }
};

} // namespace

TEST_F(GSZ80, EveryInstructionChargesItsTimeTimes420) {
  struct Case {
    std::vector<uint8_t> code;
    int32_t t;
    uint32_t r, pcStep;
  } cases[] = {
      {{0x00}, 4, 1, 1},                    // NOP
      {{0x40}, 4, 1, 1},                    // LD B,B
      {{0x7F}, 4, 1, 1},                    // LD A,A
      {{0x21, 0x00, 0x90}, 10, 1, 3},       // LD HL,nn
      {{0xCB, 0x00}, 8, 2, 2},              // RLC B
      {{0xCB, 0x46}, 12, 2, 2},             // BIT 0,(HL)
      {{0xCB, 0x06}, 15, 2, 2},             // RLC (HL)
      {{0xDD, 0x26, 0x12}, 11, 2, 3},       // LD IXH,n
      {{0xFD, 0x36, 0x01, 0x55}, 19, 2, 4}, // LD (IY+d),n
      {{0xDD, 0xCB, 0x01, 0x46}, 20, 2, 4}, // BIT 0,(IX+d)
      {{0xDD, 0xCB, 0x01, 0x06}, 23, 2, 4}, // RLC (IX+d)
      {{0xED, 0x44}, 8, 2, 2},              // NEG
      {{0xED, 0x77}, 8, 2, 2},              // not LD I,A: empty
      {{0xED, 0x47}, 9, 2, 2},              // LD I,A
      {{0xED, 0xA0}, 16, 2, 2},             // LDI
      {{0xC2, 0x00, 0x00}, 10, 1, 3},       // JP NZ,nn not taken (Z set below)
      {{0xC4, 0x00, 0x00}, 10, 1, 3},       // CALL NZ,nn not taken
      {{0xC0}, 5, 1, 1},                    // RET NZ not taken
      {{0x20, 0x05}, 7, 1, 2},              // JR NZ not taken
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "opcode " << std::hex << int(c.code[0]) << " " << int(c.code[1 % c.code.size()]));
    GSCpu.Tacts = 0;
    GSRSteps = 0;
    SyncAccumulator = 0;
    GSCpu.HL = GSCpu.IX = GSCpu.IY = 0x9000;
    GSCpu.BC = 0x0010;
    F() = FlagZ;
    std::vector<uint8_t> code = c.code;
    for (size_t i = 0; i < code.size(); ++i)
      GSMemoryBanks[GSReadMap[2] + i] = code[i];
    GSCpu.PC = 0x8000;
    GSStep();
    EXPECT_EQ(GSCpu.Tacts, c.t);
    EXPECT_EQ(SyncAccumulator, c.t * 420);
    EXPECT_EQ(GSRSteps, c.r);
    EXPECT_EQ(GSCpu.PC, 0x8000u + c.pcStep);
  }
}

// Which reads of an instruction load the DAC channel of their address.
TEST_F(GSZ80, DacLatchPerHandler) {
  struct Case {
    const char *name;
    uint16_t pc;
    std::vector<uint8_t> code;
    std::function<void()> setup;
    int channel;
    int expected; // -1: channel untouched
  } cases[] = {
      {"LD D,(HL)", 0x8000, {0x56}, [] { GSCpu.HL = 0x6000; }, 1, 0x11},
      {"LD HL,(nn): the second byte stays", 0x8000, {0x2A, 0x00, 0x60}, [] {}, 1, 0x22},
      {"LD A,(nn)", 0x8000, {0x3A, 0x23, 0x61}, [] {}, 2, 0x33},
      {"LD A,(nn) at 01B7", 0x01B7, {0x3A, 0x23, 0x61}, [] {}, 2, -1},
      {"POP DE", 0x8000, {0xD1}, [] { GSCpu.SP = 0x6000; }, 1, 0x22},
      {"POP BC", 0x8000, {0xC1}, [] { GSCpu.SP = 0x6000; }, 1, -1},
      {"BIT 7,(HL)", 0x8000, {0xCB, 0x7E}, [] { GSCpu.HL = 0x6000; }, 1, 0x11},
      {"BIT 5,(HL)", 0x8000, {0xCB, 0x6E}, [] { GSCpu.HL = 0x6000; }, 1, -1},
      {"byte after CB", 0x6200, {0xCB, 0x07}, [] {}, 3, 0x07},
      {"LD IXH,n", 0x6200, {0xDD, 0x26, 0x99}, [] {}, 3, 0x99},
      {"LD IYH,n: only the byte after FD", 0x6200, {0xFD, 0x26, 0x99}, [] {}, 3, 0x26},
      {"LD (IX+d),E", 0x6200, {0xDD, 0x73, 0x05}, [] { GSCpu.IX = 0x9000; }, 3, 0x05},
      {"LD (IY+d),E", 0x6200, {0xFD, 0x73, 0x05}, [] { GSCpu.IY = 0x9000; }, 3, 0x73},
      {"LD (IX+d),n reads n, then d", 0x6200, {0xDD, 0x36, 0x05, 0x77}, [] { GSCpu.IX = 0x9000; }, 3, 0x05},
      {"JP Z,nn not taken", 0x6200, {0xCA, 0x00, 0x90}, [] { RegHi(GSCpu.AF) = 0; }, 3, -1},
      {"JP Z,nn taken", 0x6200, {0xCA, 0x00, 0x90}, [] { RegHi(GSCpu.AF) = FlagZ; }, 3, 0x90},
      {"FD CB d op: d and op plain", 0x6200, {0xFD, 0xCB, 0x05, 0x06}, [] { GSCpu.IY = 0x9000; }, 3, 0xCB},
      {"FD CB d op: the byte read, not the result", 0x8000, {0xFD, 0xCB, 0x00, 0x06},
       [] { GSCpu.IY = 0x6000; }, 1, 0x11},
      {"RRD", 0x8000, {0xED, 0x67}, [] { GSCpu.HL = 0x6000; }, 1, -1},
      {"LDI", 0x8000, {0xED, 0xA0}, [] { GSCpu.HL = 0x6000; GSCpu.DE = 0x9000; GSCpu.BC = 2; }, 1, 0x11},
      {"CPI", 0x8000, {0xED, 0xA1}, [] { GSCpu.HL = 0x6000; GSCpu.BC = 2; }, 1, -1},
      {"CPIR", 0x8000, {0xED, 0xB1}, [] { GSCpu.HL = 0x6000; GSCpu.BC = 2; }, 1, 0x11},
      {"OUTI", 0x8000, {0xED, 0xA3}, [] { GSCpu.HL = 0x6000; GSCpu.BC = 0x010C; }, 1, -1},
      {"OUTD", 0x8000, {0xED, 0xAB}, [] { GSCpu.HL = 0x6000; GSCpu.BC = 0x010C; }, 1, 0x11},
      {"OTIR", 0x8000, {0xED, 0xB3}, [] { GSCpu.HL = 0x6000; GSCpu.BC = 0x010C; }, 1, 0x11},
      {"LD BC,(nn)", 0x8000, {0xED, 0x4B, 0x00, 0x60}, [] {}, 1, 0x22},
      {"RETN pops plainly", 0x8000, {0xED, 0x45}, [] { GSCpu.SP = 0x6000; }, 1, -1},
      {"RET pops with the latch", 0x8000, {0xC9}, [] { GSCpu.SP = 0x6000; }, 1, 0x22},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    GSWriteWord(0x6000, 0x2211);
    GSWriteByte(0x6123, 0x33);
    for (size_t i = 0; i < c.code.size(); ++i)
      Poke(static_cast<uint16_t>(c.pc + i), {c.code[i]});
    GSCpu.PC = c.pc;
    ClearChannels();
    GSCpu.Tacts = 0;
    c.setup();
    GSStep();
    EXPECT_EQ(GSChannelSample[c.channel], c.expected < 0 ? 128 : c.expected);
  }
}

TEST_F(GSZ80, HaltRunsToThePeriodEnd) {
  Poke(0x8000, {0x76});
  GSCpu.PC = 0x8000;
  GSCpu.Tacts = 100;
  GSStep();
  EXPECT_EQ(GSRSteps, 62u); // (350 - 100) div 4
  EXPECT_EQ(SyncAccumulator, 222 * 420);
  EXPECT_EQ(GSCpu.Tacts, 322);
  EXPECT_EQ(GSCpu.PC, 0x8000u);

  // Interrupts off: every step ends a period and halts again.
  GSCpu.IFF1 = GSCpu.IFF2 = 0;
  GSIntCount = 0;
  for (int i = 0; i < 5; ++i)
    GSStep();
  EXPECT_EQ(GSIntCount, 5u);
  EXPECT_EQ(GSCpu.PC, 0x8000u);
  EXPECT_EQ(GSCpu.Tacts, 322);

  // Interrupts on: the acknowledge returns past the HALT.
  GSCpu.IFF1 = GSCpu.IFF2 = 1;
  GSCpu.SP = 0x9000;
  GSCpu.IM = 1;
  Poke(0x0038, {0x00});
  GSStep();
  EXPECT_EQ(GSReadWord(0x8FFE), 0x8001);
  EXPECT_EQ(GSCpu.PC, 0x0039u);
}

TEST_F(GSZ80, EiTakesEffectAtOnce) {
  Poke(0x8000, {0xFB, 0x00});
  Poke(0x0038, {0x00});
  GSCpu.PC = 0x8000;
  GSCpu.SP = 0x9000;
  GSCpu.Tacts = 318;
  GSStep(); // EI ends at 322
  GSStep(); // the interrupt comes before the NOP
  EXPECT_EQ(GSReadWord(0x8FFE), 0x8001);
  EXPECT_EQ(GSCpu.PC, 0x0039u);
  EXPECT_EQ(GSCpu.IFF1, 0);
}

TEST_F(GSZ80, IgnoredPrefixIsAStepOfItsOwn) {
  Poke(0x8000, {0xDD, 0x00, 0xDD, 0xFD, 0x21, 0x34, 0x12});
  GSCpu.PC = 0x8000;
  GSStep();
  EXPECT_EQ(GSCpu.PC, 0x8001u);
  EXPECT_EQ(GSCpu.Tacts, 4);
  GSStep();
  EXPECT_EQ(GSCpu.Tacts, 8);
  EXPECT_EQ(GSRSteps, 2u);
  GSStep();
  GSStep();
  EXPECT_EQ(GSCpu.IY, 0x1234u);
  EXPECT_EQ(GSCpu.Tacts, 8 + 18);
  // An interrupt due after a dropped prefix is taken before the next byte.
  Poke(0x8010, {0xDD, 0x00});
  Poke(0x0038, {0x00});
  GSCpu.PC = 0x8010;
  GSCpu.SP = 0x9000;
  GSCpu.IFF1 = GSCpu.IFF2 = 1;
  GSCpu.Tacts = 318;
  GSStep();
  GSStep();
  EXPECT_EQ(GSReadWord(0x8FFE), 0x8011);
  for (int n = 0; n < 256; ++n) {
    bool dropped = GSOpDD[n] == GSOpPrefixIgnored;
    EXPECT_EQ(GSOpFD[n] == GSOpPrefixIgnored, dropped) << n;
    if (n == 0xDD || n == 0xFD || n == 0xED || n == 0x00 || n == 0x76) {
      EXPECT_TRUE(dropped) << n;
    }
  }
}

TEST_F(GSZ80, CallPushesBeforeReadingItsTarget) {
  // SP just above the operand: the return address 8003 lands on it and
  // becomes the target.
  Poke(0x8000, {0xCD, 0x34, 0x12});
  GSCpu.PC = 0x8000;
  GSCpu.SP = 0x8003;
  GSStep();
  EXPECT_EQ(GSCpu.PC, 0x8003u);
  EXPECT_EQ(GSCpu.SP, 0x8001u);
  EXPECT_EQ(GSCpu.Tacts, 17);
  // SP = 0: the return address goes to FFFE/FFFF.
  GSCpu.PC = 0x8000;
  Poke(0x8000, {0xCD, 0x34, 0x12});
  GSCpu.SP = 0x0000;
  GSStep();
  EXPECT_EQ(GSCpu.PC, 0x1234u);
  EXPECT_EQ(GSCpu.SP, 0xFFFEu);
  EXPECT_EQ(GSReadWord(0xFFFE), 0x8003);
}

TEST_F(GSZ80, BitFlagsComeFromTheTestedBit) {
  struct Case {
    std::vector<uint8_t> code;
    uint8_t value, f; // F with the carry clear
  } cases[] = {
      {{0xCB, 0x40}, 0x28, 0x54},                   // BIT 0,B on 0x28
      {{0xCB, 0x58}, 0x08, 0x18},                   // BIT 3,B
      {{0xCB, 0x68}, 0x20, 0x30},                   // BIT 5,B
      {{0xCB, 0x78}, 0x80, 0x90},                   // BIT 7,B
      {{0xCB, 0x6E}, 0x20, 0x30},                   // BIT 5,(HL): no MEMPTR
      {{0xCB, 0x46}, 0x28, 0x54},                   // BIT 0,(HL)
      {{0xFD, 0xCB, 0x00, 0x6E}, 0xFF, 0x30},       // BIT 5,(IY+d): bit 3 clear
      {{0xFD, 0xCB, 0x00, 0x5E}, 0x08, 0x18},       // BIT 3,(IY+d)
      {{0xFD, 0xCB, 0x00, 0x7E}, 0x00, 0x54},       // BIT 7 on 0: Z and P/V
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.code[1]) << " on " << int(c.value));
    for (uint8_t carry : {0, 1}) {
      RegHi(GSCpu.BC) = c.value;
      GSCpu.HL = GSCpu.IY = 0x9000;
      GSWriteByte(0x9000, c.value);
      F() = carry;
      for (size_t i = 0; i < c.code.size(); ++i)
        Poke(static_cast<uint16_t>(0x8000 + i), {c.code[i]});
      GSCpu.PC = 0x8000;
      GSCpu.Tacts = 0;
      GSStep();
      EXPECT_EQ(F(), c.f | carry);
    }
  }
}

TEST_F(GSZ80, RefreshRegisterAndInterruptFlipFlops) {
  A() = 0x85;
  RunAt(0x8000, {0xED, 0x4F, 0xED, 0x5F}); // LD R,A
  EXPECT_EQ(GSRSteps, 0u);
  GSStep();                                // LD A,R
  EXPECT_EQ(A(), 0x87);
  // LD A,I keeps the carry and shows IFF2 in P/V.
  GSCpu.I = 0x80;
  GSCpu.IFF2 = 1;
  F() = FlagC;
  RunAt(0x8000, {0xED, 0x57});
  EXPECT_EQ(A(), 0x80);
  EXPECT_EQ(F(), FlagS | FlagPV | FlagC);
  // RETI copies IFF2 to IFF1, as RETN does.
  GSCpu.IFF1 = 0;
  GSCpu.SP = 0x9000;
  GSWriteWord(0x9000, 0x8123);
  RunAt(0x8000, {0xED, 0x4D});
  EXPECT_EQ(GSCpu.IFF1, 1);
  EXPECT_EQ(GSCpu.PC, 0x8123u);
  EXPECT_EQ(GSCpu.SP, 0x9002u);
}

TEST_F(GSZ80, PortInstructionsUseTheCardPorts) {
  GSDataIn = 0x5A;
  GSStatus = 0x80;
  F() = 0xFF;
  RunAt(0x8000, {0xDB, 0x12}); // IN A,(12h): port 2 by n alone
  EXPECT_EQ(A(), 0x5A);
  EXPECT_EQ(F(), 0xFF);
  EXPECT_EQ(GSStatus, 0x00);
  EXPECT_EQ(GSCpu.Tacts, 11);

  A() = 0x77;
  RunAt(0x8000, {0xDB, 0x0D}); // port 13 answers nothing: A kept
  EXPECT_EQ(A(), 0x77);
  GSCpu.BC = 0x000E;
  F() = 0;
  RunAt(0x8000, {0xED, 0x78}); // IN A,(C) on port 14: A kept, flags from A
  EXPECT_EQ(A(), 0x77);
  EXPECT_EQ(F(), SZ53PTable[0x77]);
  RunAt(0x8000, {0xED, 0x40}); // IN B,(C) on port 14: the idle byte
  EXPECT_EQ(RegHi(GSCpu.BC), 0x40);

  GSCpu.BC = 0x0013;
  RunAt(0x8000, {0xED, 0x50}); // IN D,(C) with C = 13h reads port 3
  EXPECT_EQ(GSStatus, 0x80);

  A() = 0x2A;
  GSCpu.BC = 0x0016;
  RunAt(0x8000, {0xED, 0x79}); // OUT (C),A to port 6
  EXPECT_EQ(GSVolume[1], 0x2A);
  RunAt(0x8000, {0xD3, 0x27}); // OUT (27h),A: port 7
  EXPECT_EQ(GSVolume[2], 0x2A);
  // OUT (n),A to a page port runs the installed handler of the RAM size.
  GSInstallPageHandler(2048);
  A() = 0x25;
  RunAt(0x4000, {0xD3, 0x40});
  EXPECT_EQ(GSReadMap[2], 74u * GSChunkSize);
}

TEST_F(GSZ80, WordsAcrossSlotsAndTheTopOfMemory) {
  // LD (3FFF),HL with ROM in slot 0: the low byte is lost, H lands at 4000.
  GSCpu.HL = 0xABCD;
  uint8_t rom = GSReadByte(0x3FFF);
  RunAt(0x8000, {0x22, 0xFF, 0x3F});
  EXPECT_EQ(GSReadByte(0x3FFF), rom);
  EXPECT_EQ(GSReadByte(0x4000), 0xAB);
  // LD BC,nn at FFFF takes nn from 0000 and 0001 and continues at 0002.
  RunAt(0xFFFF, {0x01});
  EXPECT_EQ(GSCpu.BC, static_cast<uint32_t>(gstest::RomByte(0) | gstest::RomByte(1) << 8));
  EXPECT_EQ(GSCpu.PC, 0x0002u);
  // POP IX with SP = FFFF: low byte from FFFF, high from 0000.
  GSCpu.SP = 0xFFFF;
  Poke(0xFFFF, {0x5E});
  RunAt(0x8000, {0xDD, 0xE1});
  EXPECT_EQ(GSCpu.IX, static_cast<uint32_t>(0x5E | gstest::RomByte(0) << 8));
  EXPECT_EQ(GSCpu.SP, 0x0001u);
  // IM 2 with I = 3F reads its vector across slots 0 and 1.
  GSCpu.I = 0x3F;
  GSCpu.IM = 2;
  GSCpu.IFF1 = 1;
  GSCpu.SP = 0x9000;
  Poke(0x3FFF, {0x34});
  GSWriteByte(0x4000, 0x82);
  Poke(0x8234, {0x00});
  GSCpu.PC = 0x8000;
  GSCpu.Tacts = 320;
  GSStep();
  EXPECT_EQ(GSCpu.PC, 0x8235u);
}

TEST_F(GSZ80, RepeatingBlockSteps) {
  // LDIR: 21 T per repeating step, 16 for the last; P/V follows BC.
  GSCpu.HL = 0x9000;
  GSCpu.DE = 0xA000;
  GSCpu.BC = 3;
  Poke(0x9000, {1, 2, 3});
  Poke(0x8000, {0xED, 0xB0});
  GSCpu.PC = 0x8000;
  std::vector<int32_t> times;
  for (int i = 0; i < 3; ++i) {
    int32_t before = GSCpu.Tacts;
    GSStep();
    times.push_back(GSCpu.Tacts - before);
    EXPECT_EQ((F() & FlagPV) != 0, GSCpu.BC != 0);
  }
  EXPECT_EQ(times, (std::vector<int32_t>{21, 21, 16}));
  EXPECT_EQ(GSCpu.PC, 0x8002u);
  EXPECT_EQ(GSReadByte(0xA002), 3);
  EXPECT_EQ(SyncAccumulator, 58 * 420);
  EXPECT_EQ(GSRSteps, 6u);
  // CPIR that finds the byte early stops with Z and P/V set.
  GSCpu.HL = 0x9000;
  GSCpu.BC = 5;
  A() = 2;
  GSCpu.PC = 0x8000;
  Poke(0x8000, {0xED, 0xB1});
  GSStep();
  GSStep();
  EXPECT_EQ(GSCpu.PC, 0x8002u);
  EXPECT_EQ(F() & (FlagZ | FlagPV), FlagZ | FlagPV);
}
