// The General Sound card: a Z80 of its own at 12 MHz with a 32 KB ROM, 128 KB
// to 2 MB of paged RAM, sixteen I/O ports and four 8-bit DAC channels with
// 6-bit volumes, mixed at every card interrupt into a stereo ring that the
// frame end copies out. No analogue filtering and no contention on the card.
// Everything here belongs to the emulation thread; the GUI touches it only
// while the emulation is paused.
#pragma once

#include "cpu/z80_regs.h"
#include "sound/gs_frame.h"
#include "sound/gs_memory.h"
#include "sound/gs_ports.h"
#include "sound/gs_sync.h"
#include "sound/gs_z80.h"
