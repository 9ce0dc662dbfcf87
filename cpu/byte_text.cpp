// Byte and number text helpers.
#include "cpu/byte_text.h"

namespace {

// Turns bytes and words into hexadecimal and binary text and parses numbers back out of text. The
// parsers report failure as -1 in the result itself, so a text that validly means -1 looks the
// same as a bad one. Both decimal readers end in the one signed parser.
constexpr char kHexDigits[] = "0123456789ABCDEF";

int HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9')
    return ch - '0';
  if (ch >= 'A' && ch <= 'F')
    return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f')
    return ch - 'a' + 10;
  return -1;
}

bool InDecimalRun(char ch) { return ch >= '*' && ch <= '?'; }

} // namespace

std::string HexByte(uint8_t b) {
  std::string s(2, '0');
  s[0] = kHexDigits[b >> 4];
  s[1] = kHexDigits[b & 0x0F];
  return s;
}

std::string HexWord(uint16_t w) { return HexByte(HiByte(w)) + HexByte(LoByte(w)); }

std::string BinByte(uint8_t b) {
  std::string s(8, '0');
  for (int bit = 0; bit < 8; ++bit)
    if (b & (1 << bit))
      s[static_cast<size_t>(bit)] = '1';
  return s;
}

int32_t HexToInt(std::string_view text) {
  int64_t value = 0;
  size_t count = 0;
  for (char ch : text) {
    const int d = HexDigitValue(ch);
    if (d < 0)
      break;
    // Leading zeros count too. Eight digits fill 32 bits exactly, so "FFFFFFFF" passes and comes
    // back as -1.
    if (++count > 8)
      return -1;
    value = value * 16 + d;
  }
  if (count == 0)
    return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}

int32_t HexToIntCopy(std::string_view text) { return HexToInt(text); }

int32_t ValOrMinus1(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i == text.size())
    return -1;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch < '0' || ch > '9')
      return -1;
    value = value * 10 + (ch - '0');
    // INT32_MAX + 1 passes here because the sign is applied later: "-2147483648" is valid,
    // "2147483648" fails below.
    if (value > int64_t{INT32_MAX} + 1)
      return -1;
  }
  if (negative)
    value = -value;
  if (value > INT32_MAX || value < INT32_MIN)
    return -1;
  return static_cast<int32_t>(value);
}

int32_t ValOrMinus1Copy(std::string_view text) { return ValOrMinus1(text); }

int32_t DecToInt(std::string_view text) {
  if (text.empty())
    return -1;
  // The run admits signs, '.' and ':' besides digits, so "12 x" gives 12, but "12:30" reaches the
  // parser whole and gives -1.
  size_t run = 0;
  while (run < text.size() && InDecimalRun(text[run]))
    ++run;
  return ValOrMinus1(text.substr(0, run));
}

int32_t DecToIntStrict(std::string_view text) {
  for (char ch : text)
    if (!InDecimalRun(ch))
      return -1;
  return DecToInt(text);
}
