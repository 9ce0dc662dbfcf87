// The frame worker's state that the port bus reads.
#pragma once

#include <cstdint>

extern uint32_t FrameCounter;    // presented frames; parity drives the anti-flicker copies
extern uint8_t KempstonJoyState; // Kempston joystick byte built once per frame
