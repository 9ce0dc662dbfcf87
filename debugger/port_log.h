// The port access log: every IN and OUT of the main Z80 counted by port and
// by masked-port pattern, and filed under the instruction that made it; the
// report "_portlog_.txt" goes to the working folder when the log stops.
// Recording runs in the emulation thread inside the port bus; the start and
// the report run with the emulation thread parked (or before it runs).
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
// The pattern's "1" bits as a number (the report prints it).
int32_t Bin16ToInt(const std::string &text);
inline bool MaskedPortMatch(uint16_t port, uint16_t mask, uint16_t value) { return (port & mask) == value; }

// True when the list holds the text exactly (case-sensitive).
bool ListHasText(const std::vector<std::string> &list, const std::string &text);

// Accesses per port since the start.
extern uint32_t PortLogReadCount[65536];
extern uint32_t PortLogWriteCount[65536];

// What the instruction at one address did on one side (reads or writes).
struct PortLogEntry {
  std::vector<std::string> Ports;  // "00FE", in order of first access
  std::vector<std::string> Banks;  // the instruction's bank, one per new port
  std::vector<std::string> Code;   // its disassembly texts, one per text seen
  std::vector<std::string> Masked; // the patterns its ports matched
};
// 65536 entries each, by instruction address, while the log runs; empty otherwise.
extern std::vector<PortLogEntry> PortLogReadLists;
extern std::vector<PortLogEntry> PortLogWriteLists;
