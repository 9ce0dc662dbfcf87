/*
 * Wraps a few Qt and clock services so that callers pass plain strings and numbers. Message boxes
 * and outside programs block the caller until they end; the cursor position goes out through
 * shared atomics instead of a return value.
 */
#include "frontend/platform.h"

#include <chrono>

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>

#include "machine/kempston_mouse.h"

bool SystemBeepOn = true;

bool HeadlessPlatform() {
  // The name is empty before a GUI application exists, which counts as headless.
  const QString name = QGuiApplication::platformName();
  return name.isEmpty() || name == "offscreen" || name == "minimal";
}

void ShowPlainMessageBox(const std::string &caption, const std::string &text) {
  if (!qApp || HeadlessPlatform())
    return;
  QMessageBox box(QMessageBox::NoIcon, QString::fromLocal8Bit(caption.c_str()),
                  QString::fromLocal8Bit(text.c_str()), QMessageBox::Ok);
  // Qt would otherwise guess the format and could render a text that looks like HTML as markup.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void SampleHostCursor() {
  // Asking X for the pointer is a round trip: only while a program can read it.
  if (!MouseWanted.load(std::memory_order_relaxed))
    return;
  const QPoint p = QCursor::pos();
  MouseScreenX.store(p.x(), std::memory_order_relaxed);
  MouseScreenY.store(p.y(), std::memory_order_relaxed);
}

void SetSystemBeep(bool on) { SystemBeepOn = on; }

uint32_t TickCountMs() {
  // Narrowing keeps the low 32 bits, so only differences of ticks mean something.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

int RunProgramAndWait(const std::string &program, const std::vector<std::string> &args,
                      const std::string &workDir) {
  QStringList list;
  for (const std::string &a : args)
    list << QString::fromLocal8Bit(a.c_str());
  QProcess process;
  process.setWorkingDirectory(QString::fromLocal8Bit(workDir.c_str()));
  process.start(QString::fromLocal8Bit(program.c_str()), list);
  if (!process.waitForStarted())
    return -1;
  process.waitForFinished(-1);
  // exitCode means nothing after a crash.
  if (process.exitStatus() != QProcess::NormalExit)
    return -1;
  return process.exitCode();
}
