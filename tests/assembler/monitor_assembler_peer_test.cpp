// The monitor assembler against two Debian peers. Every form family is
// written as a template in the monitor syntax beside the same instruction in
// standard syntax; the templates expand over their operand sets, and the bytes
// must equal what pasmo assembles from the standard text. The undocumented
// forms pasmo does not know (IN F,(C), OUT (C),0 and the DD CB / FD CB forms
// that copy their result into a register) are checked the other way round:
// z80dasm must read our bytes back as the instruction.
#include "monitor_asm_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One operand value in the three spellings: monitor, pasmo, z80dasm.
struct Spelling {
  // The dasm spelling is empty in the sets e, s, s7, im and rst, which are used by pasmo families
  // alone. A z80dasm family using one of them would need it filled in first.
  std::string monitor, pasmo, dasm;
};

using SpellingSet = std::vector<Spelling>;

// For operands both peers spell like the monitor, apart from the case. Numbers and renamed words
// such as HX need their three spellings written out.
SpellingSet Same(std::initializer_list<const char *> words) {
  SpellingSet out;
  for (const char *w : words) {
    std::string lower = w;
    for (char &c : lower)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    out.push_back({w, lower, lower});
  }
  return out;
}

// A relative target written "@k" in the monitor column stands for the line's
// address plus k; the test puts the absolute address in its place.
const std::map<std::string, SpellingSet> &Operands() {
  // The sets hold the edges of each range. In e the target counts from the line's start, so -126
  // and 129 are the offsets -128 and +127. In s the monitor writes the offset itself, so +127
  // stands beside $+129; s7 ends at -127, the lowest the conditional JR takes. In dp a plus sign
  // carries the raw byte, so +255 stands beside -1. H and L are left out of rx, because behind a
  // DD or FD prefix their codes mean the register halves.
  static const std::map<std::string, SpellingSet> sets = {
      {"r", Same({"B", "C", "D", "E", "H", "L", "A"})},
      {"rx", Same({"B", "C", "D", "E", "A"})},
      {"rr", Same({"BC", "DE", "HL", "SP"})},
      {"qq", Same({"BC", "DE", "HL", "AF"})},
      {"bd", Same({"BC", "DE"})},
      {"cc", Same({"NZ", "Z", "NC", "C", "PO", "PE", "P", "M"})},
      {"jcc", Same({"NZ", "Z", "NC", "C"})},
      {"alu1", Same({"SUB", "AND", "XOR", "OR", "CP"})},
      {"alu3", Same({"ADD", "ADC", "SBC"})},
      {"rot", {{"RLC", "rlc", "rlc"}, {"RRC", "rrc", "rrc"}, {"RL", "rl", "rl"}, {"RR", "rr", "rr"},
               {"SLA", "sla", "sla"}, {"SRA", "sra", "sra"}, {"SLL", "sll", "sli"}, {"SLI", "sll", "sli"},
               {"SRL", "srl", "srl"}}},
      {"b", Same({"0", "1", "2", "3", "4", "5", "6", "7"})},
      {"bitop", Same({"BIT", "RES", "SET"})},
      {"setres", Same({"RES", "SET"})},
      {"incdec", Same({"INC", "DEC"})},
      {"n", {{"#A5", "0A5h", "0a5h"}, {"12", "12", "00ch"}, {"255", "255", "0ffh"}}},
      {"nn", {{"#1234", "1234h", "01234h"}, {"7", "7", "007h"}, {"65535", "65535", "0ffffh"}}},
      {"d", {{"+0", "+0", "+000h"}, {"+127", "+127", "+07fh"}, {"+#10", "+10h", "+010h"},
             {"-1", "-1", "-001h"}, {"-128", "-128", "-080h"}}},
      {"dp", {{"+0", "+0", "+000h"}, {"+7FH", "+127", "+07fh"}, {"+128", "-128", "-080h"}, {"+255", "-1", "-001h"}}},
      {"e", {{"@2", "$+2", ""}, {"@-126", "$-126", ""}, {"@129", "$+129", ""}, {"@-1", "$-1", ""}}},
      {"s", {{"+0", "$+2", ""}, {"+127", "$+129", ""}, {"-128", "$-126", ""}, {"-2", "$+0", ""}}},
      {"s7", {{"+0", "$+2", ""}, {"+127", "$+129", ""}, {"-127", "$-125", ""}, {"-2", "$+0", ""}}},
      {"im", {{"0", "0", ""}, {"1", "1", ""}, {"2", "2", ""}, {"#01", "1", ""}, {"2H", "2", ""}}},
      {"rst", {{"0", "0", ""},      {"8", "8", ""},      {"16", "10h", ""},  {"10", "10h", ""},
               {"24", "18h", ""},   {"18", "18h", ""},   {"32", "20h", ""},  {"20", "20h", ""},
               {"40", "28h", ""},   {"28", "28h", ""},   {"48", "30h", ""},  {"30", "30h", ""},
               {"56", "38h", ""},   {"38", "38h", ""},   {"#38", "38h", ""}, {"#26", "38h", ""}}},
  };
  return sets;
}

// {X} is IX or IY; {x} and {x2} are halves of that same register.
const SpellingSet IndexRegs = Same({"IX", "IY"});
// Indexed by the position in IndexRegs, 0 for IX and 1 for IY. The two orders must stay the same,
// since Expand uses one index for both.
const SpellingSet Halves[2] = {{{"HX", "ixh", "ixh"}, {"LX", "ixl", "ixl"}},
                               {{"HY", "iyh", "iyh"}, {"LY", "iyl", "iyl"}}};

enum class Peer { Pasmo, Z80dasm };

// One row of the table below, expanded to as many lines as its operand sets allow.
struct Family {
  // Drives the expansion: a placeholder that stood only in the peer column would stay there
  // unexpanded.
  const char *monitor;
  const char *peer; // lines of standard source for pasmo; z80dasm's reading
  Peer tool = Peer::Pasmo;
};

// A placeholder used twice in a row takes the same value in both places, which is how ADD {X},{X}
// yields only IX,IX and IY,IY. Operands that vary independently need different names, such as {r}
// and {r2}. The products grow quickly: LD {r},{rot} ({X}{d}) gives 7 * 9 * 2 * 5 = 630 lines.
const Family Families[] = {
    // one token
    {"NOP", "nop"}, {"RLCA", "rlca"}, {"RRCA", "rrca"}, {"RLA", "rla"}, {"RRA", "rra"}, {"DAA", "daa"},
    {"CPL", "cpl"}, {"SCF", "scf"}, {"CCF", "ccf"}, {"HALT", "halt"}, {"RET", "ret"}, {"EXX", "exx"},
    {"DI", "di"}, {"EI", "ei"}, {"NEG", "neg"}, {"RETN", "retn"}, {"RETI", "reti"}, {"RRD", "rrd"},
    {"RLD", "rld"}, {"LDI", "ldi"}, {"CPI", "cpi"}, {"INI", "ini"}, {"OUTI", "outi"}, {"LDD", "ldd"},
    {"CPD", "cpd"}, {"IND", "ind"}, {"OUTD", "outd"}, {"LDIR", "ldir"}, {"CPIR", "cpir"},
    {"INIR", "inir"}, {"OTIR", "otir"}, {"LDDR", "lddr"}, {"CPDR", "cpdr"}, {"INDR", "indr"},
    {"OTDR", "otdr"}, {"IM0", "im 0"}, {"IM1", "im 1"}, {"IM2", "im 2"}, {"RST0", "rst 0"},
    {"RST8", "rst 8"}, {"RST10", "rst 10h"}, {"RST18", "rst 18h"}, {"RST20", "rst 20h"},
    {"RST28", "rst 28h"}, {"RST30", "rst 30h"}, {"RST38", "rst 38h"},
    {"WC", "in a,(0bbh)\nrrca\njr c,$-3"},
    {"WN", "in a,(0bbh)\nrlca\njr nc,$-3"},
    {"WD", "in a,(0bbh)\nrlca\njr c,$-3"},
    {"GD", "in a,(0b3h)"},
    // two tokens
    {"{incdec} {r}", "{incdec} {r}"},
    {"{incdec} {rr}", "{incdec} {rr}"},
    {"{incdec} {X}", "{incdec} {X}"},
    {"{incdec} {x}", "{incdec} {x}"},
    {"{alu1} {r}", "{alu1} {r}"},
    {"{alu1} {x}", "{alu1} {x}"},
    {"{alu1} {n}", "{alu1} {n}"},
    {"PUSH {qq}", "push {qq}"},
    {"POP {qq}", "pop {qq}"},
    {"PUSH {X}", "push {X}"},
    {"POP {X}", "pop {X}"},
    {"RET {cc}", "ret {cc}"},
    {"{rot} {r}", "{rot} {r}"},
    {"IM {im}", "im {im}"},
    {"RST {rst}", "rst {rst}"},
    {"JP {nn}", "jp {nn}"},
    {"CALL {nn}", "call {nn}"},
    {"DJNZ {e}", "djnz {e}"},
    {"JR {e}", "jr {e}"},
    {"SC {n}", "ld a,{n}\nout (0bbh),a"},
    {"SD {n}", "ld a,{n}\nout (0b3h),a"},
    {"GD DATA", "in a,(0b3h)"},
    // three tokens: the sign and the number are the offset byte
    {"JR {s}", "jr {s}"},
    {"DJNZ {s}", "djnz {s}"},
    // four tokens
    {"LD {r},{r2}", "ld {r},{r2}"},
    {"LD {r},{n}", "ld {r},{n}"},
    {"LD {rr},{nn}", "ld {rr},{nn}"},
    {"LD {X},{nn}", "ld {X},{nn}"},
    {"LD SP,HL", "ld sp,hl"},
    {"LD SP,{X}", "ld sp,{X}"},
    {"LD I,A", "ld i,a"},
    {"LD R,A", "ld r,a"},
    {"LD A,I", "ld a,i"},
    {"LD A,R", "ld a,r"},
    {"LD {x},{n}", "ld {x},{n}"},
    {"LD {rx},{x}", "ld {rx},{x}"},
    {"LD {x},{rx}", "ld {x},{rx}"},
    {"LD {x},{x2}", "ld {x},{x2}"},
    {"{alu3} A,{r}", "{alu3} a,{r}"},
    {"{alu3} A,{x}", "{alu3} a,{x}"},
    {"{alu3} A,{n}", "{alu3} a,{n}"},
    {"ADD HL,{rr}", "add hl,{rr}"},
    {"ADD {X},BC", "add {X},bc"},
    {"ADD {X},DE", "add {X},de"},
    {"ADD {X},{X}", "add {X},{X}"},
    {"ADD {X},SP", "add {X},sp"},
    {"ADC HL,{rr}", "adc hl,{rr}"},
    {"SBC HL,{rr}", "sbc hl,{rr}"},
    {"{incdec} (HL)", "{incdec} (hl)"},
    {"{alu1} (HL)", "{alu1} (hl)"},
    {"{rot} (HL)", "{rot} (hl)"},
    {"{bitop} {b},{r}", "{bitop} {b},{r}"},
    {"JP {cc},{nn}", "jp {cc},{nn}"},
    {"CALL {cc},{nn}", "call {cc},{nn}"},
    {"JR {jcc},{e}", "jr {jcc},{e}"},
    {"JP (HL)", "jp (hl)"},
    {"JP ({X})", "jp ({X})"},
    {"EX AF,AF'", "ex af,af'"},
    {"EX DE,HL", "ex de,hl"},
    {"IN (C)", "in f,(c)", Peer::Z80dasm},
    // five tokens
    {"JR {jcc},{s7}", "jr {jcc},{s7}"},
    // six tokens
    {"LD {r},(HL)", "ld {r},(hl)"},
    {"LD (HL),{r}", "ld (hl),{r}"},
    {"LD (HL),{n}", "ld (hl),{n}"},
    {"LD A,({bd})", "ld a,({bd})"},
    {"LD ({bd}),A", "ld ({bd}),a"},
    {"LD ({nn}),A", "ld ({nn}),a"},
    {"LD ({nn}),{rr}", "ld ({nn}),{rr}"},
    {"LD ({nn}),{X}", "ld ({nn}),{X}"},
    {"LD A,({nn})", "ld a,({nn})"},
    {"LD {rr},({nn})", "ld {rr},({nn})"},
    {"LD {X},({nn})", "ld {X},({nn})"},
    {"{alu3} A,(HL)", "{alu3} a,(hl)"},
    {"{bitop} {b},(HL)", "{bitop} {b},(hl)"},
    {"IN A,({n})", "in a,({n})"},
    {"IN {r},(C)", "in {r},(c)"},
    {"IN F,(C)", "in f,(c)", Peer::Z80dasm},
    {"OUT ({n}),A", "out ({n}),a"},
    {"OUT (C),{r}", "out (c),{r}"},
    {"OUT (C),0", "out (c),0", Peer::Z80dasm},
    {"EX (SP),HL", "ex (sp),hl"},
    {"EX (SP),{X}", "ex (sp),{X}"},
    {"{alu1} ({X}{d})", "{alu1} ({X}{d})"},
    {"{rot} ({X}{d})", "{rot} ({X}{d})"},
    {"{incdec} ({X}{d})", "{incdec} ({X}{d})"},
    // eight tokens
    {"{bitop} {b},({X}{d})", "{bitop} {b},({X}{d})"},
    {"LD ({X}{d}),{n}", "ld ({X}{d}),{n}"},
    {"LD {r},({X}{d})", "ld {r},({X}{d})"},
    {"LD ({X}{d}),{r}", "ld ({X}{d}),{r}"},
    {"{alu3} A,({X}{d})", "{alu3} a,({X}{d})"},
    // nine and eleven tokens: the register copies
    {"LD {r},{rot} ({X}{d})", "{rot} ({X}{d}) & ld {r},({X}{d})", Peer::Z80dasm},
    {"LD {r},{setres} {b},({X}{dp})", "{setres} {b},({X}{dp}) & ld {r},({X}{dp})", Peer::Z80dasm},
};

// A pair with its placeholders filled in. The monitor side may still hold an "@k", which can be
// resolved only once the line's address is known; the peer side may hold several instructions
// split by newlines.
struct Line {
  std::string monitor, peer;
};

// Every expansion of the family's placeholders, the same value in both columns.
void Expand(const std::string &mon, const std::string &peer, Peer tool, int index, std::vector<Line> &out) {
  // Takes the leftmost placeholder, puts each value of its set in turn into both columns and
  // recurses on the result. A line without a brace is finished, which ends the recursion. LD
  // {r},{r2} so gives 7 * 7 = 49 lines, with the right operand changing fastest.
  const size_t open = mon.find('{');
  if (open == std::string::npos) {
    out.push_back({mon, peer});
    return;
  }
  const size_t close = mon.find('}', open);
  const std::string name = mon.substr(open + 1, close - open - 1);
  const std::string key = "{" + name + "}";
  // An unknown name makes at() throw, so a misspelt placeholder cannot pass unnoticed. The name r2
  // borrows the set of r but keeps its own key, and is therefore replaced separately.
  const SpellingSet *set = nullptr;
  if (name == "X")
    set = &IndexRegs;
  else if (name == "x" || name == "x2")
    set = &Halves[index];
  else
    set = &Operands().at(name == "r2" ? "r" : name);
  for (size_t k = 0; k < set->size(); ++k) {
    const Spelling &s = (*set)[k];
    // Replaces every occurrence of the key. The loop ends because no spelling contains a brace.
    auto put = [&](std::string text, const std::string &value) {
      for (size_t at; (at = text.find(key)) != std::string::npos;)
        text.replace(at, key.size(), value);
      return text;
    };
    // Choosing a value for {X} also fixes the index, so an {x} further right would be a half of
    // that same register. The other placeholders hand the index on unchanged.
    Expand(put(mon, s.monitor), put(peer, tool == Peer::Pasmo ? s.pasmo : s.dasm), tool,
           name == "X" ? static_cast<int>(k) : index, out);
  }
}

std::vector<Line> LinesFor(Peer tool) {
  std::vector<Line> lines;
  for (const Family &f : Families) {
    if (f.tool != tool)
      continue;
    const std::string mon = f.monitor;
    // Families with halves but no {X} run over both index registers.
    const bool halvesOnly = mon.find("{x") != std::string::npos && mon.find("{X}") == std::string::npos;
    // Other families run once: {X} already covers both registers there, and a second pass would
    // only repeat the same lines.
    for (int index = 0; index < (halvesOnly ? 2 : 1); ++index)
      Expand(mon, f.peer, tool, index, lines);
  }
  return lines;
}

// "@k" becomes the absolute target address + k.
std::string WithTargets(std::string line, uint16_t address) {
  // Replaces the first "@" alone, which is enough as no template holds more than one relative
  // target.
  const size_t at = line.find('@');
  if (at == std::string::npos)
    return line;
  size_t end = at + 1;
  while (end < line.size() && (line[end] == '-' || std::isdigit(static_cast<unsigned char>(line[end]))))
    ++end;
  const int k = std::stoi(line.substr(at + 1, end - at - 1));
  char buf[8];
  // The cast wraps the target at 64K and keeps it to four digits, so the text with its # fits the
  // buffer. At 0x8000, "@-126" becomes #7F82.
  std::snprintf(buf, sizeof buf, "#%04X", static_cast<uint16_t>(address + k));
  return line.substr(0, at) + buf + line.substr(end);
}

// Must agree with the org line written for pasmo and the -g option given to z80dasm, or the
// absolute jump targets would no longer match.
constexpr uint16_t Origin = 0x8000;

// Assembles the lines one after the other from Origin; false at the first refusal.
bool AssembleAll(const std::vector<Line> &lines, std::vector<uint8_t> &code, std::vector<size_t> &starts) {
  for (const Line &l : lines) {
    // Each line is assembled at the place its bytes will take in the joined code. Pasmo's $ has
    // the same value there, so relative jumps can be compared.
    const uint16_t address = static_cast<uint16_t>(Origin + code.size());
    const std::string text = WithTargets(l.monitor, address);
    // Reports the text with its target filled in, then gives up: without the bytes of this line
    // the later addresses would not match the peer's.
    if (!MonitorAssembleLine(text, address)) {
      ADD_FAILURE() << "refused: \"" << text << "\"";
      return false;
    }
    starts.push_back(code.size());
    // Copied at once, because the next call overwrites the shared result.
    code.insert(code.end(), AsmCode, AsmCode + AsmCodeLength);
  }
  // One extra entry for the end, so line i covers starts[i] up to starts[i + 1], the last line
  // included.
  starts.push_back(code.size());
  return true;
}

// Formats the bytes from index from up to but not including to. The second limit is for the peer's
// output, which may be shorter than ours: the text then comes out short and the comparison fails
// without reading past the end.
std::string Hex(const std::vector<uint8_t> &bytes, size_t from, size_t to) {
  std::string out;
  char buf[4];
  for (size_t i = from; i < to && i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
    out += buf;
  }
  return out;
}

TEST(MonitorAssemblerPeers, PasmoAssemblesTheSameBytes) {
  if (!kvtest::HaveTool("pasmo"))
    GTEST_SKIP() << "pasmo is not installed";
  const std::vector<Line> lines = LinesFor(Peer::Pasmo);
  std::vector<uint8_t> ours;
  std::vector<size_t> starts;
  ASSERT_TRUE(AssembleAll(lines, ours, starts));

  kvtest::TempDir dir;
  std::string source = " org 8000h\n";
  for (const Line &l : lines) {
    // A peer text may be several instructions, one a line. For WC the jr stands three bytes in,
    // after the in and the rrca, so its $-3 is the start of the line.
    std::istringstream parts(l.peer);
    for (std::string part; std::getline(parts, part);)
      source += " " + part + "\n";
  }
  kvtest::WriteFileText(dir / "forms.asm", source);
  // Pasmo's messages go to a log file, which is printed when it exits with an error.
  ASSERT_EQ(kvtest::RunCommand("pasmo --bin '" + (dir / "forms.asm").string() + "' '" +
                               (dir / "forms.bin").string() + "' >'" + (dir / "pasmo.log").string() + "' 2>&1"),
            0)
      << kvtest::ReadFileText(dir / "pasmo.log");
  const std::vector<uint8_t> theirs = kvtest::ReadFileBytes(dir / "forms.bin");

  // Both sides are cut at our offsets, which works only while the lengths agree. After the first
  // line of another length the rest would be shifted, so ASSERT stops there and names the line
  // that caused it.
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string mine = Hex(ours, starts[i], starts[i + 1]);
    const std::string peer = Hex(theirs, starts[i], starts[i + 1]);
    ASSERT_EQ(mine, peer) << "\"" << WithTargets(lines[i].monitor, static_cast<uint16_t>(Origin + starts[i]))
                          << "\" against \"" << lines[i].peer << "\"";
  }
  // The loop looks no further than our last byte; this catches extra bytes at the end of pasmo's
  // output.
  EXPECT_EQ(ours.size(), theirs.size());
}

TEST(MonitorAssemblerPeers, Z80dasmReadsTheUndocumentedFormsBack) {
  if (!kvtest::HaveTool("z80dasm"))
    GTEST_SKIP() << "z80dasm is not installed";
  const std::vector<Line> lines = LinesFor(Peer::Z80dasm);
  std::vector<uint8_t> ours;
  std::vector<size_t> starts;
  ASSERT_TRUE(AssembleAll(lines, ours, starts));

  kvtest::TempDir dir;
  kvtest::WriteFileBytes(dir / "forms.bin", ours);
  ASSERT_EQ(kvtest::RunCommand("z80dasm -g 0x8000 '" + (dir / "forms.bin").string() + "' >'" +
                               (dir / "forms.txt").string() + "' 2>/dev/null"),
            0);
  // One instruction a line after the org line; z80dasm writes the forms it
  // calls undocumented as defb with the reading in a comment.
  std::vector<std::string> readings;
  std::istringstream text(kvtest::ReadFileText(dir / "forms.txt"));
  bool body = false;
  for (std::string row; std::getline(text, row);) {
    if (row.empty() || row[0] == ';')
      continue;
    // Only the first row with org is dropped as the header; the flag keeps later rows from being
    // skipped by the same test.
    if (row.find("org") != std::string::npos && !body) {
      body = true;
      continue;
    }
    // For a defb row the text behind the semicolon is the instruction, so it takes the place of
    // the row. Rows written as plain instructions pass through unchanged.
    if (row.rfind("\tdefb", 0) == 0 && row.find(';') != std::string::npos)
      row = row.substr(row.find(';') + 1);
    // Trims blanks and tabs at both ends, leaving text like "rlc (ix+07fh) & ld b,(ix+07fh)" to
    // compare.
    const size_t first = row.find_first_not_of(" \t");
    const size_t last = row.find_last_not_of(" \t");
    readings.push_back(first == std::string::npos ? "" : row.substr(first, last - first + 1));
  }
  // Must hold before the readings are indexed by line. It also fails when z80dasm splits one of
  // our instructions in two or joins two into one.
  ASSERT_EQ(readings.size(), lines.size());
  // EXPECT is enough here, as each reading stands on its own row and one mismatch does not shift
  // the others. SLL and SLI lines both read back as sli.
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(readings[i], lines[i].peer) << "\"" << lines[i].monitor << "\" gave "
                                          << Hex(ours, starts[i], starts[i + 1]);
}

} // namespace
