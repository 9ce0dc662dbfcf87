// Filled in when the port log is built.
#include "debugger/port_log.h"

uint8_t PortLogActive = 0;
uint8_t PortLogPaused = 0;

void PortLogRecordWrite(uint16_t) {}
void PortLogRecordRead(uint16_t) {}

void PortLogStart() {}
void PortLogReport(bool) {}

int32_t MaskedPortCount = 0;
MaskedPortTable MaskedPorts;

// The pattern helpers are complete; the log around them is not.
bool IsBin16Pattern(const std::string &text) {
  if (text.empty() || text.size() > 16)
    return false;
  for (char c : text)
    if (c != '0' && c != '1' && c != 'X' && c != 'x')
      return false;
  return true;
}

void ParseBin16Pattern(const std::string &text, uint16_t &mask, uint16_t &value) {
  mask = 0;
  value = 0;
  const size_t n = text.size() > 16 ? 16 : text.size();
  for (size_t i = 0; i < n; ++i) {
    const uint16_t bit = static_cast<uint16_t>(1u << (n - 1 - i));
    if (text[i] == '0') {
      mask |= bit;
    } else if (text[i] == '1') {
      mask |= bit;
      value |= bit;
    }
  }
}
