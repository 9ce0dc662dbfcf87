#include "machine/gui_bridge.h"

GuiBridge *Gui = nullptr;
