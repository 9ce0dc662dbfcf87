// Filled in when the monitors are built.
#include "debugger/text_monitor.h"

uint8_t MonitorActive = 0;

void MonitorMain() {}
void MonitorGS() {}
