// The configuration window under the offscreen platform, on a temporary copy
// of the staged "kstv.ini": Assign and a virtual button press write the row's
// key, a restart (LoadSettings and a new window) shows it again; Esc, hiding
// the window and a press on the other gamepad give the row up; Clear; the
// any-button boxes; a press the frame poll takes still reaches the window.
#include "frontend/gamepad_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

#include "frontend/gamepads.h"
#include "frontend/keyboard_bindings.h"
#include "gamepad_fixture.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "support/qt_application.h"
#include "support/test_support.h"

namespace fs = std::filesystem;

namespace {

// Runs the event loop until done() holds; false when it never did.
template <class F> bool PumpUntil(F done) {
  for (int i = 0; i < 5000 && !done(); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}

class GamepadWindow : public ::testing::Test {
protected:
  void SetUp() override {
    kvtest::EnsureQtApplication();
    savedDir_ = ProgramDir;
    ProgramDir = dir_.path().string() + "/";
    fs::copy_file(kvtest::StageDir() / "kstv.ini", dir_ / "kstv.ini");
    kvtest::WriteFileBytes(dir_ / "48.rom", std::vector<uint8_t>(16384, 0xC9));
    {
      IniFile ini((dir_ / "kstv.ini").string());
      ini.WriteString("ZXMODEL", "MODEL", "48K");
      ini.WriteBool("JOYSTICK", "JOY1ANYBUTTONISFIRE", false);
      ini.WriteBool("JOYSTICK", "JOY2ANYBUTTONISFIRE", false);
    }
    Restart();
  }
  void TearDown() override {
    form_.reset();
    SettingsIni = nullptr;
    ini_.reset();
    ProgramDir = savedDir_;
    HostKeyState[27] = 0;
  }

  // The next start: the settings read again, a new window.
  void Restart() {
    form_.reset();
    SettingsIni = nullptr;
    ini_ = std::make_unique<IniFile>((dir_ / "kstv.ini").string());
    SettingsIni = ini_.get();
    for (JoystickState &j : Joysticks) {
      j.AnyButtonIsFire = 1;
      for (int32_t &b : j.Buttons)
        b = 99;
    }
    LoadSettings();
    form_ = std::make_unique<TForm3>();
    form_->show();
  }

  // The value "kstv.ini" holds now, read from the file.
  int32_t FileInteger(const std::string &key) {
    IniFile ini((dir_ / "kstv.ini").string());
    return ini.ReadInteger("JOYSTICK", key, -2);
  }

  QString Text(int n) { return form_->StaticTextNumber(n)->text(); }

  // Clicks an Assign button and waits for the wait to end.
  void AssignAndPress(int assign, padtest::VirtualPads &pads, int pad, int button) {
    form_->ButtonNumber(assign)->click();
    ASSERT_TRUE(form_->WaitingForButton());
    kvtest::PumpAWhile();
    pads.Button(pad, button, true);
    ASSERT_TRUE(PumpUntil([&] { return !form_->WaitingForButton(); }));
    pads.Button(pad, button, false);
    GamepadPoll();
  }

  kvtest::TempDir dir_;
  std::string savedDir_;
  std::unique_ptr<IniFile> ini_;
  std::unique_ptr<TForm3> form_;
};

} // namespace

TEST_F(GamepadWindow, ShowsEveryRowFromTheSettings) {
  EXPECT_EQ(form_->windowTitle(), "Configuration");
  for (int n = 1; n <= 26; ++n)
    EXPECT_EQ(Text(n), "No button") << n;
  EXPECT_FALSE(form_->Label11->isVisible());
  EXPECT_TRUE(form_->Panel1->isEnabled());
  EXPECT_FALSE(form_->CheckBox1->isChecked());
}

TEST_F(GamepadWindow, AssignWritesTheRowsKeyAndARestartShowsIt) {
  padtest::VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  Joysticks[0].PadIndex = 0;
  Joysticks[1].PadIndex = 1;
  struct Case {
    int assign;  // Assign button
    int pad;     // gamepad pressed
    int button;  // host button pressed
    int joy, slot;
    const char *key;
    int text;    // static text of the row
  } cases[] = {
      {10, 0, 4, 0, PadSlotUp, "j1bup", 10},
      {6, 0, 0, 0, PadSlotFireUpLeft, "j1bfireupleft", 6},   // the row of slot 6
      {7, 0, 11, 0, PadSlotFireUpRight, "j1bfireupright", 7}, // the row of slot 5
      {23, 1, 2, 1, PadSlotUp, "j2bup", 23},
      {14, 1, 15, 1, PadSlotFire, "j2bfire", 14},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.key);
    form_->ButtonNumber(c.assign)->click();
    ASSERT_TRUE(form_->WaitingForButton());
    QLabel *press = c.pad == 0 ? form_->Label11 : form_->Label25;
    EXPECT_TRUE(press->isVisible());
    EXPECT_FALSE(form_->ButtonNumber(1)->isEnabled()) << "Assign buttons are off while waiting";
    EXPECT_FALSE(form_->ButtonNumber(26)->isEnabled());
    EXPECT_TRUE(form_->ButtonNumber(27)->isEnabled());
    form_->Button2Click(); // a second wait does not start
    pads.Button(c.pad, c.button, true);
    ASSERT_TRUE(PumpUntil([&] { return !form_->WaitingForButton(); }));
    pads.Button(c.pad, c.button, false);
    EXPECT_FALSE(press->isVisible());
    EXPECT_TRUE(form_->ButtonNumber(1)->isEnabled());
    EXPECT_EQ(Joysticks[c.joy].Buttons[c.slot], c.button);
    EXPECT_EQ(FileInteger(c.key), c.button);
    EXPECT_EQ(Text(c.text), QString("Button%1").arg(c.button + 1));
  }
  EXPECT_EQ(Joysticks[0].Buttons[PadSlotFireUp], -1) << "the ignored second Assign";

  Restart();
  for (const Case &c : cases) {
    EXPECT_EQ(Text(c.text), QString("Button%1").arg(c.button + 1)) << c.key;
    EXPECT_EQ(Joysticks[c.joy].Buttons[c.slot], c.button) << c.key;
  }
  EXPECT_EQ(Text(1), "No button");
}

TEST_F(GamepadWindow, GivenUpWaitsClearTheRow) {
  padtest::VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  enum How { EscOnWindow, EscOnChild, EscHostKey, Hidden, OtherPad };
  for (How how : {EscOnWindow, EscOnChild, EscHostKey, Hidden, OtherPad}) {
    SCOPED_TRACE(int(how));
    form_->show();
    AssignAndPress(1, pads, 0, 3); // FIRE of joystick 1 := button 3
    ASSERT_EQ(FileInteger("j1bfire"), 3);

    form_->ButtonNumber(1)->click();
    ASSERT_TRUE(form_->WaitingForButton());
    kvtest::PumpAWhile();
    ASSERT_TRUE(form_->WaitingForButton()) << "the wait lasts until something ends it";
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    switch (how) {
    case EscOnWindow:
      QCoreApplication::sendEvent(form_.get(), &esc);
      break;
    case EscOnChild:
      QCoreApplication::sendEvent(form_->CheckBox2, &esc);
      break;
    case EscHostKey:
      HostKeyState[27] = 0x80;
      break;
    case Hidden:
      form_->hide();
      break;
    case OtherPad:
      pads.Button(1, 5, true);
      break;
    }
    ASSERT_TRUE(PumpUntil([&] { return !form_->WaitingForButton(); }));
    HostKeyState[27] = 0;
    pads.Button(1, 5, false);
    GamepadPoll();
    EXPECT_EQ(Joysticks[0].Buttons[PadSlotFire], -1);
    EXPECT_EQ(FileInteger("j1bfire"), -1);
    EXPECT_EQ(Text(1), "No button");
    EXPECT_TRUE(form_->ButtonNumber(1)->isEnabled());
  }

  // Esc with no wait running changes nothing.
  form_->show();
  AssignAndPress(1, pads, 0, 3);
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(form_.get(), &esc);
  kvtest::PumpAWhile();
  EXPECT_EQ(FileInteger("j1bfire"), 3);
  EXPECT_TRUE(form_->isVisible());
}

TEST_F(GamepadWindow, ClearWritesMinusOneAndARestartShowsNoButton) {
  ini_->WriteInteger("JOYSTICK", "j2bfiredown", 5);
  Restart();
  ASSERT_EQ(Text(16), "Button6");
  form_->Button42Click();
  EXPECT_EQ(Joysticks[1].Buttons[PadSlotFireDown], -1);
  EXPECT_EQ(FileInteger("j2bfiredown"), -1);
  EXPECT_EQ(Text(16), "No button");
  Restart();
  EXPECT_EQ(Text(16), "No button");
  EXPECT_EQ(Joysticks[1].Buttons[PadSlotFireDown], -1);
}

TEST_F(GamepadWindow, TheLargestButtonNumberOfTheSettingsIsShown) {
  ini_->WriteInteger("JOYSTICK", "j1bfire", 2147483647);
  Restart();
  EXPECT_EQ(Text(1), "Button2147483648");
}

TEST_F(GamepadWindow, AnyButtonBoxDisablesItsPanelAndSurvivesARestart) {
  form_->CheckBox1->click();
  EXPECT_EQ(Joysticks[0].AnyButtonIsFire, 1);
  EXPECT_FALSE(form_->Panel1->isEnabled());
  EXPECT_TRUE(form_->Panel2->isEnabled());
  EXPECT_TRUE(IniFile((dir_ / "kstv.ini").string()).ReadBool("JOYSTICK", "JOY1ANYBUTTONISFIRE", false));
  EXPECT_FALSE(IniFile((dir_ / "kstv.ini").string()).ReadBool("JOYSTICK", "JOY2ANYBUTTONISFIRE", true));
  Restart();
  EXPECT_TRUE(form_->CheckBox1->isChecked());
  EXPECT_FALSE(form_->Panel1->isEnabled());
  EXPECT_EQ(Joysticks[1].AnyButtonIsFire, 0);

  form_->CheckBox1->click();
  form_->CheckBox2->click();
  EXPECT_TRUE(form_->Panel1->isEnabled());
  EXPECT_FALSE(form_->Panel2->isEnabled());
  EXPECT_EQ(Joysticks[0].AnyButtonIsFire, 0);
  EXPECT_EQ(Joysticks[1].AnyButtonIsFire, 1);
  Restart();
  EXPECT_FALSE(form_->CheckBox1->isChecked());
  EXPECT_TRUE(form_->CheckBox2->isChecked());
}

// The emulation thread polls each frame and resets the last press after every
// pass while this window has the focus; the press still reaches the wait.
TEST_F(GamepadWindow, PressTakenByTheFramePollReachesTheWait) {
  padtest::VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  form_->ButtonNumber(11)->click(); // DOWN of joystick 1
  ASSERT_TRUE(form_->WaitingForButton());
  pads.Button(0, 8, true);
  std::thread emulation([] {
    GamepadPoll();
    ReleaseJoysticks();
  });
  emulation.join();
  EXPECT_EQ(LastPadButton, -1);
  ASSERT_TRUE(PumpUntil([&] { return !form_->WaitingForButton(); }));
  EXPECT_EQ(Joysticks[0].Buttons[PadSlotDown], 8);
  EXPECT_EQ(FileInteger("j1bdown"), 8);
  EXPECT_EQ(Text(11), "Button9");
}

// Both threads poll at once for a while; the lock keeps each poll whole and
// every press still ends one wait.
TEST_F(GamepadWindow, FramePollsRunningAlongsideTheWait) {
  padtest::VirtualPads pads(2);
  KV_REQUIRE_PADS(pads);
  std::atomic<bool> stop{false};
  std::thread emulation([&] {
    while (!stop) {
      GamepadPoll();
      ReleaseJoysticks();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (int row = 0; row < GamepadRowCount; ++row) {
    SCOPED_TRACE(row);
    AssignAndPress(1 + row, pads, 0, row);
    EXPECT_EQ(Joysticks[0].Buttons[GamepadRows[row].slot], row);
  }
  stop = true;
  emulation.join();
  for (int row = 0; row < GamepadRowCount; ++row)
    EXPECT_EQ(FileInteger(GamepadRowKey(0, row)), row) << row;
}
