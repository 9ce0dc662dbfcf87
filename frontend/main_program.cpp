#include "frontend/main_window.h"

#include <cstdio>

int KestrivaneMain(int, char **) {
  std::puts("Kestrivane: the emulator's window is not built yet.");
  return 0;
}
