// The Z80 disassembler used by the monitors, the debugger window and the logs.
// It keeps no state and reads memory without side effects (no T-states, no
// contention, no memory-log hook, no DAC latch), so any thread may call it
// while the other stands still, and the logs call it from inside the emulation.
#pragma once

#include <cstdint>
#include <string>

// Which memory an instruction is read from.
using CpuSource = uint8_t;
constexpr CpuSource CpuSourceMain = 0; // the main Z80's memory, through MemReadByte
constexpr CpuSource CpuSourceGS = 1;   // the General Sound card's memory, plain reads

// One decoded instruction; every call fills all three fields.
struct DisasmLine {
  std::string Text;   // mnemonic and operands, upper case, "," without blanks
  std::string Bytes;  // the byte column: each byte as "3E " (hex) or "062 " (decimal)
  int32_t Length = 1; // 1 to 4
};

// The decoding tables, indexed by fields of an opcode byte. The ALU and
// rotation entries carry their own trailing "," or blank.
struct DisasmTableSet {
  const char *R[8];       // registers by r field, 6 = "(HL)"
  const char *Alu[8];     // "ADD A,", ..., "CP "
  const char *Cc[8];      // conditions
  const char *Rp[4];      // pairs with SP
  const char *Rp2[4];     // pairs of PUSH and POP, with AF
  const char *Rot[8];     // "RLC ", ..., "SRL "
  const char *Im[8];      // interrupt modes by y of ED 46-7E
  const char *Bli[4][4];  // block instructions by y-4 and z
};
extern const DisasmTableSet DisasmTables;
constexpr char DisasmHexPrefix = '#'; // before every hexadecimal number

// Decodes the instruction at address; hexMode writes numbers as "#0A"/"#1234",
// otherwise in decimal. Fetches wrap from 0xFFFF to 0x0000.
void Disassemble(uint16_t address, bool hexMode, CpuSource source, DisasmLine &line);
