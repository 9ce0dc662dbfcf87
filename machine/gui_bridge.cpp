#include "machine/gui_bridge.h"

#include <cstdio>

GuiBridge *Gui = nullptr;

void ShowMessageBox(const std::string &caption, const std::string &text) {
  // Several texts open with a space for the box's sake.
  const size_t start = text.find_first_not_of(' ');
  std::fprintf(stderr, "%s: %s\n", caption.c_str(), start == std::string::npos ? "" : text.c_str() + start);
  std::fflush(stderr);
  if (Gui)
    Gui->ShowMessage(caption, text);
}
