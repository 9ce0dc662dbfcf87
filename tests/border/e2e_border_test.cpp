// End to end: a map exported by "Save Asm", assembled through the sjasmplus
// stand-in (pasmo underneath) and loaded into a started 48K machine, plays
// in the beam capture as the map says, line by line and T-state by
// T-state, from the map's first line on.
#include "border_fixture.h"

#include <QComboBox>

#include "machine/startup_fixture.h"
#include "media/snapshots.h"

namespace {

namespace fs = std::filesystem;

// Grid T-state of the beam capture at which map cell (0, 0) shows, on a
// 48K: the program's first OUT after the frame interrupt, plus the capture's
// own lag. Every cell (L, T) shows at this + 224 L + T.
constexpr int MapStartInCapture = 3613;

class E2eBorder : public kvtest::BorderWindows {};

// A map of every kind of run: line 0 one run of Color 1, then lines with
// short first runs, runs of 13 to 15 cells (never written to the port),
// runs of Black and of the Background, and a last line ending in Color 6.
void BuildPlayedMap() {
  const uint8_t kSlots[] = {2, 5, 0, 7, 3, 6, 1, 4};
  const int lengths[] = {12, 13, 24, 14, 15, 25, 18, 36, 27, 12, 40, 16};
  for (int line = 0; line < BorderLines; ++line) {
    uint8_t *cells = &BorderMap[line * BorderTacts];
    if (line == 0) {
      std::fill(cells, cells + BorderTacts, 1);
      continue;
    }
    int t = 0, k = line;
    std::vector<std::pair<int, uint8_t>> runs;
    if (line % 3 != 0)
      runs.push_back({4 + line % 8, kSlots[line % 8]}); // a short first run
    else
      runs.push_back({12 + line % 7, kSlots[line % 8]});
    t = runs.back().first;
    while (BorderTacts - t >= 24) {
      const int n = std::min(lengths[k++ % 12], BorderTacts - t - 12);
      uint8_t s = kSlots[(k * 3) % 8];
      if (s == runs.back().second)
        s = kSlots[(k * 3 + 1) % 8];
      runs.push_back({n, s});
      t += n;
    }
    uint8_t last = line == BorderLines - 1 ? 6 : kSlots[(k * 5) % 8];
    if (last == runs.back().second)
      last = last == 6 ? 3 : 6;
    runs.push_back({BorderTacts - t, last});
    t = 0;
    for (const auto &[n, s] : runs)
      for (int i = 0; i < n; ++i)
        cells[t++] = s;
  }
}

// The ZX colour the border holds during each map cell: a run changes it at
// its start when the export writes it to the port (12 cells or more, but not
// 13 to 15); the other runs show the colour before them.
std::vector<uint8_t> ExpectedColours() {
  std::vector<uint8_t> colour(BorderMapSize);
  auto zx = [](uint8_t slot) -> uint8_t {
    slot = BorderEffectiveSlot(slot);
    if (slot == SlotBackground)
      slot = BorderBackgroundSlot;
    return slot == SlotBlack ? 0 : BorderSlotPalette[slot];
  };
  uint8_t now = zx(BorderMap[BorderMapSize - 1]); // what the previous pass left
  for (int line = 0; line < BorderLines; ++line) {
    int t = 0;
    while (t < BorderTacts) {
      const uint8_t slot = BorderMap[line * BorderTacts + t];
      int n = 0;
      while (t + n < BorderTacts && BorderMap[line * BorderTacts + t + n] == slot)
        ++n;
      if (n >= 12 && !(n >= 13 && n <= 15))
        now = zx(slot);
      for (int i = 0; i < n; ++i)
        colour[static_cast<size_t>(line * BorderTacts + t + i)] = now;
      t += n;
    }
  }
  return colour;
}

// The border colour the capture holds at grid T-state g (a border cell).
uint8_t CapturedColour(uint32_t g) {
  const uint32_t cell = CellOffset[g & ~3u];
  const uint8_t pixels = CellBufferLive[cell], colours = CellBufferLive[cell + 1];
  // Two pixels a T-state; a set pixel shows the colour before the change.
  const bool before = (pixels & (0x80 >> (2 * (g & 3)))) != 0;
  return before ? (colours & 15) : (colours >> 4);
}

struct Comparison {
  int compared = 0;      // border T-states held against the map
  int firstBadLine = -1; // map line of the first difference
  int firstBadTact = -1;
  int got = 0, want = 0;
};

Comparison Compare(const std::vector<uint8_t> &want, int start, int frameLength) {
  Comparison c;
  for (int g = start; g < frameLength; ++g) {
    if (CellKind[g] != 1)
      continue;
    const int cell = g - start;
    if (cell >= BorderMapSize)
      break;
    ++c.compared;
    const uint8_t got = CapturedColour(static_cast<uint32_t>(g));
    if (got != want[static_cast<size_t>(cell)] && c.firstBadLine < 0) {
      c.firstBadLine = cell / BorderTacts;
      c.firstBadTact = cell % BorderTacts;
      c.got = got;
      c.want = want[static_cast<size_t>(cell)];
    }
  }
  return c;
}

TEST_F(E2eBorder, ExportedProgramPlaysTheMapInTheBeamCapture) {
  if (!kvtest::HaveTool("pasmo") || !kvtest::HaveTool("python3"))
    GTEST_SKIP() << "pasmo and python3 run the sjasmplus stand-in";
  BuildPlayedMap();
  FBorder->BgrndComboBox->setCurrentIndex(3); // Color 4: Background runs use e
  FBorder->ColorBox(2)->setCurrentIndex(7);   // Color 2 white
  FBorder->ColorBox(6)->setCurrentIndex(2);   // Color 6 red
  const fs::path work = dir / "asm";
  fs::create_directories(work);
  dialogs.Names = {(work / "played.asm").string()};
  FBorder->SaveButton2->click();
  ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Messages[0];
  const std::vector<uint8_t> want = ExpectedColours();

  const fs::path standin = kvtest::TestSourceDir() / "support" / "sjasmplus-standin";
  ASSERT_EQ(kvtest::RunCommand("cd '" + work.string() + "' && python3 '" + standin.string() + "' played.asm"), 0);
  const std::vector<uint8_t> sna = kvtest::ReadFileBytes(work / "played.sna");
  ASSERT_EQ(sna.size(), SnaSize48);

  kvtest::StartedMachine m;
  m.Start();
  m.RunFrames(100);
  ASSERT_EQ(SkipFrames, 0);
  ASSERT_EQ(FrameLength, 69888);
  ASSERT_EQ(LoadSNAImage(sna), "");
  // The set-up measures the frame over four interrupts; then the map plays
  // in every other frame, since 302 lines and the wait for the first one do
  // not fit in a 48K frame. Each drawn frame holds the map's lines 0 to 295.
  m.RunFrames(10);
  int drawn = 0;
  Comparison closest;
  for (int frame = 0; frame < 4; ++frame) {
    m.RunFrames(1);
    const Comparison c = Compare(want, MapStartInCapture, FrameLength);
    EXPECT_EQ(c.compared, 64 * 192 + 192 * 64 + 40 * 192) << "every border T-state of the frame";
    if (c.firstBadLine < 0)
      ++drawn;
    else if (c.firstBadLine > closest.firstBadLine)
      closest = c;
  }
  EXPECT_EQ(drawn, 2) << "closest other frame: first difference at map line " << closest.firstBadLine << ", tact "
                      << closest.firstBadTact << ": colour " << closest.got << ", map " << closest.want;
}

} // namespace
