// The card's own Z80. It runs the main core's handler templates
// (cpu/z80_ops.h) with its own access policy (sound/gs_z80_access.h) and
// differs from the main Z80 where the card does: it keeps no MEMPTR, has no
// EI delay, runs HALT to the end of the interrupt period, reads operands and
// data with the DAC latch (a few handlers read plainly), pushes before CALL
// reads its target, reaches its ports through the card's port tables and
// charges every instruction T x 420 to SyncAccumulator.
#pragma once

#include <cstdint>

#include "cpu/opcode_tables.h"
#include "cpu/z80_regs.h"

extern Z80Regs GSCpu;      // the card's registers; Tacts counts within the interrupt period
extern uint32_t GSRSteps;  // R increments not yet folded into GSCpu.R
extern uint8_t GSCbOpcode; // the byte after the last CB prefix

// The six dispatch tables; fixed when the program is built.
extern OpcodeTable GSOpMain;
extern OpcodeTable GSOpCB;
extern OpcodeTable GSOpED;
extern OpcodeTable GSOpDD;
extern OpcodeTable GSOpFD;
extern XYCBTable GSOpXYCB;

// R = (R AND 0x80) OR ((R + GSRSteps) AND 0x7F); GSRSteps = 0.
void GSFoldR();
// PC = the word at SP (plain reads), SP + 2; charges nothing.
void GSPopPC();
// F = S, Z and H of A - value, N set, every other bit clear.
void GSCompareFlags(uint8_t value, uint8_t a);
// HL + rr + carry with F set; returns the sum.
uint16_t GSAdcHLFlags(uint16_t rr);
// HL = HL - rr - carry with F set.
void GSSbcHLFlags(uint16_t rr);
