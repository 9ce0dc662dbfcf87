// Forms of eight, nine and eleven tokens, all on an indexed byte: BIT, RES,
// SET, the loads and ADD, ADC, SBC with A; the rotates that also copy the
// result into a register; RES and SET that also copy it.
#include "assembler/monitor_assembler.h"
#include "assembler/monitor_forms.h"

namespace {

constexpr MonitorForm EightTokenForms[] = {
    {"bitop b , ( X s d )", FORM_BYTES(o.p, 0xCB, o.D, 0x40 * o.code[0] + 0x06 + 8 * o.code[1])},
    {"LD ( X s d ) , n", FORM_BYTES(o.p, 0x36, o.D, o.Lo(0))},
    {"LD r , ( X s d )", FORM_BYTES(o.p, 0x46 + 8 * o.code[0], o.D)},
    {"LD ( X s d ) , r", FORM_BYTES(o.p, 0x70 + o.code[0], o.D)},
    {"alu3 A , ( X s d )", FORM_BYTES(o.p, 0x86 + 8 * o.code[0], o.D)},
};

// LD r,rot (X s d): no comma between the rotate and the parenthesis.
constexpr MonitorForm NineTokenForms[] = {
    {"LD r , rot ( X s d )", FORM_BYTES(o.p, 0xCB, o.D, 8 * o.code[1] + o.code[0])},
};

// LD r,RES b,(X+d) and LD r,SET b,(X+d): a plus sign only, and any byte after
// it, so that 128 to 255 reach below the index register.
constexpr MonitorForm ElevenTokenForms[] = {
    {"LD r , setres b , ( X + dp )", FORM_BYTES(o.p, 0xCB, o.D, 0x40 * o.code[1] + 8 * o.code[2] + o.code[0])},
};

} // namespace

bool MatchIndexedForms(uint16_t address) {
  if (AsmTokenCount == 8)
    return MatchMonitorForms(EightTokenForms, address);
  if (AsmTokenCount == 9)
    return MatchMonitorForms(NineTokenForms, address);
  return MatchMonitorForms(ElevenTokenForms, address);
}
