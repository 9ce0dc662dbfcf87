/*
 * Turns captured screen cells or raw memory banks into 32-bit pixels and hands the finished bitmap
 * to a hook. With bitmap output a renderer holds FrameBitmapLock, writes through RowStart, notes
 * the changed rows, gives the lock back and then presents. RowStart, RowPixels and RowCount
 * describe the current target, and writes are clipped against them. The standard screen remembers
 * what it last drew and redraws only lines that differ, so other code that writes the bitmap must
 * clear Shown.valid. TakeFrameCopy and RenderFrameCopy split the work, so that a frame can be
 * drawn from a copy while the machine goes on.
 */
#include "frontend/renderers.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "machine/beam_capture.h"
#include "machine/frame_loop.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/palette_file.h"
#include "machine/port_bus.h"
#include "machine/settings.h"

// Start of each output row, null from RowCount on. The rows need not lie in the screen bitmap, so
// code that relies on that asks RowsAreTheBitmap first.
uint32_t *RowStart[MaxOutputRows];
int RowPixels = 0;
int RowCount = 0;

uint32_t *ScreenBitmapPixels = nullptr;
uint32_t *BackBitmapPixels = nullptr;
int ScreenBitmapWidth = 0;
int ScreenBitmapHeight = 0;

uint8_t VideoScale = 1;
uint8_t FullBorder = 0;
uint8_t UseOpenGL = 0;

// The pixel tables point at these cells: setting two colours here recolours every entry of a table
// at once, and they must be set before a table row is read.
uint32_t InkCell, PaperCell;
uint32_t EvenInkCell, EvenPaperCell, OddInkCell, OddPaperCell;
uint32_t DimInkCell, DimPaperCell;

const uint32_t *PixelTable1x[256][8];
const uint32_t *PixelTable2x[256][16];
const uint32_t *PixelTable3x[256][24];
const uint32_t *EvenPixelTable1x[256][8];
const uint32_t *EvenPixelTable2x[256][16];
const uint32_t *EvenPixelTable3x[256][24];
const uint32_t *OddPixelTable1x[256][8];
const uint32_t *OddPixelTable2x[256][16];
const uint32_t *OddPixelTable3x[256][24];
const uint32_t *DimPixelTable2x[256][16];
const uint32_t *DimPixelTable3x[256][24];
// Holds colours, not pointers, so it has to be rebuilt when HiResInk or HiResPaper changes.
uint32_t HiResPixelTable[256][16];
uint8_t ScanlineTables[5][256];
uint32_t PixelPairColours[256][2];
uint32_t PageBorderColours[8];
int MenuWidth = 640, MenuHeight = 480;

// Inclusive range of rows written by the last frame; first above last, as in 0 and -1, means none.
int ChangedRowFirst = 0;
int ChangedRowLast = -1;
std::mutex FrameBitmapLock;

void (*GLFrameStartHook)() = nullptr;
void (*GLFrameEndHook)() = nullptr;
void (*PresentBitmapHook)(int which) = nullptr;

// Offset of the first byte of screen line y within a screen bank.
static constexpr uint16_t LineAddr(int y) {
  // Swaps the pixel-row and cell-row bits of y. For y = 100: 4 << 8 is 0x400, 32 << 2 is 0x80 and
  // 64 << 5 is 0x800, together 0xC80.
  return static_cast<uint16_t>(((y & 7) << 8) | ((y & 0x38) << 2) | ((y & 0xC0) << 5));
}
#define KV_LINE8(y) LineAddr(y), LineAddr(y + 1), LineAddr(y + 2), LineAddr(y + 3), \
                    LineAddr(y + 4), LineAddr(y + 5), LineAddr(y + 6), LineAddr(y + 7)
#define KV_LINE64(y) KV_LINE8(y), KV_LINE8(y + 8), KV_LINE8(y + 16), KV_LINE8(y + 24), \
                     KV_LINE8(y + 32), KV_LINE8(y + 40), KV_LINE8(y + 48), KV_LINE8(y + 56)
const uint16_t ScreenLineAddr[192] = {KV_LINE64(0), KV_LINE64(64), KV_LINE64(128)};
#undef KV_LINE64
#undef KV_LINE8

namespace {

template <int N>
void FillTable(const uint32_t *(&table)[256][N], int scale, const uint32_t *ink, const uint32_t *paper) {
  // Bit 7 is the leftmost pixel and each bit covers scale pixels: at scale 2, pixels 4 and 5 both
  // test 0x20. N has to be 8 * scale.
  for (int b = 0; b < 256; ++b)
    for (int p = 0; p < N; ++p)
      table[b][p] = (b & (0x80 >> (p / scale))) ? ink : paper;
}

inline uint32_t MapBytes(uint32_t pixel, const uint8_t *table) {
  return table[pixel & 0xFF] | (table[(pixel >> 8) & 0xFF] << 8) | (table[(pixel >> 16) & 0xFF] << 16) |
         (static_cast<uint32_t>(table[pixel >> 24]) << 24);
}

template <int N>
inline void PutBlendRow(int r, int x, const uint32_t *const (&even)[N], const uint32_t *const (&odd)[N]) {
  if (r >= RowCount || x >= RowPixels)
    return;
  uint32_t *out = RowStart[r] + x;
  int n = RowPixels - x < N ? RowPixels - x : N;
  for (int j = 0; j < n; ++j)
    out[j] = BlendPixels(*even[j], *odd[j]);
}

static_assert(FrameCopyCellBytes == 300 * CellLineBytes && FrameCopyCellBytes <= CellBufferSize);

// While a frame copy is drawn the renderers read it instead of the machine.
const FrameCopy *CopySource = nullptr;

inline const uint8_t *SourceLive() { return CopySource ? CopySource->live : CellBufferLive; }
inline const uint8_t *SourceEven() { return CopySource ? CopySource->even : CellBufferEven; }
inline const uint8_t *SourceOdd() { return CopySource ? CopySource->odd : CellBufferOdd; }
inline bool SourceBlend() { return CopySource ? CopySource->blend != 0 : AntiFlickOn != 0; }
// The machine's screen page (5 or 7) and the 16-colour mode's first page
// (4 or 6).
inline const uint8_t *MachineScreenBank() { return &MemoryBanks[(ScreenIsBank5 ? 5 : 7) * BankSize]; }
inline const uint8_t *MachineFirstBank() { return &MemoryBanks[(ScreenIsBank5 ? 4 : 6) * BankSize]; }
inline const uint8_t *SourceScreenBank() { return CopySource ? CopySource->bankB : MachineScreenBank(); }
inline const uint8_t *SourceFirstBank() { return CopySource ? CopySource->bankA : MachineFirstBank(); }
inline uint8_t SourceBorder() { return CopySource ? CopySource->border : BorderColour; }

inline void PutPixel(int r, int x, uint32_t v) {
  if (r < RowCount && x < RowPixels)
    RowStart[r][x] = v;
}

// Holds FrameBitmapLock while a renderer writes the frame bitmaps. At
// maximum speed a frame whose bitmap the window is drawing just then is not
// written at all (the next presented frame catches up); otherwise the
// renderer waits for that drawing to end.
// Writers that always write the bitmap (the menu screen) say so; the others
// write it only without OpenGL output.
class BitmapWriteGuard {
public:
  explicit BitmapWriteGuard(bool alwaysBitmap = false) : bitmap_(alwaysBitmap || !UseOpenGL) {
    // Three cases: no bitmap output, no lock; maximum speed, a try that may fail; otherwise a
    // wait. Only the last keeps held_ at its initial true, which is right because lock() returns
    // owning the mutex.
    if (!bitmap_)
      held_ = false;
    else if (MaxSpeed)
      held_ = FrameBitmapLock.try_lock();
    else
      FrameBitmapLock.lock();
  }
  ~BitmapWriteGuard() { Release(); }
  BitmapWriteGuard(const BitmapWriteGuard &) = delete;
  BitmapWriteGuard &operator=(const BitmapWriteGuard &) = delete;
  // False at maximum speed while the window draws the bitmap.
  bool Writable() const { return held_ || !bitmap_; }
  // Renderers call this before presenting; held_ going false makes the destructor's second call do
  // nothing, as unlocking a mutex not held is undefined.
  void Release() {
    if (held_)
      FrameBitmapLock.unlock();
    held_ = false;
  }

private:
  bool bitmap_;
  bool held_ = true;
};

void FrameStart() {
  if (UseOpenGL && GLFrameStartHook)
    GLFrameStartHook();
}

void FrameEnd() {
  if (UseOpenGL && GLFrameEndHook)
    GLFrameEndHook();
}

void PresentBitmap(int which) {
  if (PresentBitmapHook)
    PresentBitmapHook(which);
}

// What the frame bitmap's rows show of the standard screen: the capture
// lines as they were last drawn and everything else the pixels depend on.
// A frame then redraws only the lines whose cells changed. Valid only while
// the rows are the frame bitmap's and nothing else has written them.
struct ShownScreen {
  bool valid = false;
  const uint32_t *rows = nullptr;
  int rowPixels = 0, rowCount = 0;
  uint8_t scale = 0, fullBorder = 0, sizeMode = 0, blend = 0, scanlines = 0, level = 0, filter = 0;
  uint32_t palette[16] = {};
  // even and odd are filled only by blended frames and live only by plain ones; a change of blend
  // fails ShownMatchesSettings, so the stale side is never compared.
  uint8_t live[300 * CellLineBytes], even[300 * CellLineBytes], odd[300 * CellLineBytes];
};
ShownScreen Shown;

bool RowsAreTheBitmap() {
  return !UseOpenGL && ScreenBitmapPixels && RowCount > 0 && RowStart[0] == ScreenBitmapPixels &&
         RowPixels == ScreenBitmapWidth &&
         RowStart[RowCount - 1] == ScreenBitmapPixels + static_cast<size_t>(RowCount - 1) * ScreenBitmapWidth;
}

// True when the bitmap holds a drawing of the screen under the same settings.
bool ShownMatchesSettings(bool blend) {
  // The captured lines carry colour numbers only, so a palette change with the same cells must
  // show up here.
  return Shown.valid && Shown.rows == ScreenBitmapPixels && Shown.rowPixels == RowPixels &&
         Shown.rowCount == RowCount && Shown.scale == VideoScale && Shown.fullBorder == FullBorder &&
         Shown.sizeMode == ScreenSizeMode && Shown.blend == blend && Shown.scanlines == ScanlinesOn &&
         Shown.level == ScanlineLevel && Shown.filter == VideoFilter &&
         std::memcmp(Shown.palette, PaletteColours, sizeof Shown.palette) == 0;
}

void RecordShownSettings(bool blend) {
  Shown.valid = true;
  Shown.rows = ScreenBitmapPixels;
  Shown.rowPixels = RowPixels;
  Shown.rowCount = RowCount;
  Shown.scale = VideoScale;
  Shown.fullBorder = FullBorder;
  Shown.sizeMode = ScreenSizeMode;
  Shown.blend = blend;
  Shown.scanlines = ScanlinesOn;
  Shown.level = ScanlineLevel;
  Shown.filter = VideoFilter;
  std::memcpy(Shown.palette, PaletteColours, sizeof Shown.palette);
}

void NoteChangedRows(int first, int last) {
  // Keeps one range spanning everything noted: rows 0 to 1 and then 10 to 11 give 0 to 11. A range
  // wholly past the target's last row becomes empty by the clip and is ignored.
  if (last >= RowCount)
    last = RowCount - 1;
  if (first > last)
    return;
  if (ChangedRowFirst > ChangedRowLast) {
    ChangedRowFirst = first;
    ChangedRowLast = last;
    return;
  }
  if (first < ChangedRowFirst)
    ChangedRowFirst = first;
  if (last > ChangedRowLast)
    ChangedRowLast = last;
}

void NoChangedRows() {
  ChangedRowFirst = 0;
  ChangedRowLast = -1;
}

void AllRowsChanged() {
  ChangedRowFirst = 0;
  ChangedRowLast = RowCount - 1;
}

// Output row dst := row src over the first n pixels, both within the target.
inline void CopyRow(int dst, int src, int n) {
  if (dst < RowCount && src < RowCount && n > 0)
    std::memcpy(RowStart[dst], RowStart[src], static_cast<size_t>(n) * 4);
}

// Ink masks by byte and output pixel position: all ones where the pixel table
// of that scale names the ink cell, zero where it names the paper cell.
uint32_t InkMasks1x[256][8];
uint32_t InkMasks2x[256][16];
uint32_t InkMasks3x[256][24];

template <int N> void FillMasks(uint32_t (&masks)[256][N], int scale) {
  for (int b = 0; b < 256; ++b)
    for (int p = 0; p < N; ++p)
      masks[b][p] = (b & (0x80 >> (p / scale))) ? 0xFFFFFFFFu : 0u;
}

template <int S> auto &InkMasks() {
  if constexpr (S == 1)
    return InkMasks1x;
  else if constexpr (S == 2)
    return InkMasks2x;
  else
    return InkMasks3x;
}

// A cell's N pixels into a row; a cell cut by the row's end stores its part.
template <int N> inline void StoreCell(uint32_t *out, const uint32_t (&pixels)[N], size_t bytes) {
  if (bytes == sizeof pixels)
    std::memcpy(out, pixels, sizeof pixels);
  else
    std::memcpy(out, pixels, bytes);
}

// One capture line of layout 2 at scale S without the blend: each cell's
// pixels are the same as its pixel table row names (ink where the mask is
// set, paper elsewhere), formed once in the first output row of the line,
// which the other rows copy; with scanlines the last row from the dimmed
// cells.
template <int S> void DrawPlainLine(int line, int firstCell, bool dim) {
  constexpr int N = 8 * S;
  const uint32_t(&masks)[256][N] = InkMasks<S>();
  const uint8_t *live = &SourceLive()[line * CellLineBytes];
  uint32_t *rows[S];
  // Rows past the target are null and skipped. rows[0] is used untested: RenderScreen stops at the
  // first line whose top row is outside.
  for (int i = 0; i < S; ++i)
    rows[i] = S * line + i < RowCount ? RowStart[S * line + i] : nullptr;
  for (int c = firstCell; c < CellsPerLine; ++c) {
    const int x = (c - firstCell) * N;
    if (x >= RowPixels)
      break;
    const size_t bytes = static_cast<size_t>(RowPixels - x < N ? RowPixels - x : N) * 4;
    const uint8_t p = live[c * 2];
    const uint8_t colour = live[c * 2 + 1];
    // The colour byte has the ink number in its low half and the paper in its high half, so 0x71
    // is ink 1 on paper 7.
    InkCell = PaletteColours[colour & 0x0F];
    PaperCell = PaletteColours[colour >> 4];
    uint32_t pixels[N];
    // paper ^ (diff & mask) picks without a branch: a mask of ones gives paper ^ ink ^ paper =
    // ink, a mask of zeros leaves paper.
    const uint32_t diff = InkCell ^ PaperCell;
    const uint32_t paper = PaperCell;
    if (bytes == sizeof pixels) {
      uint32_t *out = rows[0] + x;
      for (int j = 0; j < N; ++j)
        out[j] = paper ^ (diff & masks[p][j]);
    } else {
      for (int j = 0; j < N; ++j)
        pixels[j] = paper ^ (diff & masks[p][j]);
      StoreCell<N>(rows[0] + x, pixels, bytes);
    }
    // At S = 1 the last row is also the first and dimming would replace the picture, so
    // RenderScreen passes false there.
    if (dim && rows[S - 1]) {
      DimInkCell = ScanlineDim(InkCell);
      DimPaperCell = ScanlineDim(PaperCell);
      const uint32_t dimDiff = DimInkCell ^ DimPaperCell;
      for (int j = 0; j < N; ++j)
        pixels[j] = DimPaperCell ^ (dimDiff & masks[p][j]);
      StoreCell<N>(rows[S - 1] + x, pixels, bytes);
    }
  }
  // The other rows of the line repeat the first one.
  int n = (CellsPerLine - firstCell) * N;
  if (n > RowPixels)
    n = RowPixels;
  // The dimmed last row was already stored cell by cell and must not be overwritten.
  for (int i = 1; i < S; ++i)
    if (rows[i] && !(dim && i == S - 1))
      std::memcpy(rows[i], rows[0], static_cast<size_t>(n) * 4);
}

// One capture line of layout 2 at scale s with the anti-flicker blend: the
// first output row of the line through the even and odd pixel tables, the
// others copied.
void DrawBlendLine(int line, int firstCell, int s) {
  const uint8_t *even = &SourceEven()[line * CellLineBytes];
  const uint8_t *odd = &SourceOdd()[line * CellLineBytes];
  for (int c = firstCell; c < CellsPerLine; ++c) {
    const int x = (c - firstCell) * 8 * s;
    // Even and odd frames have their own colours as well as their own bits, so all four cells are
    // set before PutBlendRow reads through the tables.
    EvenInkCell = PaletteColours[even[c * 2 + 1] & 0x0F];
    EvenPaperCell = PaletteColours[even[c * 2 + 1] >> 4];
    OddInkCell = PaletteColours[odd[c * 2 + 1] & 0x0F];
    OddPaperCell = PaletteColours[odd[c * 2 + 1] >> 4];
    const uint8_t e = even[c * 2];
    const uint8_t o = odd[c * 2];
    switch (s) {
    case 1: PutBlendRow(line, x, EvenPixelTable1x[e], OddPixelTable1x[o]); break;
    case 2: PutBlendRow(2 * line, x, EvenPixelTable2x[e], OddPixelTable2x[o]); break;
    default: PutBlendRow(3 * line, x, EvenPixelTable3x[e], OddPixelTable3x[o]); break;
    }
  }
  int n = (CellsPerLine - firstCell) * 8 * s;
  if (n > RowPixels)
    n = RowPixels;
  const int top = s * line;
  for (int i = 1; i < s; ++i)
    CopyRow(top + i, top, n);
}

// Gamma tables of the greyscale filter.
struct GreyTables {
  // expand goes from an 8-bit value to 16-bit linear light with gamma 2.2; compress goes back,
  // indexed by the upper 12 bits, hence its 4096 entries.
  uint16_t expand[256];
  uint8_t compress[65536 >> 4];
  GreyTables() {
    for (int v = 0; v < 256; ++v)
      expand[v] = static_cast<uint16_t>(std::lround(std::pow(v / 255.0, 2.2) * 65535.0));
    for (int i = 0; i < (65536 >> 4); ++i)
      compress[i] = static_cast<uint8_t>(std::lround(std::pow((i << 4) / 65535.0, 1 / 2.2) * 255.0));
  }
};
const GreyTables &Grey() {
  static const GreyTables tables;
  return tables;
}

} // namespace

uint32_t BlendPixels(uint32_t a, uint32_t b) {
  // Averages all four bytes at once. Clearing each low bit keeps the shift from spilling into the
  // next byte, and the last term restores the carry of two odd values: 5 and 3 give 2 + 1 + 1 = 4,
  // while 5 and 2 give 2 + 1 + 0 = 3.
  return ((a & 0xFEFEFEFE) >> 1) + ((b & 0xFEFEFEFE) >> 1) + (a & b & 0x01010101);
}

uint32_t ScanlineDim(uint32_t pixel) {
  // ScanlineTables[0] changes nothing, so a level outside 1 to 4 falls to level 1 rather than to
  // no dimming.
  uint8_t level = ScanlineLevel >= 1 && ScanlineLevel <= 4 ? ScanlineLevel : 1;
  return MapBytes(pixel, ScanlineTables[level]);
}

void BuildPixelTables1x() {
  FillTable(PixelTable1x, 1, &InkCell, &PaperCell);
  FillMasks(InkMasks1x, 1);
  FillTable(EvenPixelTable1x, 1, &EvenInkCell, &EvenPaperCell);
  FillTable(OddPixelTable1x, 1, &OddInkCell, &OddPaperCell);
}

void BuildPixelTables2x() {
  FillTable(PixelTable2x, 2, &InkCell, &PaperCell);
  FillMasks(InkMasks2x, 2);
  FillTable(EvenPixelTable2x, 2, &EvenInkCell, &EvenPaperCell);
  FillTable(OddPixelTable2x, 2, &OddInkCell, &OddPaperCell);
  FillTable(DimPixelTable2x, 2, &DimInkCell, &DimPaperCell);
}

void BuildPixelTables3x() {
  FillTable(PixelTable3x, 3, &InkCell, &PaperCell);
  FillMasks(InkMasks3x, 3);
  FillTable(EvenPixelTable3x, 3, &EvenInkCell, &EvenPaperCell);
  FillTable(OddPixelTable3x, 3, &OddInkCell, &OddPaperCell);
  FillTable(DimPixelTable3x, 3, &DimInkCell, &DimPaperCell);
}

void BuildHiResTables() {
  for (int b = 0; b < 256; ++b)
    for (int p = 0; p < 16; ++p)
      HiResPixelTable[b][p] = (b & (0x80 >> (p / 2))) ? HiResInk : HiResPaper;
}

void BuildScanlineTables() {
  const double factor[5] = {1.0, 0.75, 0.5, 0.25, 0.0};
  // Level 1 keeps 75 percent of a byte and level 4 none: 200 becomes 150 at level 1 and 50 at
  // level 3. Exact halves go to the even number under the default rounding mode, so 255 at level 2
  // is 127.5 and becomes 128.
  for (int level = 1; level <= 4; ++level)
    for (int v = 0; v < 256; ++v)
      ScanlineTables[level][v] = static_cast<uint8_t>(std::nearbyint(v * factor[level]));
  for (int v = 0; v < 256; ++v)
    ScanlineTables[0][v] = static_cast<uint8_t>(v);
}

void BuildColourTable() {
  // One byte holds two pixels: bits 0 to 2 with bit 6 as bright, and bits 3 to 5 with bit 7. For
  // 0x47 the first is all three colours at the bright level and the second is 0. Needs
  // ColourLevelNormal and ColourLevelBright set first; BuildRendererTables does not call it.
  for (int b = 0; b < 256; ++b) {
    auto pixel = [](int blue, int red, int green, bool bright) {
      uint32_t level = bright ? ColourLevelBright : ColourLevelNormal;
      return (blue ? level : 0) | ((green ? level : 0) << 8) | ((red ? level : 0) << 16);
    };
    PixelPairColours[b][0] = pixel(b & 1, b & 2, b & 4, b & 0x40);
    PixelPairColours[b][1] = pixel(b & 8, b & 0x10, b & 0x20, b & 0x80);
  }
  for (int i = 0; i < 8; ++i)
    PageBorderColours[i] = ((i & 1) ? ColourLevelNormal : 0) | (((i & 4) ? ColourLevelNormal : 0) << 8) |
                           (((i & 2) ? ColourLevelNormal : 0) << 16);
}

void BuildRendererTables() {
  BuildPixelTables1x();
  BuildPixelTables2x();
  BuildHiResTables();
  BuildPixelTables3x();
  BuildScanlineTables();
}

void PointRowsAtBitmap() {
  Shown.valid = false;
  RowPixels = ScreenBitmapWidth;
  RowCount = ScreenBitmapHeight < MaxOutputRows ? ScreenBitmapHeight : MaxOutputRows;
  for (int r = 0; r < MaxOutputRows; ++r)
    RowStart[r] = r < RowCount ? ScreenBitmapPixels + static_cast<size_t>(r) * ScreenBitmapWidth : nullptr;
}

// With RowCount at 0 the renderers clip everything away, so they can still be called with no
// target. No lock is taken here, so the caller has to keep drawing out meanwhile.
void DetachRenderTarget() {
  Shown.valid = false;
  ScreenBitmapPixels = BackBitmapPixels = nullptr;
  ScreenBitmapWidth = ScreenBitmapHeight = 0;
  RowPixels = RowCount = 0;
  for (uint32_t *&row : RowStart)
    row = nullptr;
}

void RenderScreen() {
  BitmapWriteGuard guard;
  // Reset before the early return, so a skipped frame reports no changed rows. Shown is left as it
  // was, and the next frame still finds every difference.
  NoChangedRows();
  if (!guard.Writable())
    return;
  FrameStart();
  const int s = VideoScale;
  // Layouts 0 and 1 (full-screen surfaces) are shown like layout 2.
  if (ScreenSizeMode <= 2 && s >= 1 && s <= 3) {
    // Without the full border the first two cells of each line are left out and cell 2 lands at x
    // = 0.
    const int firstCell = FullBorder ? 0 : 2;
    const bool blend = SourceBlend();
    const bool dim = ScanlinesOn && !blend;
    const uint8_t *live = SourceLive(), *even = SourceEven(), *odd = SourceOdd();
    const bool onBitmap = RowsAreTheBitmap();
    const bool incremental = onBitmap && ShownMatchesSettings(blend);
    for (int line = 0; line < 300 && s * line < RowCount; ++line) {
      const size_t at = static_cast<size_t>(line) * CellLineBytes;
      if (incremental) {
        const bool same = blend ? std::memcmp(&Shown.even[at], &even[at], CellLineBytes) == 0 &&
                                      std::memcmp(&Shown.odd[at], &odd[at], CellLineBytes) == 0
                                : std::memcmp(&Shown.live[at], &live[at], CellLineBytes) == 0;
        if (same)
          continue;
      }
      if (blend)
        DrawBlendLine(line, firstCell, s);
      else if (s == 1)
        DrawPlainLine<1>(line, firstCell, false);
      else if (s == 2)
        DrawPlainLine<2>(line, firstCell, dim);
      else
        DrawPlainLine<3>(line, firstCell, dim);
      NoteChangedRows(s * line, s * line + s - 1);
      // Only the buffers a frame under the same settings compares.
      if (onBitmap && blend) {
        std::memcpy(&Shown.even[at], &even[at], CellLineBytes);
        std::memcpy(&Shown.odd[at], &odd[at], CellLineBytes);
      } else if (onBitmap) {
        std::memcpy(&Shown.live[at], &live[at], CellLineBytes);
      }
    }
    // Settings are recorded only after the lines are drawn: from here the bitmap and the kept
    // lines agree.
    if (onBitmap)
      RecordShownSettings(blend);
    else
      Shown.valid = false;
  } else {
    Shown.valid = false;
  }
  FrameEnd();
  if (UseOpenGL || (AntiFlickOn && !AntiFlickShow))
    return;
  if (VideoFilter == 0) {
    // Released first: FrameBitmapLock is not recursive, so a hook that locks it on this thread
    // would hang.
    guard.Release();
    PresentBitmap(0);
  } else if (VideoFilter == 1) {
    // The grey copy reads the bitmap, so it is made under the lock, and only for the rows this
    // frame changed.
    CopyBitmapRows(ScreenBitmapPixels, ChangedRowFirst, ChangedRowLast);
    guard.Release();
    PresentBitmap(1);
  }
}

void RenderHiRes() {
  BitmapWriteGuard guard;
  NoChangedRows();
  if (!guard.Writable())
    return;
  Shown.valid = false;
  FrameStart();
  const uint8_t *bank = SourceScreenBank();
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < 32; ++x) {
      const uint8_t a = bank[ScreenLineAddr[y] + x];
      // A pair of bytes 0x2000 apart makes one 32-pixel step, each byte 16 pixels wide through the
      // doubled table. Four rows per line give 1024 x 768 whatever VideoScale says.
      const uint8_t b = bank[ScreenLineAddr[y] + x + 0x2000];
      for (int i = 0; i < 4; ++i) {
        const int r = 4 * y + i;
        const bool dim = ScanlinesOn && i == 3;
        for (int j = 0; j < 16; ++j) {
          PutPixel(r, 32 * x + j, dim ? ScanlineDim(HiResPixelTable[a][j]) : HiResPixelTable[a][j]);
          PutPixel(r, 32 * x + 16 + j, dim ? ScanlineDim(HiResPixelTable[b][j]) : HiResPixelTable[b][j]);
        }
      }
    }
  }
  FrameEnd();
  AllRowsChanged();
  guard.Release();
  if (!UseOpenGL)
    PresentBitmap(0);
}

void RenderPages() {
  BitmapWriteGuard guard;
  NoChangedRows();
  if (!guard.Writable())
    return;
  Shown.valid = false;
  FrameStart();
  const int s = VideoScale;
  if (s == 2 || s == 3) {
    // In unscaled pixels 56 + 256 + 56 = 368 across and 54 + 192 + 54 = 300 down; at scale 2 the
    // picture starts at column 112, row 108. At scales other than 2 and 3 nothing is drawn.
    const int width = 368 * s, height = 300 * s;
    const int left = 56 * s, top = 54 * s;
    const uint32_t border = PageBorderColours[SourceBorder() & 7];
    const uint32_t dimBorder = ScanlineDim(border);
    // True for the last row of each group of s. Since top is a multiple of s, border and picture
    // dim on the same rows.
    auto dimRow = [s](int r) { return ScanlinesOn && (s == 2 ? (r & 1) : (r % 3 == 2)); };
    for (int r = 0; r < height; ++r) {
      const uint32_t colour = dimRow(r) ? dimBorder : border;
      const bool picture = r >= top && r < top + 192 * s;
      for (int x = 0; x < width; ++x)
        if (!picture || x < left || x >= left + 256 * s)
          PutPixel(r, x, colour);
    }
    const uint8_t *a = SourceFirstBank();
    const uint8_t *b = SourceScreenBank();
    for (int y = 0; y < 192; ++y) {
      for (int x = 0; x < 32; ++x) {
        const int off = ScreenLineAddr[y] + x;
        // Eight pixels come from four bytes, two from each, alternating between the banks: k = 5
        // takes the second pixel of bytes[2].
        const uint8_t bytes[4] = {a[off], b[off], a[off + 0x2000], b[off + 0x2000]};
        for (int k = 0; k < 8; ++k) {
          const uint32_t colour = PixelPairColours[bytes[k / 2]][k & 1];
          const int col = left + (8 * x + k) * s;
          for (int i = 0; i < s; ++i) {
            const int r = top + s * y + i;
            const uint32_t v = dimRow(r) ? ScanlineDim(colour) : colour;
            for (int j = 0; j < s; ++j)
              PutPixel(r, col + j, v);
          }
        }
      }
    }
  }
  FrameEnd();
  AllRowsChanged();
  guard.Release();
  if (!UseOpenGL)
    PresentBitmap(0);
}

void RenderBitmap(const uint32_t *pixels) {
  BitmapWriteGuard guard(true);
  NoChangedRows();
  if (!guard.Writable())
    return;
  Shown.valid = false;
  MenuWidth = VideoScale == 1 ? 320 : 640;
  MenuHeight = VideoScale == 1 ? 240 : 480;
  // The rows may belong to another target, and this picture always goes to the bitmap, also under
  // OpenGL.
  PointRowsAtBitmap();
  // At 1x the 640 x 480 text screen is shown at half size (every second pixel
  // of every second row), so the whole screen stays readable in outline.
  const int step = VideoScale == 1 ? 2 : 1;
  for (int r = 0; r < MenuHeight && r < RowCount; ++r) {
    // pixels has to hold 640 x 480 entries: at 1x, output row 10 reads source row 20.
    const uint32_t *src = pixels + static_cast<size_t>(r) * step * 640;
    uint32_t *dst = RowStart[r];
    const int n = MenuWidth < RowPixels ? MenuWidth : RowPixels;
    for (int x = 0; x < n; ++x)
      dst[x] = src[x * step];
  }
  NoteChangedRows(0, MenuHeight - 1);
  guard.Release();
  PresentBitmap(0);
}

void ClearBitmap() {
  std::lock_guard<std::mutex> lock(FrameBitmapLock);
  Shown.valid = false;
  if (ScreenBitmapPixels)
    std::memset(ScreenBitmapPixels, 0, static_cast<size_t>(ScreenBitmapWidth) * ScreenBitmapHeight * 4);
}

uint32_t *CopyBitmapBGRA(const uint32_t *bitmap) { return CopyBitmapRows(bitmap, 0, ScreenBitmapHeight - 1); }

uint32_t *CopyBitmapRows(const uint32_t *bitmap, int first, int last) {
  if (!BackBitmapPixels || !bitmap)
    return BackBitmapPixels;
  // Rows are clipped to the bitmap; an empty range, as after a frame with no changes, leaves the
  // copy as it was.
  if (first < 0)
    first = 0;
  if (last >= ScreenBitmapHeight)
    last = ScreenBitmapHeight - 1;
  if (first > last)
    return BackBitmapPixels;
  const GreyTables &g = Grey();
  const size_t n = static_cast<size_t>(last + 1) * ScreenBitmapWidth;
  for (size_t i = static_cast<size_t>(first) * ScreenBitmapWidth; i < n; ++i) {
    const uint32_t p = bitmap[i];
    // The weights add up to 1024, so >> 10 gives the weighted mean in linear light; green, in the
    // second byte, counts most. The largest sum, 65535 * 1024, fits in 32 bits.
    const uint32_t lin = (g.expand[p & 0xFF] * 117u + g.expand[(p >> 8) & 0xFF] * 601u +
                          g.expand[(p >> 16) & 0xFF] * 306u) >> 10;
    const uint32_t v = g.compress[lin >> 4];
    BackBitmapPixels[i] = (p & 0xFF000000) | (v << 16) | (v << 8) | v;
  }
  return BackBitmapPixels;
}

bool SetVideoMode(int, int, int, uint32_t) { return true; }

namespace {
// The unit initialisation: the tables exist before anything renders.
const bool RendererTablesBuilt = (BuildRendererTables(), true);
} // namespace

// Copies just what the mode's renderer reads; the other parts of copy keep old contents, which
// videoMode and blend keep out of use. The banks are chosen by ScreenIsBank5 now, not when the
// copy is drawn.
void TakeFrameCopy(FrameCopy &copy) {
  copy.videoMode = VideoMode;
  copy.blend = AntiFlickOn ? 1 : 0;
  copy.border = BorderColour;
  if (VideoMode == 0) {
    std::memcpy(copy.live, CellBufferLive, FrameCopyCellBytes);
    if (copy.blend) {
      std::memcpy(copy.even, CellBufferEven, FrameCopyCellBytes);
      std::memcpy(copy.odd, CellBufferOdd, FrameCopyCellBytes);
    }
  } else {
    std::memcpy(copy.bankA, MachineFirstBank(), FrameCopyBankBytes);
    std::memcpy(copy.bankB, MachineScreenBank(), FrameCopyBankBytes);
  }
}

void RenderFrameCopy(const FrameCopy &copy) {
  // With OpenGL output the renderers take no lock of their own, and the
  // emulation thread may write the menu screen meanwhile.
  std::unique_lock<std::mutex> lock(FrameBitmapLock, std::defer_lock);
  // Without OpenGL the renderer's own guard takes this mutex; locking it here as well would hang
  // the thread.
  if (UseOpenGL)
    lock.lock();
  CopySource = &copy;
  if (copy.videoMode == 0)
    RenderScreen();
  else if (copy.videoMode == 1)
    RenderHiRes();
  else
    RenderPages();
  // Cleared so that a later direct call reads the machine again and not a copy that may be gone.
  CopySource = nullptr;
}
