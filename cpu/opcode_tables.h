// Dispatch tables of the main Z80: six tables of 256 handlers indexed by an
// opcode byte. A handler runs its whole instruction, prefixes included; the
// DD CB / FD CB table's handlers take the effective address. The tables are
// laid down with the default handlers at program load; the machine set-up
// may replace entries between instructions. Emulation thread only.
#pragma once

#include <array>
#include <cstdint>

using OpcodeHandler = void (*)();
using XYCBHandler = void (*)(uint16_t address);
using OpcodeTable = std::array<OpcodeHandler, 256>;
using XYCBTable = std::array<XYCBHandler, 256>;

extern OpcodeTable Z80OpMain; // unprefixed opcodes
extern OpcodeTable Z80OpCB;   // the byte after CB
extern OpcodeTable Z80OpDD;   // the byte after DD (IX)
extern OpcodeTable Z80OpFD;   // the byte after FD (IY)
extern OpcodeTable Z80OpED;   // the byte after ED
extern XYCBTable Z80OpXYCB;   // the fourth byte of DD CB d op and FD CB d op

// Lays all six tables down again with the default handlers.
void LayDownZ80Tables();


// Start-up, on the tables as laid down: with [SOUND] PSGTRAP, the PSG dump
// traps into ED F9 and ED FA (cpu/emulator_traps.h).
void InstallPsgTraps();
// Start-up: the delayed EI into slot FB, the 192 timed handlers
// (cpu/timed_install.h), then the model's slots as ApplyModelOpcodeSlots
// sets them. Before the emulation thread runs.
void InstallTimedHandlers();
// Every model change, from MachineFamily, Z84, ScorpionRomKB and
// Scorpion1FFDOnly: ED 71 sends 0xFF under Z84 or on the KAY1024 and 0
// otherwise; 6E has the ROM-bank trap on a Scorpion with a ROM above 64 KB;
// D3 is the untimed copy on the KAY1024 and Scorpion with [SCORPION]
// BC_ONLY_1FFD, is left as it is on those two without it, and is the timed
// form on every other family. Between two instructions.
void ApplyModelOpcodeSlots();
