// Helpers for the monitor assembler tests: a line's bytes as text.
#pragma once

#include "assembler/monitor_assembler.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace monitorasm {

// The code of the last true result as "DD 21 34 12".
inline std::string CodeText() {
  std::string out;
  for (int k = 0; k < AsmCodeLength; ++k) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02X", AsmCode[k]);
    if (!out.empty())
      out += ' ';
    out += buf;
  }
  return out;
}

// The line's bytes as "DD 21 34 12", or "rejected".
inline std::string Assembled(const std::string &line, uint16_t address = 0x8000) {
  if (!MonitorAssembleLine(line, address))
    return "rejected";
  return CodeText();
}

inline std::vector<uint8_t> CodeBytes() { return {AsmCode, AsmCode + AsmCodeLength}; }

} // namespace monitorasm
