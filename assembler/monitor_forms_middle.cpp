// Forms of four, five and six tokens: loads, exchanges, arithmetic, BIT, RES
// and SET on a register or (HL), conditional jumps, IN and OUT, the index
// halves, and the indexed operations written (X+d) without a second operand.
#include "assembler/monitor_assembler.h"
#include "assembler/monitor_forms.h"

namespace {

constexpr MonitorForm FourTokenForms[] = {
    {"LD r , r", FORM_BYTES(0x40 + 8 * o.code[0] + o.code[1])},
    {"LD r , n", FORM_BYTES(0x06 + 8 * o.code[0], o.Lo(0))},
    {"LD rr , nn", FORM_BYTES(0x01 + 16 * o.code[0], o.Lo(0), o.Hi(0))},
    {"LD X , nn", FORM_BYTES(o.p, 0x21, o.Lo(0), o.Hi(0))},
    {"LD SP , HL", FORM_BYTES(0xF9)},
    {"LD SP , X", FORM_BYTES(o.p, 0xF9)},
    {"LD I , A", FORM_BYTES(0xED, 0x47)},
    {"LD R , A", FORM_BYTES(0xED, 0x4F)},
    {"LD A , I", FORM_BYTES(0xED, 0x57)},
    {"LD A , R", FORM_BYTES(0xED, 0x5F)},
    // Index halves: only beside B, C, D, E, A or a half of the same register.
    {"LD x , n", FORM_BYTES(o.p, 0x06 + 8 * o.code[0], o.Lo(0))},
    {"LD rx , x", FORM_BYTES(o.p, 0x40 + 8 * o.code[0] + o.code[1])},
    {"LD x , rx", FORM_BYTES(o.p, 0x40 + 8 * o.code[0] + o.code[1])},
    {"LD x , x", FORM_BYTES(o.p, 0x40 + 8 * o.code[0] + o.code[1])},
    {"alu3 A , r", FORM_BYTES(0x80 + 8 * o.code[0] + o.code[1])},
    {"alu3 A , x", FORM_BYTES(o.p, 0x80 + 8 * o.code[0] + o.code[1])},
    {"alu3 A , n", FORM_BYTES(0xC6 + 8 * o.code[0], o.Lo(0))},
    {"ADD HL , rr", FORM_BYTES(0x09 + 16 * o.code[0])},
    {"ADD X , pp", FORM_BYTES(o.p, 0x09 + 16 * o.code[0])},
    {"ADC HL , rr", FORM_BYTES(0xED, 0x4A + 16 * o.code[0])},
    {"SBC HL , rr", FORM_BYTES(0xED, 0x42 + 16 * o.code[0])},
    {"incdec ( HL )", FORM_BYTES(0x34 + o.code[0])},
    {"alu1 ( HL )", FORM_BYTES(0x86 + 8 * o.code[0])},
    {"rot ( HL )", FORM_BYTES(0xCB, 0x06 + 8 * o.code[0])},
    {"bitop b , r", FORM_BYTES(0xCB, 0x40 * o.code[0] + 8 * o.code[1] + o.code[2])},
    {"JP cc , nn", FORM_BYTES(0xC2 + 8 * o.code[0], o.Lo(0), o.Hi(0))},
    {"CALL cc , nn", FORM_BYTES(0xC4 + 8 * o.code[0], o.Lo(0), o.Hi(0))},
    {"JR jcc , e", FORM_BYTES(0x20 + 8 * o.code[0], o.e)},
    {"JP ( HL )", FORM_BYTES(0xE9)},
    {"JP ( X )", FORM_BYTES(o.p, 0xE9)},
    {"EX AF , AF'", FORM_BYTES(0x08)},
    {"EX DE , HL", FORM_BYTES(0xEB)},
    {"IN ( C )", FORM_BYTES(0xED, 0x70)},
};

// The sign and the number are the offset byte itself; at most 127 back.
constexpr MonitorForm FiveTokenForms[] = {
    {"JR jcc , s d7", FORM_BYTES(0x20 + 8 * o.code[0], o.D)},
};

constexpr MonitorForm SixTokenForms[] = {
    {"LD r , ( HL )", FORM_BYTES(0x46 + 8 * o.code[0])},
    {"LD ( HL ) , r", FORM_BYTES(0x70 + o.code[0])},
    {"LD ( HL ) , n", FORM_BYTES(0x36, o.Lo(0))},
    {"LD A , ( bd )", FORM_BYTES(0x0A + 16 * o.code[0])},
    {"LD ( bd ) , A", FORM_BYTES(0x02 + 16 * o.code[0])},
    {"LD ( nn ) , A", FORM_BYTES(0x32, o.Lo(0), o.Hi(0))},
    {"LD ( nn ) , X", FORM_BYTES(o.p, 0x22, o.Lo(0), o.Hi(0))},
    // HL takes the short form 22, not ED 63.
    {"LD ( nn ) , rr", [](const FormOperands &o, FormBytes &c) {
       if (o.code[0] == 2)
         c.Put(0x22, o.Lo(0), o.Hi(0));
       else
         c.Put(0xED, 0x43 + 16 * o.code[0], o.Lo(0), o.Hi(0));
     }},
    {"LD A , ( nn )", FORM_BYTES(0x3A, o.Lo(0), o.Hi(0))},
    {"LD X , ( nn )", FORM_BYTES(o.p, 0x2A, o.Lo(0), o.Hi(0))},
    // HL takes the short form 2A, not ED 6B.
    {"LD rr , ( nn )", [](const FormOperands &o, FormBytes &c) {
       if (o.code[0] == 2)
         c.Put(0x2A, o.Lo(0), o.Hi(0));
       else
         c.Put(0xED, 0x4B + 16 * o.code[0], o.Lo(0), o.Hi(0));
     }},
    {"alu3 A , ( HL )", FORM_BYTES(0x86 + 8 * o.code[0])},
    {"bitop b , ( HL )", FORM_BYTES(0xCB, 0x40 * o.code[0] + 0x06 + 8 * o.code[1])},
    {"IN A , ( n )", FORM_BYTES(0xDB, o.Lo(0))},
    {"IN r , ( C )", FORM_BYTES(0xED, 0x40 + 8 * o.code[0])},
    {"IN F , ( C )", FORM_BYTES(0xED, 0x70)},
    {"OUT ( n ) , A", FORM_BYTES(0xD3, o.Lo(0))},
    {"OUT ( C ) , r", FORM_BYTES(0xED, 0x41 + 8 * o.code[0])},
    {"OUT ( C ) , 0", FORM_BYTES(0xED, 0x71)},
    {"EX ( SP ) , HL", FORM_BYTES(0xE3)},
    {"EX ( SP ) , X", FORM_BYTES(o.p, 0xE3)},
    {"alu1 ( X s d )", FORM_BYTES(o.p, 0x86 + 8 * o.code[0], o.D)},
    {"rot ( X s d )", FORM_BYTES(o.p, 0xCB, o.D, 0x06 + 8 * o.code[0])},
    {"incdec ( X s d )", FORM_BYTES(o.p, 0x34 + o.code[0], o.D)},
};

} // namespace

bool MatchMiddleForms(uint16_t address) {
  if (AsmTokenCount == 4)
    return MatchMonitorForms(FourTokenForms, address);
  if (AsmTokenCount == 5)
    return MatchMonitorForms(FiveTokenForms, address);
  return MatchMonitorForms(SixTokenForms, address);
}
