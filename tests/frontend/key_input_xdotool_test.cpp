// Real X11 key events into the running program: xdotool types a BASIC line
// on the free 48K ROM and the window then shows its result. Run under
// xvfb-run (QT_QPA_PLATFORM=xcb); skipped on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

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
using kvtest::EnsureGuiApp;
using kvtest::UnderX;
constexpr QRgb Black = kvtest::StagedBlack, White = kvtest::StagedWhite;





// The 8 x 8 cell of the 1x picture at column of the frame, with its top at
// y in the shot, shows the ROM glyph of ch.
bool CellShows(const QImage &shot, int y0, const std::vector<uint8_t> &rom, int column, char ch) {
  const uint8_t *glyph = &rom[0x3D00 + (static_cast<uint8_t>(ch) - 32) * 8];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool ink = glyph[y] & (0x80 >> x);
      const QRgb at = shot.pixel(56 + column * 8 + x, y0 + y) & 0xFFFFFF;
      if (at != (ink ? Black : White))
        return false;
    }
  return true;
}

// xdotool's commands for one key held for a few frames: "shift+equal" holds Shift around =.
std::string HeldKey(const std::string &key) {
  std::string mod, k = key;
  if (const size_t plus = key.find('+'); plus != std::string::npos) {
    mod = key.substr(0, plus);
    k = key.substr(plus + 1);
  }
  std::string s;
  if (!mod.empty())
    s += " keydown " + mod + " sleep 0.06";
  s += " keydown " + k + " sleep 0.1 keyup " + k + " sleep 0.06";
  if (!mod.empty())
    s += " keyup " + mod + " sleep 0.06";
  return s;
}

TEST(KeyInputUnderX, TypedBasicLineRunsOnTheFreeRom) {
  if (!UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run)";
  if (!kvtest::HaveTool("xdotool"))
    GTEST_SKIP() << "needs xdotool";
  EnsureGuiApp();
  TempDir tmp;
  const auto stage = kvtest::StageWithSettings(tmp, {{"VIDEO", "SIZE", "1"}, {"VIDEO", "OPENGL", "0"}});
  const std::vector<uint8_t> rom = kvtest::ReadFileBytes(stage / "48.rom");
  ProgramChild child;
  child.Start(stage, {}, {"SDL_DISKAUDIODELAY=20"});
  const unsigned long wid = kvtest::FindProgramWindow(child.Pid());
  ASSERT_NE(wid, 0u) << kvtest::ReadFileText(stage / "stderr.txt");
  usleep(1500000); // the ROM's start-up

  // The keys go to the focused window, as a user's would; Shift with the
  // PC's = key is the "+" (SYMBOL SHIFT + K) of the staged keyboard.cfg.
  std::string cmd = "xdotool windowfocus --sync " + std::to_string(wid) + " sleep 0.3";
  for (const char *key : {"p", "r", "i", "n", "t", "space", "2", "shift+equal", "2", "Return"})
    cmd += HeldKey(key);
  ASSERT_EQ(kvtest::RunCommand(cmd), 0);

  bool shown = false;
  QImage shot;
  for (int attempt = 0; attempt < 50 && !shown; ++attempt) {
    usleep(200000);
    ASSERT_TRUE(child.Running()) << kvtest::ReadFileText(stage / "stderr.txt");
    shot = QGuiApplication::primaryScreen()->grabWindow(wid).toImage();
    if (shot.width() != FrameWindowWidth(1, false))
      continue;
    // The result stands alone at the start of a line; the picture's top
    // depends on the heights of the menu bar and the toolbar.
    for (int y = 0; y + 8 <= shot.height() && !shown; ++y)
      shown = CellShows(shot, y, rom, 0, '4') && CellShows(shot, y, rom, 1, ' ');
  }
  if (!shown) {
    const std::string keep = "/tmp/kestrivane-typed-line.png";
    shot.save(QString::fromStdString(keep));
    FAIL() << "no line showing 4; the last picture is in " << keep << "\n"
           << kvtest::ReadFileText(stage / "stderr.txt");
  }
}

} // namespace
