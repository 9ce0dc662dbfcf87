#include "machine/frame_loop.h"

uint8_t FlashPhase = 0;
uint8_t FrameSkipCounter = 0;
uint8_t AntiFlickOn = 0;
uint8_t AntiFlickShow = 0;
