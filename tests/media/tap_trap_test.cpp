// The TAP loader trap called directly, with the registers and memory the
// ROM would leave: what lands in memory, IX, DE, the result and the file
// position after each call.
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/z80_core.h"
#include "frontend/window_caption.h"
#include "machine/fatal_error.h"
#include "machine/memory_banks.h"
#include "media/tape.h"
#include "support/test_support.h"
#include "tape_fixtures.h"

using namespace tapetest;

namespace {

// A TAP block: length, flag, data, checksum (XOR of flag and data unless given).
Bytes &Block(Bytes &t, uint8_t flag, const std::vector<uint8_t> &data, int checksum = -1) {
  uint8_t x = flag;
  for (uint8_t d : data)
    x ^= d;
  // The stored length counts the flag and checksum too: 17 data bytes give 19. For flag FF and
  // data 7, 8 the checksum is FF ^ 07 ^ 08 = F0.
  t.U16(static_cast<uint32_t>(data.size()) + 2).U8(flag).Raw(data);
  return t.U8(checksum < 0 ? x : static_cast<uint8_t>(checksum));
}

std::vector<uint8_t> Counting(size_t n, uint8_t start = 1) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = static_cast<uint8_t>(start + i);
  return v;
}

// Tests open a tape and call the trap through Ask, which plays the ROM's part. The file position
// carries over from one Ask to the next, so the order of calls matters.
class TapTrapTest : public ::testing::Test {
protected:
  kvtest::TempDir dir;

  void SetUp() override {
    std::memset(MemoryBanks, 0, sizeof MemoryBanks);
    // Bank 9 is the ROM in the 48K map; the C3 fill shows whether a load wrote into it.
    std::memset(&MemoryBanks[9 * BankSize], 0xC3, BankSize);
    SetMap48K();
    TapClose();
  }
  void TearDown() override { TapClose(); }

  void Open(const Bytes &t) {
    auto path = dir / "t.tap";
    kvtest::WriteFileBytes(path, t.b);
    OpenTAP(path.string());
  }
  // The ROM asks for count bytes with this flag at ix.
  bool Ask(uint8_t flag, uint16_t count, uint16_t ix) {
    // The flag goes into bits 16 to 23, where A' is kept, because the ROM loader has swapped AF
    // with AF' before it reads the tape. The mask leaves the other three bytes alone.
    MainCpu.AF = (MainCpu.AF & 0xFF00FFFFu) | (static_cast<uint32_t>(flag) << 16);
    MainCpu.DE = count;
    MainCpu.IX = ix;
    return TapeLoadTrap();
  }
  std::vector<uint8_t> Memory(uint16_t at, size_t n) {
    std::vector<uint8_t> v;
    for (size_t i = 0; i < n; ++i)
      v.push_back(MemReadByte(static_cast<uint16_t>(at + i)));
    return v;
  }
};

TEST_F(TapTrapTest, HeaderThenDataInFileOrderThenRewind) {
  Bytes t;
  Block(t, 0x00, Counting(17, 0x10));
  Block(t, 0xFF, Counting(300, 0x40));
  Open(t);

  EXPECT_TRUE(Ask(0x00, 17, 0x8000));
  EXPECT_EQ(Memory(0x8000, 17), Counting(17, 0x10));
  EXPECT_EQ(MainCpu.IX, 0x8011u);
  EXPECT_EQ(MainCpu.DE, 0u);

  EXPECT_TRUE(Ask(0xFF, 300, 0x9000));
  EXPECT_EQ(Memory(0x9000, 300), Counting(300, 0x40));
  EXPECT_EQ(MainCpu.IX, 0x9000u + 300);

  // After the last block the tape starts again with the first.
  EXPECT_TRUE(Ask(0x00, 17, 0xA000));
  EXPECT_EQ(Memory(0xA000, 17), Counting(17, 0x10));
}

// The second Ask succeeds only if the first moved past the two unread bytes and the checksum.
TEST_F(TapTrapTest, LongerBlockLoadsWhatWasAskedAndSkipsTheRest) {
  Bytes t;
  Block(t, 0x00, Counting(19));
  Block(t, 0xFF, {0xAA});
  Open(t);
  EXPECT_TRUE(Ask(0x00, 17, 0x8000));
  auto want = Counting(17);
  want.push_back(0);
  EXPECT_EQ(Memory(0x8000, 18), want);
  EXPECT_TRUE(Ask(0xFF, 1, 0x8100));
  EXPECT_EQ(MemReadByte(0x8100), 0xAA);
}

// A flag mismatch leaves IX and DE as they were but still moves the tape on, so asking again gets
// the second block.
TEST_F(TapTrapTest, WrongFlagConsumesTheBlockAndWritesNothing) {
  Bytes t;
  Block(t, 0x00, Counting(17));
  Block(t, 0xFF, {7, 8});
  Open(t);
  EXPECT_FALSE(Ask(0xFF, 2, 0x8000));
  EXPECT_EQ(Memory(0x8000, 17), std::vector<uint8_t>(17, 0));
  EXPECT_EQ(MainCpu.IX, 0x8000u);
  EXPECT_EQ(MainCpu.DE, 2u);
  EXPECT_TRUE(Ask(0xFF, 2, 0x8000));
  EXPECT_EQ(Memory(0x8000, 2), (std::vector<uint8_t>{7, 8}));
}

// This failure still leaves DE at 0 and IX after the last byte stored, 0x4000 + 6000 = 0x5770. The
// checksum is 0x8F, so the zero at that address shows it was not written to memory.
TEST_F(TapTrapTest, ShorterBlockLoadsWhatItHoldsAndFails) {
  Bytes t;
  Block(t, 0xFF, Counting(6000));
  Open(t);
  EXPECT_FALSE(Ask(0xFF, 6912, 0x4000));
  EXPECT_EQ(Memory(0x4000, 6000), Counting(6000));
  EXPECT_EQ(MemReadByte(0x4000 + 6000), 0);
  EXPECT_EQ(MainCpu.DE, 0u);
  EXPECT_EQ(MainCpu.IX, 0x4000u + 6000);
}

TEST_F(TapTrapTest, WrongChecksumStillLoads) {
  Bytes t;
  Block(t, 0xFF, {1, 2, 3}, 0x55);
  Open(t);
  EXPECT_TRUE(Ask(0xFF, 3, 0x8000));
  EXPECT_EQ(Memory(0x8000, 3), (std::vector<uint8_t>{1, 2, 3}));
}

// Sixteen bytes fill 0xFFF0 to 0xFFFF and the rest wrap to 0x0000, in the ROM. Those writes go to
// the sink bank, whose first byte becomes the 17th loaded, 17.
TEST_F(TapTrapTest, LoadWrapsIxAndRomKeepsItsBytes) {
  Bytes t;
  Block(t, 0xFF, Counting(32));
  Open(t);
  EXPECT_TRUE(Ask(0xFF, 32, 0xFFF0));
  EXPECT_EQ(Memory(0xFFF0, 16), Counting(16));
  EXPECT_EQ(MainCpu.IX, 0x0010u);
  EXPECT_EQ(Memory(0x0000, 16), std::vector<uint8_t>(16, 0xC3));
  EXPECT_EQ(MemoryBanks[BankWriteSink * BankSize], 17);
}

TEST_F(TapTrapTest, BlockCutShortByTheEndOfTheFile) {
  struct Case {
    const char *name;
    size_t keep; // bytes of the whole block left in the file
    // Two length bytes and the flag precede the data, so keep = 8 leaves 5 data bytes. With 13 all
    // ten are stored, but the missing checksum fails the load.
    size_t stored;
  };
  // A 10-byte data block is 14 bytes in the file.
  for (const Case &c : {Case{"checksum missing", 13, 10}, Case{"data cut", 8, 5}, Case{"flag only", 3, 0},
                        Case{"half a length", 1, 0}}) {
    // Clears memory and closes the tape, so bytes from the previous case cannot pass for loaded
    // ones.
    SetUp();
    Bytes whole;
    Block(whole, 0xFF, Counting(10));
    Bytes t;
    t.b.assign(whole.b.begin(), whole.b.begin() + static_cast<long>(c.keep));
    Open(t);
    EXPECT_FALSE(Ask(0xFF, 10, 0x8000)) << c.name;
    EXPECT_EQ(Memory(0x8000, 10), [&] {
      auto v = Counting(10);
      std::fill(v.begin() + static_cast<long>(c.stored), v.end(), 0);
      return v;
    }()) << c.name;
    EXPECT_EQ(MainCpu.IX, 0x8000u + c.stored) << c.name;
  }
}

// Each bad block uses up one Ask. The lone FF of the second must be stepped over, or the next
// length would be read as FF 03 instead of 03 00.
TEST_F(TapTrapTest, LengthsBelowTwoAreFailedBlocks) {
  Bytes t;
  t.U16(0);
  t.U16(1).U8(0xFF);
  Block(t, 0xFF, {9});
  Open(t);
  EXPECT_FALSE(Ask(0xFF, 1, 0x8000));
  EXPECT_FALSE(Ask(0xFF, 1, 0x8000));
  EXPECT_TRUE(Ask(0xFF, 1, 0x8000));
  EXPECT_EQ(MemReadByte(0x8000), 9);
}

TEST_F(TapTrapTest, NoTapeOrEmptyFileFails) {
  EXPECT_FALSE(Ask(0xFF, 1, 0x8000));
  EXPECT_EQ(MainCpu.DE, 1u);
  // Rewinding an empty file finds no block either, so repeated calls must fail and return instead
  // of looping.
  Open(Bytes{});
  EXPECT_FALSE(Ask(0xFF, 1, 0x8000));
  EXPECT_FALSE(Ask(0xFF, 1, 0x8000));
}

TEST_F(TapTrapTest, ProgramMadeByZmakebasIsServedBlockByBlock) {
  if (!kvtest::HaveTool("zmakebas"))
    GTEST_SKIP() << "zmakebas is not installed";
  kvtest::WriteFileText(dir / "p.bas", "10 PRINT \"TAPE\"\n20 STOP\n");
  ASSERT_EQ(kvtest::RunCommand("cd '" + dir.path().string() + "' && zmakebas -a 10 -n prog -o p.tap p.bas"), 0);
  auto bytes = kvtest::ReadFileBytes(dir / "p.tap");
  ASSERT_GT(bytes.size(), 24u);
  OpenTAP((dir / "p.tap").string());
  EXPECT_EQ(CaptionFileTitle, " - p.tap");
  ASSERT_TRUE(Ask(0x00, 17, 0x5C00));
  EXPECT_EQ(Memory(0x5C00, 17), std::vector<uint8_t>(bytes.begin() + 3, bytes.begin() + 20));
  EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 8), "prog");
  // The header bytes start at offset 3 and hold the data length at 11 and 12, so at 14 and 15 in
  // the file. A checksum, a length word and a flag follow the header, which puts the data at 24.
  const uint16_t program = static_cast<uint16_t>(bytes[14] | (bytes[15] << 8));
  ASSERT_TRUE(Ask(0xFF, program, 0x5CCB));
  EXPECT_EQ(Memory(0x5CCB, program), std::vector<uint8_t>(bytes.begin() + 24, bytes.begin() + 24 + program));
}

// While the command line is taken; a running machine only gets the box.
TEST(TapOpenDeathTest, MissingFileIsFatal) {
  // The statement runs in a child process, so CommandLineLoading is unchanged here and the exit
  // ends only the child. The text is a pattern matched against the child's error output.
  EXPECT_EXIT(
      {
        CommandLineLoading = 1;
        OpenTAP("/nonexistent/x.tap");
      },
      ::testing::ExitedWithCode(1), " Can't load /nonexistent/x.tap");
}

} // namespace
