// The text-screen toolkit: cells, colours, boxes, shadows, keys, the yes/no
// box and the file-name line, checked on TextScreen and on the pixels of
// MenuPixels; four whole screens against golden PNG files.
#include "frontend/text_menu.h"
#include "machine/machine_startup.h"
#include "machine/psg_recording.h"
#include "media/snapshots.h"
#include "menu_script.h"
#include "support/golden_image.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

using namespace menutest;

namespace {

// Exact 8-bit channel values; the defaulted comparison lets EXPECT_EQ and CellPixels match colours
// with no tolerance.
struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb &) const = default;
};

// Coordinates are 0-based and unchecked. Red lies in bits 16-23, green in 8-15 and blue in 0-7;
// the casts drop the higher bits, so a difference in the top byte goes unseen here.
Rgb PixelAt(int x, int y) {
  const uint32_t p = MenuPixels[y * MenuPixelWidth + x];
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

// The colours as the toolkit's colour table lists them.
const Rgb Palette[16] = {
    {0, 0, 0},     {0, 0, 205},    {0, 174, 0},    {82, 170, 172}, {205, 0, 0},    {189, 0, 189},
    {172, 85, 0},  {172, 170, 172}, {49, 101, 98},  {98, 101, 255}, {0, 255, 65},   {0, 255, 255},
    {255, 97, 98}, {255, 93, 222}, {255, 255, 0},  {255, 255, 255},
};

// Every pixel of cell (row, col), 1-based, is the font's bit in fg or bg.
::testing::AssertionResult CellPixels(int row, int col, const uint8_t *font, uint8_t ch, Rgb fg, Rgb bg) {
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) {
      // A glyph is 16 bytes, one for each pixel row from the top, with bit 7 as the leftmost
      // pixel. For 'A' (65) the rows start at byte 1040.
      const bool on = font[16 * ch + y] & (0x80 >> x);
      const Rgb want = on ? fg : bg;
      const Rgb got = PixelAt(8 * (col - 1) + x, 16 * (row - 1) + y);
      if (!(got == want))
        return ::testing::AssertionFailure() << "cell (" << row << ", " << col << ") pixel (" << x << ", " << y
                                             << ") is " << int(got.r) << "," << int(got.g) << "," << int(got.b);
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult CellIs(int row, int col, uint8_t ch, uint8_t attr) {
  // Only the stored character and attribute are compared, with 1-based positions turned into
  // 0-based indexes. A cell can pass here and still be drawn wrongly, which is why tests pair this
  // with CellPixels.
  const TextCell &c = TextScreen[row - 1][col - 1];
  if (c.Ch == ch && c.Attr == attr)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "cell (" << row << ", " << col << ") holds " << int(c.Ch) << "/0x"
                                       << std::hex << int(c.Attr) << ", not " << std::dec << int(ch) << "/0x"
                                       << std::hex << int(attr);
}

class TextScreenTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The text screen covers 25 * 16 = 400 pixel rows, so the fill below cannot reach the rows
    // under it; clearing the pixels first gives those a known state too.
    std::memset(MenuPixels, 0, sizeof MenuPixels);
    FillTextRect(1, 1, 25, 80, 0x07, ' ');
  }
};

// MenuPixels against tests/frontend/text_golden/<name>.png.
void ExpectGolden(const std::string &name) {
  kvtest::ExpectTextScreenGolden(kvtest::TestSourceDir() / "frontend" / "text_golden" / (name + ".png"));
}

} // namespace

// Truncation matters for channels that do not scale evenly: a five-bit 25 is 25 * 255 / 31 =
// 205.6, which must come out as the 205 in Palette, not 206.
TEST_F(TextScreenTest, ColoursConvertByTruncation) {
  for (int i = 0; i < 16; ++i) {
    Rgb c;
    Rgb565To888(TextColours[i], c.r, c.g, c.b);
    EXPECT_EQ(c, Palette[i]) << "colour " << i;
  }
}

TEST_F(TextScreenTest, PrintAtDrawsGlyphsInItsColoursAndStopsAtTheLastCell) {
  // "ABC" from column 79 of the last row has room for two characters. If the third wrapped to the
  // top instead of being dropped, it would land in this first cell.
  const TextCell before = TextScreen[0][0];
  PrintAt(25, 79, 0x5A, "ABC");
  EXPECT_TRUE(CellIs(25, 79, 'A', 0x5A));
  EXPECT_TRUE(CellIs(25, 80, 'B', 0x5A));
  // The low nibble of the attribute is the foreground and the high nibble the background: 0x5A is
  // colour 10 on colour 5.
  EXPECT_TRUE(CellPixels(25, 79, TextFont, 'A', Palette[10], Palette[5]));
  EXPECT_TRUE(CellPixels(25, 80, TextFont, 'B', Palette[10], Palette[5]));
  EXPECT_EQ(TextScreen[0][0].Ch, before.Ch); // "C" went nowhere

  // W and X fill columns 79 and 80 of row 3, so Y and Z go on in columns 1 and 2 of row 4. The
  // expected background for 0xFE is colour 15, so bit 7 takes part in the colour.
  PrintAt(3, 79, 0xFE, "WXYZ"); // wraps; the background uses the high nibble's low bits
  EXPECT_TRUE(CellIs(4, 1, 'Y', 0xFE));
  EXPECT_TRUE(CellIs(4, 2, 'Z', 0xFE));
  EXPECT_TRUE(CellPixels(4, 2, TextFont, 'Z', Palette[14], Palette[15]));
}

TEST_F(TextScreenTest, OutOfRangeWritesChangeNothing) {
  PrintAt(5, 5, 0x1F, "X");
  // Cells and pixels are both copied, because a stray write could change one without the other.
  // The calls that follow use other characters or another attribute than the "X" at (5, 5), so
  // that a write would show.
  std::vector<uint32_t> pixels(MenuPixels, MenuPixels + MenuPixelWidth * MenuPixelHeight);
  uint8_t cells[TextScreenBytes];
  SaveTextScreen(cells);
  PrintAt(0, 5, 0x1F, "A");
  PrintAt(26, 5, 0x1F, "A");
  PrintAt(5, 0, 0x1F, "A");
  PrintAt(5, 81, 0x1F, "A");
  PrintAt(5, 5, 0x4F, "");
  FillTextRect(3, 3, 0, 5, 0x4F, 'Q');
  FillTextRect(3, 3, 5, 0, 0x4F, 'Q');
  // DrawCell takes a 0-based column, then a 0-based row, and 16-bit colours. With 80 columns and
  // 30 rows, 80 and 30 are the first values out of range.
  DrawCell('A', 80, 0, 0xFFFF, 0);
  DrawCell('A', 0, 30, 0xFFFF, 0);
  DrawCell('A', -1, 0, 0xFFFF, 0);
  EXPECT_EQ(0, std::memcmp(cells, TextScreen, TextScreenBytes));
  EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), MenuPixels));
  // Rows 26-30 of pixels exist below the text screen; DrawCell reaches them.
  DrawCell(219, 79, 29, 0xFFFF, 0);
  // Cell (79, 29) covers x 632-639 and y 464-479. Character 219 is a solid block, so its last
  // pixel must have the foreground colour.
  EXPECT_EQ(PixelAt(639, 479), (Rgb{255, 255, 255}));
}

TEST_F(TextScreenTest, FrameBoxCornersSidesAndShadow) {
  FillTextRect(1, 1, 25, 80, 0x1F, 177);
  // The position and size describe the inside: rows 12-14 and columns 23-57. The frame lies one
  // cell further out, on rows 11 and 15 and columns 22 and 58.
  DrawFrameBox(12, 23, 3, 35, 0x5A, 1, ' ');
  DrawShadow(12, 23, 3, 35);
  EXPECT_TRUE(CellIs(11, 22, 218, 0x5A));
  EXPECT_TRUE(CellIs(11, 58, 191, 0x5A));
  EXPECT_TRUE(CellIs(15, 58, 217, 0x5A));
  EXPECT_TRUE(CellIs(15, 22, 192, 0x5A));
  EXPECT_TRUE(CellIs(11, 40, 196, 0x5A));
  EXPECT_TRUE(CellIs(13, 22, 179, 0x5A));
  EXPECT_TRUE(CellIs(13, 40, ' ', 0x5A));
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c) {
      // The shadow is two columns wide on the right and one row high below. It starts one row
      // under the top edge and two columns in from the left edge, as if the box were lit from the
      // top left.
      const bool shadow = ((c == 59 || c == 60) && r >= 12 && r <= 16) || (r == 16 && c >= 24 && c <= 58);
      const bool box = r >= 11 && r <= 15 && c >= 22 && c <= 58;
      const uint8_t want = shadow ? (box ? 0x02 : 0x07) : (box ? 0x5A : 0x1F);
      ASSERT_EQ(TextScreen[r - 1][c - 1].Attr, want) << "row " << r << " column " << c;
    }
  // The shadow changes the attribute and keeps the character: the 177 pattern is still there, now
  // in colour 7 on black, since 0x1F became 0x07.
  EXPECT_TRUE(CellPixels(14, 59, TextFont, 177, Palette[7], Palette[0]));
}

TEST_F(TextScreenTest, FrameEdgesForEmptySides) {
  DrawFrameBox(5, 10, 0, 4, 0x70, 2, 'x'); // no rows: no fill, no frame
  for (int c = 9; c <= 14; ++c)
    EXPECT_TRUE(CellIs(4, c, ' ', 0x07));
  // With no columns inside, the sides at columns 9 and 10 touch, and the rows above and below must
  // stay untouched: neither corners nor edges are drawn.
  DrawFrame(5, 10, 2, 0, 0x70, 2); // no columns: the two sides only
  EXPECT_TRUE(CellIs(5, 9, 186, 0x70));
  EXPECT_TRUE(CellIs(6, 10, 186, 0x70));
  EXPECT_TRUE(CellIs(4, 9, ' ', 0x07));
  EXPECT_TRUE(CellIs(7, 10, ' ', 0x07));
  DrawFrameBox(2, 2, 1, 1, 0x70, 4, 0); // fill 0: the inside stays
  EXPECT_TRUE(CellIs(2, 2, ' ', 0x07));
  EXPECT_TRUE(CellIs(1, 1, 214, 0x70));
  EXPECT_TRUE(CellIs(3, 3, 189, 0x70));
}

TEST(TextShadow, ShadowAttrKeepsTheForegroundOnBlack) {
  // The background becomes black and the foreground loses its bright bit, as in 0x1F to 0x07.
  // Foreground 8 is the exception: without the bit it would be black on black, so 0x78 gives 0x08
  // and not 0x00.
  const struct {
    uint8_t in, out;
  } cases[] = {{0x1F, 0x07}, {0x5A, 0x02}, {0x78, 0x08}, {0x70, 0x00}, {0x09, 0x01}, {0x3E, 0x06}};
  for (auto c : cases)
    EXPECT_EQ(ShadowAttr(c.in), c.out) << std::hex << int(c.in);
}

TEST_F(TextScreenTest, RestoreRedrawsEveryCellWithTheFirstFont) {
  // PrintAtAlt chooses the font for each character, so the z still comes from TextFont. In the
  // literal, the z also ends the last hex escape; a letter from a to f there would be read as part
  // of it.
  PrintAtAlt(2, 1, 0x1F, "\xC0\xE1\xA8z"); // two Cyrillic letters, Yo, a Latin z
  EXPECT_TRUE(CellPixels(2, 1, CyrillicFont, 0xC0, Palette[15], Palette[1]));
  EXPECT_TRUE(CellPixels(2, 3, CyrillicFont, 0xA8, Palette[15], Palette[1]));
  EXPECT_TRUE(CellPixels(2, 4, TextFont, 'z', Palette[15], Palette[1]));
  uint8_t saved[TextScreenBytes];
  SaveTextScreen(saved);
  // The saved bytes are character and attribute pairs, row after row, so row 2 starts at byte 160.
  EXPECT_EQ(saved[2 * 80], 0xC0);
  EXPECT_EQ(saved[2 * 80 + 1], 0x1F);
  FillTextRect(1, 1, 25, 80, 0x40, '#');
  // The saved pairs do not say which font a cell was drawn with. After the restore, code 0xC0
  // therefore has its TextFont shape until RecolorRectAlt draws it again.
  RestoreTextScreen(saved);
  EXPECT_TRUE(CellIs(2, 1, 0xC0, 0x1F));
  EXPECT_TRUE(CellPixels(2, 1, TextFont, 0xC0, Palette[15], Palette[1]));
  EXPECT_TRUE(CellPixels(1, 1, TextFont, ' ', Palette[7], Palette[0]));
  RecolorRectAlt(2, 1, 1, 2, 0x4E); // the highlight bar of a name redraws it in its letters
  EXPECT_TRUE(CellPixels(2, 2, CyrillicFont, 0xE1, Palette[14], Palette[4]));
  RecolorRect(2, 1, 1, 2, 0x30);
  EXPECT_TRUE(CellPixels(2, 2, TextFont, 0xE1, Palette[0], Palette[3]));
}

TEST_F(TextScreenTest, MenuBackgroundLayout) {
  MenuBackground();
  EXPECT_TRUE(CellIs(1, 1, ' ', 0x1E));
  // Index 1 is column 2. Matching it with the banner's second character shows that the banner is
  // laid out from column 1.
  EXPECT_EQ(std::string(1, static_cast<char>(TextScreen[0][1].Ch)), MenuBanner().substr(1, 1));
  EXPECT_TRUE(CellIs(1, 80, ' ', 0x1E));
  EXPECT_TRUE(CellIs(2, 1, 177, 0x17));
  EXPECT_TRUE(CellIs(24, 80, 177, 0x17));
  EXPECT_TRUE(CellIs(25, 1, ' ', 0x70));
  EXPECT_NE(MenuBanner().find("Kestrivane"), std::string::npos);
}

TEST(TextKeys, ReadMenuKeyCodes) {
  // An extended flag of 1 means the code is a scan code, otherwise it is a character. Cases with
  // several keys held pin the search order: with Alt the lowest scan code wins (Q, 0x10, before A
  // and M), without it B comes before Z and 3 before 7. A new key in ReadMenuKey must keep this
  // order.
  const struct {
    std::vector<int> held;
    uint8_t code, ext;
  } cases[] = {
      {{}, 0, 0},
      {{VkCtrl, 'C'}, 3, 0},
      {{VkAlt, 'C'}, 0x2E, 1},
      {{VkAlt, 'M', 'Q', 'A'}, 0x10, 1}, // Q has the lowest scan code
      {{VkAlt, 'M', 'Z'}, 0x2C, 1},
      {{VkF(2)}, 0x3C, 1},
      {{VkF(10), VkF(3)}, 0x3D, 1},
      {{VkCtrl, VkF(1)}, 0x5E, 1},
      {{VkShift, VkF(10)}, 0x5D, 1},
      {{VkAlt, VkF(4)}, 0x6B, 1},
      {{VkShift, VkEquals}, 0x2B, 0},
      {{VkEquals}, 0, 0},
      {{VkShift, '9'}, 0x28, 0},
      {{VkShift, '0'}, 0x29, 0},
      {{VkShift, '5'}, '5', 0},
      {{'7', '3'}, '3', 0},
      {{VkShift, 'G'}, 'G', 0},
      {{'Z', 'B'}, 'B', 0},
      {{VkIns}, 0x52, 1},
      {{VkHome}, 0x47, 1},
      {{VkDel}, 0x53, 1},
      {{VkEnd}, 0x4F, 1},
      {{VkPgUp}, 0x49, 1},
      {{VkPgDn}, 0x51, 1},
      {{VkUp}, 0x48, 1},
      {{VkDown}, 0x50, 1},
      {{VkLeft}, 0x4B, 1},
      {{VkRight}, 0x4D, 1},
      {{VkEnter}, 0x0D, 0},
      {{VkEsc}, 0x1B, 0},
      {{VkBack}, 0x08, 0},
      {{VkSpace}, 0x20, 0},
      {{VkComma}, 0x2C, 0},
      {{VkPeriod}, 0x2E, 0},
      {{VkHome, VkEsc}, 0x47, 1}, // Home comes before Esc
      {{VkEnter, 'A'}, 0x0D, 0},
      {{VkF(1), '1'}, 0x3B, 1},
      {{0xBF}, 0, 0}, // "/" gives nothing
  };
  MenuKeyDelayMs = 0;
  for (const auto &c : cases) {
    ClearHostKeys();
    for (int vk : c.held)
      HostKeyState[vk] = 0x80;
    // Neither flag value is 9, so the check also shows that ReadMenuKey sets the flag when no key
    // is held.
    uint8_t ext = 9;
    const uint8_t code = ReadMenuKey(ext);
    EXPECT_EQ(code, c.code) << "case with " << c.held.size() << " keys, first " << (c.held.empty() ? 0 : c.held[0]);
    EXPECT_EQ(ext, c.ext) << "code " << int(c.code);
    EXPECT_EQ(MenuKeyCode, code);
    EXPECT_EQ(MenuKeyExtended, ext);
  }
  // A key that stays down is reported again; a hit byte other than 0x80 is not a key.
  ClearHostKeys();
  HostKeyState['K'] = 0x80;
  uint8_t ext;
  EXPECT_EQ(ReadMenuKey(ext), 'K');
  EXPECT_EQ(ReadMenuKey(ext), 'K');
  HostKeyState['K'] = 1;
  EXPECT_EQ(ReadMenuKey(ext), 0);
  ClearHostKeys();
  // The delay is a global that outlives this test, so it must not stay at 0.
  MenuKeyDelayMs = 30;
}

TEST_F(TextScreenTest, ConfirmBoxLayoutAndAnswers) {
  const struct {
    std::vector<std::vector<int>> keys;
    bool answer;
  } cases[] = {
      {{{'Y'}}, true},
      {{{VkEnter}}, true},
      {{{'N'}}, false},
      {{{VkEsc}}, false},
      {{{'Q'}, {VkHome}, {VkF(1)}, {}, {'N'}}, false}, // other keys and extended codes are passed over
  };
  for (const auto &c : cases) {
    MenuScript script;
    for (const auto &k : c.keys)
      k.empty() ? script.Idle() : script.Press(k[0]);
    EXPECT_EQ(ConfirmExit(), c.answer);
    // One read for each scripted step means that the box returns on the first answer and skips the
    // rest singly: Q, Home, F1, the idle read and N make five.
    EXPECT_EQ(script.Reads(), static_cast<int>(c.keys.size()));
  }
  // "REALLY EXIT?": the text from column 25 of row 13, inside columns 23-57.
  const std::string line = "     REALLY EXIT? (Y/N)";
  for (size_t i = 0; i < line.size(); ++i)
    EXPECT_TRUE(CellIs(13, 25 + static_cast<int>(i), static_cast<uint8_t>(line[i]), 0x5A));
  // These cells are checked after ConfirmExit has returned, so it leaves its box and the bottom
  // line on the screen.
  EXPECT_TRUE(CellIs(11, 22, 218, 0x5A));
  EXPECT_TRUE(CellIs(15, 58, 217, 0x5A));
  EXPECT_TRUE(CellIs(25, 2, 'C', 0x20));
  EXPECT_TRUE(CellIs(25, 80, ' ', 0x20));

  // Kept screen: what is not under the box stays.
  FillTextRect(1, 1, 25, 80, 0x07, '.');
  MenuScript script;
  script.Press('Y');
  // Unlike ConfirmExit, this box must draw over the current screen without a new background or
  // bottom line, so the dots in rows 1 and 25 survive.
  EXPECT_TRUE(ConfirmDelete());
  EXPECT_TRUE(CellIs(25, 2, '.', 0x07));
  EXPECT_TRUE(CellIs(1, 1, '.', 0x07));
  EXPECT_TRUE(CellIs(13, 25, ' ', 0x5A));
}

TEST_F(TextScreenTest, FileNameInputNames) {
  // One folder lacks the final slash and the other has it; the expected paths have exactly one
  // slash in both cases.
  SaveDir = "/saves";
  StartupDir = "/start/";
  // A name without a period gets .z80, .slt when SltMode is 1, or .psg for a recording, while
  // "A.SP" is kept as typed. Esc returns an empty path and leaves LastSnapName alone.
  const struct {
    int kind;
    uint8_t slt;
    std::vector<std::vector<int>> keys;
    std::string name, last;
  } cases[] = {
      {FileNameSnapshot, 0, {{'G'}, {'A'}, {'M'}, {'E'}, {VkEnter}}, "/saves/GAME.z80", "GAME.z80"},
      {FileNameSnapshot, 1, {{'G'}, {'A'}, {'M'}, {'E'}, {VkEnter}}, "/saves/GAME.slt", "GAME.slt"},
      {FileNameSnapshot, 0, {{'A'}, {VkPeriod}, {'S'}, {'P'}, {VkEnter}}, "/saves/A.SP", "A.SP"},
      {FileNamePsg, 0, {{'T'}, {'U'}, {'N'}, {'E'}, {VkEnter}}, "/start/TUNE.psg", "TUNE.psg"},
      {FileNameSnapshot, 0, {{'A'}, {VkEsc}}, "", "before"},
      // Enter on nothing, Backspace, a space and extended keys do nothing.
      {FileNameSnapshot, 0, {{VkEnter}, {'X'}, {VkBack}, {VkBack}, {VkSpace}, {VkUp}, {'B'}, {'2'}, {VkEnter}},
       "/saves/B2.z80", "B2.z80"},
  };
  for (const auto &c : cases) {
    LastSnapName = "before";
    SltMode = c.slt;
    // An unusual character and colour fill the screen, so a cell under the box that is not put
    // back shows up in the comparison.
    FillTextRect(1, 1, 25, 80, 0x13, 'o');
    uint8_t before[TextScreenBytes];
    SaveTextScreen(before);
    MenuScript script;
    for (const auto &k : c.keys)
      script.Press(k[0]);
    EXPECT_EQ(FileNameInput(c.kind), c.name);
    EXPECT_EQ(LastSnapName, c.last);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(0, std::memcmp(before, TextScreen, TextScreenBytes)) << "the screen is restored";
  }
  SltMode = 0;

  // At most 38 characters; the box and what was typed are on the screen while it waits.
  MenuScript script;
  // Seven of the 45 letters are over the limit and must be dropped, without ending the input or
  // replacing earlier ones.
  script.Repeat('W', 45).Press(VkEnter);
  script.AfterRead = [](int read) {
    if (read == 3) {
      // The typed text starts at column 21 in 0x1F; column 24, not yet reached, still has the
      // empty field's 0x1E.
      EXPECT_TRUE(CellIs(10, 21, 'W', 0x1F));
      EXPECT_TRUE(CellIs(10, 23, 'W', 0x1F));
      EXPECT_TRUE(CellIs(10, 24, ' ', 0x1E));
      EXPECT_TRUE(CellIs(8, 19, 218, 0x5F));
      EXPECT_TRUE(CellIs(8, 26, 'E', 0x5F)); // the title on the top edge
    }
  };
  EXPECT_EQ(FileNameInput(FileNameSnapshot), "/saves/" + std::string(38, 'W') + ".z80");
}

TEST_F(TextScreenTest, GoldenMenuBackgroundWithConfirmBox) {
  MenuScript script;
  script.Press('N');
  ConfirmExit();
  ExpectGolden("text_confirm_box");
}

TEST_F(TextScreenTest, GoldenFrameStyles) {
  FillTextRect(1, 1, 25, 80, 0x17, 177);
  for (int s = 0; s < 5; ++s) {
    // Each box is 4 rows below and 12 columns right of the one before, and its foreground is its
    // style number. Style 2 has its inside at row 11, column 28, hence its corner at (10, 27).
    DrawFrameBox(3 + 4 * s, 4 + 12 * s, 2, 8, static_cast<uint8_t>(0x70 + s), static_cast<uint8_t>(s), ' ');
    PrintAt(3 + 4 * s, 5 + 12 * s, static_cast<uint8_t>(0x70 + s), "Style " + std::to_string(s));
  }
  // Style 2 framed cells are the double-line codes drawn with the first font.
  EXPECT_TRUE(CellPixels(10, 27, TextFont, 201, Palette[2], Palette[7]));
  EXPECT_TRUE(CellPixels(14, 41, TextFont, 205, Palette[3], Palette[7]));
  ExpectGolden("text_frame_styles");
}

TEST_F(TextScreenTest, GoldenCyrillicAndCodePageCells) {
  std::string cp437, cyrillic;
  for (int c = 128; c < 256; ++c)
    cp437 += static_cast<char>(c);
  for (int c = 192; c < 256; ++c)
    cyrillic += static_cast<char>(c);
  // The two Yo codes lie outside the 192-255 run and are added by hand. The Latin tail shows both
  // fonts in one string.
  cyrillic += "\xA8\xB8 Latin";
  PrintAt(2, 1, 0x1F, "Code page 437:");
  PrintAt(3, 1, 0x1F, cp437);
  PrintAtAlt(6, 1, 0x2E, "Windows-1251:");
  PrintAtAlt(7, 1, 0x2E, cyrillic);
  for (int c = 192; c < 256; ++c) {
    // The 128 codes from column 1 wrap after 80: code 192 is at row 3, column 65, and code 208
    // starts row 4. The Cyrillic line starts at 192 and needs no wrap.
    ASSERT_TRUE(CellPixels(3 + (c - 128) / 80, 1 + (c - 128) % 80, TextFont, static_cast<uint8_t>(c), Palette[15],
                           Palette[1]));
    ASSERT_TRUE(CellPixels(7, c - 191, CyrillicFont, static_cast<uint8_t>(c), Palette[14], Palette[2]));
  }
  ExpectGolden("text_cyrillic_cp437");
}

TEST_F(TextScreenTest, GoldenShadow) {
  MenuBackground();
  DrawFrameBox(8, 20, 5, 40, 0x70, 1, ' ');
  // The order matters: the shadow recolours cells that are already drawn, so the background comes
  // first, and the text follows the box because the fill would blank it.
  DrawShadow(8, 20, 5, 40);
  PrintCentered(10, 40, 0x70, "Shadowed box");
  ExpectGolden("text_shadow");
}

TEST(TextFonts, GlyphsAreTheCodePageCharacters) {
  // A few glyphs with an unmistakable shape: the full block, the light shade
  // and the two Cyrillic letters the Latin alphabet lacks.
  for (int y = 0; y < 16; ++y) {
    EXPECT_EQ(TextFont[16 * 219 + y], 0xFF);
    EXPECT_EQ(TextFont[16 * 177 + y], (y % 2) ? 0x55 : 0xAA);
    EXPECT_EQ(TextFont[16 * ' ' + y], 0);
  }
  EXPECT_EQ(TextFontUnicode[0xC9], 0x2554);
  EXPECT_EQ(TextFontUnicode[22], 0x25AC);
  EXPECT_EQ(TextFontUnicode['A'], 'A');
  // Code 0xC6 is the letter Zhe in Windows-1251 and a line-drawing character in code page 437. The
  // pixel counts rule out blank glyphs, and the comparison rules out one table copied into the
  // other.
  int zhe = 0, cp437Ae = 0;
  for (int y = 0; y < 16; ++y) {
    zhe += __builtin_popcount(CyrillicFont[16 * 0xC6 + y]);
    cp437Ae += __builtin_popcount(TextFont[16 * 0xC6 + y]);
  }
  EXPECT_GT(zhe, 10);
  EXPECT_GT(cp437Ae, 10);
  EXPECT_NE(0, std::memcmp(CyrillicFont + 16 * 0xC6, TextFont + 16 * 0xC6, 16));
  // Codes below 0xA8 have no Cyrillic glyph; text printed with CyrillicFont alone would lose its
  // Latin letters.
  for (int c = 0; c < 168; ++c)
    for (int y = 0; y < 16; ++y)
      ASSERT_EQ(CyrillicFont[16 * c + y], 0) << "Cyrillic code " << c << " is blank";
}

TEST(TextFonts, CommittedTablesMatchTheConverter) {
  const std::filesystem::path hex = "/usr/share/unifont/unifont.hex";
  if (!std::filesystem::exists(hex) || !kvtest::HaveTool("python3"))
    GTEST_SKIP() << "GNU Unifont or python3 is absent";
  kvtest::TempDir dir;
  const auto out = dir / "text_fonts.cpp";
  // The converter writes to a temporary folder, so the source tree stays as it is. The texts must
  // match exactly: a hand edit of text_fonts.cpp fails here, so change the converter and generate
  // the file again.
  ASSERT_EQ(0, kvtest::RunCommand("python3 '" + (std::filesystem::path(KV_SOURCE_DIR) / "tools" /
                                                 "make_text_fonts.py").string() +
                                  "' '" + hex.string() + "' '" + out.string() + "'"));
  EXPECT_EQ(kvtest::ReadFileText(out),
            kvtest::ReadFileText(std::filesystem::path(KV_SOURCE_DIR) / "frontend" / "text_fonts.cpp"));
}
