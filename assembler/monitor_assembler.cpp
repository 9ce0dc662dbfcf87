// The monitor assembler's entry: the line cut into at most 11 tokens, the
// number rules that give each token its kind, and the dispatch by token count.
#include "assembler/monitor_assembler.h"

#include "assembler/monitor_forms.h"

// Cuts one line into tokens, marks those that read as numbers, and picks a group of forms by the
// token count. The steps hand their results on through these shared tables, so only one line can
// be in work at a time and the next one overwrites it. MonitorAssembleLine fills the tables from
// slot 1 and then calls MonitorAssembleTokens, which clears the code buffer before a Match
// function runs.
std::string AsmTokens[12];
TokenKind AsmTokenKinds[12];
uint16_t AsmTokenValues[12];
uint8_t AsmTokenCount = 0;
uint8_t AsmCode[5];
uint8_t AsmCodeLength = 0;

namespace {

constexpr int MaxTokens = 11;
// Stands for every value that does not fit a word.
constexpr int32_t TooLarge = 0x10000;

enum class CharClass { Word, Single, Blank, Bad };

// Lower-case letters are Bad here, so the line must be upper-cased first.
CharClass ClassOf(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '\'')
    return CharClass::Word;
  if (c == '(' || c == ')' || c == '+' || c == ',' || c == '-')
    return CharClass::Single;
  if (c == ' ')
    return CharClass::Blank;
  return CharClass::Bad;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Hex digits from pos to the end; every character must be one. -1 otherwise.
int32_t WholeHex(const std::string &text, size_t pos) {
  // A bare "X" or "0X" has no digits and is therefore not a number.
  if (pos >= text.size())
    return -1;
  for (size_t i = pos; i < text.size(); ++i)
    if (HexDigit(text[i]) < 0)
      return -1;
  return ParseHexToken(text.substr(pos));
}

// Kind and value of one token; false when its number is above 65535.
bool ReadNumber(int slot) {
  const std::string &t = AsmTokens[slot];
  int32_t value = -1;
  // "H" alone must stay a name and "#" alone has no digits. Otherwise "#10" and "10H" both give
  // 16, and "10" gives 10.
  if (t.empty() || t == "#" || t == "H")
    value = -1;
  else if (t.front() == '#')
    value = ParseHexToken(t.substr(1));
  else if (t.back() == 'H')
    value = ParseHexToken(t.substr(0, t.size() - 1));
  else
    value = ParseDecToken(t);
  // A token that is no number is not an error; it keeps the kind NotNumber set by
  // MonitorAssembleLine.
  if (value < 0)
    return true;
  if (value > 0xFFFF)
    return false;
  // The value decides the kind, not the number of digits: "#0010" is a ByteNumber, 256 a
  // WordNumber.
  AsmTokenKinds[slot] = value < 256 ? ByteNumber : WordNumber;
  AsmTokenValues[slot] = static_cast<uint16_t>(value);
  return true;
}

// Cuts the upper-cased line into the token table; false on a bad character.
bool SplitLine(const std::string &line) {
  auto endToken = [] { ++AsmTokenCount; };
  // Stopping at eleven finished tokens also keeps AsmTokenCount + 1 inside the tables.
  for (size_t i = 0; i < line.size() && AsmTokenCount < MaxTokens; ++i) {
    const char c = line[i];
    const CharClass next = i + 1 < line.size() ? ClassOf(line[i + 1]) : CharClass::Blank;
    std::string &token = AsmTokens[AsmTokenCount + 1];
    switch (ClassOf(c)) {
    case CharClass::Word:
      token += c;
      // The token must end before a single character, which needs its own slot: "A,B" gives "A",
      // "," and "B".
      if (next == CharClass::Single)
        endToken();
      break;
    case CharClass::Single:
      token += c;
      endToken();
      break;
    case CharClass::Blank:
      // A run of blanks ends the token only at its last blank, so "LD  A" gives two tokens.
      if (next != CharClass::Blank)
        endToken();
      break;
    case CharClass::Bad:
      AsmTokenCount = 0;
      return false;
    }
  }
  // Closes a last token that the end of the line or trailing blanks left open; after a final ")"
  // the slot is empty and is not counted.
  if (AsmTokenCount < MaxTokens && !AsmTokens[AsmTokenCount + 1].empty())
    endToken();
  return true;
}

} // namespace

int32_t ParseHexToken(const std::string &text) {
  int32_t value = 0;
  size_t i = 0;
  // Reading stops at the first character that is no hex digit, so "12G" gives 12 hex. Once past a
  // word the value sticks at TooLarge, so long digit strings cannot overflow.
  for (; i < text.size() && HexDigit(text[i]) >= 0; ++i)
    value = value >= TooLarge ? TooLarge : value * 16 + HexDigit(text[i]);
  if (i == 0)
    return -1;
  return value > 0xFFFF ? TooLarge : value;
}

int32_t ParseDecToken(const std::string &text) {
  if (text.empty())
    return -1;
  if (text[0] == 'X')
    return WholeHex(text, 1);
  if (text.size() > 1 && text[0] == '0' && text[1] == 'X')
    return WholeHex(text, 2);
  int32_t value = 0;
  // Unlike the hex reader, one character that is no digit makes the whole token a non-number.
  for (const char c : text) {
    if (c < '0' || c > '9')
      return -1;
    value = value >= TooLarge ? TooLarge : value * 10 + (c - '0');
  }
  return value > 0xFFFF ? TooLarge : value;
}

uint16_t AddSignedByte(uint16_t base, uint8_t e) {
  // The byte counts as signed and the sum wraps at 16 bits: 8000 with FE gives 7FFE.
  return static_cast<uint16_t>(base + static_cast<int8_t>(e));
}

bool MonitorAssembleLine(const std::string &line, uint16_t address) {
  // SplitLine appends to the slots and ReadNumber skips names, so leftovers from the previous line
  // would mix in without this.
  for (int i = 1; i <= MaxTokens; ++i) {
    AsmTokens[i].clear();
    AsmTokenKinds[i] = NotNumber;
    AsmTokenValues[i] = 0;
  }
  AsmTokenCount = 0;

  std::string upper = line;
  for (char &c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  if (!SplitLine(upper))
    return false;

  bool numbersFit = true;
  // ReadNumber stands before the && so that it still runs for the tokens after one that is too
  // large.
  for (int i = 1; i <= AsmTokenCount; ++i)
    numbersFit = ReadNumber(i) && numbersFit;
  if (!numbersFit)
    return false;
  return MonitorAssembleTokens(address);
}

bool MonitorAssembleTokens(uint16_t address) {
  AsmCodeLength = 0;
  for (uint8_t &b : AsmCode)
    b = 0;
  // Punctuation counts as tokens: "LD A,5" has 4 and "LD (IX+5),A" has 8. An empty line has 0 and
  // is refused.
  switch (AsmTokenCount) {
  case 1:
  case 2:
  case 3:
    return MatchShortForms(address);
  case 4:
  case 5:
  case 6:
    return MatchMiddleForms(address);
  case 8:
  case 9:
  case 11:
    return MatchIndexedForms(address);
  default:
    return false;
  }
}
