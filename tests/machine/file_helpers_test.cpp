// Record files: opening with the standard message, byte seeks and the
// snapshot reads from a file or the ZIP browser's memory copy.
#include <gtest/gtest.h>

#include <fcntl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"
#include "media/zip_extract.h"
#include "support/test_support.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct MessageLog : GuiBridge {
  std::vector<std::string> Shown;
  void ShowMessage(const std::string &caption, const std::string &text) override { Shown.push_back(caption + "|" + text); }
  void ShowFatalError(const std::string &text) override { std::fprintf(stderr, "BOX[%s]\n", text.c_str()); }
};

Bytes Counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i)
    b[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return b;
}

class FileHelpers : public ::testing::Test {
protected:
  void SetUp() override {
    Gui = &log;
    ZipMemberExt.clear();
  }
  void TearDown() override {
    Gui = nullptr;
    ZipMemberExt.clear();
    CloseFile(f);
  }
  MessageLog log;
  RecordFile f;
  kvtest::TempDir dir;
};

// The one writer behind every save: the old file stays whole on failure, a
// replaced file keeps its permissions, and no temporary file is left.
TEST_F(FileHelpers, ReplaceFileWithSwapsInWholeFilesOnly) {
  namespace fs = std::filesystem;
  const Bytes data = Counting(70000);
  const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
  const fs::path kept = dir / "kept.trd";
  kvtest::WriteFileText(kept, "old");
  fs::permissions(kept, privateMode);
  ASSERT_TRUE(ReplaceFileWith(kept.string(), data.data(), data.size()));
  EXPECT_EQ(kvtest::ReadFileBytes(kept), data);
  EXPECT_EQ(fs::status(kept).permissions() & fs::perms::all, privateMode);

  const fs::path fresh = dir / "fresh.sna";
  ASSERT_TRUE(ReplaceFileWith(fresh.string(), data.data(), 0));
  EXPECT_EQ(fs::file_size(fresh), 0u);

  struct Case {
    const char *what;
    fs::path target;
    int err;
  };
  fs::create_directory(dir / "folder");
  const Case refused[] = {
      {"a missing folder", dir / "no" / "a.sna", ENOENT},
      {"a folder in the way", dir / "folder", EISDIR},
  };
  for (const Case &c : refused) {
    SCOPED_TRACE(c.what);
    errno = 0;
    EXPECT_FALSE(ReplaceFileWith(c.target.string(), data.data(), data.size()));
    EXPECT_EQ(errno, c.err);
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  size_t entries = 0;
  for (const auto &e : fs::directory_iterator(dir.path()))
    entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 2u); // kept.trd and fresh.sna, no temporary file
}

// Under a small file-size limit a write stops part-way and the next one
// fails, as on a full disk: the save says so, the old file stays whole and
// the fresh file is gone; a file within the limit still goes through.
TEST_F(FileHelpers, AWriteThatStopsPartWayLeavesTheOldFileAndNothingElse) {
  namespace fs = std::filesystem;
  const fs::path target = dir / "old.sna";
  const Bytes old = Counting(3000), data = Counting(5000);
  kvtest::WriteFileBytes(target, old);
  auto onlyTheOldFile = [&]() -> std::string {
    size_t entries = 0;
    for (const auto &e : fs::directory_iterator(dir.path()))
      entries += e.path() != target ? 1 : 0;
    return kvtest::ReadFileBytes(target) == old && entries == 0 ? "" : "the old file is not left alone";
  };
  const std::string child = kvtest::InChildWithFileSizeLimit(1000, [&]() -> std::string {
    errno = 0;
    if (ReplaceFileWith(target.string(), data.data(), data.size()) || errno != EFBIG)
      return std::string("one write: ") + std::strerror(errno);
    if (std::string left = onlyTheOldFile(); !left.empty())
      return left;
    ReplacementFile f;
    if (!BeginReplacement(f, target.string()) || !AppendToReplacement(f, data.data(), 600))
      return "the first 600 bytes";
    if (AppendToReplacement(f, data.data() + 600, 600) || errno != EFBIG)
      return "the next 600 bytes";
    AbandonReplacement(f);
    if (f.Fd >= 0)
      return "still open";
    if (std::string left = onlyTheOldFile(); !left.empty())
      return left;
    return ReplaceFileWith(target.string(), data.data(), 1000) ? "" : "1000 bytes";
  });
  EXPECT_EQ(child, "");
  EXPECT_EQ(kvtest::ReadFileBytes(target), Bytes(data.begin(), data.begin() + 1000));
}

// A name that is a link, as a dotfile manager keeps settings: the save goes
// to the file the link finally names, through any chain of links (a relative
// target read from the link's own folder), and the links stay as they were.
TEST_F(FileHelpers, ReplaceFileWithWritesThroughLinksAndKeepsThem) {
  namespace fs = std::filesystem;
  const Bytes data = Counting(5000);
  const fs::path links = dir / "links", real = dir / "real", other = dir / "other";
  for (const fs::path &p : {links, real, other})
    fs::create_directory(p);
  const fs::perms privateMode = fs::perms::owner_read | fs::perms::owner_write;
  struct Case {
    const char *what;
    std::vector<std::pair<fs::path, fs::path>> chain; // each link and what it holds
    fs::path file;                                    // the file the chain names
    bool exists;
  };
  const Case cases[] = {
      {"a link", {{links / "a.sna", real / "a.sna"}}, real / "a.sna", true},
      {"a link to a link", {{links / "b.sna", other / "b.sna"}, {other / "b.sna", "../real/b.sna"}}, real / "b.sna",
       true},
      {"a relative link", {{links / "c.sna", "../real/c.sna"}}, real / "c.sna", true},
      {"a link to a file not made yet", {{links / "d.sna", "../real/d.sna"}}, real / "d.sna", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    if (c.exists) {
      kvtest::WriteFileText(c.file, "old");
      fs::permissions(c.file, privateMode);
    }
    for (const auto &[link, to] : c.chain)
      fs::create_symlink(to, link);
    const fs::path name = c.chain.front().first;
    ASSERT_TRUE(ReplaceFileWith(name.string(), data.data(), data.size())) << std::strerror(errno);
    for (const auto &[link, to] : c.chain) {
      ASSERT_TRUE(fs::is_symlink(link)) << link;
      EXPECT_EQ(fs::read_symlink(link), to);
    }
    EXPECT_EQ(kvtest::ReadFileBytes(c.file), data);
    if (c.exists) {
      EXPECT_EQ(fs::status(c.file).permissions() & fs::perms::all, privateMode);
    }
  }
  // Nothing beside the links or the files but what the cases made.
  auto count = [](const fs::path &folder) { return std::distance(fs::directory_iterator(folder), {}); };
  EXPECT_EQ(count(links), 4);
  EXPECT_EQ(count(real), 4);
  EXPECT_EQ(count(other), 1);

  // A chain that never ends, and a link into a folder that is not there.
  fs::create_symlink("e2.sna", links / "e1.sna");
  fs::create_symlink("e1.sna", links / "e2.sna");
  fs::create_symlink(dir / "no" / "f.sna", links / "f.sna");
  const std::pair<fs::path, int> refused[] = {{links / "e1.sna", ELOOP}, {links / "f.sna", ENOENT}};
  for (const auto &[name, err] : refused) {
    SCOPED_TRACE(name.string());
    errno = 0;
    EXPECT_FALSE(ReplaceFileWith(name.string(), data.data(), data.size()));
    EXPECT_EQ(errno, err);
    EXPECT_TRUE(fs::is_symlink(name));
  }
  EXPECT_EQ(count(links), 7);
  EXPECT_FALSE(fs::exists(dir / "no"));
}

// A write through a link that stops part-way leaves the link, its file and
// both folders as they were; one within the limit then reaches the file.
TEST_F(FileHelpers, AFailedWriteThroughALinkLeavesTheLinkAndItsFile) {
  namespace fs = std::filesystem;
  const fs::path links = dir / "links", real = dir / "real";
  fs::create_directory(links);
  fs::create_directory(real);
  const Bytes old = Counting(3000), data = Counting(5000);
  kvtest::WriteFileBytes(real / "old.sna", old);
  fs::create_symlink("../real/old.sna", links / "old.sna");
  const std::string child = kvtest::InChildWithFileSizeLimit(1000, [&]() -> std::string {
    errno = 0;
    if (ReplaceFileWith((links / "old.sna").string(), data.data(), data.size()) || errno != EFBIG)
      return std::string("the write: ") + std::strerror(errno);
    if (!fs::is_symlink(links / "old.sna") || fs::read_symlink(links / "old.sna") != "../real/old.sna")
      return "the link changed";
    if (kvtest::ReadFileBytes(real / "old.sna") != old)
      return "the file changed";
    if (std::distance(fs::directory_iterator(links), {}) != 1 || std::distance(fs::directory_iterator(real), {}) != 1)
      return "a file is left behind";
    return ReplaceFileWith((links / "old.sna").string(), data.data(), 1000) ? "" : "1000 bytes";
  });
  EXPECT_EQ(child, "");
  ASSERT_TRUE(fs::is_symlink(links / "old.sna"));
  EXPECT_EQ(fs::read_symlink(links / "old.sna"), "../real/old.sna");
  EXPECT_EQ(kvtest::ReadFileBytes(real / "old.sna"), Bytes(data.begin(), data.begin() + 1000));
  EXPECT_EQ(std::distance(fs::directory_iterator(real), {}), 1);
}

// A replacement dropped unfinished closes and removes its fresh file.
TEST_F(FileHelpers, AReplacementDroppedUnfinishedLeavesNothing) {
  const std::string target = (dir / "a.sna").string();
  int fd = -1;
  {
    ReplacementFile f;
    ASSERT_TRUE(BeginReplacement(f, target));
    ASSERT_TRUE(AppendToReplacement(f, "x", 1));
    fd = f.Fd;
  }
  errno = 0;
  EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "the descriptor is still open";
  EXPECT_EQ(errno, EBADF);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST_F(FileHelpers, SeekByteKeepsTheRecordSize) {
  const Bytes data = Counting(2000);
  kvtest::WriteFileBytes(dir / "a.wav", data);
  AssignFile(f, (dir / "a.wav").string());
  OpenForRead(f, 512, f.Name);
  ASSERT_TRUE(SeekByte(f, 44));
  Bytes got(512);
  EXPECT_EQ(BlockRead(f, got.data(), 1), 1);
  EXPECT_EQ(got, Bytes(data.begin() + 44, data.begin() + 556));
  // Three more records do not fit: one whole record is counted.
  Bytes rest(3 * 512);
  EXPECT_EQ(BlockRead(f, rest.data(), 3), 2);
}

TEST_F(FileHelpers, FailedTryOpenForReadShowsTheBoxAndFilesOpenReadWriteAgain) {
  const std::string missing = (dir / "none.sna").string();
  AssignFile(f, missing);
  EXPECT_FALSE(TryOpenForRead(f, 1, missing));
  EXPECT_EQ(log.Shown, std::vector<std::string>{"ERROR| Can't load " + missing});
  EXPECT_EQ(FileOpenMode, FileModeReadWrite);

  kvtest::WriteFileBytes(dir / "b.bin", {1, 2, 3});
  RecordFile g;
  AssignFile(g, (dir / "b.bin").string());
  ASSERT_TRUE(ResetFile(g, 1));
  const uint8_t x = 9;
  EXPECT_EQ(BlockWrite(g, &x, 1), 1) << "opened for writing too";
  CloseFile(g);
  EXPECT_EQ(kvtest::ReadFileBytes(dir / "b.bin"), (Bytes{9, 2, 3}));

  ASSERT_TRUE(TryOpenForRead(g, 1, g.Name));
  EXPECT_EQ(BlockWrite(g, &x, 1), 0) << "opened read-only";
  EXPECT_EQ(FileOpenMode, FileModeReadWrite);
  CloseFile(g);
}

TEST_F(FileHelpers, OpenForReadOfAMissingFileIsFatalWithItsPath) {
  const std::string rom = (dir / "48.rom").string();
  AssignFile(f, rom);
  EXPECT_EXIT(OpenForRead(f, 16384, rom), testing::ExitedWithCode(1), "BOX\\[ Can't load " + rom + "\\]");
}

TEST_F(FileHelpers, CreateForWriteTruncates) {
  kvtest::WriteFileBytes(dir / "out.bin", Counting(100));
  AssignFile(f, (dir / "out.bin").string());
  CreateForWrite(f, 4);
  const Bytes rec = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(BlockWrite(f, rec.data(), 2), 2);
  EXPECT_EQ(FileSizeBytes(f), 8);
  CloseFile(f);
  EXPECT_EQ(kvtest::ReadFileBytes(dir / "out.bin"), rec);
  AssignFile(f, (dir / "no" / "out.bin").string());
  EXPECT_EXIT(CreateForWrite(f, 1), testing::ExitedWithCode(1), "no/out.bin");
}

TEST_F(FileHelpers, SnapReadDeliversWhatTheSourceHolds) {
  const Bytes member = Counting(100);
  struct Case {
    uint32_t Size;     // ZipSnapSize: the member's bytes in the buffer
    uint32_t Pos;      // ZipSnapReadPos before the read
    uint32_t Count;    // bytes asked for
    uint32_t Got;      // bytes delivered
  } cases[] = {
      {100, 0, 30, 30}, {100, 90, 30, 10}, {100, 100, 5, 0}, {100, 150, 5, 0},
      {500, 90, 30, 10}, // a size past the buffer is held to the buffer
      {40, 30, 30, 10},
  };
  ZipMemberExt = ".Z80";
  ZipSnapBuffer = member;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.Size << " " << c.Pos << " " << c.Count);
    ZipSnapSize = c.Size;
    ZipSnapReadPos = c.Pos;
    Bytes got(c.Count, 0xEE);
    EXPECT_EQ(SnapRead(f, got.data(), c.Count), c.Got);
    for (uint32_t i = 0; i < c.Got; ++i)
      ASSERT_EQ(got[i], member[c.Pos + i]) << i;
    for (uint32_t i = c.Got; i < c.Count; ++i)
      ASSERT_EQ(got[i], 0xEE) << "nothing written past the delivered bytes";
    EXPECT_EQ(ZipSnapReadPos, std::max(c.Pos, std::min(c.Pos + c.Count, std::min<uint32_t>(c.Size, 100))));
  }

  // From the file: a short read at its end.
  ZipMemberExt.clear();
  kvtest::WriteFileBytes(dir / "s.z80", Counting(50));
  AssignFile(f, (dir / "s.z80").string());
  OpenForRead(f, 1, f.Name);
  Bytes got(40);
  EXPECT_EQ(SnapRead(f, got.data(), 40), 40u);
  EXPECT_EQ(SnapRead(f, got.data(), 40), 10u);
  EXPECT_EQ(SnapRead(f, got.data(), 40), 0u);
}

} // namespace
