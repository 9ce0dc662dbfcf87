// Opcode handlers of a table-driven Z80, written once as templates over an
// access policy. Each handler is one instantiation, fixed to its opcode, and
// runs the whole instruction: effect, PC, T-states, balance, refresh steps
// and MEMPTR. The main CPU instantiates them with MainZ80Access
// (cpu/main_cpu_access.h); a second Z80 instantiates them with a policy of
// its own and builds its six tables with the Make*Table functions below.
//
// Policy contract. A policy P is a struct of static inline members:
//
//   Z80Regs &Regs();                         the register record
//   OpcodeTable &CbTable(), &DdTable(), &FdTable(), &EdTable();
//   XYCBTable &XycbTable();                  the sub-tables the prefixes call
//                                            (any type indexable by a byte
//                                            that yields a callable works)
//   uint8_t FetchPrefixed(uint16_t a);       the byte after CB, DD, ED or FD
//   uint8_t FetchIndexBit(uint16_t a);       d and op of DD CB d op / FD CB d op
//   uint8_t ReadOperand(uint16_t a);         n, e, d bytes
//   uint16_t ReadOperandWord(uint16_t a);    nn, low byte first, wrapping
//   uint8_t ReadData(uint16_t a);            data bytes: (HL), (nn), (IX+d), block reads
//   uint16_t ReadDataWord(uint16_t a);       data words: (nn), POP, EX (SP)
//   uint16_t ReadReturnWord(uint16_t a);     return addresses: RET, RET cc, RETN, RETI
//   void WriteData(uint16_t a, uint8_t v);
//   void WriteDataWord(uint16_t a, uint16_t v); low byte at a, high at a + 1
//   void Charge(uint32_t t);                 adds t T-states and their balance
//   void Refresh(uint32_t steps);            refresh steps
//   void FoldR();  void StoreR(uint8_t v);   fold the steps into R; whole store
//   void SetWZ(uint16_t v); uint16_t GetWZ(); MEMPTR (a no-op pair without one)
//   uint8_t PortIn(uint8_t hi, uint8_t lo);  hi = A for IN A,(n), B for (C) forms
//   void PortOut(uint16_t port, uint8_t v);
//   void AfterEi();                          after EI has set IFF1 and IFF2
//   void AfterRepeatedPrefix();              after DD DD / FD FD
//   void Halt();                             the whole of HALT; PC stays on it
//   bool IrParity();                         P/V of LD A,I and LD A,R, asked
//                                            after their 9 T-states are charged
//   uint8_t &CbOpcode();                     kept by the CB prefix
//   uint8_t *RegPointer(int field);          B C D E H L - A, for the shared
//                                            CB register handlers
//   static constexpr bool kCallPushesFirst;  CALL pushes before it reads nn
//                                            (and reads nothing when not taken)
//   static constexpr bool kDocumentedBitFlags; BIT takes bits 3 and 5 from the
//                                            register, WZ or the address; when
//                                            false, from the BitFlagTable entry
//
// Optional members (ReadData and WriteData serve when they are absent):
//
//   uint8_t ReadBitData(uint16_t a);         the byte BIT b,(HL) tests
//   void WriteIndexedBit(uint16_t a, uint8_t v); the result of DD CB / FD CB
//
// Port accesses run with PC still on the instruction and before its T-states
// are charged; PC is advanced from its value after the access. A slot where a
// second Z80 differs beyond the policy is replaced in its own table after
// Make*Table has built it.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "cpu/flag_tables.h"
#include "cpu/opcode_tables.h"
#include "cpu/z80_regs.h"

namespace z80ops {

// 8-bit operands: the operand field 0-7 of an opcode, then F and the halves.
enum Reg8Id : int { RB, RC, RD, RE, RH, RL, RMem, RA, RF, RIXH, RIXL, RIYH, RIYL };
// Pairs: the p field 0-3, then AF and the index registers.
enum PairId : int { PBC, PDE, PHL, PSP, PAF, PIX, PIY };

template <class P, int r> inline uint8_t &Reg8() {
  Z80Regs &c = P::Regs();
  if constexpr (r == RB) return RegHi(c.BC);
  else if constexpr (r == RC) return RegLo(c.BC);
  else if constexpr (r == RD) return RegHi(c.DE);
  else if constexpr (r == RE) return RegLo(c.DE);
  else if constexpr (r == RH) return RegHi(c.HL);
  else if constexpr (r == RL) return RegLo(c.HL);
  else if constexpr (r == RA) return RegLo(c.AF);
  else if constexpr (r == RF) return RegHi(c.AF);
  else if constexpr (r == RIXH) return RegHi(c.IX);
  else if constexpr (r == RIXL) return RegLo(c.IX);
  else if constexpr (r == RIYH) return RegHi(c.IY);
  else {
    static_assert(r == RIYL, "no register for this operand field");
    return RegLo(c.IY);
  }
}

template <class P, int p> inline uint32_t &Pair() {
  Z80Regs &c = P::Regs();
  if constexpr (p == PBC) return c.BC;
  else if constexpr (p == PDE) return c.DE;
  else if constexpr (p == PHL) return c.HL;
  else if constexpr (p == PSP) return c.SP;
  else if constexpr (p == PAF) return c.AF;
  else if constexpr (p == PIX) return c.IX;
  else {
    static_assert(p == PIY, "no such pair");
    return c.IY;
  }
}

// H and L seen through a DD or FD prefix become the index halves.
constexpr int HalfOf(int r, int x) {
  if (x == PIX)
    return r == RH ? RIXH : r == RL ? RIXL : r;
  if (x == PIY)
    return r == RH ? RIYH : r == RL ? RIYL : r;
  return r;
}
constexpr int PairOf(int p, int x) { return p == PHL ? x : p; }

inline uint16_t W(uint32_t v) { return static_cast<uint16_t>(v); }
inline uint8_t B8(uint32_t v) { return static_cast<uint8_t>(v); }
inline void SetAF16(Z80Regs &c, uint16_t v) { c.AF = (c.AF & 0xFFFF0000u) | v; }
inline uint16_t Swap16(uint32_t v) { return static_cast<uint16_t>((v >> 8 & 0xFF) | (v & 0xFF) << 8); }

template <class P> inline void Finish(uint32_t pc, uint32_t t, uint32_t steps) {
  P::Regs().PC = W(pc);
  P::Charge(t);
  P::Refresh(steps);
}

template <class P, int cc> inline bool Cond() {
  const uint8_t f = Reg8<P, RF>();
  constexpr uint8_t masks[4] = {FlagZ, FlagC, FlagPV, FlagS};
  const bool set = (f & masks[cc >> 1]) != 0;
  return (cc & 1) ? set : !set;
}

template <class P> inline void Push(uint16_t v) {
  Z80Regs &c = P::Regs();
  c.SP = W(c.SP - 2);
  P::WriteDataWord(W(c.SP), v);
}
template <class P> inline uint16_t PopData() {
  Z80Regs &c = P::Regs();
  const uint16_t v = P::ReadDataWord(W(c.SP));
  c.SP = W(c.SP + 2);
  return v;
}
template <class P> inline uint16_t PopReturn() {
  Z80Regs &c = P::Regs();
  const uint16_t v = P::ReadReturnWord(W(c.SP));
  c.SP = W(c.SP + 2);
  return v;
}

// ADD, ADC, SUB, SBC, AND, XOR, OR, CP of v into A, from the tables.
template <class P, int op> inline void Alu(uint8_t v) {
  Z80Regs &c = P::Regs();
  const unsigned i = v * 256u + RegLo(c.AF);
  const unsigned carry = (RegHi(c.AF) & FlagC) * 65536u;
  if constexpr (op == 0) SetAF16(c, AddFlagTable[i]);
  else if constexpr (op == 1) SetAF16(c, AdcFlagTable[carry + i]);
  else if constexpr (op == 2) SetAF16(c, SubFlagTable[i]);
  else if constexpr (op == 3) SetAF16(c, SbcFlagTable[carry + i]);
  else if constexpr (op == 4) SetAF16(c, AndFlagTable[i]);
  else if constexpr (op == 5) SetAF16(c, XorFlagTable[i]);
  else if constexpr (op == 6) SetAF16(c, OrFlagTable[i]);
  else RegHi(c.AF) = CpFlagTable[i];
}

template <class P> inline uint16_t AdcHL(uint16_t rr) {
  Z80Regs &c = P::Regs();
  const uint32_t hl = c.HL & 0xFFFF;
  const uint32_t sum = hl + rr + (RegHi(c.AF) & FlagC);
  const uint16_t r = W(sum);
  RegHi(c.AF) = B8(((r >> 8) & (FlagS | Flag5 | Flag3)) | (r == 0 ? FlagZ : 0) | (((hl ^ rr ^ sum) >> 8) & FlagH) |
                   (((~(hl ^ rr) & (hl ^ sum)) >> 13) & FlagPV) | (sum >> 16));
  return r;
}

template <class P> inline uint16_t SbcHL(uint16_t rr) {
  Z80Regs &c = P::Regs();
  const uint32_t hl = c.HL & 0xFFFF;
  const uint32_t diff = hl - rr - (RegHi(c.AF) & FlagC);
  const uint16_t r = W(diff);
  RegHi(c.AF) = B8(((r >> 8) & (FlagS | Flag5 | Flag3)) | (r == 0 ? FlagZ : 0) | (((hl ^ rr ^ diff) >> 8) & FlagH) |
                   ((((hl ^ rr) & (hl ^ diff)) >> 13) & FlagPV) | FlagN | ((diff >> 16) & FlagC));
  return r;
}

// Flags of BIT b on v; bits 3 and 5 come from src on the documented core.
template <class P> inline uint8_t ReadBitData(uint16_t a) {
  if constexpr (requires { P::ReadBitData(a); })
    return P::ReadBitData(a);
  else
    return P::ReadData(a);
}
template <class P> inline void WriteIndexedBit(uint16_t a, uint8_t v) {
  if constexpr (requires { P::WriteIndexedBit(a, v); })
    P::WriteIndexedBit(a, v);
  else
    P::WriteData(a, v);
}

template <class P> inline uint8_t BitFlags(int b, uint8_t v, uint8_t src) {
  const uint8_t entry = BitFlagTable[static_cast<unsigned>(b) * 256 + v];
  if constexpr (P::kDocumentedBitFlags)
    return B8((entry & ~(Flag5 | Flag3)) | (src & (Flag5 | Flag3)));
  else
    return entry;
}

// Rotate/shift (x = 0), RES (x = 2) or SET (x = 3) number y of v.
template <class P, int x, int y> inline uint8_t CbCompute(uint8_t v) {
  if constexpr (x == 0) {
    uint8_t &f = Reg8<P, RF>();
    const unsigned i = (y == 2 || y == 3) ? (f & FlagC) * 256u + v : v;
    f = RotateTables.Flags[y][i];
    return RotateTables.Result[y][i];
  } else if constexpr (x == 2) {
    return B8(v & ResMaskTable[y]);
  } else {
    return B8(v | SetMaskTable[y]);
  }
}

// The address of the memory operand: HL, or IX+d / IY+d with d at PC + 2
// (which also becomes MEMPTR).
template <class P, int X> inline uint16_t MemOperand() {
  Z80Regs &c = P::Regs();
  if constexpr (X == PHL) {
    return W(c.HL);
  } else {
    const int8_t d = static_cast<int8_t>(P::ReadOperand(W(c.PC + 2)));
    const uint16_t a = W(Pair<P, X>() + d);
    P::SetWZ(a);
    return a;
  }
}

// P/V of the block I/O rule from the tables: the even parity of
// (((v + c + 1, or - 1) AND 7) XOR b).
template <bool inc> inline uint8_t IoBlockParity(uint8_t c, uint8_t v, uint8_t b) {
  const auto &t = inc ? IoBlockIncTable : IoBlockDecTable;
  const unsigned bit = t[(c & 3u) * 4 + (v & 3u)] ^ IoBlockBTable[b] ^ ((c >> 2) & 1u) ^ ((v >> 2) & 1u);
  return bit ? FlagPV : 0;
}

// F after a block input or output of v with the new B: c is C for the inputs
// (c + 1 or c - 1 is what H and C test) and L - 1 after the HL step for the
// outputs, so that c + 1 is that L.
template <bool inc> inline uint8_t BlockIoFlags(uint8_t b, uint8_t v, uint8_t c) {
  const unsigned k = v + ((c + (inc ? 1u : 0xFFu)) & 0xFFu);
  return B8(S53Table[b] | (b == 0 ? FlagZ : 0) | (v & 0x80 ? FlagN : 0) | (k > 0xFF ? FlagH | FlagC : 0) |
            IoBlockParity<inc>(c, v, b));
}

// True for the bytes that have an index form after DD or FD (CB excepted).
constexpr bool HasIndexForm(int op) {
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  if (x == 0) {
    if (z == 1)
      return q == 1 || p == 2;
    if (z == 2 || z == 3)
      return p == 2;
    if (z >= 4 && z <= 6)
      return y >= 4 && y <= 6;
    return false;
  }
  if (x == 1)
    return op != 0x76 && (y == 4 || y == 5 || y == 6 || z == 4 || z == 5 || z == 6);
  if (x == 2)
    return z >= 4 && z <= 6;
  return op == 0xE1 || op == 0xE3 || op == 0xE5 || op == 0xE9 || op == 0xF9;
}

// An unprefixed opcode (X = PHL), or its index form after DD (PIX) or FD (PIY).
template <class P, int X, int op> void BaseOp() {
  constexpr int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  constexpr bool idx = X != PHL;
  constexpr uint32_t pre = idx ? 1 : 0; // the prefix byte
  constexpr uint32_t tp = idx ? 4 : 0;  // its T-states
  constexpr uint32_t rs = idx ? 2 : 1;  // refresh steps
  static_assert(!idx || HasIndexForm(op), "no index form");
  Z80Regs &c = P::Regs();
  const uint32_t pc = c.PC;
  uint8_t &a = Reg8<P, RA>();
  uint8_t &f = Reg8<P, RF>();

  if constexpr (x == 0) {
    if constexpr (z == 0) {
      if constexpr (y == 0) { // NOP
        Finish<P>(pc + 1, 4, 1);
      } else if constexpr (y == 1) { // EX AF,AF'
        c.AF = c.AF << 16 | c.AF >> 16;
        Finish<P>(pc + 1, 4, 1);
      } else if constexpr (y == 2) { // DJNZ e
        uint8_t &b = Reg8<P, RB>();
        b = B8(b - 1);
        if (b != 0) {
          const uint16_t t = W(pc + 2 + static_cast<int8_t>(P::ReadOperand(W(pc + 1))));
          P::SetWZ(t);
          Finish<P>(t, 13, 1);
        } else {
          Finish<P>(pc + 2, 8, 1);
        }
      } else if constexpr (y == 3) { // JR e
        const uint16_t t = W(pc + 2 + static_cast<int8_t>(P::ReadOperand(W(pc + 1))));
        P::SetWZ(t);
        Finish<P>(t, 12, 1);
      } else { // JR cc,e
        if (Cond<P, y - 4>()) {
          const uint16_t t = W(pc + 2 + static_cast<int8_t>(P::ReadOperand(W(pc + 1))));
          P::SetWZ(t);
          Finish<P>(t, 12, 1);
        } else {
          Finish<P>(pc + 2, 7, 1);
        }
      }
    } else if constexpr (z == 1) {
      if constexpr (q == 0) { // LD rr,nn
        Pair<P, PairOf(p, X)>() = P::ReadOperandWord(W(pc + 1 + pre));
        Finish<P>(pc + 3 + pre, 10 + tp, rs);
      } else { // ADD HL,rr
        uint32_t &dst = Pair<P, X>();
        const uint32_t hl = dst, rr = Pair<P, PairOf(p, X)>();
        P::SetWZ(W(hl + 1));
        const uint32_t sum = hl + rr;
        f = B8((f & (FlagS | FlagZ | FlagPV)) | (((hl ^ rr ^ sum) >> 8) & FlagH) | (sum >> 16) |
               ((sum >> 8) & (Flag5 | Flag3)));
        dst = W(sum);
        Finish<P>(pc + 1 + pre, 11 + tp, rs);
      }
    } else if constexpr (z == 2) {
      if constexpr (q == 0 && p < 2) { // LD (BC),A / LD (DE),A
        const uint16_t ad = W(Pair<P, p>());
        P::WriteData(ad, a);
        P::SetWZ(W(a << 8 | ((ad + 1) & 0xFF)));
        Finish<P>(pc + 1, 7, 1);
      } else if constexpr (q == 0 && p == 2) { // LD (nn),HL
        const uint16_t nn = P::ReadOperandWord(W(pc + 1 + pre));
        P::WriteDataWord(nn, W(Pair<P, X>()));
        P::SetWZ(W(nn + 1));
        Finish<P>(pc + 3 + pre, 16 + tp, rs);
      } else if constexpr (q == 0) { // LD (nn),A
        const uint16_t nn = P::ReadOperandWord(W(pc + 1));
        P::WriteData(nn, a);
        P::SetWZ(W(a << 8 | ((nn + 1) & 0xFF)));
        Finish<P>(pc + 3, 13, 1);
      } else if constexpr (p < 2) { // LD A,(BC) / LD A,(DE)
        const uint16_t ad = W(Pair<P, p>());
        a = P::ReadData(ad);
        P::SetWZ(W(ad + 1));
        Finish<P>(pc + 1, 7, 1);
      } else if constexpr (p == 2) { // LD HL,(nn)
        const uint16_t nn = P::ReadOperandWord(W(pc + 1 + pre));
        Pair<P, X>() = P::ReadDataWord(nn);
        P::SetWZ(W(nn + 1));
        Finish<P>(pc + 3 + pre, 16 + tp, rs);
      } else { // LD A,(nn)
        const uint16_t nn = P::ReadOperandWord(W(pc + 1));
        a = P::ReadData(nn);
        P::SetWZ(W(nn + 1));
        Finish<P>(pc + 3, 13, 1);
      }
    } else if constexpr (z == 3) { // INC rr / DEC rr
      uint32_t &rr = Pair<P, PairOf(p, X)>();
      rr = W(q == 0 ? rr + 1 : rr - 1);
      Finish<P>(pc + 1 + pre, 6 + tp, rs);
    } else if constexpr (z == 4 || z == 5) { // INC r / DEC r
      const auto &table = z == 4 ? IncFlagTable : DecFlagTable;
      if constexpr (y == RMem) {
        const uint16_t ad = MemOperand<P, X>();
        const uint8_t v = P::ReadData(ad);
        f = B8((f & FlagC) | table[v]);
        P::WriteData(ad, B8(z == 4 ? v + 1 : v - 1));
        Finish<P>(pc + 1 + 2 * pre, idx ? 23 : 11, rs);
      } else {
        uint8_t &r = Reg8<P, HalfOf(y, X)>();
        f = B8((f & FlagC) | table[r]);
        r = B8(z == 4 ? r + 1 : r - 1);
        Finish<P>(pc + 1 + pre, 4 + tp, rs);
      }
    } else if constexpr (z == 6) { // LD r,n
      if constexpr (y == RMem) {
        const uint16_t ad = MemOperand<P, X>();
        P::WriteData(ad, P::ReadOperand(W(pc + 1 + 2 * pre)));
        Finish<P>(pc + 2 + 2 * pre, idx ? 19 : 10, rs);
      } else {
        Reg8<P, HalfOf(y, X)>() = P::ReadOperand(W(pc + 1 + pre));
        Finish<P>(pc + 2 + pre, 7 + tp, rs);
      }
    } else { // accumulator and flag group
      const unsigned k = (f & FlagC) * 256u + a;
      if constexpr (y == 0) { // RLCA
        a = RlcaResultTable[k];
        f = B8((f & 0xC4) | RlcaFlagTable[k]);
      } else if constexpr (y == 1) { // RRCA
        a = RrcaResultTable[k];
        f = B8((f & 0xC4) | RrcaFlagTable[k]);
      } else if constexpr (y == 2) { // RLA
        const uint8_t flags = RlaFlagTable[a];
        a = RlaResultTable[k];
        f = B8((f & 0xC4) | flags);
      } else if constexpr (y == 3) { // RRA
        const uint8_t flags = RraFlagTable[a];
        a = RraResultTable[k];
        f = B8((f & 0xC4) | flags);
      } else if constexpr (y == 4) { // DAA
        SetAF16(c, DaaTable[f * 256u + a]);
      } else if constexpr (y == 5) { // CPL
        a = B8(~a);
        f = B8((f & 0xC5) | FlagH | FlagN | (a & (Flag5 | Flag3)));
      } else if constexpr (y == 6) { // SCF
        f = B8((f & 0xC4) | FlagC | (a & (Flag5 | Flag3)));
      } else { // CCF
        const bool carry = f & FlagC;
        f = B8((f & 0xC4) | (carry ? FlagH : FlagC) | (a & (Flag5 | Flag3)));
      }
      Finish<P>(pc + 1, 4, 1);
    }
  } else if constexpr (x == 1) {
    if constexpr (op == 0x76) { // HALT
      P::Halt();
    } else if constexpr (y == RMem) { // LD (HL),r: H and L stay themselves
      const uint16_t ad = MemOperand<P, X>();
      P::WriteData(ad, Reg8<P, z>());
      Finish<P>(pc + 1 + 2 * pre, idx ? 19 : 7, rs);
    } else if constexpr (z == RMem) { // LD r,(HL)
      const uint16_t ad = MemOperand<P, X>();
      Reg8<P, y>() = P::ReadData(ad);
      Finish<P>(pc + 1 + 2 * pre, idx ? 19 : 7, rs);
    } else { // LD r,r'
      Reg8<P, HalfOf(y, X)>() = Reg8<P, HalfOf(z, X)>();
      Finish<P>(pc + 1 + pre, 4 + tp, rs);
    }
  } else if constexpr (x == 2) { // ALU A,r
    if constexpr (z == RMem) {
      Alu<P, y>(P::ReadData(MemOperand<P, X>()));
      Finish<P>(pc + 1 + 2 * pre, idx ? 19 : 7, rs);
    } else {
      Alu<P, y>(Reg8<P, HalfOf(z, X)>());
      Finish<P>(pc + 1 + pre, 4 + tp, rs);
    }
  } else {
    if constexpr (z == 0) { // RET cc
      if (Cond<P, y>()) {
        const uint16_t t = PopReturn<P>();
        P::SetWZ(t);
        Finish<P>(t, 11, 1);
      } else {
        Finish<P>(pc + 1, 5, 1);
      }
    } else if constexpr (z == 1) {
      if constexpr (q == 0) { // POP rr
        const uint16_t v = PopData<P>();
        if constexpr (p == 3)
          SetAF16(c, Swap16(v)); // F at SP, A at SP + 1
        else
          Pair<P, PairOf(p, X)>() = v;
        Finish<P>(pc + 1 + pre, 10 + tp, rs);
      } else if constexpr (p == 0) { // RET
        const uint16_t t = PopReturn<P>();
        P::SetWZ(t);
        Finish<P>(t, 10, 1);
      } else if constexpr (p == 1) { // EXX
        std::swap(c.BC, c.BCAlt);
        std::swap(c.DE, c.DEAlt);
        std::swap(c.HL, c.HLAlt);
        Finish<P>(pc + 1, 4, 1);
      } else if constexpr (p == 2) { // JP (HL)
        Finish<P>(Pair<P, X>(), 4 + tp, rs);
      } else { // LD SP,HL
        c.SP = Pair<P, X>();
        Finish<P>(pc + 1 + pre, 6 + tp, rs);
      }
    } else if constexpr (z == 2) { // JP cc,nn
      const uint16_t nn = P::ReadOperandWord(W(pc + 1));
      P::SetWZ(nn);
      Finish<P>(Cond<P, y>() ? nn : pc + 3, 10, 1);
    } else if constexpr (z == 3) {
      if constexpr (y == 0) { // JP nn
        const uint16_t nn = P::ReadOperandWord(W(pc + 1));
        P::SetWZ(nn);
        Finish<P>(nn, 10, 1);
      } else if constexpr (y == 1) { // CB prefix
        const uint8_t next = P::FetchPrefixed(W(pc + 1));
        P::CbOpcode() = next;
        P::CbTable()[next]();
      } else if constexpr (y == 2) { // OUT (n),A
        const uint8_t n = P::ReadOperand(W(pc + 1));
        const uint8_t v = a;
        P::SetWZ(W(v << 8 | ((n + 1) & 0xFF)));
        P::PortOut(W(v << 8 | n), v);
        Finish<P>(c.PC + 2, 11, 1);
      } else if constexpr (y == 3) { // IN A,(n)
        const uint8_t n = P::ReadOperand(W(pc + 1));
        const uint8_t hi = a;
        P::SetWZ(W((hi << 8 | n) + 1));
        const uint8_t v = P::PortIn(hi, n);
        Reg8<P, RA>() = v;
        Finish<P>(c.PC + 2, 11, 1);
      } else if constexpr (y == 4) { // EX (SP),HL
        uint32_t &hl = Pair<P, X>();
        const uint16_t sp = W(c.SP);
        const uint16_t v = P::ReadDataWord(sp);
        P::WriteDataWord(sp, W(hl));
        hl = v;
        P::SetWZ(v);
        Finish<P>(pc + 1 + pre, 19 + tp, rs);
      } else if constexpr (y == 5) { // EX DE,HL
        std::swap(c.DE, c.HL);
        Finish<P>(pc + 1, 4, 1);
      } else if constexpr (y == 6) { // DI
        c.IFF1 = 0;
        c.IFF2 = 0;
        Finish<P>(pc + 1, 4, 1);
      } else { // EI
        c.IFF1 = 1;
        c.IFF2 = 1;
        Finish<P>(pc + 1, 4, 1);
        P::AfterEi();
      }
    } else if constexpr (z == 4 || (z == 5 && y == 1)) { // CALL cc,nn / CALL nn
      const bool taken = z == 5 || Cond<P, y>();
      if constexpr (P::kCallPushesFirst) {
        if (taken) {
          Push<P>(W(pc + 3));
          Finish<P>(P::ReadOperandWord(W(pc + 1)), 17, 1);
        } else {
          Finish<P>(pc + 3, 10, 1);
        }
      } else {
        const uint16_t nn = P::ReadOperandWord(W(pc + 1));
        P::SetWZ(nn);
        if (taken) {
          Push<P>(W(pc + 3));
          Finish<P>(nn, 17, 1);
        } else {
          Finish<P>(pc + 3, 10, 1);
        }
      }
    } else if constexpr (z == 5) {
      if constexpr (q == 0) { // PUSH rr
        if constexpr (p == 3)
          Push<P>(Swap16(c.AF));
        else
          Push<P>(W(Pair<P, PairOf(p, X)>()));
        Finish<P>(pc + 1 + pre, 11 + tp, rs);
      } else if constexpr (p == 1) { // DD prefix
        P::DdTable()[P::FetchPrefixed(W(pc + 1))]();
      } else if constexpr (p == 2) { // ED prefix
        P::EdTable()[P::FetchPrefixed(W(pc + 1))]();
      } else { // FD prefix
        P::FdTable()[P::FetchPrefixed(W(pc + 1))]();
      }
    } else if constexpr (z == 6) { // ALU A,n
      Alu<P, y>(P::ReadOperand(W(pc + 1)));
      Finish<P>(pc + 2, 7, 1);
    } else { // RST
      Push<P>(W(pc + 1));
      P::SetWZ(y * 8);
      Finish<P>(y * 8, 11, 1);
    }
  }
}

template <class P, int op> void MainOp() { BaseOp<P, PHL, op>(); }

// A DD or FD before a byte without an index form: the prefix alone, the byte
// runs as the next instruction.
template <class P> void PrefixIgnored() {
  Z80Regs &c = P::Regs();
  Finish<P>(c.PC + 1, 4, 1);
}

// DD DD or FD FD: the first prefix alone, and no interrupt before the next.
template <class P> void PrefixRepeated() {
  PrefixIgnored<P>();
  P::AfterRepeatedPrefix();
}

// DD CB d op / FD CB d op: the handler of op charges the T-states.
template <class P, int X> void IndexBitPrefix() {
  Z80Regs &c = P::Regs();
  const uint32_t pc = c.PC;
  P::Refresh(2);
  const int8_t d = static_cast<int8_t>(P::FetchIndexBit(W(pc + 2)));
  const uint8_t op = P::FetchIndexBit(W(pc + 3));
  const uint16_t ad = W(Pair<P, X>() + d);
  P::SetWZ(ad);
  P::XycbTable()[op](ad);
  c.PC = W(c.PC + 4);
}

template <class P, int X, int op> void IndexOp() {
  if constexpr (op == 0xCB)
    IndexBitPrefix<P, X>();
  else if constexpr ((X == PIX && op == 0xDD) || (X == PIY && op == 0xFD))
    PrefixRepeated<P>();
  else if constexpr (!HasIndexForm(op))
    PrefixIgnored<P>();
  else
    BaseOp<P, X, op>();
}

// CB opcodes, one instantiation per slot.
template <class P, int op> void CbOp() {
  constexpr int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  Z80Regs &c = P::Regs();
  const uint32_t pc = c.PC;
  if constexpr (z == RMem) {
    const uint16_t ad = W(c.HL);
    if constexpr (x == 1) {
      const uint8_t v = ReadBitData<P>(ad);
      uint8_t &f = Reg8<P, RF>();
      f = B8((f & FlagC) | BitFlags<P>(y, v, B8(P::GetWZ() >> 8)));
      Finish<P>(pc + 2, 12, 2);
    } else {
      const uint8_t v = P::ReadData(ad);
      P::WriteData(ad, CbCompute<P, x, y>(v));
      Finish<P>(pc + 2, 15, 2);
    }
  } else {
    uint8_t &r = Reg8<P, z>();
    if constexpr (x == 1) {
      uint8_t &f = Reg8<P, RF>();
      f = B8((f & FlagC) | BitFlags<P>(y, r, r));
    } else {
      r = CbCompute<P, x, y>(r);
    }
    Finish<P>(pc + 2, 8, 2);
  }
}

// BIT, RES and SET on a register, one handler each for all bits and
// registers: they decode the CB opcode the prefix kept.
template <class P> void CbBitReg() {
  const uint8_t op = P::CbOpcode();
  const uint8_t r = *P::RegPointer(op & 7);
  uint8_t &f = Reg8<P, RF>();
  f = B8((f & FlagC) | BitFlags<P>((op >> 3) & 7, r, r));
  Finish<P>(P::Regs().PC + 2, 8, 2);
}
template <class P> void CbResReg() {
  const uint8_t op = P::CbOpcode();
  uint8_t &r = *P::RegPointer(op & 7);
  r = B8(r & ResMaskTable[(op >> 3) & 7]);
  Finish<P>(P::Regs().PC + 2, 8, 2);
}
template <class P> void CbSetReg() {
  const uint8_t op = P::CbOpcode();
  uint8_t &r = *P::RegPointer(op & 7);
  r = B8(r | SetMaskTable[(op >> 3) & 7]);
  Finish<P>(P::Regs().PC + 2, 8, 2);
}

// DD CB d op / FD CB d op on the effective address; the prefix handler has
// counted the refresh steps and moves PC on afterwards.
template <class P, int op> void XyOp(uint16_t ad) {
  constexpr int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  if constexpr (x == 1) {
    P::Charge(20);
    const uint8_t v = P::ReadData(ad);
    uint8_t &f = Reg8<P, RF>();
    f = B8((f & FlagC) | BitFlags<P>(y, v, B8(ad >> 8)));
  } else {
    P::Charge(23);
    const uint8_t r = CbCompute<P, x, y>(P::ReadData(ad));
    if constexpr (z != RMem)
      Reg8<P, z>() = r;
    WriteIndexedBit<P>(ad, r);
  }
}

// An ED slot without an instruction.
template <class P> void EdNone() { Finish<P>(P::Regs().PC + 2, 8, 2); }

template <class P, int op> void EdOp() {
  constexpr int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  Z80Regs &c = P::Regs();
  const uint32_t pc = c.PC;
  uint8_t &a = Reg8<P, RA>();
  uint8_t &f = Reg8<P, RF>();
  if constexpr (x == 1) {
    if constexpr (z == 0) { // IN r,(C); slot 70 sets the flags only
      const uint16_t bc = W(c.BC);
      P::SetWZ(W(bc + 1));
      const uint8_t v = P::PortIn(B8(bc >> 8), B8(bc));
      if constexpr (y != RMem)
        Reg8<P, y>() = v;
      f = B8((f & FlagC) | SZ53PTable[v]);
      Finish<P>(c.PC + 2, 12, 2);
    } else if constexpr (z == 1) { // OUT (C),r; slot 71 sends 0
      const uint16_t bc = W(c.BC);
      uint8_t v = 0;
      if constexpr (y != RMem)
        v = Reg8<P, y>();
      P::PortOut(bc, v);
      P::SetWZ(W(bc + 1));
      Finish<P>(c.PC + 2, 12, 2);
    } else if constexpr (z == 2) { // SBC HL,rr / ADC HL,rr
      const uint16_t rr = W(Pair<P, p>());
      P::SetWZ(W(c.HL + 1));
      c.HL = q == 0 ? SbcHL<P>(rr) : AdcHL<P>(rr);
      Finish<P>(pc + 2, 15, 2);
    } else if constexpr (z == 3) { // LD (nn),rr / LD rr,(nn)
      const uint16_t nn = P::ReadOperandWord(W(pc + 2));
      if constexpr (q == 0)
        P::WriteDataWord(nn, W(Pair<P, p>()));
      else
        Pair<P, p>() = P::ReadDataWord(nn);
      P::SetWZ(W(nn + 1));
      Finish<P>(pc + 4, 20, 2);
    } else if constexpr (z == 4) { // NEG
      SetAF16(c, NegTable[a]);
      Finish<P>(pc + 2, 8, 2);
    } else if constexpr (z == 5) { // RETN, RETI
      const uint16_t t = PopReturn<P>();
      c.IFF1 = c.IFF2;
      P::SetWZ(t);
      Finish<P>(t, 14, 2);
    } else if constexpr (z == 6) { // IM 0, 0, 1, 2 (twice over)
      constexpr uint8_t modes[8] = {0, 0, 1, 2, 0, 0, 1, 2};
      c.IM = modes[y];
      Finish<P>(pc + 2, 8, 2);
    } else if constexpr (y == 0) { // LD I,A
      c.I = a;
      Finish<P>(pc + 2, 9, 2);
    } else if constexpr (y == 1) { // LD R,A: the whole store, no steps of its own
      P::StoreR(a);
      c.PC = W(pc + 2);
      P::Charge(9);
    } else if constexpr (y == 2 || y == 3) { // LD A,I / LD A,R
      P::Refresh(2);
      if constexpr (y == 3)
        P::FoldR();
      P::Charge(9);
      a = B8(y == 2 ? c.I : c.R);
      f = B8((f & FlagC) | (SZ53PTable[a] & ~FlagPV) | (P::IrParity() ? FlagPV : 0));
      c.PC = W(pc + 2);
    } else if constexpr (y == 4 || y == 5) { // RRD / RLD
      const uint16_t hl = W(c.HL);
      const uint8_t v = P::ReadData(hl);
      uint8_t m;
      if constexpr (y == 4) {
        m = B8(a << 4 | v >> 4);
        a = B8((a & 0xF0) | (v & 0x0F));
      } else {
        m = B8(v << 4 | (a & 0x0F));
        a = B8((a & 0xF0) | v >> 4);
      }
      f = B8((f & FlagC) | SZ53PTable2[a]);
      P::SetWZ(W(hl + 1));
      P::WriteData(hl, m);
      Finish<P>(pc + 2, 18, 2);
    } else {
      EdNone<P>();
    }
  } else if constexpr (x == 2 && z <= 3 && y >= 4) { // block instructions
    constexpr bool inc = (y & 1) == 0;
    constexpr bool repeat = y >= 6;
    constexpr uint32_t step = inc ? 1u : 0xFFFFu;
    if constexpr (z == 0) { // LDI LDD LDIR LDDR
      const uint8_t v = P::ReadData(W(c.HL));
      P::WriteData(W(c.DE), v);
      c.HL = W(c.HL + step);
      c.DE = W(c.DE + step);
      c.BC = W(c.BC - 1);
      const unsigned n = a + v;
      f = B8((f & (FlagS | FlagZ | FlagC)) | (n & Flag3) | ((n << 4) & Flag5) | (c.BC != 0 ? FlagPV : 0));
      if (repeat && c.BC != 0) {
        P::SetWZ(W(pc + 1));
        Finish<P>(pc, 21, 2);
      } else {
        Finish<P>(pc + 2, 16, 2);
      }
    } else if constexpr (z == 1) { // CPI CPD CPIR CPDR
      const uint8_t v = P::ReadData(W(c.HL));
      const unsigned r = (a - v) & 0xFFu;
      const unsigned h = (a & 0x0F) < (v & 0x0F) ? 1 : 0;
      c.HL = W(c.HL + step);
      c.BC = W(c.BC - 1);
      const unsigned n = r - h;
      f = B8((f & FlagC) | FlagN | (r & FlagS) | (r == 0 ? FlagZ : 0) | (h ? FlagH : 0) | (c.BC != 0 ? FlagPV : 0) |
             (n & Flag3) | ((n << 4) & Flag5));
      if (repeat && c.BC != 0 && r != 0) {
        P::SetWZ(W(pc + 1));
        Finish<P>(pc, 21, 2);
      } else {
        P::SetWZ(W(P::GetWZ() + step));
        Finish<P>(pc + 2, 16, 2);
      }
    } else if constexpr (z == 2) { // INI IND INIR INDR
      const uint16_t bc = W(c.BC);
      P::SetWZ(W(bc + step));
      const uint8_t v = P::PortIn(B8(bc >> 8), B8(bc));
      P::WriteData(W(c.HL), v);
      c.HL = W(c.HL + step);
      uint8_t &b = Reg8<P, RB>();
      b = B8(b - 1);
      f = BlockIoFlags<inc>(b, v, Reg8<P, RC>());
      if (repeat && b != 0)
        Finish<P>(c.PC, 21, 2);
      else
        Finish<P>(c.PC + 2, 16, 2);
    } else { // OUTI OUTD OTIR OTDR: B steps first, HL after the port write
      const uint8_t v = P::ReadData(W(c.HL));
      uint8_t &b = Reg8<P, RB>();
      b = B8(b - 1);
      const uint16_t bc = W(c.BC);
      P::SetWZ(W(bc + step));
      P::PortOut(bc, v);
      c.HL = W(c.HL + step);
      f = BlockIoFlags<true>(b, v, B8(Reg8<P, RL>() - 1));
      if (repeat && b != 0)
        Finish<P>(c.PC, 21, 2);
      else
        Finish<P>(c.PC + 2, 16, 2);
    }
  } else {
    EdNone<P>();
  }
}

// Table builders. The main CPU's tables share Z80OpNop among the LD r,r
// slots, one handler among the ignored prefixes, one among the empty ED
// slots, the three decoding CB register handlers and one BIT handler per bit
// in DD CB; a second Z80 may ask for one CB handler per slot instead.
constexpr bool IsLdSame(int op) { return op >= 0x40 && op < 0x80 && op != 0x76 && ((op >> 3) & 7) == (op & 7); }

constexpr bool IsEdInstruction(int op) {
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  if (x == 1)
    return !(z == 7 && y >= 6);
  return x == 2 && z <= 3 && y >= 4;
}

template <class P, int op> constexpr OpcodeHandler MainEntry() {
  if constexpr (IsLdSame(op))
    return &MainOp<P, 0x00>;
  else
    return &MainOp<P, op>;
}

template <class P, int X, int op> constexpr OpcodeHandler IndexEntry() {
  if constexpr (op != 0xCB && op != 0xDD && op != 0xFD && !HasIndexForm(op))
    return &PrefixIgnored<P>;
  else if constexpr ((X == PIX && op == 0xFD) || (X == PIY && op == 0xDD))
    return &PrefixIgnored<P>;
  else if constexpr (op == 0xDD || op == 0xFD)
    return &PrefixRepeated<P>;
  else
    return &IndexOp<P, X, op>;
}

template <class P, bool sharedRegisterOps, int op> constexpr OpcodeHandler CbEntry() {
  constexpr int x = op >> 6;
  if constexpr (!sharedRegisterOps || x == 0 || (op & 7) == RMem)
    return &CbOp<P, op>;
  else if constexpr (x == 1)
    return &CbBitReg<P>;
  else if constexpr (x == 2)
    return &CbResReg<P>;
  else
    return &CbSetReg<P>;
}

template <class P, int op> constexpr OpcodeHandler EdEntry() {
  if constexpr (IsEdInstruction(op))
    return &EdOp<P, op>;
  else
    return &EdNone<P>;
}

template <class P, int op> constexpr XYCBHandler XyEntry() {
  if constexpr ((op >> 6) == 1)
    return &XyOp<P, (op & 0xF8) | RMem>;
  else
    return &XyOp<P, op>;
}

template <class P> constexpr OpcodeTable MakeMainTable() {
  return []<int... I>(std::integer_sequence<int, I...>) { return OpcodeTable{{MainEntry<P, I>()...}}; }(
      std::make_integer_sequence<int, 256>{});
}
template <class P, int X> constexpr OpcodeTable MakeIndexTable() {
  return []<int... I>(std::integer_sequence<int, I...>) { return OpcodeTable{{IndexEntry<P, X, I>()...}}; }(
      std::make_integer_sequence<int, 256>{});
}
template <class P, bool sharedRegisterOps = true> constexpr OpcodeTable MakeCbTable() {
  return []<int... I>(std::integer_sequence<int, I...>) {
    return OpcodeTable{{CbEntry<P, sharedRegisterOps, I>()...}};
  }(std::make_integer_sequence<int, 256>{});
}
template <class P> constexpr OpcodeTable MakeEdTable() {
  return []<int... I>(std::integer_sequence<int, I...>) { return OpcodeTable{{EdEntry<P, I>()...}}; }(
      std::make_integer_sequence<int, 256>{});
}
template <class P> constexpr XYCBTable MakeXycbTable() {
  return []<int... I>(std::integer_sequence<int, I...>) { return XYCBTable{{XyEntry<P, I>()...}}; }(
      std::make_integer_sequence<int, 256>{});
}

} // namespace z80ops
