// Number text and the parsers of the debugger window's boxes. Plain functions:
// a parser never raises or reports; rejected text gives the caller's default
// (or -1 for the stack grid).
#pragma once

#include <cstdint>
#include <string>

// The debugger window's "Hex" box: the hexadecimal boxes and the stack grid
// take hexadecimal input while it is on, decimal otherwise.
extern bool DebugHex;

std::string HexWordText(uint16_t value); // "#" and four upper-case digits
std::string HexByteText(uint8_t value);  // "#" and two upper-case digits
std::string BinaryText(uint8_t value);   // eight "0"/"1", bit 7 first

// The text without any blank or "#".
std::string StripHexText(const std::string &text);

int32_t ParseWord(const std::string &text, uint16_t defaultValue);    // 0-65535, by DebugHex
int32_t ParseByte(const std::string &text, uint16_t defaultValue);    // 0-255, by DebugHex
int32_t ParseWordDec(const std::string &text, uint16_t defaultValue); // 0-65535, decimal
int32_t ParseByteDec(const std::string &text, uint16_t defaultValue); // 0-255, decimal
int32_t ParseBinary(const std::string &text, uint8_t defaultValue);   // up to 8 binary digits
int32_t ParseStackWord(const std::string &text);    // hexadecimal 0-65535, else -1
int32_t ParseStackWordDec(const std::string &text); // decimal 0-65535, else -1
