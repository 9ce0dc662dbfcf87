// Timed memory access of the main Z80: the page-map access of
// cpu/z80_memory.h plus what a timed handler's access carries beyond it:
// the memory-log hook while the log runs, the contention lookup (the table
// is zero, so it adds nothing), and the beam capture up to the current
// T-state before every store into the shown screen, so that the picture
// drawn so far shows memory as it was before the write. The caller adds the
// T-states of the machine cycles up to the access before it calls these.
// Emulation thread only.
#pragma once

#include <cstdint>

#include "cpu/z80_memory.h"
#include "cpu/z80_regs.h"
#include "debugger/mem_log.h"
#include "machine/beam_capture.h"
#include "machine/memory_banks.h"
#include "machine/port_bus.h"

extern Z80Regs MainCpu;

// Map entries of banks 4 to 7, the banks the contention table covers.
constexpr uint32_t ContendedFirst = 4 * BankSize;
constexpr uint32_t ContendedEnd = 8 * BankSize;

// Adds the contention of an access through the map entry e at the current
// T-state; positions outside the table add nothing.
inline void ContentionLookup(uint32_t e) {
  if (e >= ContendedFirst && e < ContendedEnd) {
    const uint32_t t = static_cast<uint32_t>(MainCpu.Tacts);
    if (t < sizeof ContentionTable)
      MainCpu.Tacts += ContentionTable[t];
  }
}

inline void MemLogWriteHook(uint16_t address, uint8_t value) {
  if (MemLogOn) {
    MemLogWriteAddr = address;
    MemLogWriteValue = value;
    LogMemoryWrite();
  }
}

inline void MemLogReadHook(uint16_t address) {
  if (MemLogOn) {
    MemLogReadAddr = address;
    LogMemoryRead();
  }
}

// The beam capture reads only the pixels and attributes of the shown screen
// (bank 5 or 7), so a write anywhere else cannot change the picture and is
// not preceded by a capture; the border and the screen switch bring the
// capture up to date themselves. This keeps the capture's cost off the
// writes that most instructions make.
constexpr uint32_t ScreenBytes = 6912;
inline void CaptureBeforeWrite(uint32_t e, uint16_t address) {
  const uint32_t shown = (ScreenIsBank5 ? 5u : 7u) * BankSize;
  if (e + (address & 0x7FF) - shown < ScreenBytes)
    CaptureToNow();
}

// Write hook, capture, store: the write of the unprefixed, CB and ED timed
// handlers and of the interrupt's push of PC.
inline void WriteByteHooked(uint16_t address, uint8_t value) {
  MemLogWriteHook(address, value);
  const uint32_t e = WritePageMap[address >> 11];
  CaptureBeforeWrite(e, address);
  MemoryBanks[e + (address & 0x7FF)] = value;
}

// Write hook, contention lookup, capture, store: the DD and FD writes, the
// block copies and the DD CB / FD CB results.
inline void WriteByteTimed(uint8_t value, uint16_t address) {
  MemLogWriteHook(address, value);
  const uint32_t e = WritePageMap[address >> 11];
  ContentionLookup(e);
  CaptureBeforeWrite(e, address);
  MemoryBanks[e + (address & 0x7FF)] = value;
}

// Contention lookup, read: operands that the memory log does not see.
inline uint8_t ReadByteContended(uint16_t address) {
  const uint32_t e = ReadPageMap[address >> 11];
  ContentionLookup(e);
  return MemoryBanks[e + (address & 0x7FF)];
}

// Read hook, contention lookup, read.
inline uint8_t ReadByteTimed(uint16_t address) {
  MemLogReadHook(address);
  return ReadByteContended(address);
}

// Read hook, read: data reads.
inline uint8_t ReadByteLogged(uint16_t address) {
  MemLogReadHook(address);
  return MemReadByte(address);
}

// The byte after the one at address (the opcode after a CB prefix).
inline uint8_t ReadNextByte(uint16_t address) { return MemReadByte(static_cast<uint16_t>(address + 1)); }

// Every OUT of a timed handler.
inline void CpuPortOut(uint16_t port, uint8_t value) { PortOut(port, value); }
