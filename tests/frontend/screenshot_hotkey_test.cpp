// The SCREENSHOT hotkey on a started 48K machine behind the real main window:
// F12 pressed and released on the window writes exactly one PNG into the
// program folder, named by the local date and time, holding the window's
// frame picture, with OpenGL output too (whose rows never reach the frame
// bitmap); a program folder that takes no files gives an error box and the
// machine runs on. The frames run on a thread of their own, as the
// program's emulation thread runs them, so the save goes through the
// synchronous-call queue to this (GUI) thread.
#include "menu_tree_fixture.h"

#include <QDateTime>
#include <QKeyEvent>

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

// Pixel by pixel, the fourth byte aside.
bool SamePicture(const QImage &a, const QImage &b) {
  if (a.size() != b.size())
    return false;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  for (int r = 0; r < x.height(); ++r) {
    const auto *p = reinterpret_cast<const uint32_t *>(x.constScanLine(r));
    const auto *q = reinterpret_cast<const uint32_t *>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c)
      if ((p[c] & 0xFFFFFF) != (q[c] & 0xFFFFFF))
        return false;
  }
  return true;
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
    kvtest::EnsureMenuApp();
    SetGuiThread();
    machine_ = std::make_unique<kvtest::StartedMachine>(std::vector<kvtest::IniKey>{{"VIDEO", "SIZE", "2"}});
    machine_->Start();
    machine_->RunFrames(100); // past the ROM's start-up
    ASSERT_NE(machine_->ScreenText().find(kvtest::StartedRomText), std::string::npos);
    VideoScale = 2;
    FullBorder = 0;
    UseOpenGL = 0;
    SkipFrames = 0;
    for (auto &h : HostKeyHits)
      h = 0;
    InstallGuiBridge();
    Form1 = new TForm1();
    Form1->ResizeFrameBitmaps();
    Form1->show();
    Gui = &bridge_;
  }

  void TearDown() override {
    UseOpenGL = 0;
    delete Form1;
    Form1 = nullptr;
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
  void RunFrames(int n) {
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
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    emulation.join();
    ServeSyncCalls();
    ASSERT_TRUE(failure.empty()) << failure;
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
  ASSERT_NE(ScreenshotHook, nullptr) << "the main window installs the hotkey's save";
  RunFrames(3);
  ASSERT_TRUE(PngsIn(ProgramDir).empty());
  const QImage shot = TakeOneShot();
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.size(), QSize(368 * 2, 300 * 2));
  {
    std::lock_guard<std::mutex> lock(FrameBitmapLock);
    EXPECT_TRUE(SamePicture(shot, Form1->ScreenBitmap)) << "the PNG is the window's frame picture";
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
  void (*savedStart)() = GLFrameStartHook;
  void (*savedEnd)() = GLFrameEndHook;
  GLFrameStartHook = GLFrameEndHook = nullptr; // no view context here: the rows stay in GLPixels
  UseOpenGL = 1;
  PointRowsAtGLPixels();
  {
    std::lock_guard<std::mutex> lock(FrameBitmapLock);
    Form1->ScreenBitmap.fill(0xFF0000FFu); // stale
  }
  RunFrames(3);
  const QImage shot = TakeOneShot();
  GLFrameStartHook = savedStart;
  GLFrameEndHook = savedEnd;
  ASSERT_FALSE(shot.isNull());
  ASSERT_EQ(shot.size(), QSize(ScreenBitmapWidth, ScreenBitmapHeight));
  // The view's rows, bottom-up in the buffer, as the last render left them.
  QImage view(ScreenBitmapWidth, ScreenBitmapHeight, QImage::Format_RGB32);
  for (int r = 0; r < ScreenBitmapHeight; ++r)
    std::memcpy(view.scanLine(r), GLPixels.data() + static_cast<size_t>(MaxOutputRows - 1 - r) * GLViewWidth,
                static_cast<size_t>(ScreenBitmapWidth) * 4);
  EXPECT_TRUE(SamePicture(shot, view));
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

} // namespace
