// The 80 x 25 colour text screen of the built-in menus and monitors, drawn
// cell by cell into MenuPixels, and the keyboard as the menus read it.
//
// Rectangles: every rectangle function takes (Row, Col, Height, Width) first,
// then the attribute, then what else it needs:
//   FillTextRect(Row, Col, Height, Width, Attr, Ch)
//   RecolorRect(Row, Col, Height, Width, Attr)
//   DrawFrameBox(Row, Col, Height, Width, Attr, Style, FillChar)
//   DrawFrame(Row, Col, Height, Width, Attr, Style)
//   DrawShadow(Row, Col, Height, Width)
// Rows 1..25 and columns 1..80; DrawCell alone counts from 0.
#pragma once

#include <cstdint>
#include <string>

constexpr int TextRows = 25;
constexpr int TextCols = 80;
constexpr int TextScreenBytes = TextRows * TextCols * 2; // 4000
constexpr int MenuPixelWidth = 640;
constexpr int MenuPixelHeight = 480;

struct TextCell {
  uint8_t Ch;   // code page 437 code (or Windows-1251 where drawn with the second font)
  uint8_t Attr; // bits 0-3 foreground, 4-6 background, bit 7 0
};

// Cell (row r, column c) is TextScreen[r - 1][c - 1]; 4000 bytes row by row.
extern TextCell TextScreen[TextRows][TextCols];
// 640 x 480 output pixels (bytes blue, green, red, fourth byte never written);
// the text fills rows 0-399.
extern uint32_t MenuPixels[MenuPixelWidth * MenuPixelHeight];
// The 16 text colours as RGB565.
extern const uint16_t TextColours[16];
// GlyphBits[b][x]: 1 when bit 7 - x of b is set.
extern uint8_t GlyphBits[256][8];
// Six codes per style 0..4: top-left, horizontal, top-right, vertical,
// bottom-right, bottom-left.
extern const uint8_t FrameStyles[5][6];
// The block a box or menu saves the screen into while it is open.
extern uint8_t SavedTextScreen[TextScreenBytes];

// Last result of ReadMenuKey: a character, or a PC scan code when extended.
extern uint8_t MenuKeyCode;
extern uint8_t MenuKeyExtended; // 1: MenuKeyCode is a scan code
// Milliseconds ReadMenuKey sleeps before it looks at the keys (30).
extern int MenuKeyDelayMs;
// Called by every ReadMenuKey after its sleep, before the keys are looked at;
// tests put their scripted keys into HostKeyState here. Null in the program.
extern void (*MenuKeyHook)();
// The name last typed into FileNameInput.
extern std::string LastSnapName;

// Also the machine start-up's call: fills GlyphBits (it starts filled).
void BuildGlyphBitTable();
void Rgb565To888(uint16_t colour, uint8_t &red, uint8_t &green, uint8_t &blue);

// One glyph at column 0..79, pixel-row band 0..29; outside: nothing.
void DrawCell(uint8_t ch, int col, int row, uint16_t fg, uint16_t bg);
// The same with 168, 184 and 192-255 from CyrillicFont.
void DrawCellAlt(uint8_t ch, int col, int row, uint16_t fg, uint16_t bg);

// Writes and draws text (up to 255 characters) from (row, col), wrapping to
// the next row after column 80 and dropping what falls past row 25.
void PrintAt(int row, int col, uint8_t attr, const std::string &text);
void PrintAtAlt(int row, int col, uint8_t attr, const std::string &text);
void PrintCentered(int row, int centreCol, uint8_t attr, const std::string &text);
uint8_t GetCellAttr(int row, int col);

void FillTextRect(int row, int col, int height, int width, uint8_t attr, uint8_t ch);
void RecolorRect(int row, int col, int height, int width, uint8_t attr);
void RecolorRectAlt(int row, int col, int height, int width, uint8_t attr);

void SaveTextScreen(uint8_t *buffer);
// Writes every cell back with PrintAt (so with TextFont).
void RestoreTextScreen(const uint8_t *buffer);

// Fills the inside unless fillChar is 0, then frames it one cell outside.
void DrawFrameBox(int row, int col, int height, int width, uint8_t attr, uint8_t style, uint8_t fillChar);
void DrawFrame(int row, int col, int height, int width, uint8_t attr, uint8_t style);
// Foreground kept (9-15 become 1-7), background black.
uint8_t ShadowAttr(uint8_t attr);
// The shadow of a box drawn by DrawFrameBox with the same arguments.
void DrawShadow(int row, int col, int height, int width);
// Light shade in 0x17, the banner on row 1, the status line on row 25.
void MenuBackground();
// The banner text of row 1.
std::string MenuBanner();

// Shows MenuPixels (the frame worker's PresentFrame).
void PresentMenuScreen();
// Releases every host key, so the next ReadMenuKey sees only new presses.
void ClearHostKeys();
// A safe point of the pause gate, a MenuKeyDelayMs sleep, then the key held
// now (0 when none).
uint8_t ReadMenuKey(uint8_t &extended);

// The yes/no box; keepScreen 0 draws it on a fresh menu screen. Enter and Y
// say yes, Esc and N no.
bool ConfirmBox(uint8_t keepScreen, const std::string &message);
// Silences the sound, then "REALLY EXIT?" on a fresh screen.
bool ConfirmExit();
// "DELETE FILE?" over the current screen.
bool ConfirmDelete();

enum FileNameKind : int {
  FileNameSnapshot = 1, // ".z80" (".slt" in SLT mode) added, SaveDir prefixed
  FileNamePsg = 2,      // ".psg" added, StartupDir prefixed
};
// One-line input of a file name (at most 38 characters); empty on Esc.
std::string FileNameInput(int kind);
