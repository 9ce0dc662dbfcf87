// Stands in for the machine's port bus in the CPU tests: records every
// access and answers reads from a table.
#include "cpu_test_machine.h"

#include "cpu/z80_core.h"
#include "machine/port_bus.h"

std::vector<PortAccess> PortLog;
uint8_t PortAnswer[65536];

void PortOut(uint16_t port, uint8_t value) {
  PortLog.push_back({true, port, value, static_cast<uint16_t>(MainCpu.PC), MainCpu.Tacts});
}

uint8_t PortIn(uint8_t hi, uint8_t lo) {
  const uint16_t port = static_cast<uint16_t>(hi << 8 | lo);
  PortLog.push_back({false, port, PortAnswer[port], static_cast<uint16_t>(MainCpu.PC), MainCpu.Tacts});
  return PortAnswer[port];
}
