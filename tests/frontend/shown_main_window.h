// The real main window at 2x, bitmap output, over a machine the test runs
// itself: what the window's start-up does, short of starting the program's
// own emulation thread. The test deletes Form1.
#pragma once

#include "frontend/keyboard_bindings.h"
#include "frontend/main_window.h"
#include "frontend/renderers.h"
#include "machine/settings.h"

namespace kvtest {

inline void ShowMainWindowWithoutItsThread() {
  VideoScale = 2;
  FullBorder = 0;
  UseOpenGL = 0;
  SkipFrames = 0;
  for (auto &h : HostKeyHits)
    h = 0;
  InstallGuiBridge();
  Form1 = new TForm1();
  Form1->ApplyVideoSize();
  Form1->ResizeFrameBitmaps();
  InstallFrameHooks();
  Form1->show();
}

} // namespace kvtest
