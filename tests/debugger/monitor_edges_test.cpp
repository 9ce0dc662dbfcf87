// Edges of the main monitor's keys: the dump cursor moving on after a
// cancelled cell and scrolling past its last cell, assembling on the last
// line scrolling the listing, PC entered again leaving the listing, views
// wrapping at 0000, and the quick menu's NMI taken once the monitor is left.
#include "monitor_fixture.h"

using namespace montest;

TEST_F(MonitorMachine, DumpCursorMovesOnAfterACancelledCellAndScrollsPastTheLast) {
  Breakpoints[LoadA] = 1;
  struct Cursor {
    uint32_t home;
    int row, col;
  };
  std::vector<Cursor> seen;
  uint8_t byteAtStart = 0;
  OnRead = [&](int read) {
    if (read == 0)
      byteAtStart = MemReadByte(0x9000);
    seen.push_back({MainMonitor.MonitorHome.Dump, MainMonitor.DumpRow, MainMonitor.DumpCol});
  };
  MenuScript script;
  // Dump panel at 9000; a cell opened with 1 and cancelled; then to the last cell and one past it.
  script.Repeat(VkF(6), 2).Press({VkCtrl, 'G'}).Type("9000").Press(VkEnter); // reads 0-7
  script.Press('1').Press(VkEsc);                                             // reads 8-9
  script.Press(VkPgDn).Press(VkEnd).Press('2').Press(VkEsc);                 // reads 10-13
  script.Press(VkEsc);                                                         // read 14
  Session(script);
  ASSERT_EQ(seen.size(), 15u);
  EXPECT_EQ(seen[8].home, 0x9000u);
  EXPECT_EQ(seen[10].col, 1) << "a cancelled cell still moves the cursor on";
  EXPECT_EQ(MemReadByte(0x9000), byteAtStart) << "nor is anything stored";
  EXPECT_EQ(seen[12].row, 7);
  EXPECT_EQ(seen[12].col, 7);
  EXPECT_EQ(seen[14].home, 0x9008u) << "past the last cell the dump scrolls by 8";
  EXPECT_EQ(seen[14].row, 7);
  EXPECT_EQ(seen[14].col, 0);
}

TEST_F(MonitorMachine, AssemblingOnTheLastLineScrollsAndPcEnteredAgainLeavesTheListing) {
  Breakpoints[LoadA] = 1;
  uint32_t topAfterAsm = 0, secondLineBefore = 0, topAfterPc = 0;
  int selAfterAsm = -1;
  OnRead = [&](int read) {
    if (read == 1)
      secondLineBefore = MainMonitor.MonitorLineAddrs[1];
    if (read == 5) {
      topAfterAsm = MainMonitor.MonitorLineAddrs[0];
      selAfterAsm = MainMonitor.DisasmSel;
    }
    if (read == 16) {
      topAfterPc = MainMonitor.MonitorLineAddrs[0];
      Breakpoints[LoadA] = 0;
    }
  };
  MenuScript script;
  // reads 0: PgDn to line 11, 1-4: "NOP" and Enter.
  script.Press(VkPgDn);
  TypeText(script, "NOP").Press(VkEnter);
  // reads 5: Home (back to PC), 6-8: F6 to the CPU panel
  script.Press(VkHome).Repeat(VkF(6), 3);
  // reads 9: Enter on PC, 10-13: "8001", 14: Enter, 15: F6 back to the listing, 16: Esc
  script.Press(VkEnter).Type("8001").Press(VkEnter).Press(VkF(6)).Press(VkEsc);
  Session(script);
  EXPECT_EQ(topAfterAsm, secondLineBefore) << "the listing moved on by one line";
  EXPECT_EQ(selAfterAsm, 11);
  EXPECT_EQ(topAfterPc, LoadA) << "the same PC left the listing where it was";
}

TEST_F(MonitorMachine, ViewsWrapAtZero) {
  Breakpoints[LoadA] = 1;
  uint32_t disasmTop = 0, stackTop = 0, dumpTop = 0;
  OnRead = [&](int read) {
    if (read == 7) {
      disasmTop = MainMonitor.MonitorLineAddrs[0];
      MainMonitor.MonitorHome.Stack = 0x0000; // before F6 reloads the views
    }
    if (read == 10)
      stackTop = MainMonitor.MonitorHome.Stack;
    if (read == 12) {
      dumpTop = MainMonitor.MonitorHome.Dump;
      Breakpoints[LoadA] = 0;
    }
  };
  MenuScript script;
  script.Press({VkCtrl, 'G'}).Type("0000").Press(VkEnter).Press(VkUp); // reads 0-6: listing at 0000, one back
  script.Press(VkF(6)).Press(VkPgUp).Press(VkUp);                       // reads 7-9: stack at 0000, one word up
  script.Press(VkF(6)).Press(VkUp).Press(VkEsc);                        // reads 10-12: dump at 0000, one row up
  Session(script);
  EXPECT_GE(disasmTop, 0xFFFCu) << "the listing steps back over 0000";
  EXPECT_EQ(stackTop, 0xFFFEu) << "the stack view wraps below 0000";
  EXPECT_EQ(dumpTop, 0xFFF8u) << "the dump wraps below 0000";
}

TEST_F(MonitorMachine, QuickMenuNmiIsTakenAfterTheMonitorIsLeft) {
  Breakpoints[LoadA] = 1;
  Breakpoints[0x0066] = 1;
  uint8_t requested = 0, simple = 1;
  uint32_t pcAtNmi = 0;
  uint16_t pushed = 0;
  OnRead = [&](int read) {
    if (read == 5) {
      requested = NmiRequest;
      simple = NmiSimple;
    }
    if (read == 6) {
      pcAtNmi = MainCpu.PC;
      pushed = MemReadWordBytes(static_cast<uint16_t>(MainCpu.SP));
      std::memset(Breakpoints, 0, sizeof Breakpoints);
    }
  };
  MenuScript script;
  script.Press(VkF(1)).Repeat(VkDown, 3).Press(VkEnter); // "Generate NMI (Magic)"
  script.Press(VkEsc).Press(VkEsc);
  Session(script);
  EXPECT_EQ(requested, 1);
  EXPECT_EQ(simple, 0);
  EXPECT_EQ(pcAtNmi, 0x0066u) << "the step after the monitor took the NMI";
  EXPECT_EQ(pushed, LoadA + 2) << "after LD A,0 ran";
}

// Each monitor gives back only its own step-over breakpoint.
TEST_F(MonitorMachine, OpeningTheMainMonitorLeavesTheCardsStepOverBreakpoint) {
  GSMonitor = MonitorView{};
  GSMonitor.StepOverPending = 1;
  GSMonitor.StepOverAddr = 0x1234;
  GSMonitor.StepOverSaved = 0;
  GSBreakpoints[0x1234] = 1;
  MainMonitor.StepOverPending = 1;
  MainMonitor.StepOverAddr = IncA;
  MainMonitor.StepOverSaved = 3;
  Breakpoints[IncA] = 1;
  Breakpoints[LoadA] = 1;
  uint8_t given = 0;
  OnRead = [&](int) {
    given = Breakpoints[IncA];
    Breakpoints[LoadA] = Breakpoints[IncA] = 0; // the loop would come back to them
  };
  MenuScript script;
  script.Press(VkEsc);
  Session(script);
  EXPECT_EQ(MainMonitor.StepOverPending, 0);
  EXPECT_EQ(given, 3) << "the main monitor gave its saved byte back";
  EXPECT_EQ(GSMonitor.StepOverPending, 1);
  EXPECT_EQ(GSBreakpoints[0x1234], 1) << "the card's temporary breakpoint waits for the card's monitor";
  GSBreakpoints[0x1234] = 0;
  GSMonitor = MonitorView{};
}
