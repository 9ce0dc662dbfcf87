// The card's Z80: register record, refresh counter and the routines its
// handlers and the monitor share.
#include "sound/general_sound.h"
#include "sound/gs_z80_access.h"
#include "cpu/z80_ops.h"

// Holds the state of the card's Z80 that its handlers work on, plus helpers shared by those
// handlers and the monitor. Handlers add refresh steps to a side counter, and GSFoldR must merge
// them before R is read as a value. The 16-bit ADC and SBC helpers reuse the main core's templates
// through GSZ80Access, so they set flags in GSCpu.
Z80Regs GSCpu;
uint32_t GSRSteps = 0;
uint8_t GSCbOpcode = 0;
// Indexed by the opcode's three-bit register field. Field 6 means (HL), a memory operand, so it
// has no pointer and must not be dereferenced. A is the low byte of AF here and F the high byte.
uint8_t *const GSRegPointers[8] = {
    &RegHi(GSCpu.BC), &RegLo(GSCpu.BC), &RegHi(GSCpu.DE), &RegLo(GSCpu.DE),
    &RegHi(GSCpu.HL), &RegLo(GSCpu.HL), nullptr,          &RegLo(GSCpu.AF),
};

void GSFoldR() {
  if (GSRSteps == 0)
    return;
  // Only the low seven bits count and bit 7 is kept: R = 0xFF with 3 steps gives 0x80 | (0x82 &
  // 0x7F) = 0x82.
  GSCpu.R = (GSCpu.R & 0x80) | (((GSCpu.R & 0x7F) + GSRSteps) & 0x7F);
  // Cleared so that a second fold does not add the same steps again.
  GSRSteps = 0;
}

void GSPopPC() {
  const uint16_t sp = static_cast<uint16_t>(GSCpu.SP);
  GSCpu.PC = GSReadWord(sp);
  // The cast wraps the stack pointer within 64K: 0xFFFF becomes 0x0001.
  GSCpu.SP = static_cast<uint16_t>(sp + 2);
}

// H is the borrow out of the low nibble: a = 0x10 and value = 0x01 give r = 0x0F, and since 0 < 1
// the result is H and N. A itself is left unchanged.
void GSCompareFlags(uint8_t value, uint8_t a) {
  const uint8_t r = static_cast<uint8_t>(a - value);
  RegHi(GSCpu.AF) = static_cast<uint8_t>((r & FlagS) | (r == 0 ? FlagZ : 0) |
                                         ((a & 0x0F) < (value & 0x0F) ? FlagH : 0) | FlagN);
}

// Hands the sum back without assigning HL here, whereas GSSbcHLFlags stores its result itself.
uint16_t GSAdcHLFlags(uint16_t rr) { return z80ops::AdcHL<GSZ80Access>(rr); }

void GSSbcHLFlags(uint16_t rr) { GSCpu.HL = z80ops::SbcHL<GSZ80Access>(rr); }
