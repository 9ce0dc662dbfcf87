// The beam capture: cells recorded as the beam passes them.
#include "cpu/z80_core.h"
#include "machine/frame_loop.h"
#include "machine/machine.h"
#include "machine/settings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class BeamCapture : public ::testing::Test {
protected:
  void SetUp() override {
    BuildBeamTables();
    std::memset(CellBufferLive, 0, sizeof CellBufferLive);
    std::memset(&MemoryBanks[5 * BankSize], 0, BankSize);
    ScreenIsBank5 = 1;
    TurboOn = 0;
    BrightBorder = 0;
    SkipFrames = 0;
    FrameSkipCounter = 0;
    FlashPhase = 1;
    BorderColour = 0;
    CaptureLastBorder = 0;
    MainCpu.Tacts = 0;
    CaptureToNow();
  }
  static uint8_t PixelByte(int line, int cell) { return CellBufferLive[line * 96 + cell * 2]; }
  static uint8_t ColourByte(int line, int cell) { return CellBufferLive[line * 96 + cell * 2 + 1]; }
  static void CaptureAt(int32_t t) {
    MainCpu.Tacts = t;
    CaptureToNow();
  }
};

TEST_F(BeamCapture, GridTables) {
  EXPECT_EQ(CellKind[3615], 0);
  EXPECT_EQ(CellKind[3616], 1);          // line 16, position 32: first cell
  EXPECT_EQ(CellOffset[3616], 0u);
  int t = (64 + 16) * 224 + 32 + 9 * 4; // first paper cell
  EXPECT_EQ(CellKind[t], 2);
  EXPECT_EQ(PixelAddr[t], 0);
  EXPECT_EQ(AttrAddr[t], 0x1800);
  int t2 = (64 + 16 + 9) * 224 + 32 + 10 * 4; // y = 9, x = 1
  EXPECT_EQ(PixelAddr[t2], (1 << 8) | (1 << 5) | 1);
  EXPECT_EQ(AttrAddr[t2], 0x1800 + 32 + 1);
  EXPECT_EQ(AttrColours[0x47], 0x0700 | 0x0800 | 0x8000); // bright white ink on bright black paper
  EXPECT_EQ(AttrColoursFlash[0x8A] >> 8, 0x21 ^ 0x00);    // paper 1 ink 2 exchanged
}

TEST_F(BeamCapture, BorderChangeSplitsTheCell) {
  // Each capture runs before the write that changes the border.
  BorderColour = 1;
  CaptureAt(14300);
  CaptureAt(14436); // end 14434: line 48, cell 16, phase 2
  BorderColour = 2;
  CaptureAt(14500);
  EXPECT_EQ(ColourByte(48, 16), (2 << 4) | 1);
  EXPECT_EQ(PixelByte(48, 16), 0xFC); // six pixels of the old colour (ink), two of the new
  EXPECT_EQ(ColourByte(48, 15), 1 << 4);
  EXPECT_EQ(ColourByte(48, 17), 2 << 4);
}

TEST_F(BeamCapture, SplitsAtEveryPhase) {
  const uint8_t masks[4] = {0xC0, 0xF0, 0xFC, 0xFF};
  for (int phase = 0; phase < 4; ++phase) {
    SetUp();
    BorderColour = 3;
    CaptureAt(20000);
    int base = 20 * 224 + 16 * 224 + 32 + 20 * 4; // line 20, cell 20
    CaptureAt(base + phase + 2);
    BorderColour = 6;
    CaptureAt(base + 40);
    EXPECT_EQ(PixelByte(20, 20), masks[phase]) << phase;
    EXPECT_EQ(ColourByte(20, 20), (6 << 4) | 3) << phase;
  }
}

TEST_F(BeamCapture, EarlyWriteCapturesNothing) {
  BorderColour = 5;
  CaptureAt(1);
  for (int i = 0; i < 96 * 2; ++i)
    EXPECT_EQ(CellBufferLive[i], 0);
}

TEST_F(BeamCapture, PaperWriteInEachTStateOfTheCell) {
  // Pixel write lands in T-state k of the cell's four; the capture runs 2 behind.
  int cellT = (64 + 16) * 224 + 32 + 9 * 4;
  for (int k = 0; k < 4; ++k) {
    SetUp();
    CaptureAt(cellT - 40);
    MainCpu.Tacts = cellT + k + 2;
    CaptureToNow();
    MemoryBanks[5 * BankSize + 0] = 0xAA;      // pixel byte of the cell
    MemoryBanks[5 * BankSize + 0x1800] = 0x17; // its attribute
    CaptureAt(cellT + 60);
    bool pixelSeen = PixelByte(64, 9) == 0xAA;
    bool attrSeen = ColourByte(64, 9) == (AttrColours[0x17] >> 8);
    EXPECT_EQ(pixelSeen, k < 3) << k;
    EXPECT_EQ(attrSeen, k == 0) << k;
  }
}

TEST_F(BeamCapture, FlashCellExchangedWhilePhaseClear) {
  MemoryBanks[5 * BankSize] = 0xF0;
  MemoryBanks[5 * BankSize + 0x1800] = 0x80 | (1 << 3) | 2; // flash, paper 1, ink 2
  FlashPhase = 0;
  CaptureAt(BeamGridLength + 200);
  EXPECT_EQ(ColourByte(64, 9), (2 << 4) | 1);
  FlashPhase = 1;
  CaptureAt(BeamGridLength + 200);
  EXPECT_EQ(ColourByte(64, 9), (1 << 4) | 2);
}

TEST_F(BeamCapture, TurboFollowsHalfTheTStates) {
  TurboOn = 1;
  TurboFactor = 2;
  BorderColour = 4;
  CaptureAt(2 * 20000);
  EXPECT_EQ(ColourByte((20000 - 2) / 224 - 16, 2), 4 << 4); // border cells of the lines passed
  EXPECT_EQ(ColourByte(20000 / 224 - 16 + 2, 2), 0);
  TurboOn = 0;
}

TEST_F(BeamCapture, SkippedFrameCapturesNothing) {
  SkipFrames = 1;
  FrameSkipCounter = 0;
  BorderColour = 7;
  CaptureAt(BeamGridLength + 200);
  EXPECT_EQ(ColourByte(100, 2), 0);
  SkipFrames = 0;
}

} // namespace

namespace {

TEST_F(BeamCapture, CapturesPastTheGridEndStayInside) {
  // A Pentagon frame is the whole grid; its last instruction may end past it,
  // and the frame worker's completing call lies far beyond.
  BorderColour = 2;
  CaptureAt(BeamGridLength + 23);
  EXPECT_EQ(CapturePos, static_cast<uint32_t>(BeamGridLength));
  EXPECT_EQ(ColourByte(CellLines - 1, CellsPerLine - 1), 2 << 4);
  BorderColour = 5;
  CaptureAt(BeamGridLength + 23);
  CaptureAt(BeamGridLength + 771680);
  EXPECT_EQ(CapturePos, 0u);
  EXPECT_EQ(ColourByte(CellLines - 1, CellsPerLine - 1), 2 << 4) << "nothing left to capture";
}

// OUT (FE),A run by the CPU step: the port writer captures up to the write.
TEST_F(BeamCapture, BorderProgramSplitsCellsAtTheWrite) {
  const uint8_t masks[4] = {0xC0, 0xF0, 0xFC, 0xFF};
  for (int phase = 0; phase < 4; ++phase) {
    SetUp();
    LayDownZ80Tables();
    SetMap48K();
    FrameLength = 69888;
    NextLineEvent = 1 << 30;
    MainCpu.SP = 0xC000;
    MainCpu.PC = 0x8000;
    MainCpu.AF = 3; // A = 3
    const uint8_t code[] = {0xD3, 0xFE, 0x3E, 0x06, 0xD3, 0xFE, 0x18, 0xFE}; // OUT (FE),A; LD A,6; OUT (FE),A; JR $
    for (size_t i = 0; i < sizeof code; ++i)
      MemWriteByte(static_cast<uint16_t>(0x8000 + i), code[i]);
    const int cellT = (30 + 16) * 224 + 32 + 5 * 4; // line 30, cell 5
    // The default handlers write at their first T-state; the capture runs 2 behind.
    MainCpu.Tacts = cellT - 400;
    CpuStep(); // border 3
    CpuStep(); // LD A,6
    MainCpu.Tacts = cellT + phase + 2;
    CpuStep(); // border 6 from here
    MainCpu.Tacts = cellT + 300;
    CaptureToNow();
    EXPECT_EQ(PixelByte(30, 5), masks[phase]) << phase;
    EXPECT_EQ(ColourByte(30, 5), (6 << 4) | 3) << phase;
    EXPECT_EQ(ColourByte(30, 4), 3 << 4) << phase;
    EXPECT_EQ(ColourByte(30, 6), 6 << 4) << phase;
  }
}

} // namespace
