// The sixteen colours of the picture from "palette.ini" in the program
// folder: [MAIN] PALS, DEFAULTPAL and keys 1..PALS naming the palette
// sections; each section holds BLACK .. BRIGHTWHITE as 32-bit pixels.
// Loaded on the GUI thread (start-up, palette chooser); the renderers read
// PaletteColours every frame.
#pragma once

#include <cstdint>

class IniFile;

// The sixteen colour key names in colour-number order 0..15.
extern const char *const PaletteColourKeys[16];

extern IniFile *PaletteNames;        // the object on "palette.ini", kept for the palette chooser
extern uint8_t PaletteIndex;         // the palette in use, 1-based
extern uint32_t PaletteColours[16];  // output pixels: blue bits 0-7, green 8-15, red 16-23, fourth byte 24-31

// Index 0 takes the palette DEFAULTPAL names; 1 and above choose that one.
// DEFAULTPAL is rewritten with the choice. A missing "palette.ini" is fatal.
void LoadPalette(uint8_t index);
