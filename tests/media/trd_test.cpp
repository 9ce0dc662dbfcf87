// TRD images into the drives, the fatal formats, and saving a drive back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "beta_fixtures.h"
#include "frontend/window_caption.h"
#include "machine/fatal_error.h"

using namespace betatest;
namespace fs = std::filesystem;

namespace {

using TrdTest = DiskTest;

struct LoadCase {
  uint8_t type;
  uint32_t size;
  uint8_t diskType;
  int32_t lastCylinder;
};

TEST_F(TrdTest, TypeByteAndSizeGiveTheGeometry) {
  // Types 0 and 0x50 at full size load as 22, though type 0 at 0x9000 bytes ends the program in
  // the test of unsupported formats. A short image keeps the full geometry: 0x9000 bytes of type
  // 22 still give last cylinder 79.
  const LoadCase cases[] = {
      {22, DriveImageSize, 22, 82}, {22, TrdFullSize, 22, 79}, {22, 0x9000, 22, 79},
      {22, 0xA7000, 22, 82},        {23, 0x50000, 23, 39},     {24, 0x50000, 24, 79},
      {25, 0x28000, 25, 39},        {0, TrdFullSize, 22, 79},  {0x50, TrdFullSize, 22, 79},
  };
  for (const LoadCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + " / " + std::to_string(c.size));
    // The drive held a 40-cylinder single-sided disk before.
    OpenTRD(Write("before.trd", MakeTrd(0x28000, 25)), 1);
    auto trd = MakeTrd(c.size, c.type);
    ASSERT_TRUE(OpenTRD(Write("disk.trd", trd), 1));
    EXPECT_EQ(DriveDiskType[1], c.diskType);
    EXPECT_EQ(DriveLastCylinder[1], c.lastCylinder);
    EXPECT_EQ(DriveInserted[1], 1);
    EXPECT_EQ(DriveModified[1], 0);
    uint32_t taken = std::min(c.size, DriveImageSize);
    EXPECT_TRUE(std::equal(trd.begin(), trd.begin() + taken, DriveImage[1].get()));
    // A short image must not leave the earlier disk's bytes behind it: after 0x9000 bytes, the
    // rest up to DriveImageSize has to be zero.
    EXPECT_TRUE(std::all_of(DriveImage[1].get() + taken, DriveImage[1].get() + DriveImageSize,
                            [](uint8_t b) { return b == 0; }));
  }
}

TEST_F(TrdTest, NamesLabelAndCaptions) {
  auto trd = MakeTrd(TrdFullSize, 22);
  // The label sits at 0xF5 of the ninth sector, and eight sectors of 256 bytes come before it:
  // 0x800 + 0xF5.
  std::memcpy(&trd[0x8F5], "MyLabel!", 8);
  std::string path = Write("Disk_with_a_rather_long_name_2.trd", trd);

  OpenTRD(path, 2);
  // The shown name is in capitals and cut to 30 characters, which here drops just the extension;
  // the shorter A.TRD below keeps its own.
  EXPECT_EQ(DriveShowName[2], "DISK_WITH_A_RATHER_LONG_NAME_2");
  EXPECT_EQ(DriveFileName[2], fs::absolute(path).lexically_normal().string());
  EXPECT_EQ(DriveLabel[2], "MyLabel!");
  EXPECT_EQ(DriveOwnsFile[2], 1);
  ASSERT_FALSE(gui.captions.empty());
  EXPECT_EQ(gui.captions.back(), "trdos_drive_c=TRDOS Drive C: DISK_WITH_A_RATHER_LONG_NAME_2");
  EXPECT_EQ(gui.captionUpdates, 0) << "only drive A names the window";

  CaptionFileTitle.clear();
  OpenTRD(Write("a.trd", trd), 0);
  EXPECT_EQ(CaptionFileTitle, " - a.trd");
  EXPECT_EQ(gui.captionUpdates, 1);
  EXPECT_EQ(gui.captions.back(), "trdos_drive_a=TRDOS Drive A: A.TRD");
}

struct FatalCase {
  uint8_t type;
  uint32_t size;
  const char *message;
};

// While the command line is taken; a running machine only gets the box.
TEST_F(TrdTest, UnsupportedFormatsEndTheProgram) {
  // The threadsafe style starts the test again in a new process for each death check, so the files
  // are written there too, and the loading flag set inside the statement stays in that child.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const FatalCase cases[] = {
      {0, 0x9000, "Disk format not supported :00"},
      {0x1A, TrdFullSize, "Disk format not supported :1A"},
      {0x1F, TrdFullSize, "Disk format not supported :1F"},
      {22, 0x100, "Disk format not supported :00"}, // too short to hold its type byte
  };
  for (const FatalCase &c : cases) {
    std::string path = Write("bad.trd", MakeTrd(c.size, c.type));
    EXPECT_EXIT(
        {
          CommandLineLoading = 1;
          OpenTRD(path, 0);
        },
        ::testing::ExitedWithCode(1), c.message);
  }
  std::string missing = (tmp / "missing.trd").string();
  EXPECT_EXIT(
      {
        CommandLineLoading = 1;
        OpenTRD(missing, 0);
      },
      ::testing::ExitedWithCode(1), " Can't load .*missing.trd");
}

TEST_F(TrdTest, MemberWaitingInTheZipBufferLoadsUnderTheArchiveName) {
  auto trd = MakeTrd(TrdFullSize, 24);
  std::copy(trd.begin(), trd.end(), ZipImageBuffer);
  ZipMemberSize = TrdFullSize;
  ZipImageExt = ".TRD";
  std::string archive = Write("games.zip", {1, 2, 3}); // the file itself is not read

  OpenTRD(archive, 3);
  EXPECT_EQ(DriveDiskType[3], 24);
  EXPECT_TRUE(std::equal(trd.begin(), trd.end(), DriveImage[3].get()));
  EXPECT_EQ(DriveShowName[3], "GAMES.ZIP");
  // The save name is the archive's path with its extension replaced by .trd. The drive has not
  // written that file, and its ownership mark is 0.
  EXPECT_EQ(DriveFileName[3], (tmp / "games.trd").string());
  EXPECT_EQ(DriveOwnsFile[3], 0);
  EXPECT_EQ(ZipImageReadPos, 0u);
}

struct SaveCase {
  uint8_t type;
  int32_t lastCylinder;
  uint32_t bytes;
};

TEST_F(TrdTest, SaveSizeFollowsTheDrivesOwnDisk) {
  // The size is cylinders times sides times 16 sectors of 256 bytes: last cylinder 82 on two sides
  // is 83 * 2 * 4096 = 679936, and 39 on one side is 40 * 4096 = 163840. Type 0x40 counts as
  // two-sided.
  const SaveCase cases[] = {{22, 82, 679936}, {22, 79, 655360}, {23, 39, 327680},
                            {24, 79, 327680}, {25, 39, 163840}, {0x40, 79, 655360}};
  std::string path = Write("save.trd", MakeTrd(DriveImageSize, 22));
  OpenTRD(path, 1);
  for (const SaveCase &c : cases) {
    SCOPED_TRACE(c.type);
    DriveDiskType[1] = c.type;
    DriveLastCylinder[1] = c.lastCylinder;
    DriveModified[1] = 1;
    EXPECT_EQ(TrdSaveSize(1), c.bytes);
    // No confirm function is needed, as OpenTRD made the drive the owner of this file. The same
    // file is rewritten each round, so a smaller disk after a larger one must also shorten it.
    ASSERT_TRUE(SaveDriveImage(1, nullptr));
    auto saved = kvtest::ReadFileBytes(path);
    ASSERT_EQ(saved.size(), c.bytes);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), DriveImage[1].get()));
    EXPECT_EQ(DriveModified[1], 0);
  }
  int files = 0;
  for (auto &e : fs::directory_iterator(tmp.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

TEST_F(TrdTest, ReadOnlyFileIsLeftAloneButTheMarkClears) {
  auto trd = MakeTrd(TrdFullSize, 22);
  std::string path = Write("ro.trd", trd);
  OpenTRD(path, 0);
  // One flipped byte makes the drive differ from the file, so a write that got through would show
  // in the comparison.
  DriveImage[0][5] ^= 0xFF;
  DriveModified[0] = 1;
  ::chmod(path.c_str(), 0444);
  EXPECT_FALSE(SaveDriveImage(0, nullptr));
  EXPECT_EQ(kvtest::ReadFileBytes(path), trd);
  // The mark clears although the save returned false, unlike a refused replacement, which keeps
  // it.
  EXPECT_EQ(DriveModified[0], 0);
}

// Confirm is passed as a plain function, so its answer and its records live here. They keep their
// values from one test to the next, so a test sets what it relies on before use.
int confirmCalls;
bool confirmAnswer;
std::string confirmPath;
bool Confirm(const std::string &path) {
  confirmCalls++;
  confirmPath = path;
  return confirmAnswer;
}

TEST_F(TrdTest, SavingAnSclDiskAsksBeforeReplacingAnotherFile) {
  std::string other = Write("scl.trd", {9, 9, 9});
  OpenSCL(Write("game.scl", MakeScl({{"prog", 'B', 0, 100, 1, 7}})), 0);
  // The save name is scl.trd in the folder of the SCL file, not game.trd, so it meets the file
  // written above.
  ASSERT_EQ(DriveFileName[0], fs::absolute(other).lexically_normal().string());
  DriveModified[0] = 1;

  confirmCalls = 0;
  confirmAnswer = false;
  EXPECT_FALSE(SaveDriveImage(0, Confirm));
  EXPECT_EQ(confirmCalls, 1);
  EXPECT_EQ(confirmPath, DriveFileName[0]);
  EXPECT_EQ(kvtest::ReadFileBytes(other), (std::vector<uint8_t>{9, 9, 9}));
  EXPECT_EQ(DriveModified[0], 1) << "nothing saved: still modified";
  EXPECT_FALSE(SaveDriveImage(0, nullptr)) << "no one to ask: not replaced";

  confirmAnswer = true;
  EXPECT_TRUE(SaveDriveImage(0, Confirm));
  EXPECT_EQ(kvtest::ReadFileBytes(other).size(), TrdFullSize);
  confirmCalls = 0;
  EXPECT_TRUE(SaveDriveImage(0, Confirm));
  EXPECT_EQ(confirmCalls, 0) << "the drive wrote that file itself";

  // Without a file in the way nothing is asked.
  fs::create_directories(tmp / "sub");
  OpenSCL(Write("sub/x.scl", MakeScl({})), 1);
  EXPECT_TRUE(SaveDriveImage(1, Confirm));
  EXPECT_EQ(confirmCalls, 0);
  EXPECT_TRUE(fs::exists(tmp / "sub" / "scl.trd"));
}

TEST_F(TrdTest, ADiskFromAnArchiveIsNeverSavedOverIt) {
  // An archive that itself ends in ".trd": its disk's save name is the archive.
  std::string archive = Write("odd.trd", {'P', 'K', 3, 4});
  auto trd = MakeTrd(TrdFullSize, 22);
  std::copy(trd.begin(), trd.end(), ZipImageBuffer);
  ZipMemberSize = TrdFullSize;
  ZipImageExt = ".TRD";
  OpenTRD(archive, 0);
  ZipImageExt.clear();
  confirmAnswer = true;
  // Even a yes does not help: swapping the extension of odd.trd for .trd gives odd.trd again, and
  // the archive must stay as it was.
  EXPECT_FALSE(SaveDriveImage(0, Confirm));
  EXPECT_EQ(kvtest::ReadFileBytes(archive), (std::vector<uint8_t>{'P', 'K', 3, 4}));
  EXPECT_TRUE(gui.Said("not saved over it"));
}

} // namespace
