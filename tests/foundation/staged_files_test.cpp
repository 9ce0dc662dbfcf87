// The build stages the program folder: settings files and the free ROM images.
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// Checks the staged folder on disk only, without starting a machine: the settings files must be
// there and not empty, the ROM images must have their exact sizes, and the second 16 KB of each
// two-ROM image must equal "48.rom".
TEST(StagedFolder, HoldsSettingsFiles) {
  for (const char *name : {"kstv.ini", "palette.ini", "keyboard.cfg"}) {
    fs::path p = kvtest::StageDir() / name;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_GT(fs::file_size(p), 0u) << p;
  }
}

TEST(StagedFolder, FreeRomImagesHaveTheirSizes) {
  struct Rom {
    const char *name;
    uintmax_t size;
  };
  for (const Rom &r : {Rom{"48.rom", 16384}, Rom{"128.rom", 32768}, Rom{"plus2.rom", 32768},
                       Rom{"pentagon.rom", 32768}}) {
    fs::path p = kvtest::StageDir() / r.name;
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(fs::file_size(p), r.size) << p;
  }
}

TEST(StagedFolder, TwoRomImagesEndWithTheBasicRom) {
  auto basic = kvtest::ReadFileBytes(kvtest::StageDir() / "48.rom");
  for (const char *name : {"128.rom", "plus2.rom", "pentagon.rom"}) {
    auto two = kvtest::ReadFileBytes(kvtest::StageDir() / name);
    // std::equal gets no end for the second range, so the full size is asserted first: 16384 bytes
    // compared from offset 16384 end at byte 32767.
    ASSERT_EQ(two.size(), 32768u);
    EXPECT_TRUE(std::equal(basic.begin(), basic.end(), two.begin() + 16384)) << name;
  }
}
