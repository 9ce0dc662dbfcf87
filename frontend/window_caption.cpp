#include "frontend/window_caption.h"

#include "frontend/version.h"
#include "machine/gui_bridge.h"
#include "sound/audio_output.h"

std::string MainCaption = ProgramTitle;
std::string CaptionFileTitle;
std::string CaptionAntiFlick;

const char *CaptionNoSound() { return AudioDeviceMissing ? " [no sound device]" : ""; }

// The window is changed on the GUI thread; without a window nothing happens.
void UpdateCaption() {
  if (Gui)
    Gui->UpdateCaption();
}
