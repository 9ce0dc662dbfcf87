// The memory access log: which instructions read and wrote which addresses.
#pragma once

#include <cstdint>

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
