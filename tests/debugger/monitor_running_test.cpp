// The main monitor on a running 48K machine: the DEBUGGER hotkey opens it with
// the machine standing still, F7 runs one instruction (and nests a monitor on
// a breakpoint, up to the fixed depth), Ctrl+R asks before it clears the
// breakpoints, register, stack and memory edits change their target only,
// and Esc lets the machine run on.
#include "monitor_fixture.h"

#include "machine/line_events.h"

using namespace montest;

namespace {

struct Place {
  uint32_t pc;
  int32_t tacts;
};

} // namespace

TEST_F(MonitorMachine, HotkeyOpensAtPcWithTheMachineStillAndEscResumes) {
  m.RunFrames(2);
  Place opened{};
  bool stood = true;
  int reads = 0;
  OnRead = [&](int read) {
    ++reads;
    if (read == 0) {
      opened = {MainCpu.PC, MainCpu.Tacts};
      EXPECT_EQ(MonitorActive, 1);
      EXPECT_EQ(MainMonitor.MonitorLineAddrs[0], MainCpu.PC) << "the listing starts at PC";
      EXPECT_EQ(MainMonitor.DisasmSel, 0);
      EXPECT_EQ(TextScreen[12][18].Ch, 16) << "the PC marker on the first line";
      EXPECT_EQ(ScreenText(3, 2, 9), "PC =" + HexWord(static_cast<uint16_t>(MainCpu.PC)));
    }
    stood = stood && MainCpu.PC == opened.pc && MainCpu.Tacts == opened.tacts;
  };
  const uint8_t before = MemReadByte(Counter);
  {
    MenuScript script;
    script.Idle().Idle().Idle().Press(VkEsc);
    HostKeyState[0x7A] = 0x80; // F11, the DEBUGGER hotkey of the staged keyboard.cfg
    Session(script, 2);
  }
  EXPECT_EQ(reads, 4);
  EXPECT_TRUE(stood) << "the machine ran while the monitor waited for keys";
  EXPECT_EQ(MonitorRequest.load(), 0);
  m.RunFrames(2);
  EXPECT_NE(MemReadByte(Counter), before) << "the program runs on after Esc";
}

TEST_F(MonitorMachine, BreakpointOpensBeforeTheInstructionAndF7RunsExactlyOne) {
  Breakpoints[LoadA] = 1;
  MainCpu.AF = 0xFF;
  std::vector<uint32_t> pcs;
  uint32_t a = 0;
  OnRead = [&](int read) {
    pcs.push_back(MainCpu.PC);
    if (read == 2) {
      a = RegLo(MainCpu.AF);
      EXPECT_EQ(MainMonitor.MonitorLineAddrs[0], CallSub) << "the view follows PC";
      EXPECT_EQ(MainMonitor.MonitorHome.Stack, static_cast<uint32_t>(StackTop - 4));
    }
  };
  MenuScript script;
  // F2 on the first line (at PC) clears the breakpoint, so F7 steps.
  script.Press(VkF(2)).Press(VkF(7)).Press(VkF(7)).Press(VkEsc);
  Session(script);
  ASSERT_EQ(pcs.size(), 4u);
  EXPECT_EQ(pcs[0], LoadA) << "stopped before the instruction at the breakpoint";
  EXPECT_EQ(pcs[1], LoadA);
  EXPECT_EQ(pcs[2], CallSub) << "F7 ran LD A,0 alone";
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(pcs[3], Sub) << "F7 ran the CALL alone";
  EXPECT_EQ(Breakpoints[LoadA], 0) << "F2 cleared the breakpoint on the line at PC";
}

// F7 on a breakpoint opens one more monitor at the same PC; at the fixed
// depth it steps instead. Each Esc returns into the step below, which then
// runs its instruction.
TEST_F(MonitorMachine, F7OnABreakpointNestsUpToTheFixedDepth) {
  Breakpoints[CallSub] = 1;
  struct Seen {
    int depth;
    uint32_t pc;
  };
  std::vector<Seen> seen;
  uint8_t counterAtLast = 0;
  OnRead = [&](int read) {
    seen.push_back({MonitorDepth, MainCpu.PC});
    if (read == 2 * MonitorMaxDepth - 1) {
      counterAtLast = MemReadByte(Counter);
      Breakpoints[CallSub] = 0; // the loop would come back to it
    }
  };
  MenuScript script;
  script.Repeat(VkF(7), MonitorMaxDepth).Repeat(VkEsc, MonitorMaxDepth);
  Session(script);
  std::vector<Seen> want;
  for (int d = 1; d <= MonitorMaxDepth; ++d)
    want.push_back({d, CallSub}); // each F7 nests at the same PC
  // The deepest F7 steps the CALL; each Esc lets the step below run one more.
  const uint32_t after[] = {Sub, SubInc, SubRet, IncA};
  for (int d = MonitorMaxDepth; d >= 1; --d)
    want.push_back({d, after[MonitorMaxDepth - d]});
  ASSERT_EQ(seen.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(seen[i].depth, want[i].depth) << "read " << i;
    EXPECT_EQ(seen[i].pc, want[i].pc) << "read " << i;
  }
  EXPECT_EQ(counterAtLast, 1) << "the routine ran once while the monitors closed";
}

TEST_F(MonitorMachine, CtrlRClearsEveryBreakpointOnlyAfterYes) {
  Breakpoints[LoadA] = 1;
  Breakpoints[0x0000] = 7;
  Breakpoints[0xFFFF] = 1;
  int boxReads = 0;
  bool keptAfterNo = false;
  OnRead = [&](int read) {
    if (ScreenText(13, 26, 51) == " REMOVE BREAKPOINTS (Y/N)?")
      ++boxReads;
    if (read == 4)
      keptAfterNo = Breakpoints[0] == 7 && Breakpoints[0xFFFF] == 1 && Breakpoints[LoadA] == 1;
  };
  MenuScript script;
  script.Press({VkCtrl, 'R'}).Press(VkEsc).Press('A').Press('N'); // Esc and other keys leave the box open
  script.Press({VkCtrl, 'R'}).Press('Y').Press(VkEsc);
  Session(script);
  EXPECT_EQ(boxReads, 4);
  EXPECT_TRUE(keptAfterNo);
  for (int a = 0; a < 65536; ++a)
    ASSERT_EQ(Breakpoints[a], 0) << "address " << a;
}

// Each edit through the CPU, stack and dump panels changes its own target
// and nothing else of the registers or memory.
TEST_F(MonitorMachine, EditsChangeExactlyTheirTarget) {
  Breakpoints[LoadA] = 1;
  MainCpu.HL = 0x1111;
  MainCpu.AF = 0x44332211; // A 11, F 22, A' 33, F' 44
  MainCpu.IM = 0;
  MemWriteWordBytes(StackTop, 0x7777);
  // The state at the first and at the latest key read: after Esc the
  // machine runs on, so the edits are checked as the monitor left them.
  Z80Regs regs{}, last{};
  std::vector<uint8_t> ram(0xC000), lastRam(0xC000);
  std::vector<uint8_t> im;
  OnRead = [&](int read) {
    last = MainCpu;
    for (int a = 0x4000; a < 0x10000; ++a)
      lastRam[a - 0x4000] = MemReadByte(static_cast<uint16_t>(a));
    if (read == 0) {
      regs = last;
      ram = lastRam;
    }
    im.push_back(MainCpu.IM);
  };
  MenuScript script;
  // CPU panel: HL := #1234, A := #5A, the interrupt mode stepped three times.
  script.Repeat(VkF(6), 3).Repeat(VkDown, 4).Press(VkEnter).Type("1234").Press(VkEnter);
  script.Repeat(VkDown, 3).Press(VkEnter).Type("5A").Press(VkEnter);
  script.Repeat(VkDown, 9).Press(VkEnter).Press(VkEnter).Press(VkEnter);
  // Stack panel: the word at SP (selected line 2) := #BEEF.
  script.Repeat(VkF(6), 2).Press(VkEnter).Type("BEEF").Press(VkEnter);
  // Dump panel: go to 8100, then A5 into its first cell.
  script.Press(VkF(6)).Press({VkCtrl, 'G'}).Type("8100").Press(VkEnter).Press('A').Press('5').Press(VkEnter);
  script.Press(VkEsc);
  Session(script);

  EXPECT_EQ(last.HL, 0x1234u);
  EXPECT_EQ(last.AF, 0x4433225Au) << "only A changed";
  const uint32_t Z80Regs::*const others[] = {&Z80Regs::BC,    &Z80Regs::DE, &Z80Regs::BCAlt, &Z80Regs::DEAlt,
                                             &Z80Regs::HLAlt, &Z80Regs::SP, &Z80Regs::IX,    &Z80Regs::IY,
                                             &Z80Regs::PC,    &Z80Regs::I};
  for (auto reg : others)
    EXPECT_EQ(last.*reg, regs.*reg) << "another register changed";
  EXPECT_EQ(last.Tacts, regs.Tacts);
  EXPECT_EQ(last.IFF1, regs.IFF1);
  EXPECT_EQ(last.IFF2, regs.IFF2);
  std::vector<uint8_t> modes;
  for (size_t i = 1; i < im.size(); ++i)
    if (im[i] != im[i - 1])
      modes.push_back(im[i]);
  EXPECT_EQ(modes, (std::vector<uint8_t>{1, 2, 0})) << "the interrupt mode cycles 0, 1, 2, 0";
  for (int a = 0x4000; a < 0x10000; ++a) {
    uint8_t expect = ram[a - 0x4000];
    if (a == StackTop)
      expect = 0xEF;
    else if (a == StackTop + 1)
      expect = 0xBE;
    else if (a == Counter)
      expect = 0xA5;
    ASSERT_EQ(lastRam[a - 0x4000], expect) << "address " << std::hex << a;
  }
}
