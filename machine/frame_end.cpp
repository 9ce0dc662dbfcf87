/*
 * Does the work that falls between two emulated frames. MainStep calls EndOfFrame once
 * MainCpu.Tacts reaches FrameLength; sound and input are brought up to date, then a pending file
 * is loaded, at most one menu or monitor request is served, and a reset comes last. The snapshot
 * menu hands its choice back in PendingFile and FileExtUpper, from which LoadPendingFile picks the
 * loader. Its changes to the machine sit in a callback that waits for the file to be accepted. A
 * request byte stays set until it is served, so one passed over now waits for a later frame.
 */
#include "machine/frame_end.h"

#include <filesystem>

#include "cpu/z80_core.h"
#include "debugger/monitor.h"
#include "frontend/builtin_menus.h"
#include "frontend/psg_menu.h"
#include "frontend/renderers.h"
#include "frontend/trdos_menu.h"
#include "machine/audio_format.h"
#include "machine/beeper_writers.h"
#include "machine/command_line.h"
#include "machine/frame_loop.h"
#include "machine/machine_startup.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/port_bus.h"
#include "machine/psg_recording.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "sound/general_sound.h"

#include <SDL2/SDL.h>

std::string PendingFile;
std::string FileExtUpper;
std::atomic<uint8_t> SnapshotMenuRequest{0};
std::atomic<uint8_t> PsgMenuRequest{0};
std::atomic<uint8_t> TrdosMenuRequest{0};
std::atomic<uint8_t> ResetRequest{0};

namespace {

constexpr uint32_t GSIntsPerFrame = 750;

inline bool Requested(const std::atomic<uint8_t> &r) { return r.load(std::memory_order_acquire) != 0; }

// Does nothing without OpenGL or without a hook installed, so callers need no test of their own.
void GLViewVisible(bool visible) {
  if (UseOpenGL && GLViewVisibleHook)
    GLViewVisibleHook(visible);
}

// A name chosen in the file selector is relative to its folder.
std::string ResolvedName(const std::string &name, const std::string &folder) {
  // "game.sna" in folder "/zx" becomes "/zx/game.sna"; an absolute name, or any name when no
  // folder is set, stays as it is.
  if (name.empty() || folder.empty() || std::filesystem::path(name).is_absolute())
    return name;
  return (std::filesystem::path(folder) / name).string();
}

// ".SNA" from the windows, "SNA" or ".SP" from the file selector.
std::string ExtKey() { return !FileExtUpper.empty() && FileExtUpper[0] == '.' ? FileExtUpper.substr(1) : FileExtUpper; }

void BootSnapshotForTape() {
  // Only a 48K Sinclair sets the flag here; on other machines TapeBoot48 keeps its value, and that
  // value picks the snapshot.
  if (FamilySinclair == MachineFamily && SinclairModel == Model48K)
    TapeBoot48 = 1;
  LoadSNA(TapeBoot48 ? BootTape48Name : BootTapeName);
}

inline bool TapeStartWanted() { return (InstantTapeBoot || TapeAutoStart) && !BootTapeName.empty(); }

void PulseTapeStart() {
  if (TapeStartWanted()) {
    BootSnapshotForTape();
    MaxSpeed = 1;
    SkipFrames = 30; // loaded at full speed, one frame in 31 shown
  }
  // The wish to start holds for one tape only, so it is dropped whether or not the boot snapshot
  // was loaded.
  TapeAutoStart = 0;
}

// The hand-over's own changes, made once the file has been found good: the
// frame starts again, paging is unlocked and, unless for a TAP, the sound
// chips and levels start afresh.
void LoadPreparation() {
  // At a frame end MainStep has already taken FrameLength off, so this drops just the T-states by
  // which the last instruction overran.
  MainCpu.Tacts = 0;
  PagingEnabled = 1;
  if (ExtKey() == "TAP")
    return;
  ResetAY();
  CovoxLevel = 0;
  for (uint8_t &level : SounDriveLevel)
    level = 0;
  BeeperHighSince = -1;
  MicHighSince = -1;
  SaveDir = SnapshotSelectorDir;
}

void LoadAndFinish() {
  LoadPendingFile();
  SetBorderColour(BorderColour);
  // Cleared only after the load, because LoadPreparation still reads the extension through ExtKey
  // while the loader runs.
  PendingFile.clear();
  FileExtUpper.clear();
}

void ServeSnapshotMenu() {
  SilenceSound();
  MainCpu.Tacts = 0;
  // An older name is dropped first, so the test after the menu sees only what was chosen in it.
  PendingFile.clear();
  FileExtUpper.clear();
  GLViewVisible(false);
  if (UseOpenGL)
    ClearBitmap();
  SnapshotMenu();
  // Cleared after the menu closes, so a second request raised while it was open does not open it
  // again.
  SnapshotMenuRequest.store(0, std::memory_order_relaxed);
  GLViewVisible(true);
  if (!PendingFile.empty())
    LoadAndFinish();
}

void ServeMonitor() {
  SilenceSound();
  GLViewVisible(false);
  // MonitorForGS chooses between the card's processor and the main one; it is cleared with the
  // request, so the next request starts from the main one.
  if (MonitorForGS.load(std::memory_order_acquire))
    MonitorGS();
  else
    MonitorMain();
  MonitorRequest.store(0, std::memory_order_relaxed);
  MonitorForGS.store(0, std::memory_order_relaxed);
  GLViewVisible(true);
}

void ServePsgMenu() {
  SilenceSound();
  GLViewVisible(false);
  PsgMenu();
  PsgMenuRequest.store(0, std::memory_order_relaxed);
  GLViewVisible(true);
}

void ServeTrdosMenu() {
  SilenceSound();
  PendingFile.clear();
  FileExtUpper.clear();
  GLViewVisible(false);
  TrdosMenu();
  TrdosMenuRequest.store(0, std::memory_order_relaxed);
  // Cleared again after the menu, so a name left by it is not taken for a file to load at the next
  // frame end.
  PendingFile.clear();
  FileExtUpper.clear();
  GLViewVisible(true);
}

} // namespace

void LoadPendingFile() {
  const std::string ext = ExtKey();
  const std::string name = ResolvedName(PendingFile, SnapshotSelectorDir);
  // A file its loader refuses changes nothing: the preparation and the SLT
  // state come only once the file has been found good.
  const SnapshotPrepare prepare = [&ext, &name] {
    LoadPreparation();
    // Every snapshot and pulse tape ends the SLT mode of an earlier load.
    if (ext == "SNA" || ext == "TZX" || ext == "PZX" || ext == "SP" || ext == "PRG" || ext == "ACH" ||
        ext == "SIT" || ext == "Z80") {
      SltMode = 0;
      SltFileName.clear();
    } else if (ext == "SLT") {
      SltMode = 1;
      // Made absolute, so the name still finds the file if the working folder changes later.
      SltFileName = std::filesystem::absolute(name).string();
    }
  };
  if (ext == "SNA") {
    LoadSNA(name, prepare);
  } else if (ext == "TZX" || ext == "PZX") {
    // The tape openers take no callback, so the preparation is run here after they succeed; the
    // snapshot loaders are handed it instead.
    if (ext == "TZX" ? OpenTZX(name) : OpenPZX(name)) {
      prepare();
      ResetAY();
      PulseTapeStart();
    } else {
      TapeAutoStart = 0; // it was asked for with this tape
    }
  } else if (ext == "SP") {
    LoadSP(name, prepare);
  } else if (ext == "PRG") {
    LoadPRG(name, prepare);
  } else if (ext == "ACH") {
    LoadACH(name, prepare);
  } else if (ext == "SIT") {
    LoadSIT(name, prepare);
  } else if (ext == "Z80") {
    LoadZ80(name, prepare);
    if (RestorePortsPending) {
      RestoreExtPorts();
      RestorePortsPending = 0;
    }
  } else if (ext == "SLT") {
    // The same loader as for Z80; the callback sets SltMode and the file name for this extension.
    LoadZ80(name, prepare);
  } else if (ext == "TAP") {
    if (!OpenTAP(name))
      return;
    prepare();
    // A TAP takes the place of a pulse tape: with both bytes 0, MainStep no longer calls TapeTick.
    if (TapeLoaded) {
      TapeLoaded = 0;
      TapePlaying = 0;
      TapeEndedLeaveMaxSpeed = 1;
    }
    if (TapeStartWanted()) {
      BootSnapshotForTape();
      // The preparation leaves the sound chip alone for a TAP, so it is reset here once the boot
      // snapshot is in.
      ResetAY();
    }
  } else if (ext == "VOC" || ext == "WAV") {
    if (ext == "VOC" ? LoadVOC(name) : LoadWAV(name))
      prepare();
  } else {
    prepare(); // a kind without a loader: the preparation alone
  }
}

void EndOfFrame() {
  if (GSEnabled) {
    // CpuStep runs the card only as SyncAccumulator falls, and not at all on the Sinclair family,
    // so the steps still owed are made up here before the frame's sound is copied.
    while (GSIntCount < GSIntsPerFrame)
      GSStep();
    switch (AudioFormat) {
    case AudioFormat88200: GSCopyFrame88200(); break;
    case AudioFormat113700: GSCopyFrame113700(); break;
    default: GSCopyFrame44100(); break;
    }
    GSIntCount = 0;
    SyncAccumulator = 0;
  } else {
    SyncAccumulator = 0; // without the card nothing pays the balance back
  }
  // An NMI can stay untaken, as when TakeNmi waits for a Scorpion to leave the ROM area. From a
  // count of 0, the request survives two frame ends and is dropped at the third.
  if (NmiRequest && ++NmiWaitFrames > 2) {
    NmiWaitFrames = 0;
    NmiRequest = 0;
    NmiSimple = 0;
  }
  if (StartUpBinariesWaiting)
    StartUpFrameEnd();
  FrameInput();
  // Tested after FrameInput, so a request raised during it is served at this same frame end.
  if (Requested(SnapshotMenuRequest) || Requested(PsgMenuRequest) || Requested(TrdosMenuRequest) ||
      Requested(MonitorRequest))
    SilenceSound();
  PsgFrameEnd();
  LineIndex = 0;
  // MainStep compares Tacts with NextLineEvent, so the line events must be set back to the first
  // line before the new frame runs.
  NextLineEvent = LineTimes[0];

  if (!PendingFile.empty()) {
    SilenceSound();
    PortLogPaused = 1;
    LoadAndFinish();
    PortLogPaused = 0;
  }

  // One request is served per frame end, in this order; the others stay set. The MonitorActive
  // test keeps the monitor from being entered again when its own stepping crosses a frame end.
  if (Requested(SnapshotMenuRequest))
    ServeSnapshotMenu();
  else if (Requested(MonitorRequest) && !MonitorActive)
    ServeMonitor();
  else if (Requested(PsgMenuRequest))
    ServePsgMenu();
  else if (Requested(TrdosMenuRequest))
    ServeTrdosMenu();

  // While HoldPc is set the request stays raised, and the reset happens at the first frame end
  // after it is released.
  if (Requested(ResetRequest) && !HoldPc)
    PerformReset();
}

void PerformReset() {
  if (VideoMode != 0) {
    VideoMode = 0;
    SDL_PauseAudio(1);
    SDL_PauseAudio(0);
  }
  Plus3RomHigh = 0;
  if (GSResetPending) {
    GSReset();
    GSResetPending = 0;
  }
  ScorpionRomGroup = 0;
  RomDiskMapped = 0;
  if (MachineFamily == FamilyKay1024) {
    KayRom1FFDBit = 0;
    KayRom7FFDBit = 0;
  }
  ResetRequest.store(0, std::memory_order_relaxed);
  TrdosActive = 0;
  NmiRequest = 0;
  NmiWaitFrames = 0;
  PortEFF7 = 0;
  CacheMapped = 0;
  if (HiResActive) {
    if (ProfiLongFrame) {
      // The Profi 64000-T frame ends.
      FrameLength = 71680 * (TurboOn ? TurboFactor : 1);
      for (int32_t &t : LineTimes)
        t += 10000;
    }
    HiResActive = 0;
    ProfiLongFrame = 0;
  }
  CovoxLevel = 0;
  for (uint8_t &level : SounDriveLevel)
    level = 0;
  CovoxSamplePos = 0;
  for (int32_t &pos : SounDrivePos)
    pos = 0;
  BeeperHighSince = -1;
  MicHighSince = -1;
  LineIndex = 0;
  // Read after the Profi branch above, which moves the line times; taken earlier, it would hold
  // the old first time.
  NextLineEvent = LineTimes[0];
  PsgBufferLength = 0;
  PagingEnabled = 1;

  MainCpu.PC = MainCpu.SP = 0;
  MainCpu.BC = MainCpu.DE = MainCpu.HL = 0;
  MainCpu.BCAlt = MainCpu.DEAlt = MainCpu.HLAlt = 0;
  MainCpu.IX = MainCpu.IY = 0;
  MainCpu.AF = 0; // A, F, A', F'
  MainCpu.I = 0;
  StoreR(0);
  RCounter = 0;
  MainCpu.Tacts = 0;
  MainCpu.IM = 0;
  // MainStep tests for an interrupt as soon as EndOfFrame returns, with Tacts at 0; IFF1 at 0 lets
  // the first instruction at address 0 run before any is accepted.
  MainCpu.IFF1 = 0;
  MainCpu.IFF2 = 0;

  for (uint8_t &r : AYRegs)
    r = 0;
  ResetAY();

  Port7FFD = 0;
  PortDFFD = 0;
  Port1FFD = 0;
  KayExtBits = 0;
  ProfiRamAt0 = 0;
  AYRegSelect = 0;
  PentExtension = 0;
  PagedWindow = 3;
  RamAtZero = 0;
  // Only the small Sinclair models have maps of their own; the other Sinclair models and all other
  // families start from the 128K map.
  if (MachineFamily == FamilySinclair && SinclairModel == Model16K)
    SetMap16K();
  else if (MachineFamily == FamilySinclair && (SinclairModel == Model48K || SinclairModel == ModelKom))
    SetMap48K();
  else
    SetMap128K();
  WDReset();
  SounDriveArmed = 0;
}
