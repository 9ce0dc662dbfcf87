// The text-screen monitor, the debugger window and the port and memory logs.
#pragma once
