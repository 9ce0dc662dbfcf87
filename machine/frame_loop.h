// The CPU step, interrupts, line events, the end of frame and the frame worker.
#pragma once
