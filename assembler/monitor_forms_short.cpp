// Forms of one, two and three tokens: the instructions without operand, the
// one-word IM and RST, the General Sound macros, the one-operand groups and
// the relative jumps written with a sign.
#include "assembler/monitor_assembler.h"
#include "assembler/monitor_forms.h"

#include <algorithm>
#include <string_view>

namespace {

struct FixedForm {
  std::string_view text;
  uint8_t length;
  uint8_t bytes[5];
};

// One token: each a fixed text with fixed bytes.
constexpr FixedForm OneTokenForms[] = {
    {"NOP", 1, {0x00}},       {"RLCA", 1, {0x07}},      {"RRCA", 1, {0x0F}},      {"RLA", 1, {0x17}},
    {"RRA", 1, {0x1F}},       {"DAA", 1, {0x27}},       {"CPL", 1, {0x2F}},       {"SCF", 1, {0x37}},
    {"CCF", 1, {0x3F}},       {"HALT", 1, {0x76}},      {"RET", 1, {0xC9}},       {"EXX", 1, {0xD9}},
    {"DI", 1, {0xF3}},        {"EI", 1, {0xFB}},        {"NEG", 2, {0xED, 0x44}}, {"RETN", 2, {0xED, 0x45}},
    {"RETI", 2, {0xED, 0x4D}}, {"RRD", 2, {0xED, 0x67}}, {"RLD", 2, {0xED, 0x6F}}, {"LDI", 2, {0xED, 0xA0}},
    {"CPI", 2, {0xED, 0xA1}}, {"INI", 2, {0xED, 0xA2}}, {"OUTI", 2, {0xED, 0xA3}}, {"LDD", 2, {0xED, 0xA8}},
    {"CPD", 2, {0xED, 0xA9}}, {"IND", 2, {0xED, 0xAA}}, {"OUTD", 2, {0xED, 0xAB}}, {"LDIR", 2, {0xED, 0xB0}},
    {"CPIR", 2, {0xED, 0xB1}}, {"INIR", 2, {0xED, 0xB2}}, {"OTIR", 2, {0xED, 0xB3}}, {"LDDR", 2, {0xED, 0xB8}},
    {"CPDR", 2, {0xED, 0xB9}}, {"INDR", 2, {0xED, 0xBA}}, {"OTDR", 2, {0xED, 0xBB}}, {"IM0", 2, {0xED, 0x46}},
    {"IM1", 2, {0xED, 0x56}}, {"IM2", 2, {0xED, 0x5E}}, {"RST0", 1, {0xC7}},      {"RST8", 1, {0xCF}},
    {"RST10", 1, {0xD7}},     {"RST18", 1, {0xDF}},     {"RST20", 1, {0xE7}},     {"RST28", 1, {0xEF}},
    {"RST30", 1, {0xF7}},     {"RST38", 1, {0xFF}},
    // General Sound macros. Port BB: status (bit 0 command, bit 7 data) and
    // command; port B3: data.
    {"WC", 5, {0xDB, 0xBB, 0x0F, 0x38, 0xFB}}, // IN A,(BB); RRCA; JR C,back
    {"WN", 5, {0xDB, 0xBB, 0x07, 0x30, 0xFB}}, // IN A,(BB); RLCA; JR NC,back
    {"WD", 5, {0xDB, 0xBB, 0x07, 0x38, 0xFB}}, // IN A,(BB); RLCA; JR C,back
    {"GD", 2, {0xDB, 0xB3}},                   // IN A,(B3)
};

constexpr MonitorForm TwoTokenForms[] = {
    {"incdec r", FORM_BYTES(0x04 + o.code[0] + 8 * o.code[1])},
    {"incdec rr", FORM_BYTES(0x03 + 8 * o.code[0] + 16 * o.code[1])},
    {"incdec X", FORM_BYTES(o.p, 0x23 + 8 * o.code[0])},
    {"incdec x", FORM_BYTES(o.p, 0x04 + o.code[0] + 8 * o.code[1])},
    {"alu1 r", FORM_BYTES(0x80 + 8 * o.code[0] + o.code[1])},
    {"alu1 x", FORM_BYTES(o.p, 0x80 + 8 * o.code[0] + o.code[1])},
    {"alu1 n", FORM_BYTES(0xC6 + 8 * o.code[0], o.Lo(0))},
    {"stack qq", FORM_BYTES(0xC1 + 4 * o.code[0] + 16 * o.code[1])},
    {"stack X", FORM_BYTES(o.p, 0xE1 + 4 * o.code[0])},
    {"RET cc", FORM_BYTES(0xC0 + 8 * o.code[0])},
    {"rot r", FORM_BYTES(0xCB, 8 * o.code[0] + o.code[1])},
    {"IM im", FORM_BYTES(0xED, o.code[0])},
    {"RST rst", FORM_BYTES(0xC7 + 8 * o.code[0])},
    {"JP nn", FORM_BYTES(0xC3, o.Lo(0), o.Hi(0))},
    {"CALL nn", FORM_BYTES(0xCD, o.Lo(0), o.Hi(0))},
    {"jrel e", FORM_BYTES(o.code[0], o.e)},
    {"SC n", FORM_BYTES(0x3E, o.Lo(0), 0xD3, 0xBB)}, // LD A,n; OUT (BB),A: a command
    {"SD n", FORM_BYTES(0x3E, o.Lo(0), 0xD3, 0xB3)}, // LD A,n; OUT (B3),A: a data byte
    {"GD DATA", FORM_BYTES(0xDB, 0xB3)},
};

// The sign and the number are the offset byte itself.
constexpr MonitorForm ThreeTokenForms[] = {
    {"jrel s d", FORM_BYTES(o.code[0], o.D)},
};

} // namespace

bool MatchShortForms(uint16_t address) {
  if (AsmTokenCount == 1) {
    for (const FixedForm &f : OneTokenForms) {
      if (AsmTokens[1] != f.text)
        continue;
      AsmCodeLength = f.length;
      std::copy(f.bytes, f.bytes + f.length, AsmCode);
      return true;
    }
    return false;
  }
  if (AsmTokenCount == 2)
    return MatchMonitorForms(TwoTokenForms, address);
  return MatchMonitorForms(ThreeTokenForms, address);
}
