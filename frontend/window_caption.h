// The main window's caption, built from three parts: the program's own
// title, the loaded file's title (written by the loaders) and the
// anti-flicker status (written by the frame worker).
#pragma once

#include <string>

extern std::string MainCaption;      // the program's title
extern std::string CaptionFileTitle; // " - " + the loaded file's name, or empty
extern std::string CaptionAntiFlick; // " [AntiFlick Forced]" or empty

// Rebuilds the caption from the three parts.
void UpdateCaption();
