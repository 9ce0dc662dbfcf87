// Line events, the tape clock and the monitor request.
#include "cpu/z80_core.h"
#include "debugger/monitor.h"
#include "frontend/menu_script.h"
#include "machine/frame_loop.h"
#include "machine/machine.h"
#include "media/tape.h"

#include <gtest/gtest.h>

namespace {

// Drives the line-event schedule, the monitor request it serves and the tape clock by direct
// calls. BuildLineTimes fills LineTimes for MachineFamily and arms NextLineEvent with the first
// time; LineEvent steps LineIndex on and arms the next one, multiplied by TurboFactor in turbo.
// These are globals, so the first test puts family, turbo flag and table back.
TEST(LineEvent, TimesByFamilyAndTurbo) {
  struct Row {
    uint8_t family;
    int32_t first, second;
  } rows[] = {{FamilySinclair, 9006, 9120}, {FamilyPentagon, 12646, 12656}, {FamilyScorpion, 9310, 9426}};
  for (const Row &r : rows) {
    MachineFamily = r.family;
    BuildLineTimes();
    EXPECT_EQ(LineTimes[0], r.first);
    EXPECT_EQ(LineTimes[1], r.second);
    EXPECT_EQ(NextLineEvent, r.first);
  }
  TurboOn = 1;
  TurboFactor = 2;
  LineIndex = 0;
  LineEvent();
  EXPECT_EQ(NextLineEvent, 2 * LineTimes[1]);
  // The end marker is doubled like a real time, so in turbo NextLineEvent never equals plain
  // NoLineEvent here.
  LineIndex = LineEventCount - 1;
  LineEvent();
  EXPECT_EQ(NextLineEvent, 2 * NoLineEvent) << "no event after the last of the frame";
  TurboOn = 0;
  MachineFamily = FamilySinclair;
  BuildLineTimes();
}

TEST(LineEvent, MonitorRequestWaitsWhileAMonitorIsOpen) {
  LineIndex = 0;
  MonitorRequest = 1;
  MonitorActive = 1;
  LineEvent();
  EXPECT_EQ(MonitorRequest.load(), 1) << "no monitor inside a monitor";
  MonitorActive = 0;
  {
    menutest::MenuScript script;
    // Queued before the call, because the monitor runs inside LineEvent and needs this key to end.
    script.Press(menutest::VkEsc);
    LineEvent();
    EXPECT_TRUE(script.Finished()) << "the monitor did not open";
  }
  EXPECT_EQ(MonitorRequest.load(), 0);
  EXPECT_EQ(MonitorActive, 0);
}

TEST(LineEvent, TapeTickAcrossACountReset) {
  TapeLoaded = 1;
  TapePlaying = 1;
  TapePlayer.PulseLength = 1u << 30; // no edge comes due
  TapePlayer.Clock = 0;
  FrameLength = 69888;
  TactsBeforeOp = 100;
  TactsAfterOp = 111;
  TapeTick();
  EXPECT_EQ(TapePlayer.Clock, 11u);
  // 5 - 69880 is negative, so one FrameLength is added: 13 tacts, taking the clock from 11 to 24.
  TactsBeforeOp = 69880; // a loader set the count back during the instruction
  TactsAfterOp = 5;
  TapeTick();
  EXPECT_EQ(TactsOfOp, 69888 - 69880 + 5);
  EXPECT_EQ(TapePlayer.Clock, 11u + 13u);
  TapePlaying = 0;
  TapeTick();
  EXPECT_EQ(TapePlayer.Clock, 24u);
  TapeLoaded = 0;
}

} // namespace
