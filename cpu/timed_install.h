// The timed handlers' slots, installed by InstallTimedHandlers and
// ApplyModelOpcodeSlots (cpu/opcode_tables.h). Nothing else writes the
// tables after they are laid down.
#pragma once

#include <cstdint>

#include "cpu/opcode_tables.h"

struct TimedSlot {
  OpcodeTable *table;
  uint8_t slot;
  OpcodeHandler handler;
};
constexpr int TimedSlotCount = 192;
// Every slot the start-up fills with a timed handler, with that handler;
// rows for 6E, D3 and ED 71 hold the plain timed forms.
extern const TimedSlot TimedSlots[TimedSlotCount];

