// Export of the map as Z80 source: a program that synchronises with the
// frame interrupt and writes port FE once per run of equal cells, padding
// every run with delay instructions to exactly its length in T-states.
#include "border/border_creator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/file_helpers.h"

namespace {

// One OUT lasts as long as 12 map cells, since a cell is one T-state. Every length calculation in
// the export rests on this number.
constexpr int OutTacts = 12; // OUT (C),r

// Delay snippets by the T-states they take; empty where there is none.
const char *const BorderDelayStrings[16] = {
    "", "", "", "",
    "nop:",               // 4
    "ret m:",             // 5: RET M does not return, S is clear
    "inc sp:",            // 6: SP is restored after the rows
    "add a,0:",           // 7
    "nop:nop:",           // 8
    "nop:ret m:",         // 9
    "nop:inc sp:",        // 10
    "nop:add a,0:",       // 11
    "",                   // 12: an OUT piece instead
    "nop:nop:ret m:",     // 13
    "nop:ret m:ret m:",   // 14
    "ret m:ret m:ret m:", // 15
};

// A stretch of neighbouring cells in one line that show the same slot. Slot is always 0 to 7,
// because LineRuns folds larger map values into the background.
struct BorderSegment {
  uint8_t Slot;
  int Length;
};

// Cuts a line wherever the effective slot changes, so the lengths add up to 224. Cells holding 0
// and 9 fall into one run, as both count as the background. Runs stop at the line's end even when
// the next line goes on in the same colour.
std::vector<BorderSegment> LineRuns(int line) {
  std::vector<BorderSegment> runs;
  const uint8_t *cells = &BorderMap[line * BorderTacts];
  for (int t = 0; t < BorderTacts; ++t) {
    const uint8_t s = BorderEffectiveSlot(cells[t]);
    // The empty test has to come first: back() on an empty vector is undefined. A new run starts
    // at length 0 and the increment below counts its first cell.
    if (runs.empty() || runs.back().Slot != s)
      runs.push_back({s, 0});
    ++runs.back().Length;
  }
  return runs;
}

// One line of the head or the tail: a label padded to 13 columns (or 13
// blanks), the statement and what follows it; or a text from column 1.
struct SourceLine {
  const char *Label;     // null: none
  const char *Statement; // null: no text
  const char *After;
  bool FromColumn1;
};

// The tabs are macros because the tables join them to other string literals at compile time, which
// a constant could not do. They are undefined again after the tables.
#define T1 "\t"
#define T2 "\t\t"
#define T3 "\t\t\t"

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// Follows the rows in the source. SP comes back from STACK first, since the INC SP delays have
// moved it and the final RET needs it. Bit 0 of the key row goes into carry through RRA, so the
// loop repeats while SPACE is up. SETUPINT calls WAIT three times while INT stores E's count
// through HL, then compares the stored bytes to choose a way through DISP0 to DISP3.
const SourceLine kTail[] = {
    {nullptr, ";=========== END border =========", "    ", true},
    {nullptr, "LD SP,(STACK):EI", T1 "        ", false}, // on again for the HALT
    {nullptr, "DEC DE", T2 "        ", false},
    {nullptr, ";==== Press key SPACE ? =========", "    ", true},
    {nullptr, "LD A,#7F", "       " T2, false},
    {nullptr, "IN A,(#FE)", "              ", false},
    {nullptr, "RRA", T3, false},
    {nullptr, "JP C, BORDERLOOP", "        ", false},
    {"ReturnToBAS:", "DI", T3, false},
    {nullptr, "LD A,#3F", T2, false},
    {nullptr, "LD I,A", T3, false},
    {nullptr, "IM 1", T3, false},
    {nullptr, "EI", T3, false},
    {nullptr, "RET", T3, false},
    {nullptr, ";=========== SETUPINT =============", "  ", true},
    {"SETUPINT:", "DI", T3, false},
    {nullptr, "LD  HL,INT", T2, false},
    {nullptr, "LD  (#94FF),HL", "          ", false},
    {nullptr, "LD  A,0", T2 "        ", false},
    {nullptr, "LD  (BUFF+4),A", T1 "        ", false},
    {nullptr, "LD  E,1", T2 "        ", false},
    {nullptr, "LD  HL,BUFF", T2, false},
    {nullptr, "LD  A,#94", T2, false},
    {nullptr, "LD  I,A", T2 "        ", false},
    {nullptr, "IM  2", T2 "        ", false},
    {nullptr, "EI", T3, false},
    {nullptr, "HALT", T3, false},
    {nullptr, "CALL  WAIT:INC E", T1, false},
    {nullptr, "CALL  WAIT:INC E", T1, false},
    {nullptr, "CALL  WAIT:INC E", T1, false},
    {nullptr, "DI", T3, false},
    {nullptr, "LD  BC,2749", T2, false},
    {nullptr, "LD  HL,(BUFF+1)", "         ", false},
    {nullptr, "EX  DE,HL", T2, false},
    {nullptr, "LD  HL,(BUFF+3)", T1 "        ", false},
    {nullptr, "LD  A,H:OR A", "            ", false},
    {nullptr, "JR  NZ,F2", T2, false},
    {"F0:", "LD  A,L:CP  4:JR Z,DISP3", "", false},
    {nullptr, "LD  A,D:CP  L:JR Z,DISP2", "", false},
    {nullptr, "LD  A,E:CP  D:JR Z,DISP1", "", false},
    {"DISP0:", "NOP:LD R,A   :LD R,A", "    ", false},
    {"F1:", "DEC BC:LD A,B", "           ", false},
    {nullptr, "OR  C:JR  NZ,F1", "         ", false},
    {nullptr, "RET", T3, false},
    {"F2:", "LD  E,D:LD D,L:LD L,H", "   ", false},
    {nullptr, "DEC BC :DEC BC:LD A,(HL)", "", false},
    {nullptr, "NOP", T3, false},
    {nullptr, "JR  F0", "                  ", false},
    {"DISP1:", "DEC BC:NOP", T2, false},
    {nullptr, "JR  DISP0", T2, false},
    {"DISP2:", "JR  DISP0", T2, false},
    {"DISP3:", "LD  R,A", "                 ", false},
    {nullptr, "LD  A,(HL)", T2, false},
    {nullptr, "JR  DISP0", T2, false},
    {"WAIT:", "LD  BC,2753", T2, false},
    {"W1:", "DEC BC:LD  A,B", T1 "        ", false},
    {nullptr, "OR  C:JR NZ,W1", "          ", false},
    {nullptr, "LD  B,(HL)", T2, false},
    {nullptr, "RET", T3, false},
    {"INT:", "LD (HL),E:INC HL", "        ", false},
    {nullptr, "LD D,(HL):LD D,(HL)", "     ", false},
    {nullptr, "EI", T3, false},
    {nullptr, "RET", T3, false},
    {"BUFF:", "DEFS 5", T3, false},
    {"STACK", "DEFW 0", T3, false},
    {nullptr, ";================================", "    ", true},
};

// The head's lines before the colour loads (37 to 40 carry the colours).
const SourceLine kHead[] = {
    {nullptr, ";Created by Kestrivane Border Creator", "", true},
    {nullptr, nullptr, T3 T2, false},
    {nullptr, "device zxspectrum128", T1, false},
    {nullptr, ";--------------------------------", T1, true},
    {nullptr, "ORG   #6200", T2, false},
    {nullptr, "start:", T3 T1, true},
    {nullptr, "CALL  SETUPINT", T2, false},
    {nullptr, nullptr, T3 T2, false},
    {nullptr, "DI", T3, false},
    {nullptr, "LD  HL,#FE00", T2, false},
    {nullptr, "LD  DE,#FE01", T2, false},
    {nullptr, "LD  BC,#100", T2, false},
    {nullptr, "LD  (HL),#FF", T2, false},
    {nullptr, "LDIR", T3, false},
    {nullptr, "LD  HL,#FFFF", T2, false},
    {nullptr, "LD  (HL),#C9", "            ", false},
    {nullptr, nullptr, T3 T2, false},
    {nullptr, "DI", T3, false},
    {nullptr, "LD  A,#FE", T2, false},
    {nullptr, "LD  I,A", T1 "                ", false},
    {nullptr, "IM  2", "                   ", false},
    {nullptr, "EI", T3, false},
    {nullptr, nullptr, T3 T2, false},
    {"BORDERLOOP", "HALT", "                    ", false},
    {nullptr, "EI", T3, false},
    {nullptr, "; wait for the first visible line", "    ", true},
    {nullptr, "LD   BC,124", T2, false},
    {"WAIT0", "DEC  BC", T3, false},
    {nullptr, "LD   A,B", T2, false},
    {nullptr, "OR   C", T3, false},
    {nullptr, "NOP", T3, false},
    {nullptr, "JP   NZ,WAIT0", T1 "        ", false},
    // The rows run with interrupts off, a NOP's T-states: on a machine whose
    // frame is shorter than the rows (48K, 128K) the next interrupt would land
    // in them with SP moved by the INC SP delays and leave IFF off for the HALT.
    {nullptr, "NOP:NOP:NOP:NOP:NOP:DI", T1, false},
    {nullptr, "DEC DE", T3, false},
    {nullptr, "LD (STACK),SP", "   " T1, false},
    {nullptr, ";=== set up colours =============", "    ", true},
};

#undef T1
#undef T2
#undef T3

const char *const kCrLf = "\r\n";

// Statement may be null only in a line that does not start at column 1, and After may never be
// null, because appending a null pointer to a string is undefined.
void AppendLine(std::string &text, const SourceLine &l) {
  if (l.FromColumn1) {
    text += l.Statement;
  } else {
    std::string label = l.Label ? l.Label : "";
    // The size test keeps a label of 13 characters or more from giving Blanks a negative count,
    // which would turn into a huge size. Such a label is written whole.
    if (label.size() < 13)
      label += Blanks(13 - static_cast<int>(label.size()));
    text += label;
    if (l.Statement)
      text += l.Statement;
  }
  text += l.After;
  text += kCrLf;
}

// Two hex digits, so 5 gives "05". Two results joined make one 16-bit load: colours 3 and 4 give
// the operand 0x0304 for DE.
std::string ColourDigits(int slot) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", BorderSlotPalette[slot] & 0xFF);
  return buf;
}

// Slot 0 reads BorderRegisterNames[0], which names the register of the chosen background; the
// other slots have fixed registers.
const char *RegisterOf(uint8_t slot) { return slot == SlotBlack ? "0" : BorderRegisterNames[slot]; }

// The name part of a path, without its folder.
std::string FileNamePart(const std::string &path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cuts at the last dot, so "demo.asm" becomes "demo.sna". Pass a name without its folder, or a dot
// in a folder's name could be taken for the extension.
std::string WithExtension(const std::string &name, const char *ext) {
  const size_t dot = name.find_last_of('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ext;
}

// Turns each run into OUTs of 12 T-states and at most one delay snippet. A line of one colour has
// 224 = 18 * 12 + 8, so it gets 18 OUTs and "nop:nop:". A remainder of 1 to 3 has no snippet and
// borrows an OUT: 26 = 2 * 12 + 2 becomes one OUT and a delay of 14. A run of 4 to 11 is a delay
// alone and leaves the port as it was. The map must have passed CheckBorderRuns, as a run below 4
// would find an empty snippet and shorten the row.
std::string RowText(int line) {
  std::string row = "Row_" + std::to_string(line) + Blanks(8);
  for (const BorderSegment &run : LineRuns(line)) {
    const std::string out = std::string("out (c),") + RegisterOf(run.Slot) + ":";
    const int q = run.Length / OutTacts, r = run.Length % OutTacts;
    int pieces = q;
    int delay = r;
    if (q >= 1 && r >= 1 && r <= 3) {
      // The OUT of the last 12 T-states gives way to a delay of 13 to 15.
      pieces = q - 1;
      delay = OutTacts + r;
    }
    // The repeated OUTs write the same value again: they only use up time while the colour stays.
    for (int i = 0; i < pieces; ++i)
      row += out;
    if (delay > 0)
      row += BorderDelayStrings[delay];
  }
  return row;
}

} // namespace

bool CheckBorderRuns(std::string &message) {
  for (int line = 0; line < BorderLines; ++line) {
    const std::vector<BorderSegment> runs = LineRuns(line);
    for (size_t k = 0; k < runs.size(); ++k) {
      const int n = runs[k].Length;
      // The limit of 4 is the shortest delay in BorderDelayStrings.
      if (n >= OutTacts || (k == 0 && line != 0 && n >= 4))
        continue;
      // The line number counts from 0, as in the zoom grid's header, while the segment number
      // counts from 1.
      message = "ERROR at line " + std::to_string(line) + ": segment " + std::to_string(k + 1) +
                "<12 tact - only first segment can be lower (BUT! NOT IN LINE 0!)";
      return false;
    }
  }
  return true;
}

// Puts the parts together in the order the program runs them: head, colour loads, rows, tail. The
// picture and the save directives come last.
std::string BorderExportText(const std::string &asmName) {
  std::string text;
  for (const SourceLine &l : kHead)
    AppendLine(text, l);
  const std::string pad = Blanks(13);
  // These loads must match BorderRegisterNames: A, B, D, E, H and L hold Color 1 to 6. C takes
  // "fe", the port's low byte that every OUT (C) uses, so no colour can live there.
  text += pad + "LD  A,  0x" + ColourDigits(1) + "\t\t" + kCrLf;
  text += pad + "LD  BC, 0x" + ColourDigits(2) + "fe" + "\t\t" + kCrLf;
  text += pad + "LD  DE, 0x" + ColourDigits(3) + ColourDigits(4) + "\t\t" + kCrLf;
  text += pad + "LD  HL, 0x" + ColourDigits(5) + ColourDigits(6) + "\t\t" + kCrLf;
  text += std::string(";=========== 224 tacts ============") + "    " + kCrLf;
  for (int line = 0; line < BorderLines; ++line)
    text += RowText(line) + kCrLf;
  for (const SourceLine &l : kTail)
    AppendLine(text, l);
  // Without a loaded SCR the program has no picture block. The incbin line carries the bare file
  // name, so the assembler has to find the picture under that name.
  if (!BorderScrName.empty()) {
    text += Blanks(14) + "org 16384" + "\t\t" + kCrLf;
    text += "screens:     incbin  \"" + FileNamePart(BorderScrName) + "\" " + kCrLf;
    text += std::string(";================================") + "    " + kCrLf;
  }
  const std::string base = FileNamePart(asmName);
  // The snapshot directive is active, while the tape directive below starts with a semicolon and
  // stays a comment in the source.
  text += Blanks(8) + "savesna \"" + WithExtension(base, ".sna") + "\" ,start" + Blanks(5) + kCrLf;
  text += ";" + Blanks(8) + "savetap \"" + WithExtension(base, ".tap") + "\" ,start" + Blanks(5) + kCrLf;
  return text;
}

// Checks the map before asking for a name, so a map that cannot be exported never opens the
// dialog. A cancelled dialog writes nothing.
void TFBorder::SaveButton2Click() {
  BorderDialogs &dialogs = ActiveBorderDialogs();
  std::string message;
  if (!CheckBorderRuns(message)) {
    dialogs.ShowMessage(message);
    return;
  }
  const std::string name = dialogs.SaveFileName("Asm (*.asm *.ASM)");
  if (name.empty())
    return;
  const std::string text = BorderExportText(name);
  if (!ReplaceFileWith(name, text.data(), text.size()))
    dialogs.ShowMessage("Cannot write file \"" + name + "\". " + std::strerror(errno));
}
