// Record files: opening with the standard message, byte seeks and the
// snapshot reads from a file or the ZIP browser's memory copy.
#include <gtest/gtest.h>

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
