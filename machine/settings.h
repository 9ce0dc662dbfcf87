// Settings read from "kstv.ini" at start-up, one global per key.
// Section and key are given with each; LoadSettings sets them all.
#pragma once

#include <cstdint>
#include <string>

// [VIDEO]
extern uint8_t VideoFilter;    // FILTER 0..2: 0 colour, 1 greyscale, 2 not drawn
extern uint8_t ScreenSizeMode; // BORDER 0..2: capture layout of the standard screen
extern uint8_t SkipFrames;     // SKIP_FRAMES 0..2: frames not presented between two shown
extern uint8_t BrightBorder;   // BRIGHTBORDER
extern uint8_t ScanlinesOn;    // SCANLINES
extern uint8_t ScanlineLevel;  // SCANLINES_BRIGHTNESS 2/4/6/8 as 1..4
