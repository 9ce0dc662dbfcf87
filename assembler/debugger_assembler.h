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

// The number readers. Each gives true and writes value only when it accepts
// the text; each may throw AsmConversionError (see the .cpp for when).
// Word and byte: one number word in the call's number mode (hex needs a "#",
// "$" or "X" prefix). Offset: a sign word joined with the word after it,
// -128 to 127. Bit number: decimal digits in both modes, 0 to 255.
bool AsmParseWord(const std::string &word, bool hexMode, uint16_t &value);
bool AsmParseByte(const std::string &word, bool hexMode, uint8_t &value);
bool AsmParseOffset(const std::string &text, bool hexMode, int8_t &value);
bool AsmParseBitNumber(const std::string &word, uint8_t &value);

// One line cut into words: Words[1] is the mnemonic; every slot past
// WordCount holds the empty text, so a form may look up to slot 16 freely.
struct AsmWords {
  static constexpr int32_t MaxWords = 16;
  std::string Words[MaxWords + 2];
  int32_t WordCount = 0;
  bool Split(const std::string &separated); // false: more than 16 words
  const std::string &operator[](int32_t k) const { return Words[k > 0 && k <= MaxWords ? k : 0]; }
};

// Clears result.Ok again when the line has more words than the matched form.
void AsmCheckWordCount(const AsmWords &words, int32_t maxWords, AsmResult &result);
