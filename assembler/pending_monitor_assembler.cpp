// Filled in when the monitor's line assembler is built: until then no line
// assembles.
#include "assembler/monitor_assembler.h"

uint8_t AsmCode[5] = {};
uint8_t AsmCodeLength = 0;

bool MonitorAssembleLine(const std::string &, uint16_t) { return false; }
