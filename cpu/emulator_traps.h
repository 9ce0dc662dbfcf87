// Places where the main Z80 does work for the emulator: the ROM tape loader
// served from a TAP file (inside CALL nn), the PSG dump traps ED F9 / ED FA,
// the .SLT level loader ED FB and the Scorpion ROM-bank switch inside
// LD L,(HL). They keep no state of their own. Emulation thread only.
#pragma once

#include <cstdint>

struct RecordFile;

constexpr uint16_t TapeTrapPC = 0x056C;    // the CALL of the 48K ROM's tape loader
constexpr uint16_t TapeTrapReturn = 0x05E2; // where the trap leaves the loader
constexpr uint16_t RomBankTrapPC = 0xE4B4; // the Scorpion ROM's LD L,(HL) that switches banks

// The tape loader trap, run by the timed CALL nn at TapeTrapPC. True when it
// served the call itself (the CALL is not executed); false when the CALL runs
// as usual (not the 48K ROM, or a pulse tape that is now playing).
bool CallTapeTrap();
// Maps the Scorpion ROM bank that L selects into window 0, while window 0
// holds one of the Scorpion ROM banks 12, 75, 80, 85.
void RomBankTrap();
// Loads level A of the .SLT file f into memory from HL; true at the end
// marker or the end of the level's data, false when the destination ran
// into 0x0001-0x3FFF.
bool SltLoadLevel(RecordFile &f);

void Z80OpPsgTrapStart();
void Z80OpPsgTrapStop();
void Z80OpSltLevelTrap();
