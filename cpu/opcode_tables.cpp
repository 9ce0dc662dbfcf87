// The main Z80's six dispatch tables, laid down with the default handlers.
#include "cpu/opcode_tables.h"

#include "cpu/main_cpu_access.h"
#include "cpu/z80_ops.h"

namespace {
using z80ops::PIX;
using z80ops::PIY;
using A = MainZ80Access;
} // namespace

constinit OpcodeTable Z80OpMain = z80ops::MakeMainTable<A>();
constinit OpcodeTable Z80OpCB = z80ops::MakeCbTable<A>();
constinit OpcodeTable Z80OpDD = z80ops::MakeIndexTable<A, PIX>();
constinit OpcodeTable Z80OpFD = z80ops::MakeIndexTable<A, PIY>();
constinit OpcodeTable Z80OpED = z80ops::MakeEdTable<A>();
constinit XYCBTable Z80OpXYCB = z80ops::MakeXycbTable<A>();

void LayDownZ80Tables() {
  Z80OpMain = z80ops::MakeMainTable<A>();
  Z80OpCB = z80ops::MakeCbTable<A>();
  Z80OpDD = z80ops::MakeIndexTable<A, PIX>();
  Z80OpFD = z80ops::MakeIndexTable<A, PIY>();
  Z80OpED = z80ops::MakeEdTable<A>();
  Z80OpXYCB = z80ops::MakeXycbTable<A>();
}
