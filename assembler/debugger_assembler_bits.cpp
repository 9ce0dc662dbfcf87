// The debugger assembler's CB group: rotates and shifts, BIT, RES and SET on
// a register, on (HL) and on an index operand.
#include "assembler/debugger_assembler_forms.h"

namespace {

// The operand of a CB instruction from word k on: a register, (HL) or an
// index operand; emits CB with op + the operand's code (6 for memory).
void CbOperand(const AsmCall &c, int32_t k, uint8_t op) {
  if (int32_t r = AsmRegCode(c[k]); r >= 0) {
    c.Emit(k, {0xCB, static_cast<uint8_t>(op + r)});
  } else if (c.Is(k, "(") && c.Is(k + 1, "HL")) {
    if (c.Is(k + 2, ")"))
      c.Emit(k + 2, {0xCB, static_cast<uint8_t>(op + 6)});
  } else {
    uint8_t p, d;
    if (AsmIndexOperand(c, k, false, p, d))
      c.Emit(k + 4, {p, 0xCB, d, static_cast<uint8_t>(op + 6)});
  }
}

} // namespace

void AsmFormsRotate(const AsmCall &c, int32_t rot) { CbOperand(c, 2, static_cast<uint8_t>(8 * rot)); }

void AsmFormsBit(const AsmCall &c, int32_t op) {
  uint8_t b;
  if (!AsmParseBitNumber(c[2], b) || b >= 8 || !c.Is(3, ","))
    return;
  CbOperand(c, 4, static_cast<uint8_t>(op + 8 * b));
}
