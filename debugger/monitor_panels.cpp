/*
 * Draws the monitors' panels on the text screen and finds where the instruction before the listing
 * starts. The listing panels begin at a running address in the view, save it in MonitorHome and
 * then advance it line by line, so a caller that wants the same place again must first copy the
 * home address back. The disassembly pass also leaves the line addresses, scroll targets and
 * step-over data that the key handlers use. The stack, dump and flag panels print only what
 * differs from the copies cached in the view, so those copies must match the screen.
 */
#include "debugger/monitor_panels.h"

#include <array>
#include <initializer_list>

#include "cpu/byte_text.h"
#include "frontend/text_screen.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"

namespace {

// Panel attributes.
constexpr uint8_t AttrPanel = 0x20;
// Must differ from AttrPanel: the stack and dump panels read a frame cell's attribute back from
// the screen to learn whether the focus has changed since the frame was drawn.
constexpr uint8_t AttrActiveFrame = 0x2E;
constexpr uint8_t AttrTitle = 0x0E;
constexpr uint8_t AttrSelected = 0x1F;
constexpr uint8_t AttrBreak = 0x4F;
// A breakpoint line under the cursor needs its own colour, since the cursor bar is painted over
// AttrBreak and would otherwise hide the mark.
constexpr uint8_t AttrSelectedBreak = 0x14;
constexpr uint8_t AttrDimmed = 0x27;

constexpr uint8_t MarkerChar = 16; // right-pointing triangle

using Table = std::array<uint8_t, 256>;

// Later calls overwrite earlier ones, so the table builders put the broad ranges first and the
// exceptions after them.
constexpr void Set(Table &t, std::initializer_list<int> ops, uint8_t v) {
  for (int op : ops)
    t[op] = v;
}
constexpr void SetRange(Table &t, int from, int to, uint8_t v) {
  for (int op = from; op <= to; ++op)
    t[op] = v;
}

constexpr Table MakeMainLengths() {
  Table t{};
  // One byte is the default; the lists below name just the opcodes with operands. 3E, for example,
  // becomes 2 and C3 becomes 3.
  SetRange(t, 0, 255, 1);
  Set(t, {0x01, 0x11, 0x21, 0x31, 0x22, 0x2A, 0x32, 0x3A}, 3);
  Set(t, {0xC3, 0xC2, 0xCA, 0xD2, 0xDA, 0xE2, 0xEA, 0xF2, 0xFA}, 3);       // JP
  Set(t, {0xCD, 0xC4, 0xCC, 0xD4, 0xDC, 0xE4, 0xEC, 0xF4, 0xFC}, 3);       // CALL
  Set(t, {0x06, 0x0E, 0x16, 0x1E, 0x26, 0x2E, 0x36, 0x3E}, 2);             // LD r,n
  Set(t, {0x10, 0x18, 0x20, 0x28, 0x30, 0x38}, 2);                         // DJNZ, JR
  Set(t, {0xC6, 0xCE, 0xD6, 0xDE, 0xE6, 0xEE, 0xF6, 0xFE, 0xD3, 0xDB}, 2); // ALU n, OUT, IN
  // The four prefix marks lie above every real length, so a comparison with 2 or 3 can never take
  // a prefix for a complete instruction.
  t[0xCB] = 5;
  t[0xDD] = 6;
  t[0xED] = 7;
  t[0xFD] = 8;
  return t;
}

constexpr Table MakeIndexedLengths() {
  Table t{};
  // The count leaves out the DD or FD itself but includes the displacement: DD 36 d n gives 3 here
  // and is four bytes in memory.
  Set(t, {0x21, 0x22, 0x2A, 0x36}, 3);
  Set(t, {0x26, 0x2E, 0x34, 0x35, 0x46, 0x4E, 0x56, 0x5E, 0x66, 0x6E, 0x7E}, 2);
  SetRange(t, 0x70, 0x75, 2);
  Set(t, {0x77, 0x86, 0x8E, 0x96, 0x9E, 0xA6, 0xAE, 0xB6, 0xBE}, 2);
  Set(t, {0x09, 0x19, 0x29, 0x39, 0x23, 0x2B}, 1);
  Set(t, {0x24, 0x25, 0x2C, 0x2D, 0x44, 0x45, 0x4C, 0x4D, 0x54, 0x55, 0x5C, 0x5D}, 1); // index halves
  SetRange(t, 0x60, 0x65, 1);
  SetRange(t, 0x67, 0x6D, 1);
  Set(t, {0x6F, 0x7C, 0x7D, 0x84, 0x85, 0x8C, 0x8D, 0x94, 0x95, 0x9C, 0x9D}, 1);
  Set(t, {0xA4, 0xA5, 0xAC, 0xAD, 0xB4, 0xB5, 0xBC, 0xBD}, 1);
  Set(t, {0xE1, 0xE3, 0xE5, 0xE9, 0xF9}, 1);
  // The mark 9 keeps DD CB and FD CB out of the length comparisons; the step back recognises these
  // four-byte forms by the prefix pair instead.
  t[0xCB] = 9;
  return t;
}

constexpr Table MakeEDLengths() {
  Table t{};
  SetRange(t, 0x40, 0x7F, 1);
  // These two clear entries that the range above has just set, so they have to come after it.
  t[0x77] = 0;
  t[0x7F] = 0;
  // The forms with a 16-bit address: ED 43 nn nn counts 3 after the prefix, four bytes in all.
  Set(t, {0x43, 0x4B, 0x53, 0x5B, 0x63, 0x6B, 0x73, 0x7B}, 3);
  SetRange(t, 0xA0, 0xA3, 1);
  SetRange(t, 0xA8, 0xAB, 1);
  SetRange(t, 0xB0, 0xB3, 1);
  SetRange(t, 0xB8, 0xBB, 1);
  return t;
}

// View addresses are held in 32 bits, so each sum is cut back to the 64K space here: FFFF + 1
// becomes 0000.
inline uint16_t W16(uint32_t v) { return static_cast<uint16_t>(v); }

// While a panel is drawn line by line: where a scroll by one line and by a
// page would start, from the address after line i.
void NoteScroll(int i, int lines, uint32_t next, uint32_t &scrollLine, uint32_t &scrollPage) {
  if (i == 0)
    scrollLine = next;
  else if (i == lines - 2)
    scrollPage = next;
}

// Decimal right-aligned in width columns.
std::string DecRight(uint32_t v, size_t width) {
  // A number wider than the column comes back whole, not cut; 65535 just fills the five columns
  // used for addresses.
  std::string s = std::to_string(v);
  return s.size() < width ? std::string(width - s.size(), ' ') + s : s;
}
// Decimal text has no padding, so its width varies from one to five digits; callers print it into
// a box that has just been blanked.
std::string WordText(uint32_t v) { return MonitorDecimal ? std::to_string(v & 0xFFFF) : HexWord(W16(v)); }
std::string ByteText(uint32_t v) {
  return MonitorDecimal ? std::to_string(v & 0xFF) : HexByte(static_cast<uint8_t>(v));
}
// An address at the start of a line: four hex digits after a blank, or five decimal columns.
std::string AddressColumn(uint32_t a) { return MonitorDecimal ? DecRight(a & 0xFFFF, 5) : " " + HexWord(W16(a)); }

bool IsPrefix(uint8_t b) { return b == 0xDD || b == 0xFD || b == 0xCB || b == 0xED; }
bool IsIndexPrefix(uint8_t b) { return b == 0xDD || b == 0xFD; }

// F8 steps over calls, restarts, DJNZ, the repeating block instructions and
// (as the monitor always has) the opcode of LD A,C.
uint8_t StepsOver(uint8_t b0, uint8_t b1) {
  // Masking with C7 drops bits 3 to 5, so one test covers all eight restarts and the next all
  // eight conditional calls: D4 & C7 is C4. The plain CALL, CD, fits neither and is named
  // separately.
  if ((b0 & 0xC7) == 0xC7 || (b0 & 0xC7) == 0xC4 || b0 == 0x79 || b0 == 0x10 || b0 == 0xCD)
    return 1;
  if (b0 == 0xED && ((b1 >= 0xB0 && b1 <= 0xB3) || (b1 >= 0xB8 && b1 <= 0xBB)))
    return 1;
  return 0;
}

} // namespace

// The header's extern declarations give these const arrays external linkage; without that include
// they would be private to this translation unit. The builders are constexpr, so the tables are
// ready before any code runs.
const std::array<uint8_t, 256> OpLengthMain = MakeMainLengths();
const std::array<uint8_t, 256> OpLengthIndexed = MakeIndexedLengths();
const std::array<uint8_t, 256> OpLengthED = MakeEDLengths();

void DrawMonitorPorts(const MonitorCpu &cpu) {
  DrawFrameBox(3, 62, 4, 18, AttrPanel, 2, ' ');
  PrintAt(2, 62, AttrTitle, "  Port   D01234567");
  struct PortRow {
    const char *Name;
    uint8_t Value;
    bool Used; // the port exists on this family
  };
  // The port values are the machine's own whichever CPU the monitor is for; only the window names
  // further down come from cpu. A port the family lacks is still printed, but dimmed.
  const PortRow rows[4] = {
      {"7FFD=", Port7FFD, true},
      {"1FFD=", Port1FFD, MachineFamily == FamilyKay1024 || MachineFamily == FamilyScorpion},
      {"DFFD=", PortDFFD, MachineFamily == FamilyProfi},
      {"EFF7=", PortEFF7, true},
  };
  for (int i = 0; i < 4; ++i) {
    const uint8_t attr = rows[i].Used ? AttrPanel : AttrDimmed;
    PrintAt(3 + i, 63, attr, rows[i].Name + ByteText(rows[i].Value));
    PrintAt(3 + i, 72, attr, BinByte(rows[i].Value));
  }

  DrawFrameBox(21, 70, 4, 10, AttrPanel, 2, ' ');
  PrintAt(20, 70, AttrTitle, "  Memory  ");
  static const char *const WindowStarts[4] = {"0000", "4000", "8000", "C000"};
  for (int w = 0; w < 4; ++w) {
    PrintAt(21 + w, 70, AttrPanel, WindowStarts[w]);
    PrintAt(21 + w, 75, AttrPanel, cpu.WindowName(w));
  }
  PresentMenuScreen();
}

void DrawMonitorDisasm(const MonitorCpu &cpu) {
  MonitorView &v = *cpu.View;
  DrawFrameBox(13, 13, 12, 34, AttrPanel, 2, ' ');
  if (MonitorPanel == 0)
    DrawFrame(13, 13, 12, 34, AttrActiveFrame, 2);
  PrintAt(25, 45, AttrTitle, "1");
  // Has to be saved before the loop, which moves DisasmTop on to the address after the last line.
  v.MonitorHome.Disasm = v.DisasmTop;
  DisasmLine line;
  for (int i = 0; i < DisasmLines; ++i) {
    const int row = 13 + i;
    const uint16_t a = W16(v.DisasmTop);
    // The key handlers find the instruction under the cursor through this table, for breakpoints
    // and for assembling, so it must describe the lines now on the screen.
    v.MonitorLineAddrs[i] = a;
    if (MonitorDecimal)
      PrintAt(row, 13, AttrPanel, DecRight(a, 5));
    else
      PrintAt(row, 14, AttrPanel, HexWord(a));
    Disassemble(a, true, cpu.Source, line);
    PrintAt(row, 20, AttrPanel, line.Bytes);
    if (a == (cpu.Regs->PC & 0xFFFF))
      PrintAt(row, 19, AttrPanel, std::string(1, static_cast<char>(MarkerChar)));
    PrintAt(row, 29, AttrPanel, line.Text);
    // Recolours the whole row after the prints, because each PrintAt has set its own cells back to
    // AttrPanel.
    RecolorRect(row, 13, 1, 34, cpu.Breaks[a] ? AttrBreak : AttrPanel);
    // Step over works from the line under the cursor, which is the one at PC after an opening or a
    // step. For a three-byte CALL at 8000 the temporary breakpoint address becomes 8003.
    if (i == v.DisasmSel) {
      v.StepOverAddr = W16(a + line.Length);
      v.StepOverOk = StepsOver(cpu.ReadByte(a), cpu.ReadByte(W16(a + 1)));
    }
    v.DisasmTop = W16(a + line.Length);
    NoteScroll(i, DisasmLines, v.DisasmTop, v.DisasmScrollLine, v.DisasmScrollPage);
  }
  // Painted last so that it covers the row's breakpoint colour, and only while this panel has the
  // focus.
  if (MonitorPanel == 0)
    RecolorRect(13 + v.DisasmSel, 13, 1, 34,
                cpu.Breaks[v.MonitorLineAddrs[v.DisasmSel]] ? AttrSelectedBreak : AttrSelected);
  PresentMenuScreen();
}

void DrawMonitorStack(const MonitorCpu &cpu) {
  MonitorView &v = *cpu.View;
  const uint8_t frame = MonitorPanel == 1 ? AttrActiveFrame : AttrPanel;
  // The screen itself remembers which frame was drawn: the cell left of the text tells whether the
  // focus has changed, and an unchanged frame is not drawn again.
  if (GetCellAttr(13, 48) != frame) {
    DrawFrame(13, 49, 12, 11, frame, 2);
    PrintAt(12, 49, AttrTitle, "   Stack   ");
  }
  PrintAt(25, 58, AttrTitle, "2");
  v.MonitorHome.Stack = v.StackViewTop;
  for (int i = 0; i < StackLines; ++i) {
    const int row = 13 + i;
    const uint16_t a = W16(v.StackViewTop);
    const uint16_t w = cpu.ReadWord(a);
    // Both layouts are 11 characters wide with a blank at index 5, which is where the SP marker
    // goes: "65535 65535" or " FFFF  FFFF".
    std::string text = MonitorDecimal ? DecRight(a, 5) + " " + DecRight(w, 5) : " " + HexWord(a) + "  " + HexWord(w);
    if (a == (cpu.Regs->SP & 0xFFFF))
      text[5] = static_cast<char>(MarkerChar);
    // The marker is part of the compared text, so a line is also reprinted when SP moves onto it
    // or away from it. A print resets the row to AttrPanel, hence the highlight check comes
    // afterwards.
    if (text != v.StackLineShown[i]) {
      v.StackLineShown[i] = text;
      PrintAt(row, 49, AttrPanel, text);
    }
    const uint8_t want = (i == v.StackSel && MonitorPanel == 1) ? AttrSelected : AttrPanel;
    if (GetCellAttr(row, 49) != want)
      RecolorRect(row, 49, 1, 11, want);
    v.StackViewTop = W16(a + 2);
    NoteScroll(i, StackLines, v.StackViewTop, v.StackScrollLine, v.StackScrollPage);
  }
  PresentMenuScreen();
}

void DrawMonitorMemory(const MonitorCpu &cpu) {
  MonitorView &v = *cpu.View;
  const uint8_t frame = MonitorPanel == 2 ? AttrActiveFrame : AttrPanel;
  // As for the stack, a cell of the frame tells whether the focus has changed since it was drawn.
  if (GetCellAttr(3, 18) != frame)
    DrawFrame(3, 19, 8, 41, frame, 2);
  PrintAt(11, 58, AttrTitle, "3");
  v.MonitorHome.Dump = v.DumpAddress;
  for (int i = 0; i < DumpRows; ++i) {
    const uint16_t a = W16(v.DumpAddress);
    // The address takes five columns and two blanks follow, so the first byte lands in column 26
    // and byte j in 26 + 3 * j. The cursor arithmetic below and in the key handler relies on this
    // layout.
    std::string text = AddressColumn(a) + "  ";
    std::string chars;
    for (int j = 0; j < 8; ++j) {
      const uint8_t b = cpu.ReadByte(W16(a + j));
      text += HexByte(b) + " ";
      if (b != 0x0A) // a line feed adds no character, as it always has
        chars += static_cast<char>(b);
    }
    text += " " + chars + " ";
    if (text != v.DumpLineShown[i]) {
      v.DumpLineShown[i] = text;
      PrintAt(3 + i, 19, AttrPanel, text);
    }
    v.DumpAddress = W16(a + 8);
    NoteScroll(i, DumpRows, v.DumpAddress, v.DumpScrollLine, v.DumpScrollPage);
  }
  const uint8_t cursor = MonitorPanel == 2 ? AttrSelected : AttrPanel;
  // The cursor marks the cell twice, in the hex part and in the character part. For column 7 these
  // are screen columns 47 and 58.
  RecolorRect(3 + v.DumpRow, 26 + 3 * v.DumpCol, 1, 2, cursor);
  RecolorRect(3 + v.DumpRow, 51 + v.DumpCol, 1, 1, cursor);
  PresentMenuScreen();
}

void DrawMonitorCpu(const MonitorCpu &cpu) {
  DrawMonitorFdc();
  DrawMonitorAY();
  Z80Regs &r = *cpu.Regs;
  MonitorView &v = *cpu.View;
  DrawFrameBox(3, 2, 22, 9, AttrPanel, 2, ' ');
  if (MonitorPanel == 3)
    DrawFrame(3, 2, 22, 9, AttrActiveFrame, 2);
  PrintAt(25, 9, AttrTitle, "4");
  PrintAt(2, 2, AttrTitle, "   CPU   ");
  // Has to precede the reading of r.R, which would otherwise lack the refresh steps counted since
  // the last fold.
  cpu.FoldR();
  // A is the low byte of AF and F the next one; the alternate pair follows in the upper 16 bits,
  // A' at 16 and F' at 24.
  const uint8_t f = RegHi(r.AF);
  struct Line {
    int Col;
    std::string Text;
  };
  // The order is shared with the editor, which picks the register by index: 0 is PC, 7 is A, 18 is
  // IFF2. The last two lines, T and I2V, are display only. A line moved here must move there too.
  const Line lines[21] = {
      {2, "PC =" + WordText(r.PC)},
      {2, "SP =" + WordText(r.SP)},
      {2, "IY =" + WordText(r.IY)},
      {2, "IX =" + WordText(r.IX)},
      {2, "HL =" + WordText(r.HL)},
      {2, "DE =" + WordText(r.DE)},
      {2, "BC =" + WordText(r.BC)},
      {3, "A =" + ByteText(RegLo(r.AF))},
      {3, "F =" + ByteText(f)},
      {3, "I =" + ByteText(r.I)},
      {3, "R =" + ByteText(r.R)},
      {2, "HL'=" + WordText(r.HLAlt)},
      {2, "DE'=" + WordText(r.DEAlt)},
      {2, "BC'=" + WordText(r.BCAlt)},
      {3, "A'=" + ByteText(r.AF >> 16)},
      {3, "F'=" + ByteText(r.AF >> 24)},
      {2, "IntMode=" + std::to_string(r.IM)},
      {2, r.IFF1 ? "iff1=1" : "iff1=0"},
      {2, r.IFF2 ? "iff2=1" : "iff2=0"},
      {2, "T=" + std::to_string(r.Tacts)},
      {2, "I2V=" + WordText(cpu.ReadWord(W16(((r.I & 0xFF) << 8) | 0xFF)))},
  };
  for (int i = 0; i < 21; ++i)
    PrintAt(3 + i, lines[i].Col, AttrPanel, lines[i].Text);
  // The flag box is drawn only when F differs from the copy in the view, so that copy has to be
  // spoilt whenever something else has drawn over the screen.
  if (f != v.FlagsShown) {
    v.FlagsShown = f;
    DrawFrameBox(3, 13, 8, 4, AttrPanel, 2, ' ');
    PrintAt(2, 13, AttrTitle, "Flag");
    static const char *const Names[8] = {"S=", "Z=", "b5=", "H=", "b3=", "P=", "N=", "C="};
    for (int i = 0; i < 8; ++i) {
      const std::string name = Names[i];
      // Bit 7 comes first. The three-character names start one column further left so that all the
      // values line up.
      PrintAt(3 + i, name.size() == 3 ? 13 : 14, AttrPanel, name + ((f >> (7 - i)) & 1 ? "1" : "0"));
    }
  }
  if (MonitorPanel == 3)
    RecolorRect(3 + v.CpuSel, 2, 1, 9, AttrSelected);
  PresentMenuScreen();
}

void DrawMonitorAY() {
  DrawFrameBox(9, 62, 16, 3, AttrPanel, 1, ' ');
  DrawFrame(9, 62, 16, 6, AttrPanel, 2);
  PrintAt(8, 62, AttrTitle, "AY-8910 ");
  for (int i = 0; i < 16; ++i) {
    PrintAt(9 + i, 62, AttrPanel, std::string(i < 10 ? "R0" : "R1") + static_cast<char>('0' + i % 10));
    PrintAt(9 + i, 66, AttrPanel, MonitorDecimal ? DecRight(AYRegs[i], 3) : HexByte(AYRegs[i]));
  }
  PresentMenuScreen();
}

void DrawMonitorFdc() {
  DrawFrameBox(9, 70, 10, 10, AttrPanel, 2, ' ');
  PrintAt(8, 69, AttrTitle, " KP1818VG93");
  struct Reg {
    const char *Name; // seven characters; hex mode adds a blank
    uint8_t Value;
  };
  const Reg regs[6] = {
      {"COMAND:", WD1793.Command}, {" STATE:", WD1793.Status}, {" TRACK:", WD1793.Track},
      {"SECTOR:", WD1793.Sector},  {"  DATA:", WD1793.Data},   {"SYSTEM:", BetaSysRead()},
  };
  // Both forms fill ten columns: seven for the name, then three decimal digits, or a blank and two
  // hex digits.
  for (int i = 0; i < 6; ++i)
    PrintAt(9 + i, 70, AttrPanel,
            MonitorDecimal ? regs[i].Name + DecRight(regs[i].Value, 3)
                           : std::string(regs[i].Name) + " " + HexByte(regs[i].Value));
  const uint8_t drive = WD1793.Drive & 3;
  PrintAt(15, 70, AttrPanel, std::string(" DRIVE: ") + static_cast<char>('A' + drive));
  PrintAt(16, 70, AttrPanel, std::string("  SIDE: ") + static_cast<char>('0' + WD1793.Side[drive]));
  PrintAt(17, 70, AttrPanel, std::string("   DOS: ") + static_cast<char>('0' + TrdosActive));
  PresentMenuScreen();
}

void MonitorStepBackOn(const MonitorCpu &cpu) {
  // A reference into the view: only the home address moves, and the caller has to copy it to
  // DisasmTop before drawing.
  uint32_t &top = cpu.View->MonitorHome.Disasm;
  const uint16_t t = W16(top);
  auto at = [&](int back) { return cpu.ReadByte(W16(t - back)); };
  // Four bytes back: DD CB / FD CB, or a three-byte indexed or ED tail.
  {
    // Bytes can't be decoded backwards with certainty, so the longest form is tried first and the
    // first fit wins. ReadWord is little-endian, so DD followed by CB reads as CBDD.
    const uint16_t pair = cpu.ReadWord(W16(t - 4));
    const uint8_t b = at(4), x = at(3);
    if (pair == 0xCBDD || pair == 0xCBFD || (IsIndexPrefix(b) && OpLengthIndexed[x] == 3) ||
        (b == 0xED && OpLengthED[x] == 3)) {
      top = W16(t - 4);
      return;
    }
  }
  {
    // With C3 00 80 at 8000 and the listing at 8003, the byte three back is C3 with length 3, so
    // the home becomes 8000, provided the four-byte test did not fit first.
    const uint8_t b = at(3), x = at(2);
    if ((IsIndexPrefix(b) && OpLengthIndexed[x] == 2) || (b == 0xED && OpLengthED[x] == 2) ||
        (!IsPrefix(b) && OpLengthMain[b] == 3)) {
      top = W16(t - 3);
      return;
    }
  }
  {
    // CB needs no table, as the prefix and one opcode byte always make two bytes.
    const uint8_t b = at(2), x = at(1);
    if ((IsIndexPrefix(b) && OpLengthIndexed[x] == 1) || (b == 0xED && OpLengthED[x] == 1) || b == 0xCB ||
        (!IsPrefix(b) && OpLengthMain[b] == 2)) {
      top = W16(t - 2);
      return;
    }
  }
  // Nothing longer fits, so one byte is taken as the instruction; each call therefore moves the
  // listing by one to four bytes.
  top = W16(t - 1);
}

// Parameterless forms bound to the main Z80. The AY and disk controller panels show machine state
// and take no CPU, so their versions for the two monitors draw the same thing.
void MonitorDrawPorts() { DrawMonitorPorts(MainMonitorCpu); }
void MonitorDrawDisasm() { DrawMonitorDisasm(MainMonitorCpu); }
void MonitorDrawStack() { DrawMonitorStack(MainMonitorCpu); }
void MonitorDrawMemory() { DrawMonitorMemory(MainMonitorCpu); }
void MonitorDrawCpu() { DrawMonitorCpu(MainMonitorCpu); }
void MonitorDrawAY() { DrawMonitorAY(); }
void MonitorDrawFdc() { DrawMonitorFdc(); }
void MonitorStepBack() { MonitorStepBackOn(MainMonitorCpu); }

void MonitorGSDrawPorts() { DrawMonitorPorts(GSMonitorCpu); }
void MonitorGSDrawDisasm() { DrawMonitorDisasm(GSMonitorCpu); }
void MonitorGSDrawStack() { DrawMonitorStack(GSMonitorCpu); }
void MonitorGSDrawMemory() { DrawMonitorMemory(GSMonitorCpu); }
void MonitorGSDrawCpu() { DrawMonitorCpu(GSMonitorCpu); }
void MonitorGSDrawAY() { DrawMonitorAY(); }
void MonitorGSDrawFdc() { DrawMonitorFdc(); }
void MonitorStepBackGS() { MonitorStepBackOn(GSMonitorCpu); }
