#include "frontend/window_caption.h"

#include "machine/gui_bridge.h"

std::string MainCaption = "Kestrivane v1.23";
std::string CaptionFileTitle;
std::string CaptionAntiFlick;

// The window is changed on the GUI thread; without a window nothing happens.
void UpdateCaption() {
  if (Gui)
    Gui->UpdateCaption();
}
