// Model switching: the menu marks and MODEL, the frame length and its
// tables, the paging reset and maps, a refused switch, the KAY1024's disk.
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "cpu/opcode_tables.h"
#include "cpu/timed_op_names.h"
#include "machine/frame_loop.h"
#include "machine/ide_disk.h"
#include "machine/machine.h"
#include "machine/model_switch.h"
#include "media/beta_disk.h"
#include "sound/gs_sync.h"
#include "startup_fixture.h"

namespace {

using kvtest::ExpectFrameTables;
using kvtest::StartedMachine;

// Checks changing the emulated model at three depths. ApplyModel(true) only marks the menu and
// stores MODEL, ApplyModel(false) sets the frame length, tables, latches and maps, and SwitchModel
// loads the ROMs and any emulated disk before it commits to the new model. A refused switch must
// leave the old machine as it was, so those tests compare memory and settings before and after.
// The machine state is global, so each test sets what it depends on. The order of these names
// matches the item numbers in the menu test.
const char *const ModelItems[9] = {"Menu128K",     "Plus2Menu", "Plus3Menu",   "Menu48K",     "Menu16K",
                                   "PentagonMenu", "ProfiMenu", "KAY1024Menu", "ScorpionMenu"};

// A program folder with settings, the sound format of 44100 Hz and no turbo.
struct SwitchFolder : kvtest::ProgramFolder {
  // Clears switches that an earlier test may have left on, since they are globals and would change
  // the tables, the disk handling or the OUT (C),0 choice. A test that wants one of them on must
  // set it after building the folder.
  SwitchFolder() {
    Settings("[ZXMODEL]\nMODEL=48K\n[SOUND]\nGS=0\n[TRDOS]\nBETA128=0\n");
    AudioFormat = AudioFormat44100;
    TurboOn = 0;
    HddOn = 0;
    RealHdd = 0;
    Z84 = 0;
  }
  // The disk handle is global and would outlive the folder object. This body runs before the base
  // destructor, so the image is closed first.
  ~SwitchFolder() { HddCloseImage(); }
  std::string Model() const { return ini->ReadString("ZXMODEL", "MODEL", ""); }
};

TEST(ModelSwitch, MenuPartMarksOneItemAndStoresTheModel) {
  const struct {
    uint8_t family, sinclair;
    int item; // -1: none touched
    const char *model;
  } cases[] = {
      {FamilySinclair, Model128K, 0, "128K"}, {FamilySinclair, ModelPlus2, 1, "+2"},
      {FamilySinclair, ModelPlus3, 2, "+3"},  {FamilySinclair, Model48K, 3, "48K"},
      {FamilySinclair, Model16K, 4, "16K"},   {FamilyPentagon, Model48K, 5, "PENT"},
      {FamilyProfi, 0, 6, "PROF"},            {FamilyKay1024, 0, 7, "KAY"},
      {FamilyScorpion, 0, 8, "SCORP"},        {FamilySinclair, ModelKom, -1, "SCORP"},
      {FamilySinclair, 9, -1, "SCORP"},
  };
  SwitchFolder f;
  // The order of the rows matters: the two with item -1 write nothing and expect SCORP, which the
  // Scorpion row just before them stored.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.model);
    MachineFamily = c.family;
    SinclairModel = c.sinclair;
    // A length no model has, so a rebuild of the machine state would overwrite it and be noticed.
    FrameLength = 12345;
    f.gui.lastCheck.clear();
    ApplyModel(true);
    if (c.item < 0) {
      EXPECT_TRUE(f.gui.lastCheck.empty());
    } else {
      // The size is checked first because indexing a map adds a missing name as false, and an item
      // that was never unmarked would then pass.
      ASSERT_EQ(f.gui.lastCheck.size(), 9u);
      for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.gui.lastCheck[ModelItems[i]], i == c.item) << ModelItems[i];
    }
    // Written at once; the previous value stays where nothing is written.
    EXPECT_EQ(IniFile((f / "kstv.ini").string()).ReadString("ZXMODEL", "MODEL", ""), c.model);
    EXPECT_EQ(FrameLength, 12345) << "the menu part changes no machine state";
  }
}

TEST(ModelSwitch, AppliesFrameLengthPagingAndMaps) {
  const struct {
    uint8_t family, sinclair;
    // The frame length is tacts per line times lines: 224 * 312 = 69888 for the 48K, 228 * 311 =
    // 70908 for the 128K and 224 * 320 = 71680 for the Pentagon.
    int32_t frameLength, line0;
    uint8_t read[4];  // banks read by the four windows
    uint8_t write0;   // bank written through window 0
  } cases[] = {
      {FamilySinclair, Model48K, 69888, 9006, {9, 5, 2, 0}, BankWriteSink},
      {FamilySinclair, Model16K, 69888, 9006, {9, 5, BankEmpty, BankEmpty}, BankWriteSink},
      {FamilySinclair, ModelKom, 69888, 9006, {9, 5, 2, 0}, BankWriteSink},
      {FamilySinclair, Model128K, 70908, 9006, {8, 5, 2, 0}, BankWriteSink},
      {FamilySinclair, ModelPlus3, 70908, 9006, {8, 5, 2, 0}, BankWriteSink},
      {FamilyPentagon, 0, 71680, 12646, {8, 5, 2, 0}, BankWriteSink},
      {FamilyProfi, 0, 71680, 12646, {BankProfiStartRom, 5, 2, 0}, BankWriteSink},
      {FamilyKay1024, 0, 71680, 12646, {8, 5, 2, 0}, BankWriteSink},
      {FamilyScorpion, 0, 69888, 9310, {8, 5, 2, 0}, BankWriteSink},
  };
  SwitchFolder f;
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << int{c.family} << "/" << int{c.sinclair});
    MachineFamily = c.family;
    SinclairModel = c.sinclair;
    // Latches as a running program may leave them.
    Port7FFD = 0x17;
    PortDFFD = 0x88;
    Port1FFD = 0x04;
    KayExtBits = 3;
    ProfiRamAt0 = 1;
    PentExtension = 0x40;
    RamAtZero = 1;
    AYRegSelect = 7;
    PagedWindow = 1;
    SounDriveArmed = 1;
    // A disk command caught in the middle of a read must be dropped with the old model.
    WD1793.Reading = 1;
    WD1793.Command = 0x88;
    ApplyModel(false);

    ExpectFrameTables(c.frameLength, c.line0);
    // Looks at the last 2K entry of each window, which shows that the whole window was mapped. For
    // window 1 on bank 5 that is 5 * 16384 + 7 * 2048 = 96256.
    for (int w = 0; w < 4; ++w)
      EXPECT_EQ(ReadPageMap[w * 8 + 7], c.read[w] * uint32_t{BankSize} + 7 * 2048) << "window " << w;
    EXPECT_EQ(WritePageMap[0], c.write0 * uint32_t{BankSize});
    EXPECT_EQ(WritePageMap[8], 5 * uint32_t{BankSize});
    // Covers the Sinclair rows listed above: 48K, 16K and ModelKom have no paging. The table holds
    // no +2 row, so the condition does not mention that model.
    const bool unpaged = c.family == FamilySinclair && c.sinclair != Model128K && c.sinclair != ModelPlus3;
    EXPECT_EQ(Port7FFD, unpaged ? 0x30 : 0); // the 48K-type map reads as locked
    EXPECT_EQ(PortDFFD, 0);
    EXPECT_EQ(Port1FFD, 0);
    EXPECT_EQ(KayExtBits, 0);
    EXPECT_EQ(ProfiRamAt0, 0);
    EXPECT_EQ(PentExtension, 0u);
    EXPECT_EQ(RamAtZero, 0);
    EXPECT_EQ(AYRegSelect, 0);
    EXPECT_EQ(PagedWindow, 3);
    EXPECT_EQ(SounDriveArmed, 0);
    EXPECT_EQ(WD1793.Reading, 0);
    EXPECT_EQ(WD1793.Command, 0);
  }
}

TEST(ModelSwitch, OutCZeroFollowsEachModelAfresh) {
  SwitchFolder f;
  MachineFamily = FamilyPentagon;
  ApplyModel(false);
  EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndC0Timed);
  MachineFamily = FamilyKay1024;
  ApplyModel(false);
  EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndCFF);
  // Going back to the Pentagon has to write the opcode slot again, because the table is shared and
  // still holds the KAY1024's handler.
  MachineFamily = FamilyPentagon;
  ApplyModel(false);
  // The KAY1024 gets its handler without turning on the Z84 setting, which stays the user's own
  // choice.
  EXPECT_EQ(Z84, 0);
  EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndC0Timed) << "the KAY1024's choice must not carry over";
  Z84 = 1;
  ApplyModel(false);
  EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndCFF);
  Z84 = 0;
}

// A switch whose ROM is missing is refused and the running machine goes on;
// one whose ROMs are there boots the new model after the reset.
TEST(ModelSwitch, RefusedSwitchLeavesTheMachineRunning) {
  StartedMachine machine;
  machine.Start();
  machine.RunFrames(150);
  ASSERT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos);
  // Bank 9 holds the running 48K ROM. The copy shows later that the refused switch overwrote none
  // of it.
  const std::vector<uint8_t> bank9(&MemoryBanks[9 * BankSize], &MemoryBanks[10 * BankSize]);

  EXPECT_FALSE(SwitchModel(FamilySinclair, ModelPlus3));
  ASSERT_EQ(machine.gui.messages.size(), 1u);
  EXPECT_EQ(machine.gui.messages[0], "ERROR:  Can't load " + (machine.stage / "plus3.rom").string());
  EXPECT_EQ(MachineFamily, FamilySinclair);
  EXPECT_EQ(SinclairModel, Model48K);
  EXPECT_EQ(FrameLength, 69888);
  EXPECT_EQ(machine.ini->ReadString("ZXMODEL", "MODEL", ""), "48K");
  EXPECT_EQ(std::vector<uint8_t>(&MemoryBanks[9 * BankSize], &MemoryBanks[10 * BankSize]), bank9);
  machine.RunFrames(20);
  EXPECT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos);

  ASSERT_TRUE(SwitchModel(FamilySinclair, Model128K));
  EXPECT_EQ(SinclairModel, Model128K);
  EXPECT_EQ(machine.ini->ReadString("ZXMODEL", "MODEL", ""), "128K");
  EXPECT_TRUE(machine.gui.lastCheck["Menu128K"]);
  EXPECT_FALSE(machine.gui.lastCheck["Menu48K"]);
  const std::vector<uint8_t> rom = kvtest::ReadFileBytes(machine.stage / "128.rom");
  // The 128K ROM file is two 16K pages, loaded into banks 8 and 9, so an accepted switch does
  // replace the 48K ROM.
  EXPECT_EQ(std::memcmp(&MemoryBanks[8 * BankSize], rom.data(), 2 * BankSize), 0);
  ExpectFrameTables(70908, 9006);
  EXPECT_EQ(PagingEnabled, 1);

  RequestReset();
  // Wipes the 6144 bitmap bytes of the screen in bank 5. Text left by the 48K boot would otherwise
  // satisfy the search below even if the new ROM never started.
  std::memset(&MemoryBanks[5 * BankSize], 0, 6144);
  machine.RunFrames(150);
  EXPECT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos) << machine.ScreenText();
  EXPECT_EQ(FrameTablesLength, 70908);
}

TEST(ModelSwitch, TurboEndsAndTheTablesFollowTheNormalFrame) {
  SwitchFolder f;
  kvtest::WriteStampedRom(f / "128.rom", 1, 2);
  MachineFamily = FamilySinclair;
  SinclairModel = Model48K;
  TurboOn = 1;
  TurboFactor = 2;
  // Starts from tables built for a doubled frame of 139776 tacts. Turbo has to end before the
  // switch rebuilds them, or the new model would inherit doubled timing.
  FrameLength = 2 * 69888;
  BuildTactCostTable();
  ASSERT_TRUE(SwitchModel(FamilySinclair, Model128K));
  EXPECT_EQ(TurboOn, 0);
  // Four tacts at the normal-speed cost of 1440 each, 5760 in all.
  EXPECT_EQ(TactCostTable[4], 4u * 1440u);
  ExpectFrameTables(70908, 9006);
}

// A KAY1024 chosen with the hard disk on opens the disk files at the switch,
// as the start-up does; missing disk files refuse the switch.
TEST(ModelSwitch, Kay1024OpensItsHardDiskAtTheSwitch) {
  SwitchFolder f;
  kvtest::WriteStampedRom(f / "kay1024.rom", 3, 4);
  MachineFamily = FamilyPentagon;
  HddOn = 1;
  HddFileName = (f / "disk.img").string();
  HddIdFileName = (f / "disk.id").string();
  // A zero here marks bank 8 as untouched. It must survive the refusal although the ROM file
  // itself is present, so a missing disk has to be found before the ROM reaches memory.
  std::memset(&MemoryBanks[8 * BankSize], 0, BankSize);

  EXPECT_FALSE(SwitchModel(FamilyKay1024, 0));
  ASSERT_EQ(f.gui.messages.size(), 1u);
  EXPECT_EQ(f.gui.messages[0], "ERROR:  Can't load " + HddFileName);
  EXPECT_EQ(MachineFamily, FamilyPentagon);
  EXPECT_EQ(MemoryBanks[8 * BankSize], 0);
  EXPECT_EQ(HddFile.Handle, nullptr);

  // An identify file shorter than its block refuses the switch too.
  kvtest::WriteFileBytes(f / "disk.img", std::vector<uint8_t>(512));
  // The image is now present, so only the identify file can fail: it has 100 bytes where 512 are
  // needed, and the message must name it.
  kvtest::WriteFileBytes(f / "disk.id", std::vector<uint8_t>(100));
  EXPECT_FALSE(SwitchModel(FamilyKay1024, 0));
  ASSERT_EQ(f.gui.messages.size(), 2u);
  EXPECT_EQ(f.gui.messages[1], "ERROR:  Can't load " + HddIdFileName);

  // Three sectors of 512 bytes, which the switch must count as HddRecordCount 3.
  std::vector<uint8_t> disk(3 * 512);
  for (size_t i = 0; i < disk.size(); ++i)
    disk[i] = static_cast<uint8_t>(i / 512 + 1);
  kvtest::WriteFileBytes(f / "disk.img", disk);
  std::vector<uint8_t> id(512);
  for (size_t i = 0; i < id.size(); ++i)
    id[i] = static_cast<uint8_t>(i * 7);
  kvtest::WriteFileBytes(f / "disk.id", id);

  ASSERT_TRUE(SwitchModel(FamilyKay1024, 0));
  EXPECT_EQ(MachineFamily, FamilyKay1024);
  // The four ROM pages are not contiguous in memory: pages 0 to 2 go to banks 8 to 10, but page 3
  // goes to bank 12.
  for (int page = 0; page < 4; ++page)
    EXPECT_EQ(MemoryBanks[(page == 3 ? 12 : 8 + page) * BankSize], kvtest::PageStamp(3, page));
  ASSERT_NE(HddFile.Handle, nullptr);
  EXPECT_EQ(HddRecordCount, 3u);
  EXPECT_EQ(std::vector<uint8_t>(HddIdentify, HddIdentify + 512), id);
  EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndCFF);
  ExpectFrameTables(71680, 12646);
  EXPECT_EQ(RomDiskLoaded, 0);
}

TEST(ModelSwitch, Kay1024LeavesTheDiskClosedWithoutEmulatedDisk) {
  // Either the disk is off, or a real one is used. In both cases the image files are not opened,
  // so their absence must not refuse the switch.
  const struct {
    uint8_t hddOn, realHdd;
  } cases[] = {{0, 0}, {1, 1}};
  for (const auto &c : cases) {
    SwitchFolder f;
    kvtest::WriteStampedRom(f / "kay1024.rom", 3, 4);
    HddOn = c.hddOn;
    RealHdd = c.realHdd;
    HddFileName = (f / "missing.img").string();
    HddIdFileName = (f / "missing.id").string();
    EXPECT_TRUE(SwitchModel(FamilyKay1024, 0));
    EXPECT_EQ(HddFile.Handle, nullptr);
  }
}

} // namespace
