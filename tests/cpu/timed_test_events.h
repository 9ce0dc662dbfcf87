// What the memory-log double records in the CPU tests.
#pragma once

#include <cstdint>
#include <vector>

struct MemEvent {
  bool write;
  uint16_t address;
  uint8_t value;  // the byte written
  uint8_t before; // the byte at the address when the hook ran
  int32_t tacts;  // MainCpu.Tacts when the hook ran
};
extern std::vector<MemEvent> MemEvents; // every hooked access while MemLogOn is set
