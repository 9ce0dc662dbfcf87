#include "machine/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include "machine/gui_bridge.h"

uint8_t CommandLineLoading = 0;

void FatalError(const std::string &text) {
  std::fprintf(stderr, "ERROR: %s\n", text.c_str());
  std::fflush(stderr);
  if (Gui)
    Gui->ShowFatalError(text);
  // The other thread may still be running: skip the static destructors it
  // could be using, but let the files written through stdio reach the disk
  // (the window's box goes through the shutdown sequence, which finishes the
  // PSG dump).
  std::fflush(nullptr);
  std::_Exit(1);
}

void RefuseFile(const std::string &text) {
  if (CommandLineLoading)
    FatalError(text);
  ShowMessageBox("ERROR", text);
}
