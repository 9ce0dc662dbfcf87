// OpenGL output at maximum speed: the emulation thread hands the frame over
// as a copy and runs on while the GUI thread is busy; the window draws the
// newest frame when it gets to it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "frontend/emulation_thread.h"
#include "frontend/renderers.h"
#include "machine/frame_loop.h"
#include "machine/frame_worker.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "machine/startup_fixture.h"
#include "running_emulation.h"

namespace {

std::vector<uint32_t> Bitmap(uint32_t fill) {
  VideoScale = 1;
  FullBorder = 0;
  ScreenBitmapWidth = 368;
  ScreenBitmapHeight = 300;
  return std::vector<uint32_t>(static_cast<size_t>(ScreenBitmapWidth) * ScreenBitmapHeight, fill);
}

TEST(GLHandOver, MaxSpeedRunsOnWhileTheWindowIsBusy) {
  kvtest::EnsureQtApplication();
  SetGuiThread();
  kvtest::StartedMachine machine;
  machine.Start();
  machine.RunFrames(100); // the copyright screen, which then stands still

  std::vector<uint32_t> shown = Bitmap(0xDEADBEEF);
  ScreenBitmapPixels = shown.data();
  BackBitmapPixels = nullptr;
  PointRowsAtBitmap();
  PresentBitmapHook = nullptr;
  GLFrameStartHook = nullptr;
  GLFrameEndHook = nullptr;
  UseOpenGL = 1;
  MaxSpeed = 1;
  SkipFrames = 0; // every frame is handed over
  FrameSkipCounter = 0;

  std::atomic<bool> stop{false};
  const uint32_t start = FrameTick;
  std::atomic<uint32_t> frames{start}; // FrameTick after the emulation thread's last pass
  EmulationThreadStarted();
  std::thread emulation([&] {
    while (!stop.load()) {
      for (int i = 0; i < 1000; ++i)
        CpuStep();
      frames.store(FrameTick);
      ServeRenderRequests();
      EmulationSafePoint();
    }
    EmulationThreadEnded();
  });
  // This thread, the GUI thread, serves nothing meanwhile.
  const bool ranOn = kvtest::Eventually([&] { return frames.load() - start >= 50; });
  EXPECT_TRUE(ranOn) << "frames " << frames.load() - start;
  EXPECT_EQ(shown[0], 0xDEADBEEFu) << "drawn before the GUI thread got to it";
  stop = true;
  // A thread stuck in a synchronous call is let go before it is joined.
  kvtest::Eventually([] {
    ServeSyncCalls();
    return !EmulationThreadRunning();
  });
  emulation.join();

  // The queued drawing shows the screen as it stands.
  ServeSyncCalls();
  MaxSpeed = 0;
  UseOpenGL = 0;
  std::vector<uint32_t> fresh = Bitmap(0);
  ScreenBitmapPixels = fresh.data();
  PointRowsAtBitmap();
  RenderScreen();
  EXPECT_TRUE(shown == fresh);
  DetachRenderTarget();
  ScreenBitmapPixels = nullptr;
}

} // namespace
