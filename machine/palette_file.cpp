/*
 * Loads the sixteen screen colours from palette.ini in the program folder. LoadPalette opens the
 * file afresh, settles the palette index, looks up that palette's section name under MAIN, reads
 * the colours from the section and stores the index as the next default.
 */
#include "machine/palette_file.h"

#include "machine/fatal_error.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/rom_sets.h"

const char *const PaletteColourKeys[16] = {
    "BLACK",       "BLUE",       "RED",           "MAGENTA",     "GREEN",      "CYAN",
    "YELLOW",      "WHITE",      "BRIGHTBLACK",   "BRIGHTBLUE",  "BRIGHTRED",  "BRIGHTMAGENTA",
    "BRIGHTGREEN", "BRIGHTCYAN", "BRIGHTYELLOW",  "BRIGHTWHITE",
};

IniFile *PaletteNames = nullptr;
uint8_t PaletteIndex = 0;
uint32_t PaletteColours[16] = {};

void LoadPalette(uint8_t index) {
  const std::string path = ProgramDir + "palette.ini";
  if (!FileReadable(path))
    FatalError("Unable to load palette.ini file");
  // The chooser lists from this object; a reload picks up the file as it is now.
  delete PaletteNames;
  // The new object replaces the old one, so a pointer kept from before a reload is no longer
  // valid.
  PaletteNames = new IniFile(path);

  // Index 0 asks for the stored default, or palette 1 when none is stored.
  PaletteIndex = index > 0 ? index
                           : static_cast<uint8_t>(PaletteNames->ReadInteger("MAIN", "DEFAULTPAL", 1));
  std::string section = PaletteNames->ReadString("MAIN", std::to_string(PaletteIndex), "");
  if (section.size() > 255)
    section.resize(255);
  for (int n = 0; n < 16; ++n)
    if (n != 8)
      PaletteColours[n] = static_cast<uint32_t>(PaletteNames->ReadInteger(section, PaletteColourKeys[n], 0));
  // Colour 8 (bright black) is always black.
  PaletteColours[8] = PaletteColours[0];
  PaletteNames->WriteInteger("MAIN", "DEFAULTPAL", PaletteIndex);
}
