// The main Z80's register record, its companions and the CPU routines.
#include "cpu/z80_core.h"

#include "cpu/main_cpu_access.h"
#include "cpu/z80_ops.h"

// Defines the main Z80's shared state; refresh steps gather in RCounter, so R lags behind until
// FoldRCounter merges them.
Z80Regs MainCpu;
uint32_t RCounter = 0;
uint16_t WZ = 0;
uint32_t NoIntNextStep = 0;
uint8_t CbOpcode = 0;
// AF keeps A in its low byte; field 6 means memory, so its null must not be dereferenced.
uint8_t *const Z80RegPointers[8] = {
    &RegHi(MainCpu.BC),
    &RegLo(MainCpu.BC),
    &RegHi(MainCpu.DE),
    &RegLo(MainCpu.DE),
    &RegHi(MainCpu.HL),
    &RegLo(MainCpu.HL),
    nullptr,
    &RegLo(MainCpu.AF),
};

void FoldRCounter() {
  if (RCounter == 0)
    return;
  // Bit 7 stays out of the count: R = 0xFE with 5 steps gives 0x83.
  const uint32_t low = ((MainCpu.R & 0x7F) + RCounter) & 0x7F;
  MainCpu.R = (MainCpu.R & 0x80) | low;
  RCounter = 0;
}

void StoreR(uint8_t value) {
  MainCpu.R = value;
  // Steps still pending would otherwise be added to the new value at the next fold.
  RCounter = 0;
}

void PopPC() {
  MainCpu.PC = MemReadWordBytes(static_cast<uint16_t>(MainCpu.SP));
  // The mask wraps the stack: SP = 0xFFFF becomes 1.
  MainCpu.SP = (MainCpu.SP + 2) & 0xFFFF;
}

void PopPCReti() { PopPC(); }

uint16_t AdcHLFlags(uint16_t operand) { return z80ops::AdcHL<MainZ80Access>(operand); }

uint16_t SbcHLFlags(uint16_t operand) { return z80ops::SbcHL<MainZ80Access>(operand); }
