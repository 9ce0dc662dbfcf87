// The debugger window "Debugger" (TForm6): the main Z80's registers in
// hexadecimal, decimal and binary boxes, the flags, sixteen stack words
// around SP and sixteen disassembled lines from PC, any of which can be typed
// over and is assembled into memory at once. GUI thread only.
//
// The window reads and writes MainCpu and memory without a lock: opening it
// (ShowDebuggerWindow, the main window's "Debugger" item) holds one pause of
// the emulation thread and pauses the audio; closing it gives back only that
// pause. Every edit goes straight into MainCpu or memory.
#pragma once

#include <cstdint>
#include <string>

#include <QWidget>

class QCheckBox;
class QFrame;
class QLineEdit;
class QTableWidget;
class QTableWidgetItem;

// The "Rom Writable" box: assembled bytes are written through the read page
// map (reaching ROM) when on, through the write page map otherwise.
// [DEBUG] WRITEROM, default false. DebugHex ("Hex") is in debug_numbers.h.
extern bool DebugWriteRom;

// The registers the boxes show; AF is A x 256 + F, the 2 suffix the primed set.
#define KV_DEBUG_WORD_REGS(X) X(PC) X(SP) X(AF) X(BC) X(DE) X(HL) X(AF2) X(BC2) X(DE2) X(HL2) X(IX) X(IY)
#define KV_DEBUG_BYTE_REGS(X)                                                                                 \
  X(A) X(F) X(B) X(C) X(D) X(E) X(H) X(L) X(A2) X(F2) X(B2) X(C2) X(D2) X(E2) X(H2) X(L2)

enum class DebugReg : uint8_t {
#define KV_ENUM(r) r,
  KV_DEBUG_WORD_REGS(KV_ENUM) KV_DEBUG_BYTE_REGS(KV_ENUM)
#undef KV_ENUM
};

// How a box writes its register: the "hexadecimal" boxes follow DebugHex.
enum class DebugBoxKind : uint8_t { Hex, Dec, Bin };

class TForm6 : public QWidget {
  Q_OBJECT

public:
  explicit TForm6(QWidget *parent = nullptr);

  // Reads [DEBUG] HEX and WRITEROM and sets the two boxes to match.
  void FormCreate();
  // Stores the position and gives back the window's pause; run by the close.
  void FormClose();

  void RefreshRegisters();
  void RefreshStack();
  void RefreshDisassembly();

  void HexCheckBoxChange();
  void WROMCheckBoxChange();
  // Flag boxes by F bit: S 7, Z 6, 5, H 4, 3, V 2, N 1, C 0.
  void FSCheckBoxChange() { FlagChange(7); }
  void FZCheckBoxChange() { FlagChange(6); }
  void F5CheckBoxChange() { FlagChange(5); }
  void FHCheckBoxChange() { FlagChange(4); }
  void F3CheckBoxChange() { FlagChange(3); }
  void FVCheckBoxChange() { FlagChange(2); }
  void FNCheckBoxChange() { FlagChange(1); }
  void FCCheckBoxChange() { FlagChange(0); }

  // The register boxes' handlers: box name + "EditingDone".
#define KV_WORD_HANDLERS(r)                                                                                   \
  void r##EditEditingDone() { RegisterEditingDone(DebugReg::r, DebugBoxKind::Hex); }                          \
  void r##Edit10EditingDone() { RegisterEditingDone(DebugReg::r, DebugBoxKind::Dec); }
#define KV_BYTE_HANDLERS(r)                                                                                   \
  KV_WORD_HANDLERS(r)                                                                                         \
  void r##EditBinEditingDone() { RegisterEditingDone(DebugReg::r, DebugBoxKind::Bin); }
  KV_DEBUG_WORD_REGS(KV_WORD_HANDLERS)
  KV_DEBUG_BYTE_REGS(KV_BYTE_HANDLERS)
#undef KV_WORD_HANDLERS
#undef KV_BYTE_HANDLERS

  // The edit of stack row row has ended.
  void SPGridEditingDone(int row);
  // The edit of disassembly row row has ended: the text is assembled there.
  void DisGridEditingDone(int row);

  // The box of a register in one of its forms; null for a binary box of a pair.
  QLineEdit *Box(DebugReg reg, DebugBoxKind kind) const;

  QCheckBox *HexCheckBox = nullptr;
  QCheckBox *WROMCheckBox = nullptr;
  QCheckBox *FlagBoxes[8] = {}; // S, Z, 5, H, 3, V, N, C from top to bottom
  QFrame *Panel1 = nullptr;
  QFrame *Panel2 = nullptr;
  QFrame *Panel3 = nullptr;
  QTableWidget *SPGrid = nullptr;
  QTableWidget *DisGrid = nullptr;
  bool HoldsPause = false; // the opening's pause is held

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  void FlagChange(int bit);
  void RegisterEditingDone(DebugReg reg, DebugBoxKind kind);
  void GridItemChanged(QTableWidgetItem *item);
  QLineEdit *boxes_[28][3] = {};
  bool refreshing_ = false; // the grids and boxes are being filled
};

extern TForm6 *Form6; // the one debugger window; null until first made

// Creates the window once (FormCreate runs then); later calls return it.
TForm6 *CreateDebuggerWindow();
// The main window's "Debugger" item: places the window at left, top, shows
// it, pauses the audio and the emulation (once per opening) and fills it.
void ShowDebuggerWindow(int left, int top);

// A number word the line assembler cannot read ends the assembly with
// "\"<text>\" is an invalid integer": the edit handler shows that text in a
// plain box through Gui->ShowMessage (caption "Error"; no box on a headless
// platform, where a test's bridge sees it) and writes it to standard error.
