// ROM sets: page-stamped images land in the banks of every model, the
// Scorpion ROM in every size, optional device ROMs, refused model switches,
// "cmos.dat", the ROM disk and the boot snapshot names.
#include "machine/rom_sets.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "machine/cmos_clock.h"
#include "machine/memory_banks.h"
#include "settings_fixture.h"
#include "sound/gs_memory.h"

using kvtest::PageStamp;
using kvtest::ProgramFolder;
using testing::HasSubstr;

namespace {

// One stamped file: id and page number together give the PageStamp value that fills each page, so
// a filled bank tells which page of which file it came from.
struct RomFile {
  const char *name;
  int id;
  int pages;
};

// The ids must be unique, and kModels refers to files by these numbers, not by name.
const RomFile kRomFiles[] = {
    {"kay1024.rom", 1, 4}, {"128.rom", 2, 2},  {"48.rom", 3, 1},     {"k_v2_5.rom", 4, 1},
    {"plus2.rom", 5, 2},   {"plus3.rom", 6, 4}, {"pentagon.rom", 7, 2}, {"trdos.rom", 8, 1},
    {"beta128.rom", 9, 1}, {"profi.rom", 10, 4}, {"gs104.rom", 11, 2},
};
// Has to match the id of "gs104.rom" in the table above.
constexpr int kGsId = 11;

// Says that the bank must hold the given page of the file with the given id.
struct BankFromFile {
  int bank;
  int id;
  int page;
};

// What one model name must produce. Banks of kRomBanks that are missing from the list are expected
// to stay untouched, so the list has to be complete.
struct ModelCase {
  const char *name;
  uint8_t family;
  int sinclairModel; // -1: unchanged
  std::vector<BankFromFile> banks;
  // Whether this model also loads the GS ROM and "cmos.dat"; the Sinclair models do neither, even
  // with GSEnabled set.
  bool gsAndCmos;
};

// File order is not bank order. The +3 puts its four pages in banks 8, 12, 13 and 9, and Profi
// starts with bank 70. "48K" and "16K" share one file, and "KOM~" loads no disk ROM into bank 10
// although BetaEnabled is set.
const ModelCase kModels[] = {
    {"KAY", FamilyKay1024, -1, {{8, 1, 0}, {9, 1, 1}, {10, 1, 2}, {12, 1, 3}}, true},
    {"128K", FamilySinclair, Model128K, {{8, 2, 0}, {9, 2, 1}, {10, 9, 0}}, false},
    {"48K", FamilySinclair, Model48K, {{9, 3, 0}, {10, 9, 0}}, false},
    {"KOM~", FamilySinclair, ModelKom, {{9, 4, 0}}, false},
    {"16K", FamilySinclair, Model16K, {{9, 3, 0}, {10, 9, 0}}, false},
    {"+2", FamilySinclair, ModelPlus2, {{8, 5, 0}, {9, 5, 1}, {10, 9, 0}}, false},
    {"+3", FamilySinclair, ModelPlus3, {{8, 6, 0}, {12, 6, 1}, {13, 6, 2}, {9, 6, 3}, {10, 9, 0}}, false},
    {"PENT", FamilyPentagon, -1, {{8, 7, 0}, {9, 7, 1}, {10, 8, 0}}, true},
    {"PROF", FamilyProfi, -1, {{70, 10, 0}, {10, 10, 1}, {8, 10, 2}, {9, 10, 3}}, true},
};

// Every bank named in kModels. A bank used there but missing here would be neither cleared nor
// checked.
const int kRomBanks[] = {8, 9, 10, 12, 13, 70};

// Checks all bytes, so a page that is loaded short or shifted fails too.
bool BankFilled(int bank, uint8_t value) {
  const uint8_t *b = &MemoryBanks[bank * BankSize];
  for (int i = 0; i < BankSize; ++i)
    if (b[i] != value)
      return false;
  return true;
}

void WriteAllRoms(const ProgramFolder &f) {
  for (const RomFile &r : kRomFiles)
    kvtest::WriteStampedRom(f / r.name, r.id, r.pages);
  std::vector<uint8_t> cmos(64);
  // Gives the bytes C0 to FF, so the first and last cell identify the file's contents.
  for (int i = 0; i < 64; ++i)
    cmos[static_cast<size_t>(i)] = static_cast<uint8_t>(0xC0 + i);
  kvtest::WriteFileBytes(f / "cmos.dat", cmos);
}

// Fills everything a load may touch with one value, so that what was not loaded can be told from
// what was. 32768 bytes are the two pages of the GS ROM.
void ClearRomBanks(uint8_t value) {
  for (int b : kRomBanks)
    std::memset(&MemoryBanks[b * BankSize], value, BankSize);
  std::memset(GSMemoryBanks, value, 32768);
  std::memset(CmosRam, value, 64);
}

} // namespace

TEST(RomSets, EveryModelLoadsItsFilesIntoTheirBanks) {
  ProgramFolder f;
  WriteAllRoms(f);
  BetaEnabled = 1;
  GSEnabled = 1;
  for (const ModelCase &m : kModels) {
    SCOPED_TRACE(m.name);
    ClearRomBanks(0xEE);
    // A value that no row expects as a family, so a load that forgets to set it is noticed.
    // SinclairModel gets the same value and must keep it for the rows marked -1.
    MachineFamily = 0xAA;
    SinclairModel = 0xAA;
    ASSERT_TRUE(LoadModelRoms(m.name, ""));
    EXPECT_EQ(MachineFamily, m.family);
    EXPECT_EQ(SinclairModel, m.sinclairModel < 0 ? 0xAA : m.sinclairModel);
    for (int b : kRomBanks) {
      // Starts from the fill value and is replaced only when the model lists this bank, so loaded
      // and untouched banks go through one check.
      int expected = 0xEE; // banks the model does not load keep their contents
      for (const BankFromFile &e : m.banks)
        if (e.bank == b)
          expected = PageStamp(e.id, e.page);
      EXPECT_TRUE(BankFilled(b, static_cast<uint8_t>(expected))) << "bank " << b;
    }
    // The first byte belongs to page 0 and the last to page 1, so the two checks cover both pages
    // and their order.
    EXPECT_EQ(GSMemoryBanks[0], m.gsAndCmos ? PageStamp(kGsId, 0) : 0xEE);
    EXPECT_EQ(GSMemoryBanks[32767], m.gsAndCmos ? PageStamp(kGsId, 1) : 0xEE);
    EXPECT_EQ(CmosRam[0], m.gsAndCmos ? 0xC0 : 0xEE);
    EXPECT_EQ(CmosRam[63], m.gsAndCmos ? 0xFF : 0xEE);
  }
}

// Loading only reads the image and its size; SplitScorpionRom then copies one half of up to 256 KB
// into four groups of banks and releases the image.
TEST(RomSets, ScorpionRomOfEverySizeIsSplitIntoItsBanks) {
  struct Case {
    int kb;
    uint8_t half; // ScorpionRomBank asked for
    // Only a 512 KB file has a second half; for smaller files a request for half 1 falls back to
    // half 0.
    int usedHalf; // the half that lands in the banks
  };
  const Case cases[] = {{64, 1, 0}, {128, 0, 0}, {256, 1, 0}, {512, 0, 0}, {512, 1, 1}};
  // First bank of each group of four file pages.
  static const int kBase[4] = {8, 71, 76, 81};
  // The third page of a group goes four banks up, not two. The group at 71 therefore fills 71, 72,
  // 75 and 73, and leaves 74 alone.
  static const int kOffset[4] = {0, 1, 4, 2};
  ProgramFolder f;
  WriteAllRoms(f);
  GSEnabled = 1;
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.kb) + " KB, half " + std::to_string(c.half));
    // 16 KB page p of the file holds p + 1.
    std::vector<uint8_t> rom(static_cast<size_t>(c.kb) * 1024);
    // Counting from 1 keeps 0 free for banks that the file does not reach.
    for (size_t i = 0; i < rom.size(); ++i)
      rom[i] = static_cast<uint8_t>(i / BankSize + 1);
    kvtest::WriteFileBytes(f / "scorpion.rom", rom);
    for (int b = 8; b < BankCount; ++b)
      std::memset(&MemoryBanks[b * BankSize], 0xEE, BankSize);
    ASSERT_TRUE(LoadModelRoms("SCORP", ""));
    EXPECT_EQ(MachineFamily, FamilyScorpion);
    EXPECT_EQ(ScorpionRomKB, static_cast<uint32_t>(c.kb));
    SplitScorpionRom(c.half);
    // The split gives up the loaded image, so a second split needs a new LoadModelRoms first, as
    // each round of this loop does.
    EXPECT_EQ(ScorpionRomImage, nullptr);
    for (int g = 0; g < 4; ++g) {
      for (int page = 0; page < 4; ++page) {
        // For 512 KB, half 1, group 2 and page 3 this is 16 + 8 + 3 = 27, so bank 76 + 2 = 78 must
        // hold 28.
        const int filePage = c.usedHalf * 16 + g * 4 + page;
        // Pages beyond the end of the file must read 0, not the earlier 0xEE: a 64 KB file fills
        // group 0 and clears the other three.
        const uint8_t expected = filePage * BankSize < c.kb * 1024 ? static_cast<uint8_t>(filePage + 1) : 0;
        EXPECT_TRUE(BankFilled(kBase[g] + kOffset[page], expected)) << "group " << g << " page " << page;
      }
      if (g > 0) { // the fourth bank of a group is not used
        EXPECT_TRUE(BankFilled(kBase[g] + 3, 0xEE)) << "group " << g;
      }
    }
  }
}

TEST(RomSetsDeath, ScorpionRomOfAnotherSizeIsFatal) {
  ProgramFolder f;
  WriteAllRoms(f);
  kvtest::WriteFileBytes(f / "scorpion.rom", std::vector<uint8_t>(100 * 1024));
  EXPECT_EXIT(LoadModelRoms("SCORP", ""), testing::ExitedWithCode(1),
              HasSubstr(" Unknow size of scorpion.rom: should be 64K,128K,256K or 512K"));
}

// The files are added one at a time, so each call gets past the previous error and stops at the
// next one. Every call runs in a child process, and this one's state stays as it was.
TEST(RomSetsDeath, MissingShortOrUnknownRomsEndTheStart) {
  ProgramFolder f;
  const std::string dir = f.path().string() + "/";
  BetaEnabled = 1;
  EXPECT_EXIT(LoadModelRoms("48K", ""), testing::ExitedWithCode(1), HasSubstr(" Can't load " + dir + "48.rom"));
  kvtest::WriteFileBytes(f / "48.rom", std::vector<uint8_t>(1000));
  EXPECT_EXIT(LoadModelRoms("48K", ""), testing::ExitedWithCode(1),
              HasSubstr(" Can't load " + dir + "48.rom: shorter than 16384 bytes"));
  kvtest::WriteStampedRom(f / "48.rom", 3, 1);
  // The disk interface is on, so its ROM is needed.
  EXPECT_EXIT(LoadModelRoms("48K", ""), testing::ExitedWithCode(1), HasSubstr(" Can't load " + dir + "beta128.rom"));
  // Model names are matched with their case: "PENT" is known and "pent" is not.
  EXPECT_EXIT(LoadModelRoms("pent", ""), testing::ExitedWithCode(1), HasSubstr("Unknown model \"pent\""));
}

TEST(RomSets, DeviceRomsAreOptionalWhileTheDeviceIsOff) {
  ProgramFolder f;
  kvtest::WriteStampedRom(f / "48.rom", 3, 1);
  kvtest::WriteStampedRom(f / "pentagon.rom", 7, 2);
  BetaEnabled = 0;
  GSEnabled = 0;
  ClearRomBanks(0xEE);
  ASSERT_TRUE(LoadModelRoms("48K", ""));
  EXPECT_TRUE(BankFilled(9, PageStamp(3, 0)));
  // A missing optional ROM fills its bank with 0xFF, so nothing of the previous contents remains.
  EXPECT_TRUE(BankFilled(10, 0xFF));
  ClearRomBanks(0xEE);
  ASSERT_TRUE(LoadModelRoms("PENT", ""));
  EXPECT_TRUE(BankFilled(10, 0xFF));
  EXPECT_EQ(GSMemoryBanks[0], 0xFF);
  EXPECT_EQ(GSMemoryBanks[32767], 0xFF);
  // A missing "cmos.dat" is made in the program folder, and the clock starts from zeros.
  EXPECT_EQ(kvtest::ReadFileBytes(f / "cmos.dat"), std::vector<uint8_t>(64, 0));
  EXPECT_EQ(CmosRam[0], 0);
  EXPECT_EQ(CmosRam[63], 0);
  // A device ROM that is there is loaded all the same.
  kvtest::WriteStampedRom(f / "trdos.rom", 8, 1);
  // BetaEnabled is still 0 here: the switch decides whether the file is required, not whether it
  // is loaded.
  ASSERT_TRUE(LoadModelRoms("PENT", ""));
  EXPECT_TRUE(BankFilled(10, PageStamp(8, 0)));
}

// In RomsRefuse mode a failed load returns false and shows a message, where the default mode ends
// the program.
TEST(RomSets, ModelSwitchWithMissingRomsIsRefusedAndChangesNothing) {
  ProgramFolder f;
  WriteAllRoms(f);
  // "pentagon.rom" is still there, so a loader that copied files as it found them would already
  // have changed banks 8 and 9 when it missed this one.
  std::filesystem::remove(f / "trdos.rom");
  BetaEnabled = 1;
  GSEnabled = 1;
  ASSERT_TRUE(LoadModelRoms("48K", ""));
  // Banks 8 to 10, the ones a Pentagon load would overwrite.
  const std::vector<uint8_t> before(&MemoryBanks[8 * BankSize], &MemoryBanks[11 * BankSize]);
  EXPECT_FALSE(LoadModelRoms("PENT", "", RomsRefuse));
  EXPECT_EQ(MachineFamily, FamilySinclair);
  EXPECT_EQ(SinclairModel, Model48K);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), &MemoryBanks[8 * BankSize]));
  ASSERT_EQ(f.gui.messages.size(), 1u);
  EXPECT_EQ(f.gui.messages[0], "ERROR:  Can't load " + f.path().string() + "/trdos.rom");

  EXPECT_FALSE(LoadModelRoms("Spectrum", "", RomsRefuse));
  EXPECT_THAT(f.gui.messages.back(), HasSubstr("\"Spectrum\""));
  // A switch whose files are all there goes through in the same mode.
  EXPECT_TRUE(LoadModelRoms("128K", "", RomsRefuse));
  EXPECT_EQ(SinclairModel, Model128K);
  // Still two messages, one for each refusal; the successful switch adds none.
  EXPECT_EQ(f.gui.messages.size(), 2u);
}

// The four setters find the name in the program folder and store it as a full path, each in its
// own variable.
TEST(RomSets, BootSnapshotNamesAreCheckedInTheProgramFolder) {
  ProgramFolder f;
  kvtest::WriteFileBytes(f / "boot.sna", std::vector<uint8_t>(49179));
  // The names are globals that earlier tests may have set, and the first check needs them empty.
  BootSnaName = BootSna2Name = BootTapeName = BootTape48Name = "";
  SetBootSna("");
  EXPECT_EQ(BootSnaName, "");
  SetBootSna("boot.sna");
  SetBoot2Sna("boot.sna");
  SetBootTapeSna("boot.sna");
  SetBootTape48Sna("boot.sna");
  const std::string full = f.path().string() + "/boot.sna";
  EXPECT_EQ(BootSnaName, full);
  EXPECT_EQ(BootSna2Name, full);
  EXPECT_EQ(BootTapeName, full);
  EXPECT_EQ(BootTape48Name, full);
  SetBootSna(""); // an empty name keeps the earlier one
  EXPECT_EQ(BootSnaName, full);
}

TEST(RomSetsDeath, BootSnapshotMissingFromTheProgramFolderIsFatal) {
  ProgramFolder f;
  kvtest::TempDir current;
  kvtest::ScopedCurrentDir cd(current.path());
  // Present in the current folder only: still an error.
  kvtest::WriteFileBytes(current / "boot.sna", std::vector<uint8_t>(10));
  struct Case {
    // Lets one loop drive all four setters; what is the word that each puts in its message.
    void (*set)(const std::string &);
    const char *what;
  };
  const Case cases[] = {{SetBootSna, "boot"}, {SetBoot2Sna, "boot2"}, {SetBootTapeSna, "boottape"},
                        {SetBootTape48Sna, "boottape48"}};
  for (const Case &c : cases)
    EXPECT_EXIT(c.set("boot.sna"), testing::ExitedWithCode(1),
                HasSubstr(std::string("Error: Incorrect file name of SNA ") + c.what + " file or file dosent exist"));
}

TEST(RomSets, RomDiskComesFromTheCurrentFolder) {
  ProgramFolder f;
  kvtest::TempDir current;
  kvtest::ScopedCurrentDir cd(current.path());
  kvtest::WriteStampedRom(f / "romdisk.rom", 12, 1); // the program folder is not searched
  // A "romdisk.rom" exists in the program folder at this point, so the failure proves that it is
  // not used.
  EXPECT_EXIT(LoadRomDisk(), testing::ExitedWithCode(1), HasSubstr(" Can't load romdisk.rom"));
  // Stamped with 13, not 12, so the contents of bank 37 tell which of the two files was read.
  kvtest::WriteStampedRom(current / "romdisk.rom", 13, 1);
  // Cleared first, so that the 1 below can only come from this LoadRomDisk call.
  RomDiskLoaded = 0;
  LoadRomDisk();
  EXPECT_EQ(RomDiskLoaded, 1);
  EXPECT_TRUE(BankFilled(37, PageStamp(13, 0)));
}

TEST(RomSets, FileReadableWantsAnOpenableFile) {
  kvtest::TempDir dir;
  kvtest::WriteFileText(dir / "x.txt", "x");
  EXPECT_TRUE(FileReadable((dir / "x.txt").string()));
  EXPECT_FALSE(FileReadable((dir / "missing").string()));
  // A folder exists but does not count as a readable file.
  EXPECT_FALSE(FileReadable(dir.path().string()));
}
