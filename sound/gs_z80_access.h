// The access policy that instantiates the main core's handler templates for
// the card's Z80 (the contract is at the top of cpu/z80_ops.h), and its two
// variants for the handlers that read without the DAC latch.
#pragma once

#include <cstdint>

#include "sound/gs_frame.h"
#include "sound/gs_memory.h"
#include "sound/gs_ports.h"
#include "sound/gs_sync.h"
#include "sound/gs_z80.h"

constexpr int32_t GSTactWeight = 420; // balance units per card T-state

// Pointers of the operand field's registers: B C D E H L - A.
extern uint8_t *const GSRegPointers[8];

struct GSZ80Access {
  static Z80Regs &Regs() { return GSCpu; }
  static OpcodeTable &CbTable() { return GSOpCB; }
  static OpcodeTable &DdTable() { return GSOpDD; }
  static OpcodeTable &FdTable() { return GSOpFD; }
  static OpcodeTable &EdTable() { return GSOpED; }
  static XYCBTable &XycbTable() { return GSOpXYCB; }

  // The byte after a prefix latches; d and op of DD CB / FD CB do not.
  static uint8_t FetchPrefixed(uint16_t a) { return GSReadByteLatched(a); }
  static uint8_t FetchIndexBit(uint16_t a) { return GSReadByteFast(a); }
  static uint8_t ReadOperand(uint16_t a) { return GSReadByteLatched(a); }
  static uint16_t ReadOperandWord(uint16_t a) { return GSReadWordLatched(a); }
  static uint8_t ReadData(uint16_t a) { return GSReadByteLatched(a); }
  static uint16_t ReadDataWord(uint16_t a) { return GSReadWordLatched(a); }
  static uint16_t ReadReturnWord(uint16_t a) { return GSReadWordLatched(a); }
  static void WriteData(uint16_t a, uint8_t v) { GSWriteByteFast(a, v); }
  static void WriteDataWord(uint16_t a, uint16_t v) { GSWriteWord(a, v); }

  static void Charge(uint32_t t) {
    GSCpu.Tacts += static_cast<int32_t>(t);
    SyncAccumulator += static_cast<int32_t>(t) * GSTactWeight;
  }
  static void Refresh(uint32_t steps) { GSRSteps += steps; }
  static void FoldR() { GSFoldR(); }
  static void StoreR(uint8_t v) {
    GSCpu.R = v;
    GSRSteps = 0;
  }
  // No MEMPTR on the card.
  static void SetWZ(uint16_t) {}
  static uint16_t GetWZ() { return 0; }

  static uint8_t PortIn(uint8_t hi, uint8_t lo) { return GSPortIn(hi, lo); }
  static void PortOut(uint16_t port, uint8_t v) { GSPortOut(port, v); }

  // The step tests for the interrupt before every instruction: nothing to hold off.
  static void AfterEi() {}
  static void AfterRepeatedPrefix() {}
  // PC stays on the HALT; the 4-T cycles up to two T-states past the
  // period's end are charged at once, so the next step takes the interrupt.
  static void Halt() {
    GSRSteps += static_cast<uint32_t>(GSIntPeriod + 30 - GSCpu.Tacts) / 4;
    SyncAccumulator += (GSIntPeriod + 2 - GSCpu.Tacts) * GSTactWeight;
    GSCpu.Tacts = GSIntPeriod + 2;
  }
  static bool IrParity() { return GSCpu.IFF2 != 0; }

  static uint8_t &CbOpcode() { return GSCbOpcode; }
  static uint8_t *RegPointer(int field) { return GSRegPointers[field]; }

  static constexpr bool kCallPushesFirst = true;
  static constexpr bool kDocumentedBitFlags = false; // BIT's bits 5 and 3 come from the tested bit
};

// Data bytes and words, returns included, read plainly (POP BC, BIT 5,(HL),
// RRD, RLD, CPI, CPD, OUTI, RETN, RETI).
struct GSPlainDataAccess : GSZ80Access {
  static uint8_t ReadData(uint16_t a) { return GSReadByteFast(a); }
  static uint16_t ReadDataWord(uint16_t a) { return GSReadWordPlain(a); }
  static uint16_t ReadReturnWord(uint16_t a) { return GSReadWordPlain(a); }
};

// Operands read plainly as well (LD IYH,n, LD (IY+d),E, LD A,(nn) at 01B7).
struct GSPlainAccess : GSPlainDataAccess {
  static uint8_t ReadOperand(uint16_t a) { return GSReadByteFast(a); }
  static uint16_t ReadOperandWord(uint16_t a) { return GSReadWordPlain(a); }
};
