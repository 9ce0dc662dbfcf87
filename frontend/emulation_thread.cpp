// The emulation thread, the pause gate, the synchronous-call queue and the
// end of the program.
#include "frontend/emulation_thread.h"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "machine/command_line.h"
#include "machine/psg_recording.h"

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

[[noreturn]] void RunShutdown(int exitCode) {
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
