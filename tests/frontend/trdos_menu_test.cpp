// The TR-DOS menu with scripted keys: insert a generated TRD through the file
// selector, write protection, save (sizes, read-only files, files the drive
// did not write) and remove.
#include "frontend/text_menu.h"
#include "machine/frame_end.h"
#include "machine/machine_startup.h"
#include "media/beta_fixtures.h"
#include "menu_script.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace menutest;
namespace fs = std::filesystem;

namespace {

std::string RowText(int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c)
    s += static_cast<char>(TextScreen[row - 1][c - 1].Ch);
  return s;
}

class TrdosMenuTest : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  void SetUp() override {
    for (uint8_t d = 0; d < 4; ++d) {
      ReleaseDriveImage(d);
      DriveFileName[d].clear();
      DriveWriteProtect[d] = 0;
      DriveArchive[d].clear();
    }
    DiskSelectorDir = dir.path().string();
    DiskSelectorLine = 1;
    TrdosMenuDrive = 0;
    PendingFile.clear();
  }
  // Inserts the file into the drive through Enter and the selector (".." is line 1).
  void Insert(uint8_t drive, int line) {
    MenuScript script;
    script.Press(VkHome).Repeat(VkDown, drive).Press(VkEnter).Press(VkHome).Repeat(VkDown, line - 1).Press(VkEnter);
    TrdosMenu();
    EXPECT_TRUE(script.Finished());
  }
};

} // namespace

TEST_F(TrdosMenuTest, InsertProtectSaveAndRemove) {
  auto trd = betatest::MakeTrd(655360, DiskType80x2);
  std::memcpy(trd.data() + 0x8F5, "TESTDISK", 8); // the disk label
  kvtest::WriteFileBytes(dir / "game.trd", trd);
  kvtest::WriteFileText(dir / "notes.txt", "left out");

  Insert(1, 2);
  EXPECT_EQ(PendingFile, (dir / "game.trd").string());
  ASSERT_TRUE(DriveInserted[1]);
  EXPECT_EQ(TrdosMenuDrive, 1);
  EXPECT_EQ(DriveFileName[1], (dir / "game.trd").string());

  // The lines: drive B with its label and name, the others empty.
  MenuScript look;
  look.AfterRead = [](int read) {
    if (read != 0)
      return;
    EXPECT_EQ(RowText(10, 6, 17), "DRIVE A:  No disk");
    EXPECT_EQ(RowText(11, 6, 8), "DRIVE B:");
    EXPECT_EQ(RowText(11, 16, 8), "TESTDISK");
    EXPECT_EQ(RowText(11, 26, 8), "GAME.TRD");
    EXPECT_EQ(RowText(11, 59, 18), "Write Protect: Off");
    EXPECT_EQ(TextScreen[10][3].Attr, 0x1F); // drive B under the cursor
    EXPECT_EQ(TextScreen[9][3].Attr, 0x70);
  };
  look.Press(VkF(6)).Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(DriveWriteProtect[1], 1);

  // Changed sectors, saved with F9 and again with the letter C.
  DriveImage[1][0] ^= 0xFF;
  DriveModified[1] = 1;
  fs::remove(dir / "game.trd");
  MenuScript save;
  save.Press(VkF(9)).Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(DriveModified[1], 0);
  auto saved = kvtest::ReadFileBytes(dir / "game.trd");
  ASSERT_EQ(saved.size(), 655360u);
  EXPECT_EQ(saved[0], static_cast<uint8_t>(trd[0] ^ 0xFF));
  DriveImage[1][1] ^= 0xFF;
  MenuScript letter;
  letter.Press('C').Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(kvtest::ReadFileBytes(dir / "game.trd")[1], static_cast<uint8_t>(trd[1] ^ 0xFF));

  // F4 removes the disk and forgets its file; F4 on an empty drive does nothing.
  MenuScript remove;
  remove.Press(VkF(4)).Press(VkF(4)).Press(VkEsc);
  TrdosMenu();
  EXPECT_FALSE(DriveInserted[1]);
  EXPECT_TRUE(DriveFileName[1].empty());
  EXPECT_TRUE(fs::exists(dir / "game.trd"));
}

TEST_F(TrdosMenuTest, SaveSizesFollowTheDiskType) {
  const struct {
    uint8_t type;
    uint32_t size;
    uint32_t written;
  } cases[] = {
      {DiskType80x2, 655360, 655360},
      {DiskType40x1, 163840, 163840},
      {DiskType40x2, 327680, 327680},
  };
  for (const auto &c : cases) {
    SetUp();
    kvtest::WriteFileBytes(dir / "d.trd", betatest::MakeTrd(c.size, c.type));
    Insert(0, 2);
    ASSERT_TRUE(DriveInserted[0]);
    MenuScript save;
    save.Press(VkF(9)).Press(VkEsc);
    TrdosMenu();
    EXPECT_EQ(fs::file_size(dir / "d.trd"), c.written) << "type " << int(c.type);
  }
  // 83 cylinders of a type-22 disk: the whole buffer.
  DriveLastCylinder[0] = 82;
  DriveDiskType[0] = DiskType80x2;
  MenuScript save;
  save.Press(VkF(9)).Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(fs::file_size(dir / "d.trd"), 679936u);
}

TEST_F(TrdosMenuTest, ReadOnlyFilesAndFilesTheDriveDidNotWrite) {
  kvtest::WriteFileBytes(dir / "ro.trd", betatest::MakeTrd(655360, DiskType80x2));
  Insert(0, 2);
  ASSERT_TRUE(DriveInserted[0]);
  ::chmod((dir / "ro.trd").c_str(), 0444);
  DriveImage[0][5] ^= 0xFF;
  DriveModified[0] = 1;
  MenuScript save;
  save.Press(VkF(9)).Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(DriveModified[0], 0);
  EXPECT_EQ(kvtest::ReadFileBytes(dir / "ro.trd")[5], betatest::PatternByte(5));
  ::chmod((dir / "ro.trd").c_str(), 0644);

  // A save that would replace a file this drive did not write asks first.
  DriveFileName[0] = (dir / "other.trd").string();
  DriveOwnsFile[0] = 0;
  kvtest::WriteFileText(dir / "other.trd", "someone else's");
  MenuScript no;
  no.Press(VkF(9)).Press('N').Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(kvtest::ReadFileText(dir / "other.trd"), "someone else's");
  EXPECT_TRUE(no.Finished());
  MenuScript yes;
  yes.Press(VkF(9)).Press('Y').Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(fs::file_size(dir / "other.trd"), 655360u);
}

TEST_F(TrdosMenuTest, ImagesFromArchivesAreNeverSavedOverThem) {
  const auto trd = betatest::MakeTrd(655360, DiskType80x2);
  betatest::MakeZip((dir / "disk.zip").string(), {{"inner.trd", trd}});
  const auto zipBytes = kvtest::ReadFileBytes(dir / "disk.zip");
  Insert(2, 2);
  ASSERT_TRUE(DriveInserted[2]);
  EXPECT_EQ(DriveImage[2][7], trd[7]);
  DriveImage[2][7] ^= 0xFF;
  MenuScript save;
  save.Press(VkF(9)).Press('Y').Press(VkEsc);
  TrdosMenu();
  EXPECT_EQ(kvtest::ReadFileBytes(dir / "disk.zip"), zipBytes);
}
