// The SCREENSHOT hotkey on a started 48K machine behind the real main window:
// F12 pressed and released on the window writes exactly one PNG into the
// program folder, named by the local date and time, holding the window's
// frame picture, with OpenGL output too (whose rows never reach the frame
// bitmap); a program folder that takes no files gives an error box and the
// machine runs on. Under an X server with OpenGL output, the OpenGL view
// gives way to a text menu while it is open. The frames run on a thread of
// their own, as the program's emulation thread runs them, so the window's
// work goes through the synchronous-call queue to this (GUI) thread.
#include "menu_script.h"
#include "menu_tree_fixture.h"
#include "running_emulation.h"
#include "shown_main_window.h"
#include "support/golden_image.h"
#include "under_x.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QWindow>

#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <regex>
#include <set>
#include <stdexcept>
#include <thread>

#include "frontend/emulation_thread.h"
#include "frontend/gl_output.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/renderers.h"
#include "machine/frame_loop.h"
#include "machine/frame_worker.h"
#include "machine/startup_fixture.h"

namespace fs = std::filesystem;

namespace {

class RecordingBridge : public GuiBridge {
public:
  std::vector<std::string> messages;
  void ShowMessage(const std::string &caption, const std::string &text) override {
    messages.push_back(caption + ": " + text);
  }
};

std::vector<fs::path> PngsIn(const fs::path &folder) {
  std::vector<fs::path> found;
  for (const auto &e : fs::directory_iterator(folder))
    if (e.path().extension() == ".png")
      found.push_back(e.path());
  return found;
}

int ColoursIn(const QImage &image) {
  std::set<uint32_t> colours;
  for (int r = 0; r < image.height(); ++r)
    for (int c = 0; c < image.width(); ++c)
      colours.insert(image.pixel(c, r) & 0xFFFFFF);
  return static_cast<int>(colours.size());
}

class ScreenshotHotkey : public ::testing::Test {
protected:
  void SetUp() override {
    kvtest::EnsureQtApplication();
    SetGuiThread();
    machine_ = std::make_unique<kvtest::StartedMachine>(std::vector<kvtest::IniKey>{{"VIDEO", "SIZE", "2"}});
    machine_->Start();
    machine_->RunFrames(100); // past the ROM's start-up
    ASSERT_NE(machine_->ScreenText().find(kvtest::StartedRomText), std::string::npos);
    kvtest::ShowMainWindowWithoutItsThread();
    Gui = &bridge_;
  }

  void TearDown() override {
    UseOpenGL = 0;
    delete Form1;
    Form1 = nullptr;
    GLControl = nullptr; // went with the window
    GLControlCreated = false;
    GLReady = false;
    Gui = nullptr;
    machine_.reset();
  }

  // F12 down and up on the main window, as the user presses it.
  static void PressF12() {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(Form1, &down);
    QApplication::sendEvent(Form1, &up);
  }

  // n frames on the stand-in emulation thread, its render requests served at
  // the end as the end of a pass serves them, while this thread serves the
  // calls it makes.
  // meanwhile runs on this thread between the calls it serves.
  template <class F> void RunFrames(int n, F meanwhile) {
    std::atomic<bool> done{false};
    std::string failure;
    EmulationThreadStarted();
    std::thread emulation([&] {
      try {
        machine_->RunFrames(n);
      } catch (const std::exception &e) {
        failure = e.what();
      }
      ServeRenderRequests();
      EmulationThreadEnded();
      done = true;
    });
    while (!done.load()) {
      ServeSyncCalls();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
      meanwhile();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    emulation.join();
    ServeSyncCalls();
    ASSERT_TRUE(failure.empty()) << failure;
  }
  void RunFrames(int n) {
    RunFrames(n, [] {});
  }

  // The one PNG the hotkey wrote, its name checked against the time around it.
  QImage TakeOneShot() {
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    PressF12();
    RunFrames(1);
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    const auto pngs = PngsIn(ProgramDir);
    EXPECT_EQ(pngs.size(), 1u);
    if (pngs.size() != 1)
      return {};
    const std::string name = pngs[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(\d{4}_\d\d_\d\d_\d{6}_\d{3}\.png)"))) << name;
    const QDateTime stamp =
        QDateTime::fromString(QString::fromStdString(name.substr(0, name.size() - 4)), "yyyy_MM_dd_HHmmss_zzz");
    EXPECT_TRUE(stamp.isValid()) << name;
    EXPECT_TRUE(before <= stamp && stamp <= after) << name << " is not the local time of the press";
    QImage shot(QString::fromStdString(pngs[0].string()), "PNG");
    EXPECT_FALSE(shot.isNull()) << name;
    return shot;
  }

  std::unique_ptr<kvtest::StartedMachine> machine_;
  RecordingBridge bridge_;
};

TEST_F(ScreenshotHotkey, F12SavesTheWindowsPictureAsOneDatedPng) {
  RunFrames(3);
  ASSERT_TRUE(PngsIn(ProgramDir).empty());
  const QImage shot = TakeOneShot();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(368 * 2, 300 * 2));
  {
    std::lock_guard<std::mutex> lock(FrameBitmapLock);
    EXPECT_TRUE(kvtest::SamePicture(shot, Form1->ScreenBitmap)) << "the PNG is the window's frame picture";
  }
  EXPECT_GT(ColoursIn(shot), 1) << "the ROM's start-up screen, not a blank picture";
  EXPECT_TRUE(bridge_.messages.empty());

  // A hit is taken once: later frames write nothing more.
  const uint32_t tick = FrameTick;
  RunFrames(5);
  EXPECT_EQ(FrameTick, tick + 5);
  EXPECT_EQ(PngsIn(ProgramDir).size(), 1u);
}

// With OpenGL output the rows go to the view's pixel buffer and the frame
// bitmap holds an old picture: the PNG is the current frame all the same,
// the picture the view was given, and the output rows stay where they were.
TEST_F(ScreenshotHotkey, WithOpenGLOutputThePngIsTheCurrentFrame) {
  UseOpenGL = 1; // no view here: the OpenGL frame steps leave the rows in GLPixels

  PointRowsAtGLPixels();
  {
    std::lock_guard<std::mutex> lock(FrameBitmapLock);
    Form1->ScreenBitmap.fill(0xFF0000FFu); // stale
  }
  RunFrames(3);
  const QImage shot = TakeOneShot();
  ASSERT_FALSE(shot.isNull());
  ASSERT_EQ(shot.size(), QSize(ScreenBitmapWidth, ScreenBitmapHeight));
  // The view's rows, bottom-up in the buffer, as the last render left them.
  QImage view(ScreenBitmapWidth, ScreenBitmapHeight, QImage::Format_RGB32);
  for (int r = 0; r < ScreenBitmapHeight; ++r)
    std::memcpy(view.scanLine(r), GLPixels.data() + static_cast<size_t>(MaxOutputRows - 1 - r) * GLViewWidth,
                static_cast<size_t>(ScreenBitmapWidth) * 4);
  EXPECT_TRUE(kvtest::SamePicture(shot, view));
  EXPECT_GT(ColoursIn(shot), 1);
  EXPECT_EQ(UseOpenGL, 1);
  EXPECT_EQ(RowStart[0], GLPixels.data() + static_cast<size_t>(MaxOutputRows - 1) * GLViewWidth);
  EXPECT_EQ(RowPixels, GLViewWidth);
  EXPECT_TRUE(bridge_.messages.empty());
}

// A program folder that takes no file (here a plain file stands where the
// folder should be, which refuses even root): the press gives one error box
// naming the file, nothing is written, and the machine runs on.
TEST_F(ScreenshotHotkey, AFolderThatRefusesFilesGivesAnErrorAndTheMachineGoesOn) {
  const std::string savedDir = ProgramDir;
  const fs::path blocked = machine_->dir / "not-a-folder";
  kvtest::WriteFileText(blocked, "a file");
  ProgramDir = blocked.string() + "/";
  RunFrames(2);
  PressF12();
  RunFrames(1);
  ProgramDir = savedDir;
  ASSERT_EQ(bridge_.messages.size(), 1u);
  EXPECT_EQ(bridge_.messages[0].rfind("Error: ", 0), 0u) << bridge_.messages[0];
  EXPECT_NE(bridge_.messages[0].find(blocked.string() + "/"), std::string::npos) << bridge_.messages[0];
  EXPECT_EQ(kvtest::ReadFileText(blocked), "a file");
  EXPECT_TRUE(PngsIn(machine_->dir.path()).empty());
  EXPECT_TRUE(PngsIn(ProgramDir).empty());

  const uint32_t tick = FrameTick;
  RunFrames(5);
  EXPECT_EQ(FrameTick, tick + 5) << "the machine runs on";
  // And the next press in a folder that takes files saves.
  PressF12();
  RunFrames(1);
  EXPECT_EQ(PngsIn(ProgramDir).size(), 1u);
  EXPECT_EQ(bridge_.messages.size(), 1u);
}

// Under an X server with OpenGL output: the snapshot-menu hotkey hides the
// OpenGL view while the menu is open, so the window shows the menu drawn into
// the frame bitmap, and shows the view again when the menu closes.
std::atomic<int> MenuReads{0};
std::atomic<bool> MenuLookedAt{false};
std::atomic<bool> ViewShownDuringMenu{false};

TEST_F(ScreenshotHotkey, OnXServerTheOpenGLViewGivesWayToATextMenu) {
  if (!kvtest::UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run)";
  UseOpenGL = 1;
  Form1->ShowGLControl(true);
  ASSERT_TRUE(kvtest::Eventually([] {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return Form1->windowHandle() && Form1->windowHandle()->isExposed() && GLReady;
  })) << "the OpenGL view is set up";
  RunFrames(5);
  ASSERT_TRUE(GLControl->isVisible());

  MenuReads = 0;
  MenuLookedAt = false;
  ViewShownDuringMenu = false;
  bool menuShown = false;
  QImage lastGrab, lastBitmap;
  {
    menutest::MenuScript script;
    // The menu waits at its first key read until the window has been looked at.
    script.AfterRead = [](int read) {
      SyncCall([] { ViewShownDuringMenu = ViewShownDuringMenu || GLControl->isVisible(); });
      if (read == 0) {
        MenuReads = 1;
        while (!MenuLookedAt.load())
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    };
    script.Idle().Press(menutest::VkEsc);
    HostKeyState[menutest::VkF1] = 0x80; // the snapshot-menu hotkey of the staged keyboard.cfg
    int attempts = 0;
    RunFrames(2, [&] {
      if (MenuReads.load() == 0 || MenuLookedAt.load())
        return;
      // The frame area as the X server shows it, against the menu screen in the bitmap.
      const QPoint at = Form1->FrameView->mapTo(Form1, QPoint(0, 0));
      lastGrab = QGuiApplication::primaryScreen()
                     ->grabWindow(Form1->winId(), at.x(), at.y(), ScreenBitmapWidth, ScreenBitmapHeight)
                     .toImage();
      {
        std::lock_guard<std::mutex> lock(FrameBitmapLock);
        lastBitmap = Form1->ScreenBitmap.copy();
      }
      menuShown = kvtest::SamePicture(lastGrab, lastBitmap);
      if (menuShown || ++attempts == 300)
        MenuLookedAt = true;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    EXPECT_TRUE(script.Finished());
  }
  EXPECT_FALSE(ViewShownDuringMenu.load()) << "the OpenGL view covered the menu";
  if (!menuShown) {
    lastGrab.save("/tmp/kestrivane-gl-menu-grab.png");
    lastBitmap.save("/tmp/kestrivane-gl-menu-bitmap.png");
  }
  EXPECT_TRUE(menuShown) << "the window does not show the menu; see /tmp/kestrivane-gl-menu-*.png";
  EXPECT_GT(ColoursIn(lastBitmap), 2) << "the bitmap holds the menu screen";
  EXPECT_TRUE(GLControl->isVisible()) << "the view is back after the menu";
}

} // namespace
