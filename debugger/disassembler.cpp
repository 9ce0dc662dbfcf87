// The Z80 disassembler: one instruction per call, decoded by the x/y/z/p/q
// fields of its opcode byte against the constant tables below.
#include "debugger/disassembler.h"

#include "cpu/z80_memory.h"
#include "sound/gs_memory.h"

// Turns the bytes at an address into mnemonic text, a byte column and a length. Disassemble reads
// three bytes into a Decoder and calls Unprefixed, which decodes the first byte and hands the
// prefixes CB, ED, DD and FD on to CB, ED and Indexed. Each of these appends to the one shared
// text and returns the whole instruction's length, prefix included. That length then decides how
// many fetched bytes go into the byte column, so a path returning 4 must have filled b[3] first.
const DisasmTableSet DisasmTables = {
    {"B", "C", "D", "E", "H", "L", "(HL)", "A"},
    {"ADD A,", "ADC A,", "SUB ", "SBC A,", "AND ", "XOR ", "OR ", "CP "},
    {"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"},
    {"BC", "DE", "HL", "SP"},
    {"BC", "DE", "HL", "AF"},
    {"RLC ", "RRC ", "RL ", "RR ", "SLA ", "SRA ", "SLL ", "SRL "},
    {"0", "0/1", "1", "2", "0", "0/1", "1", "2"},
    {{"LDI", "CPI", "INI", "OUTI"},
     {"LDD", "CPD", "IND", "OUTD"},
     {"LDIR", "CPIR", "INIR", "OTIR"},
     {"LDDR", "CPDR", "INDR", "OTDR"}},
};

namespace {

const DisasmTableSet &T = DisasmTables;

// Unprefixed x = 0, z = 7 and x = 3, z = 1, q = 1 rows.
const char *const AccRotations[8] = {"RLCA", "RRCA", "RLA", "RRA", "DAA", "CPL", "SCF", "CCF"};
const char *const Misc31[4] = {"RET", "EXX", "JP (HL)", "LD SP,HL"};
// The ED page's x = 1, z = 7 row, by y.
const char *const EdSpecial[8] = {"LD I,A", "LD R,A", "LD A,I", "LD A,R", "RRD", "RLD", "NOP", "NOP"};
// Indexed by x from 1 to 3; AppendBitOperation takes x = 0 from Rot instead.
const char *const BitOps[4] = {"", "BIT ", "RES ", "SET "};

// Any source other than CpuSourceGS reads the main Z80's memory.
uint8_t ReadSource(uint16_t address, CpuSource source) {
  return source == CpuSourceGS ? GSReadByte(address) : MemReadByte(address);
}

const char HexDigits[] = "0123456789ABCDEF";

// Digits come out lowest first, so they are buffered and copied backwards. The loop body runs
// before its test, so 0 still gives "0".
void AppendDecimal(std::string &out, unsigned value) {
  char buf[8];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (n > 0)
    out += buf[--n];
}

// Writes exactly the given number of digits, highest first, with leading zeros; bits above them
// are dropped.
void AppendHexDigits(std::string &out, unsigned value, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
    out += HexDigits[(value >> shift) & 0xF];
}

// The prefix and a fixed number of hex digits, or plain decimal.
void AppendNumber(std::string &out, unsigned value, bool hex, int hexDigits) {
  if (hex) {
    out += DisasmHexPrefix;
    AppendHexDigits(out, value, hexDigits);
  } else {
    AppendDecimal(out, value);
  }
}

// n, and the RST target
void AppendByte(std::string &out, uint8_t value, bool hex) { AppendNumber(out, value, hex, 2); }

// nn, and the target of JR and DJNZ
void AppendWord(std::string &out, uint16_t value, bool hex) { AppendNumber(out, value, hex, 4); }

// "(IX+#05)", "(IY-128)"
void AppendIndexed(std::string &out, const char *index, uint8_t d, bool hex) {
  out += '(';
  out += index;
  // The displacement is signed: 0x80 is -128. It is negated as an int, so 128 fits, and the sign
  // is written ahead of the number prefix, as in "-#80".
  const int value = static_cast<int8_t>(d);
  out += value < 0 ? '-' : '+';
  AppendNumber(out, static_cast<unsigned>(value < 0 ? -value : value), hex, 2);
  out += ')';
}

// The CB-page operation before its operand: "RLC ", "BIT 3,", ...
void AppendBitOperation(std::string &out, int x, int y) {
  // For x = 0, y picks the rotation; otherwise y is the bit number. 0x5F has x = 1 and y = 3,
  // giving "BIT 3,".
  if (x == 0) {
    out += DisasmTables.Rot[y];
  } else {
    out += BitOps[x];
    out += static_cast<char>('0' + y);
    out += ',';
  }
}

// The state of one decoding. text refers to the caller's string and is only appended to, so it has
// to be empty at the start. b[3] stays 0 until a branch that may need a fourth byte reads it.
struct Decoder {
  uint16_t address;
  bool hex;
  CpuSource source;
  uint8_t b[4];
  std::string &text;

  // The cast wraps the address, so byte 1 of an instruction at 0xFFFF comes from 0x0000.
  uint8_t At(int i) const { return ReadSource(static_cast<uint16_t>(address + i), source); }
  // Low byte first: 34 12 reads as 0x1234. Both bytes must already be in b, so i is at most 2.
  uint16_t WordAt(int i) const { return static_cast<uint16_t>(b[i] | b[i + 1] << 8); }
  // "LD (nn),reg" and "LD reg,(nn)" with nn at byte i.
  void StoreTo(int i, const char *reg) {
    text += "LD (";
    AppendWord(text, WordAt(i), hex);
    text += "),";
    text += reg;
  }
  void LoadFrom(int i, const char *reg) {
    text += "LD ";
    text += reg;
    text += ",(";
    AppendWord(text, WordAt(i), hex);
    text += ')';
  }

  int Unprefixed();
  int CB();
  int ED();
  int Indexed(const char *ix, const char *ixh, const char *ixl);
  int IndexedBits(const char *ix);
};

int Decoder::Unprefixed() {
  const uint8_t op = b[0];
  // Example: 0x3E splits into x = 0, y = 7, z = 6, which is "LD A," and a byte. p and q split y
  // again for the rows that work on register pairs.
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  switch (x) {
  case 0:
    switch (z) {
    case 0:
      if (y == 0) {
        text += "NOP";
        return 1;
      }
      if (y == 1) {
        text += "EX AF,AF'";
        return 1;
      }
      if (y == 2) {
        text += "DJNZ ";
      } else if (y == 3) {
        text += "JR ";
      } else {
        text += "JR ";
        // These jumps have y from 4 to 7 but use the first four conditions: 0x20 has y = 4 and
        // gives "NZ".
        text += T.Cc[y - 4];
        text += ',';
      }
      // The signed displacement counts from the end of the two-byte instruction. 18 FE at 0x8000
      // gives 0x8000 + 2 - 2, a jump to itself; the cast wraps at 64 KB.
      AppendWord(text, static_cast<uint16_t>(address + 2 + static_cast<int8_t>(b[1])), hex);
      return 2;
    case 1:
      if (q == 0) {
        text += "LD ";
        text += T.Rp[p];
        text += ',';
        AppendWord(text, WordAt(1), hex);
        return 3;
      }
      text += "ADD HL,";
      text += T.Rp[p];
      return 1;
    case 2: {
      static const char *const Short[4] = {"LD (BC),A", "LD A,(BC)", "LD (DE),A", "LD A,(DE)"};
      if (y < 4) {
        text += Short[y];
        return 1;
      }
      // y = 4 and 5 move HL, 6 and 7 move A; odd y loads from memory, even y stores.
      const char *reg = y == 4 || y == 5 ? "HL" : "A";
      if (y & 1)
        LoadFrom(1, reg);
      else
        StoreTo(1, reg);
      return 3;
    }
    case 3:
      text += q == 0 ? "INC " : "DEC ";
      text += T.Rp[p];
      return 1;
    case 4:
    case 5:
      text += z == 4 ? "INC " : "DEC ";
      text += T.R[y];
      return 1;
    case 6:
      text += "LD ";
      text += T.R[y];
      text += ',';
      AppendByte(text, b[1], hex);
      return 2;
    default:
      text += AccRotations[y];
      return 1;
    }
  case 1:
    // Tested before the general row, where y = 6 and z = 6 would read as "LD (HL),(HL)".
    if (op == 0x76) {
      text += "HALT";
      return 1;
    }
    text += "LD ";
    text += T.R[y];
    text += ',';
    text += T.R[z];
    return 1;
  case 2:
    text += T.Alu[y];
    text += T.R[z];
    return 1;
  default:
    break;
  }
  // Only x = 3 gets here.
  switch (z) {
  case 0:
    text += "RET ";
    text += T.Cc[y];
    return 1;
  case 1:
    if (q == 0) {
      text += "POP ";
      text += T.Rp2[p];
    } else {
      text += Misc31[p];
    }
    return 1;
  case 2:
  case 4:
    text += z == 2 ? "JP " : "CALL ";
    text += T.Cc[y];
    text += ',';
    AppendWord(text, WordAt(1), hex);
    return 3;
  case 3:
    switch (y) {
    case 0:
      text += "JP ";
      AppendWord(text, WordAt(1), hex);
      return 3;
    case 1:
      return CB();
    case 2:
      text += "OUT (";
      AppendByte(text, b[1], hex);
      text += "),A";
      return 2;
    case 3:
      text += "IN A,(";
      AppendByte(text, b[1], hex);
      text += ')';
      return 2;
    case 4:
      text += "EX (SP), HL";
      return 1;
    case 5:
      text += "EX DE, HL";
      return 1;
    case 6:
      text += "DI";
      return 1;
    default:
      text += "EI";
      return 1;
    }
  case 5:
    if (q == 0) {
      text += "PUSH ";
      text += T.Rp2[p];
      return 1;
    }
    switch (p) {
    case 0:
      text += "CALL ";
      AppendWord(text, WordAt(1), hex);
      return 3;
    case 1:
      // Read ahead of the call because some indexed forms are four bytes long, and Indexed itself
      // fetches nothing.
      b[3] = At(3);
      return Indexed("IX", "IXH", "IXL");
    case 2:
      return ED();
    default:
      b[3] = At(3);
      return Indexed("IY", "IYH", "IYL");
    }
  case 6:
    text += T.Alu[y];
    AppendByte(text, b[1], hex);
    return 2;
  default:
    text += "RST ";
    // The target is y * 8: 0xFF has y = 7 and gives 56, or "#38".
    AppendByte(text, static_cast<uint8_t>(y * 8), hex);
    return 1;
  }
}

// The operation is in b[1]; z names the operand, with 6 as (HL). No displacement follows, so the
// length is fixed at 2.
int Decoder::CB() {
  const uint8_t op = b[1];
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  AppendBitOperation(text, x, y);
  text += T.R[z];
  return 2;
}

int Decoder::ED() {
  const uint8_t op = b[1];
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1, q = y & 1;
  // Block instructions: ED B0 has y = 6 and z = 0, so Bli[2][0] gives "LDIR".
  if (x == 2 && y >= 4 && z <= 3) {
    text += T.Bli[y - 4][z];
    return 2;
  }
  // Outside the block instructions only x = 1 is decoded; the rest takes two bytes as a NOP.
  if (x != 1) {
    text += "NOP";
    return 2;
  }
  switch (z) {
  case 0:
    // R[6] is "(HL)", which is no operand here, so y = 6 is written without a destination; the OUT
    // row below writes "0" for it.
    if (y == 6) {
      text += "IN (C)";
    } else {
      text += "IN ";
      text += T.R[y];
      text += ",(C)";
    }
    return 2;
  case 1:
    text += "OUT (C),";
    text += y == 6 ? "0" : T.R[y];
    return 2;
  case 2:
    text += q == 0 ? "SBC HL," : "ADC HL,";
    text += T.Rp[p];
    return 2;
  case 3:
    // Must come before StoreTo and LoadFrom, since WordAt(2) takes its high byte from b[3].
    b[3] = At(3);
    if (q == 0)
      StoreTo(2, T.Rp[p]);
    else
      LoadFrom(2, T.Rp[p]);
    return 4;
  case 4:
    text += "NEG";
    return 2;
  case 5:
    text += y == 1 ? "RETI" : "RETN";
    return 2;
  case 6:
    text += "IM ";
    text += T.Im[y];
    return 2;
  default:
    text += EdSpecial[y];
    return 2;
  }
}

// Decodes what follows DD or FD; the caller passes the register names, so IX and IY share this
// code. Opcodes with a form of their own are handled in the switch, the regular load and ALU rows
// after it.
int Decoder::Indexed(const char *ix, const char *ixh, const char *ixl) {
  const uint8_t op = b[1];
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  // H and L become the index halves; (HL) becomes the indexed operand.
  auto half = [&](int r) -> const char * { return r == 4 ? ixh : r == 5 ? ixl : T.R[r]; };
  switch (op) {
  case 0x09:
  case 0x19:
  case 0x29:
  case 0x39:
    text += "ADD ";
    text += ix;
    text += ',';
    // 0x29 adds the index register to itself. For the others the high digit is the pair: 0x39
    // gives 3, "SP".
    text += op == 0x29 ? ix : T.Rp[op >> 4];
    return 2;
  case 0x21:
    text += "LD ";
    text += ix;
    text += ',';
    AppendWord(text, WordAt(2), hex);
    return 4;
  case 0x22:
    StoreTo(2, ix);
    return 4;
  case 0x2A:
    LoadFrom(2, ix);
    return 4;
  case 0x23:
  case 0x2B:
    text += op == 0x23 ? "INC " : "DEC ";
    text += ix;
    return 2;
  case 0x24:
  case 0x25:
  case 0x2C:
  case 0x2D:
    text += z == 4 ? "INC " : "DEC ";
    text += half(y);
    return 2;
  case 0x26:
  case 0x2E:
    text += "LD ";
    text += half(y);
    text += ',';
    AppendByte(text, b[2], hex);
    return 3;
  case 0x34:
  case 0x35:
    text += op == 0x34 ? "INC " : "DEC ";
    AppendIndexed(text, ix, b[2], hex);
    return 3;
  case 0x36:
    text += "LD ";
    AppendIndexed(text, ix, b[2], hex);
    text += ',';
    // The displacement comes before the immediate value: DD 36 05 0A reads "LD (IX+#05),#0A".
    AppendByte(text, b[3], hex);
    return 4;
  case 0xCB:
    return IndexedBits(ix);
  case 0xE1:
    text += "POP ";
    text += ix;
    return 2;
  case 0xE5:
    text += "PUSH ";
    text += ix;
    return 2;
  case 0xE3:
    text += "EX (SP),";
    text += ix;
    return 2;
  case 0xE9:
    text += "JP (";
    text += ix;
    text += ')';
    return 2;
  case 0xF9:
    text += "LD SP,";
    text += ix;
    return 2;
  default:
    break;
  }
  if (x == 1 && op != 0x76) {
    // With a memory operand the other side keeps its plain name, so T.R is used and not half: DD
    // 66 05 is "LD H,(IX+#05)".
    if (z == 6 || y == 6) {
      text += "LD ";
      if (y == 6)
        AppendIndexed(text, ix, b[2], hex);
      else
        text += T.R[y];
      text += ',';
      if (z == 6)
        AppendIndexed(text, ix, b[2], hex);
      else
        text += T.R[z];
      return 3;
    }
    // Without a memory operand, at least one side must be H or L: DD 65 is "LD IXH,IXL", while DD
    // 78 falls through to the NOP.
    if (y == 4 || y == 5 || z == 4 || z == 5) {
      text += "LD ";
      text += half(y);
      text += ',';
      text += half(z);
      return 2;
    }
  } else if (x == 2) {
    if (z == 6) {
      text += T.Alu[y];
      AppendIndexed(text, ix, b[2], hex);
      return 3;
    }
    if (z == 4 || z == 5) {
      text += T.Alu[y];
      text += half(z);
      return 2;
    }
  }
  // No indexed form: the prefix and the byte after it read as one NOP.
  text += "NOP";
  return 2;
}

int Decoder::IndexedBits(const char *ix) {
  // The displacement stands before the opcode here, so the operation is in b[3] and the
  // displacement in b[2].
  const uint8_t op = b[3];
  const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
  // BIT writes no register, so every z reads as the plain form.
  const bool copy = z != 6 && x != 1;
  // The result also goes to register z, shown as a load around the operation: DD CB 05 C0 reads
  // "LD B,SET 0,(IX+#05)".
  if (copy) {
    text += "LD ";
    text += T.R[z];
    text += ',';
  }
  AppendBitOperation(text, x, y);
  AppendIndexed(text, ix, b[2], hex);
  return 4;
}

} // namespace

void Disassemble(uint16_t address, bool hexMode, CpuSource source, DisasmLine &line) {
  // Cleared first because the decoder and the byte loop only append; a reused line would keep its
  // old text.
  line.Text.clear();
  line.Bytes.clear();
  Decoder d{address, hexMode, source, {}, line.Text};
  // Three bytes are fetched whatever the length turns out to be; only the first Length of them are
  // shown.
  d.b[0] = d.At(0);
  d.b[1] = d.At(1);
  d.b[2] = d.At(2);
  line.Length = d.Unprefixed();
  for (int i = 0; i < line.Length; ++i) {
    if (hexMode) {
      AppendHexDigits(line.Bytes, d.b[i], 2);
    } else {
      // Always three digits, so the column keeps its width: 62 becomes "062".
      line.Bytes += static_cast<char>('0' + d.b[i] / 100);
      line.Bytes += static_cast<char>('0' + d.b[i] / 10 % 10);
      line.Bytes += static_cast<char>('0' + d.b[i] % 10);
    }
    line.Bytes += ' ';
  }
}
