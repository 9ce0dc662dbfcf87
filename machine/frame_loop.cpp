#include "machine/frame_loop.h"

#include "frontend/emulation_thread.h"

#include "cpu/timed_access.h"
#include "cpu/z80_core.h"
#include "debugger/monitor.h"
#include "machine/audio_format.h"
#include "machine/fatal_error.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/tape.h"
#include "sound/ay_chip.h"
#include "sound/general_sound.h"

int32_t TactsBeforeOp = 0;
int32_t TactsAfterOp = 0;
uint32_t IntCounter = 0;
uint8_t NmiRequest = 0;
uint8_t NmiSimple = 0;
uint8_t NmiWaitFrames = 0;
uint8_t Breakpoints[65536];
uint8_t GSBreakpoints[65536];
uint8_t GSResetPending = 0;
uint8_t GSDisabled = 0;
int32_t FrameTablesLength = 0;

namespace {

constexpr uint8_t OpHalt = 0x76;
constexpr uint8_t FirstScorpionHighRom = 71; // ROM banks of the second to fourth 64 KB of scorpion.rom

// The acknowledge cycles by interrupt mode; other stored values take none.
constexpr uint32_t AcknowledgeTacts[3] = {12, 13, 19};

inline void Charge(uint32_t t) {
  MainCpu.Tacts += static_cast<int32_t>(t);
  SyncAccumulator -= static_cast<int32_t>(TactCostTable[t]);
}

// The interrupt or NMI leaves a HALT: the return address lies past it.
inline void StepPastHalt() {
  if (MemReadByte(static_cast<uint16_t>(MainCpu.PC)) == OpHalt)
    MainCpu.PC = (MainCpu.PC + 1) & 0xFFFF;
}

// Steps 2 to 11: everything of one main instruction.
inline void MainStep() {
  if (Breakpoints[MainCpu.PC & 0xFFFF])
    MonitorMain();
  for (;;) {
    if (MainCpu.Tacts >= FrameLength) {
      MainCpu.Tacts -= FrameLength;
      EndOfFrame();
    }
    if (MainCpu.Tacts < InterruptWindow && (NoIntNextStep & 0xFF) == 0 && MainCpu.IFF1) {
      AcceptInterrupt();
      continue;
    }
    break;
  }
  NoIntNextStep = 0;
  if (MainCpu.Tacts >= NextLineEvent)
    LineEvent();
  TactsBeforeOp = MainCpu.Tacts;
  const uint16_t pc = static_cast<uint16_t>(MainCpu.PC);
  Z80OpMain[MemoryBanks[ReadPageMap[pc >> 11] + (pc & 0x7FF)]]();
  TactsAfterOp = MainCpu.Tacts;
  // The two checks that do nothing without a playing tape, and on the
  // Sinclair family without Beta 128, are not called then.
  if (TapeLoaded && TapePlaying)
    TapeTick();
  if (MachineFamily < 5 && (MachineFamily != FamilySinclair || BetaEnabled))
    TrdosPagingHooks[MachineFamily]();
  if (NmiRequest)
    TakeNmi();
}

inline void GSBreakCheck() {
  if (GSBreakpoints[GSCpu.PC & 0xFFFF])
    MonitorGS();
}

} // namespace

void CpuStep() {
  if (GSEnabled && MachineFamily != FamilySinclair && SyncAccumulator <= 0) {
    GSStep();
    GSBreakCheck();
    return;
  }
  MainStep();
}

void CpuStepMonitor() {
  if (GSEnabled && MachineFamily != FamilySinclair)
    while (SyncAccumulator <= 0) {
      GSStep();
      GSBreakCheck();
    }
  MainStep();
}

void AcceptInterrupt() {
  ++IntCounter;
  if (MainCpu.IM < 3)
    Charge(AcknowledgeTacts[MainCpu.IM]);
  MainCpu.IFF1 = 0;
  MainCpu.IFF2 = 0;
  const uint16_t vector =
      MainCpu.IM == 2 ? MemReadWordBytes(static_cast<uint16_t>(((MainCpu.I & 0xFF) << 8) | 0xFF)) : uint16_t{0x0038};
  StepPastHalt();
  MainCpu.SP = (MainCpu.SP - 1) & 0xFFFF;
  WriteByteHooked(static_cast<uint16_t>(MainCpu.SP), static_cast<uint8_t>(MainCpu.PC >> 8));
  MainCpu.SP = (MainCpu.SP - 1) & 0xFFFF;
  WriteByteHooked(static_cast<uint16_t>(MainCpu.SP), static_cast<uint8_t>(MainCpu.PC));
  WZ = vector;
  MainCpu.PC = vector;
  MemLogPC = vector;
  RCounter += 1; // the acknowledge is an M1 cycle and refreshes too
}

void TakeNmi() {
  if (MachineFamily == FamilyScorpion) {
    if (Window0Bank() >= FirstScorpionHighRom) {
      NmiRequest = 0;
      NmiSimple = 0;
      return;
    }
    if ((MainCpu.PC & 0xFFFF) < 0x4000)
      return; // tried again after the next instruction
    if (!(Port1FFD & 1)) {
      TrdosActive = 1;
      if (!(Port1FFD & 2)) {
        MapReadPage(0, static_cast<uint8_t>(ScorpionRomGroup + ((Port7FFD & 0x10) ? 10 : 12)));
        MapWritePage(0, BankWriteSink);
      }
    }
  } else if ((MachineFamily != FamilySinclair || BetaEnabled) && !NmiSimple) {
    TrdosActive = 1;
    MapReadPage(0, 10);
    MapWritePage(0, BankWriteSink);
  }
  NmiRequest = 0;
  NmiSimple = 0;
  StepPastHalt();
  MainCpu.SP = (MainCpu.SP - 2) & 0xFFFF;
  MemWriteWordBytes(static_cast<uint16_t>(MainCpu.SP), static_cast<uint16_t>(MainCpu.PC));
  MainCpu.PC = 0x0066;
  MainCpu.IFF2 = MainCpu.IFF1;
  MainCpu.IFF1 = 0;
  RCounter += 1;
}

// A quit the user confirmed is a normal end: the shutdown sequence, exit code 0,
// no empty error box.
void Quit() { EndProgram(0); }

void RebuildFrameTables() {
  const int32_t turbo = TurboOn && TurboFactor > 1 ? TurboFactor : 1;
  const int32_t normal = FrameLength / turbo; // the writers divide turbo T-states
  BuildSampleIndexTable();
  TactsPerSample = TactsPerSampleFor(normal, AudioFormat);
  for (aychip &chip : AYChips) {
    if (AudioFormat == AudioFormat113700)
      AYBuildTables113700(chip, normal, 50);
    else
      AYBuildTables(chip, normal, 50);
  }
  const int32_t index = LineIndex;
  BuildLineTimes();
  LineIndex = index;
  GSPeriodTacts = static_cast<uint32_t>(3 * FrameLength);
  FrameTablesLength = FrameLength;
}
