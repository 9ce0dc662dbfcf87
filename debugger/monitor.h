// The text-screen monitor, the debugger window and the port and memory logs.
#pragma once

#include "debugger/mem_log.h"
#include "debugger/port_log.h"
#include "debugger/text_monitor.h"
