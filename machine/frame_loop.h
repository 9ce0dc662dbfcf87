// The frame loop of the main Z80: the CPU step with the General Sound turn,
// breakpoints, the frame end, the maskable interrupt in the first 32 T-states
// of every frame, line events, the tape clock, TR-DOS paging and the NMI;
// then the end of frame, the frame worker and the beam capture.
// Not emulated: the interrupt's data bus byte in IM 0 (IM 0 acts as IM 1) and
// any interrupt line timing finer than the 32-T-state window.
// Emulation thread only; request bytes raised by the GUI thread are atomic.
#pragma once

#include <cstdint>

#include "machine/beam_capture.h"
#include "machine/frame_end.h"
#include "machine/frame_worker.h"
#include "machine/line_events.h"

constexpr int32_t InterruptWindow = 32; // T-states at the start of a frame the INT line is active

extern int32_t TactsBeforeOp; // MainCpu.Tacts just before the instruction of this step
extern int32_t TactsAfterOp;  // ... and just after it
extern uint32_t IntCounter;   // maskable interrupts accepted since start-up
extern uint8_t NmiRequest;    // 1: an NMI is wanted (hotkey, monitor)
extern uint8_t NmiSimple;     // 1: jump to 0066 only, no TR-DOS ROM paging
extern uint8_t NmiWaitFrames; // frame ends the request has waited; dropped after the third
extern uint8_t Breakpoints[65536];   // non-zero: the main monitor opens before that address runs
extern uint8_t GSBreakpoints[65536]; // the same for the General Sound Z80
extern uint8_t GSResetPending; // the next reset also resets the General Sound card
extern uint8_t GSDisabled;     // General Sound frame stage skipped; always 0

// One General Sound instruction when the card is due, else one main
// instruction with everything due around it.
void CpuStep();
// The monitors' single step: the card catches up first, then exactly one
// main instruction runs.
void CpuStepMonitor();
// Acknowledges a maskable interrupt: IFF1 set and no EI delay pending.
void AcceptInterrupt();
// Takes a pending NMI after an instruction (the Scorpion may keep or drop it).
void TakeNmi();
// Ends the program through an empty "ERROR" box.
[[noreturn]] void Quit();

// Everything that depends on the frame length, rebuilt for the current
// FrameLength, TurboOn and ProfiLongFrame: the sample index table and
// TactsPerSample, both AY chips' step tables, the line times and the General
// Sound period. The frame worker calls it whenever the length it last saw has
// changed; a model change may call it at once.
void RebuildFrameTables();
extern int32_t FrameTablesLength; // FrameLength the tables were built for; 0 = never
