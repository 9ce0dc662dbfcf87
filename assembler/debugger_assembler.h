// The debugger window's line assembler: one line of Z80 source (free blanks,
// numbers in the window's number mode, index halves IXH, IXL, IYH, IYL) into at
// most four code bytes. GUI thread only; no state is kept between calls.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

struct AsmResult {
  bool Ok = false;     // the line was accepted
  int32_t Count = 0;   // 1 to 4, meaningful only when Ok
  uint8_t Bytes[4]{};  // prefix bytes first, a word operand low byte first
};

// A number word that the conversion cannot read; what() is
// "\"<text>\" is an invalid integer". The debugger window catches it.
class AsmConversionError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

constexpr char AsmSeparator = '\xFF';

// Assembles the line for address; may throw AsmConversionError.
void DebuggerAssembleLine(const std::string &line, bool hexMode, uint16_t address, AsmResult &result);
std::string AsmSeparate(const std::string &line);
