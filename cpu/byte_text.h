// Byte and number text helpers: taking words apart, stepping them with
// wrap-around, hexadecimal and base-2 text, and the forgiving parsers that
// the settings reader, the command line, the monitor and the loaders share.
// Pure functions without state.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr uint16_t MakeWord(uint8_t low, uint8_t high) { return static_cast<uint16_t>(high << 8 | low); }
constexpr uint8_t HiByte(uint16_t w) { return static_cast<uint8_t>(w >> 8); }
constexpr uint8_t LoByte(uint16_t w) { return static_cast<uint8_t>(w); }
constexpr uint8_t LoByteCopy(uint16_t w) { return static_cast<uint8_t>(w); }
constexpr uint16_t IncWord(uint16_t w) { return static_cast<uint16_t>(w + 1); }
constexpr uint16_t DecWord(uint16_t w) { return static_cast<uint16_t>(w - 1); }
constexpr uint16_t IncWord2(uint16_t w) { return static_cast<uint16_t>(w + 2); }
constexpr uint16_t DecWord2(uint16_t w) { return static_cast<uint16_t>(w - 2); }

// Two upper-case hex digits, no prefix.
std::string HexByte(uint8_t b);
// Four upper-case hex digits, high byte first.
std::string HexWord(uint16_t w);
// Eight characters '0'/'1', bit 0 first.
std::string BinByte(uint8_t b);

// The hex digits at the start of the text; -1 when there are none. A run of
// more than eight digits does not fit and gives -1 too ('#' is the caller's).
int32_t HexToInt(std::string_view text);
int32_t HexToIntCopy(std::string_view text);
// Decimal value of the leading run of '*'..'?' characters; -1 on failure.
int32_t DecToInt(std::string_view text);
// As DecToInt, but every character must lie in '*'..'?'.
int32_t DecToIntStrict(std::string_view text);
// Optional sign and decimal digits that fit a signed 32-bit value; else -1.
int32_t ValOrMinus1(std::string_view text);
int32_t ValOrMinus1Copy(std::string_view text);
