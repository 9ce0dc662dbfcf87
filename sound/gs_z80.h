// The card's own Z80: register record, refresh counter and six dispatch
// tables. It shares the main core's handlers and flag tables; it keeps no
// MEMPTR, has no EI delay, runs HALT to the period's end and charges every
// instruction T x 420 to SyncAccumulator.
#pragma once

#include <cstdint>

#include "cpu/z80_core.h"

using GSOpHandler = void (*)();
using GSXYHandler = void (*)(uint16_t address);

extern Z80Regs GSCpu;     // the card's registers; Tacts counts within the interrupt period
extern uint32_t GSRSteps; // R increments not yet folded into GSCpu.R

extern GSOpHandler GSOpMain[256];
extern GSOpHandler GSOpCB[256];
extern GSOpHandler GSOpED[256];
extern GSOpHandler GSOpDD[256];
extern GSOpHandler GSOpFD[256];
extern GSXYHandler GSOpXYCB[256];

// R with the pending steps folded in; GSRSteps becomes 0.
void GSFoldR();
