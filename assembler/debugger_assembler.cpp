// The debugger assembler's entry: upper-casing, words, the mnemonic dispatch,
// and the operand names every family shares.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "assembler/debugger_assembler_forms.h"

namespace {

using FormHandler = void (*)(const AsmCall &, int32_t);

// One row of the dispatch table. DebuggerAssembleLine upper-cases and splits the line, finds the
// row whose Name equals word 1 and calls Forms with Param. The handler then tests the operand
// words and reports a match through AsmCall::Emit; when it returns without emitting, Ok stays
// false and the line counts as refused.
struct Mnemonic {
  const char *Name;
  FormHandler Forms;
  int32_t Param; // the family's code; for the one-word instructions the bytes
};

// The 68 mnemonics. A one-word instruction's Param is its opcode, with the ED
// prefix in the high byte where it has one.
const Mnemonic Mnemonics[] = {
    {"NOP", AsmFormsPlain, 0x00},    {"RLCA", AsmFormsPlain, 0x07},   {"RRCA", AsmFormsPlain, 0x0F},
    {"RLA", AsmFormsPlain, 0x17},    {"RRA", AsmFormsPlain, 0x1F},    {"DAA", AsmFormsPlain, 0x27},
    {"CPL", AsmFormsPlain, 0x2F},    {"SCF", AsmFormsPlain, 0x37},    {"CCF", AsmFormsPlain, 0x3F},
    {"HALT", AsmFormsPlain, 0x76},   {"EXX", AsmFormsPlain, 0xD9},    {"DI", AsmFormsPlain, 0xF3},
    {"EI", AsmFormsPlain, 0xFB},     {"NEG", AsmFormsPlain, 0xED44},  {"RETN", AsmFormsPlain, 0xED45},
    {"RETI", AsmFormsPlain, 0xED4D}, {"RRD", AsmFormsPlain, 0xED67},  {"RLD", AsmFormsPlain, 0xED6F},
    {"LDI", AsmFormsPlain, 0xEDA0},  {"CPI", AsmFormsPlain, 0xEDA1},  {"INI", AsmFormsPlain, 0xEDA2},
    {"OUTI", AsmFormsPlain, 0xEDA3}, {"LDD", AsmFormsPlain, 0xEDA8},  {"CPD", AsmFormsPlain, 0xEDA9},
    {"IND", AsmFormsPlain, 0xEDAA},  {"OUTD", AsmFormsPlain, 0xEDAB}, {"LDIR", AsmFormsPlain, 0xEDB0},
    {"CPIR", AsmFormsPlain, 0xEDB1}, {"INIR", AsmFormsPlain, 0xEDB2}, {"OTIR", AsmFormsPlain, 0xEDB3},
    {"LDDR", AsmFormsPlain, 0xEDB8}, {"CPDR", AsmFormsPlain, 0xEDB9}, {"INDR", AsmFormsPlain, 0xEDBA},
    {"OTDR", AsmFormsPlain, 0xEDBB},
    {"RET", AsmFormsRet, 0},
    {"CALL", AsmFormsCallJp, 0},     {"JP", AsmFormsCallJp, 1},
    {"JR", AsmFormsJrDjnz, 0},       {"DJNZ", AsmFormsJrDjnz, 1},
    {"RST", AsmFormsRst, 0},
    {"PUSH", AsmFormsPushPop, 1},    {"POP", AsmFormsPushPop, 0},
    {"EX", AsmFormsEx, 0},           {"IM", AsmFormsIm, 0},
    {"IN", AsmFormsIn, 0},           {"OUT", AsmFormsOut, 0},
    // rotates and shifts by rot
    {"RLC", AsmFormsRotate, 0},      {"RRC", AsmFormsRotate, 1},      {"RL", AsmFormsRotate, 2},
    {"RR", AsmFormsRotate, 3},       {"SLA", AsmFormsRotate, 4},      {"SRA", AsmFormsRotate, 5},
    {"SLL", AsmFormsRotate, 6},      {"SRL", AsmFormsRotate, 7},
    // 8-bit arithmetic and logic by alu
    {"ADD", AsmFormsAlu, 0},         {"ADC", AsmFormsAlu, 1},         {"SUB", AsmFormsAlu, 2},
    {"SBC", AsmFormsAlu, 3},         {"AND", AsmFormsAlu, 4},         {"XOR", AsmFormsAlu, 5},
    {"OR", AsmFormsAlu, 6},          {"CP", AsmFormsAlu, 7},
    {"INC", AsmFormsIncDec, 0},      {"DEC", AsmFormsIncDec, 1},
    // single bits by the opcode base
    {"BIT", AsmFormsBit, 0x40},      {"RES", AsmFormsBit, 0x80},      {"SET", AsmFormsBit, 0xC0},
    {"LD", AsmFormsLd, 0},
};
// A row added or dropped stops the build until this count is changed too.
static_assert(sizeof(Mnemonics) / sizeof(Mnemonics[0]) == 68);

// A name's position in the list is its code, so the order of the names is part of the encoding:
// "NC" in the condition list gives 2.
int32_t IndexOf(const std::string &w, std::initializer_list<const char *> names) {
  int32_t k = 0;
  for (const char *n : names) {
    if (w == n)
      return k;
    ++k;
  }
  return -1;
}

} // namespace

void AsmCall::Emit(int32_t words, std::initializer_list<uint8_t> bytes) const {
  // No form is longer than the four bytes a result holds.
  const size_t n = std::min(bytes.size(), std::size(Result->Bytes));
  // Ok is set before the word count is checked, because that check can only clear it. "NOP NOP"
  // matches a one-word form, but its WordCount of 2 turns Ok back to false.
  Result->Ok = true;
  Result->Count = static_cast<int32_t>(n);
  std::copy_n(bytes.begin(), n, Result->Bytes);
  AsmCheckWordCount(W, words, *Result);
}

bool AsmCall::Offset(int32_t sign, uint8_t &d) const {
  int8_t v;
  // The sign and its number are separate words because AsmSeparate cuts around "+" and "-". Joined
  // again, "-" and "5" read as -5 and are stored as FB. On failure d is left unwritten.
  if (!AsmParseOffset(W[sign] + W[sign + 1], Hex, v))
    return false;
  d = static_cast<uint8_t>(v);
  return true;
}

int32_t AsmRegCode(const std::string &w) {
  int32_t k = IndexOf(w, {"B", "C", "D", "E", "H", "L", "A"});
  // Code 6 stands for the memory operand in these opcodes, so A, at position 6 in the list,
  // becomes 7.
  return k == 6 ? 7 : k;
}

int32_t AsmCondCode(const std::string &w) { return IndexOf(w, {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"}); }

int32_t AsmRotCode(const std::string &w) {
  return IndexOf(w, {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"});
}

uint8_t AsmIndexPrefix(const std::string &w) { return w == "IX" ? 0xDD : w == "IY" ? 0xFD : 0; }

bool AsmIndexHalf(const std::string &w, uint8_t &prefix, int32_t &code) {
  int32_t k = IndexOf(w, {"IXH", "IXL", "IYH", "IYL"});
  if (k < 0)
    return false;
  // The upper half of each pair takes code 4 and the lower half 5: IXH (k = 0) gives DD and 4, IYL
  // (k = 3) gives FD and 5.
  prefix = k < 2 ? 0xDD : 0xFD;
  code = 4 + (k & 1);
  return true;
}

bool AsmIndexOperand(const AsmCall &c, int32_t k, bool closeFirst, uint8_t &prefix, uint8_t &d) {
  // The prefix is assigned inside the test, so prefix and d may have changed even when the result
  // is false; use them only after true.
  if (!c.Is(k, "(") || (prefix = AsmIndexPrefix(c[k + 1])) == 0 || !c.IsSign(k + 2))
    return false;
  // Offset can throw on an unreadable number. With closeFirst, a missing ")" is refused before
  // that can happen.
  if (closeFirst && !c.Is(k + 4, ")"))
    return false;
  return c.Offset(k + 2, d) && c.Is(k + 4, ")");
}

void DebuggerAssembleLine(const std::string &line, bool hexMode, uint16_t address, AsmResult &result) {
  // Only Ok is reset here; Count and Bytes keep the caller's values until a form is emitted.
  result.Ok = false;
  std::string upper = line;
  for (char &ch : upper)
    if (ch >= 'a' && ch <= 'z')
      ch = static_cast<char>(ch - 'a' + 'A');
  AsmCall call;
  call.Hex = hexMode;
  call.Address = address;
  call.Result = &result;
  // An empty line passes Split with no words; word 1 is then empty, equals no Name, and the line
  // is refused below.
  if (!call.W.Split(AsmSeparate(upper)))
    return;
  for (const Mnemonic &m : Mnemonics) {
    // Each name occurs once in the table, so the search ends at the match even when the handler
    // refuses the operands.
    if (call[1] == m.Name) {
      m.Forms(call, m.Param);
      return;
    }
  }
}
