// A started 48K machine (free ROM) running a small program from 0x8000, and
// scripted monitor sessions: keys go through HostKeyState as the menu tests
// do, and a check runs at every key read.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "debugger/monitor.h"
#include "frontend/menu_script.h"
#include "frontend/text_screen.h"
#include "machine/frame_loop.h"
#include "support/headless_machine.h"

namespace montest {

using namespace menutest;

// With interrupts off: calls a routine that counts at 0x8100, forever.
//   8000 di
//   8001 ld a,0
//   8003 call 8010
//   8006 inc a
//   8007 jr 8003
//   8010 ld hl,8100
//   8013 inc (hl)
//   8014 ret
inline const uint8_t Program[] = {
    0xF3, 0x3E, 0x00, 0xCD, 0x10, 0x80, 0x3C, 0x18, 0xFA, 0, 0, 0, 0, 0, 0, 0,
    0x21, 0x00, 0x81, 0x34, 0xC9,
};
constexpr uint16_t ProgramStart = 0x8000;
constexpr uint16_t LoadA = 0x8001, CallSub = 0x8003, IncA = 0x8006, Sub = 0x8010, SubInc = 0x8013, SubRet = 0x8014;
constexpr uint16_t Counter = 0x8100;
constexpr uint16_t StackTop = 0xC000;

// The check run at each key read (read 0 is the first).
inline std::function<void(int)> OnRead;
inline void RunOnRead(int read) {
  if (OnRead)
    OnRead(read);
}

// Types a text one key per read (letters, digits, blank, "," and ".").
inline MenuScript &TypeText(MenuScript &s, const std::string &text) {
  for (char c : text) {
    if (c == ',')
      s.Press(VkComma);
    else if (c == '.')
      s.Press(VkPeriod);
    else
      s.Press(static_cast<unsigned char>(c));
  }
  return s;
}

// The text of a row of the text screen, columns from..to (1-based).
inline std::string ScreenText(int row, int from, int to) {
  std::string s;
  for (int c = from; c <= to; ++c)
    s += static_cast<char>(TextScreen[row - 1][c - 1].Ch);
  return s;
}

class MonitorMachine : public ::testing::Test {
protected:
  kvtest::HeadlessMachine m{kvtest::HeadlessMachine::Audio::NoSound};

  void SetUp() override {
    m.RunFrames(120); // the ROM has started
    std::memset(Breakpoints, 0, sizeof Breakpoints);
    for (size_t i = 0; i < sizeof Program; ++i)
      MemWriteByte(static_cast<uint16_t>(ProgramStart + i), Program[i]);
    MemWriteByte(Counter, 0);
    MainCpu.PC = ProgramStart;
    MainCpu.SP = StackTop;
    MainMonitor = MonitorView{};
    MonitorPanel = 0;
    MonitorDecimal = 0;
  }
  void TearDown() override {
    OnRead = nullptr;
    std::memset(Breakpoints, 0, sizeof Breakpoints);
    MonitorPanel = 0;
    MonitorDecimal = 0;
  }

  // Runs frames with the script; the monitor opens where the test asked.
  void Session(MenuScript &script, int frames = 1) {
    script.AfterRead = RunOnRead;
    m.RunFrames(frames);
    EXPECT_TRUE(script.Finished()) << "the monitor read fewer keys than scripted";
    EXPECT_EQ(MonitorActive, 0);
    EXPECT_EQ(MonitorDepth, 0);
  }
};

} // namespace montest
