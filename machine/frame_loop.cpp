#include "machine/frame_loop.h"

// Filled in when the frame end is built.
uint8_t GSResetPending = 0;
uint8_t GSDisabled = 0;
