// The debugger assembler against two peers: one line of every form family
// assembled by pasmo, and the undocumented forms pasmo does not know read
// back by z80dasm.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "assembler/debugger_assembler.h"
#include "support/test_support.h"

namespace {

using kvtest::HaveTool;
using kvtest::ReadFileBytes;
using kvtest::ReadFileText;
using kvtest::RunCommand;
using kvtest::TempDir;
using kvtest::WriteFileBytes;
using kvtest::WriteFileText;

// Holds one instruction in two spellings. Ours goes to the debugger assembler. Peer is source text
// for pasmo in the first table and the exact text expected from z80dasm in the second, so there
// even spacing and letter case count.
struct PeerLine {
  const char *Ours; // hex mode
  // Relative jumps are counted from different points: our signed offset starts after the two-byte
  // instruction, while pasmo's $ is the address of the instruction itself. So JR +#05 pairs with
  // jr $+7, and JR -#80 with jr $-126.
  const char *Peer;
};

// One instance of each form family, in our syntax and in pasmo's.
const PeerLine PasmoLines[] = {
    {"NOP", "nop"}, {"HALT", "halt"}, {"DI", "di"}, {"LDIR", "ldir"}, {"NEG", "neg"}, {"RETN", "retn"},
    {"RLD", "rld"}, {"OUTD", "outd"}, {"RET", "ret"}, {"RET PE", "ret pe"},
    {"CALL #1234", "call 01234h"}, {"CALL NC,#4321", "call nc,04321h"},
    {"JP #BEEF", "jp 0BEEFh"}, {"JP M,#0001", "jp m,1"}, {"JP (HL)", "jp (hl)"}, {"JP (IX)", "jp (ix)"},
    {"JR #8040", "jr 08040h"}, {"JR +#05", "jr $+7"}, {"JR -#80", "jr $-126"}, {"JR NC,#7FC0", "jr nc,07FC0h"},
    {"JR Z,-#02", "jr z,$"}, {"DJNZ #8000", "djnz 08000h"}, {"DJNZ +#10", "djnz $+18"},
    {"RST #28", "rst 028h"}, {"PUSH DE", "push de"}, {"PUSH IY", "push iy"}, {"POP AF", "pop af"},
    {"POP IX", "pop ix"}, {"EX DE,HL", "ex de,hl"}, {"EX AF,AF'", "ex af,af'"}, {"EX (SP),HL", "ex (sp),hl"},
    {"EX (SP),IY", "ex (sp),iy"}, {"IM 1", "im 1"}, {"IM 2", "im 2"},
    {"IN D,(C)", "in d,(c)"}, {"IN A,(#FE)", "in a,(0FEh)"}, {"OUT (C),E", "out (c),e"},
    {"OUT (#7F),A", "out (07Fh),a"},
    {"RRC D", "rrc d"}, {"SLL H", "sll h"}, {"SRA (HL)", "sra (hl)"}, {"RL (IX-#03)", "rl (ix-3)"},
    {"SRL (IY+#7F)", "srl (iy+127)"},
    {"ADC A,E", "adc a,e"}, {"ADD A,IXH", "add a,ixh"}, {"SBC A,(HL)", "sbc a,(hl)"},
    {"ADD A,(IY-#10)", "add a,(iy-16)"}, {"ADC A,#99", "adc a,099h"}, {"SUB L", "sub l"}, {"XOR IYL", "xor iyl"},
    {"CP (HL)", "cp (hl)"}, {"OR (IX+#01)", "or (ix+1)"}, {"AND #0F", "and 0Fh"},
    {"ADD HL,SP", "add hl,sp"}, {"ADD IX,IX", "add ix,ix"}, {"ADD IY,DE", "add iy,de"},
    {"ADC HL,DE", "adc hl,de"}, {"SBC HL,HL", "sbc hl,hl"},
    {"INC E", "inc e"}, {"DEC IXL", "dec ixl"}, {"INC (HL)", "inc (hl)"}, {"DEC (IX+#22)", "dec (ix+34)"},
    {"INC SP", "inc sp"}, {"DEC BC", "dec bc"}, {"INC IY", "inc iy"},
    {"BIT 5,C", "bit 5,c"}, {"RES 2,(HL)", "res 2,(hl)"}, {"SET 6,(IY-#01)", "set 6,(iy-1)"},
    {"BIT 7,(IX+#40)", "bit 7,(ix+64)"},
    {"LD A,H", "ld a,h"}, {"LD A,IYL", "ld a,iyl"}, {"LD A,I", "ld a,i"}, {"LD A,R", "ld a,r"},
    {"LD A,#80", "ld a,080h"}, {"LD A,(HL)", "ld a,(hl)"}, {"LD A,(BC)", "ld a,(bc)"},
    {"LD A,(#5C00)", "ld a,(05C00h)"}, {"LD A,(IX+#09)", "ld a,(ix+9)"},
    {"LD I,A", "ld i,a"}, {"LD R,A", "ld r,a"},
    {"LD (HL),C", "ld (hl),c"}, {"LD (HL),#AA", "ld (hl),0AAh"}, {"LD (DE),A", "ld (de),a"},
    {"LD (#4000),A", "ld (04000h),a"}, {"LD (#4000),HL", "ld (04000h),hl"}, {"LD (#4000),DE", "ld (04000h),de"},
    {"LD (#4000),SP", "ld (04000h),sp"}, {"LD (#4000),IY", "ld (04000h),iy"},
    {"LD (IX-#05),L", "ld (ix-5),l"}, {"LD (IY+#06),#07", "ld (iy+6),7"},
    {"LD BC,#1234", "ld bc,01234h"}, {"LD IX,#FFFF", "ld ix,0FFFFh"}, {"LD DE,(#2000)", "ld de,(02000h)"},
    {"LD HL,(#2000)", "ld hl,(02000h)"}, {"LD IY,(#2000)", "ld iy,(02000h)"}, {"LD SP,(#2000)", "ld sp,(02000h)"},
    {"LD SP,HL", "ld sp,hl"}, {"LD SP,IX", "ld sp,ix"},
    {"LD B,E", "ld b,e"}, {"LD C,IXH", "ld c,ixh"}, {"LD D,#44", "ld d,044h"}, {"LD E,(HL)", "ld e,(hl)"},
    {"LD B,(IY-#80)", "ld b,(iy-128)"}, {"LD H,D", "ld h,d"}, {"LD L,#55", "ld l,055h"},
    {"LD H,(IX+#02)", "ld h,(ix+2)"}, {"LD L,(HL)", "ld l,(hl)"},
    {"LD IXH,B", "ld ixh,b"}, {"LD IYL,IYH", "ld iyl,iyh"}, {"LD IXL,#33", "ld ixl,033h"},
};

// The undocumented forms pasmo has no syntax for, as z80dasm -u prints them.
const PeerLine Z80dasmLines[] = {
    {"IN (C)", "in f,(c)"},
    {"OUT (C),0", "out (c),0"},
    {"LD B,RLC (IX+#05)", "rlc (ix+005h) & ld b,(ix+005h)"},
    {"LD E,SRL (IY-#02)", "srl (iy-002h) & ld e,(iy-002h)"},
    {"LD A,RES 0,(IY-#01)", "res 0,(iy-001h) & ld a,(iy-001h)"},
    {"LD L,SET 0,(IX+#01)", "set 0,(ix+001h) & ld l,(ix+001h)"},
    {"LD H,SLL (IX+#7F)", "sli (ix+07fh) & ld h,(ix+07fh)"},
};

// Assembles the lines as one continuous program, each at the address where the previous one ended,
// because a JR or DJNZ with a target encodes a distance from its own address. In PasmoLines the 16
// lines before JR #8040 take 30 bytes, so it stands at 0x801E and encodes 0x8040 - 0x8020 = 0x20.
std::vector<std::vector<uint8_t>> AssembleAll(const PeerLine *lines, size_t n, uint16_t origin) {
  std::vector<std::vector<uint8_t>> out;
  uint16_t address = origin;
  for (size_t k = 0; k < n; ++k) {
    AsmResult r;
    DebuggerAssembleLine(lines[k].Ours, true, address, r);
    EXPECT_TRUE(r.Ok) << lines[k].Ours;
    // A refused line adds an empty entry, so result k still belongs to lines[k] and the callers
    // can index both together.
    out.emplace_back(r.Bytes, r.Bytes + (r.Ok ? r.Count : 0));
    address = static_cast<uint16_t>(address + out.back().size());
  }
  return out;
}

// Builds the same program with both assemblers, then walks pasmo's binary in slices as long as our
// encodings, so that a mismatch names the line it came from.
TEST(DebuggerAssemblerPeers, EveryFormFamilyAgreesWithPasmo) {
  if (!HaveTool("pasmo"))
    GTEST_SKIP() << "pasmo is not installed";
  const size_t n = sizeof(PasmoLines) / sizeof(PasmoLines[0]);
  auto ours = AssembleAll(PasmoLines, n, 0x8000);
  TempDir dir;
  // This origin has to equal the 0x8000 given to AssembleAll, or the JR and DJNZ lines with
  // targets would get different offsets in the two programs.
  std::string source = " org 08000h\n";
  for (const auto &l : PasmoLines)
    source += std::string(" ") + l.Peer + "\n";
  WriteFileText(dir / "forms.asm", source);
  ASSERT_EQ(RunCommand("pasmo --bin '" + (dir / "forms.asm").string() + "' '" + (dir / "forms.bin").string() + "'"),
            0);
  std::vector<uint8_t> peer = ReadFileBytes(dir / "forms.bin");
  size_t at = 0;
  for (size_t k = 0; k < n; ++k) {
    // The bound is checked before slicing, since iterators past the end of peer would be undefined
    // behaviour. The checks in this loop are fatal because one encoding of a different length
    // shifts the slices after it.
    ASSERT_LE(at + ours[k].size(), peer.size()) << PasmoLines[k].Ours;
    std::vector<uint8_t> theirs(peer.begin() + at, peer.begin() + at + ours[k].size());
    ASSERT_EQ(ours[k], theirs) << PasmoLines[k].Ours << " / " << PasmoLines[k].Peer;
    at += ours[k].size();
  }
  // Catches leftover bytes, such as a longer pasmo encoding of the last line whose first bytes
  // equal ours.
  EXPECT_EQ(at, peer.size());
}

// Works in the opposite direction to the pasmo test: our bytes are joined into one flat binary,
// disassembled, and the printed text is compared.
TEST(DebuggerAssemblerPeers, UndocumentedFormsReadBackByZ80dasm) {
  if (!HaveTool("z80dasm"))
    GTEST_SKIP() << "z80dasm is not installed";
  const size_t n = sizeof(Z80dasmLines) / sizeof(Z80dasmLines[0]);
  auto ours = AssembleAll(Z80dasmLines, n, 0x8000);
  std::vector<uint8_t> code;
  for (const auto &b : ours)
    code.insert(code.end(), b.begin(), b.end());
  TempDir dir;
  WriteFileBytes(dir / "forms.bin", code);
  ASSERT_EQ(RunCommand("z80dasm -u -g 0x8000 -o '" + (dir / "forms.lst").string() + "' '" +
                       (dir / "forms.bin").string() + "' 2>/dev/null"),
            0);
  // Instruction lines start with a tab; the header has org and comments.
  std::istringstream listing(ReadFileText(dir / "forms.lst"));
  std::vector<std::string> texts;
  for (std::string line; std::getline(listing, line);) {
    if (line.empty() || line[0] != '\t' || line.find("org") != std::string::npos)
      continue;
    // The index of the last visible character also serves as the length, because the copy starts
    // at 1 to skip the tab. In a tab followed by "out (c),0" the last index is 9, and the text has
    // 9 characters.
    size_t end = line.find_last_not_of(" \t");
    texts.push_back(line.substr(1, end));
  }
  // An encoding that z80dasm splits into two instructions, or merges with its neighbour, changes
  // the count. The check is fatal because the loop below indexes texts up to n.
  ASSERT_EQ(texts.size(), n);
  for (size_t k = 0; k < n; ++k)
    EXPECT_EQ(texts[k], Z80dasmLines[k].Peer) << Z80dasmLines[k].Ours;
}

} // namespace
