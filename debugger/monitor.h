// The debugger subsystem: the text-screen monitors of the main and the General
// Sound Z80, the debugger window, the disassembler shared by every view, and the
// port and memory access logs. The monitors and the logs run in the emulation
// thread; the debugger window runs on the GUI thread with the emulation parked.
#pragma once

#include "debugger/debug_numbers.h"
#include "debugger/disassembler.h"
#include "debugger/mem_log.h"
#include "debugger/monitor_boxes.h"
#include "debugger/monitor_panels.h"
#include "debugger/port_log.h"
#include "debugger/text_monitor.h"
