// The debugger assembler's one-word instructions, jumps, calls, returns,
// stack, exchanges, interrupt modes and port I/O.
#include "assembler/debugger_assembler_forms.h"

namespace {

// Turns the operand words of jumps, calls, returns, stack, exchange and port instructions into
// opcode bytes. Each handler is called through the mnemonic table, tests the words from 2 on and,
// on a match, passes Emit the bytes and the number of words the form uses, so that surplus words
// refuse the line. The handlers keep no state between calls, and returning without Emit means
// refusal. The number readers may throw, so the order of the tests also decides whether a bad line
// is refused or raises AsmConversionError.
int32_t PairCode(const std::string &w) { // BC DE HL AF, as PUSH and POP take them
  return w == "BC" ? 0 : w == "DE" ? 1 : w == "HL" ? 2 : w == "AF" ? 3 : -1;
}

// JR and DJNZ: a signed offset from the sign word at k, or an address read at
// k whose distance from the next instruction must fit in a byte.
bool RelativeTarget(const AsmCall &c, int32_t k, bool signedForm, uint8_t &e) {
  // A signed operand is the displacement byte itself, and Address plays no part: "JR +5" stores
  // 05.
  if (signedForm)
    return c.Offset(k, e);
  uint16_t target;
  if (!c.Word(k, target))
    return false;
  // Both instructions are two bytes long, so the distance counts from Address + 2. The 16-bit
  // casts let it wrap: from FFFE to 0005 it is 5.
  auto diff = static_cast<int16_t>(static_cast<uint16_t>(target - static_cast<uint16_t>(c.Address + 2)));
  if (diff < -128 || diff > 127)
    return false;
  // A jump to its own address has distance -2, stored as FE.
  e = static_cast<uint8_t>(diff);
  return true;
}

} // namespace

void AsmFormsPlain(const AsmCall &c, int32_t bytes) {
  if (bytes > 0xFF)
    c.Emit(1, {static_cast<uint8_t>(bytes >> 8), static_cast<uint8_t>(bytes)});
  else
    c.Emit(1, {static_cast<uint8_t>(bytes)});
}

void AsmFormsRet(const AsmCall &c, int32_t) {
  int32_t cc = AsmCondCode(c[2]);
  if (cc >= 0)
    c.Emit(2, {static_cast<uint8_t>(0xC0 + 8 * cc)});
  else
    c.Emit(1, {0xC9}); // any other word 2 is one word too many
}

void AsmFormsCallJp(const AsmCall &c, int32_t jp) {
  uint16_t nn;
  // A comma in word 3 commits the line to the conditional form; no other form is tried after it.
  if (c.Is(3, ",")) {
    int32_t cc = AsmCondCode(c[2]);
    // The condition is tested first, so an unknown one is refused without reading the number. NC
    // has code 2, which makes JP NC D2.
    if (cc >= 0 && c.Word(4, nn))
      c.Emit(4, {static_cast<uint8_t>((jp ? 0xC2 : 0xC4) + 8 * cc), static_cast<uint8_t>(nn),
                 static_cast<uint8_t>(nn >> 8)});
    return;
  }
  if (c.Word(2, nn)) {
    c.Emit(2, {static_cast<uint8_t>(jp ? 0xC3 : 0xCD), static_cast<uint8_t>(nn), static_cast<uint8_t>(nn >> 8)});
    return;
  }
  // "(" is not a number, so the register jumps arrive here; CALL has none.
  if (!jp || !c.Is(2, "(") || !c.Is(4, ")"))
    return;
  if (c.Is(3, "HL"))
    c.Emit(4, {0xE9});
  else if (uint8_t p = AsmIndexPrefix(c[3]))
    c.Emit(4, {p, 0xE9});
}

void AsmFormsJrDjnz(const AsmCall &c, int32_t djnz) {
  uint8_t e;
  if (!djnz && c.Is(3, ",")) {
    // A "-" with no word after it goes to the address reader, which refuses it; as an offset, a
    // lone sign would throw in decimal mode.
    bool signedForm = c.Is(4, "+") || (c.Is(4, "-") && !c[5].empty());
    if (!RelativeTarget(c, 4, signedForm, e))
      return;
    int32_t cc = AsmCondCode(c[2]); // read after the operand
    // The relative jump has only the conditions NZ, Z, NC and C, codes 0 to 3. A signed operand
    // takes two words, hence 5 instead of 4.
    if (cc >= 0 && cc < 4)
      c.Emit(signedForm ? 5 : 4, {static_cast<uint8_t>(0x20 + 8 * cc), e});
    return;
  }
  // Without a condition, JR treats either sign word as an offset, while DJNZ still needs a word
  // after "-".
  bool signedForm = djnz ? c.Is(2, "+") || (c.Is(2, "-") && !c[3].empty()) : c.IsSign(2);
  if (RelativeTarget(c, 2, signedForm, e))
    c.Emit(signedForm ? 3 : 2, {static_cast<uint8_t>(djnz ? 0x10 : 0x18), e});
}

void AsmFormsRst(const AsmCall &c, int32_t) {
  // Compared as texts in both number modes; never read as a number.
  static const char *const Targets[][3] = {
      {"0", "#0", "#00"}, {"8", "#8", "#08"}, {"10", "#10", ""}, {"18", "#18", ""},
      {"20", "#20", ""},  {"28", "#28", ""},  {"30", "#30", ""}, {"38", "#38", ""},
  };
  // The row number is the restart number: "28" is row 5 and gives C7 + 40 = EF. The test of *t
  // skips the empty fillers, which would otherwise match a missing operand.
  for (int32_t y = 0; y < 8; ++y)
    for (const char *t : Targets[y])
      if (*t && c[2] == t) {
        c.Emit(2, {static_cast<uint8_t>(0xC7 + 8 * y)});
        return;
      }
}

void AsmFormsPushPop(const AsmCall &c, int32_t push) {
  // IX and IY use HL's slot behind their prefix, so PUSH IX is DD E5.
  uint8_t base = push ? 0xC5 : 0xC1;
  if (int32_t rr = PairCode(c[2]); rr >= 0)
    c.Emit(2, {static_cast<uint8_t>(base + 16 * rr)});
  else if (uint8_t p = AsmIndexPrefix(c[2]))
    c.Emit(2, {p, static_cast<uint8_t>(base + 0x20)});
}

void AsmFormsEx(const AsmCall &c, int32_t) {
  // The apostrophe is not a separator, so "AF'" arrives as one word.
  if (c.Is(2, "DE") && c.Is(3, ",") && c.Is(4, "HL"))
    c.Emit(4, {0xEB});
  else if (c.Is(2, "AF") && c.Is(3, ",") && c.Is(4, "AF'"))
    c.Emit(4, {0x08});
  else if (c.Is(2, "(") && c.Is(3, "SP") && c.Is(4, ")") && c.Is(5, ",")) {
    if (c.Is(6, "HL"))
      c.Emit(6, {0xE3});
    else if (uint8_t p = AsmIndexPrefix(c[6]))
      c.Emit(6, {p, 0xE3});
  }
}

void AsmFormsIm(const AsmCall &c, int32_t) {
  static const struct {
    const char *Mode;
    uint8_t Op;
  } Modes[] = {{"0", 0x46}, {"1", 0x56}, {"2", 0x5E}, {"0/1", 0x4E}};
  // The modes are compared as text, and "0/1" stays one word because "/" does not separate.
  for (const auto &m : Modes)
    if (c[2] == m.Mode) {
      c.Emit(2, {0xED, m.Op});
      return;
    }
}

void AsmFormsIn(const AsmCall &c, int32_t) {
  uint8_t n;
  if (c.Is(3, ",") && c.Is(4, "(") && c.Is(5, "C") && c.Is(6, ")")) {
    // A has code 7, so IN A,(C) becomes ED 78.
    if (int32_t r = AsmRegCode(c[2]); r >= 0)
      c.Emit(6, {0xED, static_cast<uint8_t>(0x40 + 8 * r)});
  } else if (c.Is(2, "A") && c.Is(3, ",") && c.Is(4, "(") && c.Byte(5, n) && c.Is(6, ")")) {
    c.Emit(6, {0xDB, n});
  } else if (c.Is(2, "(") && c.Is(3, "C") && c.Is(4, ")")) {
    // Without a destination register the opcode takes the unused code 6: 40 + 8 * 6 = 70 in hex
    // terms.
    c.Emit(4, {0xED, 0x70});
  }
}

void AsmFormsOut(const AsmCall &c, int32_t) {
  uint8_t n;
  if (c.Is(2, "(") && c.Is(3, "C") && c.Is(4, ")") && c.Is(5, ",")) {
    if (int32_t r = AsmRegCode(c[6]); r >= 0)
      c.Emit(6, {0xED, static_cast<uint8_t>(0x41 + 8 * r)});
    else if (c.Is(6, "0"))
      c.Emit(6, {0xED, 0x71});
  } else if (c.Is(2, "(") && c.Byte(3, n) && c.Is(4, ")") && c.Is(5, ",") && c.Is(6, "A")) {
    c.Emit(6, {0xD3, n});
  }
}
