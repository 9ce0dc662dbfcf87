// The pulse train of TZX files checked against Debian's tape2pulses, which
// lists the time between edges. Written differences:
//  - a standard-speed block plays 8064 pilot pulses before a header and 3220
//    before data; tape2pulses plays 8063 and 3223;
//  - pauses are compared as their own stretches: tape2pulses puts an edge at
//    the end of every pause, the player changes no level there;
//  - after a direct recording the player starts the next block at the level
//    the recording left, without an edge; tape2pulses has an edge there.
//  - tape2pulses starts its first pulse high.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "machine/machine_state.h"
#include "media/tape.h"
#include "support/test_support.h"
#include "tape_fixtures.h"

using namespace tapetest;

namespace {

// Run-length form of a list of durations: (length, how many in a row).
using Runs = std::vector<std::pair<uint64_t, uint64_t>>;

Runs RunsOf(const std::vector<uint64_t> &lengths) {
  Runs out;
  for (uint64_t l : lengths) {
    if (!out.empty() && out.back().first == l)
      out.back().second += 1;
    else
      out.push_back({l, 1});
  }
  return out;
}

// The player's train as stretches between edges: pauses stand alone, and
// pulses of one block without a level change between them (direct
// recordings) merge.
std::vector<uint64_t> PlayerStretches() {
  std::vector<uint64_t> out;
  bool lastWasPulse = false;
  uint8_t lastLevel = 0;
  uint32_t lastBlock = 0;
  TapePlaying = 1;
  for (size_t guard = 0; TapePlaying && guard < 4000000; ++guard) {
    const bool pause = TapePlayer.BlockDone || TapeBlockList[TapePlayer.Block].Kind == TapeKindPause;
    const uint64_t length = TapePlayer.PulseLength;
    const uint8_t level = TapePlayer.EarLevel;
    if (length != 0) {
      if (!pause && lastWasPulse && level == lastLevel && TapePlayer.Block == lastBlock)
        out.back() += length;
      else
        out.push_back(length);
      lastWasPulse = !pause;
      lastLevel = level;
      lastBlock = TapePlayer.Block;
    }
    TapePlayer.Clock = TapePlayer.PulseLength + 1;
    TapeEdge();
  }
  return out;
}

std::vector<uint64_t> ToolStretches(const std::filesystem::path &tape, const std::filesystem::path &out) {
  std::vector<uint64_t> lengths;
  if (kvtest::RunCommand("tape2pulses '" + tape.string() + "' '" + out.string() + "'") != 0)
    return lengths;
  std::ifstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    uint64_t l;
    if (s >> l && l != 0)
      lengths.push_back(l);
  }
  return lengths;
}

bool PilotDifference(const std::pair<uint64_t, uint64_t> &mine, const std::pair<uint64_t, uint64_t> &tool) {
  return mine.first == 2168 && tool.first == 2168 &&
         ((mine.second == 8064 && tool.second == 8063) || (mine.second == 3220 && tool.second == 3223));
}

void ComparePulses(const std::filesystem::path &tape, const kvtest::TempDir &dir) {
  auto bytes = kvtest::ReadFileBytes(tape);
  ASSERT_TRUE(ParseTZX(bytes.data(), static_cast<uint32_t>(bytes.size()))) << TapeParseError;
  TapePlayer.EarLevel = 0x40;
  TapeStartBlock();
  Runs mine = RunsOf(PlayerStretches());
  Runs tool = RunsOf(ToolStretches(tape, dir / "pulses.txt"));
  ASSERT_FALSE(tool.empty());
  size_t n = std::min(mine.size(), tool.size());
  for (size_t i = 0; i < n; ++i) {
    if (mine[i] == tool[i] || PilotDifference(mine[i], tool[i]))
      continue;
    FAIL() << tape.filename() << ": run " << i << " is " << mine[i].second << " x " << mine[i].first
           << ", tape2pulses has " << tool[i].second << " x " << tool[i].first;
  }
  EXPECT_EQ(mine.size(), tool.size()) << tape.filename();
}

class TzxPulsesTest : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  void SetUp() override {
    if (!kvtest::HaveTool("tape2pulses"))
      GTEST_SKIP() << "tape2pulses is not installed";
    MachineFamily = FamilyPentagon;
    TapeFree();
  }
};

TEST_F(TzxPulsesTest, StandardBlocksFromTapeconv) {
  if (!kvtest::HaveTool("zmakebas") || !kvtest::HaveTool("tapeconv"))
    GTEST_SKIP() << "zmakebas or tapeconv is not installed";
  kvtest::WriteFileText(dir / "p.bas", "10 FOR I=1 TO 10\n20 PRINT I\n30 NEXT I\n");
  ASSERT_EQ(kvtest::RunCommand("cd '" + dir.path().string() + "' && zmakebas -o p.tap p.bas && tapeconv p.tap p.tzx"), 0);
  ComparePulses(dir / "p.tzx", dir);
}

TEST_F(TzxPulsesTest, TurboBlocksFromSnap2tzx) {
  if (!kvtest::HaveTool("snap2tzx"))
    GTEST_SKIP() << "snap2tzx is not installed";
  // A 48K snapshot whose program loops where the stack returns to.
  Bytes sna;
  sna.U8(0x3F).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0).U16(0x5C3A).U16(0).U8(0).U8(0).U16(0).U16(0x8000);
  sna.U8(1).U8(7);
  std::vector<uint8_t> ram(49152);
  for (size_t i = 0; i < 6912; ++i)
    ram[i] = static_cast<uint8_t>(i * 7);
  ram[0x4000] = 0x02;
  ram[0x4001] = 0x80;
  ram[0x4002] = 0x18;
  ram[0x4003] = 0xFE;
  sna.Raw(ram);
  kvtest::WriteFileBytes(dir / "g.sna", sna.b);
  for (const char *speed : {"0", "5"}) {
    SetUp();
    ASSERT_EQ(kvtest::RunCommand("cd '" + dir.path().string() + "' && snap2tzx -s " + speed + " -o g.tzx g.sna >/dev/null"), 0);
    ComparePulses(dir / "g.tzx", dir);
  }
}

TEST_F(TzxPulsesTest, ToneSequenceDirectPauseAndPureData) {
  Bytes t = Tzx();
  t.U8(0x12).U16(1000).U16(3);
  t.U8(0x13).U8(3).U16(500).U16(600).U16(700);
  t.U8(0x15).U16(100).U16(10).U8(8).U24(2).Raw({0x80, 0x01});
  t.U8(0x20).U16(5);
  t.U8(0x14).U16(300).U16(600).U8(8).U16(7).U24(1).U8(0x40);
  t.U8(0x11).U16(1200).U16(400).U16(450).U16(350).U16(700).U16(20).U8(5).U16(3).U24(2).Raw({0x5A, 0xF0});
  t.U8(0x15).U16(79).U16(0).U8(4).U24(1).U8(0xB0);
  t.U8(0x12).U16(1000).U16(2);
  kvtest::WriteFileBytes(dir / "mix.tzx", t.b);
  ComparePulses(dir / "mix.tzx", dir);
}

TEST_F(TzxPulsesTest, GeneralizedDataWithRomTimings) {
  Bytes body;
  body.U16(20).U32(2).U8(2).U8(2).U32(20).U8(2).U8(2);
  body.U8(0).U16(2168).U16(0).U8(0).U16(667).U16(735);
  body.U8(0).U16(3223).U8(1).U16(1);
  body.U8(0).U16(855).U16(855).U8(0).U16(1710).U16(1710);
  body.Raw({0xFF, 0x3C, 0x90});
  Bytes t = Tzx().U8(0x19).U32(body.size()).Raw(body.b);
  t.U8(0x12).U16(1000).U16(2);
  kvtest::WriteFileBytes(dir / "gen.tzx", t.b);
  ComparePulses(dir / "gen.tzx", dir);
}

} // namespace
