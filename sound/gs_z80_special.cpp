// The card's handlers that the shared templates cannot give: JP cc reads no
// operand when it is not taken, the immediate port forms and IN A,(C) /
// OUT (C),A go through the card's port tables, LD A,(nn) at 01B7 reads
// without the latch, and LD (IX+d),n reads n before d.
#include "sound/gs_z80_names.h"

using z80ops::Finish;
using P = GSZ80Access;

namespace {

inline uint16_t PC() { return static_cast<uint16_t>(GSCpu.PC); }
inline uint8_t &A() { return RegLo(GSCpu.AF); }

template <int cc> void JpIf() {
  if (z80ops::Cond<P, cc>())
    z80ops::MainOp<P, 0xC3>();
  else
    Finish<P>(PC() + 3u, 10, 1);
}

template <int X> void LdIndexedN() {
  const uint8_t n = GSReadByteLatched(static_cast<uint16_t>(PC() + 3));
  const int8_t d = static_cast<int8_t>(GSReadByteLatched(static_cast<uint16_t>(PC() + 2)));
  GSWriteByteFast(static_cast<uint16_t>(z80ops::Pair<P, X>() + d), n);
  Finish<P>(PC() + 4u, 19, 2);
}

} // namespace

void GSOpJpNZ() { JpIf<0>(); }
void GSOpJpZ() { JpIf<1>(); }
void GSOpJpNC() { JpIf<2>(); }
void GSOpJpC() { JpIf<3>(); }
void GSOpJpPO() { JpIf<4>(); }
void GSOpJpPE() { JpIf<5>(); }
void GSOpJpP() { JpIf<6>(); }
void GSOpJpM() { JpIf<7>(); }

// The port is n alone; the instruction is charged before its port acts.
void GSOpOutIndnA() {
  const uint8_t n = GSReadByteLatched(static_cast<uint16_t>(PC() + 1));
  Finish<P>(PC() + 2u, 11, 1);
  GSOutTable[n]();
}

void GSOpInAIndn() {
  const uint8_t n = GSReadByteLatched(static_cast<uint16_t>(PC() + 1));
  Finish<P>(PC() + 2u, 11, 1);
  GSInTable[n]();
}

void GSOpLdAIndnn() {
  if (PC() == 0x01B7)
    z80ops::MainOp<GSPlainAccess, 0x3A>();
  else
    z80ops::MainOp<P, 0x3A>();
}

void GSOpLdIndIXdn() { LdIndexedN<z80ops::PIX>(); }
void GSOpLdIndIYdn() { LdIndexedN<z80ops::PIY>(); }

void GSOpInAIndC() {
  GSInTable[RegLo(GSCpu.BC)]();
  uint8_t &f = RegHi(GSCpu.AF);
  f = static_cast<uint8_t>((f & FlagC) | SZ53PTable[A()]);
  Finish<P>(PC() + 2u, 12, 2);
}

void GSOpOutIndCA() {
  GSOutTable[RegLo(GSCpu.BC)]();
  Finish<P>(PC() + 2u, 12, 2);
}
