/*
 * Keeps a character screen in two forms: TextScreen holds the code and attribute of each cell,
 * MenuPixels the picture made from them. Printing goes through PrintWith, which updates both, so
 * recolouring, shadows and restoring can read a cell back from TextScreen and print it again. The
 * picture reaches the window when PresentMenuScreen is called, so a drawing sequence ends with
 * that call. Keys come from polling: ReadMenuKey turns the held keys into one code by a fixed
 * priority, and ClearHostKeys keeps one press from being taken again on the next poll. ConfirmBox
 * and FileNameInput are modal loops built from these two halves.
 */
#include "frontend/text_screen.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "frontend/emulation_thread.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/text_fonts.h"
#include "frontend/version.h"
#include "machine/frame_worker.h"
#include "machine/machine_startup.h"
#include "machine/psg_recording.h"
#include "machine/sound_frame.h"
#include "media/snapshots.h"

TextCell TextScreen[TextRows][TextCols];
uint32_t MenuPixels[MenuPixelWidth * MenuPixelHeight];
uint8_t SavedTextScreen[TextScreenBytes];
uint8_t MenuKeyCode = 0;
uint8_t MenuKeyExtended = 0;
int MenuKeyDelayMs = 30;
void (*MenuKeyHook)() = nullptr;
std::string LastSnapName;

const uint16_t TextColours[16] = {
    0,     25,    1376,  21845, 51200, 47127, 43680, 44373, // black .. light grey
    13100, 25407, 2024,  2047,  64268, 64251, 65504, 65535, // dark grey .. white
};

const uint8_t FrameStyles[5][6] = {
    {32, 32, 32, 32, 32, 32},       // blank
    {218, 196, 191, 179, 217, 192}, // single lines
    {201, 205, 187, 186, 188, 200}, // double lines
    {213, 205, 184, 179, 190, 212}, // double horizontal, single vertical
    {214, 196, 183, 186, 189, 211}, // single horizontal, double vertical
};

namespace {

// Runs at compile time. Each font byte is spread into eight 0/1 values, leftmost pixel first: 0x81
// gives 1,0,0,0,0,0,0,1.
constexpr auto MakeGlyphBits() {
  struct Table {
    uint8_t bits[256][8];
  } t{};
  for (int b = 0; b < 256; ++b)
    for (int x = 0; x < 8; ++x)
      t.bits[b][x] = (b >> (7 - x)) & 1;
  return t;
}

// The font a cell of the second kind takes its glyph from.
const uint8_t *AltFontFor(uint8_t ch) {
  // Codes 192-223 are frame pieces in TextFont but letters here, so text with frames in it has to
  // go through the first font.
  return (ch >= 192 || ch == 168 || ch == 184) ? CyrillicFont : TextFont;
}

// Blue goes into the low byte and red into the third: yellow 65504 (0xFFE0) becomes 0x00FFFF00.
uint32_t Pixel888(uint16_t colour) {
  uint8_t r, g, b;
  Rgb565To888(colour, r, g, b);
  return static_cast<uint32_t>(b) | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(r) << 16;
}

// Rows up to 29 are accepted because 30 bands of 16 pixel rows fill the 480 of MenuPixels,
// although TextScreen has 25 rows. The range test also keeps the pixel writes inside the array.
void DrawGlyph(const uint8_t *font, uint8_t ch, int col, int row, uint16_t fg, uint16_t bg) {
  if (col < 0 || col > 79 || row < 0 || row > 29)
    return;
  // Only the first three bytes of a pixel are the toolkit's.
  const uint32_t f = Pixel888(fg), k = Pixel888(bg);
  const uint8_t *glyph = font + 16 * ch;
  for (int y = 0; y < 16; ++y) {
    uint32_t *dst = MenuPixels + (16 * row + y) * MenuPixelWidth + 8 * col;
    const uint8_t *bits = GlyphBits[glyph[y]];
    for (int x = 0; x < 8; ++x)
      dst[x] = (dst[x] & 0xFF000000u) | (bits[x] ? f : k);
  }
}

// A start outside the screen drops the whole text, including the part that would have reached
// column 1. From row 1, column 79, "ABC" puts A and B at the end of row 1 and C at row 2, column
// 1.
void PrintWith(bool alt, int row, int col, uint8_t attr, const std::string &text) {
  if (col < 1 || col > TextCols || row < 1 || row > TextRows || text.empty())
    return;
  // The background takes four bits, so bit 7 of the attribute would select a bright background.
  // 0x1E is colour 14 on colour 1.
  const uint16_t fg = TextColours[attr & 15], bg = TextColours[(attr >> 4) & 15];
  const size_t n = text.size() < 255 ? text.size() : 255;
  for (size_t i = 0; i < n && row <= TextRows; ++i) {
    const uint8_t ch = static_cast<uint8_t>(text[i]);
    DrawGlyph(alt ? AltFontFor(ch) : TextFont, ch, col - 1, row - 1, fg, bg);
    TextScreen[row - 1][col - 1] = {ch, attr};
    if (++col > TextCols) {
      col = 1;
      ++row;
    }
  }
}

// The character is read back from TextScreen, so just the attribute changes. A cell does not
// record its font: the caller must pass the same alt as when the text was printed, or codes from
// 192 up change shape.
void RecolorWith(bool alt, int row, int col, int height, int width, uint8_t attr) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c)
      if (r >= 1 && r <= TextRows && c >= 1 && c <= TextCols)
        PrintWith(alt, r, c, attr, std::string(1, static_cast<char>(TextScreen[r - 1][c - 1].Ch)));
}

bool InScreen(int row, int col) { return row >= 1 && row <= TextRows && col >= 1 && col <= TextCols; }

// Clips cell by cell, so a rectangle or frame partly off the screen loses its outer cells and
// never wraps to the next row.
void PutCell(int row, int col, uint8_t attr, uint8_t ch) {
  if (InScreen(row, col))
    PrintAt(row, col, attr, std::string(1, static_cast<char>(ch)));
}

bool Held(int vk) { return HostKeyState[vk].load(std::memory_order_relaxed) == 0x80; }

// PC scan codes (set 1) of the letters A..Z.
constexpr uint8_t LetterScanCodes[26] = {
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,
    0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
};

// The keys that give one code whatever the modifiers, in the order they win.
struct PlainKey {
  uint8_t Vk, Code, Extended;
};
constexpr PlainKey PlainKeys[] = {
    {0x2D, 0x52, 1}, // Insert
    {0x24, 0x47, 1}, // Home
    {0x2E, 0x53, 1}, // Delete
    {0x23, 0x4F, 1}, // End
    {0x20, 0x20, 0}, // Space
    {0xBC, 0x2C, 0}, // ","
    {0xBE, 0x2E, 0}, // "."
    {0x21, 0x49, 1}, // Page Up
    {0x22, 0x51, 1}, // Page Down
    {0x1B, 0x1B, 0}, // Esc
    {0x26, 0x48, 1}, // Up
    {0x28, 0x50, 1}, // Down
    {0x27, 0x4D, 1}, // Right
    {0x25, 0x4B, 1}, // Left
    {0x0D, 0x0D, 0}, // Enter
    {0x08, 0x08, 0}, // Backspace
};

// Yields one code per poll, and the order of the tests decides between keys held together: "+",
// the PlainKeys table, F-keys, digits, then letters. Modifiers alone give 0.
uint8_t LookAtKeys(uint8_t &extended) {
  extended = 0;
  const bool shift = Held(16), ctrl = Held(17), alt = Held(18);
  if (shift && Held(0xBB))
    return 0x2B; // "+"
  for (const PlainKey &k : PlainKeys)
    if (Held(k.Vk)) {
      extended = k.Extended;
      return k.Code;
    }
  // F1 to F10 give a different code range for each modifier, Ctrl winning over Shift and Shift
  // over Alt. F4 is 0x3E alone, 0x61 with Ctrl, 0x57 with Shift and 0x6B with Alt.
  for (int f = 0; f < 10; ++f)
    if (Held(0x70 + f)) {
      extended = 1;
      if (ctrl)
        return static_cast<uint8_t>(0x5E + f);
      if (shift)
        return static_cast<uint8_t>(0x54 + f);
      if (alt)
        return static_cast<uint8_t>(0x68 + f);
      return static_cast<uint8_t>(0x3B + f);
    }
  for (int d = 0; d < 10; ++d)
    if (Held(0x30 + d)) {
      // Shift changes just 9 and 0; with another digit the plain digit comes back.
      if (shift && Held(0x39))
        return 0x28; // "("
      if (shift && Held(0x30))
        return 0x29; // ")"
      return static_cast<uint8_t>(0x30 + d);
    }
  if (alt) {
    // Several letters with Alt: the lowest scan code (Q W E ... M) wins.
    int best = -1;
    for (int l = 0; l < 26; ++l)
      if (Held(0x41 + l) && (best < 0 || LetterScanCodes[l] < LetterScanCodes[best]))
        best = l;
    // Alt with A and Q held gives Q, as 0x10 is below 0x1E. Without a letter the result is 0.
    if (best >= 0) {
      extended = 1;
      return LetterScanCodes[best];
    }
    return 0;
  }
  // Letters come back in upper case with or without Shift, which is why callers compare with 'Y'
  // and 'N' alone. Ctrl turns A..Z into 1..26.
  for (int l = 0; l < 26; ++l)
    if (Held(0x41 + l))
      return static_cast<uint8_t>(ctrl ? l + 1 : 0x41 + l);
  return 0;
}

// The text of a status or input row: text cut or padded with spaces to n.
std::string Padded(std::string text, size_t n) {
  text.resize(n, ' ');
  return text;
}

} // namespace

uint8_t GlyphBits[256][8] = {};

namespace {
// GlyphBits starts filled, so a menu drawn before the start-up call still shows glyphs.
[[maybe_unused]] const bool GlyphBitsReady = [] {
  BuildGlyphBitTable();
  return true;
}();
} // namespace

void BuildGlyphBitTable() {
  static constexpr auto table = MakeGlyphBits();
  std::memcpy(GlyphBits, table.bits, sizeof GlyphBits);
}

// Scales so that full intensity reaches 255 in each channel, rounding down. 43680 holds red 21,
// green 21, blue 0 and becomes 172, 85, 0.
void Rgb565To888(uint16_t colour, uint8_t &red, uint8_t &green, uint8_t &blue) {
  red = static_cast<uint8_t>(((colour >> 11) & 31) * 255 / 31);
  green = static_cast<uint8_t>(((colour >> 5) & 63) * 255 / 63);
  blue = static_cast<uint8_t>((colour & 31) * 255 / 31);
}

// Changes pixels without touching TextScreen, so a later recolour, shadow or restore of that cell
// brings back the character recorded there.
void DrawCell(uint8_t ch, int col, int row, uint16_t fg, uint16_t bg) { DrawGlyph(TextFont, ch, col, row, fg, bg); }

void DrawCellAlt(uint8_t ch, int col, int row, uint16_t fg, uint16_t bg) {
  DrawGlyph(AltFontFor(ch), ch, col, row, fg, bg);
}

void PrintAt(int row, int col, uint8_t attr, const std::string &text) { PrintWith(false, row, col, attr, text); }

void PrintAtAlt(int row, int col, uint8_t attr, const std::string &text) { PrintWith(true, row, col, attr, text); }

// A 33-character text centred on column 40 starts at column 24. At 80 characters the start would
// be column 0, and nothing is drawn.
void PrintCentered(int row, int centreCol, uint8_t attr, const std::string &text) {
  PrintAt(row, centreCol - static_cast<int>(text.size() / 2), attr, text);
}

// The 0 for a position off the screen is also the attribute black on black, so it does not tell
// the two apart.
uint8_t GetCellAttr(int row, int col) { return InScreen(row, col) ? TextScreen[row - 1][col - 1].Attr : 0; }

void FillTextRect(int row, int col, int height, int width, uint8_t attr, uint8_t ch) {
  for (int r = row; r < row + height; ++r)
    for (int c = col; c < col + width; ++c)
      PutCell(r, c, attr, ch);
}

void RecolorRect(int row, int col, int height, int width, uint8_t attr) {
  RecolorWith(false, row, col, height, width, attr);
}

void RecolorRectAlt(int row, int col, int height, int width, uint8_t attr) {
  RecolorWith(true, row, col, height, width, attr);
}

// The buffer must hold TextScreenBytes. Pixels are not saved, as RestoreTextScreen draws them
// again from the cells.
void SaveTextScreen(uint8_t *buffer) { std::memcpy(buffer, TextScreen, TextScreenBytes); }

void RestoreTextScreen(const uint8_t *buffer) {
  for (int r = 0; r < TextRows; ++r)
    for (int c = 0; c < TextCols; ++c) {
      const uint8_t *cell = buffer + 2 * (r * TextCols + c);
      PrintAt(r + 1, c + 1, cell[1], std::string(1, static_cast<char>(cell[0])));
    }
}

// The arguments describe the inside: row 12, column 10, height 3, width 5 puts the corners at row
// 11, column 9 and row 15, column 15. An unknown style falls back to blanks, and a width of 0
// leaves just the two vertical sides.
void DrawFrame(int row, int col, int height, int width, uint8_t attr, uint8_t style) {
  if (height == 0)
    return;
  const uint8_t *s = FrameStyles[style < 5 ? style : 0];
  for (int r = row; r < row + height; ++r) {
    PutCell(r, col - 1, attr, s[3]);
    PutCell(r, col + width, attr, s[3]);
  }
  if (width == 0)
    return;
  for (int c = col; c < col + width; ++c) {
    PutCell(row - 1, c, attr, s[1]);
    PutCell(row + height, c, attr, s[1]);
  }
  PutCell(row - 1, col - 1, attr, s[0]);
  PutCell(row - 1, col + width, attr, s[2]);
  PutCell(row + height, col + width, attr, s[4]);
  PutCell(row + height, col - 1, attr, s[5]);
}

void DrawFrameBox(int row, int col, int height, int width, uint8_t attr, uint8_t style, uint8_t fillChar) {
  if (fillChar != 0)
    FillTextRect(row, col, height, width, attr, fillChar);
  DrawFrame(row, col, height, width, attr, style);
}

// 0x1E becomes 6 on black. Foreground 8 stays as it is, since subtracting would make it 0 and hide
// the character.
uint8_t ShadowAttr(uint8_t attr) {
  const uint8_t fg = attr & 15;
  return fg > 8 ? fg - 8 : fg;
}

// The frame already covers column col + width and row row + height, so the shadow starts one cell
// beyond: two columns on the right and one row below, shifted to look offset. Darkening a cell
// twice is harmless, as 15 becomes 7 and 7 stays 7.
void DrawShadow(int row, int col, int height, int width) {
  auto darken = [](int r, int c) {
    if (InScreen(r, c))
      PrintAt(r, c, ShadowAttr(TextScreen[r - 1][c - 1].Attr),
              std::string(1, static_cast<char>(TextScreen[r - 1][c - 1].Ch)));
  };
  for (int r = row; r <= row + height + 1; ++r) {
    darken(r, col + width + 1);
    darken(r, col + width + 2);
  }
  for (int c = col + 1; c <= col + width; ++c)
    darken(row + height + 1, c);
}

std::string MenuBanner() { return std::string(" Kestrivane ") + ProgramVersion + " - ZX Spectrum emulator"; }

void MenuBackground() {
  FillTextRect(1, 1, TextRows, TextCols, 0x17, 177);
  FillTextRect(1, 1, 1, TextCols, 0x1E, ' ');
  PrintAt(1, 1, 0x1E, MenuBanner());
  FillTextRect(25, 1, 1, TextCols, 0x70, ' ');
}

void PresentMenuScreen() { PresentFrame(MenuPixels); }

void ClearHostKeys() {
  for (auto &k : HostKeyState)
    k.store(0, std::memory_order_relaxed);
}

// Does not wait for a press: callers loop on it, and the sleep keeps those loops from spinning.
// The hook runs before the look, so keys it sets count in the same call.
uint8_t ReadMenuKey(uint8_t &extended) {
  EmulationSafePoint();
  if (MenuKeyDelayMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(MenuKeyDelayMs));
  if (MenuKeyHook)
    MenuKeyHook();
  MenuKeyCode = LookAtKeys(MenuKeyExtended);
  extended = MenuKeyExtended;
  return MenuKeyCode;
}

// Leaves its box on the screen, so the caller redraws. It does not clear keys either; a caller
// clears them first, as TrdosMenu does, or an Enter still down would answer yes. For "DELETE
// FILE?" (12 characters) m is 31, the inside starts at column 23 and is 35 wide, centred on column
// 40.
bool ConfirmBox(uint8_t keepScreen, const std::string &message) {
  const int len = static_cast<int>(message.size());
  const int m = 40 - (len + 6) / 2;
  if (keepScreen == 0) {
    MenuBackground();
    PrintAt(25, 1, 0x20, Padded(" Confirmation...", TextCols));
  }
  DrawFrameBox(12, m - 8, 3, len + 23, 0x5A, 1, ' ');
  DrawShadow(12, m - 8, 3, len + 23);
  PrintAt(13, m - 6, 0x5A, "     " + message + " (Y/N)");
  PresentMenuScreen();
  for (;;) {
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    // Scan codes overlap the letters: Shift+F6 gives 0x59, which is also 'Y', and would confirm
    // without this test.
    if (ext)
      continue;
    if (key == 0x0D || key == 'Y')
      return true;
    if (key == 0x1B || key == 'N')
      return false;
  }
}

bool ConfirmExit() {
  SilenceSound();
  return ConfirmBox(0, "REALLY EXIT?");
}

bool ConfirmDelete() { return ConfirmBox(1, "DELETE FILE?"); }

std::string FileNameInput(int kind) {
  // A local copy leaves SavedTextScreen alone, which an open menu may be using for its own screen.
  uint8_t saved[TextScreenBytes];
  SaveTextScreen(saved);
  std::string typed, result;
  for (;;) {
    DrawFrameBox(9, 20, 3, 40, 0x5F, 1, ' ');
    // Printed after the box because row 8 is the top line of the frame.
    PrintCentered(8, 40, 0x5F, "  Enter snapshot file name here: ");
    FillTextRect(10, 21, 1, 38, 0x1E, ' ');
    PrintAt(10, 21, 0x1F, typed);
    PresentMenuScreen();
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    if (key == 0x08 && !ext) {
      if (!typed.empty())
        typed.pop_back();
    } else if (key == 0x1B && !ext) {
      break;
    } else if (key == 0x0D && !ext) {
      // Enter on an empty line keeps waiting, so an empty result means Esc.
      if (typed.empty())
        continue;
      // A dot anywhere counts as an extension: GAME becomes GAME.z80 for a snapshot, while
      // GAME.SNA stays as typed.
      if (typed.find('.') == std::string::npos) {
        if (kind == FileNameSnapshot)
          typed += SltMode ? ".slt" : ".z80";
        else if (kind == FileNamePsg)
          typed += ".psg";
      }
      result = typed;
      break;
    } else if (key >= 33 && !ext && typed.size() < 38) {
      // The lower bound of 33 leaves out 0 for no key, the Ctrl letters and Space. The limit of 38
      // matches the input field, columns 21 to 58; an added extension may go past it.
      typed += static_cast<char>(key);
    }
  }
  if (!result.empty()) {
    // Stored before the directory is added, so it holds GAME.z80 while the caller gets the full
    // path.
    LastSnapName = result;
    if (result.find('/') == std::string::npos) {
      // StartupDir is joined as it stands and has to end with a slash. SaveDir gets one when it
      // lacks it, except when empty, where a slash would point the name at the root directory.
      if (kind == FileNamePsg)
        result = StartupDir + result;
      else if (kind == FileNameSnapshot)
        result = (SaveDir.empty() || SaveDir.back() == '/' ? SaveDir : SaveDir + "/") + result;
    }
  }
  // Redraws the old screen into MenuPixels without presenting it; that is left to the caller.
  RestoreTextScreen(saved);
  return result;
}
