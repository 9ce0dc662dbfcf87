// Line events and the TR-DOS ROM paging checks that run around every main
// instruction: 480 events a frame open a requested monitor, drive the disk
// index pulse and start a requested TR-DOS boot; the per-family checks page
// the TR-DOS ROM in and out as the Beta 128 interface does. Emulation thread
// only (MonitorRequest may also be raised by the GUI thread).
#pragma once

#include <atomic>
#include <cstdint>

constexpr int LineEventCount = 480;     // line events per frame
constexpr int32_t NoLineEvent = 80000;  // beyond every frame (times TurboFactor in turbo)

extern uint8_t TrdosActive;      // the TR-DOS ROM is paged in; the Beta 128 ports answer only then
extern uint8_t HoldPc;           // machine state from the program's own .Z80 format: PC held at 0
extern int32_t LineTimes[LineEventCount]; // frame T-states of the line events, ascending
extern int32_t LineIndex;        // index of the line event now due, 0..480
extern int32_t NextLineEvent;    // T-state at which the CPU step runs LineEvent
extern int32_t TactsOfOp;        // T-states of the last instruction, for the tape clock

extern std::atomic<uint8_t> MonitorRequest; // open a monitor at the next line event or frame end
extern std::atomic<uint8_t> MonitorForGS;   // ... the General Sound one
extern uint8_t TrdosBootRequest; // boot TR-DOS once a disk is in the selected drive
extern uint8_t TrdosBootKind;    // 1: from BootSnaName, 2: from BootSna2Name

// LineTimes for the current MachineFamily (and the Profi 64000-T frame while
// ProfiLongFrame is set); the list restarts at index 0.
void BuildLineTimes();
void LineEvent();
// Feeds the last instruction's T-states to the pulse player.
void TapeTick();

// TR-DOS ROM paging after every main instruction, one check per family.
void TrdosAutoPageSinclair();
void TrdosAutoPage(); // Pentagon
void TrdosAutoPageProfi();
void TrdosAutoPageKay();
void TrdosAutoPageScorpion();
using TrdosPagingHook = void (*)();
extern const TrdosPagingHook TrdosPagingHooks[5]; // by MachineFamily
// Bank read by window 0 (0000-3FFF), from the page map.
uint32_t Window0Bank();
