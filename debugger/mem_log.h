// The memory access log: which addresses of the main Z80's 64 KB the timed
// instruction handlers read and wrote as data, from which instructions, and
// which bytes ran as code. Reports "_Memlog_.txt" and "_Memlog_layout_.txt"
// go to the working folder when the log stops. Recording runs in the
// emulation thread; the start and the report run with it parked (or before
// it runs). With the log off every hooked access costs one test of MemLogOn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts the memory access log (reports "_Memlog_.txt", "_Memlog_layout_.txt").
void MemLogStart();

extern uint8_t MemLogOn;          // the memory log runs; every hooked access tests it first
extern uint16_t MemLogPC;         // address of the instruction being executed (the vector during an interrupt)
extern uint16_t MemLogWriteAddr;  // hand-over cells the access layer fills before the hooks
extern uint8_t MemLogWriteValue;
extern uint16_t MemLogReadAddr;
// Records the write at MemLogWriteAddr, the read at MemLogReadAddr.
void LogMemoryWrite();
void LogMemoryRead();
// Per address: bit 7 executed (low nibble the byte's index in the instruction), 0x20 written, 0x10 read.
extern uint8_t MemLogFlags[65536];
// Stops the log and writes its reports when it runs; fromMenu pauses the emulation around them.
void MemLogReport(bool fromMenu);

// Data accesses per address since the start.
extern uint32_t MemLogReadCount[65536];
extern uint32_t MemLogWriteCount[65536];

// What the instruction at one address did on one side (reads or writes).
struct MemLogEntry {
  std::vector<std::string> Addrs; // "4000", in order of first access
  std::vector<std::string> Code;  // its disassembly texts, one per text seen
  std::vector<std::string> Banks; // its bank with each Code entry
};
// 65536 entries each, by instruction address, while the log runs; empty otherwise.
extern std::vector<MemLogEntry> MemLogReadLists;
extern std::vector<MemLogEntry> MemLogWriteLists;
