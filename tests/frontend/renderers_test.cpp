// Frame renderers: pictures from synthetic capture buffers and screen banks,
// compared with a straightforward per-pixel model of the same picture.
#include "frontend/renderers.h"
#include "machine/beam_capture.h"
#include "machine/frame_loop.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/palette_file.h"
#include "machine/port_bus.h"
#include "machine/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

// Scales all four bytes, the top one too, by the factor for level 0 to 4. nearbyint in the default
// rounding mode sends halves to the even neighbour: at level 2, byte 5 gives 2.5 and so 2, byte 3
// gives 1.5 and so 2.
uint32_t Dim(uint32_t p, int level) {
  const double f[5] = {1, 0.75, 0.5, 0.25, 0};
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i)
    out |= static_cast<uint32_t>(std::nearbyint(((p >> (8 * i)) & 0xFF) * f[level])) << (8 * i);
  return out;
}

// Averages byte by byte and rounds down, so no carry crosses into the next byte: FF and 00 give
// 7F.
uint32_t Avg(uint32_t a, uint32_t b) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i)
    out |= ((((a >> (8 * i)) & 0xFF) + ((b >> (8 * i)) & 0xFF)) >> 1) << (8 * i);
  return out;
}

// The renderers draw through global pointers into the two vectors held here, and SetUp puts the
// global settings back to a known state before each test.
class Renderers : public ::testing::Test {
protected:
  std::vector<uint32_t> bitmap, back;
  // The number last handed to the present hook; -1 stands for no call since it was last reset.
  int presented = -1;
  // The hook lambda captures nothing, so it finds the running fixture through this pointer.
  static Renderers *current;

  void SetUp() override {
    current = this;
    BuildRendererTables();
    BuildColourTable();
    // The values rise strictly with i, so no two entries are equal and a wrong colour index shows.
    // The top byte is never zero (entry 0 is 01030507), so losing it shows too.
    for (int i = 0; i < 16; ++i)
      PaletteColours[i] = 0x01000000u * (i + 1) + 0x00030507u * (i * 9 + 1);
    ScanlinesOn = 0;
    ScanlineLevel = 1;
    AntiFlickOn = 0;
    AntiFlickShow = 0;
    VideoFilter = 0;
    ScreenSizeMode = 2;
    UseOpenGL = 0;
    FullBorder = 0;
    PresentBitmapHook = [](int which) { current->presented = which; };
  }
  void TearDown() override {
    PresentBitmapHook = nullptr;
    // The global bitmap pointers lead into this fixture's vectors, which die with it.
    DetachRenderTarget();
  }

  // Widths are 48 cells of 8 pixels with the full border and 46 without. The DEADBEEF fill marks
  // pixels that no renderer has touched. assign may move the storage, so the global pointers are
  // set after it, and the rows after them.
  void MakeBitmap(int scale, bool fullBorder) {
    VideoScale = static_cast<uint8_t>(scale);
    FullBorder = fullBorder;
    ScreenBitmapWidth = (fullBorder ? 384 : 368) * scale;
    ScreenBitmapHeight = 300 * scale;
    bitmap.assign(static_cast<size_t>(ScreenBitmapWidth) * ScreenBitmapHeight, 0xDEADBEEF);
    back.assign(bitmap.size(), 0);
    ScreenBitmapPixels = bitmap.data();
    BackBitmapPixels = back.data();
    PointRowsAtBitmap();
  }

  // The same seed gives the same bytes again, while the three buffers differ from one another, so
  // reading the wrong one is noticed.
  static void FillCaptures(unsigned seed) {
    std::mt19937 rng(seed);
    for (int i = 0; i < CellBufferSize; ++i) {
      CellBufferLive[i] = static_cast<uint8_t>(rng());
      CellBufferEven[i] = static_cast<uint8_t>(rng());
      CellBufferOdd[i] = static_cast<uint8_t>(rng());
    }
  }

  // The picture by its definition: capture line and cell behind each pixel.
  static uint32_t Expected(int r, int x, int s, bool fullBorder, bool scan, int level, bool blend) {
    int line = r / s, sub = r % s, src = x / s;
    int cell = src / 8 + (fullBorder ? 0 : 2), bit = 0x80 >> (src % 8);
    auto colour = [&](const uint8_t *buf) {
      uint8_t p = buf[line * 96 + cell * 2], c = buf[line * 96 + cell * 2 + 1];
      // A set pattern bit takes the low half of the colour byte, a clear one the high half.
      return PaletteColours[(p & bit) ? (c & 15) : (c >> 4)];
    };
    // Returning here means a blended picture is expected without scanlines, even when they are on.
    if (blend)
      return Avg(colour(CellBufferEven), colour(CellBufferOdd));
    uint32_t v = colour(CellBufferLive);
    // Only the last of a line's s rows is dimmed; at scale 1 that would be every row, so none is.
    return (scan && s > 1 && sub == s - 1) ? Dim(v, level) : v;
  }
};
Renderers *Renderers::current = nullptr;

TEST_F(Renderers, StandardScreenEveryCombination) {
  FillCaptures(7);
  for (int s = 1; s <= 3; ++s)
    for (bool full : {false, true})
      for (bool scan : {false, true})
        for (bool blend : {false, true}) {
          MakeBitmap(s, full);
          ScanlinesOn = scan;
          ScanlineLevel = 2;
          AntiFlickOn = blend;
          AntiFlickShow = 1;
          RenderScreen();
          // Stops after three bad pixels, so that one broken combination does not flood the log.
          int bad = 0;
          for (int r = 0; r < ScreenBitmapHeight && bad < 3; ++r)
            for (int x = 0; x < ScreenBitmapWidth && bad < 3; ++x)
              if (bitmap[r * ScreenBitmapWidth + x] != Expected(r, x, s, full, scan, 2, blend)) {
                ADD_FAILURE() << "scale " << s << " full " << full << " scan " << scan << " blend " << blend
                              << " at row " << r << " col " << x;
                ++bad;
              }
        }
}

TEST_F(Renderers, CellColoursAndPixelOrder) {
  MakeBitmap(2, false);
  std::memset(CellBufferLive, 0, sizeof CellBufferLive);
  // Cell 2 is the first one visible without the full border. At scale 2 its leftmost pixel covers
  // columns 0 and 1 of rows 20 and 21 in colour 10 (A); the other seven pixels are colour 5.
  CellBufferLive[10 * 96 + 2 * 2] = 0x80;
  CellBufferLive[10 * 96 + 2 * 2 + 1] = 0x5A;
  RenderScreen();
  for (int row : {20, 21})
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(bitmap[row * ScreenBitmapWidth + x], x < 2 ? PaletteColours[10] : PaletteColours[5]) << x;
}

TEST_F(Renderers, ScanlineLevelFourBlanksEverySecondRow) {
  FillCaptures(3);
  MakeBitmap(2, false);
  ScanlinesOn = 1;
  ScanlineLevel = 4;
  RenderScreen();
  for (int x = 0; x < ScreenBitmapWidth; ++x)
    ASSERT_EQ(bitmap[101 * ScreenBitmapWidth + x], 0u);
}

TEST_F(Renderers, ScanlineTablesAndBlend) {
  // Indexed by level, then byte value. The small values pin the rounding of halves: 5 / 2 gives 2
  // but 3 / 2 also gives 2, and 2 * 0.75 = 1.5 gives 2.
  EXPECT_EQ(ScanlineTables[2][5], 2);
  EXPECT_EQ(ScanlineTables[2][3], 2);
  EXPECT_EQ(ScanlineTables[2][255], 128);
  EXPECT_EQ(ScanlineTables[1][2], 2);
  EXPECT_EQ(ScanlineTables[1][255], 191);
  EXPECT_EQ(ScanlineTables[3][255], 64);
  EXPECT_EQ(BlendPixels(0x00FF00FF, 0x00000000), 0x007F007Fu);
  EXPECT_EQ(BlendPixels(0xFFFFFFFF, 0xFFFFFFFF), 0xFFFFFFFFu);
}

TEST_F(Renderers, FiltersAndAntiFlickerPresentation) {
  FillCaptures(1);
  MakeBitmap(1, false);
  VideoFilter = 2;
  presented = -1;
  RenderScreen();
  EXPECT_EQ(presented, -1);
  EXPECT_EQ(bitmap[0], Expected(0, 0, 1, false, false, 1, false)); // rendered all the same
  VideoFilter = 1;
  RenderScreen();
  EXPECT_EQ(presented, 1);
  // The filtered picture lands in the back bitmap: three equal colour bytes, with the top byte
  // carried over from the source pixel.
  uint32_t g = back[0];
  EXPECT_EQ(g & 0xFF, (g >> 8) & 0xFF);
  EXPECT_EQ(g & 0xFF, (g >> 16) & 0xFF);
  EXPECT_EQ(g >> 24, bitmap[0] >> 24);
  VideoFilter = 0;
  AntiFlickOn = 1;
  AntiFlickShow = 0;
  presented = -1;
  RenderScreen();
  EXPECT_EQ(presented, -1);
  VideoFilter = 2;
  RenderHiRes();
  EXPECT_EQ(presented, 0); // the other modes are always drawn
}

TEST_F(Renderers, GreyscaleOfGreyIsItself) {
  MakeBitmap(1, false);
  for (uint32_t v : {0u, 64u, 128u, 255u}) {
    bitmap[0] = 0xAB000000 | (v << 16) | (v << 8) | v;
    CopyBitmapBGRA(bitmap.data());
    // Rounding in the weighting may move a grey by one step, hence the tolerance.
    EXPECT_NEAR(static_cast<int>(back[0] & 0xFF), static_cast<int>(v), 1);
    EXPECT_EQ(back[0] >> 24, 0xABu);
  }
}

TEST_F(Renderers, HiResClippedToTheBitmapAndDimmed) {
  MakeBitmap(3, false); // 1104 x 900 holds the 1024 x 768 picture
  std::memset(&MemoryBanks[5 * BankSize], 0, BankSize);
  ScreenIsBank5 = 1;
  // Each column is two bytes, 16 dots drawn two pixels wide, so column 3 starts at 3 * 32 = 96. FF
  // fills 96 to 111, and the 80 from the second half lights 112 and 113; 114 is paper again. Each
  // line is four rows high, and only the last is dimmed.
  MemoryBanks[5 * BankSize + 3] = 0xFF;          // line 0, column 3, first half
  MemoryBanks[5 * BankSize + 0x2000 + 3] = 0x80; // second half
  ScanlinesOn = 1;
  ScanlineLevel = 2;
  RenderHiRes();
  for (int r = 0; r < 4; ++r) {
    uint32_t ink = r == 3 ? Dim(HiResInk, 2) : HiResInk;
    for (int x = 96; x < 112; ++x)
      EXPECT_EQ(bitmap[r * ScreenBitmapWidth + x], ink);
    EXPECT_EQ(bitmap[r * ScreenBitmapWidth + 112], ink);
    EXPECT_EQ(bitmap[r * ScreenBitmapWidth + 114], HiResPaper);
  }
  EXPECT_EQ(bitmap[800 * ScreenBitmapWidth], 0xDEADBEEFu);
  MakeBitmap(1, false); // 368 x 300: clipped, nothing outside
  RenderHiRes();
  EXPECT_EQ(bitmap[99 * ScreenBitmapWidth + 96], HiResPaper);
}

TEST_F(Renderers, PagesModeColoursAndLayout) {
  std::memset(&MemoryBanks[4 * BankSize], 0, 2 * BankSize);
  ScreenIsBank5 = 1;
  MemoryBanks[4 * BankSize] = 0x47; // line 0 column 0, first byte
  BorderColour = 2;
  MakeBitmap(2, false);
  RenderPages();
  // The 512 x 384 picture is centred in 736 x 600, so it starts at column 112, row 108. Byte 47
  // lights the first 2 x 2 block and leaves the next one black.
  EXPECT_EQ(bitmap[108 * 736 + 112], 0x00E6E6E6u);
  EXPECT_EQ(bitmap[109 * 736 + 113], 0x00E6E6E6u);
  EXPECT_EQ(bitmap[108 * 736 + 114], 0u);
  EXPECT_EQ(bitmap[0], PageBorderColours[2]);
  EXPECT_EQ(PageBorderColours[2], 190u << 16);
  EXPECT_EQ(bitmap[300 * 736 + 111], PageBorderColours[2]);
  EXPECT_EQ(bitmap[300 * 736 + 624], PageBorderColours[2]);
  // 368 x 300 cannot hold the picture, and the bitmap is left untouched.
  MakeBitmap(1, false);
  RenderPages();
  EXPECT_EQ(bitmap[0], 0xDEADBEEFu);
  // SetUp does not reset the border, so it is put back here for later tests.
  BorderColour = 0;
}

TEST_F(Renderers, MenuBitmapCopyKeepsTheRest) {
  MakeBitmap(2, false);
  std::vector<uint32_t> menu(640 * 480);
  // Each pixel holds its own index, so a pixel copied from the wrong place is noticed.
  for (size_t i = 0; i < menu.size(); ++i)
    menu[i] = static_cast<uint32_t>(i);
  RenderBitmap(menu.data());
  EXPECT_EQ(bitmap[479 * 736 + 639], menu[479 * 640 + 639]);
  EXPECT_EQ(bitmap[479 * 736 + 640], 0xDEADBEEFu);
  EXPECT_EQ(bitmap[480 * 736], 0xDEADBEEFu);
  MakeBitmap(1, false);
  RenderBitmap(menu.data());
  // At scale 1 every second pixel of every second row is taken: row 239, column 319 comes from row
  // 478, column 638.
  EXPECT_EQ(bitmap[239 * 368 + 319], menu[478 * 640 + 638]);
  EXPECT_EQ(bitmap[240 * 368], 0xDEADBEEFu);
}

// A frame drawn over the previous one redraws only the capture lines that
// changed; the bitmap must come out exactly as a drawing from scratch, and
// the changed rows must cover every pixel that differs.
TEST_F(Renderers, RedrawOverThePreviousFrameEqualsAFreshDrawing) {
  struct Case {
    int scale;
    bool full, scan, blend;
    int filter;
  };
  const Case cases[] = {{1, false, false, false, 0}, {2, false, true, false, 0}, {3, false, true, false, 1},
                        {3, true, false, false, 0},  {2, false, false, true, 0}, {3, false, true, true, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " full " << c.full << " scan " << c.scan << " blend "
                                    << c.blend << " filter " << c.filter);
    FillCaptures(3);
    MakeBitmap(c.scale, c.full);
    ScanlinesOn = c.scan;
    ScanlineLevel = 3;
    AntiFlickOn = c.blend;
    AntiFlickShow = 1;
    VideoFilter = static_cast<uint8_t>(c.filter);
    RenderScreen();
    EXPECT_EQ(ChangedRowFirst, 0);
    EXPECT_EQ(ChangedRowLast, 300 * c.scale - 1);

    // Nothing changed: nothing is redrawn.
    RenderScreen();
    // First above last is how an empty range of changed rows is told.
    EXPECT_GT(ChangedRowFirst, ChangedRowLast);

    // A few cells of lines 5, 120 and 250 change in every buffer.
    for (int line : {5, 120, 250})
      for (uint8_t *buf : {CellBufferLive, CellBufferEven, CellBufferOdd}) {
        // Byte 20 is the pattern of cell 10, byte 47 the colour of cell 23. All three buffers
        // change, so the edit counts with blending on or off.
        buf[line * 96 + 20] ^= 0x5A;
        buf[line * 96 + 47] ^= 0x33;
      }
    const std::vector<uint32_t> before = bitmap;
    RenderScreen();
    // The range is a single span from the first changed line to the last, unchanged lines between
    // included: at scale 2, rows 10 to 501.
    EXPECT_EQ(ChangedRowFirst, 5 * c.scale);
    EXPECT_EQ(ChangedRowLast, 251 * c.scale - 1);
    const std::vector<uint32_t> redrawn = bitmap, redrawnBack = back;
    for (size_t i = 0; i < bitmap.size(); ++i)
      if (bitmap[i] != before[i]) {
        const int row = static_cast<int>(i / ScreenBitmapWidth);
        ASSERT_TRUE(row >= ChangedRowFirst && row <= ChangedRowLast) << "row " << row;
      }

    // A palette change redraws everything.
    PaletteColours[3] ^= 0x00102030;
    RenderScreen();
    EXPECT_EQ(ChangedRowFirst, 0);
    EXPECT_EQ(ChangedRowLast, 300 * c.scale - 1);
    // The redrawn picture was saved under the old palette, so that must be back before the drawing
    // from scratch.
    PaletteColours[3] ^= 0x00102030;

    MakeBitmap(c.scale, c.full);
    back.assign(bitmap.size(), 0);
    BackBitmapPixels = back.data();
    RenderScreen();
    EXPECT_TRUE(redrawn == bitmap);
    if (c.filter == 1) {
      EXPECT_TRUE(redrawnBack == back);
    }
  }
}

// Whatever else writes the bitmap makes the next standard frame draw it all.
TEST_F(Renderers, OtherWritersOfTheBitmapForceAWholeRedraw) {
  FillCaptures(4);
  MakeBitmap(2, false);
  RenderScreen();
  const std::vector<uint32_t> picture = bitmap;
  std::vector<uint32_t> menu(640 * 480, 0x12345678);
  RenderBitmap(menu.data());
  // The capture buffers have not changed since the first drawing, so a redraw of changed lines
  // alone would leave the menu's pixels standing.
  RenderScreen();
  EXPECT_TRUE(picture == bitmap);
  ClearBitmap();
  RenderScreen();
  EXPECT_TRUE(picture == bitmap);
  RenderPages();
  RenderScreen();
  EXPECT_TRUE(picture == bitmap);
}

// A frame copy draws the frame it was taken from, whatever the machine has
// done since, in every mode and with either output's locking.
TEST_F(Renderers, AFrameCopyDrawsTheFrameItWasTakenFrom) {
  struct Case {
    uint8_t mode;
    bool blend, gl;
  };
  const Case cases[] = {{0, false, false}, {0, true, false}, {0, false, true}, {1, false, false}, {2, false, true}};
  // Fills the capture buffers and banks 4 to 7, and sets the border to seed & 7: 3 for seed 11, 4
  // for seed 12.
  auto fillMachine = [](unsigned seed) {
    FillCaptures(seed);
    std::mt19937 rng(seed);
    for (int i = 0; i < 4 * BankSize; ++i)
      MemoryBanks[4 * BankSize + i] = static_cast<uint8_t>(rng());
    BorderColour = static_cast<uint8_t>(seed & 7);
  };
  auto render = [](uint8_t mode) {
    if (mode == 0)
      RenderScreen();
    else if (mode == 1)
      RenderHiRes();
    else
      RenderPages();
  };
  // One copy serves all the cases in turn, so anything left over from an earlier case would show
  // in a later one.
  static FrameCopy copy;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " blend " << c.blend << " gl " << c.gl);
    // The render lambda goes by its argument, but TakeFrameCopy is given no mode, so the global
    // must agree with it.
    VideoMode = c.mode;
    AntiFlickOn = c.blend;
    AntiFlickShow = 1;
    ScreenIsBank5 = 1;
    fillMachine(11);
    MakeBitmap(3, false);
    render(c.mode);
    const std::vector<uint32_t> taken = bitmap;
    TakeFrameCopy(copy);

    fillMachine(12);
    MakeBitmap(3, false);
    render(c.mode);
    // If both fills drew the same picture, the last comparison would prove nothing.
    ASSERT_FALSE(taken == bitmap);

    // A bitmap full of markers again, so the match cannot come from pixels drawn earlier.
    MakeBitmap(3, false);
    UseOpenGL = c.gl;
    RenderFrameCopy(copy);
    UseOpenGL = 0;
    EXPECT_TRUE(taken == bitmap);
  }
  VideoMode = 0;
  AntiFlickOn = 0;
  BorderColour = 0;
}

} // namespace
