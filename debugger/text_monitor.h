// The text-screen monitors of the main and the General Sound Z80: modal,
// inside the emulation thread, drawn on the 80 x 25 text screen, stepping
// with CpuStepMonitor. One implementation serves both CPUs: a MonitorCpu
// names the registers, the breakpoints, the memory routines and the view
// state of one of them.
#pragma once

#include <cstdint>
#include <string>

#include "cpu/z80_regs.h"
#include "debugger/disassembler.h"

extern uint8_t MonitorActive;  // not 0 while a monitor is open, nested ones included
extern uint8_t MonitorPanel;   // active panel: 0 disassembly, 1 stack, 2 dump, 3 CPU; kept between openings
extern uint8_t MonitorDecimal; // 0 hex, 1 decimal; kept between openings
// Monitors open now, the outermost included; a monitor asked for while
// MonitorMaxDepth are open is not opened (the step goes on as if there were
// no breakpoint), so holding F7 on a breakpoint cannot nest without end.
extern int MonitorDepth;
constexpr int MonitorMaxDepth = 4;
// Counts every monitor opening; a step that opened one must redraw all.
extern uint32_t MonitorOpenings;

constexpr int DisasmLines = 12;
constexpr int StackLines = 12;
constexpr int DumpRows = 8;

// The first addresses of the three views as of their last drawing; the key
// handlers reload the tops from here before they redraw.
struct MonitorHomeAddrs {
  uint32_t Disasm = 0;
  uint32_t Stack = 0;
  uint32_t Dump = 0;
};

// View, cursor and step-over state of one monitor (the main or the General
// Sound one); addresses are 16-bit values held in 32-bit cells.
struct MonitorView {
  uint32_t DisasmTop = 0;    // first disassembly line; walks over the lines while drawing
  uint32_t StackViewTop = 0; // first stack line; walks while drawing
  uint32_t DumpAddress = 0;  // first dump row; walks while drawing
  MonitorHomeAddrs MonitorHome;
  uint16_t MonitorLineAddrs[DisasmLines] = {}; // address of each disassembly line as last drawn
  int DisasmSel = 0; // 0-11
  int StackSel = 2;  // 0-11
  int DumpRow = 0;   // 0-7
  int DumpCol = 0;   // 0-7
  int CpuSel = 0;    // 0-18
  // Addresses of the lines after the first and after the next-to-last line.
  uint32_t DisasmScrollLine = 0, DisasmScrollPage = 0;
  uint32_t StackScrollLine = 0, StackScrollPage = 0;
  uint32_t DumpScrollLine = 0, DumpScrollPage = 0;
  uint16_t StepOverAddr = 0;  // address after the selected line's instruction
  uint8_t StepOverOk = 0;     // 1: F8 steps over the selected line's instruction
  uint8_t StepOverPending = 0; // a temporary step-over breakpoint is outstanding
  uint8_t StepOverSaved = 0;   // the breakpoint byte it replaced
  // Text last printed on each stack line and dump row; the flags box's F.
  std::string StackLineShown[StackLines];
  std::string DumpLineShown[DumpRows];
  uint8_t FlagsShown = 0;
};

extern MonitorView MainMonitor; // the main monitor's state
extern MonitorView GSMonitor;   // the General Sound monitor's own copy

// One CPU as a monitor sees it.
struct MonitorCpu {
  Z80Regs *Regs;
  uint8_t *Breaks; // 65536 breakpoint bytes
  MonitorView *View;
  CpuSource Source; // for the disassembler
  uint8_t (*ReadByte)(uint16_t address);   // side-effect-free reads
  uint16_t (*ReadWord)(uint16_t address);  // low byte first, wrapping
  void (*WriteWord)(uint16_t address, uint16_t value); // stack edit, through the write map
  void (*Poke)(uint16_t address, uint8_t value);       // through the read map: ROM changes too
  void (*FoldR)();                         // folds pending refresh steps into R
  void (*StoreR)(uint8_t value);           // a whole R, pending steps dropped
  std::string (*WindowName)(int window);   // name of what the 16 KB window maps
};

extern const MonitorCpu MainMonitorCpu;
extern const MonitorCpu GSMonitorCpu;

// Open the monitor of the main or of the General Sound Z80 and return when
// the user leaves it (Esc, or F8 that steps over).
void MonitorMain();
void MonitorGS();
// Stores the value into the byte the read map shows at the address.
void MonitorPokeMain(uint16_t address, uint8_t value);
void MonitorPokeGS(uint16_t address, uint8_t value);
