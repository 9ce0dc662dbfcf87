// The text-screen monitors of the main and the General Sound Z80: modal,
// inside the emulation thread, stepping with CpuStepMonitor.
#pragma once

#include <cstdint>

extern uint8_t MonitorActive; // a monitor is open

// Open the monitor of the main or of the General Sound Z80 and return when
// the user leaves it.
void MonitorMain();
void MonitorGS();
