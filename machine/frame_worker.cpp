#include "machine/frame_worker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include "cpu/z80_core.h"
#include "debugger/monitor.h"
#include "frontend/builtin_menus.h"
#include "frontend/emulation_thread.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/renderers.h"
#include "frontend/text_screen.h"
#include "frontend/window_caption.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/kempston_mouse.h"
#include "machine/machine_state.h"
#include "machine/paging_ports.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/tape.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"

#include <SDL2/SDL.h>

uint8_t FrameSkipCounter = 0;
uint32_t FrameCounter = 0;
uint32_t FrameTick = 0;
uint8_t AntiFlickOn = 0;
uint8_t AntiFlickShow = 0;
uint8_t FlashCounter = 0;
uint8_t FlashPhase = 0;
uint8_t KempstonJoyState = 0;
uint32_t LastAudioCount = 0;
uint8_t ExitRequest = 0;
std::atomic<uint8_t> OneInstanceQuit{0};
void (*GLViewVisibleHook)(bool) = nullptr;
void (*ScreenshotHook)(const std::string &) = nullptr;
void (*PacingWaitHook)() = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

// Far enough past the grid that the capture completes the frame and restarts.
constexpr int32_t CaptureCompletionOffset = 771680;
constexpr uint8_t MaxSpeedSkipFrames = 30;


// No key stays held in the window while a menu or mode change takes over.
void ClearHostKeys() {
  for (auto &k : HostKeyState)
    k.store(0, std::memory_order_relaxed);
}

inline bool Down(int slot) { return HostKeyDown(KeyBindings[slot]); }
inline bool Hit(int slot) { return HostKeyHit(KeyBindings[slot]); }

// ProgramDir + "yyyy_mm_dd_hhnnss_zzz.png" in local time.
std::string ScreenshotName() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  const int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  localtime_r(&secs, &local);
  char text[64];
  std::snprintf(text, sizeof text, "%04d_%02d_%02d_%02d%02d%02d_%03d.png", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
  return ProgramDir + text;
}

void SetCaptionAntiFlick(const char *text) {
  if (CaptionAntiFlick != text) {
    CaptionAntiFlick = text;
    UpdateCaption();
  }
}

void ToggleMaxSpeed() {
  if (MaxSpeed)
    AYReset(AYChips[0]);
  AYReset(AYChips[1]);
  MaxSpeed = !MaxSpeed;
  SkipFrames = MaxSpeed ? MaxSpeedSkipFrames : 0;
  ResetAY();
  ResetSoundFrame();
  ClearHostKeys();
}

void TrdosBootHotkey(uint8_t kind) {
  if (MachineFamily == FamilySinclair && !BetaEnabled)
    return;
  AntiFlickOn = 0;
  CaptionAntiFlick.clear();
  UpdateCaption();
  VideoMode = 0;
  if (Gui)
    Gui->ApplyVideoSize();
  TrdosBootRequest = 1;
  TrdosBootKind = kind;
  ResetRequest.store(1, std::memory_order_release);
  GSResetPending = GSResetOnReset;
}

void Hotkeys() {
  const bool menus = VideoScale > 1; // the text menus need 640 x 480
  if (Down(SlotSnapMenu) && menus) {
    SnapshotMenuRequest.store(1, std::memory_order_release);
    ClearHostKeys();
  }
  if (Down(SlotPsgMenu) && menus) {
    PsgMenuRequest.store(1, std::memory_order_release);
    ClearHostKeys();
  }
  if (Down(SlotTrdosMenu) && menus) {
    TrdosMenuRequest.store(1, std::memory_order_release);
    ClearHostKeys();
  }
  if (Hit(SlotMaxSpeed) && !(InstantTapeBoot && TapeLoaded && TapePlaying))
    ToggleMaxSpeed();
  if (TapeEndedLeaveMaxSpeed) {
    TapeEndedLeaveMaxSpeed = 0;
    if (MaxSpeed) {
      SkipFrames = 0;
      MaxSpeed = 0;
    }
  }
  if (Down(SlotTzxPlay)) {
    if (TapeLoaded)
      TapePlaying = 1;
    ClearHostKeys();
  }
  if (Down(SlotExit) || OneInstanceQuit.load(std::memory_order_acquire))
    EndProgram(0);
  if (Hit(SlotReset))
    RequestReset();
  if (Hit(SlotTrdosBoot))
    TrdosBootHotkey(1);
  if (Hit(SlotTrdosBoot2))
    TrdosBootHotkey(2);
  if (Down(SlotDebugger))
    MonitorRequest.store(1, std::memory_order_release);
  if (Down(SlotDebuggerGS) && GSEnabled) {
    MonitorForGS.store(1, std::memory_order_relaxed);
    MonitorRequest.store(1, std::memory_order_release);
  }
  if (Down(SlotNmi)) {
    NmiRequest = 1;
    NmiWaitFrames = 0;
    NmiSimple = 0;
  }
  if (Hit(Slot2Scr)) {
    AntiFlickOn = !AntiFlickOn;
    CaptionAntiFlick = AntiFlickOn ? " [AntiFlick Forced]" : "";
    UpdateCaption();
  }
  if (Hit(SlotScreenshot) && ScreenshotHook)
    ScreenshotHook(ScreenshotName());
}

void AutoAntiFlicker() {
  if (!FlickDetect)
    return;
  if (ScreenSwitchCount > 3) {
    AntiFlickOn = 1;
    ScreenSwitchCount = 0;
  } else if (FrameCounter - LastScreenSwitchFrame > 5) {
    AntiFlickOn = 0;
    ScreenSwitchCount = 0;
  }
  SetCaptionAntiFlick(AntiFlickOn ? " [AntiFlick: ON ]" : " [AntiFlick: OFF]");
}

// Unpaced, a frame that finds all four slots waiting to be played is dropped.
void WriteAudioRing() {
  uint8_t *slot = AudioSlotToWrite();
  if (!slot)
    return;
  const uint32_t bytes = std::min<uint32_t>(AudioFrameBytes.load(std::memory_order_relaxed), AudioSlotBytes);
  SoundFrameToRing(slot, bytes);
  AudioSlotWritten();
}

Clock::time_point LastCallbackSeen; // when the callback count was last seen moving
Clock::time_point LastFrameLeft;    // when the previous frame left the pacing wait

std::mutex PacingLock;
std::condition_variable PacingWake; // notified by every audio callback

} // namespace

void WakePacing() {
  // Taking the lock orders the count's move before a waiter's check.
  { std::lock_guard<std::mutex> lock(PacingLock); }
  PacingWake.notify_all();
}

// Sleeps 1 ms, then until the callback has taken a frame off the ring, so
// that the writer stays AudioFramesAhead frames ahead of it: the audio
// callback wakes the wait. A frame that comes late is written at once, and
// the next one after it, until the lead is back; the callback has played the
// lead meanwhile, so less than two callbacks late nothing is heard. A pause request
// ends the wait at the latest one clock frame later. When no callback has
// come for PacingStallMs the device has stalled; frames are then paced by
// the clock until callbacks resume.
void PaceFrame() {
  if (PacingWaitHook) {
    while (!AudioFrameWanted() && !EmulationPauseRequested())
      PacingWaitHook();
    return;
  }
  const Clock::time_point start = Clock::now();
  if (LastCallbackSeen == Clock::time_point{})
    LastCallbackSeen = start;
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::unique_lock<std::mutex> lock(PacingLock);
  // The count as last seen: a callback that came before the wait says
  // nothing of one that stopped coming during it.
  uint32_t seen = LastAudioCount;
  for (;;) {
    const Clock::time_point now = Clock::now();
    const uint32_t count = AudioCallbackCount.load(std::memory_order_acquire);
    if (count != seen) {
      seen = count;
      LastCallbackSeen = now;
    }
    if (AudioFrameWanted())
      break;
    if (EmulationPauseRequested())
      break;
    const Clock::time_point stalled = std::max(LastCallbackSeen + std::chrono::milliseconds(PacingStallMs),
                                               LastFrameLeft + std::chrono::milliseconds(PacingFrameMs));
    if (now >= stalled)
      break;
    PacingWake.wait_until(lock, std::min(stalled, now + std::chrono::milliseconds(PacingFrameMs)));
  }
  lock.unlock();
  LastFrameLeft = Clock::now();
}

void FrameInput() {
  if (MaxSpeed || NoSound)
    AudioCallbackCount.fetch_add(1, std::memory_order_relaxed);
  if (++FrameSkipCounter > SkipFrames) {
    FrameSkipCounter = 0;
    PresentFrame(MenuPixels);
  }
  ++FrameTick;
  if (!MaxSpeed)
    AYRenderFrameEnd(AYChips[0]);
  AYRenderFrameEnd(AYChips[1]);
  FinishSoundFrame();

  MainCpu.Tacts += CaptureCompletionOffset;
  CaptureToNow();
  MainCpu.Tacts -= CaptureCompletionOffset;

  PollGamepads();
  PublishMouseWanted();
  BuildKeyMatrix();
  ApplyJoysticks(KeyMatrix);
  Hotkeys();
  for (auto &h : HostKeyHits)
    h.store(0, std::memory_order_relaxed);
  AutoAntiFlicker();

  if (!MaxSpeed && !NoSound)
    PaceFrame();
  LastAudioCount = AudioCallbackCount.load(std::memory_order_acquire);
  WriteAudioRing();
  StartSoundFrame();
  // A model change, the turbo or the Profi frame changed the frame length.
  if (FrameLength != FrameTablesLength)
    RebuildFrameTables();

  LineIndex = 0;
  NextLineEvent = LineTimes[0];
  if (ExitRequest)
    ConfirmQuit();
  if (++FlashCounter >= 16) {
    FlashPhase = !FlashPhase;
    FlashCounter = 0;
  }
}

void PresentFrame(const uint32_t *menuPixels) {
  if (AntiFlickOn) {
    std::memcpy((FrameCounter & 1) ? CellBufferOdd : CellBufferEven, CellBufferLive, CellBufferSize);
    AntiFlickShow = (FrameCounter & 1) ? 1 : 0;
  }
  if (SnapshotMenuRequest.load(std::memory_order_relaxed) || PsgMenuRequest.load(std::memory_order_relaxed) ||
      TrdosMenuRequest.load(std::memory_order_relaxed) || MonitorRequest.load(std::memory_order_relaxed) ||
      MonitorForGS.load(std::memory_order_relaxed) || MonitorActive) {
    RenderBitmap(menuPixels);
  } else if (VideoMode <= 2 && UseOpenGL) {
    // Rendered on the GUI thread, which owns the GL context; at maximum
    // speed from a copy, so that this thread never waits for the window.
    if (MaxSpeed)
      HandOverFrameCopy();
    else
      SyncRenderRequest[VideoMode].store(1, std::memory_order_release);
  } else if (VideoMode == 0) {
    if (!AntiFlickOn || AntiFlickShow)
      RenderScreen();
  } else if (VideoMode == 1) {
    RenderHiRes();
  } else if (VideoMode == 2) {
    RenderPages();
  }
  ++FrameCounter;
}

void RequestReset() {
  AntiFlickOn = 0;
  CaptionFileTitle.clear();
  CaptionAntiFlick.clear();
  UpdateCaption();
  PortLogReport(false);
  if (MaxSpeed && TapeLoaded)
    MaxSpeed = 0;
  SkipFrames = 0;
  TapePlaying = 0;
  if (VideoMode != 0) {
    VideoMode = 0;
    if (Gui)
      Gui->ApplyVideoSize();
    SDL_PauseAudio(1);
    SDL_PauseAudio(0);
  }
  GSResetPending = GSResetOnReset;
  ResetRequest.store(1, std::memory_order_release);
}

void ConfirmQuit() { Quit(); }
