// Helpers of the tests that run the real program under an X server
// (xvfb-run): the platform check, the child's window and the staged colours.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QRgb>

#include "support/qt_application.h"

namespace kvtest {

// The tests' own GUI application, made once (window grabs need one): the
// widgets' kind, as the tests of windows in this process make theirs.
inline QGuiApplication *EnsureGuiApp() {
  EnsureQtApplication();
  return qobject_cast<QGuiApplication *>(QCoreApplication::instance());
}

// Turns of the event loop until cond holds; false after 20 s.
template <class F> bool WaitFor(F cond) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!cond()) {
    if (std::chrono::steady_clock::now() > until)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

inline bool UnderX() {
  const char *p = std::getenv("QT_QPA_PLATFORM");
  return p && std::string(p) == "xcb" && std::getenv("DISPLAY");
}

// The X window of a child process, found by its process id; 0 after 30 s.
inline unsigned long FindProgramWindow(pid_t pid) {
  const std::string cmd = "xdotool search --onlyvisible --pid " + std::to_string(pid) + " 2>/dev/null";
  for (int i = 0; i < 600; ++i) {
    if (FILE *f = popen(cmd.c_str(), "r")) {
      unsigned long id = 0;
      const int n = std::fscanf(f, "%lu", &id);
      pclose(f);
      if (n == 1 && id)
        return id;
    }
    usleep(50000);
  }
  return 0;
}

constexpr QRgb StagedBlack = 0x000000, StagedWhite = 0xD7D7D7; // the staged palette's BLACK and WHITE

} // namespace kvtest
