// Flag tables of the Z80's ALU.
#include "cpu/flag_tables.h"

#include <cstddef>

namespace {

// Precomputes the results and flags of Z80 arithmetic, logic, rotate and bit instructions, so that
// an instruction can become a table lookup. Combined entries hold the flags in the high byte and
// the result in the low byte. Two-operand tables are indexed by n * 256 + a, with a carry-in
// adding 65536. The large tables stay zero until BuildFlagTables runs, the sign, zero and parity
// tables are filled during static initialization, and the constexpr ones need no call.
constexpr bool EvenParity(unsigned v) {
  v &= 0xFF;
  // Each fold XORs the upper half of the remaining bits into the lower half, so bit 0 ends up as
  // the parity of all eight.
  v ^= v >> 4;
  v ^= v >> 2;
  v ^= v >> 1;
  return (v & 1) == 0;
}

constexpr uint8_t Sz53(unsigned r) {
  r &= 0xFF;
  // 0xA8 keeps S and the two undocumented flags, bits 5 and 3, which are copied straight from the
  // result.
  return static_cast<uint8_t>((r & 0xA8) | (r == 0 ? FlagZ : 0));
}

constexpr uint8_t Sz53p(unsigned r) { return static_cast<uint8_t>(Sz53(r) | (EvenParity(r) ? FlagPV : 0)); }

constexpr uint16_t Entry(unsigned result, unsigned f) {
  return static_cast<uint16_t>((f & 0xFF) << 8 | (result & 0xFF));
}

// 8-bit addition and subtraction with a carry-in, as the ALU does them.
constexpr uint16_t AddEntry(unsigned a, unsigned n, unsigned c) {
  const unsigned sum = a + n + c;
  const unsigned r = sum & 0xFF;
  unsigned f = Sz53(r);
  if ((a & 0x0F) + (n & 0x0F) + c > 0x0F)
    f |= FlagH;
  // Signed overflow needs operands of equal sign and a result of the other sign: 0x7F + 0x01 gives
  // 0x80 with S, H and PV set and C clear.
  if (((a ^ n) & 0x80) == 0 && ((a ^ r) & 0x80) != 0)
    f |= FlagPV;
  if (sum > 0xFF)
    f |= FlagC;
  return Entry(r, f);
}

constexpr uint16_t SubEntry(unsigned a, unsigned n, unsigned c) {
  // The unsigned difference may wrap below zero; the mask brings it back to a byte. The borrow
  // tests therefore compare the operands, not the difference.
  const unsigned r = (a - n - c) & 0xFF;
  unsigned f = Sz53(r) | FlagN;
  if ((a & 0x0F) < (n & 0x0F) + c)
    f |= FlagH;
  if (((a ^ n) & 0x80) != 0 && ((a ^ r) & 0x80) != 0)
    f |= FlagPV;
  // n + c is not cut to a byte: with a = 0, n = 0xFF and c = 1 it is 0x100, so C is set although
  // the result is 0.
  if (a < n + c)
    f |= FlagC;
  return Entry(r, f);
}

template <class F> void FillTwoOperand(uint16_t *table, F op) {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned n = 0; n < 256; ++n)
      table[n * 256 + a] = op(a, n);
}

// The documented DAA for k = C + 2N + 4H and A.
constexpr uint16_t DaaEntry(unsigned k, unsigned a) {
  const bool c = k & 1, n = k & 2, h = k & 4;
  unsigned diff = 0;
  // Each decimal digit is corrected on its own. After 0x15 + 0x27 = 0x3C the low digit exceeds 9,
  // so 6 is added and A becomes 0x42.
  if (h || (a & 0x0F) > 9)
    diff |= 0x06;
  if (c || a > 0x99)
    diff |= 0x60;
  const bool newC = c || a > 0x99;
  unsigned r;
  bool newH;
  if (!n) {
    r = (a + diff) & 0xFF;
    // Adding 6 carries out of the low digit only if it was above 9; an incoming H alone leaves at
    // most 9 + 6 = 15.
    newH = (a & 0x0F) > 9;
  } else {
    r = (a - diff) & 0xFF;
    // Taking 6 away borrows only from a low digit under 6, and such a digit is corrected only when
    // H was set.
    newH = h && (a & 0x0F) < 6;
  }
  const unsigned f = Sz53p(r) | (newH ? FlagH : 0) | (n ? FlagN : 0) | (newC ? FlagC : 0);
  return Entry(r, f);
}

template <std::size_t N, class F> constexpr std::array<uint8_t, N> Generate(F f) {
  std::array<uint8_t, N> t{};
  for (std::size_t i = 0; i < N; ++i)
    t[i] = static_cast<uint8_t>(f(static_cast<unsigned>(i)));
  return t;
}

constexpr RotateTableSet MakeRotateTables() {
  RotateTableSet t{};
  for (unsigned i = 0; i < 512; ++i) {
    // Bit 8 of the index is the carry-in, which only RL and RR use. Index 0x180 is 0x80 with
    // carry: RL gives 0x01 and carries out 1.
    const unsigned c = i >> 8, v = i & 0xFF;
    const unsigned out7 = v >> 7, out0 = v & 1;
    const unsigned results[8] = {
        ((v << 1) | (v >> 7)) & 0xFF, // RLC
        ((v >> 1) | (v << 7)) & 0xFF, // RRC
        ((v << 1) | c) & 0xFF,        // RL
        (v >> 1) | (c << 7),          // RR
        (v << 1) & 0xFF,              // SLA
        (v >> 1) | (v & 0x80),        // SRA
        ((v << 1) | 1) & 0xFF,        // SLL
        v >> 1,                       // SRL
    };
    // Left shifts push out bit 7 and right shifts bit 0; the order must match results, which
    // follows the operation field of the CB opcodes.
    const unsigned carries[8] = {out7, out0, out7, out0, out7, out0, out7, out0};
    for (int op = 0; op < 8; ++op) {
      t.Result[op][i] = static_cast<uint8_t>(results[op]);
      t.Flags[op][i] = static_cast<uint8_t>(Sz53p(results[op]) | carries[op]);
    }
  }
  return t;
}

} // namespace

uint16_t AddFlagTable[65536];
uint16_t SubFlagTable[65536];
uint16_t AndFlagTable[65536];
uint16_t XorFlagTable[65536];
uint16_t OrFlagTable[65536];
uint8_t CpFlagTable[65536];
uint16_t AdcFlagTable[131072];
uint16_t SbcFlagTable[131072];
uint16_t DaaTable[65536];
uint8_t S53Table[256];
uint8_t SZ53Table[256];
uint8_t ParityTable[256];
uint8_t SZ53PTable[256];
uint8_t SZ53PTable2[256];

void BuildAddTable() {
  FillTwoOperand(AddFlagTable, [](unsigned a, unsigned n) { return AddEntry(a, n, 0); });
}

void BuildSubTable() {
  FillTwoOperand(SubFlagTable, [](unsigned a, unsigned n) { return SubEntry(a, n, 0); });
}

// AND always sets H, while XOR and OR clear it. All three clear N and C and put parity in PV.
void BuildAndTable() {
  FillTwoOperand(AndFlagTable, [](unsigned a, unsigned n) { return Entry(a & n, Sz53p(a & n) | FlagH); });
}

void BuildXorTable() {
  FillTwoOperand(XorFlagTable, [](unsigned a, unsigned n) { return Entry(a ^ n, Sz53p(a ^ n)); });
}

void BuildOrTable() {
  FillTwoOperand(OrFlagTable, [](unsigned a, unsigned n) { return Entry(a | n, Sz53p(a | n)); });
}

void BuildCpTable() {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned n = 0; n < 256; ++n) {
      const unsigned f = SubEntry(a, n, 0) >> 8;
      // CP takes bits 5 and 3 from the operand instead of the difference: 0x30 against 0x08 leaves
      // 0x28, yet only bit 3 is set. A is unchanged, so just the flags are stored.
      CpFlagTable[n * 256 + a] = static_cast<uint8_t>((f & 0xD7) | (n & 0x28));
    }
}

void BuildAdcTable() {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned n = 0; n < 256; ++n)
      for (unsigned c = 0; c < 2; ++c)
        AdcFlagTable[c * 65536 + n * 256 + a] = AddEntry(a, n, c);
}

void BuildSbcTable() {
  for (unsigned a = 0; a < 256; ++a)
    for (unsigned n = 0; n < 256; ++n)
      for (unsigned c = 0; c < 2; ++c)
        SbcFlagTable[c * 65536 + n * 256 + a] = SubEntry(a, n, c);
}

void BuildDaaTable() {
  for (unsigned f = 0; f < 256; ++f) {
    // Packs C, N and H into the 0..7 row number of the DAA sources, so the finished table can be
    // indexed by the whole F register; its other bits make no difference.
    const unsigned k = (f & FlagC) + ((f & FlagN) ? 2 : 0) + ((f & FlagH) ? 4 : 0);
    for (unsigned a = 0; a < 256; ++a)
      DaaTable[f * 256 + a] = Entry(DaaResultSource[k * 256 + a], DaaFlagSource[k * 256 + a]);
  }
}

void BuildS53Table() {
  for (unsigned v = 0; v < 256; ++v)
    S53Table[v] = static_cast<uint8_t>(v & 0xA8);
}

void BuildSZ53Tables() {
  for (unsigned v = 0; v < 256; ++v) {
    SZ53Table[v] = static_cast<uint8_t>(v & 0xA8);
    ParityTable[v] = EvenParity(v) ? FlagPV : 0;
    SZ53PTable[v] = static_cast<uint8_t>(SZ53Table[v] | ParityTable[v]);
  }
  // Z belongs to the zero entry alone, so it is added after the loop. Zero also has even parity,
  // which leaves SZ53PTable[0] with both Z and PV.
  SZ53Table[0] |= FlagZ;
  SZ53PTable[0] |= FlagZ;
}

void BuildSZ53PTable2() {
  for (unsigned v = 0; v < 256; ++v) {
    // Starts as even and flips for each set bit, giving the same contents as SZ53PTable.
    unsigned p = FlagPV;
    for (unsigned bit = 0; bit < 8; ++bit)
      if (v & (1u << bit))
        p ^= FlagPV;
    SZ53PTable2[v] = static_cast<uint8_t>((v & 0xA8) | p);
  }
  SZ53PTable2[0] |= FlagZ;
}

// No step reads a table that another step fills, so their order is free.
void BuildFlagTables() {
  BuildAddTable();
  BuildSubTable();
  BuildAndTable();
  BuildXorTable();
  BuildOrTable();
  BuildCpTable();
  BuildAdcTable();
  BuildSbcTable();
  BuildDaaTable();
  BuildS53Table();
}

namespace {
// The parity tables are ready before any other code runs.
[[maybe_unused]] const bool kParityTablesBuilt = (BuildSZ53Tables(), BuildSZ53PTable2(), true);
} // namespace

constexpr std::array<uint8_t, 2048> DaaResultSource =
    Generate<2048>([](unsigned i) { return DaaEntry(i >> 8, i & 0xFF) & 0xFF; });
constexpr std::array<uint8_t, 2048> DaaFlagSource =
    Generate<2048>([](unsigned i) { return DaaEntry(i >> 8, i & 0xFF) >> 8; });

// Indexed by the value before the increment; 0x7F overflows to 0x80 and sets PV. C is absent here
// and in the DEC table because neither instruction changes it.
constexpr std::array<uint8_t, 256> IncFlagTable =
    Generate<256>([](unsigned v) { return Sz53(v + 1) | ((v & 0x0F) == 0x0F ? FlagH : 0) | (v == 0x7F ? FlagPV : 0); });
constexpr std::array<uint8_t, 256> DecFlagTable = Generate<256>(
    [](unsigned v) { return Sz53(v - 1) | ((v & 0x0F) == 0 ? FlagH : 0) | (v == 0x80 ? FlagPV : 0) | FlagN; });

// Bit 8 of the index is masked away, so both halves are equal. The accumulator rotate flag tables
// hold only bits 5, 3 and C, since S, Z and PV survive these instructions.
constexpr std::array<uint8_t, 512> RlcaResultTable =
    Generate<512>([](unsigned i) { return ((i << 1) | ((i >> 7) & 1)) & 0xFF; });
constexpr std::array<uint8_t, 512> RlcaFlagTable =
    Generate<512>([](unsigned i) { return ((((i << 1) | ((i >> 7) & 1)) & 0x28) | ((i >> 7) & 1)); });
constexpr std::array<uint8_t, 512> RrcaResultTable =
    Generate<512>([](unsigned i) { return (((i & 0xFF) >> 1) | (i << 7)) & 0xFF; });
constexpr std::array<uint8_t, 512> RrcaFlagTable =
    Generate<512>([](unsigned i) { return ((((i & 0xFF) >> 1) | (i << 7)) & 0x28) | (i & 1); });
constexpr std::array<uint8_t, 512> RlaResultTable =
    Generate<512>([](unsigned i) { return ((i << 1) | (i >> 8)) & 0xFF; });
// 256 entries are enough: the carry-in lands in bit 0 here and in bit 7 for RRA, never in bits 5
// or 3.
constexpr std::array<uint8_t, 256> RlaFlagTable =
    Generate<256>([](unsigned a) { return ((a << 1) & 0x28) | (a >> 7); });
constexpr std::array<uint8_t, 512> RraResultTable =
    Generate<512>([](unsigned i) { return ((i & 0xFF) >> 1) | ((i >> 8) << 7); });
constexpr std::array<uint8_t, 256> RraFlagTable = Generate<256>([](unsigned a) { return ((a >> 1) & 0x28) | (a & 1); });

// Negation is 0 - A, so C is set for every value but 0, and only 0x80, which is its own negative,
// overflows.
constexpr std::array<uint16_t, 256> NegTable = [] {
  std::array<uint16_t, 256> t{};
  for (unsigned a = 0; a < 256; ++a) {
    const unsigned r = (0u - a) & 0xFF;
    const unsigned f =
        Sz53(r) | ((a & 0x0F) != 0 ? FlagH : 0) | (a == 0x80 ? FlagPV : 0) | FlagN | (a != 0 ? FlagC : 0);
    t[a] = Entry(r, f);
  }
  return t;
}();

constexpr RotateTableSet RotateTables = MakeRotateTables();

constexpr std::array<uint8_t, 2048> BitFlagTable = Generate<2048>([](unsigned i) {
  // The index is bit * 256 + value. Only the tested bit survives, so S can appear just for bit 7:
  // testing bit 5 of 0x20 gives bit 5 and H, while a clear bit gives Z, PV and H.
  const unsigned m = (i & 0xFF) & (1u << (i >> 8));
  return (m & 0xA8) | FlagH | (m == 0 ? FlagZ | FlagPV : 0);
});
constexpr std::array<uint8_t, 8> ResMaskTable = {0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F};
constexpr std::array<uint8_t, 8> SetMaskTable = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};

constexpr std::array<uint8_t, 16> IoBlockIncTable = {0, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0};
constexpr std::array<uint8_t, 16> IoBlockDecTable = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1};
// Holds 1 for an odd number of set bits, as a plain 0 or 1 and not as the PV mask.
constexpr std::array<uint8_t, 256> IoBlockBTable = Generate<256>([](unsigned b) { return EvenParity(b) ? 0 : 1; });
