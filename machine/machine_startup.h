// Machine start-up: the whole emulated machine built once at program start,
// on the GUI thread before the emulation thread exists, and the folders the
// file selector and the savers start from.
#pragma once

#include <string>

extern std::string SnapshotSelectorDir; // folder the snapshot selector lists; ends in "/" or is empty
extern std::string DiskSelectorDir;     // folder the disk selector lists
extern std::string SaveDir;             // folder snapshots are saved to

// Buffers, start values, settings and ROMs, audio, memory map, the command
// line's files, palette, keyboard layout, timing tables, opcode handlers and
// beam tables.
void EmulatorInit();
