// The CPU step, interrupts, line events, the end of frame and the frame worker.
// Emulation thread only.
#pragma once

#include <cstdint>

#include "machine/beam_capture.h"
#include "machine/frame_worker.h"
#include "machine/line_events.h"

extern uint8_t FlashPhase;       // FLASH phase, toggled every 16 frames
extern uint8_t FrameSkipCounter; // frames since the last presented one; equal to SkipFrames on a presented frame
extern uint8_t AntiFlickOn;   // the anti-flicker blend of two consecutive frames is shown
extern uint8_t AntiFlickShow; // the current frame completes a pair
extern uint8_t GSResetPending; // the next frame end resets the General Sound card
extern uint8_t GSDisabled;     // General Sound frame stage skipped; always 0
