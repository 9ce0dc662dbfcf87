// The one QApplication of a test program, made on first use.
#pragma once

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>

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

} // namespace kvtest
