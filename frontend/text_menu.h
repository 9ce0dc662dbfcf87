// The built-in full-screen text menus and the toolkit they and the monitors
// draw with: an 80 x 25 PC-style colour text screen (code page 437 glyphs, a
// second font for the Windows-1251 Cyrillic letters) drawn into the 640 x 480
// MenuPixels, boxes, shadows, yes/no boxes, a file-name line, and the keys
// read by polling HostKeyState. On top of it: the file selector, the snapshot
// menu with its settings panel, the quick menu of the monitors, the TR-DOS
// drive menu, the PSG menu and the tape browser.
// No text cursor, no mouse, no key queue: a menu sees the keys held when it
// looks, and clears them after each key it takes.
// Emulation thread only: the menus run modally inside the frame end while the
// machine stands still; every key poll is a safe point of the pause gate.
#pragma once

#include "frontend/builtin_menus.h"
#include "frontend/file_selector.h"
#include "frontend/psg_menu.h"
#include "frontend/text_fonts.h"
#include "frontend/text_screen.h"
#include "frontend/trdos_menu.h"
