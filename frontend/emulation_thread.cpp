// The emulation thread, the pause gate, the synchronous-call queue and the
// end of the program.
#include "frontend/emulation_thread.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <utility>

#include <QTimer>

#include "cpu/z80_core.h"
#include "debugger/mem_log.h"
#include "frontend/gamepads.h"
#include "frontend/gl_output.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/renderers.h"
#include "machine/command_line.h"
#include "machine/frame_loop.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/model_switch.h"
#include "machine/psg_recording.h"
#include "machine/rom_sets.h"

TMyThread *EmuThread = nullptr;
std::atomic<uint8_t> ModelRequest{0xFF};
std::atomic<uint8_t> SinclairRequest{0xFF};
std::atomic<uint8_t> SyncRenderRequest[3];
std::atomic<uint8_t> ModifierDown[6];
std::atomic<uint8_t> ModifierSeen[6];
uint8_t InstructionLengthTable[65536];
std::atomic<uint8_t> AppIsActive{1};
std::atomic<uint8_t> MainWindowIsActive{1};
void (*GamepadWindowRefreshHook)() = nullptr;
void (*SyncCallWaker)() = nullptr;
void (*ShutdownHook)() = nullptr;

namespace {

struct QueuedCall {
  std::function<void()> fn;
  bool wait = false; // the caller blocks until done
  bool done = false;
};

// One lock over the gate and the queue; GateChanged wakes both sides.
std::mutex GateLock;
std::condition_variable GateChanged;
int PauseCount = 0;           // 0 = running
bool Parked = false;          // the emulation thread waits at a safe point
bool ThreadStarted = false;
bool ThreadEnded = false;
std::deque<QueuedCall *> Queue;
int ServingDepth = 0;         // synchronous calls the GUI thread is running now
int WaitingCallers = 0;       // threads blocked in SyncCall
std::atomic<bool> PauseWanted{false};
std::thread::id GuiThreadId;
std::atomic<bool> GuiThreadSet{false};

void WakeGui() {
  if (SyncCallWaker)
    SyncCallWaker();
}

// Runs the calls in the queue; the lock is held on entry and exit.
void ServeLocked(std::unique_lock<std::mutex> &lock) {
  while (!Queue.empty()) {
    QueuedCall *call = Queue.front();
    Queue.pop_front();
    ++ServingDepth;
    lock.unlock();
    call->fn();
    lock.lock();
    --ServingDepth;
    if (call->wait) {
      call->done = true;
      GateChanged.notify_all();
    } else {
      delete call;
    }
  }
}

// Files that must reach the disk whole, whatever way the program ends.
void CloseOpenFiles() {
  PsgStop();
  if (OpsDumpFile) {
    std::fclose(OpsDumpFile);
    OpsDumpFile = nullptr;
  }
  std::fflush(nullptr);
}

std::atomic<bool> ShutdownStarted{false};

[[noreturn]] void RunShutdown(int exitCode) {
  // A fatal error inside the sequence (or a second request) ends at once.
  if (ShutdownStarted.exchange(true)) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  }
  PauseEmulation();
  if (ShutdownHook)
    ShutdownHook();
  CloseOpenFiles();
  // The emulation thread stays parked; ending the process here keeps the
  // static destructors away from the state it still holds.
  std::_Exit(exitCode);
}

} // namespace

void PauseEmulation() {
  std::unique_lock<std::mutex> lock(GateLock);
  ++PauseCount;
  PauseWanted.store(true, std::memory_order_release);
  if (PauseCount != 1)
    return;
  // A thread held in a call this thread is running cannot reach a safe point
  // until we return; it parks at the next one.
  while (ThreadStarted && !ThreadEnded && !Parked && !(ServingDepth > 0 && WaitingCallers > 0)) {
    ServeLocked(lock);
    if (Parked || ThreadEnded)
      break;
    GateChanged.wait(lock);
  }
}

void ResumeEmulation() {
  std::lock_guard<std::mutex> lock(GateLock);
  if (PauseCount > 0)
    --PauseCount;
  if (PauseCount == 0) {
    PauseWanted.store(false, std::memory_order_release);
    GateChanged.notify_all();
  }
}

bool EmulationPaused() {
  std::lock_guard<std::mutex> lock(GateLock);
  return PauseCount > 0;
}

bool EmulationPauseRequested() { return PauseWanted.load(std::memory_order_acquire); }

void EmulationSafePoint() {
  if (!PauseWanted.load(std::memory_order_acquire))
    return;
  std::unique_lock<std::mutex> lock(GateLock);
  if (PauseCount == 0)
    return;
  Parked = true;
  GateChanged.notify_all();
  GateChanged.wait(lock, [] { return PauseCount == 0; });
  Parked = false;
}

void EmulationThreadStarted() {
  std::lock_guard<std::mutex> lock(GateLock);
  ThreadStarted = true;
  ThreadEnded = false;
}

void EmulationThreadEnded() {
  std::lock_guard<std::mutex> lock(GateLock);
  ThreadEnded = true;
  GateChanged.notify_all();
}

bool EmulationThreadRunning() {
  std::lock_guard<std::mutex> lock(GateLock);
  return ThreadStarted && !ThreadEnded;
}

bool EmulationParked() {
  std::lock_guard<std::mutex> lock(GateLock);
  return Parked;
}

void SetGuiThread() {
  GuiThreadId = std::this_thread::get_id();
  GuiThreadSet.store(true, std::memory_order_release);
}

bool OnGuiThread() {
  return GuiThreadSet.load(std::memory_order_acquire) && GuiThreadId == std::this_thread::get_id();
}

void SyncCall(const std::function<void()> &fn) {
  if (!GuiThreadSet.load(std::memory_order_acquire) || OnGuiThread()) {
    fn();
    return;
  }
  QueuedCall call;
  call.fn = fn;
  call.wait = true;
  {
    std::unique_lock<std::mutex> lock(GateLock);
    Queue.push_back(&call);
    ++WaitingCallers;
    GateChanged.notify_all();
  }
  WakeGui();
  std::unique_lock<std::mutex> lock(GateLock);
  GateChanged.wait(lock, [&call] { return call.done; });
  --WaitingCallers;
}

void PostCall(const std::function<void()> &fn) {
  if (!GuiThreadSet.load(std::memory_order_acquire) || OnGuiThread()) {
    fn();
    return;
  }
  {
    std::lock_guard<std::mutex> lock(GateLock);
    Queue.push_back(new QueuedCall{fn, false, false});
    GateChanged.notify_all();
  }
  WakeGui();
}

void ServeSyncCalls() {
  std::unique_lock<std::mutex> lock(GateLock);
  ServeLocked(lock);
}

void EndProgram(int exitCode) {
  if (OnGuiThread())
    RunShutdown(exitCode);
  if (!GuiThreadSet.load(std::memory_order_acquire)) {
    // Headless: no GUI thread to hand over to; this thread will not run on.
    EmulationThreadEnded();
    RunShutdown(exitCode);
  }
  // The emulation thread: the GUI thread runs the shutdown and this thread
  // never runs another instruction.
  PostCall([exitCode] { RunShutdown(exitCode); });
  EmulationThreadEnded();
  std::unique_lock<std::mutex> lock(GateLock);
  for (;;)
    GateChanged.wait(lock);
}

// --- The emulation thread ---

namespace {

// Opcodes after DD/FD that take a displacement (and an operand for 36).
bool IndexedTakesDisplacement(int op) {
  switch (op) {
  case 0x26: case 0x2E: case 0x34: case 0x35:
  case 0x46: case 0x4E: case 0x56: case 0x5E: case 0x66: case 0x6E:
  case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77: case 0x7E:
  case 0x86: case 0x8E: case 0x96: case 0x9E: case 0xA6: case 0xAE: case 0xB6: case 0xBE:
    return true;
  default:
    return false;
  }
}

// Length of an unprefixed instruction.
int PlainLength(int op) {
  if ((op & 0xC7) == 0x06 || (op & 0xC7) == 0xC6) // LD r,n; ALU n
    return 2;
  if (op == 0x10 || op == 0x18 || op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38 || op == 0xD3 ||
      op == 0xDB || op == 0xCB)
    return 2;
  if ((op & 0xCF) == 0x01 || op == 0x22 || op == 0x2A || op == 0x32 || op == 0x3A || op == 0xC3 || op == 0xCD)
    return 3;
  if ((op & 0xC7) == 0xC2 || (op & 0xC7) == 0xC4) // JP cc,nn; CALL cc,nn
    return 3;
  return 1;
}

// The six modifier flags' HostKeyState entries: left, right, either.
struct ModifierEntry {
  int left, right, either;
};
constexpr ModifierEntry kModifierEntries[3] = {{194, 193, 16}, {196, 195, 17}, {198, 197, 18}};

} // namespace

void BuildInstructionLengthTable() {
  for (int b0 = 0; b0 < 256; ++b0)
    for (int b1 = 0; b1 < 256; ++b1) {
      int n;
      if (b0 == 0xCB) {
        n = 2;
      } else if (b0 == 0xED) {
        n = (b1 & 0xC7) == 0x43 ? 4 : 2; // ED 43/4B/53/5B/63/6B/73/7B
      } else if (b0 == 0xDD || b0 == 0xFD) {
        if (b1 == 0x21 || b1 == 0x22 || b1 == 0x2A || b1 == 0x36 || b1 == 0xCB)
          n = 4;
        else
          n = IndexedTakesDisplacement(b1) ? 3 : 2;
      } else {
        n = PlainLength(b0);
      }
      InstructionLengthTable[b0 * 256 + b1] = static_cast<uint8_t>(n);
    }
}

void MarkExecutedInstruction() {
  const uint16_t pc = static_cast<uint16_t>(MainCpu.PC);
  MemLogPC = pc;
  const uint8_t b0 = MemReadByte(pc);
  const uint8_t b1 = MemReadByte(static_cast<uint16_t>(pc + 1));
  const int n = InstructionLengthTable[b0 * 256 + b1];
  for (int i = 0; i < n; ++i) {
    uint8_t &mark = MemLogFlags[static_cast<uint16_t>(pc + i)];
    mark = static_cast<uint8_t>(((mark | 0x80) & 0xF0) + i);
  }
}

void ReleaseBackgroundInput() {
  if (AppIsActive.load(std::memory_order_relaxed))
    return;
  for (auto &k : HostKeyState)
    k.store(0, std::memory_order_relaxed);
  ReleaseJoysticks();
}

void ServeModelRequest() {
  const uint8_t request = ModelRequest.load(std::memory_order_acquire);
  if (request > FamilyScorpion)
    return;
  const uint8_t sinclair = SinclairRequest.load(std::memory_order_relaxed);
  // A model whose ROM files are missing is refused with a message and the
  // running machine goes on.
  if (SwitchModel(request, sinclair))
    RequestReset();
  if (request == FamilySinclair)
    SinclairRequest.store(0xFF, std::memory_order_relaxed);
  ModelRequest.store(0xFF, std::memory_order_release);
}

namespace {

// The copy the emulation thread fills and the one the GUI thread draws,
// swapped under CopyLock when the window takes the newest frame.
FrameCopy FrameCopies[2];
FrameCopy *PendingCopy = &FrameCopies[0];
FrameCopy *DrawnCopy = &FrameCopies[1];
std::mutex CopyLock;
bool CopyPosted = false; // a drawing is queued or the window is resting after one
bool CopyFresh = false;  // PendingCopy holds a frame not drawn yet

// The desktop shows no more than this: drawing every handed-over frame
// would keep the GUI thread from ever painting the view.
constexpr int CopyRestMs = 20;

void DrawPendingCopy();

// After the rest: the newest frame, if one came meanwhile.
void CopyRested() {
  bool again;
  {
    std::lock_guard<std::mutex> lock(CopyLock);
    again = CopyFresh;
    CopyPosted = again;
  }
  if (again)
    DrawPendingCopy();
}

void DrawPendingCopy() {
  {
    std::lock_guard<std::mutex> lock(CopyLock);
    std::swap(PendingCopy, DrawnCopy);
    CopyFresh = false;
  }
  RenderFrameCopy(*DrawnCopy);
  if (GLControl) {
    QTimer::singleShot(CopyRestMs, GLControl, CopyRested);
  } else {
    // No view to paint: the next frame handed over is posted again.
    std::lock_guard<std::mutex> lock(CopyLock);
    CopyPosted = false;
  }
}

} // namespace

void HandOverFrameCopy() {
  bool post;
  {
    std::lock_guard<std::mutex> lock(CopyLock);
    TakeFrameCopy(*PendingCopy);
    CopyFresh = true;
    post = !CopyPosted;
    CopyPosted = true;
  }
  if (post)
    PostCall(DrawPendingCopy);
}

void ServeRenderRequests() {
  static void (*const kRenders[3])() = {TMyThread::SyncRenderScreen, TMyThread::SyncRenderHiRes,
                                        TMyThread::SyncRenderPages};
  for (int i = 0; i < 3; ++i)
    if (SyncRenderRequest[i].load(std::memory_order_acquire)) {
      SyncCall(kRenders[i]);
      SyncRenderRequest[i].store(0, std::memory_order_relaxed);
    }
}

void RefreshModifierKeys() {
  if (!MainWindowIsActive.load(std::memory_order_relaxed)) {
    for (int i = 0; i < 6; ++i) {
      ModifierDown[i].store(0, std::memory_order_relaxed);
      ModifierSeen[i].store(0, std::memory_order_relaxed);
    }
    ReleaseJoysticks();
  }
  for (int m = 0; m < 3; ++m) {
    const bool left = ModifierDown[2 * m].load(std::memory_order_relaxed) != 0;
    const bool right = ModifierDown[2 * m + 1].load(std::memory_order_relaxed) != 0;
    HostKeyState[kModifierEntries[m].left].store(left ? 0x80 : 0, std::memory_order_relaxed);
    HostKeyState[kModifierEntries[m].right].store(right ? 0x80 : 0, std::memory_order_relaxed);
    HostKeyState[kModifierEntries[m].either].store(left || right ? 0x80 : 0, std::memory_order_relaxed);
  }
}

TMyThread::TMyThread(bool createSuspended) {
  if (!createSuspended)
    Start();
}

TMyThread::~TMyThread() {
  if (thread_.joinable())
    thread_.detach();
}

void TMyThread::Start() {
  if (thread_.joinable())
    return;
  EmulationThreadStarted();
  thread_ = std::thread([this] {
    Execute();
    EmulationThreadEnded();
  });
}

void TMyThread::SyncRenderScreen() { RenderScreen(); }
void TMyThread::SyncRenderHiRes() { RenderHiRes(); }
void TMyThread::SyncRenderPages() { RenderPages(); }

void TMyThread::Execute() {
  SyncCall([] {
    SyncRenderScreen();
    if (GamepadWindowRefreshHook)
      GamepadWindowRefreshHook();
  });
  for (;;) {
    if (DoOpsCount > 0) {
      // Returns only when its files could not be written.
      OpsTimedRun();
      return;
    }
    if (MemLogOn) {
      for (int i = 0; i < 1000; ++i) {
        if (MemLogOn)
          MarkExecutedInstruction();
        CpuStep();
      }
    } else {
      for (int i = 0; i < 1000; ++i)
        CpuStep();
    }
    ReleaseBackgroundInput();
    ServeModelRequest();
    ServeRenderRequests();
    RefreshModifierKeys();
    EmulationSafePoint();
  }
}
