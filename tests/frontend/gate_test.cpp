// The pause gate and the synchronous-call queue, with a stand-in emulation
// thread that runs passes of its own and stops at the same safe points.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "frontend/emulation_thread.h"
#include "sound/audio_output.h"

namespace {

using namespace std::chrono_literals;

// Waits (without a deadline that matters) until cond holds.
template <class F> bool Eventually(F cond) {
  for (int i = 0; i < 20000; ++i) {
    if (cond())
      return true;
    std::this_thread::sleep_for(1ms);
  }
  return false;
}

class GateTest : public ::testing::Test {
protected:
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> passes{0};
  std::thread worker;

  void SetUp() override { SetGuiThread(); }

  // Starts the stand-in thread; body runs once per pass before the safe point.
  template <class F> void StartWorker(F body) {
    EmulationThreadStarted();
    worker = std::thread([this, body] {
      while (!stop.load()) {
        body();
        ++passes;
        EmulationSafePoint();
      }
      EmulationThreadEnded();
    });
  }

  void TearDown() override { StopWorker(); }

  // Tests whose worker uses their own locals stop it before they return.
  void StopWorker() {
    stop = true;
    while (EmulationPaused())
      ResumeEmulation();
    if (worker.joinable()) {
      // The worker may still be queuing calls on its way out.
      Eventually([] {
        ServeSyncCalls();
        return !EmulationThreadRunning();
      });
      worker.join();
    }
    EmulationThreadEnded();
  }
};

TEST_F(GateTest, NestedPausesNeedOneResumeEach) {
  StartWorker([] {});
  ASSERT_TRUE(Eventually([this] { return passes > 3; }));

  PauseEmulation();
  EXPECT_TRUE(EmulationParked());
  const uint64_t held = passes;
  PauseEmulation(); // nested: returns at once, still parked
  EXPECT_TRUE(EmulationParked());
  ResumeEmulation();
  EXPECT_TRUE(EmulationPaused());
  std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(EmulationParked());
  EXPECT_EQ(passes, held);

  ResumeEmulation();
  EXPECT_FALSE(EmulationPaused());
  EXPECT_TRUE(Eventually([&] { return passes > held + 3; }));
  ResumeEmulation(); // one too many: the count stays at 0
  EXPECT_FALSE(EmulationPaused());
  PauseEmulation();
  EXPECT_TRUE(EmulationParked());
  ResumeEmulation();
}

TEST_F(GateTest, PauseServesTheCallTheThreadWaitsIn) {
  // Nobody serves the queue but PauseEmulation itself.
  std::atomic<int> calls{0};
  std::thread::id ranOn;
  const std::thread::id gui = std::this_thread::get_id();
  StartWorker([&] {
    SyncCall([&] {
      ranOn = std::this_thread::get_id();
      ++calls;
    });
  });
  PauseEmulation();
  EXPECT_TRUE(EmulationParked());
  EXPECT_GE(calls.load(), 1);
  EXPECT_EQ(ranOn, gui);
  const int held = calls;
  ResumeEmulation();
  // Running again, the thread blocks in its next call until the GUI serves it.
  ASSERT_TRUE(Eventually([&] {
    ServeSyncCalls();
    return calls > held;
  }));
  StopWorker();
}

TEST_F(GateTest, PauseEndsThePacingWaitWithAudioStopped) {
  // The audio device is paused: the callback count never moves, so the
  // frame's pacing wait only ends because a pause is asked for.
  std::atomic<int> waits{0};
  StartWorker([&] {
    const uint32_t last = AudioCallbackCount.load();
    ++waits;
    while (AudioCallbackCount.load() == last && !EmulationPauseRequested() && !stop)
      std::this_thread::sleep_for(1ms);
  });
  ASSERT_TRUE(Eventually([&] { return waits > 0; }));
  PauseEmulation();
  EXPECT_TRUE(EmulationParked());
  ResumeEmulation();
  EXPECT_FALSE(EmulationPauseRequested());
  StopWorker();
}

TEST_F(GateTest, PauseInsideAServedCallDoesNotWaitForTheHeldThread) {
  // A box shown for the emulation thread runs a nested event loop; a pause
  // asked for there cannot wait for the thread blocked in that very call.
  std::atomic<bool> pausedInside{false};
  StartWorker([&] {
    if (!pausedInside)
      SyncCall([&] {
        PauseEmulation();
        pausedInside = true;
      });
  });
  ASSERT_TRUE(Eventually([&] {
    ServeSyncCalls();
    return pausedInside.load();
  }));
  EXPECT_TRUE(EmulationPaused());
  // The thread parks at its next safe point.
  EXPECT_TRUE(Eventually([] { return EmulationParked(); }));
  ResumeEmulation();
  StopWorker();
}

TEST_F(GateTest, PauseReturnsAtOnceWithoutARunningThread) {
  EmulationThreadEnded();
  PauseEmulation();
  EXPECT_TRUE(EmulationPaused());
  EXPECT_FALSE(EmulationParked());
  ResumeEmulation();

  // A thread that ends, never reaching a safe point, while the GUI waits
  // for it releases the wait.
  EmulationThreadStarted();
  worker = std::thread([] {
    std::this_thread::sleep_for(20ms);
    EmulationThreadEnded();
  });
  PauseEmulation();
  EXPECT_FALSE(EmulationThreadRunning());
  EXPECT_FALSE(EmulationParked());
  ResumeEmulation();
}

TEST_F(GateTest, CallsRunOnTheCallerWhereThereIsNoOtherThread) {
  int n = 0;
  SyncCall([&] { ++n; }); // on the GUI thread itself
  PostCall([&] { ++n; });
  EXPECT_EQ(n, 2);
}

// The shutdown runs on the GUI thread whichever thread asks for it, serves a
// call the emulation thread is blocked in, and reaches the hook and the exit
// code.
void ShutdownWithPendingCall(bool fromEmulationThread) {
  SetGuiThread();
  ShutdownHook = [] {
    std::fprintf(stderr, "hook parked=%d running=%d\n", EmulationParked() ? 1 : 0,
                 EmulationThreadRunning() ? 1 : 0);
  };
  EmulationThreadStarted();
  std::thread([fromEmulationThread] {
    for (;;) {
      SyncCall([] { std::fprintf(stderr, "served\n"); });
      if (fromEmulationThread)
        EndProgram(3);
      EmulationSafePoint();
    }
  }).detach();
  if (fromEmulationThread) {
    for (;;) {
      ServeSyncCalls();
      std::this_thread::sleep_for(1ms);
    }
  }
  // The thread is blocked in its first call, which nobody has served.
  std::this_thread::sleep_for(20ms);
  EndProgram(0);
}

TEST(GateShutdownDeathTest, FromTheGuiWithACallPending) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShutdownWithPendingCall(false), ::testing::ExitedWithCode(0), "served(.|\n)*hook parked=1");
}

TEST(GateShutdownDeathTest, AskedForByTheEmulationThread) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ShutdownWithPendingCall(true), ::testing::ExitedWithCode(3), "served(.|\n)*hook parked=0 running=0");
}

} // namespace
