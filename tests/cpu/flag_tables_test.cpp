// The ALU flag tables against flags worked out bit by bit.
#include "cpu/flag_tables.h"

#include <gtest/gtest.h>

namespace {

// Checks the precomputed ALU tables, exhaustively in most tests, against references that do not
// read them. Arithmetic entries hold the result in the low byte and F in the high byte, indexed by
// operand * 256 + A, with a second 64K half for carry set. SerialAdd and Logic work out the
// expected pair and ExpectEntry compares it; the remaining tests write their formulas inline. The
// tables are built once for the suite and the tests just read them.
class FlagTables : public ::testing::Test {
protected:
  static void SetUpTestSuite() { BuildFlagTables(); }
};

int Bit(unsigned v, int n) { return (v >> n) & 1; }
// Counts the low eight bits and ignores the rest.
unsigned OnesIn(unsigned v) {
  unsigned n = 0;
  for (int b = 0; b < 8; ++b)
    n += Bit(v, b);
  return n;
}

// F worked out from the definitions: the result's sign, zero and copy bits,
// the carries from a bit-serial adder, overflow from signed arithmetic.
struct Alu {
  unsigned result;
  unsigned f;
};

// Subtraction runs as a + ~n + 1, less the incoming borrow. For 00 - 01 the operand is FE and the
// first carry 1, giving FF with no carry out; an absent carry means a borrow, so H and C are
// inverted for subtraction and F is BB.
Alu SerialAdd(unsigned a, unsigned n, unsigned carryIn, bool subtract) {
  const unsigned operand = subtract ? (~n & 0xFF) : n;
  unsigned carry = subtract ? 1 - carryIn : carryIn;
  unsigned r = 0, halfCarry = 0;
  for (int b = 0; b < 8; ++b) {
    const unsigned s = Bit(a, b) + Bit(operand, b) + carry;
    r |= (s & 1) << b;
    carry = s >> 1;
    if (b == 3)
      halfCarry = carry;
  }
  // Worked out in int, where the sum cannot wrap: 7F + 01 is 128, beyond 127, so P/V is set
  // although the byte result is 80.
  const int signedResult = subtract ? static_cast<int8_t>(a) - static_cast<int8_t>(n) - static_cast<int>(carryIn)
                                    : static_cast<int8_t>(a) + static_cast<int8_t>(n) + static_cast<int>(carryIn);
  unsigned f = (r & 0x80) | (r == 0 ? 0x40 : 0) | (r & 0x28);
  if (subtract ? !halfCarry : halfCarry)
    f |= FlagH;
  if (signedResult < -128 || signedResult > 127)
    f |= FlagPV;
  if (subtract)
    f |= FlagN;
  if (subtract ? !carry : carry)
    f |= FlagC;
  return {r, f};
}

// N and C stay clear. AND passes half = true, while XOR, OR and the CB rotates pass false.
Alu Logic(unsigned r, bool half) {
  return {r, (r & 0x80) | (r == 0 ? 0x40 : 0) | (r & 0x28) | (half ? FlagH : 0) | (OnesIn(r) % 2 == 0 ? FlagPV : 0)};
}

// An ASSERT here returns from this helper alone, so the caller's loops go on to the next entry.
void ExpectEntry(uint16_t entry, const Alu &want, unsigned a, unsigned n, const char *table) {
  ASSERT_EQ(entry & 0xFF, want.result) << table << " A=" << a << " n=" << n;
  ASSERT_EQ(entry >> 8, want.f) << table << " A=" << a << " n=" << n;
}

TEST_F(FlagTables, AddAndSub) {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned n = 0; n < 256; ++n) {
      ExpectEntry(AddFlagTable[n * 256 + a], SerialAdd(a, n, 0, false), a, n, "ADD");
      ExpectEntry(SubFlagTable[n * 256 + a], SerialAdd(a, n, 0, true), a, n, "SUB");
    }
}

TEST_F(FlagTables, AdcAndSbcBothCarryHalves) {
  for (unsigned c = 0; c < 2; ++c)
    for (unsigned a = 0; a < 256; ++a)
      for (unsigned n = 0; n < 256; ++n) {
        ExpectEntry(AdcFlagTable[c * 65536 + n * 256 + a], SerialAdd(a, n, c, false), a, n, "ADC");
        ExpectEntry(SbcFlagTable[c * 65536 + n * 256 + a], SerialAdd(a, n, c, true), a, n, "SBC");
      }
}

TEST_F(FlagTables, LogicAndCompare) {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned n = 0; n < 256; ++n) {
      ExpectEntry(AndFlagTable[n * 256 + a], Logic(a & n, true), a, n, "AND");
      ExpectEntry(XorFlagTable[n * 256 + a], Logic(a ^ n, false), a, n, "XOR");
      ExpectEntry(OrFlagTable[n * 256 + a], Logic(a | n, false), a, n, "OR");
      const Alu sub = SerialAdd(a, n, 0, true);
      // CP keeps the flags of the subtraction but copies bits 3 and 5 from the operand, and the
      // entry holds F alone. For A=28 and n=28, SUB gives 42 and the copied 28 makes it 6A.
      ASSERT_EQ(CpFlagTable[n * 256 + a], (sub.f & ~0x28u) | (n & 0x28)) << "CP A=" << a << " n=" << n;
    }
}

// Literal values that would expose a mistake shared by a table and its reference: 0 - FF - 1 wraps
// to 00 with F=53.
TEST_F(FlagTables, NamedEntries) {
  EXPECT_EQ(AddFlagTable[0x01 * 256 + 0x7F], 0x9480);
  EXPECT_EQ(SubFlagTable[0x01 * 256 + 0x00], 0xBBFF);
  EXPECT_EQ(AdcFlagTable[65536 + 0x00 * 256 + 0xFF], 0x5100);
  EXPECT_EQ(SbcFlagTable[65536 + 0xFF * 256 + 0x00], 0x5300);
  EXPECT_EQ(CpFlagTable[0x28 * 256 + 0x10], 0xBB);
  EXPECT_EQ(CpFlagTable[0x28 * 256 + 0x28], 0x6A);
  EXPECT_EQ(AndFlagTable[0xFF * 256 + 0x00], 0x5400);
  EXPECT_EQ(XorFlagTable[0x5A * 256 + 0x5A], 0x4400);
  EXPECT_EQ(SZ53PTable[0], 0x44);
  EXPECT_EQ(SZ53PTable[0x80], 0x80);
  EXPECT_EQ(SZ53PTable[0xFF], 0xAC);
  EXPECT_EQ(NegTable[0x80], 0x8780);
  EXPECT_EQ(NegTable[0x00], 0x4200);
}

// The DAA correction as the Z80's documentation tabulates it by C, the high
// nibble, H and the low nibble.
TEST_F(FlagTables, DaaMatchesTheDocumentedTable) {
  for (unsigned f = 0; f < 256; ++f)
    for (unsigned a = 0; a < 256; ++a) {
      // The other five bits of F must not influence the entry, yet they are part of the index, so
      // all 256 values of F are tried.
      const bool c = f & FlagC, h = f & FlagH, n = f & FlagN;
      const unsigned hi = a >> 4, lo = a & 0x0F;
      unsigned diff;
      bool newC;
      if (!c) {
        if (lo <= 9)
          diff = (hi <= 9) ? (h ? 0x06 : 0x00) : (h ? 0x66 : 0x60);
        else
          diff = (hi <= 8) ? 0x06 : 0x66;
        newC = (lo <= 9) ? hi > 9 : hi > 8;
      } else {
        diff = (lo <= 9 && !h) ? 0x60 : 0x66;
        newC = true;
      }
      // After an addition H depends on the low nibble alone; after a subtraction it survives only
      // if it was set and the nibble is below 6.
      const bool newH = n ? (h && lo <= 5) : lo >= 10;
      const unsigned r = (n ? a - diff : a + diff) & 0xFF;
      const unsigned wantF = (r & 0xA8) | (r == 0 ? FlagZ : 0) | (OnesIn(r) % 2 == 0 ? FlagPV : 0) |
                             (newH ? FlagH : 0) | (n ? FlagN : 0) | (newC ? FlagC : 0);
      const uint16_t e = DaaTable[f * 256 + a];
      ASSERT_EQ(e & 0xFF, r) << "F=" << f << " A=" << a;
      ASSERT_EQ(e >> 8, wantF) << "F=" << f << " A=" << a;
    }
  // A=9A with F=00 gets the correction 66: 9A + 66 = 100, so A becomes 00 with Z, H, P/V and C
  // set, F=55.
  EXPECT_EQ(DaaTable[0x9A], 0x5500);
}

TEST_F(FlagTables, SingleValueTables) {
  for (unsigned v = 0; v < 256; ++v) {
    const unsigned inc = (v + 1) & 0xFF, dec = (v - 1) & 0xFF;
    // The INC and DEC entries never contain the carry, so it has to come from the old F. P/V marks
    // the one overflowing input: 7F for INC, 80 for DEC.
    EXPECT_EQ(IncFlagTable[v],
              (inc & 0xA8) | (inc == 0 ? 0x40 : 0) | ((v & 0x0F) == 0x0F ? FlagH : 0) | (v == 0x7F ? FlagPV : 0));
    EXPECT_EQ(DecFlagTable[v],
              (dec & 0xA8) | (dec == 0 ? 0x40 : 0) | ((v & 0x0F) == 0 ? FlagH : 0) | (v == 0x80 ? FlagPV : 0) | FlagN);
    EXPECT_EQ(S53Table[v], v & 0xA8);
    EXPECT_EQ(SZ53PTable[v], SZ53PTable2[v]);
    EXPECT_EQ(SZ53PTable[v], (v & 0xA8) | (v == 0 ? 0x40 : 0) | (OnesIn(v) % 2 == 0 ? 4 : 0));
    EXPECT_EQ(ParityTable[v], OnesIn(v) % 2 == 0 ? 4 : 0);
    const unsigned neg = (0 - v) & 0xFF;
    EXPECT_EQ(NegTable[v] & 0xFF, neg);
    EXPECT_EQ(NegTable[v] >> 8, SerialAdd(0, v, 0, true).f);
  }
}

TEST_F(FlagTables, AccumulatorRotates) {
  for (unsigned c = 0; c < 2; ++c)
    for (unsigned a = 0; a < 256; ++a) {
      // RLCA and RRCA ignore the incoming carry, so both halves of their tables must agree. The
      // flag entries hold bits 3 and 5 and the new carry; S, Z and P/V are absent.
      const unsigned k = c * 256 + a;
      const unsigned rlca = ((a << 1) | (a >> 7)) & 0xFF, rrca = ((a >> 1) | (a << 7)) & 0xFF;
      const unsigned rla = ((a << 1) | c) & 0xFF, rra = (a >> 1) | (c << 7);
      EXPECT_EQ(RlcaResultTable[k], rlca);
      EXPECT_EQ(RlcaFlagTable[k], (rlca & 0x28) | (a >> 7));
      EXPECT_EQ(RrcaResultTable[k], rrca);
      EXPECT_EQ(RrcaFlagTable[k], (rrca & 0x28) | (a & 1));
      EXPECT_EQ(RlaResultTable[k], rla);
      EXPECT_EQ(RraResultTable[k], rra);
      // The carry-in reaches neither bit 3 nor bit 5.
      EXPECT_EQ(RlaFlagTable[a], (rla & 0x28) | (a >> 7));
      EXPECT_EQ(RraFlagTable[a], (rra & 0x28) | (a & 1));
    }
}

TEST_F(FlagTables, CbRotatesAndBit) {
  for (unsigned c = 0; c < 2; ++c)
    for (unsigned v = 0; v < 256; ++v) {
      const unsigned results[8] = {((v << 1) | (v >> 7)) & 0xFF,
                                   ((v >> 1) | (v << 7)) & 0xFF,
                                   ((v << 1) | c) & 0xFF,
                                   (v >> 1) | (c << 7),
                                   (v << 1) & 0xFF,
                                   (v >> 1) | (v & 0x80),
                                   ((v << 1) | 1) & 0xFF,
                                   v >> 1};
      for (int op = 0; op < 8; ++op) {
        // Even operations shift left and push out bit 7, odd ones shift right and push out bit 0.
        const unsigned out = (op % 2 == 0) ? v >> 7 : v & 1;
        const unsigned r = results[op];
        // Just RL and RR depend on the carry and have a second half for it; the other six are
        // indexed by the value alone.
        const unsigned i = (op == 2 || op == 3) ? c * 256 + v : v;
        EXPECT_EQ(RotateTables.Result[op][i], r) << op;
        EXPECT_EQ(RotateTables.Flags[op][i], Logic(r, false).f | out) << op;
      }
    }
  for (unsigned b = 0; b < 8; ++b)
    for (unsigned v = 0; v < 256; ++v) {
      // Bits 3 and 5 in the entry come from the masked value, not from v: for b=0 and v=28 it is
      // 54, without the 28 that BIT on a register also reports.
      const unsigned m = v & (1u << b);
      EXPECT_EQ(BitFlagTable[b * 256 + v], (m & 0xA8) | FlagH | (m == 0 ? FlagZ | FlagPV : 0));
      EXPECT_EQ(static_cast<unsigned>(ResMaskTable[b]), 0xFFu ^ (1u << b));
      EXPECT_EQ(static_cast<unsigned>(SetMaskTable[b]), 1u << b);
    }
}

// The block I/O P/V source: the even parity of (((v + c +- 1) AND 7) XOR B)
// over every counter value, transferred byte and B.
TEST_F(FlagTables, BlockIoParityFollowsTheDocumentedRule) {
  for (unsigned c = 0; c < 256; ++c)
    for (unsigned v = 0; v < 256; ++v)
      for (unsigned b = 0; b < 256; ++b) {
        // Parity splits over XOR, so the three low bits of k can be treated apart from B. Bit 2 of
        // k is c2 XOR v2 XOR the carry from below, and that carry depends on the low two bits of
        // each operand, so 16 entries suffice: C=1 and v=1 use entry 1 * 4 + 1 = 5.
        const unsigned common = IoBlockBTable[b] ^ Bit(c, 2) ^ Bit(v, 2);
        const unsigned incK = v + ((c + 1) & 0xFF), decK = v + ((c - 1) & 0xFF);
        const unsigned incWant = OnesIn((incK & 7) ^ b) % 2 == 0;
        const unsigned decWant = OnesIn((decK & 7) ^ b) % 2 == 0;
        if ((IoBlockIncTable[(c & 3) * 4 + (v & 3)] ^ common) != incWant ||
            (IoBlockDecTable[(c & 3) * 4 + (v & 3)] ^ common) != decWant)
          FAIL() << "C=" << c << " v=" << v << " B=" << b;
      }
}

} // namespace
