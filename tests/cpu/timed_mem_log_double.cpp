// Stands in for the memory log in the CPU tests: every hooked access is
// recorded with the T-state at which it happens, so the tests can see when
// each timed access takes place.
#include "timed_test_events.h"

#include "cpu/z80_core.h"
#include "debugger/mem_log.h"

std::vector<MemEvent> MemEvents;

uint8_t MemLogOn = 0;
uint16_t MemLogPC = 0;
uint16_t MemLogWriteAddr = 0;
uint8_t MemLogWriteValue = 0;
uint16_t MemLogReadAddr = 0;
uint8_t MemLogFlags[65536];

void MemLogStart() {}
void MemLogReport(bool) {}

void LogMemoryWrite() {
  MemEvents.push_back({true, MemLogWriteAddr, MemLogWriteValue, MemReadByte(MemLogWriteAddr), MainCpu.Tacts});
}

void LogMemoryRead() {
  MemEvents.push_back({false, MemLogReadAddr, 0, MemReadByte(MemLogReadAddr), MainCpu.Tacts});
}
