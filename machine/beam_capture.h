// Beam capture: the picture is recorded cell by cell as the beam passes, so
// border changes and screen writes show where they happened. One grid for
// every model: 224 T-states a line, 320 lines, cells of 4 T-states.
// Emulation thread only (the OpenGL renderer reads the buffers while the
// emulation thread waits for it).
#pragma once

#include <cstdint>

constexpr int BeamGridLength = 71680;
constexpr int BeamGridLast = 71679;
constexpr int CellBufferSize = 100000; // bytes of each cell buffer
constexpr int CellLines = 304;         // captured lines
constexpr int CellsPerLine = 48;
constexpr int CellLineBytes = 96;

// Cell buffers: line l, cell n at l*96 + n*2: pixel byte, then colour byte
// (ink in bits 0-3, paper in bits 4-7, palette indices 0-15).
extern uint8_t CellBufferLive[CellBufferSize];
extern uint8_t CellBufferEven[CellBufferSize];
extern uint8_t CellBufferOdd[CellBufferSize];

// Grid tables per T-state of the frame (0..71679).
extern uint8_t CellKind[BeamGridLength];    // 0 no cell, 1 border, 2 paper
extern uint32_t CellOffset[BeamGridLength]; // byte offset in the cell buffers
extern uint16_t PixelAddr[BeamGridLength];  // screen-bank offset of a paper cell's pixels
extern uint16_t AttrAddr[BeamGridLength];   // screen-bank offset of its attribute

// Colour words by attribute byte: high byte paper<<4 | ink (bright adds 8).
extern uint16_t AttrColours[256];
extern uint16_t AttrColoursFlash[256]; // FLASH cells with ink and paper exchanged

extern uint32_t CapturePos;       // grid T-state captured up to; low 2 bits the phase
extern uint8_t CaptureLastBorder; // border colour at the previous capture
extern uint8_t CapturePixel;      // screen bytes latched for the cell at CapturePos
extern uint8_t CaptureAttr;
extern uint8_t CaptureCellPhase;
extern const uint8_t BorderPhaseMasks[4];

// Memory contention per frame T-state; zero-filled and never written, so
// contention adds no T-states.
extern uint8_t ContentionTable[4 * BeamGridLength];

void CaptureToNow();
void StoreCell(uint32_t offset, uint16_t word);
void BuildBeamTables();
