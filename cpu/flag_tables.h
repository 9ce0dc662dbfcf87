// Flag tables of the Z80's ALU, shared by the main core and the General
// Sound card's core. The two-operand tables are indexed by operand x 256 + A
// and hold the result in the low byte and the new F in the high byte, so one
// 16-bit store sets A and F. The start-up tables are built once before either
// processor runs and are read-only afterwards; the rest are constants.
#pragma once

#include <array>
#include <cstdint>

// Bits of F.
constexpr uint8_t FlagS = 0x80;
constexpr uint8_t FlagZ = 0x40;
constexpr uint8_t Flag5 = 0x20;
constexpr uint8_t FlagH = 0x10;
constexpr uint8_t Flag3 = 0x08;
constexpr uint8_t FlagPV = 0x04;
constexpr uint8_t FlagN = 0x02;
constexpr uint8_t FlagC = 0x01;

// Built at start-up, in this order, by the Build functions below.
extern uint16_t AddFlagTable[65536];
extern uint16_t SubFlagTable[65536];
extern uint16_t AndFlagTable[65536];
extern uint16_t XorFlagTable[65536];
extern uint16_t OrFlagTable[65536];
extern uint8_t CpFlagTable[65536];    // F only; bits 3 and 5 from the operand
extern uint16_t AdcFlagTable[131072]; // first half carry-in 0, second carry-in 1
extern uint16_t SbcFlagTable[131072]; // as AdcFlagTable
extern uint16_t DaaTable[65536];      // indexed by F x 256 + A
extern uint8_t S53Table[256];         // v AND 0xA8

// Built at program initialisation (and again by their builders).
extern uint8_t SZ53Table[256];   // S, Z, bits 3 and 5
extern uint8_t ParityTable[256]; // 4 for an even number of 1 bits, else 0
extern uint8_t SZ53PTable[256];  // S, Z, bits 3 and 5, P/V = even parity
extern uint8_t SZ53PTable2[256]; // the same values, read by the timed RRD/RLD

void BuildAddTable();
void BuildSubTable();
void BuildAndTable();
void BuildXorTable();
void BuildOrTable();
void BuildCpTable();
void BuildAdcTable();
void BuildSbcTable();
void BuildDaaTable();
void BuildS53Table();
void BuildSZ53Tables();
void BuildSZ53PTable2();
// Every start-up table above, in the order the machine start-up builds them.
void BuildFlagTables();

// DAA source tables, indexed by (C + 2N + 4H) x 256 + A: the new A and F.
extern const std::array<uint8_t, 2048> DaaResultSource;
extern const std::array<uint8_t, 2048> DaaFlagSource;

// INC/DEC flags by the old value, C clear: F := (F AND 1) OR entry.
extern const std::array<uint8_t, 256> IncFlagTable;
extern const std::array<uint8_t, 256> DecFlagTable;

// Accumulator rotates, F := (F AND 0xC4) OR flag entry. Result tables and
// the RLCA/RRCA flag tables are indexed by (F AND 1) x 256 + A; the RLA/RRA
// flag tables by the old A alone.
extern const std::array<uint8_t, 512> RlcaResultTable;
extern const std::array<uint8_t, 512> RlcaFlagTable;
extern const std::array<uint8_t, 512> RrcaResultTable;
extern const std::array<uint8_t, 512> RrcaFlagTable;
extern const std::array<uint8_t, 512> RlaResultTable;
extern const std::array<uint8_t, 256> RlaFlagTable;
extern const std::array<uint8_t, 512> RraResultTable;
extern const std::array<uint8_t, 256> RraFlagTable;

// NEG by A: new A in the low byte, new F in the high byte.
extern const std::array<uint16_t, 256> NegTable;

// CB rotates and shifts, operation index RLC, RRC, RL, RR, SLA, SRA, SLL,
// SRL. Each table has 512 entries indexed by carry x 256 + v; only RL and RR
// look at the carry, the other operations have two equal halves, so v alone
// indexes them too. The flag entry is the whole new F.
struct RotateTableSet {
  uint8_t Flags[8][512];
  uint8_t Result[8][512];
};
extern const RotateTableSet RotateTables;

// BIT b of v at b x 256 + v: H set, Z and P/V when the bit is clear, S, bit 5
// and bit 3 from v AND (1 shl b); N and C clear.
extern const std::array<uint8_t, 2048> BitFlagTable;
inline const std::array<uint8_t, 2048> &XYBitFlagTable = BitFlagTable;
extern const std::array<uint8_t, 8> ResMaskTable; // FE FD FB F7 EF DF BF 7F
extern const std::array<uint8_t, 8> SetMaskTable; // 01 02 04 08 10 20 40 80

// P/V of the block I/O instructions: for a transfer of v with the counter
// c, P/V = T[(c AND 3) x 4 + (v AND 3)] XOR IoBlockBTable[B] XOR bit 2 of c
// XOR bit 2 of v equals the even parity of (((v + c + 1) AND 7) XOR B) for
// the Inc table and of (((v + c - 1) AND 7) XOR B) for the Dec table.
extern const std::array<uint8_t, 16> IoBlockIncTable;
extern const std::array<uint8_t, 16> IoBlockDecTable;
extern const std::array<uint8_t, 256> IoBlockBTable; // 1 when B has an odd number of 1 bits
