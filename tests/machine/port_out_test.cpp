// PortOut: which devices one OUT reaches, for every family's decoder.
#include "port_fixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace porttest;

namespace {

// Devices a write can reach, seen through the state each one changes.
enum Device : uint32_t {
  // Bit n of the set is named by DeviceNames[n], so a new device needs its bit, its name at the
  // same index, and a higher loop limit in DeviceText.
  DevFE = 1u << 0,
  DevAYSelect = 1u << 1,
  DevAYData = 1u << 2,
  Dev7FFD = 1u << 3,
  Dev1FFD = 1u << 4,
  DevDFFD = 1u << 5,
  DevEFF7 = 1u << 6,
  DevCmosIndex = 1u << 7,
  DevCmosData = 1u << 8,
  DevCovox = 1u << 9,
  DevSDArm = 1u << 10,
  DevSDA = 1u << 11,
  DevSDB = 1u << 12,
  DevSDC = 1u << 13,
  DevSDD = 1u << 14,
  DevGSCommand = 1u << 15,
  DevGSData = 1u << 16,
  DevWDCommand = 1u << 17,
  DevWDTrack = 1u << 18,
  DevWDSector = 1u << 19,
  DevWDData = 1u << 20,
  DevBetaSys = 1u << 21,
  DevIde = 1u << 22,
};

// Indexed by bit number, so the order must follow the Device enum exactly; a name out of place
// would only show up as a misleading failure text.
const char *const DeviceNames[] = {"FE",     "AYSelect", "AYData",    "7FFD",    "1FFD",    "DFFD",    "EFF7",     "CmosIndex",
                                   "CmosData", "Covox", "SDArm",     "SD-A",    "SD-B",    "SD-C",    "SD-D",     "GSCommand",
                                   "GSData", "WDCommand", "WDTrack", "WDSector", "WDData", "BetaSys", "IDE"};

// Turns a set into text so that a failed row prints device names instead of a mask. Names come out
// in bit order: Dev7FFD | DevAYData is 0x8 | 0x4, which gives "AYData+7FFD". The empty set reads
// "none".
std::string DeviceText(uint32_t set) {
  std::string s;
  // The limit is the number of entries in DeviceNames; a bit above 22 would be left out of the
  // text and so out of the comparison too.
  for (int i = 0; i < 23; ++i)
    if (set & (1u << i))
      s += std::string(s.empty() ? "" : "+") + DeviceNames[i];
  return s.empty() ? "none" : s;
}

// Runs one OUT on a freshly reset machine and reports the devices it reached.
uint32_t DevicesReached(uint8_t family, uint8_t model, uint32_t options, uint16_t port, uint8_t value) {
  // The reset must come before the snapshots below, because the options can change the starting
  // state that they record.
  ResetMachine(family, model, options);
  // The whole register mirror is kept, since a data write may land at an index above 15 when the
  // full register number is used.
  uint8_t ayBefore[256];
  std::memcpy(ayBefore, AYRegs, sizeof ayBefore);
  IdeRegisters ideBefore = IdeRegs;
  // Cases with OptArmed start armed, so arming is judged as a change in either direction. A
  // disarming write is reported as DevSDArm as well.
  uint8_t armedBefore = SounDriveArmed;
  // The paging latches are compared with their values after the reset, not with fixed numbers, so
  // a case whose options preset a latch still works.
  uint8_t p7 = Port7FFD, p1 = Port1FFD, pd = PortDFFD;

  PortOut(port, value);

  uint32_t got = 0;
  // Adds the device's bit when its state has changed. A write that stores the value already there
  // cannot be seen, which is why the written value has to differ from every starting value used
  // here.
  auto mark = [&](bool changed, Device d) { got |= changed ? static_cast<uint32_t>(d) : 0u; };
  // 0xEE and the other constants in this list must equal what ResetMachine leaves behind. If the
  // fixture's starting values change without these, the device is reported as reached in every
  // row.
  mark(BorderColour != 0xEE, DevFE);
  mark(AYRegSelect != 3, DevAYSelect);
  // The write goes to whichever register was selected at reset, so any differing byte in the
  // mirror counts.
  mark(std::memcmp(ayBefore, AYRegs, sizeof ayBefore) != 0, DevAYData);
  mark(Port7FFD != p7, Dev7FFD);
  mark(Port1FFD != p1, Dev1FFD);
  mark(PortDFFD != pd, DevDFFD);
  mark(PortEFF7 != 0, DevEFF7);
  mark(CmosIndex != 0x3F, DevCmosIndex);
  // A data write goes to the cell chosen by the index, and the index starts at 0x3F, as the check
  // above relies on. The two numbers have to change together.
  mark(CmosRam[0x3F] != 0, DevCmosData);
  mark(CovoxLevel != 0, DevCovox);
  mark(SounDriveArmed != armedBefore, DevSDArm);
  mark(SounDriveLevel[0] != 0, DevSDA);
  mark(SounDriveLevel[1] != 0, DevSDB);
  mark(SounDriveLevel[2] != 0, DevSDC);
  mark(SounDriveLevel[3] != 0, DevSDD);
  mark(GSCommand != 0, DevGSCommand);
  mark(GSDataIn != 0, DevGSData);
  mark(WD1793.Command != 0xEE, DevWDCommand);
  mark(WD1793.Track != 0x44, DevWDTrack);
  mark(WD1793.Sector != 0x45, DevWDSector);
  mark(WD1793.Data != 0x46, DevWDData);
  // The drive starts at 2 so that a system write choosing drive 0 is visible; starting at 0 would
  // hide it.
  mark(WD1793.Drive != 2, DevBetaSys);
  // Compares the whole register block, so a write to any IDE register is reported as the same
  // single device.
  mark(std::memcmp(&ideBefore, &IdeRegs, sizeof ideBefore) != 0, DevIde);
  return got;
}

// One row of the table: the machine to set up, the single write to make and the full set of
// devices that must react.
struct OutCase {
  const char *what;
  uint8_t family;
  // Rows for families other than Sinclair pass 0 here.
  uint8_t model;
  // Opt flags joined with |, handed to ResetMachine; 0 leaves every optional device out.
  uint32_t options;
  uint16_t port;
  uint8_t value;
  // The complete set, not a minimum: an extra device fails the row just as a missing one does, and
  // 0 means that nothing may change.
  uint32_t expected;
};

// 0xD4 reaches every device as a change: page 4, no lock, Beta drive 0
// without a controller reset, a harmless force-interrupt command.
constexpr uint8_t V = 0xD4;

// Several rows use one port on different decoders. 3FFD has A15, A14 and A1 low. On the 128K the
// paging and AY data tests are separate and both match, so two devices react. On the +3 the port
// is masked with C002 as a whole: 3FFD gives 0000 and reaches 1FFD alone, 7FFD gives 4000 and
// pages, and FFFF gives C002, which matches nothing. Rows that write 0x80 instead of V are the
// ones that arm SounDrive.
const OutCase OutCases[] = {
    // Sinclair 128K: three independent tests on odd ports.
    {"128K 7FFD pages", FamilySinclair, Model128K, 0, 0x7FFD, V, Dev7FFD},
    {"128K FFFD selects", FamilySinclair, Model128K, 0, 0xFFFD, V, DevAYSelect},
    {"128K BFFD writes AY data", FamilySinclair, Model128K, 0, 0xBFFD, V, DevAYData},
    {"128K 3FFD pages and writes AY data", FamilySinclair, Model128K, 0, 0x3FFD, V, Dev7FFD | DevAYData},
    {"128K even port is FE only", FamilySinclair, Model128K, 0, 0x00FE, V, DevFE},
    {"128K locked 7FFD ignored", FamilySinclair, Model128K, OptLocked, 0x7FFD, V, 0},
    // 48K and +3 decode by p and C002.
    {"48K 7FFD does nothing", FamilySinclair, Model48K, 0, 0x7FFD, V, 0},
    {"48K FFFD still selects", FamilySinclair, Model48K, 0, 0xFFFD, V, DevAYSelect},
    {"48K BFFD still writes", FamilySinclair, Model48K, 0, 0xBFFD, V, DevAYData},
    {"48K 1FFD is stored", FamilySinclair, Model48K, 0, 0x1FFD, V, Dev1FFD},
    {"+3 7FFD pages", FamilySinclair, ModelPlus3, 0, 0x7FFD, V, Dev7FFD},
    {"+3 3FFD is neither", FamilySinclair, ModelPlus3, 0, 0x3FFD, V, Dev1FFD},
    {"+3 FFFF bit 1 set: nothing", FamilySinclair, ModelPlus3, 0, 0xFFFF, V, 0},
    // Beta 128 bit rule on the Sinclair needs the interface and TR-DOS.
    {"128K Beta command 1F", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x001F, V, DevWDCommand},
    {"128K Beta track 3F", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x003F, V, DevWDTrack},
    {"128K Beta sector 5F", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x005F, V, DevWDSector},
    {"128K Beta data 7F", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x007F, V, DevWDData},
    {"128K Beta system FF", FamilySinclair, Model128K, OptBeta | OptTrdos, 0x00FF, V, DevBetaSys},
    {"128K no Beta without TR-DOS", FamilySinclair, Model128K, OptBeta, 0x001F, V, 0},
    {"128K no Beta when switched off", FamilySinclair, Model128K, OptTrdos, 0x001F, V, 0},

    // Pentagon.
    {"Pentagon FE", FamilyPentagon, 0, 0, 0x00FE, V, DevFE},
    {"Pentagon any even port is FE (this one pages too)", FamilyPentagon, 0, 0, 0x12FC, V, DevFE | Dev7FFD},
    {"Pentagon 7FFD", FamilyPentagon, 0, 0, 0x7FFD, V, Dev7FFD},
    {"Pentagon FFFD", FamilyPentagon, 0, 0, 0xFFFD, V, DevAYSelect},
    {"Pentagon BFFD", FamilyPentagon, 0, 0, 0xBFFD, V, DevAYData},
    {"Pentagon CMOS index", FamilyPentagon, 0, OptCmos, 0xDFF7, V, DevCmosIndex},
    {"Pentagon CMOS data", FamilyPentagon, 0, OptCmos, 0xBFF7, V, DevCmosData},
    {"Pentagon CMOS off", FamilyPentagon, 0, 0, 0xDFF7, V, 0},
    {"Pentagon EFF7", FamilyPentagon, 0, 0, 0xEFF7, V, DevEFF7},
    {"Pentagon Covox FB", FamilyPentagon, 0, OptCovox, 0x00FB, V, DevCovox},
    {"Pentagon Covox off", FamilyPentagon, 0, 0, 0x00FB, V, 0},
    {"Pentagon GS command", FamilyPentagon, 0, OptGS, 0x00BB, V, DevGSCommand},
    {"Pentagon GS data", FamilyPentagon, 0, OptGS, 0x00B3, V, DevGSData},
    {"Pentagon GS off", FamilyPentagon, 0, 0, 0x00BB, V, 0},
    {"Pentagon arms SounDrive at 3F", FamilyPentagon, 0, OptSDrive, 0x003F, 0x80, DevSDArm},
    {"Pentagon arms at 3F while TR-DOS", FamilyPentagon, 0, OptSDrive | OptTrdos, 0x003F, 0x80,
     DevSDArm | DevWDTrack},
    {"Pentagon 3F with another value disarms", FamilyPentagon, 0, OptSDrive | OptArmed, 0x003F, V, DevSDArm},
    {"Pentagon 7F arms outside TR-DOS", FamilyPentagon, 0, OptSDrive, 0x007F, 0x80, DevSDArm},
    {"Pentagon SounDrive A", FamilyPentagon, 0, OptSDrive | OptArmed, 0x001F, V, DevSDA},
    {"Pentagon SounDrive B", FamilyPentagon, 0, OptSDrive | OptArmed, 0x005F, V, DevSDB},
    {"Pentagon SounDrive C", FamilyPentagon, 0, OptSDrive | OptArmed, 0x000F, V, DevSDC},
    {"Pentagon SounDrive D", FamilyPentagon, 0, OptSDrive | OptArmed, 0x004F, V, DevSDD},
    {"Pentagon 1F in TR-DOS: disk, not SounDrive", FamilyPentagon, 0, OptSDrive | OptArmed | OptTrdos, 0x001F, V,
     DevWDCommand},
    {"Pentagon Beta system", FamilyPentagon, 0, OptTrdos, 0x00FF, V, DevBetaSys},

    // Profi.
    {"Profi FE", FamilyProfi, 0, OptGS, 0x00FE, V, DevFE},
    {"Profi DFFD", FamilyProfi, 0, 0, 0xDFFD, V, DevDFFD},
    {"Profi FFFD", FamilyProfi, 0, 0, 0xFFFD, V, DevAYSelect},
    {"Profi BFFD", FamilyProfi, 0, 0, 0xBFFD, V, DevAYData},
    {"Profi 7FFD", FamilyProfi, 0, 0, 0x7FFD, V, Dev7FFD},
    {"Profi 3FFD", FamilyProfi, 0, 0, 0x3FFD, V, Dev7FFD},
    {"Profi 7FFC even: FE only", FamilyProfi, 0, 0, 0x7FFC, V, DevFE},
    {"Profi CMOS data", FamilyProfi, 0, OptCmos, 0xBFF7, V, DevCmosData},
    {"Profi other value keeps it armed", FamilyProfi, 0, OptSDrive | OptArmed, 0x003F, V, 0},
    {"Profi Beta low byte 3F", FamilyProfi, 0, OptTrdos, 0x003F, V, DevWDTrack},
    {"Profi Beta system FF", FamilyProfi, 0, OptTrdos, 0x00FF, V, DevBetaSys},
    {"Profi Beta low byte only", FamilyProfi, 0, OptTrdos, 0x00BF, V, 0},

    // KAY1024.
    {"KAY IDE count, no border", FamilyKay1024, 0, OptHdd, 0x0050, V, DevIde},
    {"KAY IDE command", FamilyKay1024, 0, OptHdd, 0x00F0, V, DevIde},
    {"KAY IDE off: 50 does nothing", FamilyKay1024, 0, 0, 0x0050, V, 0},
    {"KAY FE", FamilyKay1024, 0, OptHdd, 0x00FE, V, DevFE},
    {"KAY FC", FamilyKay1024, 0, 0, 0x00FC, V, DevFE},
    {"KAY F8 does nothing", FamilyKay1024, 0, 0, 0x00F8, V, 0},
    {"KAY 1FFD", FamilyKay1024, 0, 0, 0x1FFD, V, Dev1FFD},
    {"KAY 7FFD", FamilyKay1024, 0, 0, 0x7FFD, V, Dev7FFD},
    {"KAY BFFD", FamilyKay1024, 0, 0, 0xBFFD, V, DevAYData},
    {"KAY FFFD", FamilyKay1024, 0, 0, 0xFFFD, V, DevAYSelect},
    {"KAY 7FFE even: FE only", FamilyKay1024, 0, 0, 0x7FFE, V, DevFE},
    {"KAY Beta command", FamilyKay1024, 0, OptTrdos, 0x001F, V, DevWDCommand},

    // Scorpion.
    {"Scorpion FE", FamilyScorpion, 0, 0, 0x00FE, V, DevFE},
    {"Scorpion 1FFD", FamilyScorpion, 0, 0, 0x1FFD, V, Dev1FFD},
    {"Scorpion 7FFD", FamilyScorpion, 0, 0, 0x7FFD, V, Dev7FFD},
    {"Scorpion BFFD", FamilyScorpion, 0, 0, 0xBFFD, V, DevAYData},
    {"Scorpion FFFD", FamilyScorpion, 0, 0, 0xFFFD, V, DevAYSelect},
    {"Scorpion TR-DOS: FE ignored", FamilyScorpion, 0, OptTrdos, 0x00FE, V, 0},
    {"Scorpion TR-DOS: 7FFD pages", FamilyScorpion, 0, OptTrdos, 0x7FFD, V, Dev7FFD},
    {"Scorpion TR-DOS: 1F is the command", FamilyScorpion, 0, OptTrdos, 0x001F, V, DevWDCommand},
    {"Scorpion TR-DOS: FF is the system port", FamilyScorpion, 0, OptTrdos, 0x00FF, V, DevBetaSys},
    {"Scorpion TR-DOS: DFF7 is a Beta system port", FamilyScorpion, 0, OptTrdos | OptCmos, 0xDFF7, V, DevBetaSys},
    {"Scorpion CMOS index", FamilyScorpion, 0, OptCmos, 0xDFF7, V, DevCmosIndex},
    {"Scorpion arming keeps set", FamilyScorpion, 0, OptSDrive | OptArmed, 0x007F, V, 0},
    {"Scorpion SounDrive A", FamilyScorpion, 0, OptSDrive | OptArmed, 0x001F, V, DevSDA},
};

} // namespace

// Each row resets the machine itself, so rows do not depend on their order, and EXPECT lets the
// remaining rows run after a failure.
TEST(PortOut, EachWriteReachesTheDevicesOfItsFamilysDecoder) {
  for (const OutCase &c : OutCases) {
    uint32_t got = DevicesReached(c.family, c.model, c.options, c.port, c.value);
    EXPECT_EQ(DeviceText(got), DeviceText(c.expected)) << c.what;
  }
}

// Writes go through PortOut while the lock is set, then after SetMap128K has released it, without
// a full machine reset in between.
TEST(PortOut, PagingLockHoldsUntilTheNextStandardMap) {
  ResetMachine(FamilySinclair, Model128K);
  // Bit 5 is the lock and the low page bits are 0, so this write selects page 0 and closes the
  // port behind it.
  PortOut(0x7FFD, 0x20);
  PortOut(0x7FFD, 0x01);
  EXPECT_EQ(ReadBank(3), 0);
  // The refused write must not reach the latch either; other code derives the memory map from it.
  EXPECT_EQ(Port7FFD, 0x20);
  SetMap128K();
  PortOut(0x7FFD, 0x01);
  EXPECT_EQ(ReadBank(3), 1);
}

// With TurboSound on, the values 0xFF and 0xFE written to FFFD pick chip 1 and chip 0, and later
// register and data writes go to the picked chip.
TEST(PortOut, TurboSoundSelectsTheSecondChip) {
  ResetMachine(FamilyPentagon, 0);
  TurboSound = 1;
  PortOut(0xFFFD, 0xFF);
  EXPECT_EQ(AYChipIndex, 1);
  // An ordinary register number leaves the chip choice alone, so this select and the data after it
  // belong to chip 1.
  PortOut(0xFFFD, 0x08);
  PortOut(0xBFFD, 0x0C);
  EXPECT_EQ(AYChips[1].PendingReg, 0x08);
  EXPECT_EQ(AYChips[1].PendingValue, 0x0C);
  // The register mirror is updated as well, although the second chip is the one selected.
  EXPECT_EQ(AYRegs[8], 0x0C);
  PortOut(0xFFFD, 0xFE);
  EXPECT_EQ(AYChipIndex, 0);

  // Without sound rendering the selection bytes pick no chip.
  ResetMachine(FamilyPentagon, 0);
  TurboSound = 1;
  // MaxSpeed is the state in which no sound is rendered, so the same 0xFF that picked chip 1 above
  // must leave the index at 0.
  MaxSpeed = 1;
  PortOut(0xFFFD, 0xFF);
  EXPECT_EQ(AYChipIndex, 0);
}

// In an extended dump the selection byte acts as the register number of the data write that
// follows it. The select alone adds nothing: one record of five bytes is expected from the two
// writes.
TEST(PortOut, TurboSoundSelectionIsRecordedInTheExtendedDump) {
  ResetMachine(FamilyPentagon, 0);
  TurboSound = 1;
  PsgRecording = 1;
  ExtPsg = 1;
  // The flags are set by hand and no dump file is opened, so the length has to be cleared here for
  // the records to start at PsgBuffer[0].
  PsgBufferLength = 0;
  MainCpu.Tacts = 0x012345;
  PortOut(0xFFFD, 0xFF);
  PortOut(0xBFFD, 0x21);
  // Recording is switched off before the checks, so a failed ASSERT cannot leave it on for the
  // next test.
  PsgRecording = 0;
  ExtPsg = 0;
  ASSERT_EQ(PsgBufferLength, 5);
  // Register, value, then the T-state in three bytes with the lowest first: 0x012345 becomes 45 23
  // 01.
  const uint8_t expected[5] = {0xFF, 0x21, 0x45, 0x23, 0x01};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(PsgBuffer[i], expected[i]) << i;
  EXPECT_EQ(AYChips[1].PendingValue, 0x21);
}

TEST(PortOut, AYDataAtMaximumSpeedReachesOnlyTheMirror) {
  ResetMachine(FamilySinclair, Model128K);
  // A marker value: a write that reached the chip would replace 0x55 with 0x3E.
  AYChips[0].PendingValue = 0x55;
  MaxSpeed = 1;
  PortOut(0xFFFD, 0x17); // an AY mirrors register 7 at 0x17
  PsgRecording = 1;
  PsgBufferLength = 0;
  PortOut(0xBFFD, 0x3E);
  PsgRecording = 0;
  // On an AY the number is reduced to four bits for the mirror: 0x17 & 0x0F is 7.
  EXPECT_EQ(AYRegs[7], 0x3E);
  EXPECT_EQ(AYChips[0].PendingValue, 0x55);
  ASSERT_EQ(PsgBufferLength, 2); // the dump still sees the write, full register number
  EXPECT_EQ(PsgBuffer[0], 0x17);
  EXPECT_EQ(PsgBuffer[1], 0x3E);

  // With sound the write goes to the chip, at the turbo-divided T-state.
  ResetMachine(FamilySinclair, Model128K, OptYM);
  // The pending T-state is counted in undivided time: 70000 with a turbo factor of 2 gives the
  // 35000 checked below.
  TurboOn = 1;
  MainCpu.Tacts = 70000;
  PortOut(0xFFFD, 0x17);
  PortOut(0xBFFD, 0x3E);
  EXPECT_EQ(AYRegs[0x17], 0x3E); // a YM keeps the full register number
  EXPECT_EQ(AYChips[0].PendingTact, 35000);
}

// The counterpart of the AY case above: the Scorpion's path at maximum speed does not reduce the
// number to four bits, so register 7 stays untouched.
TEST(PortOut, ScorpionAYDataAtMaximumSpeedKeepsTheFullIndex) {
  ResetMachine(FamilyScorpion, 0);
  MaxSpeed = 1;
  PortOut(0xFFFD, 0x17);
  PortOut(0xBFFD, 0x3E);
  EXPECT_EQ(AYRegs[0x17], 0x3E);
  EXPECT_EQ(AYRegs[7], 0);
}

// Writes bit 0 and bit 1 of EFF7 in turn with Eff7Mono512 on. Bit 0 gives video mode 2 and leaves
// the window alone; bit 1 gives mode 1 and resizes it.
TEST(PortOut, Eff7VideoModesAndTheWindowSize) {
  RecordingGui gui;
  Gui = &gui;
  ResetMachine(FamilyPentagon, 0);
  Eff7Mono512 = 1;
  PortOut(0xEFF7, 0x01);
  EXPECT_EQ(VideoMode, 2);
  PortOut(0xEFF7, 0x00);
  EXPECT_EQ(VideoMode, 0);
  PortOut(0xEFF7, 0x02);
  EXPECT_EQ(VideoMode, 1);
  PortOut(0xEFF7, 0x00);
  PortOut(0xEFF7, 0x02);
  EXPECT_EQ(HiResActive, 1);
  // The bridge is a local object, so the global pointer is cleared before the first ASSERT, which
  // may leave the function early.
  Gui = nullptr;
  // Three calls for the three changes of bit 1: on, off and on again. The writes of 0x01 and the
  // first 0x00 add none.
  ASSERT_EQ(gui.calls.size(), 3u);
  EXPECT_EQ(gui.calls[0], "size 1024x768");
  EXPECT_EQ(gui.calls[1], "normal");
  EXPECT_EQ(gui.calls[2], "size 1024x768");

  // Bit 1 written twice resizes once.
  RecordingGui again;
  Gui = &again;
  ResetMachine(FamilyPentagon, 0);
  Eff7Mono512 = 1;
  PortOut(0xEFF7, 0x02);
  // 0x03 keeps bit 1 set and only adds bit 0, so there is no change of window size to announce.
  PortOut(0xEFF7, 0x03);
  PortOut(0xEFF7, 0x02);
  Gui = nullptr;
  EXPECT_EQ(again.calls.size(), 1u);
}

// Bit 6 of EFF7 puts the ROM disk, bank 37, in the lowest 16 KB for reading. MapText lists the
// read banks of the four slots, then the write banks after the slash.
TEST(PortOut, Eff7RomDisk) {
  ResetMachine(FamilyPentagon, 0);
  PortOut(0xEFF7, 0x40); // nothing loaded: no change
  EXPECT_EQ(MapText(), "8,5,2,0/11,5,2,0");
  RomDiskLoaded = 1;
  PortOut(0xEFF7, 0x40);
  EXPECT_EQ(MapText(), "37,5,2,0/11,5,2,0");
  EXPECT_EQ(RomDiskMapped, 1);
  // The latch is changed directly, without paging, to show that unmapping picks the ROM from
  // Port7FFD as it is now: bit 4 set gives bank 9, not the bank 8 that was there before.
  Port7FFD = 0x10;
  PortOut(0xEFF7, 0x00);
  EXPECT_EQ(MapText(), "9,5,2,0/11,5,2,0");
  EXPECT_EQ(RomDiskMapped, 0);
  // Not over the cache.
  CacheMapped = 1;
  MapReadPage(0, 36);
  MapWritePage(0, 36);
  PortOut(0xEFF7, 0x40);
  EXPECT_EQ(ReadBank(0), 36);
  EXPECT_EQ(RomDiskMapped, 0);
}

// Port B0 takes the high byte of the cylinder: 4 makes 0x0400, or 1024, one above the limit. The
// write ends the process, so EXPECT_EXIT runs it in a child.
TEST(PortOut, IdeCylinderAbove1023IsFatal) {
  ResetMachine(FamilyKay1024, 0, OptHdd);
  EXPECT_EXIT(PortOut(0x00B0, 4), testing::ExitedWithCode(1), "CYL>1023!!!=0400");
}
