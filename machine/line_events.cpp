/*
 * Builds the frame's table of event times and runs the work due at each one. LineEvent steps
 * through the table and leaves the time of the next event in NextLineEvent, while TapeTick
 * separately turns the CPU's counts into tape time. The table depends on the machine family and
 * the Profi frame, so a change of either needs BuildLineTimes again.
 */
#include "machine/line_events.h"

#include "cpu/z80_core.h"
#include "debugger/monitor.h"
#include "machine/frame_loop.h"
#include "machine/machine_state.h"
#include "machine/paging_ports.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"

uint8_t TrdosActive = 0;
uint8_t HoldPc = 0;
int32_t LineTimes[LineEventCount];
int32_t LineIndex = 0;
int32_t NextLineEvent = 0;
int32_t TactsOfOp = 0;
std::atomic<uint8_t> MonitorRequest{0};
std::atomic<uint8_t> MonitorForGS{0};
uint8_t TrdosBootRequest = 0;
uint8_t TrdosBootKind = 0;

void BuildLineTimes() {
  for (int32_t i = 0; i < LineEventCount; ++i) {
    int32_t t;
    switch (MachineFamily) {
    case FamilyPentagon:
    case FamilyProfi:
    case FamilyKay1024:
      // Even events get 102 T-states more, so the gaps alternate: 12646, 12656, 12870 for i = 0,
      // 1, 2.
      t = 12544 + 112 * i + ((i & 1) == 0 ? 102 : 0);
      break;
    case FamilyScorpion: t = 9310 + 116 * i; break;
    default: t = 9006 + 114 * i; break;
    }
    // The Profi 64000-T frame runs its events 10000 T-states earlier.
    LineTimes[i] = ProfiLongFrame ? t - 10000 : t;
  }
  LineIndex = 0;
  NextLineEvent = LineTimes[0];
}

void LineEvent() {
  // Only outside a monitor: a step over the line event must not nest one.
  if (MonitorRequest.load(std::memory_order_acquire) && !MonitorActive) {
    SilenceSound();
    if (MonitorForGS.load(std::memory_order_acquire))
      MonitorGS();
    else
      MonitorMain();
    // Cleared after the monitor call returns, so a request raised during the call is dropped with
    // it.
    MonitorRequest.store(0, std::memory_order_relaxed);
    MonitorForGS.store(0, std::memory_order_relaxed);
  }
  StepIndexCounter();
  const int32_t turbo = TurboOn ? TurboFactor : 1;
  ++LineIndex;
  // The table has no entry 480, so the last event must not read one.
  if (LineIndex < LineEventCount)
    NextLineEvent = LineTimes[LineIndex] * turbo;
  else
    NextLineEvent = NoLineEvent * turbo;
  if (TrdosBootRequest && DriveInserted[WD1793.Drive & 3] && (MachineFamily != FamilySinclair || BetaEnabled)) {
    WDReset();
    TrdosBootRequest = 0;
    ResetAY();
    if (TrdosBootKind == 1 && !BootSnaName.empty())
      LoadSNA(BootSnaName);
    else if (TrdosBootKind == 2 && !BootSna2Name.empty())
      LoadSNA(BootSna2Name);
  }
}

// An after count not above the before count is taken as a frame wrap: in a 70000-T frame, 69995
// before and 4 after give 9.
void TapeTick() {
  if (!TapeLoaded || !TapePlaying)
    return;
  // A loader may have set the count back during the instruction.
  TactsOfOp = TactsBeforeOp < TactsAfterOp ? TactsAfterOp - TactsBeforeOp : FrameLength - TactsBeforeOp + TactsAfterOp;
  TapePlayer.Clock += static_cast<uint32_t>(TactsOfOp);
  TapeEdge();
}
