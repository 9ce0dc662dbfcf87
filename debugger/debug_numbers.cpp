// Number text and the parsers of the debugger window's boxes.
#include "debugger/debug_numbers.h"

#include <string_view>

#include "cpu/byte_text.h"

bool DebugHex = true;

namespace {

constexpr size_t MaxBoxText = 255; // longer input is cut before parsing
constexpr int32_t Rejected = -1;

std::string_view Cut(const std::string &text) {
  return std::string_view(text).substr(0, MaxBoxText);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Value of a hexadecimal box text up to maxValue, else -1.
int32_t HexValue(std::string_view text, int32_t maxValue) {
  if (text.empty() || text == "#")
    return Rejected;
  std::string digits = StripHexText(std::string(text));
  if (digits.empty())
    return Rejected;
  for (char c : digits)
    if (!IsHexDigit(c))
      return Rejected;
  // Leading zeros are allowed however many there are; what is left must fit.
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos)
    return 0;
  digits.erase(0, first);
  const size_t maxDigits = maxValue > 0xFF ? 4 : 2;
  if (digits.size() > maxDigits)
    return Rejected;
  const int32_t value = HexToInt(digits);
  return value < 0 || value > maxValue ? Rejected : value;
}

// Value of a decimal box text up to maxValue, else -1. Nothing is removed
// first: a blank, a sign or a "#" rejects the text.
int32_t DecValue(std::string_view text, int32_t maxValue, bool strict) {
  if (text.empty())
    return Rejected;
  for (char c : text)
    if (c < '0' || c > '9')
      return Rejected;
  // -1 (not a number that fits) counts as above the range.
  const int32_t value = strict ? DecToIntStrict(text) : DecToInt(text);
  return value < 0 || value > maxValue ? Rejected : value;
}

int32_t OrDefault(int32_t value, int32_t defaultValue) { return value == Rejected ? defaultValue : value; }

} // namespace

std::string HexWordText(uint16_t value) { return "#" + HexWord(value); }
std::string HexByteText(uint8_t value) { return "#" + HexByte(value); }

std::string BinaryText(uint8_t value) {
  std::string s(8, '0');
  for (int bit = 0; bit < 8; ++bit)
    if (value & (1 << bit))
      s[static_cast<size_t>(7 - bit)] = '1';
  return s;
}

std::string StripHexText(const std::string &text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ' && c != '#')
      out += c;
  return out;
}

int32_t ParseWord(const std::string &text, uint16_t defaultValue) {
  const int32_t v = DebugHex ? HexValue(Cut(text), 0xFFFF) : DecValue(Cut(text), 0xFFFF, false);
  return OrDefault(v, defaultValue);
}

int32_t ParseByte(const std::string &text, uint16_t defaultValue) {
  const int32_t v = DebugHex ? HexValue(Cut(text), 0xFF) : DecValue(Cut(text), 0xFF, false);
  return OrDefault(v, defaultValue);
}

int32_t ParseWordDec(const std::string &text, uint16_t defaultValue) {
  return OrDefault(DecValue(Cut(text), 0xFFFF, true), defaultValue);
}

int32_t ParseByteDec(const std::string &text, uint16_t defaultValue) {
  return OrDefault(DecValue(Cut(text), 0xFF, true), defaultValue);
}

int32_t ParseBinary(const std::string &text, uint8_t defaultValue) {
  const std::string_view t = Cut(text);
  if (t.empty() || t.size() > 8)
    return defaultValue;
  int32_t value = 0;
  for (char c : t) {
    if (c != '0' && c != '1')
      return defaultValue;
    value = value * 2 + (c - '0');
  }
  return value;
}

int32_t ParseStackWord(const std::string &text) { return HexValue(Cut(text), 0xFFFF); }

int32_t ParseStackWordDec(const std::string &text) { return DecValue(Cut(text), 0xFFFF, true); }
