// PortIn: the byte each family's decoder returns, the last matching device
// winning, and the reads with side effects (cache, Scorpion turbo).
#include "port_fixture.h"

#include <gtest/gtest.h>

using namespace porttest;

namespace {

// Every device answers with a byte of its own, so the result names the
// device that won.
void SetReadSources() {
  // Key bits are active low, so the cleared bit 0 is a held key. With the tape level at 0, bit 6
  // reads 0 too, which makes 0xBE the usual keyboard answer in the table.
  KeyMatrix[0] = 0xFE; // CAPS SHIFT held
  KempstonJoyState = 0x1A;
  AYRegSelect = 3;
  AYRegs[3] = 0x2B;
  // The latches are set directly, not through PortOut, so the memory map stays as ResetMachine
  // left it.
  Port7FFD = 0x15;
  Port1FFD = 0x10;
  PortDFFD = 0x26;
  PortEFF7 = 0x77;
  WD1793.Status = 0x41;
  // ResetMachine does not touch these three fields, so they are cleared here to keep one case's
  // controller state out of the next.
  WD1793.StatusZeroOnce = WD1793.StatusCountdown = WD1793.StatusOverride = 0;
  CmosIndex = 20;
  CmosRam[20] = 0x5A;
  // The status read gives 0x7F: bits 0 and 7 follow this value and the bits between them read as
  // ones.
  GSStatus = 0x01;
  GSDataOut = 0x6D;
  // Wider than a byte on purpose: the port gives only the low eight bits, 0x23.
  MouseScreenX = 0x123;
  // The Y port counts the other way: the low byte of -200 is 56, or 0x38.
  MouseScreenY = 200;
  IdeRegs.Sector = 0x33;
}

struct InCase {
  const char *what;
  uint8_t family;
  uint8_t model;
  uint32_t options;
  uint8_t hi;
  uint8_t lo;
  // Sixteen bits wide so that the marker 0x100 cannot be mistaken for a byte some device returns.
  uint16_t expected; // a byte, or WDStatus
};

// The controller's own status byte in the same state (its index-pulse bit is
// the controller's business, not the bus's).
constexpr uint16_t WDStatus = 0x100;

// 0xFF is the answer when no device responds. Where two respond, the row holds the byte of the
// later one: 1F in TR-DOS matches the joystick and the disk controller, and the controller wins.
// The Scorpion joystick byte 0xDA is 0x1A with bits 6-7 of the controller's SysStatus (0xC3)
// added, and its keyboard byte 0x9E is the usual 0xBE with bit 5 clear as well.
const InCase InCases[] = {
    // Sinclair.
    {"keyboard, tape low", FamilySinclair, Model128K, 0, 0xFE, 0xFE, 0xBE},
    {"FEFC is the AY, not the keyboard", FamilySinclair, Model128K, 0, 0xFE, 0xFC, 0x2B},
    {"Kempston at 1F", FamilySinclair, Model128K, 0, 0x00, 0x1F, 0x1A},
    {"Kempston at 03", FamilySinclair, Model128K, 0, 0x00, 0x03, 0x1A},
    {"1D: the AY read wins over Kempston", FamilySinclair, Model128K, 0, 0xFF, 0x1D, 0x2B},
    {"1D with hi 00: 7FFD not readable", FamilySinclair, Model128K, 0, 0x00, 0x1D, 0xFF},
    {"1D with hi 00: 7FFD readable", FamilySinclair, Model128K, Opt7FFDRead, 0x00, 0x1D, 0x15},
    {"3F outside TR-DOS", FamilySinclair, Model128K, OptBeta, 0x00, 0x3F, 0xFF},
    {"3F is the WD track in TR-DOS", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x00, 0x3F, 0x44},
    {"1F in TR-DOS: WD status wins", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x00, 0x1F, WDStatus},
    {"FF in TR-DOS: system bits 6-7", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x00, 0xFF, 0xC0},
    {"TR-DOS without the interface", FamilySinclair, Model128K, OptTrdos, 0x00, 0x3F, 0xFF},
    {"DF without JOYATDF", FamilySinclair, Model128K, 0, 0x00, 0xDF, 0xFF},
    {"DF with JOYATDF", FamilySinclair, Model128K, OptJoyDF, 0x00, 0xDF, 0x1A},
    {"no mouse on the Sinclair", FamilySinclair, Model128K, OptMouse, 0xFB, 0xDF, 0xFF},
    {"48K FFFC reads the AY", FamilySinclair, Model48K, 0, 0xFF, 0xFC, 0x2B},
    {"KOM~ FC reads 0xFF", FamilySinclair, ModelKom, 0, 0xFF, 0xFC, 0xFF},

    // Pentagon.
    {"Pentagon keyboard", FamilyPentagon, 0, 0, 0xFE, 0xFE, 0xBE},
    {"Pentagon any even port reads keys", FamilyPentagon, 0, 0, 0xFE, 0xFA, 0xBE},
    {"Pentagon FC: AY after the keys", FamilyPentagon, 0, 0, 0xFE, 0xFC, 0x2B},
    {"Pentagon Kempston", FamilyPentagon, 0, 0, 0x00, 0x1F, 0x1A},
    {"Pentagon 1F in TR-DOS", FamilyPentagon, 0, OptTrdos, 0x00, 0x1F, WDStatus},
    {"Pentagon CMOS", FamilyPentagon, 0, OptCmos, 0xBF, 0xF7, 0x5A},
    {"Pentagon CMOS off", FamilyPentagon, 0, 0, 0xBF, 0xF7, 0xFF},
    {"Pentagon mouse buttons", FamilyPentagon, 0, OptMouse, 0xFA, 0xDF, 0x0F},
    {"Pentagon mouse X", FamilyPentagon, 0, OptMouse, 0xFB, 0xDF, 0x23},
    {"Pentagon mouse Y", FamilyPentagon, 0, OptMouse, 0xFF, 0xDF, 0x38},
    {"Pentagon mouse off", FamilyPentagon, 0, 0, 0xFB, 0xDF, 0xFF},
    {"Pentagon EFF7 read-back", FamilyPentagon, 0, OptEFF7Read, 0xEF, 0xF7, 0x77},
    {"Pentagon EFF7 not readable", FamilyPentagon, 0, 0, 0xEF, 0xF7, 0xFF},
    {"Pentagon GS status", FamilyPentagon, 0, OptGS, 0x00, 0xBB, 0x7F},
    {"Pentagon GS data", FamilyPentagon, 0, OptGS, 0x00, 0xB3, 0x6D},
    {"Pentagon GS off", FamilyPentagon, 0, 0, 0x00, 0xBB, 0xFF},
    {"Pentagon 7FFD readable", FamilyPentagon, 0, Opt7FFDRead, 0x7F, 0xFD, 0x15},
    {"Pentagon 7FFD not readable", FamilyPentagon, 0, 0, 0x7F, 0xFD, 0xFF},
    {"Pentagon FFFD", FamilyPentagon, 0, 0, 0xFF, 0xFD, 0x2B},

    // Profi.
    {"Profi 7FFD always readable", FamilyProfi, 0, 0, 0x7F, 0xFD, 0x15},
    {"Profi DFFD", FamilyProfi, 0, 0, 0xDF, 0xFD, 0x26},
    {"Profi BFFD", FamilyProfi, 0, 0, 0xBF, 0xFD, 0xFF},
    {"Profi FFFD", FamilyProfi, 0, 0, 0xFF, 0xFD, 0x2B},
    {"Profi keyboard only at FE", FamilyProfi, 0, 0, 0xFE, 0xFC, 0xFF},
    {"Profi keyboard", FamilyProfi, 0, 0, 0xFE, 0xFE, 0xBE},
    {"Profi Kempston", FamilyProfi, 0, 0, 0x00, 0x1F, 0x1A},
    {"Profi 1F in TR-DOS", FamilyProfi, 0, OptTrdos, 0x00, 0x1F, WDStatus},
    {"Profi 3F in TR-DOS", FamilyProfi, 0, OptTrdos, 0x00, 0x3F, 0x44},
    {"Profi CMOS", FamilyProfi, 0, OptCmos, 0xBF, 0xF7, 0x5A},
    {"Profi mouse X", FamilyProfi, 0, OptMouse, 0xFB, 0xDF, 0x23},

    // KAY1024.
    {"KAY EFF7 with CMOS on, not readable", FamilyKay1024, 0, OptCmos, 0xEF, 0xF7, 0xFF},
    {"KAY EFF7 readable", FamilyKay1024, 0, OptCmos | OptEFF7Read, 0xEF, 0xF7, 0x77},
    {"KAY IDE sector", FamilyKay1024, 0, OptHdd, 0x00, 0x70, 0x33},
    {"KAY IDE status", FamilyKay1024, 0, OptHdd, 0x00, 0xF0, 0x50},
    {"KAY IDE off", FamilyKay1024, 0, 0, 0x00, 0x70, 0xFF},
    {"KAY GS status", FamilyKay1024, 0, OptGS, 0x00, 0xBB, 0x7F},

    // Scorpion.
    {"Scorpion Kempston with Beta bits", FamilyScorpion, 0, 0, 0x00, 0x1F, 0xDA},
    {"Scorpion keyboard", FamilyScorpion, 0, 0, 0xFE, 0xFE, 0x9E},
    {"Scorpion FFFD", FamilyScorpion, 0, 0, 0xFF, 0xFD, 0x2B},
    {"Scorpion BFFD", FamilyScorpion, 0, 0, 0xBF, 0xFD, 0xFF},
    {"Scorpion mouse wins over Kempston", FamilyScorpion, 0, OptMouse, 0xFA, 0xDF, 0x0F},
    {"Scorpion DF without the mouse", FamilyScorpion, 0, 0, 0xFA, 0xDF, 0xFF},
    {"Scorpion CMOS", FamilyScorpion, 0, OptCmos, 0xBF, 0xF7, 0x5A},
    {"Scorpion TR-DOS status", FamilyScorpion, 0, OptTrdos, 0x00, 0x1F, WDStatus},
    {"Scorpion TR-DOS track", FamilyScorpion, 0, OptTrdos, 0x00, 0x3F, 0x44},
    {"Scorpion TR-DOS FF", FamilyScorpion, 0, OptTrdos, 0x00, 0xFF, 0xDA},
    {"Scorpion TR-DOS: no keyboard", FamilyScorpion, 0, OptTrdos, 0xFE, 0xFE, 0xFF},
    {"Scorpion TR-DOS: BFF7 answers as Kempston, no CMOS", FamilyScorpion, 0, OptTrdos | OptCmos, 0xBF, 0xF7, 0xDA},
};

} // namespace

TEST(PortIn, EachReadGivesTheByteOfTheLastMatchingDevice) {
  for (const InCase &c : InCases) {
    uint16_t expected = c.expected;
    if (expected == WDStatus) {
      ResetMachine(c.family, c.model, c.options);
      SetReadSources();
      // The direct read may change the controller, so the machine is set up again below and the
      // bus read starts from the same state as this one.
      expected = WDStatusRead();
    }
    ResetMachine(c.family, c.model, c.options);
    SetReadSources();
    // The high byte comes first. For the keyboard it selects the half-rows, so swapping the two
    // would read other devices.
    EXPECT_EQ(PortIn(c.hi, c.lo), expected) << c.what;
  }
}

TEST(PortIn, TapeLevelIsBit6OfTheKeyboardRead) {
  ResetMachine(FamilySinclair, Model128K);
  KeyMatrix[0] = 0xFE;
  TapePlayer.EarLevel = 0x40;
  // The same read gives 0xBE with the level at 0; 0x40 only adds bit 6.
  EXPECT_EQ(PortIn(0xFE, 0xFE), 0xFE);
  // Several half-rows at once: every cleared address line adds its row.
  KeyMatrix[7] = 0xFD;
  TapePlayer.EarLevel = 0;
  // 0x7E clears address bits 8 and 15, which select rows 0 and 7. Their keys combine as 0xFE &
  // 0xFD = 0xFC, and the low tape level removes bit 6: 0xBC.
  EXPECT_EQ(PortIn(0x7E, 0xFE), 0xBC);
  // 0xBF selects row 6 alone, where nothing is held, so only the tape bit is low.
  EXPECT_EQ(PortIn(0xBF, 0xFE), 0xBF);
}

TEST(PortIn, RasterLineOnPortFF) {
  ResetMachine(FamilySinclair, Model128K);
  const struct {
    int32_t tacts;
    uint8_t line;
  } cases[] = {{14363, 0xFF}, {14364, 0}, {14592, 1}, {58139, 191}, {58140, 0xFF}};
  for (auto c : cases) {
    MainCpu.Tacts = c.tacts;
    EXPECT_EQ(PortIn(0x00, 0xFF), c.line) << c.tacts;
  }
}

TEST(PortIn, AYReadBackOfAYAndYM) {
  ResetMachine(FamilyPentagon, 0, OptYM);
  AYRegs[14] = 0x99;
  // Registers 0x12 and 2 hold different bytes, so the last check shows whether the register number
  // was reduced before the lookup.
  AYRegs[0x12] = 0x42;
  AYRegs[2] = 0x24;
  AYRegSelect = 0x12;
  EXPECT_EQ(PortIn(0xFF, 0xFD), 0xFF); // a YM above register 13
  AYRegSelect = 14;
  EXPECT_EQ(PortIn(0xFF, 0xFD), 0xFF);
  // The chip type is consulted on each read: the same register 14 that gave 0xFF now gives its
  // stored byte.
  AYChips[0].YMSelected = 0;
  EXPECT_EQ(PortIn(0xFF, 0xFD), 0x99);
  AYRegSelect = 0x12; // an AY mirrors modulo 16
  // 0x12 modulo 16 is 2, so the byte comes from AYRegs[2].
  EXPECT_EQ(PortIn(0xFF, 0xFD), 0x24);
}

TEST(PortIn, ScorpionRegister14GivesThePagingState) {
  ResetMachine(FamilyScorpion, 0);
  // A decoy: this byte would come back if the register itself were read.
  AYRegs[14] = 0x99;
  AYRegSelect = 14;
  Port7FFD = 0x15;
  Port1FFD = 0x10;
  // The low three bits are the RAM page, here 5. Bit 4 is set in both latches, which raises bits 4
  // and 5, and bits 6-7 read as ones: 0xF5. With both latch bits clear and page 2 the answer below
  // is 0xC2.
  EXPECT_EQ(PortIn(0xFF, 0xFD), 0xF5);
  Port7FFD = 0x02;
  Port1FFD = 0x00;
  EXPECT_EQ(PortIn(0xFF, 0xFD), 0xC2);
}

TEST(PortIn, ProfiStartRomSeesNoJoystick) {
  ResetMachine(FamilyProfi, 0);
  KempstonJoyState = 0x1A;
  // 0797 is the last PC for which the port answers a fixed 0x01; from 0798 on it gives the
  // joystick state.
  MainCpu.PC = 0x0797;
  EXPECT_EQ(PortIn(0x00, 0x1F), 0x01);
  MainCpu.PC = 0x0798;
  EXPECT_EQ(PortIn(0x00, 0x1F), 0x1A);
}

TEST(PortIn, PentagonCacheByReads) {
  const struct {
    uint8_t size;
    uint8_t port7ffd;
    // Entry k points at k * 2048 modulo the cache size, so a small cache repeats through the 16 KB
    // window: at 4 KB the entries alternate between 0 and 2048. The 32 KB cache does not fit the
    // window, so 7FFD bit 4 picks the half, the second lying 16 banks further on.
    uint32_t offsets[8]; // from the start of bank 36
  } cases[] = {
      {2, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {4, 0, {0, 2048, 0, 2048, 0, 2048, 0, 2048}},
      {8, 0, {0, 2048, 4096, 6144, 0, 2048, 4096, 6144}},
      {16, 0, {0, 2048, 4096, 6144, 8192, 10240, 12288, 14336}},
      {32, 0x10, {16 * 16384, 16 * 16384 + 2048, 16 * 16384 + 4096, 16 * 16384 + 6144, 16 * 16384 + 8192,
                  16 * 16384 + 10240, 16 * 16384 + 12288, 16 * 16384 + 14336}},
  };
  for (const auto &c : cases) {
    ResetMachine(FamilyPentagon, 0, OptCache);
    CacheSize = c.size;
    // Set without PortOut, so window 0 is still on ROM 8 before the read. The read has to take bit
    // 4 from the latch itself.
    Port7FFD = c.port7ffd;
    PortIn(0x00, 0xFB);
    EXPECT_EQ(CacheMapped, 1);
    for (int k = 0; k < 8; ++k) {
      EXPECT_EQ(ReadPageMap[k], 36u * 16384 + c.offsets[k]) << int(c.size) << " entry " << k;
      // Unlike ROM, the cache takes writes where it is read, so both maps must agree.
      EXPECT_EQ(WritePageMap[k], ReadPageMap[k]);
    }
    PortIn(0x00, 0x7B);
    EXPECT_EQ(CacheMapped, 0);
    // Unmapping rebuilds window 0 from the latch: ROM bank 9 with bit 4 set, otherwise 8, and
    // writes return to bank 11.
    EXPECT_EQ(MapText(), c.port7ffd ? "9,5,2,0/11,5,2,0" : "8,5,2,0/11,5,2,0");
  }

  // With TR-DOS in, neither read switches; without CACHE neither does.
  ResetMachine(FamilyPentagon, 0, OptCache | OptTrdos);
  PortIn(0x00, 0xFB);
  EXPECT_EQ(ReadBank(0), 8);
  ResetMachine(FamilyPentagon, 0);
  PortIn(0x00, 0xFB);
  EXPECT_EQ(ReadBank(0), 8);

  // The 32 KB cache follows 7FFD bit 4 while it is mapped.
  ResetMachine(FamilyPentagon, 0, OptCache);
  // Set after ResetMachine, whose 16 KB cache has no second half to switch to.
  CacheSize = 32;
  PortIn(0x00, 0xFB);
  PortOut(0x7FFD, 0x10);
  // Bank 36 plus 16 is 52. Without the cache mapped, this write would bring in ROM bank 9.
  EXPECT_EQ(ReadBank(0), 52);
  EXPECT_EQ(WriteBank(0), 52);
  PortOut(0x7FFD, 0x00);
  EXPECT_EQ(ReadBank(0), 36);
}

TEST(PortIn, ScorpionTurboByReads) {
  ResetMachine(FamilyScorpion, 0);
  // Replaces the reset value 71680. It starts at the normal length although turbo is on, and the
  // read below leaves it unhalved, unlike the two time values.
  FrameLength = 69888;
  TurboOn = 1;
  TurboFactor = 2;
  MainCpu.Tacts = 100;
  NextLineEvent = 9310 * 2;
  PortIn(0x1F, 0xFD);
  EXPECT_EQ(TurboOn, 0);
  // The CPU clock and the next line event are halved together, which keeps the event at the same
  // point in the frame. Scaling only one would make the line come early or late.
  EXPECT_EQ(MainCpu.Tacts, 50);
  EXPECT_EQ(NextLineEvent, 9310);
  EXPECT_EQ(FrameLength, 69888);
  // Costs are relative to the clock: a tact costs 1440 at normal speed and half that, 720, in
  // turbo.
  EXPECT_EQ(TactCostTable[1], 1440u);

  PortIn(0x7F, 0xFD);
  EXPECT_EQ(TurboOn, 1);
  // Switching on doubles what switching off halved, so one round trip restores both times exactly.
  EXPECT_EQ(MainCpu.Tacts, 100);
  EXPECT_EQ(NextLineEvent, 9310 * 2);
  EXPECT_EQ(FrameLength, 2 * 69888);
  EXPECT_EQ(TactCostTable[1], 720u);

  // A second turbo-on read does not scale again.
  PortIn(0x7F, 0xFD);
  // Scaling again would give 200. The times change only when the turbo state does.
  EXPECT_EQ(MainCpu.Tacts, 100);
  // BFFD-type reads change nothing.
  PortIn(0xBF, 0xFD);
  EXPECT_EQ(TurboOn, 1);
}
