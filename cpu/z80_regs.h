// The register record of a Z80 and byte views of its cells.
#pragma once

#include <cstdint>

// One Z80's registers; the same layout serves the main CPU and the General
// Sound CPU. Pairs sit in the low 16 bits of their cell (low register in the
// low byte); the upper half of every cell stays 0. The AF cell holds A, F, A',
// F' from the lowest byte up, so A is the low and F the high byte of the
// active half and an ALU table entry is stored as one 16-bit word.
struct Z80Regs {
  uint32_t BC;
  uint32_t DE;
  uint32_t HL;
  uint32_t AF;
  uint32_t BCAlt;
  uint32_t DEAlt;
  uint32_t HLAlt;
  uint32_t SP;
  uint32_t IX;
  uint32_t IY;
  uint32_t PC;
  uint32_t I;
  uint32_t R;    // stored refresh value; bits 0-6 lag behind by the step counter
  int32_t Tacts; // T-states since the start of the current frame
  uint8_t IM;    // interrupt mode 0, 1 or 2
  uint8_t IFF1;  // 0 or 1; tested when an interrupt is due
  uint8_t IFF2;  // 0 or 1; copied back by RETN/RETI, read by LD A,I/R
};

// Byte views of the register cells (little-endian host).
inline uint8_t &RegLo(uint32_t &cell) { return reinterpret_cast<uint8_t *>(&cell)[0]; }
inline uint8_t &RegHi(uint32_t &cell) { return reinterpret_cast<uint8_t *>(&cell)[1]; }
