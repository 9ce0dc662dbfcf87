// The snapshot menu with its settings panel, and the monitors' quick menu.
// None of them writes "kstv.ini": what the F-keys change lasts until the
// program ends.
#pragma once

#include <cstdint>
#include <string>

extern uint8_t TapeAutoStart;    // the next tape opened starts itself through the boot snapshot
extern uint8_t TapeBoot48;       // ... through the 48K boot snapshot
extern uint8_t SnapshotMenuItem; // item under the cursor, 1..5, kept between openings
extern std::string SaveName;     // the name being saved

// The full-screen snapshot and tape menu. Returns with PendingFile and
// FileExtUpper set when a file was chosen to load, PendingFile empty otherwise.
void SnapshotMenu();
// The settings box of the snapshot menu; presents the screen.
void SettingsPanel();
// 1 "Snapshot menu", 2 "PSG menu", 3 "TR-DOS menu", 4 "Generate NMI (Magic)",
// 5 "Generate NMI (simple)", 255 Esc. Saves and restores the screen itself.
uint8_t QuickMenu();
// A file of that name can be created for writing; an existing file is left
// as it is.
bool CanOpenFile(const std::string &name);
