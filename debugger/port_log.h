// The port access log: every IN and OUT of the main Z80 counted by port and
// filed under the instruction that made it. Emulation thread only.
#pragma once

#include <cstdint>

extern uint8_t PortLogActive; // the port log is recording
extern uint8_t PortLogPaused; // while set the port bus records nothing (file loads)

// Records one OUT to the port.
void PortLogRecordWrite(uint16_t port);
// Records one IN from the port.
void PortLogRecordRead(uint16_t port);

#include <string>
#include <vector>

// Starts the port access log ("_portlog_.txt" in the current folder).
void PortLogStart();
// Stops a recording port log and writes its report; fromMenu pauses the
// emulation around the report.
void PortLogReport(bool fromMenu);

// Port patterns from [DEBUG] MASKEDPORT.1..n, counted when a port matches.
struct MaskedPortTable {
  std::vector<std::string> Text; // the pattern as written, up to 255 characters
  std::vector<uint16_t> Mask;    // bits the pattern fixes
  std::vector<uint16_t> Value;   // their values
  std::vector<uint32_t> ReadCount;
  std::vector<uint32_t> WriteCount;
};
extern int32_t MaskedPortCount; // [DEBUG] MASKEDPORTSCOUNT; 0 or less: no patterns
extern MaskedPortTable MaskedPorts;

// 1 to 16 characters, each "0", "1", "X" or "x".
bool IsBin16Pattern(const std::string &text);
// The last character is bit 0: "0" fixes a 0, "1" a 1, "X" leaves the bit free.
void ParseBin16Pattern(const std::string &text, uint16_t &mask, uint16_t &value);
