// The debugger assembler's 8-bit arithmetic and logic, the 16-bit ADD, ADC
// and SBC, and INC and DEC.
#include "assembler/debugger_assembler_forms.h"

namespace {

int32_t PairCode(const std::string &w) { // BC DE HL SP
  return w == "BC" ? 0 : w == "DE" ? 1 : w == "HL" ? 2 : w == "SP" ? 3 : -1;
}

// An 8-bit operand from word k on, for opcode base + 8 * code (the register
// forms). immediate: the opcode of the n form, 0 when there is none.
void ByteOperand(const AsmCall &c, int32_t k, uint8_t base, uint8_t immediate) {
  uint8_t p, d, n;
  int32_t code;
  if (int32_t r = AsmRegCode(c[k]); r >= 0)
    c.Emit(k, {static_cast<uint8_t>(base + r)});
  else if (AsmIndexHalf(c[k], p, code))
    c.Emit(k, {p, static_cast<uint8_t>(base + code)});
  else if (c.Is(k, "(") && c.Is(k + 1, "HL")) {
    if (c.Is(k + 2, ")"))
      c.Emit(k + 2, {static_cast<uint8_t>(base + 6)});
  } else if (c.Is(k, "(")) {
    if (AsmIndexOperand(c, k, false, p, d))
      c.Emit(k + 4, {p, static_cast<uint8_t>(base + 6), d});
  } else if (immediate && c.Byte(k, n)) {
    c.Emit(k, {immediate, n});
  }
}

} // namespace

void AsmFormsAlu(const AsmCall &c, int32_t alu) {
  bool namesA = alu == 0 || alu == 1 || alu == 3; // ADD, ADC and SBC
  auto base = static_cast<uint8_t>(0x80 + 8 * alu);
  auto immediate = static_cast<uint8_t>(0xC6 + 8 * alu);
  if (!namesA) {
    ByteOperand(c, 2, base, immediate);
    return;
  }
  if (!c.Is(3, ","))
    return;
  if (c.Is(2, "A")) {
    ByteOperand(c, 4, base, immediate);
    return;
  }
  int32_t rr = PairCode(c[4]);
  if (c.Is(2, "HL") && rr >= 0) {
    if (alu == 0)
      c.Emit(4, {static_cast<uint8_t>(0x09 + 16 * rr)});
    else
      c.Emit(4, {0xED, static_cast<uint8_t>((alu == 1 ? 0x4A : 0x42) + 16 * rr)});
    return;
  }
  // ADD IX,rr and ADD IY,rr: the register itself stands in HL's place.
  uint8_t p = AsmIndexPrefix(c[2]);
  if (alu != 0 || p == 0)
    return;
  if (c[4] == c[2])
    rr = 2;
  else if (rr == 2)
    rr = -1;
  if (rr >= 0)
    c.Emit(4, {p, static_cast<uint8_t>(0x09 + 16 * rr)});
}

void AsmFormsIncDec(const AsmCall &c, int32_t dec) {
  if (int32_t rr = PairCode(c[2]); rr >= 0) {
    c.Emit(2, {static_cast<uint8_t>((dec ? 0x0B : 0x03) + 16 * rr)});
    return;
  }
  if (uint8_t p = AsmIndexPrefix(c[2])) {
    c.Emit(2, {p, static_cast<uint8_t>(dec ? 0x2B : 0x23)});
    return;
  }
  // The register sits in the opcode's middle field here (04 + 8*r).
  uint8_t p, d;
  int32_t code;
  if (int32_t r = AsmRegCode(c[2]); r >= 0)
    c.Emit(2, {static_cast<uint8_t>(0x04 + 8 * r + dec)});
  else if (AsmIndexHalf(c[2], p, code))
    c.Emit(2, {p, static_cast<uint8_t>(0x04 + 8 * code + dec)});
  else if (c.Is(2, "(") && c.Is(3, "HL")) {
    if (c.Is(4, ")"))
      c.Emit(4, {static_cast<uint8_t>(0x34 + dec)});
  } else if (AsmIndexOperand(c, 2, false, p, d)) {
    c.Emit(6, {p, static_cast<uint8_t>(0x34 + dec), d});
  }
}
