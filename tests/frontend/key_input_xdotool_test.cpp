// Real X11 key events into the running program: xdotool types a BASIC line
// on the free 48K ROM and the window then shows its result. Run under
// xvfb-run (QT_QPA_PLATFORM=xcb); skipped on the offscreen platform.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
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

// Some 8-pixel row of the shot shows text in the 1x picture's cells from
// column on.
bool LineShows(const QImage &shot, const std::vector<uint8_t> &rom, int column, const std::string &text) {
  for (int y = 0; y + 8 <= shot.height(); ++y) {
    bool all = true;
    for (size_t i = 0; i < text.size() && all; ++i)
      all = CellShows(shot, y, rom, column + static_cast<int>(i), text[i]);
    if (all)
      return true;
  }
  return false;
}

// xdotool's command that presses (keydown) or releases (keyup) a key;
// "shift+equal" is Shift held around =.
std::string KeyCommand(const std::string &action, const std::string &key) {
  const size_t plus = key.find('+');
  if (plus == std::string::npos)
    return "xdotool " + action + " " + key;
  const std::string mod = key.substr(0, plus), k = key.substr(plus + 1);
  return action == "keydown" ? "xdotool keydown " + mod + " keydown " + k : "xdotool keyup " + k + " keyup " + mod;
}

// The window, grabbed until shows holds for its picture; false when it never
// did (with no limit on the host's speed that matters).
template <class F> bool WaitForPicture(ProgramChild &child, unsigned long wid, QImage &shot, F shows) {
  for (int attempt = 0; attempt < 600; ++attempt) {
    if (attempt)
      usleep(50000);
    if (!child.Running())
      return false;
    shot = QGuiApplication::primaryScreen()->grabWindow(wid).toImage();
    if (shot.width() == FrameWindowWidth(1, false) && shows(shot))
      return true;
  }
  return false;
}

// The keys are pressed as a user's are, each held until the machine has
// taken it: the line typed so far shows in the window (the result, for
// Return). So however slowly the program runs, no key is held too briefly
// to be read, nor pressed before the ROM reads keys at all.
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
  QImage shot;
  auto fail = [&](const std::string &what) {
    const std::string keep = "/tmp/kestrivane-typed-line.png";
    shot.save(QString::fromStdString(keep));
    return what + "; the last picture is in " + keep + "\n" + kvtest::ReadFileText(stage / "stderr.txt");
  };
  // The ROM's start-up ends with its copyright line on the bottom row.
  const std::string copyright = "\x7F 1981 Nine Tiles Networks Ltd";
  ASSERT_TRUE(WaitForPicture(child, wid, shot, [&](const QImage &s) {
    for (int column = 0; column + static_cast<int>(copyright.size()) <= 32; ++column)
      if (LineShows(s, rom, column, copyright))
        return true;
    return false;
  })) << fail("no start-up screen");

  // The keys go to the focused window, as a user's would; Shift with the
  // PC's = key is the "+" (SYMBOL SHIFT + K) of the staged keyboard.cfg.
  ASSERT_EQ(kvtest::RunCommand("xdotool windowfocus --sync " + std::to_string(wid)), 0);
  // Each key as xdotool names it, and what it adds to the line.
  const std::pair<const char *, char> keys[] = {{"p", 'p'}, {"r", 'r'},           {"i", 'i'},
                                                {"n", 'n'}, {"t", 't'},           {"space", ' '},
                                                {"2", '2'}, {"shift+equal", '+'}, {"2", '2'}};
  std::string line;
  for (const auto &[key, shown] : keys) {
    line += shown;
    ASSERT_EQ(kvtest::RunCommand(KeyCommand("keydown", key)), 0);
    ASSERT_TRUE(WaitForPicture(child, wid, shot, [&](const QImage &s) { return LineShows(s, rom, 0, line); }))
        << fail("the line does not show \"" + line + "\"");
    ASSERT_EQ(kvtest::RunCommand(KeyCommand("keyup", key)), 0);
  }
  // The result stands alone at the start of a line; the picture's top
  // depends on the heights of the menu bar and the toolbar.
  ASSERT_EQ(kvtest::RunCommand(KeyCommand("keydown", "Return")), 0);
  const bool ran = WaitForPicture(child, wid, shot, [&](const QImage &s) { return LineShows(s, rom, 0, "4 "); });
  ASSERT_EQ(kvtest::RunCommand(KeyCommand("keyup", "Return")), 0);
  EXPECT_TRUE(ran) << fail("no line showing 4");
}

} // namespace
