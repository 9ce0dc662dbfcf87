// The main program: the one-instance message, the settings file, the windows
// and the message loop.
#include "frontend/main_window.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <filesystem>

#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <SDL.h>

#include "border/border_editor.h"
#include "frontend/renderers.h"
#include "frontend/version.h"
#include "machine/command_line.h"
#include "machine/fatal_error.h"
#include "machine/ini_file.h"
#include "machine/machine_startup.h"
#include "machine/machine_state.h"
#include "machine/settings.h"

namespace {

int WakeFd = -1; // eventfd the emulation thread signals when it queues a call

void WakeGuiThread() {
  const uint64_t one = 1;
  if (WakeFd >= 0)
    [[maybe_unused]] ssize_t n = write(WakeFd, &one, sizeof one);
}

// The program's part of the shutdown after the main window's.
void ShutdownSteps() {
  if (Form1)
    Form1->FormDestroy();
  StoreBorderWindows();
  SDL_CloseAudio();
  RemoveTempDir();
}

} // namespace

std::string AddTrailingBackslash(const std::string &dir) {
  if (dir.empty() || dir.back() == '/')
    return dir;
  return dir + "/";
}

std::string GetProgramDir() {
  return AddTrailingBackslash(QCoreApplication::applicationDirPath().toLocal8Bit().toStdString());
}

int KestrivaneMain(int argc, char **argv) {
  CommandLineArgs.assign(argv, argv + argc);
  QApplication app(argc, argv);
  QApplication::setApplicationName(ProgramTitle);
  SetGuiThread();
  InstallGuiBridge();
  WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  QSocketNotifier wake(WakeFd, QSocketNotifier::Read);
  QObject::connect(&wake, &QSocketNotifier::activated, [] {
    uint64_t n;
    [[maybe_unused]] ssize_t r = read(WakeFd, &n, sizeof n);
    ServeSyncCalls();
  });
  SyncCallWaker = WakeGuiThread;
  ShutdownHook = ShutdownSteps;

  NotifyRunningInstance(MainCaption);
  ProgramDir = GetProgramDir();
  if (!std::filesystem::exists(ProgramDir + "kstv.ini"))
    FatalError("Unable to load kstv.ini file");
  SettingsIni = new IniFile(ProgramDir + "kstv.ini");
  OneInstance = SettingsIni->ReadBool("GUI", "ONEINSTANCE", false);
  ListenForNewerInstance(MainCaption);

  BuildRendererTables();
  BuildInstructionLengthTable();

  QObject::connect(&app, &QGuiApplication::applicationStateChanged, [](Qt::ApplicationState state) {
    AppIsActive.store(state == Qt::ApplicationActive ? 1 : 0, std::memory_order_relaxed);
  });
  QTimer cursor;
  QObject::connect(&cursor, &QTimer::timeout, [] { SampleHostCursor(); });
  cursor.start(20);

  Form1 = new TForm1();
  Form1->FormCreate();
  Form1->show();
  // The other windows come with their own parts of the program; the border
  // editor's two are made last, hidden.
  CreateBorderWindows();
  const int code = app.exec();
  EndProgram(code);
}
