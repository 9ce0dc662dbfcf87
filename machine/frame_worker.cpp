#include "machine/frame_loop.h"

uint8_t FlashPhase = 0;
uint8_t FrameSkipCounter = 0;
uint8_t AntiFlickOn = 0;
uint8_t AntiFlickShow = 0;

// Filled in when the frame worker is built.
uint32_t FrameCounter = 0;
uint8_t KempstonJoyState = 0;
