// The monitor's line assembler: one line of the monitor syntax (numbers "#12",
// "12H" or decimal; index halves HX, LX, HY, LY) into at most five code bytes.
// No symbols, labels, expressions or comments. Emulation thread only; it reads
// and writes no emulated state, and it is not reentrant (the token table and
// the result are shared globals).
#pragma once

#include <cstdint>
#include <string>

enum TokenKind : uint8_t {
  NotNumber = 0,
  ByteNumber = 1, // 0 to 255
  WordNumber = 2, // 256 to 65535
};

// Token table of the last line, slots 1 to 11 (slot 0 unused); every slot is
// reset at the start of each call.
extern std::string AsmTokens[12];    // upper-case text, possibly empty
extern TokenKind AsmTokenKinds[12];
extern uint16_t AsmTokenValues[12];  // 0 for NotNumber
extern uint8_t AsmTokenCount;        // 0 to 11; 0 after a bad character

// Result of the last successful line: AsmCode[k] goes to address + k. Cleared
// before the forms are tested; a line refused for a character or a number
// leaves it as the call before left it.
extern uint8_t AsmCode[5];
extern uint8_t AsmCodeLength; // 0 to 5

// Assembles the line for address (relative jumps count from it); false: nothing to store.
bool MonitorAssembleLine(const std::string &line, uint16_t address);
// Clears the result and tests the forms of AsmTokenCount against the token table.
bool MonitorAssembleTokens(uint16_t address);
// Value of the hex digits at the start of the text, -1 when there are none;
// a value above 65535 is returned as 65536.
int32_t ParseHexToken(const std::string &text);
// Value of a whole decimal token (or X / 0X and hex digits), -1 when the text
// is no such number; a value above 65535 is returned as 65536.
int32_t ParseDecToken(const std::string &text);
// base plus e read as a signed byte, modulo 65536.
uint16_t AddSignedByte(uint16_t base, uint8_t e);
