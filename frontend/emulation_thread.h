// The emulation thread and its hand-over with the GUI thread: the pause gate
// (EmulationGate) and the synchronous-call queue. This is the one place where
// the two threads meet; nothing here touches Qt.
//
// The GUI thread pauses the emulation around every change it makes to
// emulated state or to the display set-up (PauseEmulation/ResumeEmulation,
// nesting). The emulation thread parks at safe points: the end of a pass of
// 1000 steps, every key poll of the text menus and monitors, and the frame
// worker's pacing wait. Work that must run on the GUI thread (window updates,
// OpenGL, message boxes) is handed over with SyncCall, which the GUI thread
// serves from its event loop and from inside PauseEmulation.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>

// The emulation thread: a std::thread running Execute.
class TMyThread {
public:
  // Created suspended, the thread starts only with Start.
  explicit TMyThread(bool createSuspended);
  ~TMyThread();
  TMyThread(const TMyThread &) = delete;
  TMyThread &operator=(const TMyThread &) = delete;

  void Start();
  // The thread body: the start-up calls, then passes until the program ends.
  void Execute();

  // Run on the GUI thread through SyncCall.
  static void SyncRenderScreen();
  static void SyncRenderHiRes();
  static void SyncRenderPages();

private:
  std::thread thread_;
};

extern TMyThread *EmuThread; // the one emulation thread; null until the main window makes it

// Requests from the GUI, read and cleared between passes.
extern std::atomic<uint8_t> ModelRequest;    // machine family asked for; 0xFF = none
extern std::atomic<uint8_t> SinclairRequest; // Sinclair model with family 0; 0xFF = none
// One per VideoMode 0..2: the frame is to be rendered on the GUI thread (OpenGL).
extern std::atomic<uint8_t> SyncRenderRequest[3];
// Host modifier keys (left/right Shift, Ctrl, Alt), kept by the key handlers.
extern std::atomic<uint8_t> ModifierDown[6]; // 1 = held
extern std::atomic<uint8_t> ModifierSeen[6]; // low byte of the host key state when last looked at
// Length 1..4 of the instruction starting with bytes b0, b1, at b0 x 256 + b1.
extern uint8_t InstructionLengthTable[65536];

// Fills InstructionLengthTable; part of the unit's initialisation.
void BuildInstructionLengthTable();
// The memory log's code marks for the instruction at PC.
void MarkExecutedInstruction();
// The work between two passes: background input release, model requests,
// OpenGL render requests and the modifier entries of HostKeyState.
void ServeModelRequest();
void ServeRenderRequests();
// OpenGL output at maximum speed: the frame as it ends is copied and the GUI
// thread draws the copy later; the emulation thread does not wait for it.
// Frames that end before the window has drawn the last copy replace it.
void HandOverFrameCopy();
void RefreshModifierKeys();
void ReleaseBackgroundInput();

// The "-DOOPS" run: DoOpsCount steps timed into "kstv_timer_pas.txt", the
// machine state into "!opsdump!.bin", then the program ends with code 0.
// Returns (the thread then ends) only when a file cannot be written.
void OpsTimedRun();
// The three blocks of the state dump; false when the file cannot be written.
bool WriteOpsDump(std::FILE *file);
constexpr long OpsDumpBlock1Bytes = 1409096; // main CPU record, machine state, the 86 banks
constexpr long OpsDumpBlock2Bytes = 2129992; // card CPU record, its port state, its memory
constexpr long OpsDumpBlock3Bytes = 4;       // RCounter

// Refreshes the gamepad window from the settings at the thread's start
// (GUI thread); set by that window.
extern void (*GamepadWindowRefreshHook)();

// Window state the thread reads between passes, kept by the main window.
extern std::atomic<uint8_t> AppIsActive;        // one of the program's windows has the focus
extern std::atomic<uint8_t> MainWindowIsActive; // the main window has the focus

// --- Pause gate ---

// GUI thread: raises the pause count and, when it went from 0 to 1 and the
// thread runs, waits until it is parked, serving synchronous calls meanwhile.
// Returns at once when the thread has not started or has ended, and when the
// thread is held in a synchronous call that this very GUI thread is running.
void PauseEmulation();
// GUI thread: lowers the pause count (never below 0); at 0 the thread runs on.
void ResumeEmulation();
// The pause count is above 0.
bool EmulationPaused();
// Emulation thread: a pause is pending; a wait that can last (the frame
// worker's pacing wait) ends early or calls EmulationSafePoint.
bool EmulationPauseRequested();
// Emulation thread: parks while the pause count is above 0.
void EmulationSafePoint();
// The emulation thread has started (TMyThread::Start; a test's stand-in thread).
void EmulationThreadStarted();
// The emulation thread reached its last instruction: from now on pauses return at once.
void EmulationThreadEnded();
// The emulation thread is running (started, not ended).
bool EmulationThreadRunning();
// The thread is parked at a safe point.
bool EmulationParked();

// --- Synchronous calls ---

// Marks the calling thread as the GUI thread (the main program, at start-up).
void SetGuiThread();
bool OnGuiThread();
// Runs fn on the GUI thread and waits until it has run. On the GUI thread, or
// with no GUI thread set (headless runs), fn runs at once in the caller.
void SyncCall(const std::function<void()> &fn);
// Hands fn to the GUI thread without waiting (runs at once on the GUI thread).
void PostCall(const std::function<void()> &fn);
// GUI thread: runs every call waiting in the queue.
void ServeSyncCalls();
// Called after a call is queued, from the queuing thread: wakes the GUI
// thread's event loop. Set by the main window; must not touch Qt.
extern void (*SyncCallWaker)();

// --- End of the program ---

// Ends the program with the exit code through the one shutdown sequence on
// the GUI thread: the emulation is paused, ShutdownHook stores the window
// position and ends the logs, open files are closed, the audio is closed and
// the process ends. From the emulation thread the sequence is handed to the
// GUI thread and the emulation thread stops there for good.
[[noreturn]] void EndProgram(int exitCode);
// The main window's part of the shutdown (position, logs); may be null.
extern void (*ShutdownHook)();
