// The main Z80's six dispatch tables, laid down with the default handlers.
#include "cpu/opcode_tables.h"

#include "cpu/emulator_traps.h"
#include "cpu/main_cpu_access.h"
#include "cpu/z80_ops.h"

namespace {
using z80ops::PIX;
using z80ops::PIY;
using A = MainZ80Access;

// The ED table with the .SLT level trap in slot FB.
constexpr OpcodeTable MainEdTable() {
  OpcodeTable t = z80ops::MakeEdTable<A>();
  t[0xFB] = &Z80OpSltLevelTrap;
  return t;
}
} // namespace

constinit OpcodeTable Z80OpMain = z80ops::MakeMainTable<A>();
constinit OpcodeTable Z80OpCB = z80ops::MakeCbTable<A>();
constinit OpcodeTable Z80OpDD = z80ops::MakeIndexTable<A, PIX>();
constinit OpcodeTable Z80OpFD = z80ops::MakeIndexTable<A, PIY>();
constinit OpcodeTable Z80OpED = MainEdTable();
constinit XYCBTable Z80OpXYCB = z80ops::MakeXycbTable<A>();

void LayDownZ80Tables() {
  Z80OpMain = z80ops::MakeMainTable<A>();
  Z80OpCB = z80ops::MakeCbTable<A>();
  Z80OpDD = z80ops::MakeIndexTable<A, PIX>();
  Z80OpFD = z80ops::MakeIndexTable<A, PIY>();
  Z80OpED = MainEdTable();
  Z80OpXYCB = z80ops::MakeXycbTable<A>();
}

