// The paging ports: 7FFD on every 128K-type machine, 1FFD on the +3, the
// KAY1024 and the Scorpion, DFFD on the Profi, and the AY register select and
// data ports that share their decoding. Every map change goes through
// MapReadPage and MapWritePage, so a bank number built from a port value can
// never point outside MemoryBanks. Emulation thread only.
#pragma once

#include <cstdint>

// AY register mirror: what the monitor, the snapshot savers and the AY
// read-back see; the chips keep their own register files.
extern uint8_t AYRegSelect;  // selected AY register, 0-255 (0xFE/0xFF pick a TurboSound chip)
extern uint8_t AYRegs[256];  // last value written to each register number
extern uint8_t AYChipIndex;  // chip 0 or 1 that takes data writes

// Enlarged modes and the anti-flicker counters the frame worker reads.
extern uint8_t HiResActive;            // the 512-wide window or the Profi frame is on
extern uint8_t ProfiLongFrame;         // the Profi 64000-T frame is in force
extern uint32_t LastScreenSwitchFrame; // FrameCounter at the last Pentagon screen flip
extern uint32_t ScreenSwitchCount;     // flips in consecutive frames

// KAY1024 ROM in window 0 by TrdosActive + KayRom7FFDBit + KayRom1FFDBit.
extern const uint8_t KayRomTable[8];
// Scorpion ROM page 0-3 of a group: 128K editor, 48K BASIC, monitor, TR-DOS.
extern const uint8_t ScorpionRomBanks[4];
// Banks of windows 0-3 in the +3 all-RAM layouts (1FFD bits 1-2).
extern const uint8_t Plus3SpecialLayouts[4][4];

// 7FFD of families 0-3; hi is the port's upper byte (the Pentagon reads it).
void OutPort7FFD(uint8_t value, uint8_t hi);
// 1FFD of the +3 and the KAY1024; elsewhere only stored.
void OutPort1FFD(uint8_t value);
// Profi DFFD: RAM groups, page window, RAM at 0000, the 64000-T frame.
void OutPortDFFD(uint8_t value);
void OutPort7FFDScorpion(uint8_t value);
void OutPort1FFDScorpion(uint8_t value);
void OutAYSelect(uint8_t value);
void OutAYData(uint8_t value);
// As OutAYData, but the mirror index is never masked to 4 bits.
void OutAYDataScorpion(uint8_t value);
