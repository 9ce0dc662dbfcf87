// The access policy of the main Z80 (see the contract in cpu/z80_ops.h):
// MainCpu with RCounter and WZ, untimed reads and writes through the page
// maps, T-states into MainCpu.Tacts with TactCostTable charged against
// SyncAccumulator, the machine's port bus, and the EI and repeated-prefix
// hold-off of the next interrupt.
#pragma once

#include <cstdint>

#include "cpu/z80_core.h"
#include "machine/machine_state.h"
#include "machine/port_bus.h"
#include "sound/gs_sync.h"

struct MainZ80Access {
  static Z80Regs &Regs() { return MainCpu; }
  static OpcodeTable &CbTable() { return Z80OpCB; }
  static OpcodeTable &DdTable() { return Z80OpDD; }
  static OpcodeTable &FdTable() { return Z80OpFD; }
  static OpcodeTable &EdTable() { return Z80OpED; }
  static XYCBTable &XycbTable() { return Z80OpXYCB; }

  static uint8_t FetchPrefixed(uint16_t a) { return MemReadByte(a); }
  static uint8_t FetchIndexBit(uint16_t a) { return MemReadByte(a); }
  static uint8_t ReadOperand(uint16_t a) { return MemReadByte(a); }
  static uint16_t ReadOperandWord(uint16_t a) { return MemReadWord(a); }
  static uint8_t ReadData(uint16_t a) { return MemReadByteFast(a); }
  static uint16_t ReadDataWord(uint16_t a) { return MemReadWord(a); }
  static uint16_t ReadReturnWord(uint16_t a) { return MemReadWord(a); }
  static void WriteData(uint16_t a, uint8_t v) { MemWriteByteFast(a, v); }
  static void WriteDataWord(uint16_t a, uint16_t v) { MemWriteWord(a, v); }
  // BIT b,(HL) is seen by the memory log; DD CB / FD CB results are timed writes.
  static uint8_t ReadBitData(uint16_t a) { return ReadByteLogged(a); }
  static void WriteIndexedBit(uint16_t a, uint8_t v) { WriteByteTimed(v, a); }

  static void Charge(uint32_t t) {
    MainCpu.Tacts += static_cast<int32_t>(t);
    SyncAccumulator -= static_cast<int32_t>(TactCostTable[t]);
  }
  static void Refresh(uint32_t steps) { RCounter += steps; }
  static void FoldR() { FoldRCounter(); }
  static void StoreR(uint8_t v) { ::StoreR(v); }
  static void SetWZ(uint16_t v) { WZ = v; }
  static uint16_t GetWZ() { return WZ; }

  static uint8_t PortIn(uint8_t hi, uint8_t lo) { return ::PortIn(hi, lo); }
  static void PortOut(uint16_t port, uint8_t v) { ::PortOut(port, v); }

  static void AfterEi() { NoIntNextStep = 1; }
  static void AfterRepeatedPrefix() { NoIntNextStep = 1; }
  // HALT burns 4 T-states and one refresh step per repetition; the interrupt
  // or NMI acceptance steps PC past it.
  static void Halt() {
    Charge(4);
    Refresh(1);
  }
  // The CPU step takes the interrupt in the first 32 T-states of the frame,
  // where LD A,I/R reads P/V as 0.
  static bool IrParity() { return MainCpu.IFF2 != 0 && MainCpu.Tacts >= 32 && MainCpu.Tacts < FrameLength; }

  static uint8_t &CbOpcode() { return ::CbOpcode; }
  static uint8_t *RegPointer(int field) { return Z80RegPointers[field]; }

  static constexpr bool kCallPushesFirst = false;
  static constexpr bool kDocumentedBitFlags = true;
};
