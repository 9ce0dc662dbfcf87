// The monitor assembler's form tables and the matcher that walks them. Only
// the monitor assembler's own files include this.
//
// A form is a pattern of blank-separated elements, one per token. An element
// in upper case or punctuation is a literal token text; a lower-case element
// names an operand class:
//   r     B C D E H L A (codes 0-5, 7)      rx    B C D E A (beside an index half)
//   rr    BC DE HL SP (0-3)                 qq    BC DE HL AF (0-3)
//   pp    BC DE SP (0, 1, 3), IX IY (2)     bd    BC DE (0, 1)
//   X     IX IY (prefix only)               x     HX LX HY LY (codes 4, 5)
//   cc    NZ Z NC C PO PE P M (0-7)         jcc   NZ Z NC C (0-3)
//   alu1  SUB AND XOR OR CP (2, 4-7)        alu3  ADD ADC SBC (0, 1, 3)
//   rot   RLC RRC RL RR SLA SRA SLL SRL, SLI (0-7, SLI 6)
//   incdec INC DEC (0, 1)                   stack POP PUSH (0, 1)
//   bitop BIT RES SET (1-3)                 setres RES SET (2, 3)
//   jrel  JR DJNZ (the opcode, 18 or 10)    b     the texts 0 to 7
//   n     a ByteNumber                      nn    a ByteNumber or WordNumber
//   e     a number: the absolute target of a relative jump
//   im    a number 0, 1 or 2                rst   a number of the restart table
//   s     + or -, the sign before d or d7
//   d     ByteNumber, 0-127 after +, 0-128 after - (negated)
//   d7    as d, but at most 127 after -
//   dp    ByteNumber 0-255 taken unchanged (after a literal +)
// IX, IY and the index halves give the form its prefix; two of them in one
// form must name the same index register.
#pragma once

#include <cstdint>
#include <span>

// What the operands of a matched line came to.
struct FormOperands {
  uint8_t code[3]{};  // codes of the coded operands, in line order
  uint8_t p = 0;      // index prefix, DD or FD
  uint16_t num[2]{};  // values of n / nn operands, in line order
  uint8_t D = 0;      // displacement byte
  uint8_t e = 0;      // relative jump offset
  uint8_t Lo(int k) const { return static_cast<uint8_t>(num[k]); }
  uint8_t Hi(int k) const { return static_cast<uint8_t>(num[k] >> 8); }
};

// Writes the bytes of a matched form into AsmCode / AsmCodeLength.
struct FormBytes {
  template <class... B> void Put(B... bytes) { (Byte(static_cast<int>(bytes)), ...); }
  void Byte(int b);
};

using FormEmit = void (*)(const FormOperands &, FormBytes &);

struct MonitorForm {
  const char *pattern;
  FormEmit emit;
};

// Bytes of a form whose parts all come from its operands.
#define FORM_BYTES(...) [](const FormOperands &o, FormBytes &c) { (void)o; c.Put(__VA_ARGS__); }

// Tests every form against the token table; on a match writes its bytes and
// gives true.
bool MatchMonitorForms(std::span<const MonitorForm> forms, uint16_t address);

// The forms by token count: one to three, four to six, and eight to eleven.
bool MatchShortForms(uint16_t address);
bool MatchMiddleForms(uint16_t address);
bool MatchIndexedForms(uint16_t address);
