// Model switching: the machine brought in line with MachineFamily and
// SinclairModel. GUI thread at start-up; emulation thread on a model change,
// between two instructions.
#pragma once

#include <cstdint>

// T-states of the model's frame, turbo not applied: 69888 for the Scorpion
// and the 48K-type Sinclairs, 71680 for Pentagon, Profi and KAY1024, 70908
// for the other Sinclairs.
int32_t ModelFrameLength();
// The model's standard memory map: 16K, 48K (48K and "KOM~") or 128K.
void SetModelMap();

// Marks the model in the menus and stores it as [ZXMODEL] MODEL; unless
// menusOnly, also sets the frame length and every table built on it, the
// model's opcode slots, the paging latches and the memory map, resets the
// disk controller and disarms the SounDrive. A KAY1024 with the hard disk on
// gets its disk files opened here when they are not open yet.
void ApplyModel(bool menusOnly);

// The model change the menus ask for, as one step: the model's ROM files
// (and a KAY1024's hard-disk files) are checked first, and when one is
// missing the switch is refused with a message and nothing changes (false).
// Otherwise the ROMs are loaded, turbo mode ends (but not on the Scorpion),
// the model is applied and the ROM disk and Scorpion ROM banks are settled.
// sinclairModel counts for family 0 only. The caller then asks for a reset.
bool SwitchModel(uint8_t family, uint8_t sinclairModel);
