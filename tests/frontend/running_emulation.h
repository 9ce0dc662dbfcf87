// A started 48K machine that runs in a thread of its own, passes of 1000
// CpuStep calls with the emulation thread's safe point after each, so the
// GUI-side commands meet it as they meet the program's emulation thread.
// The test's thread is the GUI thread (with a Qt application); memory is
// read with the emulation paused.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "cpu/z80_memory.h"
#include "file_open_fixture.h"
#include "frontend/emulation_thread.h"
#include "machine/frame_loop.h"
#include "machine/startup_fixture.h"

namespace kvtest {

// Waits (without a deadline that matters) until cond holds.
template <class F> bool Eventually(F cond) {
  for (int i = 0; i < 20000; ++i) {
    if (cond())
      return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

// Where a write to address lands through the current write map (the sink
// bank for a ROM window).
inline uint8_t WrittenByte(uint16_t address) {
  return MemoryBanks[WritePageMap[address >> 11] + (address & 0x7FF)];
}

class RunningEmulation {
public:
  explicit RunningEmulation(const std::vector<IniKey> &keys = {}) : machine(keys) {
    kvtest::EnsureQtApplication();
    SetGuiThread();
    machine.Start();
    machine.RunFrames(100); // past the ROM's start-up
  }
  ~RunningEmulation() { Stop(); }

  void Run() {
    EmulationThreadStarted();
    worker_ = std::thread([this] {
      while (!stop_.load()) {
        for (int i = 0; i < 1000; ++i)
          CpuStep();
        passes_++;
        EmulationSafePoint();
      }
      EmulationThreadEnded();
    });
    Eventually([this] { return passes_.load() > 2; });
  }

  uint64_t Passes() const { return passes_.load(); }
  // Runs at least n more passes.
  void RunPasses(uint64_t n) {
    const uint64_t until = passes_.load() + n;
    Eventually([&] {
      ServeSyncCalls();
      return passes_.load() >= until;
    });
  }

  void Stop() {
    stop_ = true;
    while (EmulationPaused())
      ResumeEmulation();
    if (worker_.joinable()) {
      Eventually([] {
        ServeSyncCalls();
        return !EmulationThreadRunning();
      });
      worker_.join();
    }
    EmulationThreadEnded();
  }

  StartedMachine machine;

private:
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> passes_{0};
};

// Holds the emulation for the scope.
struct Parked {
  Parked() { PauseEmulation(); }
  ~Parked() { ResumeEmulation(); }
};

} // namespace kvtest
