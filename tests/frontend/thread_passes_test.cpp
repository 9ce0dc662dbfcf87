// The work the emulation thread does between passes: the modifier entries of
// HostKeyState, input released in the background, and the frame size rule
// the main window follows.
#include <gtest/gtest.h>

#include "frontend/emulation_thread.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/main_window.h"

namespace {

TEST(ThreadPasses, ModifierFlagsBecomeHostKeyEntries) {
  MainWindowIsActive = 1;
  struct Case {
    int flag;            // ModifierDown index: left/right Shift, Ctrl, Alt
    int down, clear, either;
  };
  const Case cases[] = {{0, 194, 193, 16}, {1, 193, 194, 16}, {2, 196, 195, 17},
                        {3, 195, 196, 17}, {4, 198, 197, 18}, {5, 197, 198, 18}};
  for (const Case &c : cases) {
    for (auto &m : ModifierDown)
      m = 0;
    ModifierDown[c.flag] = 1;
    RefreshModifierKeys();
    EXPECT_EQ(HostKeyState[c.down].load(), 0x80) << c.flag;
    EXPECT_EQ(HostKeyState[c.clear].load(), 0) << c.flag;
    EXPECT_EQ(HostKeyState[c.either].load(), 0x80) << c.flag;
  }
  for (auto &m : ModifierDown)
    m = 0;
  RefreshModifierKeys();
  for (int k : {16, 17, 18, 193, 194, 195, 196, 197, 198})
    EXPECT_EQ(HostKeyState[k].load(), 0) << k;
}

TEST(ThreadPasses, NoKeySticksWhileAnotherProgramHasTheFocus) {
  HostKeyState['A'] = 0x80;
  ModifierDown[0] = 1;
  AppIsActive = 1;
  ReleaseBackgroundInput();
  EXPECT_EQ(HostKeyState['A'].load(), 0x80);
  AppIsActive = 0;
  MainWindowIsActive = 0;
  ReleaseBackgroundInput();
  RefreshModifierKeys();
  EXPECT_EQ(HostKeyState['A'].load(), 0);
  EXPECT_EQ(ModifierDown[0].load(), 0);
  EXPECT_EQ(HostKeyState[194].load(), 0);
  AppIsActive = 1;
  MainWindowIsActive = 1;
}

TEST(MainWindowSize, FrameSizeRule) {
  struct Case {
    int scale;
    bool full;
    int width, height, rows;
  };
  // Heights under a menu bar of 19 and a toolbar of 40 pixels.
  const Case cases[] = {{1, false, 368, 359, 300}, {2, false, 736, 659, 600}, {3, false, 1104, 959, 900},
                        {1, true, 384, 359, 300},  {2, true, 768, 659, 600},  {3, true, 1152, 959, 900}};
  for (const Case &c : cases) {
    EXPECT_EQ(FrameWindowWidth(c.scale, c.full), c.width);
    EXPECT_EQ(FrameWindowHeight(c.scale, 19, 40), c.height);
    EXPECT_EQ(FrameBitmapRows(c.scale), c.rows);
    // The OpenGL view holds the widest row of every layout.
    EXPECT_LE(FrameWindowWidth(c.scale, c.full), GLViewWidth);
  }
  for (const char *text : {"3", "5", "", "2x", "0"})
    EXPECT_EQ(VideoScaleFromText(text), 3) << text;
  EXPECT_EQ(VideoScaleFromText("1"), 1);
  EXPECT_EQ(VideoScaleFromText("2"), 2);
}

TEST(MainWindowSize, ProgramFolderEndsInASlash) {
  EXPECT_EQ(AddTrailingBackslash("/opt/kv"), "/opt/kv/");
  EXPECT_EQ(AddTrailingBackslash("/opt/kv/"), "/opt/kv/");
  EXPECT_EQ(AddTrailingBackslash(""), "");
}

} // namespace
