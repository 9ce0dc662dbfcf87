// The whole program under an X server: started from a copy of the staged
// folder it shows the free ROM's start-up screen, through the frame bitmap
// and through OpenGL, at every window scale. The picture is taken from the
// X server, as a user would see it. Run under xvfb-run (QT_QPA_PLATFORM=xcb);
// skipped on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdio>

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "frontend/main_window.h"
#include "main_window_child.h"
#include "under_x.h"

namespace {

using kvtest::ProgramChild;
using kvtest::TempDir;
using kvtest::UnderX;
constexpr QRgb Black = kvtest::StagedBlack, White = kvtest::StagedWhite;





// The bottom line of the start-up screen, in the ROM's own character set.
const char kCopyright[] = "\x7F 1981 Nine Tiles Networks Ltd";

// The source pixel (x, y) of the 368 x 300 frame as the window shows it.
struct Picture {
  const QImage &shot;
  int scale, left, top; // where frame pixel (0, 0) lies in the shot
  QRgb At(int x, int y) const {
    return shot.pixel(left + x * scale + scale / 2, top + y * scale + scale / 2) & 0xFFFFFF;
  }
};

// Text row 23 holds the copyright line at some column: every one of its
// 8 x 8 x length pixels is ink or paper as the ROM's glyphs say.
bool CopyrightLineShown(const Picture &p, const std::vector<uint8_t> &rom, std::string &why) {
  const int len = static_cast<int>(sizeof kCopyright - 1);
  for (int column = 0; column + len <= 32; ++column) {
    bool all = true;
    for (int i = 0; i < len && all; ++i) {
      const uint8_t *glyph = &rom[0x3D00 + (static_cast<uint8_t>(kCopyright[i]) - 32) * 8];
      for (int row = 0; row < 8 && all; ++row)
        for (int bit = 0; bit < 8 && all; ++bit) {
          const bool ink = glyph[row] & (0x80 >> bit);
          all = p.At(56 + (column + i) * 8 + bit, 64 + 184 + row) == (ink ? Black : White);
        }
    }
    if (all)
      return true;
  }
  why = "no copyright line on text row 23";
  return false;
}

bool StartUpScreenShown(const Picture &p, const std::vector<uint8_t> &rom, std::string &why) {
  // Border above, left of, right of and below the paper; the paper itself.
  const int points[][2] = {{4, 4}, {20, 150}, {340, 150}, {180, 280}, {100, 100}, {250, 200}};
  for (const auto &pt : points)
    if (p.At(pt[0], pt[1]) != White) {
      why = "pixel (" + std::to_string(pt[0]) + ", " + std::to_string(pt[1]) + ") is not white";
      return false;
    }
  return CopyrightLineShown(p, rom, why);
}

struct ScreenCase {
  int scale;
  bool openGL;
  bool maxSpeed = false; // the frames the window shows are handed over, one in 31
};

class ScreenUnderX : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ScreenUnderX, ShowsTheStartUpScreen) {
  if (!UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run)";
  if (!kvtest::HaveTool("xdotool"))
    GTEST_SKIP() << "needs xdotool to find the window";
  kvtest::EnsureGuiApp();
  const ScreenCase c = GetParam();
  TempDir tmp;
  const auto stage = kvtest::StageWithSettings(
      tmp, {{"VIDEO", "SIZE", std::to_string(c.scale)},
            {"VIDEO", "OPENGL", c.openGL ? "1" : "0"},
            {"MISC", "MAXSPEED", c.maxSpeed ? "1" : "0"}});
  const std::vector<uint8_t> rom = kvtest::ReadFileBytes(stage / "48.rom");
  ProgramChild child;
  child.Start(stage, {}, {});
  const unsigned long wid = kvtest::FindProgramWindow(child.Pid());
  ASSERT_NE(wid, 0u) << kvtest::ReadFileText(stage / "stderr.txt");

  std::string why = "no picture";
  QImage shot;
  bool shown = false;
  // A second of emulation, then the picture is looked at until the ROM's
  // screen is there.
  usleep(1000000);
  for (int attempt = 0; attempt < 150 && !shown; ++attempt) {
    if (attempt)
      usleep(200000);
    ASSERT_TRUE(child.Running()) << kvtest::ReadFileText(stage / "stderr.txt");
    shot = QGuiApplication::primaryScreen()->grabWindow(wid).toImage();
    if (shot.width() != FrameWindowWidth(c.scale, false)) {
      why = "window " + std::to_string(shot.width()) + " wide";
      continue;
    }
    // The picture starts under the menu bar and the toolbar, whose heights
    // depend on the style.
    const int above = shot.height() - FrameBitmapRows(c.scale);
    if (above <= 0 || above > 120) {
      why = "window " + std::to_string(shot.height()) + " high";
      continue;
    }
    for (int top = 0; top <= above && !shown; ++top)
      shown = StartUpScreenShown(Picture{shot, c.scale, 0, top}, rom, why);
  }
  if (!shown) {
    const std::string keep =
        "/tmp/kestrivane-screen-" + std::to_string(c.scale) + (c.openGL ? "-gl" : "") + (c.maxSpeed ? "-max" : "") + ".png";
    shot.save(QString::fromStdString(keep));
    FAIL() << why << "; the last picture is in " << keep << "\n" << kvtest::ReadFileText(stage / "stderr.txt");
  }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndOutputs, ScreenUnderX,
                         ::testing::Values(ScreenCase{1, false}, ScreenCase{2, false}, ScreenCase{3, false},
                                           ScreenCase{1, true}, ScreenCase{2, true}, ScreenCase{3, true},
                                           ScreenCase{3, false, true}, ScreenCase{3, true, true}),
                         [](const auto &info) {
                           return std::to_string(info.param.scale) + "x" +
                                  (info.param.openGL ? "OpenGL" : "Bitmap") +
                                  (info.param.maxSpeed ? "MaxSpeed" : "");
                         });

} // namespace
