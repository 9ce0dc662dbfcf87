// The debugger window: its controls, the register, flag, stack and
// disassembly edits, the two mode boxes and the opening and closing pause.
#include "debugger/debugger_window.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include <QCheckBox>
#include <QCloseEvent>
#include <QFont>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "assembler/debugger_assembler.h"
#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "debugger/debug_numbers.h"
#include "debugger/disassembler.h"
#include "frontend/emulation_thread.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/settings.h"

// Shows the main Z80's registers, flags, stack words and disassembly in editable controls, and
// carries edits straight into MainCpu or memory. A finished edit arrives as a Qt signal, is parsed
// (by DebugHex where the box follows it), is stored through SetRegValue or the memory calls, and
// then a Refresh method rewrites the controls from the stored state, so rejected text gives way to
// the real value. Refills must not be taken for edits: refreshing_ and the signal blockers see to
// that. ShowDebuggerWindow makes the window once, takes one pause per opening and fills the
// controls; FormClose gives that pause back.
bool DebugWriteRom = false;
TForm6 *Form6 = nullptr;

namespace {

// Must equal the number of DebugReg values and the first dimension of boxes_, since a register's
// enum value indexes both Regs and boxes_.
constexpr int RegCount = 28;

// What the window needs to know of one register: how its boxes are named and captioned, and
// whether it is a pair. Word also decides how many boxes it gets and how many bytes an edit
// writes.
struct RegInfo {
  const char *Name;    // box name stem: "PC", "AF2", "A2", ...
  const char *Caption; // "PC", "AF'", "A'", ...
  bool Word;
};
// The order must match DebugReg exactly, because code indexes this table with the enum value: the
// twelve pairs first (0-11), then the sixteen byte registers (12-27). The constructor's layout
// arithmetic relies on the same split.
const RegInfo Regs[RegCount] = {
    {"PC", "PC", true},   {"SP", "SP", true},    {"AF", "AF", true},   {"BC", "BC", true},   {"DE", "DE", true},
    {"HL", "HL", true},   {"AF2", "AF'", true},  {"BC2", "BC'", true}, {"DE2", "DE'", true}, {"HL2", "HL'", true},
    {"IX", "IX", true},   {"IY", "IY", true},    {"A", "A", false},    {"F", "F", false},    {"B", "B", false},
    {"C", "C", false},    {"D", "D", false},     {"E", "E", false},    {"H", "H", false},    {"L", "L", false},
    {"A2", "A'", false},  {"F2", "F'", false},   {"B2", "B'", false},  {"C2", "C'", false},  {"D2", "D'", false},
    {"E2", "E'", false},  {"H2", "H'", false},   {"L2", "L'", false},
};

// Byte k of a cell counted from the lowest address, which is the least significant byte on a
// little-endian host.
uint8_t &CellByte(uint32_t &cell, int k) { return reinterpret_cast<uint8_t *>(&cell)[k]; }

// The register's byte cells: high, low (a byte register has only low).
// The AF cell holds A, F, A', F' from its lowest byte up.
void RegBytes(DebugReg r, uint8_t *&hi, uint8_t *&lo) {
  // hi and lo end up pointing into MainCpu itself, so a write through them changes the register at
  // once. hi stays null for a byte register, and the callers use that to tell the two widths
  // apart.
  Z80Regs &c = MainCpu;
  hi = nullptr;
  // The AF cell is handled apart because its byte order is the reverse of the other pairs: A, the
  // high half of AF, is byte 0. With A = 12h and F = 34h the cell's low word is 3412h, while AF
  // must read as 1234h.
  switch (r) {
  case DebugReg::AF: hi = &CellByte(c.AF, 0); lo = &CellByte(c.AF, 1); return;
  case DebugReg::AF2: hi = &CellByte(c.AF, 2); lo = &CellByte(c.AF, 3); return;
  case DebugReg::A: lo = &CellByte(c.AF, 0); return;
  case DebugReg::F: lo = &CellByte(c.AF, 1); return;
  case DebugReg::A2: lo = &CellByte(c.AF, 2); return;
  case DebugReg::F2: lo = &CellByte(c.AF, 3); return;
  default: break;
  }
  uint32_t *cell = nullptr;
  bool high = false;
  // The other cells hold the high register in byte 1 and the low one in byte 0, so a cell and a
  // flag for the high half are enough. Every register not returned above must have a case here, or
  // cell stays null and is dereferenced below.
  switch (r) {
  case DebugReg::PC: cell = &c.PC; break;
  case DebugReg::SP: cell = &c.SP; break;
  case DebugReg::BC: cell = &c.BC; break;
  case DebugReg::DE: cell = &c.DE; break;
  case DebugReg::HL: cell = &c.HL; break;
  case DebugReg::BC2: cell = &c.BCAlt; break;
  case DebugReg::DE2: cell = &c.DEAlt; break;
  case DebugReg::HL2: cell = &c.HLAlt; break;
  case DebugReg::IX: cell = &c.IX; break;
  case DebugReg::IY: cell = &c.IY; break;
  case DebugReg::B: cell = &c.BC; high = true; break;
  case DebugReg::C: cell = &c.BC; break;
  case DebugReg::D: cell = &c.DE; high = true; break;
  case DebugReg::E: cell = &c.DE; break;
  case DebugReg::H: cell = &c.HL; high = true; break;
  case DebugReg::L: cell = &c.HL; break;
  case DebugReg::B2: cell = &c.BCAlt; high = true; break;
  case DebugReg::C2: cell = &c.BCAlt; break;
  case DebugReg::D2: cell = &c.DEAlt; high = true; break;
  case DebugReg::E2: cell = &c.DEAlt; break;
  case DebugReg::H2: cell = &c.HLAlt; high = true; break;
  case DebugReg::L2: cell = &c.HLAlt; break;
  default: break;
  }
  if (Regs[static_cast<int>(r)].Word) {
    hi = &CellByte(*cell, 1);
    lo = &CellByte(*cell, 0);
  } else {
    lo = &CellByte(*cell, high ? 1 : 0);
  }
}

// The register's value as the boxes show it: 0-65535 for a pair, 0-255 for a byte register, whose
// missing high byte counts as 0.
uint16_t RegValue(DebugReg r) {
  uint8_t *hi, *lo;
  RegBytes(r, hi, lo);
  return static_cast<uint16_t>((hi ? *hi << 8 : 0) | *lo);
}

// Stores byte by byte, so neighbours in the same cell are untouched: setting AF leaves AF' alone,
// setting B leaves C alone, and the upper half of the other cells stays 0. For a byte register the
// high byte of v is dropped.
void SetRegValue(DebugReg r, uint16_t v) {
  uint8_t *hi, *lo;
  RegBytes(r, hi, lo);
  if (hi)
    *hi = static_cast<uint8_t>(v >> 8);
  *lo = static_cast<uint8_t>(v);
}

// The limit counts UTF-8 bytes, not characters, since the cut is made after the conversion from
// QString.
std::string Cut255(const QString &text) { return text.toStdString().substr(0, 255); }

QFont BoxFont() {
  QFont f("Tahoma");
  f.setPixelSize(13);
  f.setFixedPitch(true);
  f.setStyleHint(QFont::TypeWriter);
  return f;
}

QLabel *Caption(QWidget *parent, const char *text, int left, int top, bool bold) {
  auto *l = new QLabel(text, parent);
  QFont f = l->font();
  f.setPixelSize(13);
  f.setBold(bold);
  l->setFont(f);
  l->move(left, top);
  l->adjustSize();
  return l;
}

QFrame *Panel(QWidget *parent, const char *name, int left, int top, int width, int height) {
  auto *p = new QFrame(parent);
  p->setObjectName(name);
  p->setFrameStyle(QFrame::Box | QFrame::Plain);
  p->setGeometry(left, top, width, height);
  return p;
}

// Builds one of the two sixteen-row grids. Every cell gets its item here, so the refresh methods
// and edit handlers can use item(row, column) without a null check. The last column is the one
// that can be edited.
QTableWidget *Grid(QWidget *parent, const char *name, int columns, const int *widths, int width, int height) {
  auto *g = new QTableWidget(16, columns, parent);
  g->setObjectName(name);
  g->setGeometry(8, 31, width, height);
  g->horizontalHeader()->hide();
  g->verticalHeader()->hide();
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->setSelectionMode(QAbstractItemView::SingleSelection);
  g->setTextElideMode(Qt::ElideNone); // a long line is cut at the cell's edge
  g->setWordWrap(false);
  g->setFont(BoxFont());
  g->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                     QAbstractItemView::EditKeyPressed);
  for (int c = 0; c < columns; ++c)
    g->setColumnWidth(c, widths[c]);
  // The 4 pixels taken off leave room for the frame: a height of 356 gives (356 - 4) / 16 = 22
  // pixels a row, so all sixteen rows fit without the scroll bars, which are switched off.
  const int rowHeight = (height - 4) / 16;
  for (int r = 0; r < 16; ++r) {
    g->setRowHeight(r, rowHeight);
    for (int c = 0; c < columns; ++c) {
      auto *item = new QTableWidgetItem;
      if (c < columns - 1) // the label columns are fixed
        item->setFlags(Qt::ItemIsEnabled);
      g->setItem(r, c, item);
    }
  }
  return g;
}

// The focused current cell of the disassembly grid is painted yellow.
class DisGridPrepareCanvas : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The yellow is filled first and the cell is then drawn over it by the base class. The selected
  // state is removed from a copy of the option, as the style would otherwise paint its selection
  // colour over the yellow.
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
    auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    if (view && view->hasFocus() && view->currentIndex() == index) {
      painter->fillRect(option.rect, QColor(0xFF, 0xFF, 0x00));
      QStyleOptionViewItem plain = option;
      plain.state &= ~QStyle::State_Selected;
      plain.backgroundBrush = Qt::NoBrush;
      QStyledItemDelegate::paint(painter, plain, index);
      return;
    }
    QStyledItemDelegate::paint(painter, option, index);
  }
};

// Offsets from SP in hexadecimal, one per stack row: row r stands for SP - 8 + 2r, so row 4 is SP
// itself and row 12 is 24 - 8 = 16, written "+10". RefreshStack and SPGridEditingDone use the same
// formula, and all three must change together.
const char *const StackLabels[16] = {"-8", "-6", "-4", "-2", "SP",  "+2",  "+4",  "+6",
                                     "+8", "+A", "+C", "+E", "+10", "+12", "+14", "+16"};

} // namespace

TForm6::TForm6(QWidget *parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form6");
  setWindowTitle("Debugger");
  setFixedSize(1069, 634);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // clSilver
  setPalette(pal);

  HexCheckBox = new QCheckBox("Hex", this);
  HexCheckBox->setObjectName("HexCheckBox");
  HexCheckBox->move(16, 576);
  // Set before the signals are connected below. HexCheckBoxChange refreshes the boxes and grids,
  // and none of them exists yet at this point.
  HexCheckBox->setChecked(true);
  WROMCheckBox = new QCheckBox("Rom Writable", this);
  WROMCheckBox->setObjectName("WROMCheckBox");
  WROMCheckBox->move(96, 576);
  connect(HexCheckBox, &QCheckBox::toggled, this, [this] { HexCheckBoxChange(); });
  connect(WROMCheckBox, &QCheckBox::toggled, this, [this] { WROMCheckBoxChange(); });

  Panel1 = Panel(this, "Panel1", 40, 40, 384, 448);
  Panel2 = Panel(this, "Panel2", 440, 40, 120, 449);
  Panel3 = Panel(this, "Panel3", 576, 40, 416, 448);
  Caption(Panel1, "PC, Stack pointer", 14, 6, true);
  Caption(Panel1, "Registers", 14, 56, true);
  Caption(Panel1, "Flags", 302, 6, true);
  Caption(Panel2, "Stack", 56, 6, true);

  // Register rows: the 16-bit pairs two to a row, then the 8-bit registers
  // with their primed twins.
  static const int wordTops[6] = {30, 78, 102, 126, 150, 174};
  static const int byteTops[8] = {214, 238, 262, 286, 310, 334, 358, 382};
  const QFont boxFont = BoxFont();
  // Makes the caption and boxes of each register in table order. boxes_ is filled by enum value
  // and box kind, the same indexes that Box, RefreshRegisters and RegisterEditingDone use.
  for (int r = 0; r < RegCount; ++r) {
    const RegInfo &info = Regs[r];
    int left, top;
    int lefts[3], width[3];
    if (info.Word) {
      // PC SP / AF AF' / BC BC' / DE DE' / HL HL' / IX IY
      static const int rowOf[12] = {0, 0, 1, 2, 3, 4, 1, 2, 3, 4, 5, 5};
      static const bool rightOf[12] = {false, true, false, false, false, false, true, true, true, true, false, true};
      top = wordTops[rowOf[r]];
      left = rightOf[r] ? 154 : 14;
      lefts[0] = left + 24;
      lefts[1] = left + 80;
      width[0] = width[1] = 50;
    } else {
      // k % 8 puts a primed register on the row of its plain twin: E is entry 17, so k = 5, and E'
      // is entry 25, so k = 13 and 13 % 8 = 5; both land at top 334.
      const int k = r - 12; // A F B C D E H L, then the primed set
      top = byteTops[k % 8];
      const bool primed = k >= 8;
      left = primed ? 198 : 21;
      const int boxLeft = primed ? 214 : 38;
      lefts[0] = boxLeft;
      lefts[1] = boxLeft + 38;
      lefts[2] = boxLeft + 76;
      width[0] = width[1] = 34;
      width[2] = 68;
    }
    Caption(Panel1, info.Caption, left, top + 4, false);
    static const char *const suffix[3] = {"Edit", "Edit10", "EditBin"};
    // A pair gets no binary box, so its boxes_[r][2] stays null and must not be touched.
    for (int kind = 0; kind < (info.Word ? 2 : 3); ++kind) {
      auto *box = new QLineEdit(Panel1);
      box->setObjectName(QString(info.Name) + suffix[kind]);
      box->setGeometry(lefts[kind], top, width[kind], 24);
      box->setFont(boxFont);
      boxes_[r][kind] = box;
      const auto reg = static_cast<DebugReg>(r);
      const auto boxKind = static_cast<DebugBoxKind>(kind);
      // editingFinished comes on Return or when the box loses focus; setText does not raise it.
      // reg and boxKind are captured by value because they end with this pass of the loop.
      connect(box, &QLineEdit::editingFinished, this, [this, reg, boxKind] { RegisterEditingDone(reg, boxKind); });
    }
  }

  static const char *const flagNames[8] = {"S", "Z", "5", "H", "3", "V", "N", "C"};
  static const char *const flagBoxNames[8] = {"FSCheckBox", "FZCheckBox", "F5CheckBox", "FHCheckBox",
                                              "F3CheckBox", "FVCheckBox", "FNCheckBox", "FCCheckBox"};
  for (int k = 0; k < 8; ++k) {
    auto *box = new QCheckBox(flagNames[k], Panel1);
    box->setObjectName(flagBoxNames[k]);
    box->move(304, 30 + 20 * k);
    FlagBoxes[k] = box;
    // The boxes run from bit 7 down, so box k shows bit 7 - k: the Z box is k = 1 and stands for
    // bit 6. FlagChange turns the bit back into the box with the same subtraction.
    const int bit = 7 - k;
    connect(box, &QCheckBox::toggled, this, [this, bit] { FlagChange(bit); });
  }

  static const int stackWidths[2] = {51, 51};
  SPGrid = Grid(Panel2, "SPGrid", 2, stackWidths, 106, 356);
  static const int disWidths[3] = {52, 103, 144};
  DisGrid = Grid(Panel3, "DisGrid", 3, disWidths, 302, 356);
  DisGrid->setItemDelegate(new DisGridPrepareCanvas(DisGrid));
  for (int r = 0; r < 16; ++r)
    SPGrid->item(r, 0)->setText(StackLabels[r]);
  // itemChanged is also raised when the program sets a cell's text, so a change counts as an edit
  // just when no refresh is running and it lies in the editable column. Connecting after the
  // labels are written keeps those out as well.
  connect(SPGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!refreshing_ && item->column() == 1)
      SPGridEditingDone(item->row());
  });
  connect(DisGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
    if (!refreshing_ && item->column() == 2)
      DisGridEditingDone(item->row());
  });
}

QLineEdit *TForm6::Box(DebugReg reg, DebugBoxKind kind) const {
  return boxes_[static_cast<int>(reg)][static_cast<int>(kind)];
}

// Without a settings file both switches keep their present values, and the boxes are still set to
// match them.
void TForm6::FormCreate() {
  if (SettingsIni) {
    DebugHex = SettingsIni->ReadBool("DEBUG", "HEX", true);
    DebugWriteRom = SettingsIni->ReadBool("DEBUG", "WRITEROM", false);
  }
  // With signals blocked, setting the boxes does not run their change handlers, which would write
  // the settings back and refresh the whole window.
  const QSignalBlocker hex(HexCheckBox), rom(WROMCheckBox);
  HexCheckBox->setChecked(DebugHex);
  WROMCheckBox->setChecked(DebugWriteRom);
}

void TForm6::RefreshRegisters() {
  refreshing_ = true;
  for (int r = 0; r < RegCount; ++r) {
    // Reads the live register, so pairs, halves and flags shown together agree with one another
    // after any single edit.
    const uint16_t v = RegValue(static_cast<DebugReg>(r));
    if (Regs[r].Word) {
      boxes_[r][0]->setText(QString::fromStdString(HexWordText(v)));
    } else {
      boxes_[r][0]->setText(QString::fromStdString(HexByteText(static_cast<uint8_t>(v))));
      boxes_[r][2]->setText(QString::fromStdString(BinaryText(static_cast<uint8_t>(v))));
    }
    boxes_[r][1]->setText(QString::number(v));
  }
  const uint8_t f = static_cast<uint8_t>(RegValue(DebugReg::F));
  for (int k = 0; k < 8; ++k) {
    // Blocked so that ticking the box to match F does not come back through FlagChange as an edit
    // of F.
    const QSignalBlocker quiet(FlagBoxes[k]);
    FlagBoxes[k]->setChecked((f >> (7 - k)) & 1);
  }
  refreshing_ = false;
}

void TForm6::RefreshStack() {
  refreshing_ = true;
  for (int r = 0; r < 16; ++r) {
    // The cast wraps the address within 64 KB: with SP = 4, row 0 reads from FFFCh.
    const uint16_t word = MemReadWordBytes(static_cast<uint16_t>(MainCpu.SP - 8 + 2 * r));
    SPGrid->item(r, 1)->setText(DebugHex ? QString::fromStdString(HexWordText(word)) : QString::number(word));
  }
  refreshing_ = false;
}

void TForm6::RefreshDisassembly() {
  refreshing_ = true;
  // Each row starts where the previous instruction ended, so a row's address depends on the
  // lengths of all rows above it. The sum wraps from FFFFh to 0.
  auto address = static_cast<uint16_t>(MainCpu.PC);
  for (int r = 0; r < 16; ++r) {
    DisasmLine line;
    Disassemble(address, DebugHex, CpuSourceMain, line);
    DisGrid->item(r, 0)->setText(DebugHex ? QString::fromStdString(HexWordText(address)) : QString::number(address));
    DisGrid->item(r, 1)->setText(QString::fromStdString(line.Bytes));
    DisGrid->item(r, 2)->setText(QString::fromStdString(line.Text));
    address = static_cast<uint16_t>(address + line.Length);
  }
  refreshing_ = false;
}

void TForm6::RegisterEditingDone(DebugReg reg, DebugBoxKind kind) {
  if (refreshing_)
    return;
  const int r = static_cast<int>(reg);
  const std::string text = Cut255(boxes_[r][static_cast<int>(kind)]->text());
  // The present value serves as the parser's default, so rejected text stores back what was there.
  // With A = 3Eh, typing "102" in the binary box fails on the 2 and A stays 3Eh.
  const uint16_t old = RegValue(reg);
  int32_t v;
  if (Regs[r].Word)
    v = kind == DebugBoxKind::Hex ? ParseWord(text, old) : ParseWordDec(text, old);
  else if (kind == DebugBoxKind::Bin)
    v = ParseBinary(text, static_cast<uint8_t>(old));
  else
    v = kind == DebugBoxKind::Hex ? ParseByte(text, old) : ParseByteDec(text, old);
  SetRegValue(reg, static_cast<uint16_t>(v));
  // All boxes are rewritten, not just the edited one, because registers overlap: a new F also
  // changes AF, F's other two boxes and the flag boxes.
  RefreshRegisters();
}

void TForm6::FlagChange(int bit) {
  if (refreshing_)
    return;
  // Changes one bit and keeps the other seven: ticking Z with F = 01h gives 01h | 40h = 41h, and
  // clearing it again gives 01h.
  uint8_t f = static_cast<uint8_t>(RegValue(DebugReg::F));
  if (FlagBoxes[7 - bit]->isChecked())
    f = static_cast<uint8_t>(f | (1 << bit));
  else
    f = static_cast<uint8_t>(f & ~(1 << bit));
  SetRegValue(DebugReg::F, f);
  RefreshRegisters();
}

void TForm6::SPGridEditingDone(int row) {
  const std::string text = Cut255(SPGrid->item(row, 1)->text());
  const int32_t v = DebugHex ? ParseStackWord(text) : ParseStackWordDec(text);
  // -1 marks rejected text: nothing is written, and the refresh below puts the old word back in
  // the cell. A valid word goes to memory regardless of DebugWriteRom, which is consulted for
  // assembled bytes.
  if (v >= 0)
    MemWriteWordBytes(static_cast<uint16_t>(MainCpu.SP - 8 + 2 * row), static_cast<uint16_t>(v));
  RefreshStack();
}

void TForm6::DisGridEditingDone(int row) {
  const std::string line = Cut255(DisGrid->item(row, 2)->text());
  // The address comes from the row's own first cell, not from PC. ParseWord reads it by DebugHex,
  // so that column must have been written under the same setting; HexCheckBoxChange ensures this
  // by refreshing the disassembly.
  auto address = static_cast<uint16_t>(ParseWord(Cut255(DisGrid->item(row, 0)->text()), 0));
  AsmResult result;
  try {
    DebuggerAssembleLine(line, DebugHex, address, result);
  } catch (const AsmConversionError &e) {
    // Nothing is stored and the grid keeps the typed text, as after the
    // design's general error report; the window goes on.
    std::fprintf(stderr, "%s\n", e.what());
    std::fflush(stderr);
    if (Gui)
      Gui->ShowMessage("Error", e.what());
    // Leaving here skips RefreshDisassembly, which would overwrite the typed text with the
    // instruction still in memory.
    return;
  }
  // When the line did not assemble, nothing is stored and the refresh below restores the row's old
  // text.
  if (result.Ok)
    for (int32_t k = 0; k < result.Count; ++k) {
      // Wraps at the top of memory: the second byte of an instruction placed at FFFFh goes to
      // address 0.
      const auto a = static_cast<uint16_t>(address + k);
      if (DebugWriteRom)
        MemWriteByteRom(a, result.Bytes[k]);
      else
        MemWriteByte(a, result.Bytes[k]);
    }
  // Every row is redone, since an instruction of another length moves the start of the rows that
  // follow.
  RefreshDisassembly();
}

// The setting changes how text is shown and also how it is parsed, so everything must be refreshed
// before the next edit; a cell still reading "#8000" would be rejected as decimal.
void TForm6::HexCheckBoxChange() {
  DebugHex = HexCheckBox->isChecked();
  if (SettingsIni) {
    SettingsIni->WriteBool("DEBUG", "HEX", DebugHex);
    SettingsIni->WriteBool("DEBUG", "WRITEROM", DebugWriteRom);
  }
  RefreshRegisters();
  RefreshStack();
  RefreshDisassembly();
}

void TForm6::WROMCheckBoxChange() {
  DebugWriteRom = WROMCheckBox->isChecked();
  if (SettingsIni)
    SettingsIni->WriteBool("DEBUG", "WRITEROM", DebugWriteRom);
}

// The position is stored on each close, but the pause is given back just once: HoldsPause is
// cleared before resuming, so a second call ends at the check.
void TForm6::FormClose() {
  if (SettingsIni) {
    SettingsIni->WriteInteger("GUI", "DEBUGWINX", x());
    SettingsIni->WriteInteger("GUI", "DEBUGWINY", y());
  }
  if (!HoldsPause)
    return;
  HoldsPause = false;
  // The window's own pause must go first; otherwise EmulationPaused could still report it and the
  // audio would stay silent.
  ResumeEmulation();
  // Another pause (the Pause command) keeps the audio paused with it.
  if (!EmulationPaused())
    SDL_PauseAudio(0);
}

// Closing hides the window without deleting it, so Form6 stays valid and the next opening reuses
// the same controls.
void TForm6::closeEvent(QCloseEvent *event) {
  FormClose();
  QWidget::closeEvent(event);
}

TForm6 *CreateDebuggerWindow() {
  if (!Form6) {
    Form6 = new TForm6;
    Form6->FormCreate();
  }
  return Form6;
}

// Calling this while the window is already open moves, raises and refills it but takes no second
// pause, which the single resume in FormClose could not balance.
void ShowDebuggerWindow(int left, int top) {
  TForm6 *w = CreateDebuggerWindow();
  w->move(left, top);
  w->show();
  w->raise();
  // The pause is requested before the refreshes below because they read MainCpu and memory without
  // a lock.
  if (!w->HoldsPause) {
    SDL_PauseAudio(1);
    PauseEmulation();
    w->HoldsPause = true;
  }
  w->RefreshRegisters();
  w->RefreshStack();
  w->RefreshDisassembly();
}
