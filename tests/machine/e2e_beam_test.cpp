// A started 48K machine on the free ROM, its timed handlers installed: a
// store into the screen by a running LD (HL),A shows in the beam capture of
// that frame only from the cell the beam reaches after the store.
#include <gtest/gtest.h>

#include "machine/startup_fixture.h"

namespace {

// Screen-bank offset of the pixel byte of line y, column col.
uint16_t PixelOffset(int y, int col) {
  return static_cast<uint16_t>(((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | col);
}

// First grid T-state of the paper cell that shows this pixel byte.
int CellStart(uint16_t pixelOffset) {
  for (int t = 0; t < BeamGridLength; ++t)
    if (CellKind[t] == 2 && PixelAddr[t] == pixelOffset)
      return t;
  return -1;
}

} // namespace

TEST(E2eBeam, ScreenStoreLandsInTheCaptureAtItsTState) {
  kvtest::StartedMachine m;
  m.Start();
  m.RunFrames(100);
  ASSERT_EQ(SkipFrames, 0);
  const uint8_t code[] = {0x77, 0x18, 0xFE}; // LD (HL),A; JR $
  for (size_t i = 0; i < sizeof code; ++i)
    MemWriteByte(static_cast<uint16_t>(0x8000 + i), code[i]);

  const int y = 100, col = 12;
  const uint16_t pixel = PixelOffset(y, col);
  const uint16_t attr = static_cast<uint16_t>(0x1800 + (y / 8) * 32 + col);
  const int cellT = CellStart(pixel);
  ASSERT_GT(cellT, 0);
  const uint32_t cell = CellOffset[cellT];
  constexpr uint8_t OldAttr = 0x38, NewAttr = 0x17;

  // LD (HL),A stores after its 7 T-states; the pixel byte is read two
  // T-states into the cell, the attribute at its start.
  const struct {
    bool toAttr;
    int start; // T-state of the LD relative to the cell's first
    bool seen;
  } cases[] = {
      {false, -600, true}, {false, -3, true}, {false, -2, false}, {false, 600, false},
      {true, -600, true},  {true, -5, true},  {true, -4, false},  {true, 600, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.toAttr ? "attribute" : "pixels") << " stored at cell " << c.start);
    m.RunFrames(1); // the capture of this frame has not reached the paper yet
    MemWriteByte(static_cast<uint16_t>(0x4000 + pixel), 0);
    MemWriteByte(static_cast<uint16_t>(0x4000 + attr), OldAttr);
    MainCpu.IFF1 = MainCpu.IFF2 = 0; // no interrupt while the program spins
    MainCpu.PC = 0x8000;
    MainCpu.HL = 0x4000u + (c.toAttr ? attr : pixel);
    RegLo(MainCpu.AF) = c.toAttr ? NewAttr : 0xAA; // A
    MainCpu.Tacts = cellT + c.start;
    CpuStep();
    ASSERT_EQ(MainCpu.PC, 0x8001u);
    m.RunFrames(1); // the frame end completes the capture
    const uint8_t shownPixels = CellBufferLive[cell];
    const uint8_t shownColour = CellBufferLive[cell + 1];
    if (c.toAttr) {
      EXPECT_EQ(shownPixels, 0);
      EXPECT_EQ(shownColour, (AttrColours[c.seen ? NewAttr : OldAttr] >> 8));
    } else {
      EXPECT_EQ(shownPixels, c.seen ? 0xAA : 0);
      EXPECT_EQ(shownColour, AttrColours[OldAttr] >> 8);
    }
  }
}
