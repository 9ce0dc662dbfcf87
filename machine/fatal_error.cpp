#include "machine/fatal_error.h"

#include <cstdio>
#include <cstdlib>

#include "machine/gui_bridge.h"

void FatalError(const std::string &text) {
  std::fprintf(stderr, "ERROR: %s\n", text.c_str());
  std::fflush(stderr);
  if (Gui)
    Gui->ShowFatalError(text);
  std::exit(1);
}
