/*
 * Runs the interactive monitors of the main Z80 and the sound card's CPU with one set of code, the
 * differences being held in a MonitorCpu table of pointers and functions. RunMonitor homes the
 * view on PC and SP, draws everything, then reads keys until Esc or a step over leaves the loop.
 * Global keys are handled there and the rest go to the panel with the focus. Drawing moves the
 * view's running addresses past the last line, so handlers change the home addresses, copy them
 * back and redraw. A step can open another monitor inside this one, which the depth and opening
 * counters keep track of.
 */
#include "debugger/text_monitor.h"

#include <cstring>
#include <filesystem>

#include "assembler/monitor_assembler.h"
#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "debugger/monitor_boxes.h"
#include "debugger/monitor_panels.h"
#include "frontend/builtin_menus.h"
#include "frontend/psg_menu.h"
#include "frontend/text_screen.h"
#include "frontend/trdos_menu.h"
#include "machine/frame_end.h"
#include "machine/frame_loop.h"
#include "machine/line_events.h"
#include "machine/machine_startup.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/sound_frame.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "sound/general_sound.h"

uint8_t MonitorActive = 0;
// The focus and the number base are shared by both monitors, so they carry over from one to the
// other and from one opening to the next.
uint8_t MonitorPanel = 0;
uint8_t MonitorDecimal = 0;
int MonitorDepth = 0;
// Only ever counts up, so a step can compare it before and after to learn whether a monitor was
// opened in between.
uint32_t MonitorOpenings = 0;
MonitorView MainMonitor;
MonitorView GSMonitor;

void MonitorPokeMain(uint16_t address, uint8_t value) { MemWriteByteRom(address, value); }

void MonitorPokeGS(uint16_t address, uint8_t value) {
  // The top two address bits choose the window and the rest is the offset within it: C123 is
  // offset 0123 of window 3. The write follows the read map, so it lands in the bank that the
  // card's CPU reads there.
  GSMemoryBanks[GSReadMap[address >> 14] + (address & 0x3FFF)] = value;
}

namespace {

uint8_t MainReadByte(uint16_t a) { return MemReadByte(a); }
uint16_t MainReadWord(uint16_t a) { return MemReadWordBytes(a); }
void MainWriteWord(uint16_t a, uint16_t v) { MemWriteWordBytes(a, v); }
void MainStoreR(uint8_t v) { StoreR(v); }

// The name BankName gives, without its brackets.
std::string MainWindowName(int window) {
  // The window number becomes the window's first address, 2 giving 8000; "[RAM2]" then loses its
  // first and last character.
  const std::string n = BankName(static_cast<uint16_t>(window << 14));
  return n.size() >= 2 ? n.substr(1, n.size() - 2) : n;
}

uint8_t GSByte(uint16_t a) { return GSReadByte(a); }
uint16_t GSWord(uint16_t a) { return GSReadWord(a); }
void GSStackWord(uint16_t a, uint16_t v) { GSWriteWord(a, v); }
void GSStoreR(uint8_t v) {
  GSCpu.R = v;
  // Cleared along with R, so that steps counted before the edit are not added to the value just
  // typed.
  GSRSteps = 0;
}

// The card's chunks by slot: ROM chunks 0 and 1, RAM pages from chunk 2 on.
std::string GSWindowName(int window) {
  const uint32_t n = GSReadMap[window & 3] / GSChunkSize;
  switch (window & 3) {
  case 0: return n == 0 ? "GROM0" : "???";
  case 1: return n == 3 ? "RAM1" : "???";
  case 2: return n == 0 ? "GROM0" : (n >= 2 && n <= 31) ? "RAM" + std::to_string(n - 2) : "???";
  default: return n == 1 ? "GROM1" : (n >= 2 && n <= 31) ? "RAM" + std::to_string(n - 2) : "???";
  }
}

} // namespace

// Both tables are filled by position and must follow the field order of MonitorCpu. They stand
// outside the unnamed namespaces because other files use them.
const MonitorCpu MainMonitorCpu = {
    &MainCpu,      Breakpoints,     &MainMonitor, CpuSourceMain, MainReadByte,  MainReadWord,
    MainWriteWord, MonitorPokeMain, FoldRCounter, MainStoreR,    MainWindowName,
};
const MonitorCpu GSMonitorCpu = {
    &GSCpu,      GSBreakpoints, &GSMonitor, CpuSourceGS, GSByte, GSWord,
    GSStackWord, MonitorPokeGS, GSFoldR,    GSStoreR,    GSWindowName,
};

namespace {

constexpr uint8_t KeyCtrlG = 7;
// The same code as Tab in ASCII, so either key moves the focus.
constexpr uint8_t KeyCtrlI = 9;
constexpr uint8_t KeyEnter = 13;
constexpr uint8_t KeyCtrlR = 18;
constexpr uint8_t KeyEsc = 27;
// Extended codes.
constexpr uint8_t KeyF1 = 59, KeyF2 = 60, KeyF4 = 62, KeyF6 = 64, KeyF7 = 65, KeyF8 = 66;
// These codes overlap printable characters, 72 being both Up and "H", so the panel handlers look
// at ext before they compare the key.
constexpr uint8_t KeyHome = 71, KeyUp = 72, KeyPgUp = 73, KeyLeft = 75, KeyRight = 77, KeyEnd = 79, KeyDown = 80,
                  KeyPgDn = 81;

inline uint32_t W16(uint32_t v) { return v & 0xFFFF; }

// Empties the caches of what the stack, dump and flags show, so the next
// drawing prints them all.
void ForgetShown(const MonitorCpu &cpu) {
  MonitorView &v = *cpu.View;
  // No drawn line is ever empty, so an empty string is sure to differ and force a print.
  for (std::string &s : v.StackLineShown)
    s.clear();
  for (std::string &s : v.DumpLineShown)
    s.clear();
  // One more than the current F can't equal it, even at the wrap from FF to 00, so the flag box is
  // drawn next time.
  v.FlagsShown = static_cast<uint8_t>(RegHi(cpu.Regs->AF) + 1);
}

// Opening steps 3 to 5: caches emptied, cursors and views on PC and SP.
void Rehome(const MonitorCpu &cpu) {
  MonitorView &v = *cpu.View;
  ForgetShown(cpu);
  v.DisasmSel = 0;
  v.StackSel = 2;
  v.DumpRow = 0;
  v.DumpCol = 0;
  v.CpuSel = 0;
  v.DisasmTop = W16(cpu.Regs->PC);
  v.StackViewTop = W16(cpu.Regs->SP - 4);
  v.DumpAddress = 0;
  v.MonitorHome = {v.DisasmTop, v.StackViewTop, v.DumpAddress};
}

void Reload(MonitorView &v) {
  // Needed before any redraw from the same place; without it each panel would continue where its
  // last drawing ended.
  v.DisasmTop = v.MonitorHome.Disasm;
  v.StackViewTop = v.MonitorHome.Stack;
  v.DumpAddress = v.MonitorHome.Dump;
}

// The disassembly, CPU, stack and dump panels.
void DrawViews(const MonitorCpu &cpu) {
  // Expects the running addresses to be at their start already; RedrawViews is the form to use
  // after an earlier drawing.
  DrawMonitorDisasm(cpu);
  DrawMonitorCpu(cpu);
  DrawMonitorStack(cpu);
  DrawMonitorMemory(cpu);
}

// The same panels from their home addresses.
void RedrawViews(const MonitorCpu &cpu) {
  Reload(*cpu.View);
  DrawViews(cpu);
}

void DrawAll(const MonitorCpu &cpu) {
  DrawMonitorPorts(cpu);
  DrawViews(cpu);
}

// After anything else drew over the whole screen: the caches no longer say
// what is shown, so everything is drawn again on a fresh background.
void Repaint(const MonitorCpu &cpu) {
  ForgetShown(cpu);
  MenuBackground();
  DrawAll(cpu);
}

// F7: one pass of the monitors' step, the view homed on the new PC and SP.
void StepOnce(const MonitorCpu &cpu) {
  MonitorView &v = *cpu.View;
  const uint32_t openings = MonitorOpenings;
  CpuStepMonitor();
  // The new PC becomes the first line and the cursor goes to it, so the step-over data gathered by
  // the next drawing belongs to the instruction about to run.
  v.DisasmTop = v.MonitorHome.Disasm = W16(cpu.Regs->PC);
  v.DisasmSel = 0;
  v.StackViewTop = v.MonitorHome.Stack = W16(cpu.Regs->SP - 4);
  // The dump keeps its place across a step, but its running address was left past the last row and
  // has to be put back.
  v.DumpAddress = v.MonitorHome.Dump;
  if (openings != MonitorOpenings) {
    // A nested monitor drew its own screen over this one.
    Repaint(cpu);
    return;
  }
  DrawViews(cpu);
  DrawMonitorPorts(cpu);
}

// Up and PgUp on a panel: the cursor moves up (PgUp to the first line);
// on the first line the home address steps back instead.
void CursorUp(int &sel, bool page, uint32_t &home, uint32_t step) {
  if (sel > 0)
    sel = page ? 0 : sel - 1;
  else
    home = W16(home - step);
}

// Down and PgDn on a panel of the given lines: the cursor moves down (PgDn
// to the last line); on the last line the view starts at the address the
// drawing left in scrollTo instead. False when the view scrolled so.
bool CursorDown(int &sel, int lines, bool page, uint32_t &top, uint32_t scrollTo) {
  // True tells the caller to restore the running address from home, since only the cursor moved.
  // After a scroll that would undo the new start, which the next drawing records as home by
  // itself.
  if (sel < lines - 1) {
    sel = page ? lines - 1 : sel + 1;
    return true;
  }
  top = scrollTo;
  return false;
}

void RedrawDisasmFromHome(const MonitorCpu &cpu) {
  cpu.View->DisasmTop = cpu.View->MonitorHome.Disasm;
  DrawMonitorDisasm(cpu);
}

// The name the snapshot menu left, in the folder it listed.
std::string ChosenFile() {
  namespace fs = std::filesystem;
  // Only a bare name is joined to the folder; an empty or absolute one passes through unchanged.
  if (PendingFile.empty() || SnapshotSelectorDir.empty() || fs::path(PendingFile).is_absolute())
    return PendingFile;
  return (fs::path(SnapshotSelectorDir) / PendingFile).string();
}

// Snapshots and TAP files load at once; the frame end opens the file again
// (and only it opens TZX, PZX, WAV and VOC files), since PendingFile stays.
// The preparation comes once the file has been found good; a refused file
// changes nothing and is not handed on to be refused twice.
void LoadChosenFile() {
  std::string ext = FileExtUpper;
  // The last three characters are compared, so a two-letter extension keeps its dot, as in the
  // ".SP" entry of the table.
  if (ext.size() > 3)
    ext = ext.substr(ext.size() - 3);
  const std::string name = ChosenFile();
  // Holds references to this function's locals, so a loader may call it only before returning and
  // must not keep it.
  const SnapshotPrepare prepare = [&ext, &name] {
    PagingEnabled = 1;
    // A tape leaves the sound state and the save folder alone; the other formats replace the
    // machine, so levels left by the old program are reset.
    if (ext != "TAP") {
      ResetAY();
      ResetSoundFrame();
      CovoxLevel = 0;
      std::memset(SounDriveLevel, 0, sizeof SounDriveLevel);
      BeeperHighSince = -1;
      MicHighSince = -1;
      SaveDir = SnapshotSelectorDir;
    }
    if (ext == "SLT") {
      SltMode = 1;
      // Stored as an absolute path, so the name stays valid if the working folder changes later.
      SltFileName = std::filesystem::absolute(name).string();
    } else if (ext != "TAP") {
      // Any other snapshot ends the SLT mode of an earlier one, while inserting a tape leaves it
      // as it was.
      SltMode = 0;
      SltFileName.clear();
    }
  };
  struct Loader {
    const char *Ext;
    bool (*Load)(const std::string &, const SnapshotPrepare &);
  };
  static const Loader Loaders[] = {
      {"SNA", LoadSNA}, {".SP", LoadSP}, {"PRG", LoadPRG}, {"ACH", LoadACH},
      {"SIT", LoadSIT}, {"Z80", LoadZ80}, {"SLT", LoadZ80},
  };
  // An extension found neither here nor below, such as TZX, passes through with PendingFile still
  // set for the frame end.
  for (const Loader &l : Loaders)
    if (ext == l.Ext) {
      if (!l.Load(name, prepare))
        PendingFile.clear();
      return;
    }
  if (ext == "TAP") {
    if (OpenTAP(name))
      prepare();
    else
      PendingFile.clear();
  }
}

void QuickMenuChoice(const MonitorCpu &cpu) {
  uint8_t saved[TextScreenBytes];
  switch (QuickMenu()) {
  case 1:
    // Emptied first, so that a name present after the menu can only be one chosen in it.
    PendingFile.clear();
    FileExtUpper.clear();
    SaveTextScreen(saved);
    SnapshotMenu();
    // Drops a request that is still standing, since the menu it asks for has just been shown.
    SnapshotMenuRequest.store(0, std::memory_order_relaxed);
    if (!PendingFile.empty())
      LoadChosenFile();
    RestoreTextScreen(saved);
    // The loaded file may have replaced PC, SP and memory, so the view starts afresh. The screen
    // is restored first because the panels draw over it.
    Rehome(cpu);
    DrawAll(cpu);
    break;
  case 2:
    SaveTextScreen(saved);
    PsgMenu();
    PsgMenuRequest.store(0, std::memory_order_relaxed);
    RestoreTextScreen(saved);
    break;
  case 3:
    SaveTextScreen(saved);
    PendingFile.clear();
    FileExtUpper.clear();
    TrdosMenu();
    TrdosMenuRequest.store(0, std::memory_order_relaxed);
    RestoreTextScreen(saved);
    // This drawing includes the disk controller panel, whose values the disk menu may have
    // changed.
    DrawMonitorCpu(cpu);
    break;
  case 4:
    // Only the request is set here; the monitor stays open and the CPU is not touched yet.
    NmiRequest = 1;
    NmiWaitFrames = 0;
    NmiSimple = 0;
    break;
  case 5:
    if (MachineFamily != FamilyScorpion) {
      NmiRequest = 1;
      NmiWaitFrames = 0;
      NmiSimple = 1;
    }
    break;
  default: break;
  }
}

void LineAssembler(const MonitorCpu &cpu, uint8_t letter) {
  MonitorView &v = *cpu.View;
  const std::string line = MonitorLineInput(letter);
  if (line.empty())
    return;
  // The address comes from the last drawing, so the line is assembled exactly where the cursor
  // shows it.
  const uint16_t address = v.MonitorLineAddrs[v.DisasmSel];
  if (!MonitorAssembleLine(line, address)) {
    BadMnemonicBox();
    return;
  }
  // The cast wraps the address, so an instruction begun at FFFF continues at 0000. Nothing is
  // written unless the line was accepted.
  for (int k = 0; k < AsmCodeLength && k < 5; ++k)
    cpu.Poke(static_cast<uint16_t>(address + k), AsmCode[k]);
  // The cursor follows to the next line, ready for more input; on the last line the listing
  // scrolls by one instead. All views are redrawn because the new bytes may lie in the stack or
  // dump too.
  if (v.DisasmSel < DisasmLines - 1)
    ++v.DisasmSel;
  else
    v.MonitorHome.Disasm = v.MonitorLineAddrs[1];
  RedrawViews(cpu);
}

void DisasmKeys(const MonitorCpu &cpu, uint8_t key, uint8_t ext) {
  MonitorView &v = *cpu.View;
  if (ext) {
    bool fromHome = true;
    switch (key) {
    case KeyHome:
      v.MonitorHome.Disasm = W16(cpu.Regs->PC);
      v.DisasmSel = 0;
      break;
    case KeyUp:
      if (v.DisasmSel > 0)
        --v.DisasmSel;
      else
        MonitorStepBackOn(cpu);
      break;
    case KeyPgUp:
      if (v.DisasmSel > 0)
        v.DisasmSel = 0;
      else
        for (int i = 0; i < 10; ++i)
          MonitorStepBackOn(cpu);
      break;
    case KeyDown:
    case KeyPgDn: {
      const bool page = key == KeyPgDn;
      fromHome = CursorDown(v.DisasmSel, DisasmLines, page, v.DisasmTop,
                            page ? v.DisasmScrollPage : v.DisasmScrollLine);
      break;
    }
    default: return;
    }
    if (fromHome)
      v.DisasmTop = v.MonitorHome.Disasm;
    DrawMonitorDisasm(cpu);
    return;
  }
  if (key == KeyCtrlG) {
    const int32_t a = InputWordBox(20, 20, 0x5F);
    // Decimal input can reach 99999 and a cancelled box gives -1; both fall outside the range and
    // leave the view where it was.
    if (a >= 0 && a < 0x10000) {
      v.MonitorHome.Disasm = static_cast<uint32_t>(a);
      v.DisasmSel = 0;
    }
    RedrawDisasmFromHome(cpu);
  } else if (key == '+') {
    // Moves by one byte and not by an instruction, which helps to realign a listing that starts
    // inside one.
    v.MonitorHome.Disasm = W16(v.MonitorHome.Disasm + 1);
    RedrawDisasmFromHome(cpu);
  } else if (key >= 'A' && key <= 'Z') {
    LineAssembler(cpu, key);
  }
}

void StackKeys(const MonitorCpu &cpu, uint8_t key, uint8_t ext) {
  MonitorView &v = *cpu.View;
  if (ext) {
    bool fromHome = true;
    switch (key) {
    case KeyUp:
    case KeyPgUp:
      // The steps are in bytes: one word for Up, ten words for PgUp.
      CursorUp(v.StackSel, key == KeyPgUp, v.MonitorHome.Stack, key == KeyPgUp ? 20 : 2);
      break;
    case KeyDown:
    case KeyPgDn: {
      const bool page = key == KeyPgDn;
      fromHome = CursorDown(v.StackSel, StackLines, page, v.StackViewTop,
                            page ? v.StackScrollPage : v.StackScrollLine);
      break;
    }
    default: return;
    }
    if (fromHome)
      v.StackViewTop = v.MonitorHome.Stack;
    DrawMonitorStack(cpu);
    return;
  }
  if (key == KeyCtrlG) {
    const int32_t a = InputWordBox(49, 20, 0x5F);
    if (a >= 0 && a < 0x10000) {
      v.MonitorHome.Stack = W16(static_cast<uint32_t>(a) - 4);
      v.StackSel = 2;
    }
    v.StackViewTop = v.MonitorHome.Stack;
    DrawMonitorStack(cpu);
  } else if (key == KeyEnter) {
    const int32_t w = InputWordBox(49, 11 + v.StackSel, 0x3F);
    if (w >= 0 && w < 0x10000)
      cpu.WriteWord(static_cast<uint16_t>(v.MonitorHome.Stack + 2 * v.StackSel), static_cast<uint16_t>(w));
    // The word written may also be visible in the listing or the dump, so all three are drawn
    // again.
    Reload(v);
    DrawMonitorDisasm(cpu);
    DrawMonitorStack(cpu);
    DrawMonitorMemory(cpu);
  }
}

void ClearDumpCursor(const MonitorView &v) {
  // Has to run before the row or column changes. The dump reprints only lines whose text differs,
  // so an old highlight would otherwise stay on the screen.
  RecolorRect(3 + v.DumpRow, 26 + 3 * v.DumpCol, 1, 2, 0x20);
  RecolorRect(3 + v.DumpRow, 51 + v.DumpCol, 1, 1, 0x20);
}

void DumpKeys(const MonitorCpu &cpu, uint8_t key, uint8_t ext) {
  MonitorView &v = *cpu.View;
  if (ext) {
    // Keys the panel doesn't use are sorted out first, so that they don't wipe the cursor without
    // a redraw to bring it back.
    switch (key) {
    case KeyUp: case KeyPgUp: case KeyDown: case KeyPgDn: case KeyHome: case KeyEnd: case KeyLeft: case KeyRight:
      break;
    default: return;
    }
    ClearDumpCursor(v);
    bool fromHome = true;
    switch (key) {
    case KeyUp:
    case KeyPgUp:
      // 56 is seven rows of eight bytes.
      CursorUp(v.DumpRow, key == KeyPgUp, v.MonitorHome.Dump, key == KeyPgUp ? 56 : 8);
      break;
    case KeyDown:
    case KeyPgDn: {
      const bool page = key == KeyPgDn;
      fromHome = CursorDown(v.DumpRow, DumpRows, page, v.DumpAddress,
                            page ? v.DumpScrollPage : v.DumpScrollLine);
      break;
    }
    case KeyHome: v.DumpCol = 0; break;
    case KeyEnd: v.DumpCol = 7; break;
    case KeyLeft:
      if (v.DumpCol > 0)
        --v.DumpCol;
      break;
    default: // Right
      if (v.DumpCol < 7)
        ++v.DumpCol;
      break;
    }
    if (fromHome)
      v.DumpAddress = v.MonitorHome.Dump;
    DrawMonitorMemory(cpu);
    return;
  }
  if (key == KeyCtrlG) {
    const int32_t a = InputWordBox(23, 4, 0x5F);
    if (a >= 0 && a < 0x10000) {
      ClearDumpCursor(v);
      v.MonitorHome.Dump = static_cast<uint32_t>(a);
      v.DumpRow = v.DumpCol = 0;
    }
    v.DumpAddress = v.MonitorHome.Dump;
    DrawMonitorMemory(cpu);
  } else if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'F')) {
    const int32_t b = InputMemCell(24 + 3 * v.DumpCol, 5 + v.DumpRow, 0x5F, key);
    // Row and column make the offset: with the home at 8000, row 2 and column 3 give 8013.
    if (b >= 0 && b < 0x100)
      cpu.Poke(static_cast<uint16_t>(v.MonitorHome.Dump + 8 * v.DumpRow + v.DumpCol), static_cast<uint8_t>(b));
    ClearDumpCursor(v);
    // Moves to the next cell in reading order, so a run of bytes can be typed one after another;
    // at the last cell the dump scrolls by one row and the cursor goes to the start of the last
    // line.
    if (v.DumpCol < 7) {
      ++v.DumpCol;
    } else if (v.DumpRow < DumpRows - 1) {
      v.DumpCol = 0;
      ++v.DumpRow;
    } else {
      v.DumpCol = 0;
      v.MonitorHome.Dump = W16(v.MonitorHome.Dump + 8);
    }
    Reload(v);
    DrawMonitorMemory(cpu);
    DrawMonitorDisasm(cpu);
    DrawMonitorStack(cpu);
  }
}

// The word registers by CPU panel line; null for the other lines.
uint32_t *WordRegister(Z80Regs &r, int line) {
  // These indices repeat the line order of the CPU panel's drawing and have to change with it.
  switch (line) {
  case 0: return &r.PC;
  case 1: return &r.SP;
  case 2: return &r.IY;
  case 3: return &r.IX;
  case 4: return &r.HL;
  case 5: return &r.DE;
  case 6: return &r.BC;
  case 11: return &r.HLAlt;
  case 12: return &r.DEAlt;
  case 13: return &r.BCAlt;
  default: return nullptr;
  }
}

void EditCpuLine(const MonitorCpu &cpu) {
  MonitorView &v = *cpu.View;
  Z80Regs &r = *cpu.Regs;
  const int line = v.CpuSel;
  if (uint32_t *reg = WordRegister(r, line)) {
    const int32_t w = InputWordBox(3, 5 + line, 0x3F);
    if (w < 0 || w >= 0x10000)
      return;
    if (line == 0) {
      // Typing the current PC changes nothing, so the listing keeps its place. A new PC moves the
      // listing there, with the cursor on its first line.
      if (static_cast<uint32_t>(w) == r.PC)
        return;
      r.PC = v.MonitorHome.Disasm = v.DisasmTop = static_cast<uint32_t>(w);
      v.DisasmSel = 0;
      DrawMonitorDisasm(cpu);
      return;
    }
    *reg = static_cast<uint32_t>(w);
    return;
  }
  // Relies on a little-endian host, where byte 0 is the low byte of the word and so holds A, as in
  // the panel's drawing.
  uint8_t *AF = reinterpret_cast<uint8_t *>(&r.AF); // A, F, A', F'
  switch (line) {
  case 7: case 8: case 9: case 10: case 14: case 15: {
    const int32_t b = InputByteBox(3, 5 + line, 0x3F);
    if (b < 0 || b >= 0x100)
      return;
    const uint8_t value = static_cast<uint8_t>(b);
    switch (line) {
    case 7: AF[0] = value; break;
    case 8: AF[1] = value; break;
    case 9: r.I = value; break;
    // R goes through a function and not a plain store because refresh steps are counted outside
    // the register.
    case 10: cpu.StoreR(value); break;
    case 14: AF[2] = value; break;
    default: AF[3] = value; break;
    }
    return;
  }
  // Enter cycles the interrupt mode 0, 1, 2 and back to 0; no box opens for this line or the two
  // interrupt flags.
  case 16: r.IM = r.IM == 0 ? 1 : r.IM == 1 ? 2 : 0; return;
  case 17: r.IFF1 = r.IFF1 == 0 ? 1 : 0; return;
  case 18: r.IFF2 = r.IFF2 == 0 ? 1 : 0; return;
  default: return;
  }
}

void CpuKeys(const MonitorCpu &cpu, uint8_t key, uint8_t ext) {
  MonitorView &v = *cpu.View;
  if (ext) {
    switch (key) {
    case KeyUp:
      if (v.CpuSel > 0)
        --v.CpuSel;
      break;
    case KeyHome: case KeyPgUp: v.CpuSel = 0; break;
    case KeyDown:
      // 18 is IFF2, the last line that can be edited; the T and I2V lines below it are out of the
      // cursor's reach.
      if (v.CpuSel < 18)
        ++v.CpuSel;
      break;
    case KeyEnd: case KeyPgDn: v.CpuSel = 18; break;
    default: return;
    }
  } else if (key == KeyEnter) {
    EditCpuLine(cpu);
  } else {
    return;
  }
  DrawMonitorCpu(cpu);
}

// The monitor of one CPU, from opening to leaving.
void RunMonitor(const MonitorCpu &cpu) {
  // A step can reach a breakpoint and open a monitor within a monitor; this limits the nesting,
  // and a refused opening changes no state.
  if (MonitorDepth >= MonitorMaxDepth)
    return;
  ++MonitorDepth;
  ++MonitorOpenings;
  const uint8_t wasActive = MonitorActive;
  MonitorActive = 1;
  MonitorView &v = *cpu.View;
  // Whatever caused this opening, the temporary mark of the last step over is taken out before the
  // listing is drawn. Putting the saved value back keeps a breakpoint that the user had set there.
  if (v.StepOverPending) {
    v.StepOverPending = 0;
    cpu.Breaks[v.StepOverAddr] = v.StepOverSaved;
  }
  Rehome(cpu);
  MenuBackground();
  DrawAll(cpu);
  for (;;) {
    PresentMenuScreen();
    uint8_t ext;
    uint8_t key = ReadMenuKey(ext);
    DrawMonitorCpu(cpu);
    ClearHostKeys();
    if (ext && key == KeyF8) {
      // Leaves the monitor so that the call runs at full speed until the mark after it is reached.
      // A mark already there serves as it is.
      if (v.StepOverOk == 1) {
        v.StepOverPending = 1;
        v.StepOverSaved = cpu.Breaks[v.StepOverAddr];
        if (v.StepOverSaved == 0)
          cpu.Breaks[v.StepOverAddr] = 1;
        break;
      }
      // An instruction that can't be stepped over is single-stepped; ext is still set, so the key
      // reaches the F7 branch below.
      key = KeyF7;
    }
    if (key == KeyEsc)
      break;
    if (key == KeyCtrlR) {
      if (ConfirmRemoveBreakpoints()) {
        // One byte for each address of the 64K space.
        std::memset(cpu.Breaks, 0, 65536);
        RedrawDisasmFromHome(cpu);
      }
      continue;
    }
    if (key == KeyCtrlI || (ext && key == KeyF6)) {
      MonitorPanel = static_cast<uint8_t>((MonitorPanel + 1) % 4);
      RedrawViews(cpu);
      continue;
    }
    if (key == KeyF1) {
      QuickMenuChoice(cpu);
      continue;
    }
    if (ext) {
      if (key == KeyF7) {
        StepOnce(cpu);
        continue;
      }
      if (key == KeyF2) {
        if (MonitorPanel == 0) {
          // Any nonzero mark is cleared, not just 1. The address is that of the line under the
          // cursor, so the key toggles only while the disassembly has the focus.
          uint8_t &b = cpu.Breaks[v.MonitorLineAddrs[v.DisasmSel]];
          b = b == 0 ? 1 : 0;
        }
        RedrawDisasmFromHome(cpu);
        continue;
      }
      if (key == KeyF4) {
        MonitorDecimal = static_cast<uint8_t>(1 - MonitorDecimal);
        // The ports are not among the views redrawn next, yet they too show numbers in the chosen
        // base.
        DrawMonitorPorts(cpu);
        RedrawViews(cpu);
        continue;
      }
    }
    if (key == 0)
      continue;
    switch (MonitorPanel) {
    case 0: DisasmKeys(cpu, key, ext); break;
    case 1: StackKeys(cpu, key, ext); break;
    case 2: DumpKeys(cpu, key, ext); break;
    default: CpuKeys(cpu, key, ext); break;
    }
  }
  // A request made while the monitor was open is dropped, so that it doesn't open again at once.
  MonitorRequest.store(0, std::memory_order_relaxed);
  // Restores the earlier value and not 0, since closing a nested monitor must leave the outer one
  // marked as active.
  MonitorActive = wasActive;
  --MonitorDepth;
}

} // namespace

void MonitorMain() { RunMonitor(MainMonitorCpu); }

void MonitorGS() { RunMonitor(GSMonitorCpu); }
