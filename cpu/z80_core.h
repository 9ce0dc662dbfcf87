// The Spectrum's main Z80: register record, refresh counter, MEMPTR, the
// untimed memory access through the page maps, the flag tables and the
// table-driven opcode handlers, plus the byte and number text helpers that
// the whole program shares. The handlers are written once as templates over
// an access policy (cpu/z80_ops.h) so that the General Sound card's Z80 can
// reuse them; the main CPU's named handlers are in cpu/z80_op_names.h.
// Start-up installs timed handlers (cpu/timed_op_names.h) over the slots
// that touch memory or ports: they add their T-states cycle by cycle through
// the timed access layer (cpu/timed_access.h). The emulator traps (tape
// loader, PSG dump, .SLT levels, Scorpion ROM banks) are in
// cpu/emulator_traps.h. Not emulated here: memory contention (the timed
// layer adds none) and the cycle-by-cycle timing of the default handlers
// that stay, which add their T-states in one step. Everything belongs to the emulation thread; the GUI thread
// touches it only while the emulation is paused. Nothing is locked.
#pragma once

#include <cstdint>

#include "cpu/byte_text.h"
#include "cpu/emulator_traps.h"
#include "cpu/flag_tables.h"
#include "cpu/opcode_tables.h"
#include "cpu/timed_access.h"
#include "cpu/timed_install.h"
#include "cpu/z80_memory.h"
#include "cpu/z80_regs.h"

extern Z80Regs MainCpu;        // the main Z80's registers
extern uint32_t RCounter;      // refresh steps since the last fold into R (any count)
extern uint16_t WZ;            // MEMPTR of the main CPU
extern uint32_t NoIntNextStep; // 1: the next CPU step accepts no maskable interrupt (EI, DD DD)
extern uint8_t CbOpcode;       // the byte after the last CB prefix
// The register bytes named by an opcode's operand field: B C D E H L - A.
extern uint8_t *const Z80RegPointers[8];

// Folds RCounter into bits 0-6 of MainCpu.R and clears it.
void FoldRCounter();
// Stores a whole R value (bit 7 included) and clears RCounter; every whole
// store of R (LD R,A, snapshot loads, register edits, reset) goes here.
void StoreR(uint8_t value);
// PC := word at SP; SP += 2. No T-states.
void PopPC();
void PopPCReti();
// HL + operand + carry with the ADC HL flags set in F; returns the sum.
uint16_t AdcHLFlags(uint16_t operand);
// HL - operand - carry with the SBC HL flags set in F; returns the result.
uint16_t SbcHLFlags(uint16_t operand);

// Runs exactly one instruction from MainCpu.PC through Z80OpMain.
inline void Z80ExecuteInstruction() { Z80OpMain[MemReadByte(static_cast<uint16_t>(MainCpu.PC))](); }
