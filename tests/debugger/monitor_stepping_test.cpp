// The main monitor's listing at work on a running 48K machine: F8 steps over
// a CALL through a temporary breakpoint that gives the old byte back, F2 on a
// later line stops the running program there, and the line assembler stores
// a typed line at the selected line or shows "BAD MNEMONIC" and stores
// nothing, leaving the screen as it was.
#include "monitor_fixture.h"

using namespace montest;

namespace {

struct StepOverCase {
  const char *name;
  uint8_t userBreak; // the breakpoint byte at the address after the CALL
  bool clearFirst;   // F2 on the PC line first
  int downs;         // selection moves before F8
  uint32_t pcAfter;  // where the monitor shows PC after F8
  uint8_t counterAfter;
};

} // namespace

TEST_F(MonitorMachine, F8StepsOverTheSelectedCallAndGivesTheBreakpointBack) {
  const StepOverCase cases[] = {
      {"CALL on the line below PC", 0, false, 1, IncA, 1},
      {"a user breakpoint after the CALL survives", 5, false, 1, IncA, 1},
      {"LD A,0 is stepped like F7", 0, true, 0, CallSub, 0},
  };
  for (const StepOverCase &c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Breakpoints[LoadA] = 1;
    Breakpoints[IncA] = c.userBreak;
    uint32_t pc = 0;
    uint8_t counter = 0xFF, breakAfter = 0xFF;
    const int lastRead = (c.clearFirst ? 1 : 0) + c.downs + 1;
    OnRead = [&](int read) {
      if (read == lastRead) {
        pc = MainCpu.PC;
        counter = MemReadByte(Counter);
        breakAfter = Breakpoints[IncA];
        EXPECT_EQ(MainMonitor.StepOverPending, 0);
        std::memset(Breakpoints, 0, sizeof Breakpoints); // the loop would come back
      }
    };
    MenuScript script;
    if (c.clearFirst)
      script.Press(VkF(2));
    script.Repeat(VkDown, c.downs).Press(VkF(8)).Press(VkEsc);
    Session(script);
    EXPECT_EQ(pc, c.pcAfter);
    EXPECT_EQ(counter, c.counterAfter) << "the called routine ran";
    EXPECT_EQ(breakAfter, c.userBreak) << "the byte after the CALL is as it was";
  }
}

TEST_F(MonitorMachine, F2OnALaterLineStopsTheRunningProgramThere) {
  Breakpoints[LoadA] = 1;
  std::vector<uint32_t> pcs;
  uint8_t counter = 0xFF;
  OnRead = [&](int read) {
    pcs.push_back(MainCpu.PC);
    if (read == 1) {
      EXPECT_EQ(MainMonitor.MonitorLineAddrs[2], IncA);
    }
    if (read == 4) {
      counter = MemReadByte(Counter);
      std::memset(Breakpoints, 0, sizeof Breakpoints);
    }
  };
  MenuScript script;
  script.Repeat(VkDown, 2).Press(VkF(2)).Press(VkEsc).Press(VkEsc);
  Session(script);
  ASSERT_EQ(pcs.size(), 5u);
  EXPECT_EQ(pcs[3], LoadA);
  EXPECT_EQ(pcs[4], IncA) << "the program stopped at the line marked with F2";
  EXPECT_EQ(counter, 1);
}

TEST_F(MonitorMachine, LineAssemblerStoresAtTheSelectedLineOrShowsBadMnemonic) {
  Breakpoints[LoadA] = 1;
  const std::string good = "LD A,12H";
  const int afterGood = static_cast<int>(good.size()) + 1; // the letters, then Enter
  std::vector<uint8_t> screenBefore(TextScreenBytes), screenAfter(TextScreenBytes);
  bool boxShown = false;
  int selAfterGood = -1;
  uint8_t stored[3] = {};
  OnRead = [&](int read) {
    if (read == afterGood) {
      selAfterGood = MainMonitor.DisasmSel;
      std::memcpy(screenBefore.data(), TextScreen, TextScreenBytes);
    }
    if (ScreenText(10, 29, 40) == "BAD MNEMONIC")
      boxShown = true;
    if (read == afterGood + 5) { // "FOO", Enter, Space
      std::memcpy(screenAfter.data(), TextScreen, TextScreenBytes);
      for (int i = 0; i < 3; ++i)
        stored[i] = MemReadByte(static_cast<uint16_t>(CallSub + i));
      Breakpoints[LoadA] = 0;
    }
  };
  MenuScript script;
  TypeText(script, good).Press(VkEnter);
  TypeText(script, "FOO").Press(VkEnter).Press(VkSpace).Press(VkEsc);
  Session(script);
  EXPECT_EQ(selAfterGood, 1) << "the selection moves down after a stored line";
  EXPECT_EQ(MemReadByte(LoadA), 0x3E);
  EXPECT_EQ(MemReadByte(LoadA + 1), 0x12);
  EXPECT_TRUE(boxShown);
  EXPECT_EQ(stored[0], 0xCD) << "a bad line stores nothing";
  EXPECT_EQ(stored[1], 0x10);
  EXPECT_EQ(stored[2], 0x80);
  EXPECT_TRUE(screenBefore == screenAfter) << "the boxes left the screen as it was";
}
