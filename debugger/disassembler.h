// The Z80 disassembler used by the monitor, the debugger window and the logs.
#pragma once
