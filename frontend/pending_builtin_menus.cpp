// Filled in when the built-in menus are built.
#include "frontend/builtin_menus.h"

uint8_t TapeAutoStart = 0;
