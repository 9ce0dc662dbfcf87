// The gamepad configuration window "Configuration": ties host gamepad buttons
// to the thirteen functions of each emulated joystick, or lets any button be
// fire. Every change is written to "kstv.ini" at once, under the [JOYSTICK]
// keys the settings loader reads at the next start. GUI thread only.
//
// Assign waits for a button without blocking: a 1 ms timer polls the gamepads
// and reads the press latch of frontend/gamepads.h, so a press the frame poll
// took still arrives. While a wait runs every Assign button is disabled, so
// waits never nest; Esc (the window has the focus, so it handles Esc itself),
// hiding the window or a press on the other gamepad ends it with -1.
#pragma once

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;

// One row of a panel: its caption, the Buttons slot it sets and the key suffix
// after "j1b"/"j2b". Row order is the window's, which swaps slots 5 and 6.
struct GamepadRow {
  const char *label;
  int slot;
  const char *key;
};
constexpr int GamepadRowCount = 13;
extern const GamepadRow GamepadRows[GamepadRowCount];

// [JOYSTICK] key of a row for joystick 0 or 1 ("j1bfire" .. "j2bright").
std::string GamepadRowKey(int joy, int row);

// Shows one assignment: "No button" in grey for index below 0, else "Button"
// and index + 1.
void ButtonCaption(QLabel *text, int32_t index);

class TForm3 : public QWidget {
  Q_OBJECT

public:
  explicit TForm3(QWidget *parent = nullptr);
  ~TForm3() override;

  // Joystick 1's rows are Button1..13 (Assign), Button27..39 (Clear) and
  // StaticText1..13; joystick 2's Button14..26, Button40..52, StaticText14..26.
#define KV_FORM3_HANDLER(n)                                                                       \
  void Button##n##Click() { ButtonClick(n); }
  KV_FORM3_HANDLER(1) KV_FORM3_HANDLER(2) KV_FORM3_HANDLER(3) KV_FORM3_HANDLER(4) KV_FORM3_HANDLER(5)
  KV_FORM3_HANDLER(6) KV_FORM3_HANDLER(7) KV_FORM3_HANDLER(8) KV_FORM3_HANDLER(9) KV_FORM3_HANDLER(10)
  KV_FORM3_HANDLER(11) KV_FORM3_HANDLER(12) KV_FORM3_HANDLER(13) KV_FORM3_HANDLER(14) KV_FORM3_HANDLER(15)
  KV_FORM3_HANDLER(16) KV_FORM3_HANDLER(17) KV_FORM3_HANDLER(18) KV_FORM3_HANDLER(19) KV_FORM3_HANDLER(20)
  KV_FORM3_HANDLER(21) KV_FORM3_HANDLER(22) KV_FORM3_HANDLER(23) KV_FORM3_HANDLER(24) KV_FORM3_HANDLER(25)
  KV_FORM3_HANDLER(26) KV_FORM3_HANDLER(27) KV_FORM3_HANDLER(28) KV_FORM3_HANDLER(29) KV_FORM3_HANDLER(30)
  KV_FORM3_HANDLER(31) KV_FORM3_HANDLER(32) KV_FORM3_HANDLER(33) KV_FORM3_HANDLER(34) KV_FORM3_HANDLER(35)
  KV_FORM3_HANDLER(36) KV_FORM3_HANDLER(37) KV_FORM3_HANDLER(38) KV_FORM3_HANDLER(39) KV_FORM3_HANDLER(40)
  KV_FORM3_HANDLER(41) KV_FORM3_HANDLER(42) KV_FORM3_HANDLER(43) KV_FORM3_HANDLER(44) KV_FORM3_HANDLER(45)
  KV_FORM3_HANDLER(46) KV_FORM3_HANDLER(47) KV_FORM3_HANDLER(48) KV_FORM3_HANDLER(49) KV_FORM3_HANDLER(50)
  KV_FORM3_HANDLER(51) KV_FORM3_HANDLER(52)
#undef KV_FORM3_HANDLER

  void CheckBox1Change();
  void CheckBox2Change();

  // Starts waiting for a press on host gamepad pad; done gets the button
  // number, or -1 when the wait is given up. Ignored while a wait runs.
  void WaitGamepadButton(int32_t pad, std::function<void(int32_t)> done);
  bool WaitingForButton() const { return waitTimer_.isActive(); }
  // All 26 static texts from Joysticks.
  void RefreshButtonCaptions();
  // Check boxes, panels and captions from the loaded settings.
  void LoadFromJoysticks();

  // Assign and Clear buttons by number 1..52, static texts by number 1..26.
  QPushButton *ButtonNumber(int n) const { return buttons_[n - 1]; }
  QLabel *StaticTextNumber(int n) const { return texts_[n - 1]; }

  QTabWidget *PageControl1 = nullptr;
  QFrame *Panel1 = nullptr;
  QFrame *Panel2 = nullptr;
  QCheckBox *CheckBox1 = nullptr;
  QCheckBox *CheckBox2 = nullptr;
  QLabel *Label11 = nullptr; // "PRESS GAMEPAD BUTTON" in Panel1
  QLabel *Label25 = nullptr; // the same in Panel2

protected:
  void keyPressEvent(QKeyEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void ButtonClick(int n);
  void AssignRow(int joy, int row);
  void ClearRow(int joy, int row);
  void SetAnyButtonIsFire(int joy, bool on);
  void SetAssignEnabled(bool enabled);
  void WaitTick();
  void EndWait(int32_t result);
  QFrame *BuildPanel(int joy);

  QPushButton *buttons_[52] = {};
  QLabel *texts_[26] = {};
  QTimer waitTimer_;
  int32_t waitPad_ = -1;
  std::function<void(int32_t)> waitDone_;
};

extern TForm3 *Form3; // the one configuration window; null until created

// The main window's entry points (GUI thread).
// Creates the window once; later calls return the same one.
TForm3 *CreateGamepadWindow();
// Places the window at the main window's left + 8, top + 50 and shows it.
void ShowGamepadWindow(int mainLeft, int mainTop);
// Follows the main window when it moves, shown or not.
void MoveGamepadWindow(int mainLeft, int mainTop);
// Brings the window up to date from the loaded settings.
void RefreshGamepadWindow();
