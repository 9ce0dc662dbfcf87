// The card's memory: 130 chunks of 16 KB seen by its Z80 through four 16 KB
// slots, and the DAC latch that every latched read in 0x6000-0x7FFF feeds.
#pragma once

#include <cstdint>
#include <cstring>

constexpr int GSChunkSize = 0x4000;
constexpr int GSChunkCount = 130;
constexpr int GSChunkSink = 128;   // writes to ROM and absent memory land here
constexpr int GSChunkAbsent = 129; // every byte 0x40, never written

// Chunks 0-1 ROM, 2-127 RAM (page p = chunks 2p, 2p+1), 128 sink, 129 absent.
extern uint8_t GSMemoryBanks[GSChunkCount * GSChunkSize];
// Byte offset in GSMemoryBanks of the chunk each slot (address >> 14) maps.
extern uint32_t GSReadMap[4];
extern uint32_t GSWriteMap[4];
// Chunk offset minus slot x 0x4000: base + address indexes the byte.
extern int32_t GSReadBase[4];
extern int32_t GSWriteBase[4];
// Slot (0-3) of every address, whose base the fastest paths add the address
// to; entry 65536 is slot 0, the byte after 0xFFFF.
extern uint8_t GSReadSlotCell[65537];
extern uint8_t GSWriteSlotCell[65537];

// DAC channel (1-4) fed by reads of each address, 0 for none.
extern uint8_t DacLatchMap[65536];
// Current unsigned 8-bit sample of channels 1-4 (128 = silence); element 0
// takes the stores of reads that feed no channel.
extern uint8_t GSChannelSample[5];
// The sample each DacLatchMap value stores into (0: the dummy element).
extern uint8_t *const GSChannelRefs[5];

void GSMapRead(int slot, int chunk);
void GSMapWrite(int slot, int chunk);
void GSBuildSlotCells();
void GSBuildDacLatchMap();

// Plain reads: no DAC latch (disassembler, monitor, ROM check, opcode fetch).
inline uint8_t GSReadByte(uint16_t address) {
  return GSMemoryBanks[GSReadMap[address >> 14] + (address & 0x3FFF)];
}
inline uint8_t GSReadByteFast(uint16_t address) { return GSReadByte(address); }
// The read through the per-address slot cell; the address stays 16-bit, so
// the byte after 0xFFFF comes from 0x0000 of slot 0.
inline uint8_t GSReadByteCell(uint16_t address) {
  return GSMemoryBanks[GSReadBase[GSReadSlotCell[address]] + address];
}
inline uint8_t GSReadByteLatched(uint16_t address) {
  uint8_t v = GSReadByte(address);
  *GSChannelRefs[DacLatchMap[address]] = v;
  return v;
}
inline uint16_t GSReadWord(uint16_t address) {
  return static_cast<uint16_t>(GSReadByte(address) | GSReadByte(static_cast<uint16_t>(address + 1)) << 8);
}
inline uint16_t GSReadWordPlain(uint16_t address) { return GSReadWord(address); }
inline uint16_t GSReadWordLatched(uint16_t address) {
  uint8_t lo = GSReadByteLatched(address);
  return static_cast<uint16_t>(lo | GSReadByteLatched(static_cast<uint16_t>(address + 1)) << 8);
}

inline void GSWriteByte(uint16_t address, uint8_t value) {
  GSMemoryBanks[GSWriteMap[address >> 14] + (address & 0x3FFF)] = value;
}
inline void GSWriteByteFast(uint16_t address, uint8_t value) { GSWriteByte(address, value); }
inline void GSWriteByteCell(uint16_t address, uint8_t value) {
  GSMemoryBanks[GSWriteBase[GSWriteSlotCell[address]] + address] = value;
}
// A word on the last byte of a slot is split over the two slots' maps.
inline void GSWriteWord(uint16_t address, uint16_t value) {
  if ((address & 0x3FFF) == 0x3FFF) {
    GSWriteByte(address, static_cast<uint8_t>(value));
    GSWriteByte(static_cast<uint16_t>(address + 1), static_cast<uint8_t>(value >> 8));
    return;
  }
  std::memcpy(&GSMemoryBanks[GSWriteMap[address >> 14] + (address & 0x3FFF)], &value, 2);
}
