// The debugger assembler's LD: the dispatch on the destination, and the loads
// into I, R, memory and the 16-bit registers.
#include "assembler/debugger_assembler_forms.h"

namespace {

uint8_t Lo(uint16_t v) { return static_cast<uint8_t>(v); }
uint8_t Hi(uint16_t v) { return static_cast<uint8_t>(v >> 8); }

// LD (nn),src, LD (BC),A, LD (DE),A, LD (HL),src and LD (IX±d),src.
void LdMemory(const AsmCall &c) {
  uint16_t nn;
  uint8_t n, p, d;
  if (c.Is(4, ")") && c.Is(5, ",") && c.Word(3, nn)) {
    static const struct {
      const char *Source;
      uint8_t Prefix, Op; // Prefix 0: none
    } Stores[] = {{"A", 0, 0x32},    {"HL", 0, 0x22},   {"BC", 0xED, 0x43}, {"DE", 0xED, 0x53},
                  {"SP", 0xED, 0x73}, {"IX", 0xDD, 0x22}, {"IY", 0xFD, 0x22}};
    for (const auto &s : Stores)
      if (c[6] == s.Source) {
        if (s.Prefix)
          c.Emit(6, {s.Prefix, s.Op, Lo(nn), Hi(nn)});
        else
          c.Emit(6, {s.Op, Lo(nn), Hi(nn)});
      }
    return;
  }
  if ((c.Is(3, "BC") || c.Is(3, "DE")) && c.Is(4, ")") && c.Is(5, ",")) {
    if (c.Is(6, "A"))
      c.Emit(6, {static_cast<uint8_t>(c.Is(3, "BC") ? 0x02 : 0x12)});
    return;
  }
  if (c.Is(3, "HL") && c.Is(4, ")") && c.Is(5, ",")) {
    if (int32_t r = AsmRegCode(c[6]); r >= 0)
      c.Emit(6, {static_cast<uint8_t>(0x70 + r)});
    else if (c.Byte(6, n))
      c.Emit(6, {0x36, n});
    return;
  }
  if (AsmIndexOperand(c, 2, false, p, d) && c.Is(7, ",")) {
    if (int32_t r = AsmRegCode(c[8]); r >= 0)
      c.Emit(8, {p, static_cast<uint8_t>(0x70 + r), d});
    else if (c.Byte(8, n))
      c.Emit(8, {p, 0x36, d, n});
  }
}

// LD rr,nn, LD rr,(nn) and LD SP,HL|IX|IY for BC DE HL SP IX IY.
void LdPair(const AsmCall &c) {
  static const struct {
    const char *Name;
    uint8_t Prefix;      // DD, FD, or 0
    uint8_t Immediate;   // LD rr,nn
    uint8_t LoadPrefix;  // LD rr,(nn): ED for BC, DE and SP
    uint8_t Load;
  } Pairs[] = {{"BC", 0, 0x01, 0xED, 0x4B}, {"DE", 0, 0x11, 0xED, 0x5B}, {"HL", 0, 0x21, 0, 0x2A},
               {"SP", 0, 0x31, 0xED, 0x7B}, {"IX", 0xDD, 0x21, 0xDD, 0x2A}, {"IY", 0xFD, 0x21, 0xFD, 0x2A}};
  for (const auto &pr : Pairs) {
    if (c[2] != pr.Name)
      continue;
    uint16_t nn;
    if (c.Word(4, nn)) {
      if (pr.Prefix)
        c.Emit(4, {pr.Prefix, pr.Immediate, Lo(nn), Hi(nn)});
      else
        c.Emit(4, {pr.Immediate, Lo(nn), Hi(nn)});
    } else if (c.Is(4, "(")) {
      if (c.Is(6, ")") && c.Word(5, nn)) {
        if (pr.LoadPrefix)
          c.Emit(6, {pr.LoadPrefix, pr.Load, Lo(nn), Hi(nn)});
        else
          c.Emit(6, {pr.Load, Lo(nn), Hi(nn)});
      }
    } else if (c.Is(2, "SP")) {
      if (c.Is(4, "HL"))
        c.Emit(4, {0xF9});
      else if (uint8_t p = AsmIndexPrefix(c[4]))
        c.Emit(4, {p, 0xF9});
    }
    return;
  }
}

} // namespace

void AsmFormsLd(const AsmCall &c, int32_t) {
  if (c.Is(2, "("))
    return LdMemory(c);
  if (!c.Is(3, ","))
    return;
  uint8_t prefix;
  int32_t code;
  if (int32_t r = AsmRegCode(c[2]); r >= 0)
    AsmFormsLdRegister(c, r);
  else if (AsmIndexHalf(c[2], prefix, code))
    AsmFormsLdIndexHalf(c, prefix, code);
  else if (c.Is(2, "I") || c.Is(2, "R")) {
    if (c.Is(4, "A"))
      c.Emit(4, {0xED, static_cast<uint8_t>(c.Is(2, "I") ? 0x47 : 0x4F)});
  } else
    LdPair(c);
}
