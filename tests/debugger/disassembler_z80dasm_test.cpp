// Every first byte of every opcode table, with operand bytes at the edges
// (n, d and e of 0x00, 0x7F, 0x80 and 0xFF; nn of 0x0000, 0x7F7F, 0x8080,
// 0xFFFF and 0x7FFF), against Debian's z80dasm in hexadecimal mode.
//
// z80dasm's line is turned into our form by this rule:
//   - upper case;                                  "ld a,00ah"      -> "LD A,#0A"
//   - "0XXh" is a byte, "0XXXXh" a word, with "#"; "ld hl,0ffffh"   -> "LD HL,#FFFF"
//   - "$+k" / "$-k" is the target address;         "jr $+2" at 8000 -> "JR #8002"
//   - the RST target is a byte;                    "rst 8"          -> "RST #08"
//   - SLI is SLL;                                  "sli b"          -> "SLL B"
//   - "in f,(c)" is IN (C);                        "in f,(c)"       -> "IN (C)"
//   - the two exchanges with HL keep a blank;      "ex de,hl"       -> "EX DE, HL"
//   - an indexed rotate, RES or SET that copies its result to a register is
//     written as the load;                 "rlc (ix+005h) & ld b,(ix+005h)" -> "LD B,RLC (IX+#05)"
// Then the text and the length (z80dasm's byte column) must agree, except in
// these families, where our own listing stands:
//   - an index prefix before a byte with no indexed form: z80dasm lists an
//     "illegal sequence", we list a two-byte NOP;        DD 00 -> "NOP", length 2
//   - an undefined ED slot: z80dasm lists the ED byte alone ("next byte illegal
//     after ed"), we list a two-byte NOP;                ED 00 -> "NOP", length 2
//   - the ED mirrors of NEG, RETN and IM, and IM 0/1, which z80dasm does not
//     name (it lists the ED byte alone);                 ED 4C -> "NEG", ED 4E -> "IM 0/1"
//   - ED 63 and ED 6B, the ED forms of LD (nn),HL and LD HL,(nn), which
//     z80dasm does not name either;              ED 63 34 12 -> "LD (#1234),HL", length 4
//   - an indexed BIT with a register field other than 6, which z80dasm shows
//     with a register copy although BIT writes no register;
//                                  "bit 0,(iy+005h) & ld b,(iy+005h)" -> "BIT 0,(IY+#05)"
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "cpu/z80_memory.h"
#include "debugger/disassembler.h"
#include "support/test_support.h"

namespace {

constexpr int SlotSize = 8; // one case per slot, padded with NOPs

struct Listed {
  std::string text; // as z80dasm wrote it, comments included
  int length = 0;
};

// z80dasm's listing of the bytes at origin, by the address of each line.
std::map<uint16_t, Listed> RunZ80dasm(const kvtest::TempDir &dir, const std::vector<uint8_t> &bytes, uint16_t origin) {
  kvtest::WriteFileBytes(dir / "in.bin", bytes);
  char org[16];
  std::snprintf(org, sizeof org, "0x%04X", origin);
  const std::string cmd = "z80dasm -u -a -t -g " + std::string(org) + " -o '" + (dir / "out.asm").string() + "' '" +
                          (dir / "in.bin").string() + "' 2>/dev/null";
  std::map<uint16_t, Listed> out;
  if (kvtest::RunCommand(cmd) != 0)
    return out;
  std::istringstream in(kvtest::ReadFileText(dir / "out.asm"));
  // The -a -t comment: ";" address, tab, the bytes each with a blank.
  static const std::regex comment(";([0-9a-f]{4})\t((?:[0-9a-f]{2} )+)\t");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, comment))
      continue;
    std::string text = line.substr(0, static_cast<size_t>(m.position(0)));
    while (!text.empty() && (text.back() == '\t' || text.back() == ' '))
      text.pop_back();
    const size_t start = text.find_first_not_of("\t ");
    text = start == std::string::npos ? "" : text.substr(start);
    out[static_cast<uint16_t>(std::stoi(m[1].str(), nullptr, 16))] = {text, static_cast<int>(m[2].length() / 3)};
  }
  return out;
}

std::string Upper(std::string s) {
  for (char &c : s)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string Hex(unsigned value, int digits) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%0*X", digits, value);
  return buf;
}

// The rule at the top of this file.
std::string Normalize(std::string text, uint16_t address) {
  std::smatch m;
  static const std::regex rel(R"(\$([+-]\d+)?)");
  if (std::regex_search(text, m, rel)) {
    const int k = m[1].matched ? std::stoi(m[1].str()) : 0;
    text = m.prefix().str() + Hex(static_cast<uint16_t>(address + k), 4) + m.suffix().str();
  }
  static const std::regex rst(R"(^rst ([0-9a-f]+)(h?)$)");
  if (std::regex_search(text, m, rst))
    text = "rst " + Hex(static_cast<unsigned>(std::stoi(m[1].str(), nullptr, m[2].length() ? 16 : 10)), 2);
  static const std::regex word(R"(\b0([0-9a-f]{4})h\b)");
  static const std::regex byte(R"(\b0([0-9a-f]{2})h\b)");
  text = std::regex_replace(text, word, "#$1");
  text = std::regex_replace(text, byte, "#$1");
  if (text.rfind("sli ", 0) == 0)
    text.replace(0, 4, "sll ");
  if (text == "in f,(c)")
    text = "in (c)";
  if (text == "ex (sp),hl")
    text = "ex (sp), hl";
  if (text == "ex de,hl")
    text = "ex de, hl";
  static const std::regex copy(R"(^([a-z]+ (?:\d,)?)(\(i[xy][+-]#[0-9a-f]{2}\)) & ld ([a-z]),\(i[xy][+-]#[0-9a-f]{2}\)$)");
  if (std::regex_search(text, m, copy))
    text = "ld " + m[3].str() + "," + m[1].str() + m[2].str();
  return Upper(text);
}

struct Family {
  const char *name;
  std::vector<uint8_t> prefix;
  bool displacementFirst; // DD CB / FD CB: d stands before the opcode
};

const Family Families[] = {
    {"unprefixed", {}, false},     {"CB", {0xCB}, false},       {"ED", {0xED}, false},
    {"DD", {0xDD}, false},         {"FD", {0xFD}, false},       {"DD CB", {0xDD, 0xCB}, true},
    {"FD CB", {0xFD, 0xCB}, true},
};

// Operand bytes after the opcode; a single edge value d for the bit groups.
const uint8_t OperandPairs[][2] = {{0x00, 0x00}, {0x7F, 0x7F}, {0x80, 0x80}, {0xFF, 0xFF}, {0xFF, 0x7F}};
const uint8_t Displacements[] = {0x00, 0x7F, 0x80, 0xFF};

// ED slots that z80dasm leaves unnamed but that name an instruction here:
// the start of our text and our length.
struct Mirror {
  const char *text;
  int length;
};
const std::map<uint8_t, Mirror> EdMirrors = {
    {0x4C, {"NEG", 2}},  {0x54, {"NEG", 2}},    {0x5C, {"NEG", 2}},  {0x64, {"NEG", 2}},
    {0x6C, {"NEG", 2}},  {0x74, {"NEG", 2}},    {0x7C, {"NEG", 2}},  {0x55, {"RETN", 2}},
    {0x5D, {"RETN", 2}}, {0x65, {"RETN", 2}},   {0x6D, {"RETN", 2}}, {0x75, {"RETN", 2}},
    {0x7D, {"RETN", 2}}, {0x4E, {"IM 0/1", 2}}, {0x6E, {"IM 0/1", 2}}, {0x66, {"IM 0", 2}},
    {0x76, {"IM 1", 2}}, {0x7E, {"IM 2", 2}},   {0x63, {"LD (#", 4}}, {0x6B, {"LD HL,(#", 4}},
};

class AgainstZ80dasm : public ::testing::Test {
protected:
  void SetUp() override {
    if (!kvtest::HaveTool("z80dasm"))
      GTEST_SKIP() << "z80dasm is not installed";
    for (uint8_t w = 0; w < 4; ++w) {
      MapReadPage(w, w);
      MapWritePage(w, w);
    }
  }

  // Lists the slots at origin both ways; returns one line per disagreement.
  std::vector<std::string> Compare(const std::vector<std::vector<uint8_t>> &cases, uint16_t origin) {
    std::vector<uint8_t> image;
    for (const auto &c : cases) {
      std::vector<uint8_t> slot = c;
      slot.resize(SlotSize, 0x00);
      image.insert(image.end(), slot.begin(), slot.end());
    }
    for (size_t i = 0; i < image.size(); ++i)
      MemWriteByte(static_cast<uint16_t>(origin + i), image[i]);
    const std::map<uint16_t, Listed> listing = RunZ80dasm(dir_, image, origin);
    std::vector<std::string> faults;
    if (listing.empty()) {
      faults.push_back("z80dasm gave no listing");
      return faults;
    }
    for (size_t k = 0; k < cases.size(); ++k) {
      const uint16_t address = static_cast<uint16_t>(origin + k * SlotSize);
      const std::vector<uint8_t> &bytes = cases[k];
      std::string where;
      for (uint8_t b : bytes)
        where += Hex(b, 2).substr(1) + " ";
      DisasmLine ours;
      Disassemble(address, true, CpuSourceMain, ours);
      const auto it = listing.find(address);
      if (it == listing.end()) {
        faults.push_back(where + ": z80dasm has no line at " + Hex(address, 4));
        continue;
      }
      const Listed &theirs = it->second;
      const bool indexPrefix = bytes[0] == 0xDD || bytes[0] == 0xFD;
      if (theirs.text.find("illegal sequence") != std::string::npos && indexPrefix) {
        if (ours.Text != "NOP" || ours.Length != 2)
          faults.push_back(where + ": index prefix without an indexed form gave " + ours.Text);
        continue;
      }
      if (theirs.text.find("next byte illegal after ed") != std::string::npos && bytes[0] == 0xED) {
        const auto mirror = EdMirrors.find(bytes[1]);
        const Mirror want = mirror == EdMirrors.end() ? Mirror{"NOP", 2} : mirror->second;
        const bool whole = mirror == EdMirrors.end() || want.length == 2;
        if (ours.Length != want.length || (whole ? ours.Text != want.text : ours.Text.rfind(want.text, 0) != 0))
          faults.push_back(where + ": ED slot unnamed by z80dasm gave " + ours.Text);
        continue;
      }
      std::string expected = Normalize(theirs.text, address);
      static const std::regex bitCopy(R"(^LD [A-Z],(BIT \d,\(I[XY][+-]#[0-9A-F]{2}\))$)");
      std::smatch m;
      if (std::regex_search(expected, m, bitCopy))
        expected = m[1].str();
      if (ours.Text != expected || ours.Length != theirs.length)
        faults.push_back(where + ": ours \"" + ours.Text + "\" [" + std::to_string(ours.Length) + "], z80dasm \"" +
                         theirs.text + "\" -> \"" + expected + "\" [" + std::to_string(theirs.length) + "]");
    }
    return faults;
  }

  kvtest::TempDir dir_;
};

std::string Join(const std::vector<std::string> &lines) {
  std::string s;
  for (const auto &l : lines)
    s += l + "\n";
  return s;
}

TEST_F(AgainstZ80dasm, EveryTableWithEdgeOperands) {
  for (const Family &f : Families) {
    SCOPED_TRACE(f.name);
    std::vector<std::vector<uint8_t>> cases;
    for (int op = 0; op < 256; ++op) {
      if (f.displacementFirst) {
        for (uint8_t d : Displacements) {
          std::vector<uint8_t> c = f.prefix;
          c.push_back(d);
          c.push_back(static_cast<uint8_t>(op));
          cases.push_back(c);
        }
      } else {
        for (const auto &pair : OperandPairs) {
          std::vector<uint8_t> c = f.prefix;
          c.push_back(static_cast<uint8_t>(op));
          c.push_back(pair[0]);
          c.push_back(pair[1]);
          cases.push_back(c);
        }
      }
    }
    const std::vector<std::string> faults = Compare(cases, 0x0000);
    EXPECT_TRUE(faults.empty()) << Join(faults);
  }
}

// Relative jumps whose targets wrap below 0x0000 and above 0xFFFF.
TEST_F(AgainstZ80dasm, RelativeTargetsWrapAtBothEnds) {
  std::vector<std::vector<uint8_t>> cases;
  for (uint8_t op : {0x10, 0x18, 0x20, 0x38})
    for (uint8_t e : {0x80, 0xFF, 0x7F, 0x00})
      cases.push_back({op, e});
  for (uint16_t origin : {0x0000, 0xFF80}) {
    SCOPED_TRACE(origin);
    const std::vector<std::string> faults = Compare(cases, origin);
    EXPECT_TRUE(faults.empty()) << Join(faults);
  }
}

} // namespace
