// The keyboard with the tool windows shown, on a real X server with a window
// manager (openbox, started by the test inside its own server): a click on
// the main window brings the shown tool windows forward and leaves the keys
// with the main window, so a BASIC line typed through X reaches the machine
// on the free ROM; a click into a tool window's own field types there.
// No emulation thread runs: the test runs the machine's frames itself, so the
// keys show on its screen even with the debugger window open (which holds
// the program's own emulation thread). Run by its own xvfb-run entry
// (tool_window_focus_on_x).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QSpinBox>
#include <QWindow>

#include "border/border_creator.h"
#include "border/border_editor.h"
#include "border/border_zoom.h"
#include "debugger/debugger_window.h"
#include "frontend/key_input.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/main_menu.h"
#include "frontend/main_window.h"
#include "frontend/renderers.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "support/headless_machine.h"
#include "under_x.h"

namespace {

// A window manager of the test's own, on the test's X server, for its scope.
class WindowManager {
public:
  WindowManager() {
    pid_ = fork();
    if (pid_ == 0) {
      if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr))
        _exit(126);
      // Its packaged settings (click to focus), not a user's own.
      setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
      execlp("openbox", "openbox", "--sm-disable", static_cast<char *>(nullptr));
      _exit(127);
    }
  }
  ~WindowManager() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status;
      waitpid(pid_, &status, 0);
    }
  }
  WindowManager(const WindowManager &) = delete;
  WindowManager &operator=(const WindowManager &) = delete;

  // The manager has taken the screen: the root names its check window.
  static bool Running() {
    return kvtest::RunCommand("xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'") == 0;
  }

private:
  pid_t pid_ = -1;
};

// The window manager's stacking order of the managed windows, bottom first.
std::vector<unsigned long> ManagedStacking() {
  std::vector<unsigned long> ids;
  if (FILE *f = popen("xprop -root _NET_CLIENT_LIST_STACKING 2>/dev/null", "r")) {
    char line[4096] = {};
    if (std::fgets(line, sizeof line, f))
      for (const char *p = line; (p = std::strstr(p, "0x")) != nullptr; ++p)
        ids.push_back(std::strtoul(p, nullptr, 16));
    pclose(f);
  }
  return ids;
}

// Each tool window stands over the main window and over the one before it.
bool InFrontOfTheMainWindow(QWidget *main, const std::vector<QWidget *> &tools) {
  const std::vector<unsigned long> order = ManagedStacking();
  auto place = [&](QWidget *w) {
    const auto it = std::find(order.begin(), order.end(), static_cast<unsigned long>(w->winId()));
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
  };
  int below = place(main);
  if (below < 0)
    return false;
  for (QWidget *w : tools) {
    const int at = place(w);
    if (at <= below)
      return false;
    below = at;
  }
  return true;
}

// A press of the mouse's first button at a point of the screen, as the user clicks.
void ClickAt(QPoint p) {
  const std::string to = std::to_string(p.x()) + " " + std::to_string(p.y());
  ASSERT_EQ(kvtest::RunCommand("xdotool mousemove --sync " + to + " click 1"), 0);
}
void ClickOn(QWidget *w, QPoint at) { ClickAt(w->mapToGlobal(at)); }

// An X key by its keysym name and the host key entry it sets in the main window.
struct XKey {
  const char *Name;
  uint8_t Entry;
};

class ToolWindowFocus : public ::testing::Test {
protected:
  void SetUp() override {
    kvtest::EnsureGuiApp();
    machine_ = std::make_unique<kvtest::HeadlessMachine>(kvtest::HeadlessMachine::Audio::NoSound);
    machine_->RunFrames(150); // past the ROM's start-up
    // Side by side on the 1600 x 1200 screen: the main window at the top
    // left, Border Zoom's buttons at the top, the Creator at the bottom
    // right, the debugger window at the bottom left.
    SettingsIni->WriteInteger("GUI", "DEBUGWINX", 0);
    SettingsIni->WriteInteger("GUI", "DEBUGWINY", 420);
    InstallGuiBridge();
    Form1 = new TForm1();
    Form1->move(0, 0);
    VideoScale = 1;
    Form1->ApplyVideoSize();
    CreateBorderWindows();
    FZoom->move(400, 0);
    FBorder->move(690, 400);
  }

  void TearDown() override {
    if (Form6 && Form6->isVisible())
      Form6->close();
    delete Form6;
    Form6 = nullptr;
    DestroyBorderWindows();
    delete Form1;
    Form1 = nullptr;
    Gui = nullptr;
    ReleaseAllHostKeys();
    machine_.reset();
  }

  // Holds the keys down in order for a few frames and lets them go, through
  // X to whichever window has the keyboard; false when one of them does not
  // reach the main window.
  bool Press(const std::vector<XKey> &keys) {
    for (const XKey &k : keys)
      if (kvtest::RunCommand(std::string("xdotool keydown ") + k.Name) != 0 ||
          !kvtest::WaitFor([&] { return HostKeyState[k.Entry].load() != 0; }))
        return false;
    machine_->RunFrames(4);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k)
      if (kvtest::RunCommand(std::string("xdotool keyup ") + k->Name) != 0 ||
          !kvtest::WaitFor([&] { return HostKeyState[k->Entry].load() == 0; }))
        return false;
    machine_->RunFrames(4);
    return true;
  }

  std::string Screen() const {
    std::string text;
    for (int row = 0; row < 24; ++row)
      text += machine_->ScreenRow(row) + "\n";
    return text;
  }

  std::unique_ptr<kvtest::HeadlessMachine> machine_;
};

TEST_F(ToolWindowFocus, OnXServerAClickOnTheMainWindowKeepsTheKeysForTheMachine) {
  if (!kvtest::UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run)";
  for (const char *tool : {"xdotool", "xprop", "openbox"})
    if (!kvtest::HaveTool(tool))
      GTEST_SKIP() << "needs " << tool;
  WindowManager wm;
  ASSERT_TRUE(kvtest::WaitFor(WindowManager::Running)) << "openbox takes the screen";

  Form1->show();
  MenuItem("BorderCreatorMenuItem")->trigger();
  MenuItem("DebugMenu")->trigger();
  ASSERT_NE(Form6, nullptr);
  const std::vector<QWidget *> tools = {Form6, FZoom, FBorder}; // the order they come forward in
  auto exposed = [](QWidget *w) { return w->windowHandle() && w->windowHandle()->isExposed(); };
  ASSERT_TRUE(kvtest::WaitFor([&] { return exposed(Form1) && std::all_of(tools.begin(), tools.end(), exposed); }));
  // The user works in the Border Creator, then clicks the main window's
  // picture and types a line of BASIC.
  const QRect creator = FBorder->frameGeometry();
  ClickAt({creator.center().x(), (creator.top() + FBorder->geometry().top()) / 2}); // its title bar
  ASSERT_TRUE(kvtest::WaitFor([] { return FBorder->isActiveWindow(); }));
  ClickOn(Form1->FrameView, Form1->FrameView->rect().center());
  ASSERT_TRUE(kvtest::WaitFor([] { return Form1->isActiveWindow(); })) << "the click activates the main window";
  ASSERT_TRUE(kvtest::WaitFor([&] { return InFrontOfTheMainWindow(Form1, tools); }))
      << "the shown tool windows come to the front";
  const std::vector<std::vector<XKey>> line = {
      {{"p", 'P'}}, {{"r", 'R'}}, {{"i", 'I'}}, {{"n", 'N'}}, {{"t", 'T'}}, {{"space", ' '}}, {{"2", '2'}},
      {{"shift", 16}, {"equal", 0xBB}}, // the staged keyboard.cfg's "+"
      {{"2", '2'}}};
  for (const auto &keys : line)
    ASSERT_TRUE(Press(keys)) << "the key " << keys.back().Name << " reaches the main window; focus is on "
                             << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                                             : std::string("nothing"));
  ASSERT_NE(Screen().find("print 2+2"), std::string::npos) << Screen();
  ASSERT_TRUE(Press({{"Return", 13}}));
  machine_->RunFrames(10);
  const std::string screen = Screen();
  EXPECT_EQ(screen.find("4 "), 0u) << "the result on the first line:\n" << screen;

  // A click into a tool window's own field types there.
  struct Field {
    QWidget *Box;
    std::string (*Text)(QWidget *);
  };
  QLineEdit *pc = Form6->findChild<QLineEdit *>("PCEdit");
  ASSERT_NE(pc, nullptr);
  const Field fields[] = {
      {pc, [](QWidget *w) { return static_cast<QLineEdit *>(w)->text().toStdString(); }},
      {FZoom->PixsSpin, [](QWidget *w) { return static_cast<QSpinBox *>(w)->text().toStdString(); }},
  };
  for (const Field &f : fields) {
    ClickOn(f.Box, f.Box->rect().center());
    ASSERT_TRUE(kvtest::WaitFor([&] { return QApplication::focusWidget() == f.Box; }))
        << f.Box->objectName().toStdString();
    ASSERT_EQ(kvtest::RunCommand("xdotool key ctrl+a type 12"), 0);
    EXPECT_TRUE(kvtest::WaitFor([&] { return f.Text(f.Box) == "12"; }))
        << f.Box->objectName().toStdString() << " shows " << f.Text(f.Box);
  }

  // Back on the main window, the keys are the machine's again.
  ClickOn(Form1->FrameView, Form1->FrameView->rect().center());
  ASSERT_TRUE(kvtest::WaitFor([] { return Form1->isActiveWindow(); }));
  EXPECT_TRUE(kvtest::WaitFor([&] { return InFrontOfTheMainWindow(Form1, tools); }));
  EXPECT_TRUE(Press({{"p", 'P'}}));
}

} // namespace
