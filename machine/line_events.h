// Line events and the TR-DOS ROM paging checks that run around every main
// instruction. Emulation thread only.
#pragma once

#include <cstdint>

extern uint8_t TrdosActive;      // the TR-DOS ROM is paged in; the Beta 128 ports answer only then
extern uint8_t HoldPc;           // machine state from the program's own .Z80 format
extern int32_t LineTimes[480];   // frame T-states of the line events, ascending
extern int32_t NextLineEvent;    // T-state of the next line event
