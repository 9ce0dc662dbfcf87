// The two one-line Z80 assemblers of the debugger window and of the monitor.
#pragma once
