// Filled in when the memory log is built.
#include "debugger/mem_log.h"

void MemLogStart() {}

uint8_t MemLogOn = 0;
uint16_t MemLogPC = 0;
uint16_t MemLogWriteAddr = 0;
uint8_t MemLogWriteValue = 0;
uint16_t MemLogReadAddr = 0;
void LogMemoryWrite() {}
void LogMemoryRead() {}
uint8_t MemLogFlags[65536];
void MemLogReport(bool) {}
