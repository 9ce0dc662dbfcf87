// The machine started from a copy of the staged program folder, for every
// model the free ROM images can run; the start-up state, then frames.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "frontend/file_selector.h"
#include "frontend/keyboard_bindings.h"
#include "cpu/opcode_tables.h"
#include "cpu/timed_op_names.h"
#include "machine/frame_loop.h"
#include "machine/machine.h"
#include "machine/model_switch.h"
#include "media/beta_disk.h"
#include "media/zip_extract.h"
#include "frontend/window_caption.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"
#include "sound/general_sound.h"
#include "startup_fixture.h"

namespace {

using kvtest::IniKey;
using kvtest::ExpectFrameTables;
using kvtest::StartedMachine;

struct FreeModel {
  const char *model;  // [ZXMODEL] MODEL
  uint8_t family;
  uint8_t sinclair;
  const char *menuItem;
  int32_t frameLength;
  int32_t line0;      // LineTimes[0]
  int32_t lineStep;   // LineTimes[2] - LineTimes[0]
  uint8_t window0;    // bank read at 0000
  uint8_t window2;    // bank read at 8000
  uint8_t paging;     // PagingEnabled
  bool boots;         // the free ROM reaches BASIC (it keeps its stack above 8000, past a 16K's RAM)
};

const FreeModel FreeModels[] = {
    {"48K", FamilySinclair, Model48K, "Menu48K", 69888, 9006, 228, 9, 2, 0, true},
    {"16K", FamilySinclair, Model16K, "Menu16K", 69888, 9006, 228, 9, BankEmpty, 0, false},
    {"128K", FamilySinclair, Model128K, "Menu128K", 70908, 9006, 228, 8, 2, 1, true},
    {"+2", FamilySinclair, ModelPlus2, "Plus2Menu", 70908, 9006, 228, 8, 2, 1, true},
    {"PENT", FamilyPentagon, Model128K, "PentagonMenu", 71680, 12646, 224, 8, 2, 1, true},
};

void PrintTo(const FreeModel &m, std::ostream *os) { *os << m.model; }

class StartupFreeModel : public ::testing::TestWithParam<FreeModel> {};

TEST_P(StartupFreeModel, StartsAndRunsFrames) {
  const FreeModel &m = GetParam();
  StartedMachine machine({{"ZXMODEL", "MODEL", m.model}});
  machine.Start();

  EXPECT_EQ(MachineFamily, m.family);
  if (m.family == FamilySinclair) {
    EXPECT_EQ(SinclairModel, m.sinclair);
  }
  ExpectFrameTables(m.frameLength, m.line0);
  EXPECT_EQ(LineIndex, 0);
  EXPECT_EQ(LineTimes[2] - LineTimes[0], m.lineStep);
  EXPECT_EQ(ReadPageMap[0], m.window0 * uint32_t{BankSize});
  EXPECT_EQ(WritePageMap[0], BankWriteSink * uint32_t{BankSize});
  EXPECT_EQ(ReadPageMap[8], 5 * uint32_t{BankSize});
  EXPECT_EQ(ReadPageMap[16], m.window2 * uint32_t{BankSize});
  EXPECT_EQ(PagingEnabled, m.paging);
  EXPECT_EQ(PagedWindow, 3);

  EXPECT_EQ(MainCpu.PC, 0);
  EXPECT_EQ(MainCpu.IM, 1);
  EXPECT_EQ(MainCpu.IFF1, 0);
  for (uint8_t row : KeyMatrix)
    EXPECT_EQ(row, 0xFF);
  EXPECT_EQ(BorderColour, 7);
  EXPECT_EQ(IdeRegs.Status, 0x50);
  EXPECT_EQ(IdeRegs.Command, 0xFF);
  EXPECT_EQ(CmosIndex, 63);
  for (int32_t c : DriveLastCylinder)
    EXPECT_EQ(c, 79);
  EXPECT_EQ(MouseCaptured, 1);
  EXPECT_EQ(MixerCallback, &MixSound);
  EXPECT_EQ(SamplesPerFrameM1, 881);
  EXPECT_EQ(IndexPeriod, 300);
  EXPECT_EQ(IndexWidth, 5);

  // The menu part of ApplyModel: the one item, and the model kept.
  for (const char *item : {"Menu128K", "Plus2Menu", "Plus3Menu", "Menu48K", "Menu16K", "PentagonMenu", "ProfiMenu",
                           "KAY1024Menu", "ScorpionMenu"})
    EXPECT_EQ(machine.gui.lastCheck[item], std::strcmp(item, m.menuItem) == 0) << item;
  EXPECT_EQ(kvtest::ReadFileText(machine.stage / "kstv.ini").find(std::string("MODEL=") + m.model) != std::string::npos,
            true);

  machine.RunFrames(150);
  if (m.boots) {
    EXPECT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos) << machine.ScreenText();
  }
  EXPECT_EQ(FrameTablesLength, m.frameLength);
  // The disk driver played the frames.
  EXPECT_GT(std::filesystem::file_size(machine.dir / "audio.raw"), 100u * 3528u);
}

INSTANTIATE_TEST_SUITE_P(Models, StartupFreeModel, ::testing::ValuesIn(FreeModels),
                         [](const ::testing::TestParamInfo<FreeModel> &info) {
                           std::string name;
                           for (const char *c = info.param.model; *c; ++c)
                             name += *c == '+' ? 'P' : *c;
                           return name;
                         });

// The models whose ROMs are not free end the start-up with the file's name.
TEST(StartupDeathTest, NonFreeModelsEndWithTheMissingRom) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char *model;
    const char *file;
  } cases[] = {{"+3", "plus3.rom"}, {"KAY", "kay1024.rom"}, {"KOM~", "k_v2_5.rom"},
               {"SCORP", "scorpion.rom"}, {"PROF", "profi.rom"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.model);
    EXPECT_EXIT(
        {
          StartedMachine machine({{"ZXMODEL", "MODEL", c.model}});
          machine.Start();
        },
        ::testing::ExitedWithCode(1), std::string(" Can't load .*/") + c.file);
  }
}

TEST(Startup, TrdosTrapsPatchTheRomAndQuickenTheIndexPulse) {
  StartedMachine machine({{"TRDOS", "TRDOSTRAP", "1"}});
  machine.Start();
  EXPECT_EQ(MemoryBanks[10 * BankSize + 0x3E01], 0xC9);
  EXPECT_EQ(MemoryBanks[10 * BankSize + 0x3F38], 0xC9);
  EXPECT_EQ(IndexPeriod, 3);
  EXPECT_EQ(IndexWidth, 2);
}

// The ROM disk comes from the current folder and stays only on a Pentagon.
TEST(Startup, RomDiskStaysOnThePentagonOnly) {
  for (const char *model : {"PENT", "48K"}) {
    SCOPED_TRACE(model);
    StartedMachine machine({{"ZXMODEL", "MODEL", model}, {"ZXDEVICES", "EFF7ROMDSK", "1"}});
    kvtest::WriteFileBytes(machine.dir / "romdisk.rom", std::vector<uint8_t>(16384, 0x5D));
    kvtest::ScopedCurrentDir here(machine.dir.path());
    machine.Start();
    EXPECT_EQ(MemoryBanks[37 * BankSize + 100], 0x5D);
    EXPECT_EQ(RomDiskLoaded, std::string(model) == "PENT" ? 1 : 0);
  }
}

// The card's set-up comes before the settings, so they hold: its page port
// answers for the configured RAM size and its reset setting stays.
TEST(Startup, GeneralSoundCardAsConfigured) {
  StartedMachine machine(
      {{"ZXMODEL", "MODEL", "PENT"}, {"SOUND", "GS", "1"}, {"SOUND", "GSMEM", "2048"}, {"SOUND", "GSRESET", "0"}});
  std::vector<uint8_t> rom(32768, 0x00); // NOPs
  rom[0x100] = 0xC3;                     // JP 0000 past the NOPs
  kvtest::WriteFileBytes(machine.stage / "gs104.rom", rom);
  machine.Start();
  EXPECT_EQ(GSMemSize, 2048);
  for (int port = 0; port < 256; port += 16)
    EXPECT_EQ(GSOutTable[port], &GSOutPage2048) << port;
  EXPECT_EQ(GSResetOnReset, 0);
  EXPECT_EQ(GSRomKnown, 0);
  EXPECT_EQ(GSMemoryBanks[0x100], 0xC3);
  machine.RunFrames(150);
  EXPECT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos);
}

// Where the audio device cannot be opened (a machine without a sound card or
// server) the program starts, says so once on standard error, and runs its
// frames paced by the clock rather than by itself; with NOSOUND it opens no
// device at all and runs unpaced, counting the frames itself.
TEST(Startup, RunsWithoutAnAudioDevice) {
  struct Case {
    const char *driver;
    const char *nosound;
    uint8_t open, missing;
    bool told, countsItself;
  } cases[] = {
      {"disk", "0", 1, 0, false, false},
      {"kv-no-such-driver", "0", 0, 1, true, false},
      {"disk", "1", 0, 0, false, true},
      {"kv-no-such-driver", "1", 0, 0, false, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " NOSOUND=" + c.nosound);
    StartedMachine machine({{"SOUND", "NOSOUND", c.nosound}});
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", c.driver, 1);
    AudioDeviceOpen = AudioDeviceMissing = 0;
    testing::internal::CaptureStderr();
    machine.Start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(AudioDeviceOpen, c.open);
    EXPECT_EQ(AudioDeviceMissing, c.missing);
    EXPECT_EQ(said.find("running without sound") != std::string::npos, c.told) << said;
    EXPECT_EQ(std::string(CaptionNoSound()).empty(), !c.told);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO) != 0, c.nosound[0] == '0' && c.open) << "NOSOUND opens nothing";
    const uint32_t count = AudioCallbackCount.load();
    const bool clockPaced = !c.open && !c.countsItself; // 20 ms a frame: a few are enough
    const int frames = clockPaced ? 5 : 100;
    machine.RunFrames(frames);
    if (c.countsItself) {
      EXPECT_EQ(AudioCallbackCount.load() - count, uint32_t(frames));
    }
    if (clockPaced) {
      EXPECT_EQ(AudioCallbackCount.load(), count) << "no callback comes and the worker does not count: clock pacing";
    } else {
      EXPECT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos) << machine.ScreenText();
    }
    AudioDeviceOpen = AudioDeviceMissing = 0;
  }
  setenv("SDL_AUDIODRIVER", "disk", 1);
}

// A KAY1024 started with the emulated hard disk opens the image and reads
// the identify block.
TEST(Startup, Kay1024OpensItsHardDisk) {
  StartedMachine machine;
  kvtest::WriteStampedRom(machine.stage / "kay1024.rom", 2, 4);
  kvtest::WriteFileBytes(machine.dir / "disk.img", std::vector<uint8_t>(5 * 512, 0x11));
  std::vector<uint8_t> id(512, 0x22);
  id[0] = 0x40;
  kvtest::WriteFileBytes(machine.dir / "disk.id", id);
  for (const kvtest::IniKey &k : std::vector<kvtest::IniKey>{{"ZXMODEL", "MODEL", "KAY"},
                                                              {"HDD", "HDD", "1"},
                                                              {"HDD", "HDDFILE", (machine.dir / "disk.img").string()},
                                                              {"HDD", "HDDIDFILE", (machine.dir / "disk.id").string()}})
    machine.ini->WriteString(k.section, k.key, k.value);
  machine.Start();
  EXPECT_EQ(MachineFamily, FamilyKay1024);
  ASSERT_NE(HddFile.Handle, nullptr);
  EXPECT_EQ(HddRecordCount, 5u);
  EXPECT_EQ(std::vector<uint8_t>(HddIdentify, HddIdentify + 512), id);
  EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndCFF);
  ExpectFrameTables(71680, 12646);
  EXPECT_EQ(MemoryBanks[12 * BankSize], kvtest::PageStamp(2, 3));
  EXPECT_TRUE(machine.gui.lastCheck["KAY1024Menu"]);
}

TEST(Startup, MakesCmosFileInTheProgramFolder) {
  StartedMachine machine;
  std::filesystem::remove(machine.stage / "cmos.dat");
  machine.Start();
  EXPECT_EQ(kvtest::ReadFileBytes(machine.stage / "cmos.dat"), std::vector<uint8_t>(64, 0));
}

// A 128K snapshot on the command line lands on the mapped machine: its
// paging survives the standard map, its registers and RAM are in place.
TEST(Startup, CommandLineSnapshotLoadsOntoTheMappedMachine) {
  StartedMachine machine({{"ZXMODEL", "MODEL", "128K"}});
  std::vector<uint8_t> sna(131103, 0);
  sna[23] = 0x00;  // SP low
  sna[24] = 0x80;  // SP high
  sna[25] = 1;     // IM 1
  sna[26] = 3;     // border
  const size_t tail = 27 + 3 * 16384;
  sna[tail] = 0x34;     // PC low
  sna[tail + 1] = 0x12; // PC high
  sna[tail + 2] = 0x13; // 7FFD: page 3 at C000, ROM 1
  // Banks after the tail: 0, 1, 4, 6, 7 (5, 2 and 3 come first).
  sna[27 + 2 * 16384] = 0xA3; // first byte of page 3
  sna[tail + 4 + 0 * 16384] = 0xA0;
  sna[tail + 4 + 2 * 16384] = 0xA4;
  const std::filesystem::path file = machine.dir / "game.sna";
  kvtest::WriteFileBytes(file, sna);
  CommandLineArgs.push_back(file.string());
  machine.Start(); // the arguments are taken inside

  EXPECT_EQ(Port7FFD, 0x13);
  EXPECT_EQ(ReadPageMap[24], 3 * uint32_t{BankSize});
  EXPECT_EQ(ReadPageMap[0], 9 * uint32_t{BankSize});
  EXPECT_EQ(MemReadByte(0xC000), 0xA3);
  EXPECT_EQ(MemoryBanks[0], 0xA0);
  EXPECT_EQ(MemoryBanks[4 * BankSize], 0xA4);
  EXPECT_EQ(MainCpu.PC, 0x1234);
  EXPECT_EQ(MainCpu.SP, 0x8000);
}

TEST(Startup, PrivateTemporaryFolder) {
  StartedMachine machine;
  machine.Start();
  ASSERT_FALSE(TempDir.empty());
  struct stat st {};
  ASSERT_EQ(stat(TempDir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(ZipTempFolder(), TempDir);
  EXPECT_EQ(ZipTempPath("temp.tap"), TempDir + "/temp.tap");

  const std::string dir = TempDir;
  kvtest::WriteFileText(std::filesystem::path(dir) / "temp.tap", "x");
  RemoveTempDir();
  EXPECT_TRUE(TempDir.empty());
  EXPECT_FALSE(std::filesystem::exists(dir));
  EXPECT_TRUE(ZipTempFolder().empty());
  // A new one when asked again.
  ASSERT_TRUE(CreateTempDir());
  EXPECT_NE(TempDir, dir);
  RemoveTempDir();
}

LocalClockTime FixedClock() { return {2014, 3, 5, 7, 8, 9, 45}; }

TEST(Startup, DateAndTimeTexts) {
  const struct {
    const char *format, *text;
  } cases[] = {
      {"yyyy_mm_dd", "2014_03_05"}, {"_hhnnss_zzz", "_070809_045"}, {"d.m.yy", "5.3.14"},
      {"hh:mm:ss", "07:08:09"},     {"h:n:s.z", "7:8:9.45"},        {"'mm' mm", "mm 03"},
      {"YYYY-MM-DD", "2014-03-05"}, {"", ""},
  };
  const LocalClockSource saved = LocalClock;
  LocalClock = FixedClock;
  for (const auto &c : cases) {
    std::string date, time;
    FormatDateText(c.format, date);
    FormatTimeText(c.format, time);
    EXPECT_EQ(date, c.text) << c.format;
    EXPECT_EQ(time, c.text) << c.format;
  }
  LocalClock = saved;
  // The host clock gives a date of this century.
  std::string today;
  FormatDateText("yyyy", today);
  EXPECT_EQ(today.substr(0, 2), "20");
}

// The current folder lies on the volume of its drive number in the file
// selector's drive list.
TEST(Startup, CurrentDirDriveNamesTheVolumeOfTheCurrentFolder) {
  const uint8_t drive = CurrentDirDrive();
  ASSERT_GE(drive, 1);
  ASSERT_LE(drive, DriveList.size());
  const std::string volume = DriveList[drive - 1];
  const std::string here = std::filesystem::current_path().string() + "/";
  EXPECT_EQ(here.rfind(volume == "/" ? "/" : volume + "/", 0), 0u) << volume << " " << here;
  for (const std::string &other : DriveList)
    if (other.size() > volume.size() && other != "/") {
      EXPECT_NE(here.rfind(other + "/", 0), 0u) << "a deeper volume holds the folder: " << other;
    }
  SelectDrive(drive); // nothing to do
  EXPECT_EQ(CurrentDirDrive(), drive);
}

} // namespace
