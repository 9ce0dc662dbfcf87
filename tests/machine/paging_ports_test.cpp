// The paging ports: the read and write bank of every window after a series
// of port writes, for every family, with the locks and extensions.
#include "port_fixture.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

using namespace porttest;

namespace {

using Writes = std::initializer_list<std::pair<uint16_t, uint8_t>>;

// One row drives one run of the table test: ResetMachine builds the machine, setup adjusts it, the
// writes go out in order, and the resulting banks must equal map.
struct PagingCase {
  const char *what;
  uint8_t family;
  // ResetMachine looks at the model when it picks the standard map only for FamilySinclair, which
  // is why the rows of the other families pass 0.
  uint8_t model;
  uint32_t options;
  void (*setup)();
  // An initializer_list only points at its elements. The arrays behind these lists live as long as
  // the table they are written in, so copying a row elsewhere does not copy its writes.
  Writes writes;
  // A window holding ROM reads one bank and writes another: "8,5,2,0/11,5,2,0" reads bank 8 at
  // 0000 but sends writes to bank 11. With RAM at 0000 both sides show the same bank, as in
  // "0,5,2,0/0,5,2,0".
  const char *map; // read banks of windows 0-3 / write banks
};

// ResetMachine sets every ProfiBanks entry to 1, so the 0 lasts for this case only. With group 3
// off, window 3 still reads bank 69 while its writes go to bank 11, the bank that also takes
// writes aimed at ROM.
void ProfiGroup3Off() { ProfiBanks[3] = 0; }
// ResetMachine parks PC at 8000, outside the ROM. The cases that enter TR-DOS need PC inside 3Dxx
// before the port write, because the write itself makes the switch.
void PcIn3D() { MainCpu.PC = 0x3D2F; }
// The reset value 7 keeps all three group bits; 5 drops bit 1. Group 7 then becomes 5, so page 7 *
// 8 + 7 = 63 turns into 5 * 8 + 7 = 47, and bank 68 into bank 52.
void ScorpionHalfMeg() { ScorpionMemBits = 5; }
void ProfiStartRom() {
  MapReadPage(0, BankProfiStartRom);
  MainCpu.PC = 0x0100;
}
// The same write of 0x10 reads bank 9 while ScorpionRomGroup is 0 and bank 72 here, exactly 63
// banks further.
void ScorpionSecondGroup() { ScorpionRomGroup = 63; }

// RAM pages 0-7 are banks 0-7. Higher pages lie above the ROM banks, and the distance depends on
// the family: the Pentagon rows add 4, the Profi, KAY and Scorpion rows add 5. On a Pentagon 512,
// 0x47 is page 7 plus 8 for bit 6, page 15, bank 19; on a Profi, page 1 in group 1 is page 9, bank
// 14. A new row has to use the distance of its own family.
const PagingCase PagingCases[] = {
    // 128K and +2.
    {"128K page 7, ROM 1", FamilySinclair, Model128K, 0, nullptr, {{0x7FFD, 0x17}}, "9,5,2,7/11,5,2,7"},
    {"128K lock", FamilySinclair, Model128K, 0, nullptr, {{0x7FFD, 0x20}, {0x7FFD, 0x01}}, "8,5,2,0/11,5,2,0"},
    {"+2 page 3", FamilySinclair, ModelPlus2, 0, nullptr, {{0x7FFD, 0x03}}, "8,5,2,3/11,5,2,3"},
    {"128K keeps TR-DOS on ROM 1", FamilySinclair, Model128K, OptBeta | OptTrdos, nullptr, {{0x7FFD, 0x10}},
     "10,5,2,0/11,5,2,0"},
    {"128K TR-DOS needs the interface", FamilySinclair, Model128K, OptTrdos, nullptr, {{0x7FFD, 0x10}},
     "9,5,2,0/11,5,2,0"},
    {"48K ignores 7FFD", FamilySinclair, Model48K, 0, nullptr, {{0x7FFD, 0x07}}, "9,5,2,0/11,5,2,0"},
    // +3.
    {"+3 high ROM bit, 7FFD bit 4 clear", FamilySinclair, ModelPlus3, 0, nullptr, {{0x1FFD, 0x04}},
     "13,5,2,0/11,5,2,0"},
    {"+3 high ROM bit, 7FFD bit 4 set", FamilySinclair, ModelPlus3, 0, nullptr, {{0x7FFD, 0x10}, {0x1FFD, 0x04}},
     "9,5,2,0/11,5,2,0"},
    {"+3 ROM 1", FamilySinclair, ModelPlus3, 0, nullptr, {{0x7FFD, 0x10}}, "12,5,2,0/11,5,2,0"},
    {"+3 layout 0", FamilySinclair, ModelPlus3, 0, nullptr, {{0x1FFD, 0x01}}, "0,1,2,3/0,1,2,3"},
    {"+3 layout 1", FamilySinclair, ModelPlus3, 0, nullptr, {{0x1FFD, 0x03}}, "4,5,6,7/4,5,6,7"},
    {"+3 layout 2", FamilySinclair, ModelPlus3, 0, nullptr, {{0x1FFD, 0x05}}, "4,5,6,3/4,5,6,3"},
    {"+3 layout 3 survives a 7FFD write", FamilySinclair, ModelPlus3, 0, nullptr, {{0x1FFD, 0x07}, {0x7FFD, 0x02}},
     "4,7,6,3/4,7,6,3"},
    {"+3 leaving the special mode rebuilds window 0 only", FamilySinclair, ModelPlus3, 0, nullptr,
     {{0x1FFD, 0x07}, {0x1FFD, 0x00}}, "8,7,6,3/11,7,6,3"},

    // Pentagon.
    {"Pentagon 128 page 7", FamilyPentagon, 0, 0, nullptr, {{0x7FFD, 0x17}}, "9,5,2,7/11,5,2,7"},
    {"Pentagon lock", FamilyPentagon, 0, 0, nullptr, {{0x7FFD, 0x23}, {0x7FFD, 0x01}}, "8,5,2,3/11,5,2,3"},
    {"Pentagon 512 page 15", FamilyPentagon, 0, OptPent512 | Opt512If7FFD, nullptr, {{0x7FFD, 0x47}},
     "8,5,2,19/11,5,2,19"},
    {"Pentagon 512 needs 7F with 512IF7FFD", FamilyPentagon, 0, OptPent512 | Opt512If7FFD, nullptr,
     {{0x3FFD, 0x47}}, "8,5,2,7/11,5,2,7"},
    {"Pentagon 512 any high byte without 512IF7FFD", FamilyPentagon, 0, OptPent512, nullptr, {{0x3FFD, 0x47}},
     "8,5,2,19/11,5,2,19"},
    {"Pentagon 512 page 31", FamilyPentagon, 0, OptPent512, nullptr, {{0x7FFD, 0xC7}}, "8,5,2,35/11,5,2,35"},
    {"Pentagon EFF7 bit 2 drops the extension", FamilyPentagon, 0, OptPent512, nullptr,
     {{0xEFF7, 0x04}, {0x7FFD, 0x47}}, "8,5,2,7/11,5,2,7"},
    {"Pentagon 1024 without PENT_512: E0 is page 0, no lock", FamilyPentagon, 0, OptPent1024, nullptr,
     {{0x7FFD, 0xE0}, {0x7FFD, 0x01}}, "8,5,2,1/11,5,2,1"},
    {"Pentagon 1024 page 63", FamilyPentagon, 0, OptPent512 | OptPent1024, nullptr, {{0x7FFD, 0xE7}},
     "8,5,2,67/11,5,2,67"},
    {"Pentagon 1024 page 32 is the cache bank", FamilyPentagon, 0, OptPent512 | OptPent1024, nullptr,
     {{0x7FFD, 0x80}}, "8,5,2,36/11,5,2,36"},
    {"Pentagon TR-DOS ROM", FamilyPentagon, 0, OptTrdos, nullptr, {{0x7FFD, 0x10}}, "10,5,2,0/11,5,2,0"},

    // Profi.
    {"Profi page 7", FamilyProfi, 0, 0, nullptr, {{0x7FFD, 0x07}}, "8,5,2,7/11,5,2,7"},
    {"Profi DFFD bit 3: page window at 4000", FamilyProfi, 0, 0, nullptr, {{0xDFFD, 0x08}, {0x7FFD, 0x03}},
     "8,3,2,7/11,3,2,7"},
    {"Profi DFFD bit 3 clear: back to C000", FamilyProfi, 0, 0, nullptr,
     {{0xDFFD, 0x08}, {0x7FFD, 0x03}, {0xDFFD, 0x00}}, "8,5,2,3/11,5,2,3"},
    {"Profi DFFD bit 6: page 6 at 8000", FamilyProfi, 0, 0, nullptr, {{0xDFFD, 0x40}}, "8,5,6,0/11,5,6,0"},
    {"Profi DFFD bit 4: RAM 0 at 0000", FamilyProfi, 0, 0, nullptr, {{0xDFFD, 0x10}}, "0,5,2,0/0,5,2,0"},
    {"Profi DFFD bit 4 clear: ROM 1 back", FamilyProfi, 0, 0, nullptr, {{0xDFFD, 0x10}, {0xDFFD, 0x00}},
     "9,5,2,0/11,5,2,0"},
    {"Profi RAM at 0000 keeps 7FFD off window 0", FamilyProfi, 0, 0, nullptr, {{0xDFFD, 0x10}, {0x7FFD, 0x10}},
     "0,5,2,0/0,5,2,0"},
    {"Profi group 1 page 9", FamilyProfi, 0, 0, nullptr, {{0x7FFD, 0x01}, {0xDFFD, 0x01}}, "8,5,2,14/11,5,2,14"},
    {"Profi group 7 page 63", FamilyProfi, 0, 0, nullptr, {{0x7FFD, 0x07}, {0xDFFD, 0x07}}, "8,5,2,68/11,5,2,68"},
    {"Profi group switched off", FamilyProfi, 0, 0, ProfiGroup3Off, {{0xDFFD, 0x03}}, "8,5,2,69/11,5,2,11"},
    {"Profi lock", FamilyProfi, 0, 0, nullptr, {{0x7FFD, 0x23}}, "8,5,2,3/11,5,2,3"},
    {"Profi start ROM stays while it runs", FamilyProfi, 0, 0, ProfiStartRom, {{0x7FFD, 0x00}},
     "70,5,2,0/11,5,2,0"},
    {"Profi start ROM leaves for ROM 1", FamilyProfi, 0, 0, ProfiStartRom, {{0x7FFD, 0x10}}, "9,5,2,0/11,5,2,0"},

    // KAY1024.
    {"KAY page 5", FamilyKay1024, 0, 0, nullptr, {{0x7FFD, 0x05}}, "8,5,2,5/11,5,2,5"},
    {"KAY ROM table index 2", FamilyKay1024, 0, 0, nullptr, {{0x7FFD, 0x10}}, "9,5,2,0/11,5,2,0"},
    {"KAY ROM table index 4", FamilyKay1024, 0, 0, nullptr, {{0x1FFD, 0x08}}, "12,5,2,0/11,5,2,0"},
    {"KAY ROM table index 6", FamilyKay1024, 0, 0, nullptr, {{0x7FFD, 0x10}, {0x1FFD, 0x08}}, "10,5,2,0/11,5,2,0"},
    {"KAY enters TR-DOS from 3Dxx", FamilyKay1024, 0, 0, PcIn3D, {{0x7FFD, 0x10}}, "10,5,2,0/11,5,2,0"},
    {"KAY 1FFD bit 0: RAM 0 at 0000", FamilyKay1024, 0, 0, nullptr, {{0x1FFD, 0x01}}, "0,5,2,0/0,5,2,0"},
    {"KAY 1FFD bit 0 clear: ROM back", FamilyKay1024, 0, 0, nullptr, {{0x1FFD, 0x01}, {0x1FFD, 0x00}},
     "8,5,2,0/11,5,2,0"},
    {"KAY extension from 1FFD bit 4", FamilyKay1024, 0, 0, nullptr, {{0x7FFD, 0x02}, {0x1FFD, 0x10}},
     "8,5,2,15/11,5,2,15"},
    {"KAY extension bits 0-2: page 63", FamilyKay1024, 0, 0, nullptr, {{0x1FFD, 0x90}, {0x7FFD, 0x87}},
     "8,5,2,68/11,5,2,68"},
    {"KAY lock", FamilyKay1024, 0, 0, nullptr, {{0x7FFD, 0x24}, {0x7FFD, 0x01}}, "9,5,2,4/11,5,2,4"},

    // Scorpion.
    {"Scorpion page 6", FamilyScorpion, 0, 0, nullptr, {{0x7FFD, 0x06}}, "8,5,2,6/11,5,2,6"},
    {"Scorpion 48K ROM", FamilyScorpion, 0, 0, nullptr, {{0x7FFD, 0x10}}, "9,5,2,0/11,5,2,0"},
    {"Scorpion 1FFD bit 0: RAM 0 at 0000", FamilyScorpion, 0, OptTrdos, nullptr, {{0x1FFD, 0x01}},
     "0,5,2,0/0,5,2,0"},
    {"Scorpion 1FFD bit 1: monitor ROM", FamilyScorpion, 0, 0, nullptr, {{0x1FFD, 0x02}}, "12,5,2,0/11,5,2,0"},
    {"Scorpion TR-DOS from 3Dxx", FamilyScorpion, 0, 0, PcIn3D, {{0x7FFD, 0x10}}, "10,5,2,0/11,5,2,0"},
    {"Scorpion ROM group 2", FamilyScorpion, 0, 0, ScorpionSecondGroup, {{0x7FFD, 0x10}}, "72,5,2,0/11,5,2,0"},
    {"Scorpion extension 1FFD bit 4", FamilyScorpion, 0, 0, nullptr, {{0x7FFD, 0x03}, {0x1FFD, 0x10}},
     "8,5,2,16/11,5,2,16"},
    {"Scorpion extension bits 6-7: page 63", FamilyScorpion, 0, 0, nullptr, {{0x1FFD, 0xD0}, {0x7FFD, 0x07}},
     "8,5,2,68/11,5,2,68"},
    {"Scorpion 512 KB masks bit 1 of the group", FamilyScorpion, 0, 0, ScorpionHalfMeg,
     {{0x1FFD, 0xD0}, {0x7FFD, 0x07}}, "8,5,2,52/11,5,2,52"},
    {"Scorpion lock", FamilyScorpion, 0, 0, nullptr, {{0x7FFD, 0x21}, {0x7FFD, 0x02}}, "8,5,2,1/11,5,2,1"},
};

} // namespace

TEST(PagingPorts, EveryWindowAfterEachSeriesOfWrites) {
  for (const PagingCase &c : PagingCases) {
    ResetMachine(c.family, c.model, c.options);
    // This has to follow ResetMachine, which would overwrite the changed values, and precede the
    // writes that depend on them.
    if (c.setup)
      c.setup();
    // Order matters: a 7FFD write with bit 5 set still takes effect itself and locks out the later
    // ones. On the Pentagon 0x23 selects page 3, and the 0x01 after it is ignored.
    for (auto [port, value] : c.writes)
      PortOut(port, value);
    EXPECT_EQ(MapText(), c.map) << c.what;
    // MapText looks only at the first 2 KB entry of each window. This checks that the other seven
    // entries follow it within the same bank.
    EXPECT_TRUE(MapsWellFormed()) << c.what;
  }
}

TEST(PagingPorts, ScreenBitAndCurrentPage) {
  for (uint8_t family : {FamilySinclair, FamilyPentagon, FamilyProfi, FamilyKay1024, FamilyScorpion}) {
    // The model matters for the Sinclair pass: a 48K ignores 7FFD, so neither the screen bit nor
    // the page would change.
    ResetMachine(family, Model128K);
    // 0x0E is bit 3 plus page 6: the screen leaves bank 5 and window 3 gets page 6. Bit 5 stays
    // clear, so the next write is not locked out.
    PortOut(0x7FFD, 0x0E);
    EXPECT_EQ(ScreenIsBank5, 0) << int(family);
    EXPECT_EQ(CurrentRamPage, 6) << int(family);
    PortOut(0x7FFD, 0x01);
    EXPECT_EQ(ScreenIsBank5, 1) << int(family);
  }
}

// The count grows while flips follow closely and starts again at 1 after a longer pause. Only a
// change of 7FFD bit 3 is a flip.
TEST(PagingPorts, PentagonScreenFlipsCountConsecutiveFrames) {
  ResetMachine(FamilyPentagon, 0);
  FrameCounter = 10;
  PortOut(0x7FFD, 0x08); // flip in frame 10
  EXPECT_EQ(ScreenSwitchCount, 1u);
  FrameCounter = 11;
  PortOut(0x7FFD, 0x00);
  FrameCounter = 13;
  // Two frames after the last flip still continues the run: frames 10, 11 and 13 give 3.
  PortOut(0x7FFD, 0x08);
  EXPECT_EQ(ScreenSwitchCount, 3u);
  PortOut(0x7FFD, 0x08); // no flip: nothing counted
  EXPECT_EQ(ScreenSwitchCount, 3u);
  // Seven frames after the last flip is too long a pause, so this flip starts a new run at 1.
  FrameCounter = 20;
  PortOut(0x7FFD, 0x00);
  EXPECT_EQ(ScreenSwitchCount, 1u);
  EXPECT_EQ(LastScreenSwitchFrame, 20u);
}

TEST(PagingPorts, ProfiLongFrame) {
  for (uint8_t turbo : {0, 1}) {
    ResetMachine(FamilyProfi, 0);
    TurboOn = turbo;
    // Set after ResetMachine, which restores 71680 and turbo off. The turbo frame is twice the
    // normal one, and so is the expected long frame: 128000 against 64000.
    FrameLength = turbo ? 143360 : 71680;
    PortOut(0xDFFD, 0x80);
    EXPECT_EQ(FrameLength, turbo ? 128000 : 64000);
    // The line times move back by 10000, from 12544 to 2544, by the same amount with and without
    // turbo.
    EXPECT_EQ(LineTimes[0], 2544);
    EXPECT_EQ(ProfiLongFrame, 1);
    PortOut(0xDFFD, 0x80); // no second shift
    EXPECT_EQ(LineTimes[0], 2544);
    PortOut(0xDFFD, 0x00);
    EXPECT_EQ(FrameLength, turbo ? 143360 : 71680);
    EXPECT_EQ(LineTimes[0], 12544);
    EXPECT_EQ(HiResActive, 0);
  }
}

TEST(PagingPorts, ScorpionOneFfdOnlyWithBC) {
  ResetMachine(FamilyScorpion, 0);
  Scorpion1FFDOnly = 1;
  // ResetMachine clears the CPU registers, so BC is set after it. With Scorpion1FFDOnly on, BC
  // decides whether the write counts as one to 1FFD.
  MainCpu.BC = 0x1FFD;
  PortOut(0x1FFD, 0x02); // OUT (C),A: pages as 1FFD
  EXPECT_EQ(Port1FFD, 0x02);
  EXPECT_EQ(ReadBank(0), 12);

  ResetMachine(FamilyScorpion, 0);
  Scorpion1FFDOnly = 1;
  // BC no longer holds 1FFD, so the same port address goes to the 7FFD latch: 0x03 selects RAM
  // page 3 and leaves Port1FFD at 0.
  MainCpu.BC = 0x00FE;
  PortOut(0x1FFD, 0x03); // OUT (FD),A with A = 1F: taken as 7FFD
  EXPECT_EQ(Port1FFD, 0x00);
  EXPECT_EQ(Port7FFD, 0x03);
  EXPECT_EQ(ReadBank(3), 3);
}

TEST(PagingPorts, ScorpionLeavesTrdosOutsideTheRomAndWithHoldPc) {
  ResetMachine(FamilyScorpion, 0, OptTrdos);
  // 4000 is the first address after the 16 KB ROM window. The write ends TR-DOS there, so bit 4
  // selects bank 9 and not the TR-DOS bank 10.
  MainCpu.PC = 0x4000;
  PortOut(0x7FFD, 0x10);
  EXPECT_EQ(TrdosActive, 0);
  EXPECT_EQ(ReadBank(0), 9);

  ResetMachine(FamilyScorpion, 0);
  MainCpu.PC = 0x3D00;
  // PC in 3Dxx with this same write normally enters TR-DOS and reads bank 10. HoldPc suppresses
  // that, leaving bank 9.
  HoldPc = 1;
  PortOut(0x7FFD, 0x10);
  EXPECT_EQ(TrdosActive, 0);
  EXPECT_EQ(ReadBank(0), 9);
}

// Bytes that reach the paging ports from programs or snapshot replays:
// whatever they hold, every map entry stays inside MemoryBanks.
TEST(PagingPorts, NoValueMapsOutsideTheBanks) {
  for (uint8_t family : {FamilySinclair, FamilyPentagon, FamilyProfi, FamilyKay1024, FamilyScorpion}) {
    for (uint8_t model : {Model128K, ModelPlus3}) {
      ResetMachine(family, model, OptPent512 | OptPent1024 | OptCache);
      // Set after ResetMachine, which puts 16 here. At 32 KB the cache reaches a second 16 KB half
      // in bank 52 as well as bank 36.
      CacheSize = 32;
      // An int counter is needed: a uint8_t would wrap from 255 to 0 and the loop would not end.
      for (int v = 0; v < 256; ++v) {
        // There is no reset between values, so each write meets the latches and map left by those
        // before it, which covers combinations as well as single values.
        for (uint16_t port : {0x7FFD, 0x1FFD, 0xDFFD, 0xEFF7}) {
          PortOut(port, static_cast<uint8_t>(v));
          ASSERT_TRUE(MapsWellFormed()) << int(family) << " port " << port << " value " << v;
          // A value with bit 5 set can lock paging. Without reopening it, the remaining writes
          // could be ignored and the loop would check an unchanging map.
          if (!PagingEnabled)
            PagingEnabled = 1;
        }
        // With the cache enabled on a Pentagon, odd values map it and even values unmap it, so the
        // following writes are tried in both states.
        PortIn(0x00, (v & 1) ? 0xFB : 0x7B);
      }
    }
  }
}
