// The debugger assembler's loads into one 8-bit register: A, B, C, D, E, H, L
// share their forms (the destination's code p enters each opcode), and the
// index halves take theirs behind the prefix.
#include "assembler/debugger_assembler_forms.h"

void AsmFormsLdRegister(const AsmCall &c, int32_t p) {
  bool isA = p == 7;
  bool takesHalves = p != 4 && p != 5; // behind a prefix H and L mean the halves
  uint8_t prefix, d, b, n;
  int32_t code;
  uint16_t nn;
  if (int32_t r = AsmRegCode(c[4]); r >= 0) {
    c.Emit(4, {static_cast<uint8_t>(0x40 + 8 * p + r)});
  } else if (takesHalves && AsmIndexHalf(c[4], prefix, code)) {
    c.Emit(4, {prefix, static_cast<uint8_t>(0x40 + 8 * p + code)});
  } else if (isA && (c.Is(4, "I") || c.Is(4, "R"))) {
    c.Emit(4, {0xED, static_cast<uint8_t>(c.Is(4, "I") ? 0x57 : 0x5F)});
  } else if (int32_t rot = AsmRotCode(c[4]); rot >= 0) {
    // LD r,rot (IX±d): the indexed rotate that also copies into r
    if (AsmIndexOperand(c, 5, false, prefix, d))
      c.Emit(9, {prefix, 0xCB, d, static_cast<uint8_t>(8 * rot + p)});
  } else if (c.Is(4, "RES") || c.Is(4, "SET")) {
    if (!AsmParseBitNumber(c[5], b) || b >= 8 || !c.Is(6, ","))
      return;
    if (AsmIndexOperand(c, 7, false, prefix, d))
      c.Emit(11, {prefix, 0xCB, d, static_cast<uint8_t>((c.Is(4, "RES") ? 0x80 : 0xC0) + 8 * b + p)});
  } else if (c.Is(4, "(")) {
    if (isA && c.Is(6, ")")) {
      if (c.Is(5, "HL"))
        c.Emit(6, {0x7E});
      else if (c.Is(5, "DE"))
        c.Emit(6, {0x1A});
      else if (c.Is(5, "BC"))
        c.Emit(6, {0x0A});
      else if (c.Word(5, nn))
        c.Emit(6, {0x3A, static_cast<uint8_t>(nn), static_cast<uint8_t>(nn >> 8)});
    } else if (!isA && c.Is(5, "HL") && c.Is(6, ")")) {
      c.Emit(6, {static_cast<uint8_t>(0x46 + 8 * p)});
    } else if (AsmIndexOperand(c, 4, true, prefix, d)) {
      c.Emit(8, {prefix, static_cast<uint8_t>(0x46 + 8 * p), d});
    }
  } else if (c.Byte(4, n)) {
    c.Emit(4, {static_cast<uint8_t>(0x06 + 8 * p), n});
  }
}

void AsmFormsLdIndexHalf(const AsmCall &c, uint8_t prefix, int32_t h) {
  uint8_t sourcePrefix, n;
  int32_t code;
  int32_t r = AsmRegCode(c[4]);
  if (r >= 0 && r != 4 && r != 5)
    c.Emit(4, {prefix, static_cast<uint8_t>(0x40 + 8 * h + r)});
  else if (AsmIndexHalf(c[4], sourcePrefix, code)) {
    if (sourcePrefix == prefix)
      c.Emit(4, {prefix, static_cast<uint8_t>(0x40 + 8 * h + code)});
  } else if (r < 0 && c.Byte(4, n))
    c.Emit(4, {prefix, static_cast<uint8_t>(0x06 + 8 * h), n});
}
