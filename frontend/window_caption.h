// The main window's caption, built from the program's own title, the loaded
// file's title (written by the loaders), the anti-flicker status (written by
// the frame worker) and the notice of a run without an audio device.
#pragma once

#include <string>

extern std::string MainCaption;      // the program's title
extern std::string CaptionFileTitle; // " - " + the loaded file's name, or empty
extern std::string CaptionAntiFlick; // " [AntiFlick Forced]" or empty

// " [no sound device]" while the program runs without an audio device, else "".
const char *CaptionNoSound();

// Rebuilds the caption from its parts.
void UpdateCaption();
