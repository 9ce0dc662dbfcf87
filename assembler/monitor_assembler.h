// The monitor's line assembler: one line of the monitor syntax (numbers "#12",
// "12H" or decimal; index halves HX, LX, HY, LY) into at most five code bytes.
// Emulation thread only; it reads and writes no emulated state.
#pragma once

#include <cstdint>
#include <string>

enum TokenKind : uint8_t {
  NotNumber = 0,
  ByteNumber = 1, // 0 to 255
  WordNumber = 2, // 256 to 65535
};

// Token table of the last line, slots 1 to 11 (slot 0 unused).
extern std::string AsmTokens[12];    // upper-case text
extern TokenKind AsmTokenKinds[12];
extern uint16_t AsmTokenValues[12];  // 0 for NotNumber
extern uint8_t AsmTokenCount;        // 0 to 11

// Result of the last successful line: AsmCode[k] goes to address + k.
extern uint8_t AsmCode[5];
extern uint8_t AsmCodeLength; // 0 to 5

// Assembles the line for address (relative jumps count from it); false: nothing to store.
bool MonitorAssembleLine(const std::string &line, uint16_t address);
bool MonitorAssembleTokens(uint16_t address);
int32_t ParseHexToken(const std::string &text);
int32_t ParseDecToken(const std::string &text);
