// The Spectrum's main Z80: register record, refresh counter, MEMPTR, the
// untimed memory access through the page maps and the CPU helper routines.
// Everything here belongs to the emulation thread; the GUI thread touches it
// only while the emulation is paused. Nothing is locked or atomic.
#pragma once

#include <cstdint>
#include <cstring>

#include "machine/memory_banks.h"

// One Z80's registers; the same layout serves the main CPU and the General
// Sound CPU. Pairs sit in the low 16 bits of their cell (low register in the
// low byte); the upper half of every cell stays 0. The AF cell holds A, F, A',
// F' from the lowest byte up.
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
  uint32_t R;    // stored refresh value; bits 0-6 lag behind by RCounter
  int32_t Tacts; // T-states since the start of the current frame
  uint8_t IM;    // interrupt mode 0, 1 or 2
  uint8_t IFF1;
  uint8_t IFF2;
};

extern Z80Regs MainCpu;
extern uint32_t RCounter; // refresh steps since the last fold into R
extern uint16_t WZ;       // MEMPTR of the main CPU

// Byte views of the register cells (little-endian host).
inline uint8_t &RegLo(uint32_t &cell) { return reinterpret_cast<uint8_t *>(&cell)[0]; }
inline uint8_t &RegHi(uint32_t &cell) { return reinterpret_cast<uint8_t *>(&cell)[1]; }

// Untimed access through the page maps: no T-states, no hooks, no capture.
inline uint8_t MemReadByte(uint16_t address) {
  return MemoryBanks[ReadPageMap[address >> 11] + (address & 0x7FF)];
}
inline void MemWriteByte(uint16_t address, uint8_t value) {
  MemoryBanks[WritePageMap[address >> 11] + (address & 0x7FF)] = value;
}
inline uint16_t MemReadWordBytes(uint16_t address) {
  return static_cast<uint16_t>(MemReadByte(address) | (MemReadByte(static_cast<uint16_t>(address + 1)) << 8));
}
inline void MemWriteWordBytes(uint16_t address, uint16_t value) {
  MemWriteByte(address, static_cast<uint8_t>(value));
  MemWriteByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
}
// Writes through the read map, so a write into a ROM window changes the ROM.
inline void MemWriteByteRom(uint16_t address, uint8_t value) {
  MemoryBanks[ReadPageMap[address >> 11] + (address & 0x7FF)] = value;
}

// The handler set: the same results, one 16-bit access inside a page.
inline uint8_t MemReadByteFast(uint16_t address) { return MemReadByte(address); }
inline void MemWriteByteFast(uint16_t address, uint8_t value) { MemWriteByte(address, value); }
inline uint16_t MemReadWord(uint16_t address) {
  if ((address & 0x7FF) != 0x7FF) {
    uint16_t w;
    std::memcpy(&w, &MemoryBanks[ReadPageMap[address >> 11] + (address & 0x7FF)], 2);
    return w;
  }
  return MemReadWordBytes(address);
}
inline void MemWriteWord(uint16_t address, uint16_t value) {
  if ((address & 0x7FF) != 0x7FF) {
    std::memcpy(&MemoryBanks[WritePageMap[address >> 11] + (address & 0x7FF)], &value, 2);
    return;
  }
  MemWriteWordBytes(address, value);
}

// Folds RCounter into bits 0-6 of MainCpu.R and clears it.
void FoldRCounter();
// Stores a whole R value (bit 7 included) and clears RCounter.
void StoreR(uint8_t value);
// PC := word at SP; SP += 2. No T-states.
void PopPC();
void PopPCReti();
// HL + operand + carry with the ADC HL flags set in F; returns the sum.
uint16_t AdcHLFlags(uint16_t operand);
