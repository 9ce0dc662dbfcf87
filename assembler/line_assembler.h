// The two one-line Z80 assemblers: the monitor's and the debugger window's.
// They are independent implementations with their own syntax and share no code.
#pragma once

#include "assembler/debugger_assembler.h"
#include "assembler/monitor_assembler.h"
