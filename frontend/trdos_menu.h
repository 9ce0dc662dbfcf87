// The TR-DOS menu: the four Beta 128 drives, insert, remove, write
// protection and save.
#pragma once

#include <cstdint>

extern uint8_t TrdosMenuDrive; // drive under the cursor, 0..3 (A..D), kept between openings

// Inserts the chosen image itself and leaves PendingFile set to its path.
void TrdosMenu();
// The four drive lines with the drive highlighted; presents the screen.
void DrawDriveLines(uint8_t drive);
// Called before a drive's image is replaced or removed.
void FlushModifiedDisk(uint8_t drive);
