// The border-effect editor: the Border Creator window (TFBorder) and the
// Border Zoom grid (TFZoom) over one map of border colours per screen line and
// T-state ("tact"), with ".brd" files, SCR pictures shown inside the border
// and the export of a Z80 program that plays the map on a real machine.
// It never touches the emulated machine: it edits its own map and writes
// files. GUI thread only; the two windows are made once at start-up (the
// Creator first) and live until the program ends.
#pragma once

#include <cstdint>
#include <string>

#include <QRgb>

class TFBorder;
class TFZoom;

// ---- The map ----

constexpr int BorderLines = 302;   // map lines 0..301
constexpr int BorderTacts = 224;   // tacts 0..223 of a line
constexpr int BorderMapSize = BorderLines * BorderTacts; // 67,648 bytes, the ".brd" size

// What a map cell names: a slot, never a colour.
enum BorderSlot : uint8_t {
  SlotBackground = 0,
  SlotColor1 = 1, // 1..6: Color 1 to Color 6
  SlotColor6 = 6,
  SlotBlack = 7,
};

// BorderSlot per cell; line L, tact T at L * 224 + T. Values above 7 can come
// from a file: they are kept, and shown and exported as the background.
extern uint8_t BorderMap[BorderMapSize];
// The slot a map value stands for (values above 7 count as the background).
inline uint8_t BorderEffectiveSlot(uint8_t value) { return value > SlotBlack ? static_cast<uint8_t>(SlotBackground) : value; }

// ---- Colours ----

// The 16 ZX colours as 0xRRGGBB by colour number (0-7 normal, 8-15 bright).
extern const uint32_t BorderPalette[16];
// The same turned into the toolkit's colour form (opaque QRgb) by
// SwapBorderPalette; every screen colour of the editor comes from here.
extern QRgb BorderScreenPalette[16];
void SwapBorderPalette();

extern uint8_t BorderSlotPalette[7];  // [1..6]: ZX colour 0..7 of Color 1..6 ([0] unused)
extern QRgb BorderSlotColor[7];       // [1..6]: BorderScreenPalette[BorderSlotPalette[k]]
extern uint8_t BorderBackgroundSlot;  // 1..6 Color 1..6, 7 Black: what colours the Background
extern QRgb BorderBackgroundColor;    // copied when the background is chosen
extern uint8_t BorderCurrentSlot;     // paint slot 0..6 shared by both windows
// Register carrying each slot's colour in the export: [0] the background's
// ("0" for Black), [1..6] "a", "b", "d", "e", "h", "l", [7] "0".
extern const char *BorderRegisterNames[8];

// Screen colour of a map value: the background colour, a slot colour, or
// black for Black.
QRgb BorderSlotScreenColor(uint8_t value);
// Register of Color 1..6 ("a" .. "l"), "0" for Black (7): the background's
// register for that choice.
const char *BackgroundRegisterFor(uint8_t backgroundSlot);
// "palitra = " with the background register and the six colour numbers.
std::string BorderPaletteText();

// ---- The picture ----

constexpr int BorderScrSize = 6912;   // pixels, then attributes
constexpr int BorderScrPixels = 6144;
extern uint8_t BorderScr[BorderScrSize];
extern std::string BorderScrName;     // the last SCR loaded; empty: none

// ---- Files ----

// Reads a ".brd" into BorderMap (0xFF cells become Color 1). A file shorter
// than the map is refused and the map stays as it was; a longer one gives
// its first 67,648 bytes. False with a message in error.
bool LoadBorderFile(const std::string &name, std::string &error);
// Writes BorderMap through a temporary file renamed over name.
bool SaveBorderFile(const std::string &name, std::string &error);
// Reads an SCR of exactly 6144 or 6912 bytes into BorderScr and names it in
// BorderScrName. Any other size reads nothing and gives false with error
// empty; a file that cannot be read gives false with a message.
bool LoadBorderScr(const std::string &name, std::string &error);

// ---- Painting with the mouse ----

// One rectangle the painting filled: tacts First..First+Count-1 of Line.
struct BorderPaintBlock {
  int Line;
  int First;
  int Count;
};
// The three-step rule for a press on a line at tact t with slot c: blocks
// of 12, 4 and 1 cells; each painted block goes into out (up to three).
// Cells before the start of the map equal nothing. Returns the blocks painted.
int BorderPaintAt(int line, int tact, uint8_t c, BorderPaintBlock out[3]);

// ---- Export ----

// Every run must be 12 cells or more, except a first run of 4 or more in a
// line other than 0. False with the message naming the first failing run.
bool CheckBorderRuns(std::string &message);
// The source text for a file chosen as asmName (its folder is dropped), CR LF
// line ends. The map must pass CheckBorderRuns.
std::string BorderExportText(const std::string &asmName);

// ---- Windows ----

extern TFBorder *FBorder; // the Creator, made at start-up
extern TFZoom *FZoom;     // the zoom grid, made after the Creator

// Makes the Creator, then the zoom window, both hidden (the main program).
void CreateBorderWindows();
// The zoom window, then the Creator, shown, so the Creator is in front.
void ShowBorderWindows();
// Stores both windows' places in [BORDER]; part of the shutdown.
void StoreBorderWindows();
// Removes both windows (tests; the program keeps them to the end).
void DestroyBorderWindows();

// Redraws every cell and the guide lines in the Creator's image; with true,
// the zoom grid's texts are refreshed later (a queued TFBorder::updategrid).
void DrawBorder(bool queueGridRefresh);
// Redraws one line and the guide lines; queues nothing.
void DrawBorderLine(int line);
// Draws BorderScr into the Creator's picture.
void DrawBorderScr();
// Queues TFBorder::updategrid on the GUI thread's event loop.
void QueueBorderGridUpdate();
// Asks the zoom window to repaint its cells.
void RepaintBorderZoom();

// ---- Dialogs and messages ----

// Where the editor asks for file names and shows its messages; tests put
// their own in place of Qt's dialogs.
class BorderDialogs {
public:
  virtual ~BorderDialogs() = default;
  // The chosen name, empty when cancelled. filter as "Border (*.brd)".
  virtual std::string OpenFileName(const std::string &filter) = 0;
  virtual std::string SaveFileName(const std::string &filter) = 0;
  // A plain message box with one OK button (the check's message, file errors).
  virtual void ShowMessage(const std::string &text) = 0;
};
BorderDialogs &ActiveBorderDialogs();
// Installs dialogs (tests); null goes back to Qt's.
void SetBorderDialogs(BorderDialogs *dialogs);
