// Host keys into HostKeyState/HostKeyHits, the modifier flags, the mouse
// buttons and wheel, and the pointer lock.
#include "frontend/key_input.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>

#include "frontend/emulation_thread.h"
#include "frontend/gl_output.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/main_menu.h"
#include "frontend/main_window.h"
#include "machine/kempston_mouse.h"

// Set by LockMouse and cleared by FormDblClick or by the end of the event filter. HoldPointer
// returns at once while it is false.
bool MouseLocked = false;

namespace {

// One row of a translation table. The meaning of from depends on the table: a keysym, an evdev
// code or a Qt key. No row has vk 0, which leaves 0 free to mean "not found".
struct CodePair {
  uint32_t from;
  uint8_t vk;
};

// Keypad keysyms: digits and operators, and the cursor block they give with
// Num Lock off.
constexpr CodePair kKeypadSyms[] = {
    {0xFFB0, 0x60}, {0xFFB1, 0x61}, {0xFFB2, 0x62}, {0xFFB3, 0x63}, {0xFFB4, 0x64},
    {0xFFB5, 0x65}, {0xFFB6, 0x66}, {0xFFB7, 0x67}, {0xFFB8, 0x68}, {0xFFB9, 0x69},
    {0xFFAA, 0x6A}, {0xFFAB, 0x6B}, {0xFFAC, 0x6C}, {0xFFAD, 0x6D}, {0xFFAE, 0x6E}, {0xFFAF, 0x6F},
    {0xFF8D, 0x0D}, // KP_Enter
    {0xFF95, 0x24}, {0xFF96, 0x25}, {0xFF97, 0x26}, {0xFF98, 0x27}, {0xFF99, 0x28}, // Home, arrows
    {0xFF9A, 0x21}, {0xFF9B, 0x22}, {0xFF9C, 0x23}, {0xFF9D, 0x0C}, // PgUp, PgDn, End, Begin
    {0xFF9E, 0x2D}, {0xFF9F, 0x2E}, // Insert, Delete
    {0xFF7F, 0x90}, // Num_Lock
};
// The range is only a first gate. A keysym inside it without a row in kKeypadSyms falls through to
// the later steps of VirtualKeyOf. The F keys start right above it, at 0xFFBE.
constexpr uint32_t KeypadSymFirst = 0xFF7F;
constexpr uint32_t KeypadSymLast = 0xFFBD;

// evdev codes of the main block, by position on a US keyboard.
constexpr CodePair kScanCodes[] = {
    {1, 27},     {2, '1'},    {3, '2'},    {4, '3'},    {5, '4'},    {6, '5'},    {7, '6'},
    {8, '7'},    {9, '8'},    {10, '9'},   {11, '0'},   {12, 0xBD},  {13, 0xBB},  {14, 8},
    {15, 9},     {16, 'Q'},   {17, 'W'},   {18, 'E'},   {19, 'R'},   {20, 'T'},   {21, 'Y'},
    {22, 'U'},   {23, 'I'},   {24, 'O'},   {25, 'P'},   {26, 0xDB},  {27, 0xDD},  {28, 13},
    {29, 0xA2},  {30, 'A'},   {31, 'S'},   {32, 'D'},   {33, 'F'},   {34, 'G'},   {35, 'H'},
    {36, 'J'},   {37, 'K'},   {38, 'L'},   {39, 0xBA},  {40, 0xDE},  {41, 0xC0},  {42, 0xA0},
    {43, 0xDC},  {44, 'Z'},   {45, 'X'},   {46, 'C'},   {47, 'V'},   {48, 'B'},   {49, 'N'},
    {50, 'M'},   {51, 0xBC},  {52, 0xBE},  {53, 0xBF},  {54, 0xA1},  {55, 0x6A},  {56, 0xA4},
    {57, 32},    {58, 20},    {59, 0x70},  {60, 0x71},  {61, 0x72},  {62, 0x73},  {63, 0x74},
    {64, 0x75},  {65, 0x76},  {66, 0x77},  {67, 0x78},  {68, 0x79},  {69, 0x90},  {70, 0x91},
    // keypad by position, for a key whose keysym says nothing
    {71, 0x67},  {72, 0x68},  {73, 0x69},  {74, 0x6D},  {75, 0x64},  {76, 0x65},  {77, 0x66},
    {78, 0x6B},  {79, 0x61},  {80, 0x62},  {81, 0x63},  {82, 0x60},  {83, 0x6E},
    {86, 0xE2},  {87, 0x7A},  {88, 0x7B},  {96, 13},    {97, 0xA3},  {98, 0x6F},  {99, 0x2C},
    {100, 0xA5}, {102, 0x24}, {103, 0x26}, {104, 0x21}, {105, 0x25}, {106, 0x27}, {107, 0x23},
    {108, 0x28}, {109, 0x22}, {110, 0x2D}, {111, 0x2E}, {119, 0x13}, {125, 0x5B}, {126, 0x5C},
    {127, 0x5D},
};

// Qt keys where the platform gives no scan code (offscreen, some remote
// displays). Letters and digits are mapped by range below.
constexpr CodePair kQtKeys[] = {
    {Qt::Key_Escape, 27},     {Qt::Key_Tab, 9},          {Qt::Key_Backtab, 9},
    {Qt::Key_Backspace, 8},   {Qt::Key_Return, 13},      {Qt::Key_Enter, 13},
    {Qt::Key_Insert, 0x2D},   {Qt::Key_Delete, 0x2E},    {Qt::Key_Pause, 0x13},
    {Qt::Key_Print, 0x2C},    {Qt::Key_Home, 0x24},      {Qt::Key_End, 0x23},
    {Qt::Key_Left, 0x25},     {Qt::Key_Up, 0x26},        {Qt::Key_Right, 0x27},
    {Qt::Key_Down, 0x28},     {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22},
    {Qt::Key_Clear, 0x0C},    {Qt::Key_Shift, 0xA0},     {Qt::Key_Control, 0xA2},
    {Qt::Key_Alt, 0xA4},      {Qt::Key_AltGr, 0xA5},     {Qt::Key_Meta, 0x5B},
    {Qt::Key_Super_L, 0x5B},  {Qt::Key_Super_R, 0x5C},   {Qt::Key_Menu, 0x5D},
    {Qt::Key_CapsLock, 20},   {Qt::Key_NumLock, 0x90},   {Qt::Key_ScrollLock, 0x91},
    {Qt::Key_Space, 32},
    {Qt::Key_Semicolon, 0xBA}, {Qt::Key_Colon, 0xBA},    {Qt::Key_Equal, 0xBB},
    {Qt::Key_Plus, 0xBB},     {Qt::Key_Comma, 0xBC},     {Qt::Key_Less, 0xBC},
    {Qt::Key_Minus, 0xBD},    {Qt::Key_Underscore, 0xBD}, {Qt::Key_Period, 0xBE},
    {Qt::Key_Greater, 0xBE},  {Qt::Key_Slash, 0xBF},     {Qt::Key_Question, 0xBF},
    {Qt::Key_QuoteLeft, 0xC0}, {Qt::Key_AsciiTilde, 0xC0}, {Qt::Key_BracketLeft, 0xDB},
    {Qt::Key_BraceLeft, 0xDB}, {Qt::Key_Backslash, 0xDC}, {Qt::Key_Bar, 0xDC},
    {Qt::Key_BracketRight, 0xDD}, {Qt::Key_BraceRight, 0xDD}, {Qt::Key_Apostrophe, 0xDE},
    {Qt::Key_QuoteDbl, 0xDE},
    // the shifted digit row of a US keyboard
    {Qt::Key_Exclam, '1'},    {Qt::Key_At, '2'},         {Qt::Key_NumberSign, '3'},
    {Qt::Key_Dollar, '4'},    {Qt::Key_Percent, '5'},    {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},   {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},
};

// Qt keys on the keypad.
constexpr CodePair kQtKeypadKeys[] = {
    {Qt::Key_Asterisk, 0x6A}, {Qt::Key_Plus, 0x6B},  {Qt::Key_Minus, 0x6D},
    {Qt::Key_Period, 0x6E},   {Qt::Key_Comma, 0x6C}, {Qt::Key_Slash, 0x6F},
};

// Linear search in which the first matching row wins. Callers test the result directly in an if,
// so a new row must not map to 0.
template <size_t N>
uint8_t Lookup(const CodePair (&table)[N], uint32_t from) {
  for (const CodePair &p : table)
    if (p.from == from)
      return p.vk;
  return 0;
}

// Digits, letters and F keys go by range, the rest by table. The keypad table comes first because
// the same Qt key means different keys: Key_Asterisk is 0x6A on the keypad but '8', the shifted
// digit, on the main block. A keypad key without a row there, such as Enter, still finds its code
// in kQtKeys.
uint8_t FromQtKey(int key, bool keypad) {
  // Key_7 gives 0x67 on the keypad and 0x37 on the digit row.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return static_cast<uint8_t>((keypad ? 0x60 : '0') + (key - Qt::Key_0));
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<uint8_t>('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<uint8_t>(0x70 + (key - Qt::Key_F1));
  if (keypad)
    if (uint8_t vk = Lookup(kQtKeypadKeys, static_cast<uint32_t>(key)))
      return vk;
  return Lookup(kQtKeys, static_cast<uint32_t>(key));
}

// The generic code Windows reports for either side of a modifier.
uint8_t GenericKey(uint8_t vk) {
  // HostKeyHits and the pause test work on these generic codes. The side of a modifier survives
  // only in ModifierDown and ModifierSeen.
  switch (vk) {
  case 0xA0: case 0xA1: return 16;
  case 0xA2: case 0xA3: return 17;
  case 0xA4: case 0xA5: return 18;
  default: return vk;
  }
}

void Store(std::atomic<uint8_t> &cell, uint8_t value) { cell.store(value, std::memory_order_relaxed); }

QWidget *InputWindow = nullptr; // the main window whose events come here
QTimer *LockTimer = nullptr;    // puts a locked pointer back into the window

// Moves a locked pointer back inside the window.
void HoldPointer() {
  if (!MouseLocked || !InputWindow)
    return;
  // The corner comes from the outer frame, but width() and height() leave the frame out; the
  // offsets in LockRectFor are made for this mix.
  const QRect frame = InputWindow->frameGeometry();
  const LockRect r = LockRectFor(frame.left(), frame.top(), InputWindow->width(), InputWindow->height());
  const QPoint p = QCursor::pos();
  int x = p.x(), y = p.y();
  ClampToLockRect(r, x, y);
  // The pointer is moved only when clamping changed something. Moving it can raise a new mouse
  // move, which comes back here through the event filter; the clamped point then passes unchanged
  // and the chain ends.
  if (x != p.x() || y != p.y())
    QCursor::setPos(x, y);
}

// The main window's events go to the handlers; everything else passes on.
class MainWindowInput : public QObject {
public:
  using QObject::QObject;
  // Goes with the window.
  ~MainWindowInput() override {
    // The filter is a child of the window and dies with it, as does the timer. Clearing the
    // pointers makes HoldPointer and eventFilter return early if they are still called during the
    // teardown.
    InputWindow = nullptr;
    LockTimer = nullptr;
    MouseLocked = false;
  }

protected:
  bool eventFilter(QObject *obj, QEvent *event) override {
    // The filter sits on the application, so it sees events of objects that are not widgets too.
    // This test is what makes the cast below valid.
    if (!InputWindow || !obj->isWidgetType())
      return false;
    QWidget *widget = static_cast<QWidget *>(obj);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
      // Every key belongs to the emulated machine: no menu shortcut takes it.
      if (widget->window() != InputWindow)
        return false;
      // Accepting the override tells Qt that the key is wanted as ordinary input, so it arrives
      // next as a KeyPress instead of triggering a shortcut.
      event->accept();
      return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      // Other top-level windows, such as dialogs, keep their keys. For the main window, returning
      // true ends the delivery, so the focused widget does not act on the key as well.
      if (widget->window() != InputWindow)
        return false;
      HostKeyEvent(*static_cast<QKeyEvent *>(event));
      return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
      if (!IsPictureWidget(obj))
        return false;
      MouseEvent(event);
      return true;
    case QEvent::MouseMove:
      // The move itself is still delivered. Without mouse tracking Qt sends moves only while a
      // button is held; the timer covers the rest.
      if (MouseLocked)
        HoldPointer();
      return false;
    case QEvent::Move:
    case QEvent::Resize:
      // Queued: during the event the window's position may not be final yet.
      if (obj == InputWindow)
        QMetaObject::invokeMethod(InputWindow, FormChangeBounds, Qt::QueuedConnection);
      return false;
    case QEvent::WindowActivate:
      // Qt sends activation changes to child widgets too, so the test on obj keeps this to one
      // call per change.
      if (obj == InputWindow)
        FormActivate();
      return false;
    case QEvent::WindowDeactivate:
      // A key let go after the focus has left sends its release elsewhere, and without this call
      // it would stay down in HostKeyState.
      if (obj == InputWindow)
        ReleaseAllHostKeys();
      return false;
    default:
      return false;
    }
  }

private:
  // The mouse counts over the picture: the main window's frame area and the OpenGL view.
  static bool IsPictureWidget(QObject *obj) {
    if (GLControl && obj == GLControl)
      return true;
    return Form1 && obj == Form1->FrameView;
  }

  static void MouseEvent(QEvent *event) {
    if (event->type() == QEvent::Wheel) {
      // Only the sign counts: a delta of 120 and one of 360 both make one step up. A purely
      // horizontal scroll has y 0 and is dropped.
      const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
      if (dy != 0)
        FormMouseWheel(dy > 0 ? 1 : -1);
      return;
    }
    const int button = static_cast<int>(static_cast<QMouseEvent *>(event)->button());
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
      // The second press of a double click comes as this event.
      FormMouseDown(button);
      // This runs for a double click of whichever button, and also when the pointer is not locked.
      FormDblClick();
      break;
    case QEvent::MouseButtonPress:
      FormMouseDown(button);
      break;
    default:
      FormMouseUp(button);
      break;
    }
  }
};

} // namespace

// The order of the steps decides the result. With Num Lock off, keypad 7 sends keysym 0xFF95 and
// becomes Home (0x24), while its position alone would give 0x67. Letters follow the layout: on a
// French keyboard the key at evdev 16 sends 'a' and becomes 'A', not the 'Q' of kScanCodes.
uint8_t VirtualKeyOf(const HostKeyInfo &key) {
  if (key.KeySym >= KeypadSymFirst && key.KeySym <= KeypadSymLast)
    if (uint8_t vk = Lookup(kKeypadSyms, key.KeySym))
      return vk;
  if (key.KeySym >= 'a' && key.KeySym <= 'z')
    return static_cast<uint8_t>(key.KeySym - 'a' + 'A');
  if (key.KeySym >= 'A' && key.KeySym <= 'Z')
    return static_cast<uint8_t>(key.KeySym);
  // X11 code 24 is evdev 16, which gives 'Q'. The test for 8 keeps the unsigned subtraction from
  // wrapping round.
  if (key.ScanCode >= 8)
    if (uint8_t vk = Lookup(kScanCodes, key.ScanCode - 8))
      return vk;
  return FromQtKey(key.QtKey, key.Keypad);
}

HostKeyInfo HostKeyOf(const QKeyEvent &event) {
  HostKeyInfo k;
  k.ScanCode = event.nativeScanCode();
  k.KeySym = event.nativeVirtualKey();
  k.QtKey = event.key();
  k.Keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
  return k;
}

// Even indexes are left sides and odd ones right: 0xA2 (left Ctrl) gives 2, 0xA3 gives 3.
// RefreshModifierEntries relies on these pairs.
int ModifierIndexOf(uint8_t vk) { return vk >= 0xA0 && vk <= 0xA5 ? vk - 0xA0 : -1; }

// The modifier entries 16 to 18 and 193 to 198 are left out on purpose: RefreshModifierEntries
// derives them from the flags, and a direct store could contradict it.
bool IsTrackedKey(uint8_t k) {
  return k == 8 || k == 9 || k == 13 || k == 19 || k == 20 || k == 27 || (k >= 32 && k <= 40) ||
         (k >= 44 && k <= 46) || (k >= 48 && k <= 57) || (k >= 65 && k <= 90) || (k >= 96 && k <= 107) ||
         (k >= 109 && k <= 123) || k == 144 || k == 145 || (k >= 186 && k <= 192) || (k >= 219 && k <= 222) ||
         k == 226;
}

// Recomputes the entries from ModifierDown instead of changing them one at a time. If left Shift
// goes up while right Shift is held, entry 194 clears but entry 16 stays at 0x80.
void RefreshModifierEntries() {
  // left, right and either entry of Shift, Ctrl and Alt
  static constexpr int kEntries[3][3] = {{194, 193, 16}, {196, 195, 17}, {198, 197, 18}};
  for (int m = 0; m < 3; ++m) {
    // For m = 1 this reads flags 2 and 3, the two Ctrl keys, and the stores below go to entries
    // 196, 195 and 17.
    const bool left = ModifierDown[2 * m].load(std::memory_order_relaxed) != 0;
    const bool right = ModifierDown[2 * m + 1].load(std::memory_order_relaxed) != 0;
    Store(HostKeyState[kEntries[m][0]], left ? 0x80 : 0);
    Store(HostKeyState[kEntries[m][1]], right ? 0x80 : 0);
    Store(HostKeyState[kEntries[m][2]], left || right ? 0x80 : 0);
  }
}

// The X11 host reports each modifier's own press and release, so the flags
// follow those events; ModifierSeen keeps the state last seen (bit 7 down).
void FormKeyDown(uint8_t vk) {
  const int m = ModifierIndexOf(vk);
  if (m >= 0) {
    Store(ModifierDown[m], 1);
    Store(ModifierSeen[m], 0x80);
  }
  const uint8_t key = GenericKey(vk);
  // A modifier arrives here as 16, 17 or 18 and fails the test; its entries are set by the refresh
  // below, which must therefore follow the flag stores.
  if (IsTrackedKey(key))
    Store(HostKeyState[key], 0x80);
  RefreshModifierEntries();
}

// Mirrors FormKeyDown, but also records the hit: a key counts as hit when it is let go, not when
// it goes down.
void FormKeyUp(uint8_t vk) {
  const int m = ModifierIndexOf(vk);
  if (m >= 0) {
    Store(ModifierDown[m], 0);
    Store(ModifierSeen[m], 0);
  }
  const uint8_t key = GenericKey(vk);
  if (IsTrackedKey(key))
    Store(HostKeyState[key], 0);
  // Stored outside the tracked test, so a key such as 108, which has no live state entry, still
  // leaves a hit.
  Store(HostKeyHits[key], 1);
  if (key == 19)
    TogglePause(false);
  RefreshModifierEntries();
}

// Repeated presses of a held key merely store 0x80 again. Repeated releases must be dropped, or a
// held Pause key would toggle the pause over and over.
void HostKeyEvent(const QKeyEvent &event) {
  const uint8_t vk = VirtualKeyOf(HostKeyOf(event));
  if (vk == 0)
    return;
  if (event.type() == QEvent::KeyPress)
    FormKeyDown(vk);
  else if (!event.isAutoRepeat())
    FormKeyUp(vk);
}

// Clears states and flags but records no hits, so losing the focus does not set off what a key
// does at its release. The flags must be cleared before the refresh, which would otherwise bring
// held modifiers back.
void ReleaseAllHostKeys() {
  for (auto &k : HostKeyState)
    Store(k, 0);
  for (int i = 0; i < 6; ++i) {
    Store(ModifierDown[i], 0);
    Store(ModifierSeen[i], 0);
  }
  RefreshModifierEntries();
}

void FormMouseDown(int button) {
  switch (button) {
  case Qt::LeftButton: Store(MouseLeftDown, 1); break;
  case Qt::MiddleButton: Store(MouseMiddleDown, 1); break;
  case Qt::RightButton: Store(MouseRightDown, 1); break;
  default: break;
  }
}

void FormMouseUp(int button) {
  switch (button) {
  case Qt::LeftButton: Store(MouseLeftDown, 0); break;
  case Qt::MiddleButton: Store(MouseMiddleDown, 0); break;
  case Qt::RightButton: Store(MouseRightDown, 0); break;
  default: break;
  }
}

// The mask wraps both ways: 15 + 1 becomes 0, and 0 - 1 becomes 15. Load and store are separate
// operations, so the counter needs a single writing thread.
void FormMouseWheel(int steps) {
  const uint8_t now = MouseWheel.load(std::memory_order_relaxed);
  Store(MouseWheel, static_cast<uint8_t>((now + (steps > 0 ? 1 : -1)) & 0x0F));
}

// A window of 800 x 600 with its frame at (100, 100) gives {108, 150, 908, 728}: as wide as the
// window and 22 pixels less high.
LockRect LockRectFor(int left, int top, int width, int height) {
  return {left + 8, top + 50, left + width + 8, top + height + 28};
}

// Right and Bottom lie outside the rectangle, so with Right = 908 an x of 908 or more becomes 907.
// The upper edge is tested last and wins if the rectangle is empty.
void ClampToLockRect(const LockRect &r, int &x, int &y) {
  if (x < r.Left)
    x = r.Left;
  if (x >= r.Right)
    x = r.Right - 1;
  if (y < r.Top)
    y = r.Top;
  if (y >= r.Bottom)
    y = r.Bottom - 1;
}

// The flag must be set before HoldPointer, which does nothing without it. setOverrideCursor pushes
// onto a stack in Qt and FormDblClick pops one entry, so each lock needs its own unlock before the
// next.
void LockMouse() {
  MouseLocked = true;
  QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  if (LockTimer)
    LockTimer->start();
  HoldPointer();
}

void FormDblClick() {
  if (QGuiApplication::overrideCursor())
    QGuiApplication::restoreOverrideCursor();
  MouseLocked = false;
  if (LockTimer)
    LockTimer->stop();
}

// Call it once the QApplication exists. Filtering at the application also covers children created
// later, such as the OpenGL view. The window owns both the filter and the timer.
void InstallMainWindowInput(QWidget *window) {
  InputWindow = window;
  qApp->installEventFilter(new MainWindowInput(window));
  LockTimer = new QTimer(window);
  // The timer stays stopped until LockMouse starts it, so a locked pointer can be outside for
  // about 10 ms before it is put back.
  LockTimer->setInterval(10);
  QObject::connect(LockTimer, &QTimer::timeout, [] { HoldPointer(); });
}
