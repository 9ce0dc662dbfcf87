// The one QApplication of a test program, made on first use, and a few
// turns of its event loop.
#pragma once

#include <QApplication>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>

#include <chrono>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace kvtest {

inline void EnsureQtApplication() {
  static int argc = 1;
  static char name[] = "kestrivane-test";
  static char *argv[] = {name, nullptr};
  if (QApplication::instance())
    return;
  // The font library keeps the blocks of its first set-up for good: made
  // here, out of the leak checker's sight.
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
  new QApplication(argc, argv);
  QFontMetrics(QApplication::font()).height();
  QFontDatabase::families();
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

// A few rounds of the event loop, for checks that nothing happens.
inline void PumpAWhile() {
  for (int i = 0; i < 30; ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

} // namespace kvtest
