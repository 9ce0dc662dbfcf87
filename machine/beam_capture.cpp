/*
 * Records the picture in cells of eight pixels while the CPU runs, so a change in mid-frame shows
 * from the beam position where it was made. BuildBeamTables has to run first: it gives each
 * T-state of the grid its cell kind, buffer offset and screen addresses. CaptureToNow then stores
 * the cells between CapturePos and the CPU's T-state, and leaves the position, border colour and
 * screen bytes from which the next call goes on.
 */
#include "machine/beam_capture.h"

#include "cpu/z80_core.h"
#include "machine/frame_loop.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/settings.h"

uint8_t CellBufferLive[CellBufferSize];
uint8_t CellBufferEven[CellBufferSize];
uint8_t CellBufferOdd[CellBufferSize];

uint8_t CellKind[BeamGridLength];
uint32_t CellOffset[BeamGridLength];
uint16_t PixelAddr[BeamGridLength];
uint16_t AttrAddr[BeamGridLength];
uint16_t AttrColours[256];
uint16_t AttrColoursFlash[256];

uint32_t CapturePos;
uint8_t CaptureLastBorder;
uint8_t CapturePixel;
uint8_t CaptureAttr;
uint8_t CaptureCellPhase;
// Leading pixels that keep the old border colour, two per T-state: phase 1 gives 0xF0, four old
// pixels and then four new ones.
const uint8_t BorderPhaseMasks[4] = {0xC0, 0xF0, 0xFC, 0xFF};

uint8_t ContentionTable[4 * BeamGridLength];

void StoreCell(uint32_t offset, uint16_t word) {
  CellBufferLive[offset] = static_cast<uint8_t>(word);
  CellBufferLive[offset + 1] = static_cast<uint8_t>(word >> 8);
}

void BuildBeamTables() {
  for (int t = 0; t < BeamGridLength; ++t) {
    int line = t / 224 - 16;
    int pos = t % 224;
    if (line < 0 || pos < 32) {
      CellKind[t] = 0;
      CellOffset[t] = 0;
      PixelAddr[t] = AttrAddr[t] = 0;
      continue;
    }
    int n = (pos - 32) / 4;
    CellOffset[t] = static_cast<uint32_t>(line * CellLineBytes + n * 2);
    if (n >= 9 && n <= 40 && line >= 64 && line <= 255) {
      int y = line - 64;
      int x = n - 9;
      CellKind[t] = 2;
      // Screen rows are interleaved: y = 10, x = 3 gives (2 << 8) | (8 << 2) | 3 = 0x223.
      PixelAddr[t] = static_cast<uint16_t>(((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | x);
      AttrAddr[t] = static_cast<uint16_t>(0x1800 + (y >> 3) * 32 + x);
    } else {
      CellKind[t] = 1;
      PixelAddr[t] = AttrAddr[t] = 0;
    }
  }
  for (int a = 0; a < 256; ++a) {
    int bright = (a & 0x40) ? 8 : 0;
    int ink = (a & 7) + bright;
    int paper = ((a >> 3) & 7) + bright;
    // Attribute 0x47 has ink 7 + 8 = 15 and paper 0 + 8 = 8, so its word is 0x8F00; the low byte
    // stays zero for the pixels.
    AttrColours[a] = static_cast<uint16_t>(((paper << 4) | ink) << 8);
    AttrColoursFlash[a] = a < 128 ? AttrColours[a] : static_cast<uint16_t>(((ink << 4) | paper) << 8);
  }
  CapturePos = 0;
}

namespace {

inline uint16_t ColourWord(uint8_t attr) { return FlashPhase ? AttrColours[attr] : AttrColoursFlash[attr]; }

// Screen bytes behind a grid T-state; T-states past the grid read cell 0's.
inline void Latch(const uint8_t *screen, uint32_t pos) {
  if (pos >= static_cast<uint32_t>(BeamGridLength))
    pos = 0;
  CapturePixel = screen[PixelAddr[pos]];
  CaptureAttr = screen[AttrAddr[pos]];
}

} // namespace

void CaptureToNow() {
  if (FrameSkipCounter != SkipFrames)
    return;
  int32_t tacts = MainCpu.Tacts;
  int32_t now = TurboOn ? tacts / TurboFactor : tacts;
  if (now < 0)
    now = 0;
  uint32_t end = now > BeamGridLast ? BeamGridLength : static_cast<uint32_t>(now);
  if (end > 1 && end < static_cast<uint32_t>(BeamGridLength))
    end -= 2;
  // At normal speed, T-state 130 of row 80 is 18050: less 2 and plus 3 it ends at 18051, so the
  // next call resumes cell 18048 at phase 3.
  if (tacts >= 0 && tacts % 224 >= 128 && tacts % 224 <= 134 && tacts / 224 >= 80 && tacts / 224 <= 270)
    end += 3;
  if (end > static_cast<uint32_t>(BeamGridLength))
    end = BeamGridLength;
  uint32_t endCell = end & ~3u;
  const uint8_t *screen = &MemoryBanks[(ScreenIsBank5 ? 5 : 7) * BankSize];
  uint8_t b = BrightBorder ? (BorderColour & 15) : (BorderColour & 7);

  // Finish the cell the previous call left half captured.
  uint32_t phase = CapturePos & 3;
  CaptureCellPhase = static_cast<uint8_t>(phase);
  CapturePos &= ~3u;
  if (CapturePos < static_cast<uint32_t>(BeamGridLength)) {
    switch (CellKind[CapturePos]) {
    case 1:
      // Ink is the old border and paper the present one: old 2, new 5 at phase 1 gives 0x52F0.
      StoreCell(CellOffset[CapturePos],
                static_cast<uint16_t>((((b << 4) + CaptureLastBorder) << 8) + BorderPhaseMasks[phase]));
      break;
    case 2:
      // The attribute is read again only at phase 0 and the pixels up to phase 2; later than that
      // the bytes latched by the previous call stand, even if the screen has changed since.
      if (phase < 3)
        CapturePixel = screen[PixelAddr[CapturePos]];
      if (phase == 0)
        CaptureAttr = screen[AttrAddr[CapturePos]];
      StoreCell(CellOffset[CapturePos], static_cast<uint16_t>(ColourWord(CaptureAttr) + CapturePixel));
      break;
    default:
      break;
    }
    // When the capture ends inside this same cell, the position must not step past it.
    if (CapturePos < endCell)
      CapturePos += 4;
  }

  while (CapturePos < endCell) {
    switch (CellKind[CapturePos]) {
    case 1:
      StoreCell(CellOffset[CapturePos], static_cast<uint16_t>(b << 12));
      break;
    case 2:
      CapturePixel = screen[PixelAddr[CapturePos]];
      CaptureAttr = screen[AttrAddr[CapturePos]];
      StoreCell(CellOffset[CapturePos], static_cast<uint16_t>(ColourWord(CaptureAttr) + CapturePixel));
      break;
    default:
      break;
    }
    CapturePos += 4;
  }

  Latch(screen, CapturePos);
  // Up to 100 T-states past the grid the position rests at its end, where nothing is stored;
  // beyond that the next capture starts from the top.
  CapturePos = now > BeamGridLength + 100 ? 0 : end;
  CaptureLastBorder = b;
}
