// Untimed memory access of the main Z80 through the page maps: no T-states,
// no memory-log hooks, no beam capture. Loaders, traps, pokes, the monitor
// and the default opcode handlers use it.
#pragma once

#include <cstdint>
#include <cstring>

#include "machine/memory_banks.h"

inline uint8_t MemReadByte(uint16_t address) { return MemoryBanks[ReadPageMap[address >> 11] + (address & 0x7FF)]; }
inline void MemWriteByte(uint16_t address, uint8_t value) {
  MemoryBanks[WritePageMap[address >> 11] + (address & 0x7FF)] = value;
}
// Low byte at address, high byte at address + 1 (mod 65536), each through
// its own map entry.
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

// The handler set: the same results, one 16-bit access inside a 2 KB page.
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
