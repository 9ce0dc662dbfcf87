// SLT files: the level table read after the pages (offsets from the table's
// end, checked against the file), and saving an SLT, over the file it came
// from or elsewhere, with its levels kept.
#include <filesystem>

#include "snapshot_fixture.h"
#include "support/test_support.h"

using namespace snaptest;
using porttest::ResetMachine;

namespace {

struct Entry {
  uint16_t type, level;
  uint32_t length;
};

// A 48K machine saved as version 2, then the trailer: six bytes, the entries,
// the end entry and the levels' data (level l filled with 0x40 + l).
Bytes SltFile(const std::vector<Entry> &entries, size_t *tableEnd = nullptr) {
  Bytes f = SaveZ80Image();
  f.insert(f.end(), {0, 0, 0, 'S', 'L', 'T'});
  for (const Entry &e : entries) {
    const uint8_t rec[8] = {static_cast<uint8_t>(e.type), static_cast<uint8_t>(e.type >> 8),
                            static_cast<uint8_t>(e.level), static_cast<uint8_t>(e.level >> 8),
                            static_cast<uint8_t>(e.length), static_cast<uint8_t>(e.length >> 8),
                            static_cast<uint8_t>(e.length >> 16), static_cast<uint8_t>(e.length >> 24)};
    f.insert(f.end(), rec, rec + 8);
  }
  f.insert(f.end(), 8, 0);
  if (tableEnd)
    *tableEnd = f.size();
  for (const Entry &e : entries)
    f.insert(f.end(), e.length, static_cast<uint8_t>(0x40 + e.level));
  return f;
}

class SltTest : public SnapshotTest {
protected:
  void SetUp() override {
    SnapshotTest::SetUp();
    ResetMachine(FamilySinclair, Model48K);
    FillBanks({0, 2, 5}, 11);
    SetRegisters(2);
    SltMode = 1;
  }
  void TearDown() override {
    SltMode = 0;
    SltFileName.clear();
    SnapshotTest::TearDown();
  }
};

TEST_F(SltTest, LevelOffsetsCountFromTheEndOfTheTable) {
  size_t end = 0;
  const Bytes f = SltFile({{1, 0, 1000}, {2, 0, 50}, {1, 1, 2000}}, &end);
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(SltLevelOffset[0], end);
  EXPECT_EQ(SltLevelSize[0], 1000u);
  EXPECT_EQ(SltLevelOffset[1], end + 1050);
  EXPECT_EQ(SltLevelSize[1], 2000u);
  EXPECT_EQ(SltLevelSize[2], 0u);
  EXPECT_EQ(SltDataPos, SaveZ80Image().size());
}

TEST_F(SltTest, LevelsOutsideTheFileAreDropped) {
  size_t end = 0;
  Bytes f = SltFile({{1, 3, 100}, {1, 300, 5}, {1, 4, 100}}, &end);
  f.resize(f.size() - 1); // level 4 loses its last byte
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(SltLevelSize[3], 100u);
  EXPECT_EQ(SltLevelSize[4], 0u);
  for (uint32_t o : SltLevelOffset)
    EXPECT_LE(o, f.size());

  // A table cut inside its entries: no end entry, nothing past the file.
  f = SltFile({{1, 5, 10}, {1, 6, 10}});
  f.resize(SaveZ80Image().size() + 6 + 12);
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(SltLevelSize[5], 0u);
  EXPECT_EQ(SltLevelSize[6], 0u);
}

TEST_F(SltTest, SavingKeepsTheLevelsOverTheSameFileAndElsewhere) {
  kvtest::TempDir dir;
  const auto path = dir / "game.slt";
  kvtest::WriteFileBytes(path, SltFile({{1, 0, 300}, {1, 1, 700}}));
  SltFileName = path.string();
  LoadZ80(path.string());
  ASSERT_EQ(SltLevelSize[1], 700u);

  auto levelBytes = [](const Bytes &file, int level) {
    return Bytes(file.begin() + SltLevelOffset[level], file.begin() + SltLevelOffset[level] + SltLevelSize[level]);
  };
  // The memory packs differently now, so the trailer moves; saved twice over
  // itself, the table still points at each level's data.
  for (int round = 0; round < 2; ++round) {
    FillBanks({0, 2, 5}, 20 + round);
    SaveZ80(path.string(), true);
    const Bytes saved = kvtest::ReadFileBytes(path);
    EXPECT_EQ(SltDataPos, SaveZ80Image().size());
    EXPECT_EQ(levelBytes(saved, 0), Bytes(300, 0x40));
    EXPECT_EQ(levelBytes(saved, 1), Bytes(700, 0x41));
  }
  EXPECT_TRUE(gui.messages.empty());

  // Loading the saved file gives the same table.
  const uint32_t offset1 = SltLevelOffset[1];
  LoadZ80(path.string());
  EXPECT_EQ(SltLevelOffset[1], offset1);

  // Saved elsewhere: the new file has the levels, the table still reads the old one.
  const auto other = dir / "copy.slt";
  FillBanks({0, 2, 5}, 40);
  SaveZ80(other.string(), true);
  EXPECT_EQ(SltLevelOffset[1], offset1);
  SltFileName = other.string();
  LoadZ80(other.string());
  EXPECT_EQ(levelBytes(kvtest::ReadFileBytes(other), 1), Bytes(700, 0x41));

  // Without the flag no trailer is written.
  SaveZ80(other.string(), false);
  EXPECT_EQ(kvtest::ReadFileBytes(other).size(), SaveZ80Image().size());
}

} // namespace
