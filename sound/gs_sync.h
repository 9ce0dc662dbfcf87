// The balance between the main Z80 (3.5 MHz) and the General Sound card's
// Z80 (12 MHz): main instructions subtract, card instructions add.
#pragma once

#include <cstdint>

extern int32_t SyncAccumulator;      // balance: +420 per card T-state, -TactCostTable[T] per main instruction
extern uint32_t TactCostTable[256];  // entry T: T x 1440, or x 720/480/360 in turbo x2/x3/x4

// Fills TactCostTable for the current TurboOn and TurboFactor.
void BuildTactCostTable();
