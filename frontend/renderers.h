// Frame renderers: one emulated frame into 32-bit pixel rows (bytes blue,
// green, red, fourth byte). The standard screen comes from the beam capture,
// the 512 x 192 and 16-colour modes straight from the screen banks. Rows are
// written through RowStart, which points either into the main window's frame
// bitmap or into a mapped OpenGL pixel buffer. The renderers write only the
// rows and columns the current target holds.
// They run in the emulation thread (bitmap output) or in the GUI thread inside
// a synchronous call while the emulation thread waits (OpenGL output). At
// maximum speed the OpenGL output draws a copy of the frame instead, so the
// emulation thread does not wait. The window draws the bitmap on its own
// thread, under FrameBitmapLock.
#pragma once

#include <cstdint>
#include <mutex>

constexpr int MaxOutputRows = 900;

// Output rows: entry r is the first pixel of output row r.
extern uint32_t *RowStart[MaxOutputRows];
extern int RowPixels; // pixels each row of the current target holds
extern int RowCount;  // rows of the current target

// The main window's frame bitmap and its greyscale companion, set up by the
// main window (368 or 384 x VideoScale wide, 300 x VideoScale high).
extern uint32_t *ScreenBitmapPixels;
extern uint32_t *BackBitmapPixels;
extern int ScreenBitmapWidth;
extern int ScreenBitmapHeight;

extern uint8_t VideoScale; // 1..3
extern uint8_t FullBorder; // show all 48 capture cells of a line
extern uint8_t UseOpenGL;  // rows go to the OpenGL pixel buffer

// Fixed colours of the 512 x 192 mode.
constexpr uint32_t HiResInk = 0xD0D0D0D0;
constexpr uint32_t HiResPaper = 0;
constexpr uint32_t ColourLevelNormal = 190;
constexpr uint32_t ColourLevelBright = 230;

extern uint32_t InkCell, PaperCell;
extern uint32_t EvenInkCell, EvenPaperCell, OddInkCell, OddPaperCell;
extern uint32_t DimInkCell, DimPaperCell;

extern const uint32_t *PixelTable1x[256][8];
extern const uint32_t *PixelTable2x[256][16];
extern const uint32_t *PixelTable3x[256][24];
extern const uint32_t *EvenPixelTable1x[256][8];
extern const uint32_t *EvenPixelTable2x[256][16];
extern const uint32_t *EvenPixelTable3x[256][24];
extern const uint32_t *OddPixelTable1x[256][8];
extern const uint32_t *OddPixelTable2x[256][16];
extern const uint32_t *OddPixelTable3x[256][24];
extern const uint32_t *DimPixelTable2x[256][16];
extern const uint32_t *DimPixelTable3x[256][24];
extern uint32_t HiResPixelTable[256][16];
extern uint8_t ScanlineTables[5][256]; // by ScanlineLevel 1..4
extern const uint16_t ScreenLineAddr[192];
extern uint32_t PixelPairColours[256][2];
extern uint32_t PageBorderColours[8];
extern int MenuWidth, MenuHeight;

// Presentation seams, installed by the main window: the OpenGL frame-start and
// frame-end steps, and drawing a bitmap (0 ScreenBitmap, 1 BackBitmap) on the
// window. Unset: nothing is presented.
extern void (*GLFrameStartHook)();
extern void (*GLFrameEndHook)();
extern void (*PresentBitmapHook)(int which);

// Output rows the last render wrote (first > last: none). The standard
// screen redraws only the capture lines that changed since the frame bitmap
// last showed them under the same settings; the other renderers write all.
extern int ChangedRowFirst, ChangedRowLast;
// Held while the frame bitmaps are written (renderers, on whichever thread
// they run) or drawn on the window (its paint handler).
extern std::mutex FrameBitmapLock;

void RenderScreen();
void RenderHiRes();
void RenderPages();

// What a renderer reads of one frame, copied at its end: the beam capture's
// lines (the two blend buffers only with the blend), and for the 512 x 192
// and 16-colour modes the two screen banks and the border.
constexpr int FrameCopyCellBytes = 300 * 96;
constexpr int FrameCopyBankBytes = 0x4000;
struct FrameCopy {
  uint8_t videoMode = 0;
  uint8_t blend = 0;
  uint8_t border = 0;
  uint8_t live[FrameCopyCellBytes];
  uint8_t even[FrameCopyCellBytes];
  uint8_t odd[FrameCopyCellBytes];
  uint8_t bankA[FrameCopyBankBytes]; // page 4 or 6: the 16-colour mode's first bank
  uint8_t bankB[FrameCopyBankBytes]; // page 5 or 7: the screen
};
// Fills copy from the machine as it stands (emulation thread).
void TakeFrameCopy(FrameCopy &copy);
// The renderer of the copy's mode, reading the copy instead of the machine.
void RenderFrameCopy(const FrameCopy &copy);
void RenderBitmap(const uint32_t *pixels);
void ClearBitmap();
uint32_t *CopyBitmapBGRA(const uint32_t *bitmap);
// The greyscale copy of rows first..last only.
uint32_t *CopyBitmapRows(const uint32_t *bitmap, int first, int last);
uint32_t BlendPixels(uint32_t a, uint32_t b);
uint32_t ScanlineDim(uint32_t pixel);
void BuildColourTable();
void BuildPixelTables1x();
void BuildPixelTables2x();
void BuildPixelTables3x();
void BuildHiResTables();
void BuildScanlineTables();
// The unit initialisation: every table but the colour tables, in order.
void BuildRendererTables();
// Points RowStart at the rows of the frame bitmap.
void PointRowsAtBitmap();
// Forgets the frame bitmap and the rows (its owner is going away): renderers
// then write nothing.
void DetachRenderTarget();
bool SetVideoMode(int width, int height, int bpp, uint32_t flags);
