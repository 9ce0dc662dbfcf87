// ZIP archives written at test time: disk members into memory, named members
// into the private temporary folder, and the members refused.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "beta_fixtures.h"

using namespace betatest;
namespace fs = std::filesystem;

namespace {

// Each test builds its archives in the fixture's temporary folder, then hands the path to the
// reader under test, so the code runs against real files and not prepared buffers.
class ZipTest : public DiskTest {
protected:
  std::string Zip(const std::string &name, const std::vector<ZipEntry> &entries) {
    std::string p = (tmp / name).string();
    MakeZip(p, entries);
    return p;
  }
  // Multiplying by 31 gives a pattern that repeats after 256 bytes; the XOR with i >> 9 changes it
  // every 512, so swapped or repeated blocks show up in a comparison. With seed 1, byte 0 is 1 but
  // byte 512 is 0.
  std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++)
      v[i] = static_cast<uint8_t>((i * 31 + seed) ^ (i >> 9));
    return v;
  }
};

TEST_F(ZipTest, FirstMemberDiskIsTakenIntoMemoryStoredOrDeflated) {
  auto trd = MakeTrd(TrdFullSize, 22);
  for (bool deflate : {true, false}) {
    SCOPED_TRACE(deflate ? "deflated" : "stored");
    std::string archive = Zip("disk.zip", {{"Games/Elite.TrD", trd, deflate}, {"readme.txt", {'h', 'i'}}});
    ASSERT_TRUE(UnzipImage(archive));
    EXPECT_EQ(ZipImageExt, ".TRD");
    EXPECT_EQ(ZipMemberSize, TrdFullSize);
    EXPECT_TRUE(std::equal(trd.begin(), trd.end(), ZipImageBuffer));
    EXPECT_EQ(ZipImageBuffer[TrdFullSize], 0);

    // The drive gets the archive's path, yet its image must equal the member. The drive's name
    // comes from the archive too: disk.zip gives disk.trd, not Elite.
    OpenTRD(archive, 0);
    EXPECT_TRUE(std::equal(trd.begin(), trd.end(), DriveImage[0].get()));
    EXPECT_EQ(DriveFileName[0], (tmp / "disk.trd").string());
    // Cleared so that the stored pass cannot succeed on the extension left by the deflated one.
    ZipImageExt.clear();
  }
}

TEST_F(ZipTest, MixedCaseSclLoadsThroughTheSclBuilder) {
  std::vector<SclFile> files = {{"boot", 'B', 0, 10, 2, 3}};
  std::string archive = Zip("scl.zip", {{"Game.Scl", MakeScl(files)}});
  ASSERT_TRUE(UnzipImage(archive));
  ASSERT_EQ(ZipImageExt, ".SCL");
  OpenSCL(archive, 1);
  // 0x8E4 is byte 0xE4 of the ninth 256-byte sector, where TR-DOS keeps the file count: one for
  // the single entry above. The catalogue starts at byte 0 with the first file's name, hence the
  // 'b'.
  EXPECT_EQ(DriveImage[1][0x8E4], 1);
  EXPECT_EQ(DriveImage[1][0], 'b');
  EXPECT_EQ(DriveFileName[1], (tmp / "scl.trd").string());
}

TEST_F(ZipTest, OnlyTheFirstMemberIsLookedAt) {
  std::string archive = Zip("text.zip", {{"info.txt", {'x'}}, {"disk.trd", MakeTrd(TrdFullSize, 22)}});
  EXPECT_FALSE(UnzipImage(archive));
  // The extension is set although the call failed, so it does not by itself mean that an image is
  // waiting. For the folder below it is empty.
  EXPECT_EQ(ZipImageExt, ".TXT");
  EXPECT_EQ(ZipImageBuffer[0], 0) << "nothing extracted";

  archive = Zip("folder.zip", {{"disks/", {}}, {"disks/a.trd", MakeTrd(TrdFullSize, 22)}});
  EXPECT_FALSE(UnzipImage(archive));
  EXPECT_EQ(ZipImageExt, "");
}

TEST_F(ZipTest, NameWithoutTheZipExtensionIsFound) {
  std::string archive = Zip("plain.zip", {{"a.scl", MakeScl({})}});
  // The path is passed without its extension and must lead to plain.zip. An SCL with no files is
  // enough, since only the extraction is checked.
  EXPECT_TRUE(UnzipImage((tmp / "plain").string()));
  EXPECT_EQ(ZipImageExt, ".SCL");
}

// Refused members leave nothing waiting and say why; nothing ends the program.
struct RefuseCase {
  const char *what;
  ZipEntry entry;
  const char *message;
};

TEST_F(ZipTest, RefusedMembersGiveAMessageAndNoDisk) {
  const RefuseCase cases[] = {
      {"encrypted", {"secret.trd", MakeTrd(TrdFullSize, 22), true, "pass"}, "encrypted"},
      {"over the buffer", {"huge.trd", std::vector<uint8_t>(ZipImageBufferSize + 1, 7)}, "larger than 700001"},
  };
  for (const RefuseCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, a message from the previous case could satisfy the check below.
    gui.messages.clear();
    std::string archive = Zip("refuse.zip", {c.entry});
    EXPECT_FALSE(UnzipImage(archive));
    EXPECT_EQ(ZipImageExt, "");
    EXPECT_TRUE(gui.Said(c.message)) << (gui.messages.empty() ? "" : gui.messages[0]);
  }
  // Exactly the buffer's size still fits.
  std::string archive = Zip("fits.zip", {{"big.trd", std::vector<uint8_t>(ZipImageBufferSize, 7)}});
  EXPECT_TRUE(UnzipImage(archive));
  EXPECT_EQ(ZipMemberSize, ZipImageBufferSize);
}

TEST_F(ZipTest, DamagedMemberFailsItsCheck) {
  auto data = Bytes(5000, 1);
  // Stored, not deflated, so the flipped bit cannot upset a decoder and only the checksum can
  // reveal it. The name disk.trd has 8 characters, so the changed byte is number 100 of the data.
  std::string archive = Zip("crc.zip", {{"disk.trd", data, false}});
  auto bytes = kvtest::ReadFileBytes(archive);
  // The stored data follows the 30-byte local header and the name.
  bytes[30 + 8 + 100] ^= 0x01;
  kvtest::WriteFileBytes(archive, bytes);
  EXPECT_FALSE(UnzipImage(archive));
  EXPECT_EQ(ZipImageExt, "");
  EXPECT_TRUE(gui.Said("fails its check"));
}

TEST_F(ZipTest, ArchiveThatCannotBeOpenedGivesAMessage) {
  std::string junk = Write("junk.zip", Bytes(3000, 9));
  EXPECT_FALSE(UnzipImage(junk));
  EXPECT_TRUE(gui.Said("Cannot open " + junk + " or " + junk + ".zip"));
  EXPECT_FALSE(UnzipImage((tmp / "absent").string()));
  EXPECT_EQ(ZipImageExt, "");
  EXPECT_FALSE(ZipFolderMain(ZipExisting::Replace, junk, "a.tap", "temp.tap"));
}

TEST_F(ZipTest, NamedMemberGoesToTheTemporaryFolderWithItsDate) {
  // A folder of its own keeps the archive out of the file count at the end of the test.
  fs::path out = tmp / "out";
  fs::create_directories(out);
  SetZipTempFolder(out.string());
  auto tape = Bytes(20000, 4);
  std::string archive = Zip("tapes.zip", {{"docs/", {}}, {"Games/Elite.TZX", tape}, {"b.tap", {1, 2}}});

  // The member is found regardless of case, while the output name comes only from the last
  // argument.
  ASSERT_TRUE(ZipFolderMain(ZipExisting::Replace, archive, "games/elite.tzx", "temp.tzx"));
  EXPECT_EQ(ZipTempPath("temp.tzx"), (out / "temp.tzx").string());
  EXPECT_EQ(kvtest::ReadFileBytes(out / "temp.tzx"), tape);
  struct stat st {};
  ASSERT_EQ(::stat((out / "temp.tzx").c_str(), &st), 0);
  std::tm t{};
  // tm counts years from 1900 and months from 0, so month 2 is March. ZIP's basic time field has
  // two-second steps, which the even 8 seconds survive, and no time zone; tm_isdst of -1 lets
  // mktime work out summer time.
  t.tm_year = 2021 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 4;
  t.tm_hour = 5;
  t.tm_min = 6;
  t.tm_sec = 8;
  t.tm_isdst = -1;
  EXPECT_EQ(st.st_mtime, std::mktime(&t));
  EXPECT_FALSE(fs::exists(out / "Games")) << "the member's own path is never used";

  // A missing member or a folder writes nothing and reports no success,
  // even with an older temp.tzx in place.
  EXPECT_FALSE(ZipFolderMain(ZipExisting::Replace, archive, "other.tzx", "temp.tzx"));
  EXPECT_FALSE(ZipFolderMain(ZipExisting::Replace, archive, "docs/", "temp.tzx"));
  EXPECT_EQ(kvtest::ReadFileBytes(out / "temp.tzx"), tape);

  // With Keep, success means that a file of that name exists, not that it holds the requested
  // member: the old tape stays until Replace writes the two bytes of b.tap.
  EXPECT_TRUE(ZipFolderMain(ZipExisting::Keep, archive, "b.tap", "temp.tzx")) << "kept: already there";
  EXPECT_EQ(kvtest::ReadFileBytes(out / "temp.tzx"), tape);
  EXPECT_TRUE(ZipFolderMain(ZipExisting::Replace, archive, "B.TAP", "temp.tzx"));
  EXPECT_EQ(kvtest::ReadFileBytes(out / "temp.tzx"), (std::vector<uint8_t>{1, 2}));

  size_t files = 0;
  for (auto &e : fs::directory_iterator(out)) {
    (void)e;
    files++;
  }
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(ZipTest, OutputIsConfinedToTheTemporaryFolder) {
  std::string archive = Zip("t.zip", {{"a.tap", {5, 6, 7}}});
  for (const char *name : {"../escape.tap", "sub/temp.tap", "", ".."})
    EXPECT_FALSE(ZipFolderMain(ZipExisting::Replace, archive, "a.tap", name)) << name;
  EXPECT_FALSE(fs::exists(tmp.path().parent_path() / "escape.tap"));

  // A link planted at the output name is replaced, not written through.
  std::string victim = Write("victim.bin", {1});
  fs::create_symlink(victim, tmp / "temp.tap");
  ASSERT_TRUE(ZipFolderMain(ZipExisting::Replace, archive, "a.tap", "temp.tap"));
  EXPECT_EQ(kvtest::ReadFileBytes(victim), (std::vector<uint8_t>{1}));
  EXPECT_FALSE(fs::is_symlink(tmp / "temp.tap"));
  EXPECT_EQ(kvtest::ReadFileBytes(tmp / "temp.tap"), (std::vector<uint8_t>{5, 6, 7}));

  // An empty folder setting turns extraction off; the same call succeeded just before with a
  // folder set.
  SetZipTempFolder("");
  EXPECT_FALSE(ZipFolderMain(ZipExisting::Replace, archive, "a.tap", "temp.tap"));
}

TEST_F(ZipTest, EncryptedMemberIsNotWrittenToAFile) {
  std::string archive = Zip("enc.zip", {{"a.tzx", Bytes(100, 1), true, "pw"}});
  EXPECT_FALSE(ZipFolderMain(ZipExisting::Replace, archive, "a.tzx", "temp.tzx"));
  EXPECT_FALSE(fs::exists(tmp / "temp.tzx"));
  EXPECT_TRUE(gui.Said("encrypted"));
}

TEST_F(ZipTest, BrowserListingAndMemoryReads) {
  auto snap = Bytes(49179, 2);
  std::string archive =
      Zip("all.zip", {{"dir/", {}}, {"dir/Game.SNA", snap}, {"locked.z80", Bytes(10, 1), true, "pw"}});
  std::vector<ZipMemberInfo> members;
  // Folders and encrypted members are listed as well, in archive order and marked by flags, so a
  // caller has to check these before reading.
  ASSERT_TRUE(ZipListMembers(archive, members));
  ASSERT_EQ(members.size(), 3u);
  EXPECT_TRUE(members[0].IsFolder);
  EXPECT_EQ(members[1].Name, "dir/Game.SNA");
  EXPECT_EQ(members[1].Size, 49179u);
  EXPECT_TRUE(members[2].Encrypted);

  std::vector<uint8_t> got;
  // The last argument is the largest size accepted: 49179 admits this member and 49178 refuses it.
  EXPECT_TRUE(ZipReadMember(archive, "DIR/game.sna", got, 49179));
  EXPECT_EQ(got, snap);
  EXPECT_FALSE(ZipReadMember(archive, "dir/Game.SNA", got, 49178));
  // The vector still held the snapshot from the read before, so a refused read must empty it.
  EXPECT_TRUE(got.empty());
  // The limit is far above the member's 10 bytes, which leaves encryption as the reason for the
  // refusal.
  EXPECT_FALSE(ZipReadMember(archive, "locked.z80", got, 1000));
}

} // namespace
