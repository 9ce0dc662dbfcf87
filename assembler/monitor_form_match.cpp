// The matcher behind the monitor assembler's form tables: each pattern element
// against one token of the table, the operand classes and their codes.
#include "assembler/monitor_assembler.h"
#include "assembler/monitor_forms.h"

#include <string_view>

namespace {

// The code is a bit field of the opcode, unshifted: the emitters in the form tables multiply it
// into place, so one word can serve several positions.
struct ClassWord {
  std::string_view text;
  uint8_t code;
  uint8_t prefix; // 0: none
};

struct OperandClass {
  std::string_view name;
  std::span<const ClassWord> words;
};

// Code 6 is left out because the Z80 uses it for (HL), which the form tables spell out as patterns
// of their own.
constexpr ClassWord Regs[] = {{"B", 0, 0}, {"C", 1, 0}, {"D", 2, 0}, {"E", 3, 0},
                              {"H", 4, 0}, {"L", 5, 0}, {"A", 7, 0}};
// H and L are missing because, under an index prefix, codes 4 and 5 select the index halves
// instead.
constexpr ClassWord RegsBesideHalf[] = {{"B", 0, 0}, {"C", 1, 0}, {"D", 2, 0}, {"E", 3, 0}, {"A", 7, 0}};
constexpr ClassWord Pairs[] = {{"BC", 0, 0}, {"DE", 1, 0}, {"HL", 2, 0}, {"SP", 3, 0}};
constexpr ClassWord StackPairs[] = {{"BC", 0, 0}, {"DE", 1, 0}, {"HL", 2, 0}, {"AF", 3, 0}};
// Second operand of ADD IX / ADD IY: the index register itself stands for HL.
constexpr ClassWord IndexAddPairs[] = {{"BC", 0, 0}, {"DE", 1, 0}, {"IX", 2, 0xDD}, {"IY", 2, 0xFD}, {"SP", 3, 0}};
constexpr ClassWord BcDe[] = {{"BC", 0, 0}, {"DE", 1, 0}};
constexpr ClassWord IndexRegs[] = {{"IX", 0, 0xDD}, {"IY", 0, 0xFD}};
constexpr ClassWord IndexHalves[] = {{"HX", 4, 0xDD}, {"LX", 5, 0xDD}, {"HY", 4, 0xFD}, {"LY", 5, 0xFD}};
constexpr ClassWord Conditions[] = {{"NZ", 0, 0}, {"Z", 1, 0}, {"NC", 2, 0}, {"C", 3, 0},
                                    {"PO", 4, 0}, {"PE", 5, 0}, {"P", 6, 0},  {"M", 7, 0}};
constexpr ClassWord JrConditions[] = {{"NZ", 0, 0}, {"Z", 1, 0}, {"NC", 2, 0}, {"C", 3, 0}};
constexpr ClassWord AluSingle[] = {{"SUB", 2, 0}, {"AND", 4, 0}, {"XOR", 5, 0}, {"OR", 6, 0}, {"CP", 7, 0}};
constexpr ClassWord AluWithA[] = {{"ADD", 0, 0}, {"ADC", 1, 0}, {"SBC", 3, 0}};
constexpr ClassWord Rotates[] = {{"RLC", 0, 0}, {"RRC", 1, 0}, {"RL", 2, 0},  {"RR", 3, 0}, {"SLA", 4, 0},
                                 {"SRA", 5, 0}, {"SLL", 6, 0}, {"SLI", 6, 0}, {"SRL", 7, 0}};
constexpr ClassWord IncDec[] = {{"INC", 0, 0}, {"DEC", 1, 0}};
constexpr ClassWord PopPush[] = {{"POP", 0, 0}, {"PUSH", 1, 0}};
constexpr ClassWord BitOps[] = {{"BIT", 1, 0}, {"RES", 2, 0}, {"SET", 3, 0}};
constexpr ClassWord ResSet[] = {{"RES", 2, 0}, {"SET", 3, 0}};
constexpr ClassWord RelJumps[] = {{"JR", 0x18, 0}, {"DJNZ", 0x10, 0}};
// Compared as text, not as a value: a bit number typed as 01 matches none of these.
constexpr ClassWord BitNumbers[] = {{"0", 0, 0}, {"1", 1, 0}, {"2", 2, 0}, {"3", 3, 0},
                                    {"4", 4, 0}, {"5", 5, 0}, {"6", 6, 0}, {"7", 7, 0}};

// Names are looked up exactly and case counts: "X" is the whole index register, "x" one of its
// halves.
constexpr OperandClass WordClasses[] = {
    {"r", Regs},         {"rx", RegsBesideHalf}, {"rr", Pairs},         {"qq", StackPairs},
    {"pp", IndexAddPairs}, {"bd", BcDe},         {"X", IndexRegs},      {"x", IndexHalves},
    {"cc", Conditions},  {"jcc", JrConditions},  {"alu1", AluSingle},   {"alu3", AluWithA},
    {"rot", Rotates},    {"incdec", IncDec},     {"stack", PopPush},    {"bitop", BitOps},
    {"setres", ResSet},  {"jrel", RelJumps},     {"b", BitNumbers},
};

// Value of the restart address as typed: the value itself, or a decimal
// number written with the digits of the hex address.
int RestartIndex(uint16_t value) {
  static constexpr uint8_t Values[8] = {0, 8, 16, 24, 32, 40, 48, 56};
  // Apart from 0 and 8, which give the same index in both tables, no value is in both, so the
  // answer is unambiguous: 16 and 10 both give 2, and RST then emits C7 + 16 = D7.
  static constexpr uint8_t HexDigitsRead[8] = {0, 8, 10, 18, 20, 28, 30, 38};
  for (int k = 0; k < 8; ++k)
    if (value == Values[k] || value == HexDigitsRead[k])
      return k;
  return -1;
}

class Matcher {
public:
  explicit Matcher(uint16_t address) : address_(address) {}

  bool Match(std::string_view pattern) {
    // One Matcher tries many patterns, and a failed one may have stored operands already, so
    // everything is cleared before each try.
    o = FormOperands{};
    codes_ = nums_ = 0;
    prefixSet_ = minus_ = false;
    int slot = 0;
    size_t pos = 0;
    while (pos < pattern.size()) {
      size_t end = pattern.find(' ', pos);
      if (end == std::string_view::npos)
        end = pattern.size();
      // Slots count from 1, and the count is tested first, so a pattern longer than the line fails
      // before a stale slot is read.
      if (++slot > AsmTokenCount || !Element(pattern.substr(pos, end - pos), slot))
        return false;
      pos = end + 1;
    }
    // A line with tokens left over after the pattern is refused too.
    return slot == AsmTokenCount;
  }

  FormOperands o;

private:
  bool Element(std::string_view element, int slot) {
    const std::string &text = AsmTokens[slot];
    const TokenKind kind = AsmTokenKinds[slot];
    const uint16_t value = AsmTokenValues[slot];
    const bool isByte = kind == ByteNumber;
    // "X" is the one class name in upper case, so it has to be excepted from the literal
    // comparison.
    if (!(element[0] >= 'a' && element[0] <= 'z') && element != "X")
      return text == element;
    if (element == "n" || element == "nn") {
      if (!(isByte || (element == "nn" && kind == WordNumber)))
        return false;
      o.num[nums_++] = value;
      return true;
    }
    if (element == "e") {
      if (kind == NotNumber)
        return false;
      const uint16_t base = static_cast<uint16_t>(address_ + 2);
      // Tries every offset, so the wrap at 65536 needs no special case: at address FFF0 the base
      // is FFF2, and target 0005 gives offset 13 hex. A target outside -128 to +127 of the base
      // matches none and refuses the form.
      for (int off = 0; off < 256; ++off)
        if (AddSignedByte(base, static_cast<uint8_t>(off)) == value) {
          o.e = static_cast<uint8_t>(off);
          return true;
        }
      return false;
    }
    if (element == "im") {
      if (kind == NotNumber || value > 2)
        return false;
      static constexpr uint8_t ModeBytes[3] = {0x46, 0x56, 0x5E};
      o.code[codes_++] = ModeBytes[value];
      return true;
    }
    if (element == "rst") {
      const int k = kind == NotNumber ? -1 : RestartIndex(value);
      if (k < 0)
        return false;
      o.code[codes_++] = static_cast<uint8_t>(k);
      return true;
    }
    if (element == "s") {
      if (text != "+" && text != "-")
        return false;
      // Kept for the d or d7 element that follows in the same pattern.
      minus_ = text == "-";
      return true;
    }
    if (element == "d" || element == "d7") {
      const int most = minus_ ? (element == "d" ? 128 : 127) : 127;
      if (!isByte || value > most)
        return false;
      // Two's complement: -5 becomes 251 (FB) and -128 becomes 128 (80); -0 gives 256, which the
      // cast turns into 0.
      o.D = static_cast<uint8_t>(minus_ ? 256 - value : value);
      return true;
    }
    if (element == "dp") {
      if (!isByte)
        return false;
      o.D = static_cast<uint8_t>(value);
      return true;
    }
    for (const OperandClass &cls : WordClasses) {
      if (cls.name != element)
        continue;
      for (const ClassWord &w : cls.words) {
        if (text != w.text)
          continue;
        if (w.prefix != 0) {
          // One instruction carries one prefix: LD HX,LY sets DD, then meets FD and is refused.
          if (prefixSet_ && o.p != w.prefix)
            return false;
          o.p = w.prefix;
          prefixSet_ = true;
        }
        // X stores no code, so the emitters' indexes skip it: in "ADD X , pp" code[0] belongs to
        // pp. The array holds three codes, so a pattern may have at most three coded elements.
        if (element != "X")
          o.code[codes_++] = w.code;
        return true;
      }
      return false;
    }
    return false; // an unknown class name: a fault of the table, matches nothing
  }

  uint16_t address_;
  int codes_ = 0;
  int nums_ = 0;
  bool prefixSet_ = false;
  bool minus_ = false;
};

} // namespace

void FormBytes::Byte(int b) {
  // Bytes beyond the fifth are dropped rather than written past the array.
  if (AsmCodeLength < sizeof AsmCode)
    AsmCode[AsmCodeLength++] = static_cast<uint8_t>(b);
}

bool MatchMonitorForms(std::span<const MonitorForm> forms, uint16_t address) {
  Matcher m(address);
  for (const MonitorForm &form : forms) {
    // The first pattern that fits ends the search, so table order decides wherever two could match
    // the same line.
    if (!m.Match(form.pattern))
      continue;
    // Byte appends at AsmCodeLength, so it must be zero before emit runs.
    AsmCodeLength = 0;
    FormBytes out;
    form.emit(m.o, out);
    return true;
  }
  return false;
}
