#include "frontend/window_caption.h"

// Filled in when the main window set-up is built.
std::string MainCaption;
std::string CaptionFileTitle;
std::string CaptionAntiFlick;

// Filled in when the main window set-up is built.
void UpdateCaption() {}
