// The menu commands through their menu items: each click writes exactly its
// own keys to "kstv.ini" with the right values and moves its check marks;
// the size and toolbar switches give the window the sizes of the frame size
// rule; model items only leave a request; the window openers place their
// windows next to the main window.
#include "menu_tree_fixture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>
#include <thread>

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include "border/border_creator.h"
#include "border/border_zoom.h"
#include "frontend/about_window.h"
#include "frontend/emulation_thread.h"
#include "frontend/file_opening.h"
#include "frontend/gamepad_window.h"
#include "frontend/gamepads.h"
#include "frontend/recent_files.h"
#include "frontend/renderers.h"
#include "frontend/text_screen.h"
#include "frontend/version.h"
#include "frontend/window_caption.h"
#include "machine/frame_end.h"
#include "machine/port_bus.h"
#include "machine/sound_frame.h"
#include "media/tape.h"
#include "media/zip_extract.h"
#include "sound/ay_chip.h"
#include "under_x.h"

namespace {

using kvtest::IniChanges;
using kvtest::IniSnapshot;
using kvtest::MainWindowFixture;

using Values = std::map<std::string, std::string>;

// A click and the keys it must leave; every other key stays as it was.
struct ClickRow {
  const char *Item;
  // Keys are written "SECTION/KEY" in upper case, the form IniSnapshot gives them; another
  // spelling would never match.
  Values Expect;
};

// The on/off settings: item, the key it writes, the variable behind it.
struct ToggleRow {
  const char *Item;
  const char *Key;
  // A pointer, so the test reads the live value before and after each click.
  uint8_t *Variable;
};

// Click and ExpectOnly work as a pair: the first gives the keys a click changed, the second holds
// them against the keys it was allowed to change.
class MenuTree : public MainWindowFixture {
protected:
  // Clicks the item; returns the keys that changed.
  Values Click(const char *item) {
    // Both snapshots open the file with an IniFile of their own, so the comparison is about what
    // was stored and not about what SettingsIni holds in memory.
    const Values before = IniSnapshot(IniPath());
    QAction *a = Item(item);
    // A missing item has already failed the test inside Item; the check only keeps the null
    // pointer from being used.
    if (a)
      a->trigger();
    return IniChanges(before, IniSnapshot(IniPath()));
  }

  void ExpectOnly(const char *item, const Values &changed, const Values &expect) {
    // Expected values are looked up in the whole file and not in the changes: a click that writes
    // the value already there changes nothing, yet is right.
    const Values after = IniSnapshot(IniPath());
    for (const auto &[k, v] : changed)
      EXPECT_TRUE(expect.count(k)) << item << " also changed " << k << " to " << v;
    for (const auto &[k, v] : expect)
      EXPECT_EQ(after.count(k) ? after.at(k) : "<absent>", v) << item << " " << k;
  }
};

TEST_F(MenuTree, EachOnOffSettingFlipsWritesOnlyItsKeyAndItsCheckMark) {
  const ToggleRow rows[] = {
      {"BW512Menu", "ZXDEVICES/EFF7_512BW", &Eff7Mono512},
      {"CovoxMenu", "SOUND/COVOX", &CovoxOn},
      {"SoundDriveMenu", "SOUND/S_DRIVE", &SounDriveOn},
      {"TSMenu", "SOUND/TURBO_SOUND", &TurboSound},
      {"ABootMenu", "TRDOS/AUTOBOOT", &TrdosAutoBoot},
      {"TRDOSTrapsMenu", "TRDOS/TRDOSTRAP", &TrdosTrap},
      {"oneinstanceMenu", "GUI/ONEINSTANCE", &OneInstance},
      {"KJMenu", "JOYSTICK/KEMPSTON", &KempstonJoy},
      {"S1JMenu", "JOYSTICK/SINCLAIR1JOY", &Sinclair1Joy},
      {"S2JMenu", "JOYSTICK/SINCLAIR2JOY", &Sinclair2Joy},
      {"KMouseMenu", "MOUSE/KMOUSE", &KMouseOn},
      {"SwapMButtonsMenu", "MOUSE/M_SWAP", &MouseSwap},
      {"FlickMenu", "VIDEO/FLICKDETECT", &FlickDetect},
  };
  for (const ToggleRow &r : rows) {
    const uint8_t start = *r.Variable;
    EXPECT_EQ(Item(r.Item)->isChecked(), start != 0) << r.Item << " after the settings were loaded";
    // Two clicks cover both directions and leave the variable as it was. With a start of 1, the
    // first click must store "0" and the second "1".
    for (int click = 1; click <= 2; ++click) {
      const Values changed = Click(r.Item);
      const uint8_t want = click == 1 ? !start : start;
      EXPECT_EQ(*r.Variable, want) << r.Item << " click " << click;
      EXPECT_EQ(changed.size(), 1u) << r.Item << " click " << click;
      ExpectOnly(r.Item, changed, {{r.Key, want ? "1" : "0"}});
      EXPECT_EQ(Item(r.Item)->isChecked(), want != 0) << r.Item;
    }
  }
}

// A "kstv.ini" that cannot take the change: the first failure of the run is
// said, once, with the file's name and the reason; the setting and its check
// mark change all the same and the file stays as it was.
TEST_F(MenuTree, OneInstanceThatCannotBeStoredIsSaidOnceAndHeldInMemory) {
  struct Case {
    const char *Name;
    int Error;
    bool RootWritesAnyway; // root passes over file permissions
  };
  const Case cases[] = {
      {"file size limit", EFBIG, false},
      {"read-only file", EACCES, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    // For root the write to the read-only file would succeed and no message would come, so the
    // case is left out with a note.
    if (c.RootWritesAnyway && geteuid() == 0) {
      std::printf("note: the %s case needs a user other than root\n", c.Name);
      continue;
    }
    const auto folder = dir_ / c.Name;
    std::filesystem::create_directory(folder);
    const auto path = folder / "kstv.ini";
    // A copy is used, so the size limit, the permissions and the removal at the end never touch
    // the fixture's own file.
    std::filesystem::copy_file(IniPath(), path);
    const std::string before = kvtest::ReadFileText(path);
    // The limit set below is 1024 bytes; a file that fits within it could be saved, and the case
    // would test nothing.
    ASSERT_GT(before.size(), 1024u);
    // Each case has its own IniFile and expects its own single message, so the first case must not
    // use up the message of the second.
    IniFile ini(path.string());
    SettingsIni = &ini;

    // The file size limit holds for root too; the signal it raises is ignored.
    struct rlimit size {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &size), 0);
    void (*oldSignal)(int) = SIG_DFL;
    if (c.Error == EFBIG) {
      // By default SIGXFSZ ends the process. When it is ignored, the write returns EFBIG instead,
      // which is the error the message has to name.
      oldSignal = std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit small = size;
      // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
      // one again after the clicks.
      small.rlim_cur = 1024;
      ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    } else {
      std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    }
    testing::internal::CaptureStderr();
    const uint8_t start = OneInstance;
    // Three clicks make three failed saves, enough to show that only the first is reported. With a
    // start of 0 the setting goes 1, 0, 1.
    for (int click = 1; click <= 3; ++click) {
      Item("oneinstanceMenu")->trigger();
      const bool on = click % 2 ? !start : start;
      EXPECT_EQ(OneInstance, on ? 1 : 0) << click;
      EXPECT_EQ(Item("oneinstanceMenu")->isChecked(), on) << click;
      // The default passed in is the opposite of the expected value, so a key that is missing from
      // memory fails too.
      EXPECT_EQ(ini.ReadBool("GUI", "ONEINSTANCE", !on), on) << click;
    }
    // The limit holds for the whole process, so it is lifted before the captured text is fetched
    // and before later tests write files.
    if (c.Error == EFBIG) {
      setrlimit(RLIMIT_FSIZE, &size);
      std::signal(SIGXFSZ, oldSignal);
    }
    const std::string said = testing::internal::GetCapturedStderr();
    // The local IniFile ends with this pass of the loop; the global pointer must leave it before
    // then.
    SettingsIni = ini_.get();

    EXPECT_EQ(kvtest::ReadFileText(path), before);
    const std::string box = "ERROR: Can't save " + path.string() + ": " + std::strerror(c.Error) + "\n";
    EXPECT_NE(said.find(box), std::string::npos) << said;
    size_t boxes = 0;
    // Only the start of the message is counted, so a second message with another reason or file
    // name would also be found.
    for (size_t at = said.find("Can't save"); at != std::string::npos; at = said.find("Can't save", at + 1))
      ++boxes;
    EXPECT_EQ(boxes, 1u) << said;
    std::filesystem::remove_all(folder);
  }
}

// A "kstv.ini" that is a link into another folder, as a dotfile manager keeps
// it: a setting changed from the menu reaches the link's file, and the link
// stays.
TEST_F(MenuTree, ASettingReachesTheFileThatKstvIniLinksTo) {
  namespace fs = std::filesystem;
  const fs::path dotfiles = dir_ / "dotfiles";
  fs::create_directory(dotfiles);
  fs::rename(IniPath(), dotfiles / "kstv.ini");
  // A relative link is resolved from the folder it lies in, so ".." leads from the stage folder to
  // dir_. This holds as long as the stage lies directly in dir_.
  fs::create_symlink("../dotfiles/kstv.ini", IniPath());
  const Values before = IniSnapshot(dotfiles / "kstv.ini");
  // Opened by the link's name, as the program does it; the link's own file is read only through
  // the snapshots.
  IniFile ini(ProgramDir + "kstv.ini");
  SettingsIni = &ini;
  const uint8_t start = OneInstance;
  Item("oneinstanceMenu")->trigger();
  SettingsIni = ini_.get();

  // A save that writes a new file and renames it over "kstv.ini" would put a plain file in the
  // link's place, and the linked file would miss the change.
  ASSERT_TRUE(fs::is_symlink(IniPath())) << "the link is gone";
  EXPECT_EQ(fs::read_symlink(IniPath()), "../dotfiles/kstv.ini");
  EXPECT_EQ(IniChanges(before, IniSnapshot(dotfiles / "kstv.ini")),
            (Values{{"GUI/ONEINSTANCE", start ? "0" : "1"}}));
  // A temporary file left next to the link's target would make this count 2; the loop below looks
  // for such leftovers in the stage folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), {}), 1) << "nothing beside the file";
  for (const auto &e : fs::directory_iterator(stage_))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(MenuTree, SoundDriveAlsoArmsTheChannels) {
  SounDriveOn = 0;
  // Both start at 0, so the first click has to raise them itself; the second must take both back,
  // not only the switch.
  SounDriveArmed = SounDriveUsed = 0;
  Click("SoundDriveMenu");
  EXPECT_EQ(SounDriveArmed, 1);
  EXPECT_EQ(SounDriveUsed, 1);
  Click("SoundDriveMenu");
  EXPECT_EQ(SounDriveArmed, 0);
  EXPECT_EQ(SounDriveUsed, 0);
}

// A running stand-in emulation thread watches one byte through each pass of
// its loop; a menu command must change it only while the thread is parked.
TEST_F(MenuTree, SettingsTheEmulationReadsChangeOnlyWhileItIsParked) {
  struct Row {
    // Radio items come in pairs, because a second click on the same one would leave the byte as it
    // is and prove nothing. On/off items can be named twice.
    const char *Items[2]; // menu items or tool buttons, clicked in turn
    const uint8_t *Byte;
    void (*Prepare)(); // run paused before each click; may be null
  };
  const Row rows[] = {
      {{"CovoxMenu", "CovoxMenu"}, &CovoxOn, nullptr},
      {{"SoundDriveMenu", "SoundDriveMenu"}, &SounDriveArmed, nullptr},
      {{"S1_3Menu", "S1_1Menu"}, &Sinclair1Mapping, nullptr},
      {{"Scanlines50Menu", "Scanlines00Menu"}, &ScanlinesOn, nullptr},
      {{"ym_select", "ay_select"}, &AYChips[0].IsYM, nullptr},
      {{"ResetToolButton", "ResetToolButton"}, &TapePlaying, [] { TapePlaying = 1; }},
  };
  for (const Row &r : rows) {
    std::atomic<bool> stop{false}, torn{false};
    std::atomic<int> passes{0};
    // Announced here and not inside the new thread, so the first pause already knows of a thread
    // to wait for, however late that thread gets going.
    EmulationThreadStarted();
    std::thread emu([&] {
      // Volatile makes the loop read memory each time. Otherwise the compiler could keep the first
      // value, and a change in the middle of a pass would go unseen.
      const volatile uint8_t *byte = r.Byte;
      while (!stop.load()) {
        const uint8_t seen = *byte;
        // Many reads make a pass long enough for a click to land inside it; a change between two
        // of them means that the command did not wait.
        for (int i = 0; i < 20000; ++i)
          if (*byte != seen)
            torn.store(true);
        passes.fetch_add(1);
        // The one point where this thread can be parked. A change made here falls between two
        // passes, and the next pass takes the new value as its start.
        EmulationSafePoint();
      }
      EmulationThreadEnded();
    });
    for (int click = 0; click < 10; ++click) {
      // The reset changes TapePlaying only if a tape is playing, so the byte is set before every
      // click. It is set under a pause, or the test's own write would count as torn.
      if (r.Prepare) {
        PauseEmulation();
        r.Prepare();
        ResumeEmulation();
      }
      // Each click lands while a pass runs.
      const int start = passes.load();
      // The first count may come from a pass that was nearly over when the number was read. The
      // second proves that the thread has begun a new pass since.
      while (passes.load() < start + 2)
        std::this_thread::yield();
      const char *name = r.Items[click % 2];
      // MenuItem is asked directly, as Item would fail the test for a name that belongs to a tool
      // button.
      if (QAction *a = MenuItem(name))
        a->trigger();
      else
        window_->findChild<QToolButton *>(name)->click();
    }
    stop.store(true);
    emu.join();
    EXPECT_FALSE(torn.load()) << r.Items[0];
  }
  // The reset button left a request and no machine runs here to take it; a later test would find
  // it.
  ResetRequest = 0;
}

// Without the run's temporary folder the ZIP members go to a private one;
// the main window's part of the shutdown removes it.
TEST_F(MenuTree, ShutdownRemovesThePrivateTemporaryFolder) {
  // The folder's name is a global, so it is kept and put back at the end for the tests that
  // follow.
  const std::string kept = ZipTempFolder();
  SetZipTempFolder("");
  const std::string folder = PrivateTempFolder();
  ASSERT_FALSE(folder.empty());
  // With a file inside, the folder goes only if the shutdown removes its contents as well.
  kvtest::WriteFileText(std::filesystem::path(folder) / "temp.tap", "x");
  window_->FormDestroy();
  EXPECT_FALSE(std::filesystem::exists(folder));
  EXPECT_TRUE(ZipTempFolder().empty());
  SetZipTempFolder(kept);
}

TEST_F(MenuTree, RadioAndChoiceItemsWriteTheirKeysAndCheckOneOfTheirGroup) {
  // The S1 and S2 items store their number less one. The brightness is in eighths: 25, 50 and 100
  // per cent give 2, 4 and 8. Scanlines00Menu names only the switch, so a change to the stored
  // brightness would fail.
  const ClickRow rows[] = {
      {"S1_4Menu", {{"JOYSTICK/SINCLAIR1", "3"}}},
      {"S1_3Menu", {{"JOYSTICK/SINCLAIR1", "2"}}},
      {"S1_1Menu", {{"JOYSTICK/SINCLAIR1", "0"}}},
      {"S2_3Menu", {{"JOYSTICK/SINCLAIR2", "2"}}},
      {"S2_2Menu", {{"JOYSTICK/SINCLAIR2", "1"}}},
      {"Scanlines50Menu", {{"VIDEO/SCANLINES", "1"}, {"VIDEO/SCANLINES_BRIGHTNESS", "4"}}},
      {"Scanlines25Menu", {{"VIDEO/SCANLINES", "1"}, {"VIDEO/SCANLINES_BRIGHTNESS", "2"}}},
      {"Scanlines00Menu", {{"VIDEO/SCANLINES", "0"}}},
      {"Scanlines100Menu", {{"VIDEO/SCANLINES", "1"}, {"VIDEO/SCANLINES_BRIGHTNESS", "8"}}},
      {"ym_select", {{"SOUND/MUSCHIP", "YM"}}},
      {"ay_select", {{"SOUND/MUSCHIP", "AY"}}},
      {"bac_select", {{"SOUND/STEREO", "BAC"}}},
      {"abc_select", {{"SOUND/STEREO", "ABC"}}},
      {"f88200", {{"SOUND/WINSOUNDRATE", "88200"}}},
      {"f113700", {{"SOUND/WINSOUNDRATE", "113700"}}},
      {"f44100", {{"SOUND/WINSOUNDRATE", "44100"}}},
  };
  // Short groups are filled up with null pointers, which both loops below must pass over before
  // they make a string of the name.
  const char *const groups[][5] = {
      {"S1_1Menu", "S1_2Menu", "S1_3Menu", "S1_4Menu", nullptr},
      {"S2_1Menu", "S2_2Menu", "S2_3Menu", "S2_4Menu", nullptr},
      {"Scanlines00Menu", "Scanlines25Menu", "Scanlines50Menu", "Scanlines75Menu", "Scanlines100Menu"},
      {"ay_select", "ym_select", nullptr, nullptr, nullptr},
      {"abc_select", "acb_select", "bac_select", nullptr, nullptr},
      {"f44100", "f88200", "f113700", nullptr, nullptr},
  };
  for (const ClickRow &r : rows) {
    const Values changed = Click(r.Item);
    ExpectOnly(r.Item, changed, r.Expect);
    for (const auto &group : groups) {
      bool inGroup = false;
      for (const char *g : group)
        inGroup = inGroup || (g && std::string(g) == r.Item);
      if (!inGroup)
        continue;
      for (const char *g : group) {
        if (!g)
          continue;
        // Checks the whole group and not only the clicked item, so an old mark that stays beside
        // the new one is found.
        EXPECT_EQ(Item(g)->isChecked(), std::string(g) == r.Item) << r.Item << " leaves " << g;
      }
    }
  }
}

TEST_F(MenuTree, GamepadMappingsPointTheJoystickAtTheHostPad) {
  Click("S1_4Menu");
  EXPECT_EQ(Sinclair1Mapping, 3);
  // Mappings 2 and 3 stand for host pads 0 and 1, so the index is the mapping less two.
  EXPECT_EQ(Joysticks[0].PadIndex, 1);
  Click("S2_3Menu");
  EXPECT_EQ(Sinclair2Mapping, 2);
  EXPECT_EQ(Joysticks[1].PadIndex, 0);
}

TEST_F(MenuTree, ChipAndLayoutSetTheModeOfBothChips) {
  // Both chips start from a known mode. From 16, YM adds 1 and gives 17; BAC then adds 2 and gives
  // 19, so the layout click must keep the chip choice and the rate.
  AYSetMode(AYChips[0], 16); // AY, ABC, 88200 Hz
  AYSetMode(AYChips[1], 16);
  Click("ym_select");
  EXPECT_EQ(AYChips[0].Mode, 17);
  EXPECT_EQ(AYChips[1].Mode, 17);
  Click("bac_select");
  EXPECT_EQ(AYChips[0].Mode, 19);
  EXPECT_TRUE(Item("bac_select")->isChecked());
  // The layout and the chip are separate groups: choosing BAC must not move the mark that the YM
  // click set.
  EXPECT_TRUE(Item("ym_select")->isChecked());
  EXPECT_FALSE(Item("ay_select")->isChecked());
}

// The 512-wide mode's window, as the port bus asks for it: all 768 rows of the
// picture below the menu bar and the toolbar, with and without the toolbar.
TEST_F(MenuTree, HiResWindowShowsEveryRowOfItsPicture) {
  for (bool toolbar : {true, false}) {
    window_->ToolBar1->setVisible(toolbar);
    // The call goes through the bridge, the way the machine reaches the window. The size asked for
    // is the picture's alone, so the window must add the height of its bars.
    Gui->SetMainWindowSize(1024, 768);
    QApplication::processEvents();
    EXPECT_EQ(window_->width(), 1024);
    EXPECT_EQ(window_->FrameView->width(), 1024);
    EXPECT_EQ(window_->FrameView->height(), 768) << "toolbar " << toolbar;
  }
  window_->ToolBar1->setVisible(true);
}

TEST_F(MenuTree, SizeToolbarAndOpenGLSwitchesFollowTheFrameSizeRule) {
  struct SizeRow {
    const char *Item;
    int Scale;
  };
  const SizeRow sizes[] = {{"video1x", 1}, {"video2x", 2}, {"video3x", 3}};
  // Indexed by the scale, so entry 0 is only a filler.
  const int widths[4] = {0, 368, 736, 1104};
  // The layout gives the frame view what the menu bar and the toolbar leave.
  auto frameViewHeight = [this] {
    // A resize reaches the child widgets through events; without this the old height would be
    // read.
    QApplication::processEvents();
    return window_->FrameView->height();
  };
  for (bool full : {false, true}) {
    FullBorder = full;
    for (const SizeRow &s : sizes) {
      const Values changed = Click(s.Item);
      ExpectOnly(s.Item, changed, {{"VIDEO/SIZE", std::to_string(s.Scale)}});
      // Multiplying before dividing keeps the whole-number result exact: at 3x with the full
      // border, 1104 * 384 / 368 = 1152.
      const int w = widths[s.Scale] * (full ? 384 : 368) / 368;
      EXPECT_EQ(window_->width(), w) << s.Item;
      // The menu bar's height is asked for the new width, since it can depend on it. At 2x the
      // picture adds 600 rows to the two bars.
      EXPECT_EQ(window_->height(), window_->MenuBarHeight(w) + window_->ToolbarHeight() + 300 * s.Scale) << s.Item;
      EXPECT_EQ(frameViewHeight(), 300 * s.Scale) << s.Item;
      EXPECT_EQ(window_->ScreenBitmap.width(), w) << s.Item;
      EXPECT_EQ(window_->ScreenBitmap.height(), 300 * s.Scale) << s.Item;
      for (const SizeRow &o : sizes)
        EXPECT_EQ(Item(o.Item)->isChecked(), o.Scale == s.Scale);
    }
  }

  // At 3x: hiding the toolbar makes the window exactly its height lower and
  // keeps the bitmap.
  ShowToolbar = 1;
  window_->ToolBar1->setVisible(true);
  window_->ApplyVideoSize();
  const int toolbar = window_->ToolbarHeight();
  // With a height of 0 the window would be equally high with and without the toolbar, and the
  // checks below would pass for nothing.
  ASSERT_GT(toolbar, 0);
  const int high = window_->height();
  Values changed = Click("ShowToolbarMenu");
  ExpectOnly("ShowToolbarMenu", changed, {{"GUI/TOOLBAR", "0"}});
  EXPECT_EQ(window_->height(), high - toolbar);
  EXPECT_EQ(frameViewHeight(), 900);
  // The size loop ended with the full border at 3x, hence 1152 and not 1104; hiding the toolbar
  // must leave the width alone.
  EXPECT_EQ(window_->width(), 1152);
  EXPECT_EQ(window_->ScreenBitmap.size(), QSize(1152, 900));
  EXPECT_FALSE(Item("ShowToolbarMenu")->isChecked());
  changed = Click("ShowToolbarMenu");
  ExpectOnly("ShowToolbarMenu", changed, {{"GUI/TOOLBAR", "1"}});
  EXPECT_EQ(window_->height(), high);

  // The OpenGL switch keeps the window at the rule's size both ways.
  FullBorder = 0;
  Click("video1x");
  // Set by hand so that the first click is the one that switches OpenGL on, whatever the loaded
  // settings said.
  UseOpenGL = 0;
  changed = Click("OpenGLMenu");
  ExpectOnly("OpenGLMenu", changed, {{"VIDEO/OPENGL", "1"}});
  EXPECT_EQ(UseOpenGL, 1);
  EXPECT_TRUE(Item("OpenGLMenu")->isChecked());
  const int menuBar = window_->MenuBarHeight(368);
  EXPECT_EQ(window_->size(), QSize(368, menuBar + toolbar + 300));
  changed = Click("OpenGLMenu");
  ExpectOnly("OpenGLMenu", changed, {{"VIDEO/OPENGL", "0"}});
  EXPECT_EQ(UseOpenGL, 0);
  EXPECT_EQ(window_->size(), QSize(368, menuBar + toolbar + 300));
  EXPECT_EQ(window_->ScreenBitmap.size(), QSize(368, 300));
  // The row pointers must lead into the bitmap that exists after the switch; pointers to an
  // earlier one would be stale. The first and the last row are compared.
  EXPECT_EQ(RowStart[0], reinterpret_cast<uint32_t *>(window_->ScreenBitmap.bits()));
  EXPECT_EQ(RowStart[299], reinterpret_cast<uint32_t *>(window_->ScreenBitmap.scanLine(299)));
}

TEST_F(MenuTree, ModelItemsOnlyLeaveARequestAndTheLastChoiceWins) {
  // 0xFF is a value none of the clicks below leaves, so each number found afterwards was written
  // by a click.
  ModelRequest = 0xFF;
  SinclairRequest = 0xFF;
  const bool checked48 = Item("Menu48K")->isChecked();
  EXPECT_TRUE(Click("Menu48K").empty());
  EXPECT_EQ(ModelRequest.load(), 0);
  EXPECT_EQ(SinclairRequest.load(), 3);
  // A checkable action flips its own mark when triggered, so the item has to keep the old state
  // until the machine has really changed.
  EXPECT_EQ(Item("Menu48K")->isChecked(), checked48);
  EXPECT_FALSE(Item("Plus3Menu")->isChecked());
  Click("Plus3Menu");
  EXPECT_FALSE(Item("Plus3Menu")->isChecked()) << "the switch itself moves the check mark";
  EXPECT_EQ(SinclairRequest.load(), 2);
  Click("ScorpionMenu");
  EXPECT_EQ(ModelRequest.load(), 4);
  // The 16K and 48K items share model 0 and differ only in the second request, 4 against 3. The
  // Scorpion's 4 in ModelRequest has to be gone.
  EXPECT_TRUE(Click("Menu16K").empty());
  EXPECT_EQ(ModelRequest.load(), 0);
  EXPECT_EQ(SinclairRequest.load(), 4);
}

TEST_F(MenuTree, WindowItemsAreEnabledAndTheLogItemsHidden) {
  for (const char *name : {"DebugMenu", "MenuItem1", "CheatMenu", "BorderCreatorMenuItem"})
    EXPECT_TRUE(Item(name)->isEnabled()) << name;
  for (const char *name : {"PLogStart", "PLogStop", "MLogStart", "MLogStop", "S1_2Menu", "S2_2Menu", "invMenu"})
    EXPECT_FALSE(Item(name)->isVisible()) << name;
  EXPECT_EQ(Item("invMenu")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Space));
  EXPECT_EQ(Item("FileDriveCMenu")->text(), "TRDOS Drive C:");
  // The space at the end is part of the expected text.
  EXPECT_EQ(Item("BW512Menu")->text(), "512 b/w ");
}

TEST_F(MenuTree, ToolbarHasFiveButtonsWithTheirHints) {
  const std::pair<const char *, const char *> hints[] = {
      {"TRDOSToolButton", "Open Snapshot/TRDOS disk image/ZX Screen"},
      {"ResetToolButton", "Reset"},
      {"PauseToolButton", "Pause - Continue"},
      {"AsmToolButton", "Compile ASM via sjasmplus and load sna/bin"},
      {"BorderToolButton", "Border Creator"},
  };
  int named = 0;
  // Counted by the end of the object name, because a QToolBar also holds buttons of its own, such
  // as the one for items that don't fit.
  for (QToolButton *b : window_->ToolBar1->findChildren<QToolButton *>())
    named += b->objectName().endsWith("ToolButton");
  EXPECT_EQ(named, 5);
  for (const auto &[name, hint] : hints) {
    auto *b = window_->findChild<QToolButton *>(name);
    ASSERT_NE(b, nullptr) << name;
    EXPECT_EQ(b->toolTip().toStdString(), hint);
    EXPECT_TRUE(b->isEnabled()) << name;
  }
  // Cleared first, so the value found after the click comes from this button.
  ResetRequest = 0;
  window_->findChild<QToolButton *>("ResetToolButton")->click();
  EXPECT_NE(ResetRequest.load(), 0);
}

TEST_F(MenuTree, BorderCreatorItemAndButtonShowTheZoomWindowAndThenTheCreator) {
  // The fixture builds only the main window, so the test makes these two itself and must destroy
  // them at its end.
  CreateBorderWindows();
  ASSERT_NE(FBorder, nullptr);
  ASSERT_NE(FZoom, nullptr);
  EXPECT_FALSE(FBorder->isVisible()) << "made hidden";
  EXPECT_FALSE(FZoom->isVisible());
  const std::function<void()> ways[] = {
      [this] { Item("BorderCreatorMenuItem")->trigger(); },
      [this] { window_->findChild<QToolButton *>("BorderToolButton")->click(); },
  };
  for (const auto &way : ways) {
    // Both are hidden again before each way: a window already shown gets no new Show event, and
    // the list would stay empty.
    FBorder->hide();
    FZoom->hide();
    std::vector<QWidget *> shown;
    struct ShowWatch : QObject {
      std::vector<QWidget *> *order;
      bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Show)
          order->push_back(static_cast<QWidget *>(o));
        // False lets the event go on to its window; the filter only notes the order.
        return false;
      }
    } watch;
    watch.order = &shown;
    FBorder->installEventFilter(&watch);
    FZoom->installEventFilter(&watch);
    way();
    FBorder->removeEventFilter(&watch);
    FZoom->removeEventFilter(&watch);
    EXPECT_TRUE(FBorder->isVisible());
    EXPECT_TRUE(FZoom->isVisible());
    const std::vector<QWidget *> expected = {FZoom, FBorder};
    EXPECT_EQ(shown, expected) << "the Creator comes last, in front";
  }
  EXPECT_EQ(FBorder->windowTitle().toStdString(), "Border Creator v0.7");
  EXPECT_EQ(FZoom->windowTitle().toStdString(), "Border Zoom");
  DestroyBorderWindows();
}

// A left click at a point of the widget, as the mouse gives it.
void ClickAt(QWidget *w, QPoint at) {
  // Qt wants the point both in the widget's and in the screen's coordinates; a menu uses them to
  // find the item under the mouse.
  const QPointF local(at), global(w->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  // The buttons still held are none by now, while the press above reports the left one as held.
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
}

TEST_F(MenuTree, RecentFilesStandAtPosition8OfTheFileMenuBetweenSeparators) {
  QMenu *file = Item("FileMenu")->menu();
  ASSERT_NE(file, nullptr);
  // The File menu opened by a click on its title: its items top to bottom,
  // "-" for a separator.
  auto shown = [&] {
    ClickAt(window_->menuBar(), window_->menuBar()->actionGeometry(Item("FileMenu")).center());
    EXPECT_TRUE(file->isVisible()) << "the click opens the File menu";
    std::vector<std::pair<int, std::string>> rows;
    // Positions are taken from the drawn menu and not from the action list, so the sort below
    // gives the order a user sees.
    for (QAction *a : file->actions())
      if (a->isVisible() && !file->actionGeometry(a).isEmpty()) // a separator at an end is left out
        rows.push_back({file->actionGeometry(a).top(), a->isSeparator() ? "-" : a->text().toStdString()});
    std::sort(rows.begin(), rows.end());
    std::vector<std::string> texts;
    for (const auto &r : rows)
      texts.push_back(r.second);
    return texts;
  };
  const std::vector<std::string> fixed = {"Open snapshot/tape", "Save snaphot",   "TRDOS Drive A:", "TRDOS Drive B:",
                                          "TRDOS Drive C:",     "TRDOS Drive D:", "Save Screenshot"};
  // Builds the expected menu. With recent files there is a separator on each side of them; without
  // any, "Exit" follows the fixed items directly.
  auto with = [&](const std::vector<std::string> &recent) {
    std::vector<std::string> all = fixed;
    if (!recent.empty()) {
      all.push_back("-");
      all.insert(all.end(), recent.begin(), recent.end());
      all.push_back("-");
    }
    all.push_back("Exit");
    return all;
  };
  EXPECT_EQ(shown(), with({})) << "no entries, no separators";
  file->hide();

  // The list of the last run, then one more file opened.
  const std::string a = (stage_ / "a.tap").string(), b = (stage_ / "b.sna").string();
  const std::string c = (stage_ / "c.tap").string();
  for (const std::string &name : {a, b, c})
    kvtest::WriteFileBytes(name, {0x13, 0x00});
  kvtest::WriteFileText(stage_ / "recent.ini", "[RECENT]\n1=" + a + "\n2=" + b + "\n");
  LoadRecentFiles(RecentFilesPath());
  EXPECT_EQ(shown(), with({a, b}));
  file->hide();
  AddRecentFile(c);
  // The second file is already in the list, so it moves to the front instead of standing there
  // twice: a, b becomes c, a, b and then b, c, a.
  AddRecentFile(b);
  EXPECT_EQ(shown(), with({b, c, a}));
  // Seven fixed items take the indexes 0 to 6 and the separator takes 7, so the recent files begin
  // at 8.
  EXPECT_EQ(file->actions().at(8)->text().toStdString(), b) << "the first entry is item 8";

  // A click on the second entry opens its file.
  PendingFile.clear();
  QAction *second = file->actions().at(9);
  ClickAt(file, file->actionGeometry(second).center());
  EXPECT_EQ(PendingFile, c);
  EXPECT_FALSE(file->isVisible());
  PendingFile.clear();
  FileExtUpper.clear();
  // There is no "none.ini". The list is shared by all tests and would otherwise carry these
  // temporary names along.
  LoadRecentFiles((stage_ / "none.ini").string());
}

using kvtest::WaitFor;

// The X server's stacking order of its top-level windows, top first.
std::vector<unsigned long> StackingOrder() {
  std::vector<unsigned long> ids;
  if (FILE *f = popen("xwininfo -root -children 2>/dev/null", "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
      unsigned long id = 0;
      // Only lines that begin with a window id match; the headings and the root window's line are
      // passed over.
      if (std::sscanf(line, " 0x%lx", &id) == 1)
        ids.push_back(id);
    }
    pclose(f);
  }
  return ids;
}

// Place 0 is the top, and -1 means that the window is not a direct child of the root. A window
// manager that puts windows into frames gives -1 as well.
int StackPlace(const std::vector<unsigned long> &order, QWidget *w) {
  const auto it = std::find(order.begin(), order.end(), static_cast<unsigned long>(w->winId()));
  return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// The tool windows shown stand in front of the main window, each over the
// one before it; "" when they do, else the first that does not.
std::string ToolWindowsInFront(QWidget *main, const std::vector<QWidget *> &tools) {
  const std::vector<unsigned long> order = StackingOrder();
  int below = StackPlace(order, main);
  if (below < 0)
    return "the main window";
  for (QWidget *w : tools) {
    const int place = StackPlace(order, w);
    // A smaller place is higher up. With the main window at 3, tools at 2, 1 and 0 pass, while 2,
    // 0 and 1 stop at the third tool.
    if (place < 0 || place > below)
      return w->windowTitle().toStdString();
    below = place;
  }
  return "";
}

TEST_F(MenuTree, UnderXActivatingTheMainWindowBringsTheShownToolWindowsForward) {
  if (!kvtest::UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run)";
  if (!kvtest::HaveTool("xdotool") || !kvtest::HaveTool("xwininfo"))
    GTEST_SKIP() << "needs xdotool and xwininfo";
  CreateBorderWindows();
  Item("AboutMenu")->trigger();
  Item("BorderCreatorMenuItem")->trigger();
  // The order matters: ToolWindowsInFront expects each window to lie over the one named before it,
  // so the Creator has to be on top.
  const std::vector<QWidget *> tools = {Form5, FZoom, FBorder};
  auto exposed = [](QWidget *w) { return w->windowHandle() && w->windowHandle()->isExposed(); };
  // The X server shows windows in its own time, so the test waits until all four are exposed and
  // the Creator is active. An earlier click could be undone by a window that comes up late.
  ASSERT_TRUE(WaitFor([&] {
    return exposed(window_) && std::all_of(tools.begin(), tools.end(), exposed) &&
           QApplication::activeWindow() == FBorder;
  })) << "the Border Creator comes up in front";

  struct ActivationWatch : QObject {
    QWidget *window = nullptr;
    bool activated = false;
    bool eventFilter(QObject *o, QEvent *e) override {
      // Remembers a single activation, as the main window may lose the keyboard again before the
      // test looks.
      activated = activated || (o == window && e->type() == QEvent::WindowActivate);
      return false;
    }
  } watch;
  watch.window = window_;
  window_->installEventFilter(&watch);
  // The user's click on the main window: the window system raises it over
  // the tool windows and gives it the keyboard.
  const std::string id = std::to_string(window_->winId());
  ASSERT_EQ(kvtest::RunCommand("xdotool windowraise " + id + " windowfocus --sync " + id), 0);
  EXPECT_TRUE(WaitFor([&] { return watch.activated; })) << "the main window becomes active";
  window_->removeEventFilter(&watch);
  std::string behind;
  // The result is not needed here: "behind" keeps the answer of the last try, and the check below
  // names the window that stayed back.
  WaitFor([&] { return (behind = ToolWindowsInFront(window_, tools)).empty(); });
  EXPECT_EQ(behind, "") << "stays behind the main window or the tool window before it";
  Form5->hide();
  DestroyBorderWindows();
}

TEST_F(MenuTree, PauseButtonTwiceLeavesTheMachineRunningAndShowsImage28) {
  auto *pause = window_->findChild<QToolButton *>("PauseToolButton");
  pause->click();
  // The button must really pause and not only change its picture, so the state and the image
  // number are checked after both clicks.
  EXPECT_TRUE(EmulationPaused());
  EXPECT_EQ(PauseButtonImage, 29);
  pause->click();
  EXPECT_FALSE(EmulationPaused());
  EXPECT_EQ(PauseButtonImage, 28);
}

// One version text: the caption, the text menus' banner and the About
// window all carry it, and the About window names no other platform.
TEST_F(MenuTree, OneVersionInTheCaptionTheMenusAndTheAboutWindow) {
  EXPECT_EQ(MainCaption, ProgramTitle);
  window_->UpdateCaption();
  // Only the start is compared, as the caption may carry more after the title.
  EXPECT_TRUE(window_->windowTitle().startsWith(ProgramTitle)) << window_->windowTitle().toStdString();
  EXPECT_NE(MenuBanner().find(std::string("Kestrivane ") + ProgramVersion), std::string::npos) << MenuBanner();
  Item("AboutMenu")->trigger();
  ASSERT_NE(Form5, nullptr);
  const QString about = Form5->StaticText1->text();
  EXPECT_TRUE(about.startsWith(QString(ProgramTitle) + "\n")) << about.toStdString();
  EXPECT_FALSE(about.contains("Windows")) << about.toStdString();
  EXPECT_FALSE(about.contains("build")) << about.toStdString();
  Form5->Button1->click();
}

TEST_F(MenuTree, ToolWindowsOpenBesideTheMainWindowAndFollowIt) {
  window_->move(100, 60);
  Item("AboutMenu")->trigger();
  ASSERT_NE(Form5, nullptr);
  EXPECT_TRUE(Form5->isVisible());
  // The place is an offset from the main window: at (100, 60) the About window belongs at (300,
  // 260) and the other one at (108, 110).
  EXPECT_EQ(Form5->pos(), window_->pos() + QPoint(200, 200));
  EXPECT_EQ(Form5->windowTitle(), "About Kestrivane");
  Form5->Button1->click();
  EXPECT_FALSE(Form5->isVisible());

  Item("AGBMenu")->trigger();
  ASSERT_NE(Form3, nullptr);
  EXPECT_EQ(Form3->pos(), window_->pos() + QPoint(8, 50));
  Form3->hide();
  QApplication::processEvents(); // the platform's own notices of those moves

  // Hidden windows follow too, so they open next to the main window.
  window_->move(300, 120);
  // The move reaches the tool windows through an event, so it is handled before their places are
  // read.
  QApplication::processEvents();
  EXPECT_EQ(Form5->pos(), window_->pos() + QPoint(200, 200));
  EXPECT_EQ(Form3->pos(), window_->pos() + QPoint(8, 50));
  Item("AboutMenu")->trigger();
  EXPECT_EQ(Form5->pos(), window_->pos() + QPoint(200, 200));
}

TEST_F(MenuTree, AKeyInTheAboutWindowEndsTheProgramButABareModifierDoesNot) {
  // Static, so the lambda below can set it without a capture. The value is set again on the next
  // line because a static is initialised only once, even if the test is repeated.
  static int exits = -1;
  exits = -1;
  // Replaces the real way out, which would end the test program; the code is only noted. -1 means
  // that no exit was asked for.
  ProgramExit = [](int code) { exits = code; };
  Item("AboutMenu")->trigger();
  for (int key : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Meta, Qt::Key_Super_L}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Form5, &press);
    EXPECT_EQ(exits, -1) << key;
  }
  for (int key : {Qt::Key_Escape, Qt::Key_Space, Qt::Key_Return, Qt::Key_A}) {
    // Reset for each key, so that every one of them has to ask for the exit itself.
    exits = -1;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(Form5, &press);
    EXPECT_EQ(exits, 0) << key;
  }
  exits = -1;
  Item("ExitMenu")->trigger();
  EXPECT_EQ(exits, 0);
  // The hook is a global; the real function goes back in so that later tests don't run with this
  // one's.
  ProgramExit = EndProgram;
}

} // namespace
