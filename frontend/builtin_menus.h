// The snapshot menu and the quick menu on the text screen.
#pragma once

#include <cstdint>

extern uint8_t TapeAutoStart; // the next tape opened starts itself through the boot snapshot
