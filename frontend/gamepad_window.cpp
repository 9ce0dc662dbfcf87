/*
 * Builds the window that ties host gamepad buttons to joystick functions and carries each change
 * into Joysticks and the settings file. Button clicks arrive as numbers, which ButtonClick turns
 * into a joystick and a row; GamepadRows then gives the Buttons slot and the key. Assign goes
 * through a wait: WaitGamepadButton arms the press latch and starts a timer, WaitTick looks for a
 * press, and EndWait hands the result to a stored callback. Joysticks is shared with the gamepad
 * poll, so writes to it here hold PadPollLock.
 */
#include "frontend/gamepad_window.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <mutex>

#include "frontend/gamepads.h"
#include "frontend/keyboard_bindings.h"
#include "machine/ini_file.h"
#include "machine/settings.h"

// Rows and slots run in different orders: row 5 (FIRE+UP+LEFT) is slot 6 and row 6 is slot 5, and
// rows 7 and 8 swap slots 8 and 7 the same way. Index Buttons by the slot field, not by the row
// number.
const GamepadRow GamepadRows[GamepadRowCount] = {
    {"FIRE", PadSlotFire, "fire"},
    {"FIRE+UP", PadSlotFireUp, "fireup"},
    {"FIRE+DOWN", PadSlotFireDown, "firedown"},
    {"FIRE+LEFT", PadSlotFireLeft, "fireleft"},
    {"FIRE+RIGHT", PadSlotFireRight, "fireright"},
    {"FIRE+UP+LEFT", PadSlotFireUpLeft, "fireupleft"},
    {"FIRE+UP+RIGHT", PadSlotFireUpRight, "fireupright"},
    {"FIRE+DOWN+LEFT", PadSlotFireDownLeft, "firedownleft"},
    {"FIRE+DOWN+RIGHT", PadSlotFireDownRight, "firedownright"},
    {"UP", PadSlotUp, "up"},
    {"DOWN", PadSlotDown, "down"},
    {"LEFT", PadSlotLeft, "left"},
    {"RIGHT", PadSlotRight, "right"},
};

TForm3 *Form3 = nullptr;

namespace {

constexpr int EscKey = 27; // HostKeyState entry of Esc
constexpr int WaitTickMs = 1;

// First Assign, Clear and static-text numbers of each joystick's rows.
constexpr int FirstAssign[2] = {1, 14};
// Clear numbers follow both Assign ranges: two joysticks of 13 rows end at 26, so Clear runs 27 to
// 39 and 40 to 52. The ranges must not overlap, or ButtonClick would act twice on one click.
constexpr int FirstClear[2] = {27, 40};
constexpr int FirstText[2] = {1, 14};

const char *const PanelHeadings[2] = {"Sinclair 1/Kempston/Cursor Joystick", "Sinclair 2 Joystick"};
const char *const AnyFireKeys[2] = {"JOY1ANYBUTTONISFIRE", "JOY2ANYBUTTONISFIRE"};

void WriteJoystickInteger(const std::string &key, int32_t value) {
  // Without an open settings file the change still holds in Joysticks but is not stored.
  if (SettingsIni)
    SettingsIni->WriteInteger("JOYSTICK", key, value);
}

} // namespace

std::string GamepadRowKey(int joy, int row) {
  return std::string(joy == 0 ? "j1b" : "j2b") + GamepadRows[row].key;
}

void ButtonCaption(QLabel *text, int32_t index) {
  QPalette pal = text->palette();
  if (index < 0) {
    text->setText("No button");
    // setColor without a colour group sets active, inactive and disabled alike, so the text is
    // grey although the label is enabled.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Disabled, QPalette::WindowText));
  } else {
    // Widened before adding: index 2147483647 gives 2147483648 instead of overflowing 32 bits.
    // Index 0 shows as Button1.
    text->setText("Button" + QString::number(int64_t{index} + 1)); // any number kstv.ini holds
    // Back to the normal text colour too, or a row cleared once stays grey.
    pal.setColor(QPalette::WindowText, pal.color(QPalette::Active, QPalette::Text));
    pal.setColor(QPalette::Window, pal.color(QPalette::Active, QPalette::Base));
    text->setAutoFillBackground(true);
  }
  text->setPalette(pal);
}

TForm3::TForm3(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("Form3");
  setWindowTitle("Configuration");
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  auto *page = new QWidget;
  auto *columns = new QHBoxLayout(page);
  for (int joy = 0; joy < 2; ++joy) {
    auto *column = new QVBoxLayout;
    column->addWidget(BuildPanel(joy));
    auto *box = new QCheckBox("Use any button as FIRE", page);
    box->setObjectName(joy == 0 ? "CheckBox1" : "CheckBox2");
    column->addWidget(box);
    column->addStretch();
    columns->addLayout(column);
    (joy == 0 ? CheckBox1 : CheckBox2) = box;
  }
  PageControl1->addTab(page, "Gamepad Button Assign");
  auto *outer = new QVBoxLayout(this);
  outer->addWidget(PageControl1);

  connect(CheckBox1, &QCheckBox::toggled, this, &TForm3::CheckBox1Change);
  connect(CheckBox2, &QCheckBox::toggled, this, &TForm3::CheckBox2Change);
  waitTimer_.setInterval(WaitTickMs);
  connect(&waitTimer_, &QTimer::timeout, this, &TForm3::WaitTick);
  // Runs last, as it needs the check boxes, panels and captions built above.
  LoadFromJoysticks();
}

// Drops a running wait without calling its callback; the latch outlives the window, so it has to
// be reset.
TForm3::~TForm3() {
  if (WaitingForButton())
    DisarmPadPressLatch();
}

QFrame *TForm3::BuildPanel(int joy) {
  auto *panel = new QFrame;
  panel->setObjectName(joy == 0 ? "Panel1" : "Panel2");
  panel->setFrameShape(QFrame::StyledPanel);
  auto *grid = new QGridLayout(panel);
  grid->addWidget(new QLabel(PanelHeadings[joy], panel), 0, 0, 1, 4);
  for (int row = 0; row < GamepadRowCount; ++row) {
    // For joy 1, row 2 this gives Assign 16, Clear 42 and text 16, stored in buttons_[15],
    // buttons_[41] and texts_[15].
    const int assign = FirstAssign[joy] + row, clear = FirstClear[joy] + row, text = FirstText[joy] + row;
    auto *label = new QLabel(GamepadRows[row].label, panel);
    auto *shown = new QLabel(panel);
    shown->setObjectName("StaticText" + QString::number(text));
    shown->setMinimumWidth(shown->fontMetrics().horizontalAdvance("Button00") + 8);
    auto *a = new QPushButton("Assign", panel);
    a->setObjectName("Button" + QString::number(assign));
    auto *c = new QPushButton("Clear", panel);
    c->setObjectName("Button" + QString::number(clear));
    connect(a, &QPushButton::clicked, this, [this, assign] { ButtonClick(assign); });
    connect(c, &QPushButton::clicked, this, [this, clear] { ButtonClick(clear); });
    buttons_[assign - 1] = a;
    buttons_[clear - 1] = c;
    texts_[text - 1] = shown;
    grid->addWidget(label, row + 1, 0);
    grid->addWidget(shown, row + 1, 1);
    grid->addWidget(a, row + 1, 2);
    grid->addWidget(c, row + 1, 3);
  }
  auto *press = new QLabel("PRESS GAMEPAD BUTTON", panel);
  press->setObjectName(joy == 0 ? "Label11" : "Label25");
  press->hide();
  grid->addWidget(press, GamepadRowCount + 1, 0, 1, 4);
  (joy == 0 ? Label11 : Label25) = press;
  (joy == 0 ? Panel1 : Panel2) = panel;
  return panel;
}

// The four ranges are disjoint, so at most one branch runs. Number 41 fails both tests for joy 0
// and gives joy 1, Clear, row 41 - 40 = 1, which is FIRE+UP.
void TForm3::ButtonClick(int n) {
  for (int joy = 0; joy < 2; ++joy) {
    if (n >= FirstAssign[joy] && n < FirstAssign[joy] + GamepadRowCount)
      AssignRow(joy, n - FirstAssign[joy]);
    else if (n >= FirstClear[joy] && n < FirstClear[joy] + GamepadRowCount)
      ClearRow(joy, n - FirstClear[joy]);
  }
}

void TForm3::AssignRow(int joy, int row) {
  if (WaitingForButton())
    return;
  // The callback runs later from EndWait, also with -1 when the wait was given up, so an abandoned
  // Assign leaves the row with no button.
  WaitGamepadButton(Joysticks[joy].PadIndex, [this, joy, row](int32_t button) {
    {
      // The poll reads Buttons under the same lock, on either thread.
      std::lock_guard<std::mutex> hold(PadPollLock);
      Joysticks[joy].Buttons[GamepadRows[row].slot] = button;
    }
    WriteJoystickInteger(GamepadRowKey(joy, row), button);
    RefreshButtonCaptions();
  });
}

void TForm3::ClearRow(int joy, int row) {
  {
    std::lock_guard<std::mutex> hold(PadPollLock);
    Joysticks[joy].Buttons[GamepadRows[row].slot] = -1;
  }
  WriteJoystickInteger(GamepadRowKey(joy, row), -1);
  RefreshButtonCaptions();
}

// Leaves Buttons as they are: the panel is only disabled, and its assignments count again once the
// box is cleared.
void TForm3::SetAnyButtonIsFire(int joy, bool on) {
  {
    std::lock_guard<std::mutex> hold(PadPollLock);
    Joysticks[joy].AnyButtonIsFire = on ? 1 : 0;
  }
  if (SettingsIni)
    SettingsIni->WriteBool("JOYSTICK", AnyFireKeys[joy], on);
  (joy == 0 ? Panel1 : Panel2)->setEnabled(!on);
}

void TForm3::CheckBox1Change() { SetAnyButtonIsFire(0, CheckBox1->isChecked()); }
void TForm3::CheckBox2Change() { SetAnyButtonIsFire(1, CheckBox2->isChecked()); }

void TForm3::RefreshButtonCaptions() {
  for (int joy = 0; joy < 2; ++joy)
    for (int row = 0; row < GamepadRowCount; ++row)
      ButtonCaption(texts_[FirstText[joy] + row - 1], Joysticks[joy].Buttons[GamepadRows[row].slot]);
}

void TForm3::LoadFromJoysticks() {
  const QSignalBlocker quiet1(CheckBox1), quiet2(CheckBox2); // nothing to write back
  CheckBox1->setChecked(Joysticks[0].AnyButtonIsFire != 0);
  CheckBox2->setChecked(Joysticks[1].AnyButtonIsFire != 0);
  // The blocked signals would have done this through SetAnyButtonIsFire, so the panels are set by
  // hand.
  Panel1->setEnabled(!Joysticks[0].AnyButtonIsFire);
  Panel2->setEnabled(!Joysticks[1].AnyButtonIsFire);
  RefreshButtonCaptions();
}

void TForm3::SetAssignEnabled(bool enabled) {
  for (int joy = 0; joy < 2; ++joy)
    for (int row = 0; row < GamepadRowCount; ++row)
      buttons_[FirstAssign[joy] + row - 1]->setEnabled(enabled);
}

void TForm3::WaitGamepadButton(int32_t pad, std::function<void(int32_t)> done) {
  if (WaitingForButton())
    return;
  waitPad_ = pad;
  waitDone_ = std::move(done);
  (pad == 0 ? Label11 : Label25)->show();
  SetAssignEnabled(false);
  // Presses from before the wait are not taken for a new one.
  ArmPadPressLatch();
  // The running timer is itself the sign of a wait, so it starts last, after the pad, callback and
  // latch are ready.
  waitTimer_.start();
}

void TForm3::WaitTick() {
  GamepadPoll();
  int32_t which = -1, button = -1;
  if (TakePadPress(which, button))
    EndWait(which == waitPad_ ? button : -1);
  else if (HostKeyState[EscKey].load(std::memory_order_relaxed) != 0 || !isVisible())
    EndWait(-1);
}

void TForm3::EndWait(int32_t result) {
  // hideEvent calls this whether or not a wait runs, so without one it must do nothing.
  if (!WaitingForButton())
    return;
  waitTimer_.stop();
  DisarmPadPressLatch();
  (waitPad_ == 0 ? Label11 : Label25)->hide();
  SetAssignEnabled(true);
  // Taken out before the call, with the timer already stopped, so the callback may start a new
  // wait without its own callback being overwritten here.
  auto done = std::move(waitDone_);
  waitDone_ = nullptr;
  if (done)
    done(result);
}

void TForm3::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Escape && WaitingForButton()) {
    EndWait(-1);
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void TForm3::hideEvent(QHideEvent *event) {
  EndWait(-1);
  QWidget::hideEvent(event);
}

TForm3 *CreateGamepadWindow() {
  if (!Form3)
    Form3 = new TForm3;
  return Form3;
}

void ShowGamepadWindow(int mainLeft, int mainTop) {
  TForm3 *w = CreateGamepadWindow();
  // Moved before it is shown, so it does not appear elsewhere first.
  MoveGamepadWindow(mainLeft, mainTop);
  w->show();
  w->raise();
  w->activateWindow();
}

void MoveGamepadWindow(int mainLeft, int mainTop) {
  if (Form3)
    Form3->move(mainLeft + 8, mainTop + 50);
}

void RefreshGamepadWindow() {
  if (Form3)
    Form3->LoadFromJoysticks();
}
