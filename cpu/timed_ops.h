// Timed handlers of the main Z80: the same operation, flags, MEMPTR, PC,
// refresh steps and total T-states as the default handler of their slot, but
// the T-states are added machine cycle by machine cycle, so that each memory
// write runs the beam capture at the T-state it completes and each port
// access reaches the bus at its own moment. The balance is charged once, by
// the instruction's total. Data reads pass the memory-log hook; operand
// bytes and return addresses do not. One template per dispatch table, fixed
// to its opcode; the named instances are in cpu/timed_op_names.h.
#pragma once

#include <cstdint>
#include <utility>

#include "cpu/emulator_traps.h"
#include "cpu/main_cpu_access.h"
#include "cpu/timed_access.h"
#include "cpu/z80_ops.h"

namespace timed {

using A = MainZ80Access;
using z80ops::B8;
using z80ops::W;

inline void Tick(int32_t t) { MainCpu.Tacts += t; }
// PC, the balance for the whole instruction, and the refresh steps.
inline void Done(uint32_t pc, uint32_t total, uint32_t steps) {
  MainCpu.PC = W(pc);
  SyncAccumulator -= static_cast<int32_t>(TactCostTable[total]);
  RCounter += steps;
}
inline uint8_t Plain(uint16_t a) { return MemReadByte(a); }
inline uint16_t PlainWord(uint16_t a) { return MemReadWord(a); }
inline uint8_t Logged(uint16_t a) { return ReadByteLogged(a); }
inline void Write(uint16_t a, uint8_t v) { WriteByteHooked(a, v); }

template <int r> inline uint8_t &R8() { return z80ops::Reg8<A, r>(); }
template <int p> inline uint32_t &R16() { return z80ops::Pair<A, p>(); }
template <int cc> inline bool Cond() { return z80ops::Cond<A, cc>(); }

// PUSH, CALL and RST: high byte at SP - 1 after `first` T-states, low byte
// at SP - 2 three T-states later.
inline void PushTimed(int32_t first, uint16_t v) {
  Z80Regs &c = MainCpu;
  Tick(first);
  c.SP = W(c.SP - 1);
  Write(W(c.SP), B8(v >> 8));
  Tick(3);
  c.SP = W(c.SP - 1);
  Write(W(c.SP), B8(v));
}

// CALL nn once the condition holds: 17 T-states.
inline void CallTaken(uint32_t pc, uint16_t nn) {
  PushTimed(14, W(pc + 3));
  Done(nn, 17, 1);
}

// Unprefixed opcodes.
template <int op> void MainTimed() {
  constexpr int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  using namespace z80ops;
  Z80Regs &c = MainCpu;
  const uint32_t pc = c.PC;
  uint8_t &a = R8<RA>();
  uint8_t &f = R8<RF>();

  if constexpr (op == 0x10) { // DJNZ e
    Tick(8);
    uint8_t &b = R8<RB>();
    b = B8(b - 1);
    if (b != 0) {
      const uint16_t t = W(pc + 2 + static_cast<int8_t>(Plain(W(pc + 1))));
      Tick(5);
      A::SetWZ(t);
      Done(t, 13, 1);
    } else {
      Done(pc + 2, 8, 1);
    }
  } else if constexpr (op == 0x18 || (x == 0 && z == 0 && y >= 4)) { // JR e / JR cc,e
    Tick(7);
    bool taken = true;
    if constexpr (op != 0x18)
      taken = Cond<y - 4>();
    if (taken) {
      const uint16_t t = W(pc + 2 + static_cast<int8_t>(Plain(W(pc + 1))));
      Tick(5);
      A::SetWZ(t);
      Done(t, 12, 1);
    } else {
      Done(pc + 2, 7, 1);
    }
  } else if constexpr (x == 0 && z == 1 && q == 0) { // LD rr,nn
    Tick(7);
    const uint8_t lo = Plain(W(pc + 1));
    Tick(3);
    R16<p>() = static_cast<uint32_t>(lo | Plain(W(pc + 2)) << 8);
    Done(pc + 3, 10, 1);
  } else if constexpr (op == 0x02 || op == 0x12) { // LD (BC),A / LD (DE),A
    const uint16_t ad = W(R16<p>());
    Tick(7);
    Write(ad, a);
    A::SetWZ(W(a << 8 | ((ad + 1) & 0xFF)));
    Done(pc + 1, 7, 1);
  } else if constexpr (op == 0x0A || op == 0x1A) { // LD A,(BC) / LD A,(DE)
    const uint16_t ad = W(R16<p>());
    Tick(7);
    a = Logged(ad);
    A::SetWZ(W(ad + 1));
    Done(pc + 1, 7, 1);
  } else if constexpr (op == 0x22) { // LD (nn),HL
    Tick(10);
    const uint16_t nn = PlainWord(W(pc + 1));
    Tick(3);
    Write(nn, R8<RL>());
    Tick(3);
    Write(W(nn + 1), R8<RH>());
    A::SetWZ(W(nn + 1));
    Done(pc + 3, 16, 1);
  } else if constexpr (op == 0x2A) { // LD HL,(nn)
    Tick(10);
    const uint16_t nn = PlainWord(W(pc + 1));
    Tick(3);
    const uint8_t lo = Logged(nn);
    Tick(3);
    c.HL = static_cast<uint32_t>(lo | Logged(W(nn + 1)) << 8);
    A::SetWZ(W(nn + 1));
    Done(pc + 3, 16, 1);
  } else if constexpr (op == 0x32) { // LD (nn),A
    Tick(10);
    const uint16_t nn = PlainWord(W(pc + 1));
    Tick(3);
    Write(nn, a);
    A::SetWZ(W(a << 8 | ((nn + 1) & 0xFF)));
    Done(pc + 3, 13, 1);
  } else if constexpr (op == 0x3A) { // LD A,(nn)
    Tick(10);
    const uint16_t nn = PlainWord(W(pc + 1));
    Tick(3);
    a = Logged(nn);
    A::SetWZ(W(nn + 1));
    Done(pc + 3, 13, 1);
  } else if constexpr (op == 0x34 || op == 0x35) { // INC (HL) / DEC (HL)
    const uint16_t ad = W(c.HL);
    const uint8_t v = Logged(ad);
    f = B8((f & FlagC) | (op == 0x34 ? IncFlagTable : DecFlagTable)[v]);
    Tick(11);
    Write(ad, B8(op == 0x34 ? v + 1 : v - 1));
    Done(pc + 1, 11, 1);
  } else if constexpr (op == 0x36) { // LD (HL),n
    const uint8_t n = Plain(W(pc + 1));
    Tick(10);
    Write(W(c.HL), n);
    Done(pc + 2, 10, 1);
  } else if constexpr (x == 0 && z == 6) { // LD r,n
    Tick(7);
    R8<y>() = Plain(W(pc + 1));
    Done(pc + 2, 7, 1);
  } else if constexpr (x == 1 && z == RMem) { // LD r,(HL)
    Tick(7);
    R8<y>() = Logged(W(c.HL));
    Done(pc + 1, 7, 1);
  } else if constexpr (x == 1 && y == RMem) { // LD (HL),r
    Tick(7);
    Write(W(c.HL), R8<z>());
    Done(pc + 1, 7, 1);
  } else if constexpr (x == 2 && z == RMem) { // ALU A,(HL)
    Tick(7);
    Alu<A, y>(Logged(W(c.HL)));
    Done(pc + 1, 7, 1);
  } else if constexpr (x == 3 && z == 6) { // ALU A,n
    Tick(7);
    Alu<A, y>(Plain(W(pc + 1)));
    Done(pc + 2, 7, 1);
  } else if constexpr (op == 0xC3 || (x == 3 && z == 2)) { // JP nn / JP cc,nn
    Tick(10);
    const uint16_t nn = PlainWord(W(pc + 1));
    A::SetWZ(nn);
    bool taken = true;
    if constexpr (op != 0xC3)
      taken = Cond<y>();
    Done(taken ? nn : pc + 3, 10, 1);
  } else if constexpr (op == 0xCD) { // CALL nn, with the tape loader trap
    if (pc == TapeTrapPC && CallTapeTrap())
      return;
    const uint16_t nn = PlainWord(W(pc + 1));
    A::SetWZ(nn);
    CallTaken(pc, nn);
  } else if constexpr (x == 3 && z == 4) { // CALL cc,nn
    const uint16_t nn = PlainWord(W(pc + 1));
    A::SetWZ(nn);
    if (Cond<y>()) {
      CallTaken(pc, nn);
    } else {
      Tick(10);
      Done(pc + 3, 10, 1);
    }
  } else if constexpr (op == 0xC9) { // RET
    Tick(7);
    const uint8_t lo = Plain(W(c.SP));
    Tick(3);
    const uint16_t t = W(lo | Plain(W(c.SP + 1)) << 8);
    c.SP = W(c.SP + 2);
    A::SetWZ(t);
    Done(t, 10, 1);
  } else if constexpr (x == 3 && z == 0) { // RET cc
    Tick(5);
    if (Cond<y>()) {
      Tick(3);
      const uint8_t lo = Plain(W(c.SP));
      Tick(3);
      const uint16_t t = W(lo | Plain(W(c.SP + 1)) << 8);
      c.SP = W(c.SP + 2);
      A::SetWZ(t);
      Done(t, 11, 1);
    } else {
      Done(pc + 1, 5, 1);
    }
  } else if constexpr (x == 3 && z == 1 && q == 0) { // POP rr: F at SP, A at SP + 1 for AF
    Tick(7);
    const uint8_t lo = Logged(W(c.SP));
    Tick(3);
    const uint8_t hi = Logged(W(c.SP + 1));
    c.SP = W(c.SP + 2);
    if constexpr (p == 3) {
      f = lo;
      a = hi;
    } else {
      R16<p>() = static_cast<uint32_t>(lo | hi << 8);
    }
    Done(pc + 1, 10, 1);
  } else if constexpr (x == 3 && z == 5 && q == 0) { // PUSH rr: A high, F low for AF
    if constexpr (p == 3)
      PushTimed(8, W(a << 8 | f));
    else
      PushTimed(8, W(R16<p>()));
    Done(pc + 1, 11, 1);
  } else if constexpr (x == 3 && z == 7) { // RST p
    PushTimed(8, W(pc + 1));
    A::SetWZ(y * 8);
    Done(y * 8, 11, 1);
  } else if constexpr (op == 0xE3) { // EX (SP),HL
    const uint16_t sp = W(c.SP);
    const uint8_t lo = Logged(sp);
    const uint8_t hi = Logged(W(sp + 1));
    Tick(14);
    Write(W(sp + 1), R8<RH>());
    Tick(5);
    Write(sp, R8<RL>());
    c.HL = static_cast<uint32_t>(lo | hi << 8);
    A::SetWZ(W(c.HL));
    Done(pc + 1, 19, 1);
  } else if constexpr (op == 0xD3) { // OUT (n),A: the port sees the whole instruction counted
    Tick(11);
    const uint8_t n = Plain(W(pc + 1));
    const uint8_t v = a;
    A::SetWZ(W(v << 8 | ((n + 1) & 0xFF)));
    CpuPortOut(W(v << 8 | n), v);
    Done(c.PC + 2, 11, 1);
  } else if constexpr (op == 0xDB) { // IN A,(n): the read happens after 7 T-states
    Tick(7);
    const uint8_t n = ReadByteContended(W(pc + 1));
    const uint8_t hi = a;
    A::SetWZ(W((hi << 8 | n) + 1));
    const uint8_t v = PortIn(hi, n);
    Tick(4);
    R8<RA>() = v;
    Done(c.PC + 2, 11, 1);
  } else {
    static_assert(op < 0, "no timed form of this opcode");
  }
}

// LD L,(HL) with the Scorpion ROM-bank switch at 0xE4B4, made before the read.
inline void LdLIndHLRomTrap() {
  if (MainCpu.PC == RomBankTrapPC)
    RomBankTrap();
  MainTimed<0x6E>();
}

// Rotates, shifts, RES and SET on (HL): all 15 T-states, then read and write.
template <int op> void CbTimed() {
  constexpr int x = op >> 6, y = (op >> 3) & 7;
  static_assert((op & 7) == z80ops::RMem && x != 1, "no timed form of this opcode");
  Z80Regs &c = MainCpu;
  const uint32_t pc = c.PC;
  const uint16_t ad = W(c.HL);
  Tick(15);
  const uint8_t v = Logged(ad);
  Write(ad, z80ops::CbCompute<A, x, y>(v));
  Done(pc + 2, 15, 2);
}

// ED opcodes.
template <int op> void EdTimed() {
  constexpr int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  using namespace z80ops;
  Z80Regs &c = MainCpu;
  const uint32_t pc = c.PC;
  uint8_t &a = R8<RA>();
  uint8_t &f = R8<RF>();
  if constexpr (x == 1 && z == 1) { // OUT (C),r; slot 71 sends 0
    const uint16_t bc = W(c.BC);
    uint8_t v = 0;
    if constexpr (y != RMem)
      v = R8<y>();
    Tick(12);
    CpuPortOut(bc, v);
    A::SetWZ(W(bc + 1));
    Done(c.PC + 2, 12, 2);
  } else if constexpr (x == 1 && z == 3 && q == 0) { // LD (nn),rr
    const uint16_t nn = PlainWord(W(pc + 2));
    const uint16_t v = W(R16<p>());
    Tick(17);
    Write(nn, B8(v));
    Tick(3);
    Write(W(nn + 1), B8(v >> 8));
    A::SetWZ(W(nn + 1));
    Done(pc + 4, 20, 2);
  } else if constexpr (op == 0x6B) { // LD HL,(nn): plain operands, logged data
    Tick(11);
    const uint8_t lo = Plain(W(pc + 2));
    Tick(3);
    const uint16_t nn = W(lo | Plain(W(pc + 3)) << 8);
    Tick(3);
    const uint8_t vlo = Logged(nn);
    Tick(3);
    c.HL = static_cast<uint32_t>(vlo | Logged(W(nn + 1)) << 8);
    A::SetWZ(W(nn + 1));
    Done(pc + 4, 20, 2);
  } else if constexpr (x == 1 && z == 3) { // LD BC/DE/SP,(nn)
    Tick(11);
    const uint8_t lo = ReadByteContended(W(pc + 2));
    Tick(3);
    const uint16_t nn = W(lo | ReadByteContended(W(pc + 3)) << 8);
    Tick(3);
    const uint8_t vlo = ReadByteTimed(nn);
    Tick(3);
    R16<p>() = static_cast<uint32_t>(vlo | ReadByteTimed(W(nn + 1)) << 8);
    A::SetWZ(W(nn + 1));
    Done(pc + 4, 20, 2);
  } else if constexpr (x == 1 && z == 5) { // RETN, RETI and their mirrors
    Tick(11);
    const uint8_t lo = ReadByteContended(W(c.SP));
    Tick(3);
    const uint16_t t = W(lo | ReadByteContended(W(c.SP + 1)) << 8);
    c.SP = W(c.SP + 2);
    c.IFF1 = c.IFF2;
    A::SetWZ(t);
    Done(t, 14, 2);
  } else if constexpr (op == 0x67 || op == 0x6F) { // RRD / RLD
    const uint16_t hl = W(c.HL);
    const uint8_t v = Logged(hl);
    Tick(18);
    uint8_t m;
    if constexpr (op == 0x67) {
      m = B8(a << 4 | v >> 4);
      a = B8((a & 0xF0) | (v & 0x0F));
    } else {
      m = B8(v << 4 | (a & 0x0F));
      a = B8((a & 0xF0) | v >> 4);
    }
    f = B8((f & FlagC) | SZ53PTable2[a]);
    A::SetWZ(W(hl + 1));
    Write(hl, m);
    Done(pc + 2, 18, 2);
  } else if constexpr (x == 2 && z == 0 && y >= 4) { // LDI LDD LDIR LDDR
    constexpr bool repeat = y >= 6;
    constexpr uint32_t step = (y & 1) == 0 ? 1u : 0xFFFFu;
    const uint8_t v = Plain(W(c.HL));
    Tick(repeat ? 16 : 14);
    WriteByteTimed(v, W(c.DE));
    Tick(repeat ? 5 : 2);
    c.HL = W(c.HL + step);
    c.DE = W(c.DE + step);
    c.BC = W(c.BC - 1);
    const unsigned n = a + v;
    f = B8((f & (FlagS | FlagZ | FlagC)) | (n & Flag3) | ((n << 4) & Flag5) | (c.BC != 0 ? FlagPV : 0));
    if constexpr (repeat) {
      if (c.BC != 0) {
        A::SetWZ(W(pc + 1));
        Done(pc, 21, 2);
        return;
      }
      Tick(-5);
    }
    Done(pc + 2, 16, 2);
  } else if constexpr (x == 2 && z == 3 && y >= 4) { // OUTI OUTD OTIR OTDR: B first, HL after the write
    constexpr bool repeat = y >= 6;
    constexpr uint32_t step = (y & 1) == 0 ? 1u : 0xFFFFu;
    const uint8_t v = Plain(W(c.HL));
    Tick(16);
    uint8_t &b = R8<RB>();
    b = B8(b - 1);
    const uint16_t bc = W(c.BC);
    A::SetWZ(W(bc + step));
    CpuPortOut(bc, v);
    c.HL = W(c.HL + step);
    f = BlockIoFlags<true>(b, v, B8(R8<RL>() - 1));
    if (repeat && b != 0) {
      Tick(5);
      Done(c.PC, 21, 2);
    } else {
      Done(c.PC + 2, 16, 2);
    }
  } else {
    static_assert(op < 0, "no timed form of this opcode");
  }
}

// OUT (C),0 of the Z84 and the KAY1024: 0xFF goes out before the 12 T-states
// are counted, and MEMPTR stays.
inline void OutIndCFF() {
  CpuPortOut(W(MainCpu.BC), 0xFF);
  Tick(12);
  Done(MainCpu.PC + 2, 12, 2);
}

// DD and FD opcodes; X is PIX or PIY.
template <int X, int op> void IndexTimed() {
  constexpr int y = (op >> 3) & 7, z = op & 7;
  using namespace z80ops;
  Z80Regs &c = MainCpu;
  const uint32_t pc = c.PC;
  uint32_t &xr = R16<X>();
  uint8_t &f = R8<RF>();
  // IX+d with d at PC + 2; it becomes MEMPTR.
  const auto address = [&] {
    const uint16_t ad = W(xr + static_cast<int8_t>(Plain(W(pc + 2))));
    A::SetWZ(ad);
    return ad;
  };
  if constexpr (op == 0x22) { // LD (nn),IX
    const uint16_t nn = PlainWord(W(pc + 2));
    Tick(17);
    WriteByteTimed(B8(xr), nn);
    Tick(3);
    WriteByteTimed(B8(xr >> 8), W(nn + 1));
    A::SetWZ(W(nn + 1));
    Done(pc + 4, 20, 2);
  } else if constexpr (op == 0x34 || op == 0x35) { // INC / DEC (IX+d)
    Tick(23);
    const uint16_t ad = address();
    const uint8_t v = Plain(ad);
    f = B8((f & FlagC) | (op == 0x34 ? IncFlagTable : DecFlagTable)[v]);
    WriteByteTimed(B8(op == 0x34 ? v + 1 : v - 1), ad);
    Done(pc + 3, 23, 2);
  } else if constexpr (op == 0x36) { // LD (IX+d),n
    Tick(19);
    const uint16_t ad = address();
    WriteByteTimed(Plain(W(pc + 3)), ad);
    Done(pc + 4, 19, 2);
  } else if constexpr ((op >> 6) == 1 && y == RMem && z != RMem) { // LD (IX+d),r: H and L themselves
    Tick(19);
    WriteByteTimed(R8<z>(), address());
    Done(pc + 3, 19, 2);
  } else if constexpr (op == 0xE3) { // EX (SP),IX
    const uint16_t sp = W(c.SP);
    const uint16_t v = PlainWord(sp);
    Tick(18);
    WriteByteTimed(B8(xr >> 8), W(sp + 1));
    Tick(5);
    WriteByteTimed(B8(xr), sp);
    xr = v;
    A::SetWZ(v);
    Done(pc + 2, 23, 2);
  } else if constexpr (op == 0xE5) { // PUSH IX
    const uint16_t v = W(xr);
    Tick(12);
    c.SP = W(c.SP - 1);
    WriteByteTimed(B8(v >> 8), W(c.SP));
    Tick(3);
    c.SP = W(c.SP - 1);
    WriteByteTimed(B8(v), W(c.SP));
    Done(pc + 2, 15, 2);
  } else if constexpr (op == 0x21) { // LD IX,nn
    Tick(11);
    const uint8_t lo = ReadByteContended(W(pc + 2));
    Tick(3);
    xr = static_cast<uint32_t>(lo | ReadByteContended(W(pc + 3)) << 8);
    Done(pc + 4, 14, 2);
  } else if constexpr (op == 0x26 || op == 0x2E) { // LD IXH,n / LD IXL,n
    Tick(11);
    R8<HalfOf(op == 0x26 ? RH : RL, X)>() = ReadByteContended(W(pc + 2));
    Done(pc + 3, 11, 2);
  } else if constexpr (op == 0x2A) { // LD IX,(nn)
    Tick(11);
    const uint8_t lo = ReadByteContended(W(pc + 2));
    Tick(3);
    const uint16_t nn = W(lo | ReadByteContended(W(pc + 3)) << 8);
    Tick(3);
    const uint8_t vlo = ReadByteTimed(nn);
    Tick(3);
    xr = static_cast<uint32_t>(vlo | ReadByteTimed(W(nn + 1)) << 8);
    A::SetWZ(W(nn + 1));
    Done(pc + 4, 20, 2);
  } else {
    static_assert(op < 0, "no timed form of this opcode");
  }
}

} // namespace timed
