// The debugger assembler's words and number readers.
//
// Every reader ends in one text-to-integer conversion with the rules of a
// Pascal StrToInt: an optional sign, then decimal digits or "$" and hex
// digits, the result a signed 32-bit number. Where that conversion cannot read
// its text it throws AsmConversionError; the readers' own checks leave that to
// a few texts only (a decimal number past 2147483647, a hex word of prefix
// characters only, more than eight significant hex digits, and in decimal mode
// a sign joined with nothing or with a second sign).
#include "assembler/debugger_assembler.h"

namespace {

bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDecDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
int HexValue(char c) { return IsDecDigit(c) ? c - '0' : (c & 0xDF) - 'A' + 10; }

[[noreturn]] void ConversionFails(const std::string &text) {
  throw AsmConversionError("\"" + text + "\" is an invalid integer");
}

// StrToInt: [+|-] digits, or [+|-] "$" hexdigits.
int64_t AsmConvert(const std::string &text) {
  size_t k = 0;
  bool negative = false;
  if (k < text.size() && (text[k] == '+' || text[k] == '-')) {
    negative = text[k] == '-';
    ++k;
  }
  bool hex = k < text.size() && text[k] == '$';
  if (hex)
    ++k;
  if (k == text.size())
    ConversionFails(text);
  uint64_t value = 0;
  for (; k < text.size(); ++k) {
    char c = text[k];
    if (hex ? !IsHexDigit(c) : !IsDecDigit(c))
      ConversionFails(text);
    value = hex ? value * 16 + HexValue(c) : value * 10 + (c - '0');
    if (value > 0xFFFFFFFFull)
      ConversionFails(text);
  }
  // Eight hex digits fill the whole 32 bits; the value is kept unwrapped, so
  // every such number outside a reader's range is simply refused.
  if (!hex && value > (negative ? 2147483648ull : 2147483647ull))
    ConversionFails(text);
  return negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
}

bool IsHexPrefix(char c) { return c == '#' || c == '$' || c == 'X'; }

// The unsigned readers: AsmParseWord and AsmParseByte differ in the range.
bool ParseUnsigned(const std::string &word, bool hexMode, int64_t maxValue, int32_t &value) {
  if (word.empty())
    return false;
  size_t zeros = word.find_first_not_of('0');
  std::string rest = zeros == std::string::npos ? std::string() : word.substr(zeros);
  int64_t v = 0;
  if (hexMode) {
    if (rest.size() < 2 || !IsHexPrefix(rest[0]))
      return false;
    std::string digits;
    for (char c : rest)
      if (!IsHexPrefix(c))
        digits += c;
    for (char c : digits)
      if (!IsHexDigit(c))
        return false;
    v = AsmConvert("$" + digits);
  } else {
    for (char c : rest)
      if (!IsDecDigit(c))
        return false;
    v = rest.empty() ? 0 : AsmConvert(rest);
  }
  if (v < 0 || v > maxValue)
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

} // namespace

std::string AsmSeparate(const std::string &line) {
  std::string out;
  out.reserve(line.size() * 3);
  for (char c : line) {
    if (c == ' ') {
      out += AsmSeparator;
    } else if (c == '(' || c == ')' || c == '+' || c == ',' || c == '-') {
      out += AsmSeparator;
      out += c;
      out += AsmSeparator;
    } else {
      out += c;
    }
  }
  return out;
}

bool AsmWords::Split(const std::string &separated) {
  for (auto &w : Words)
    w.clear();
  WordCount = 0;
  size_t k = 0;
  while (k < separated.size()) {
    if (separated[k] == AsmSeparator) {
      ++k;
      continue;
    }
    size_t end = separated.find(AsmSeparator, k);
    if (end == std::string::npos)
      end = separated.size();
    if (WordCount == MaxWords)
      return false;
    Words[++WordCount] = separated.substr(k, end - k);
    k = end;
  }
  return true;
}

void AsmCheckWordCount(const AsmWords &words, int32_t maxWords, AsmResult &result) {
  if (words.WordCount > maxWords)
    result.Ok = false;
}

bool AsmParseWord(const std::string &word, bool hexMode, uint16_t &value) {
  int32_t v;
  if (!ParseUnsigned(word, hexMode, 0xFFFF, v))
    return false;
  value = static_cast<uint16_t>(v);
  return true;
}

bool AsmParseByte(const std::string &word, bool hexMode, uint8_t &value) {
  int32_t v;
  if (!ParseUnsigned(word, hexMode, 0xFF, v))
    return false;
  value = static_cast<uint8_t>(v);
  return true;
}

bool AsmParseOffset(const std::string &text, bool hexMode, int8_t &value) {
  if (text.empty())
    return false;
  size_t start = text.find_first_not_of("+-");
  std::string core = start == std::string::npos ? std::string() : text.substr(start);
  int64_t v;
  if (hexMode) {
    if (core.size() < 2 || !(IsHexPrefix(core[0]) || core[1] == 'X'))
      return false;
    std::string digits;
    for (char c : text)
      if (!IsHexPrefix(c) && c != '+' && c != '-')
        digits += c;
    for (char c : digits)
      if (!IsHexDigit(c))
        return false;
    std::string sign = text[0] == '+' || text[0] == '-' ? text.substr(0, 1) : std::string();
    v = AsmConvert(sign + "$" + digits);
  } else {
    for (char c : text)
      if (!IsDecDigit(c) && c != '+' && c != '-')
        return false;
    v = AsmConvert(text);
  }
  if (v < -128 || v > 127)
    return false;
  value = static_cast<int8_t>(v);
  return true;
}

bool AsmParseBitNumber(const std::string &word, uint8_t &value) {
  if (word.empty())
    return false;
  for (char c : word)
    if (!IsDecDigit(c))
      return false;
  int64_t v = AsmConvert(word);
  if (v > 255)
    return false;
  value = static_cast<uint8_t>(v);
  return true;
}
