// The main window's key and mouse handlers: HostKeyState and HostKeyHits,
// the modifier entries, auto-repeat, focus loss, the Pause key, the mouse
// buttons, the wheel and the pointer lock; and the same through real Qt
// events sent to the main window.
#include "menu_tree_fixture.h"

#include <SDL.h>

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "frontend/emulation_thread.h"
#include "frontend/key_input.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/platform.h"
#include "machine/kempston_mouse.h"
#include "sound/audio_output.h"

namespace {

// Each test calls the handlers, or sends Qt events to the window's FrameView, and then reads the
// global atomics that they write. State reads a key's held byte, 0x80 for down and 0 for up, and
// Hits reads the byte that a release sets to 1. These globals outlive a test, so both fixtures
// release the keys and zero the hits in SetUp. The mouse flags and MouseWheel get no such reset,
// and a test that counts wheel steps from 0 stores the 0 itself.
uint8_t State(int k) { return HostKeyState[k].load(); }
uint8_t Hits(int k) { return HostKeyHits[k].load(); }

class KeyHandlers : public ::testing::Test {
protected:
  void SetUp() override {
    ReleaseAllHostKeys();
    // The hits are zeroed by hand: ReleaseAllHostKeys is relied on here for the held state only.
    for (auto &h : HostKeyHits)
      h = 0;
  }
};

TEST_F(KeyHandlers, PressAndReleaseOfATrackedKey) {
  // The handlers take virtual-key codes, which equal ASCII for letters, so 'A' is entry 65. The
  // hit appears at the release and not at the press.
  FormKeyDown('A');
  EXPECT_EQ(State(65), 0x80);
  EXPECT_EQ(Hits(65), 0);
  FormKeyUp('A');
  EXPECT_EQ(State(65), 0);
  EXPECT_EQ(Hits(65), 1);
}

TEST_F(KeyHandlers, UntrackedKeysLeaveTheStateButCountTheirRelease) {
  for (uint8_t vk : {0x5B, 0x5C, 0x5D, 0x0C}) { // Windows keys, menu key, keypad Clear
    FormKeyDown(vk);
    // The code is cast to int because a uint8_t would be printed as a character.
    EXPECT_EQ(State(vk), 0) << int(vk);
    FormKeyUp(vk);
    EXPECT_EQ(Hits(vk), 1) << int(vk);
  }
}

TEST_F(KeyHandlers, ModifierEntriesFollowTheirOwnSide) {
  // Own, Other and Either index HostKeyState: the pressed side's entry, the opposite side's, and
  // the one both sides share.
  struct Row {
    uint8_t Vk;
    int Own, Other, Either;
  };
  // In each pair the left key has the higher entry: left Shift 0xA0 sets 194 and right Shift 0xA1
  // sets 193. Swapping them would still pass the check of the shared entry 16.
  const Row rows[] = {
      {0xA0, 194, 193, 16}, {0xA1, 193, 194, 16}, {0xA2, 196, 195, 17},
      {0xA3, 195, 196, 17}, {0xA4, 198, 197, 18}, {0xA5, 197, 198, 18},
  };
  for (const Row &r : rows) {
    FormKeyDown(r.Vk);
    EXPECT_EQ(State(r.Own), 0x80) << int(r.Vk);
    EXPECT_EQ(State(r.Either), 0x80) << int(r.Vk);
    EXPECT_EQ(State(r.Other), 0) << int(r.Vk);
    FormKeyUp(r.Vk);
    EXPECT_EQ(State(r.Own), 0) << int(r.Vk);
    EXPECT_EQ(State(r.Either), 0) << int(r.Vk);
    // Two rows share each generic code and the hits are not zeroed between them. After 0xA0 and
    // then 0xA1, entry 16 must still read 1, so hits do not add up over releases.
    EXPECT_EQ(Hits(r.Either), 1) << "the release counts under the generic code";
  }
}

TEST_F(KeyHandlers, LeftAltTwiceIsUpAfterEachRelease) {
  // The second round catches a release that leaves something behind, such as a modifier entry that
  // would keep 18 held.
  for (int i = 0; i < 2; ++i) {
    FormKeyDown(0xA4);
    EXPECT_EQ(State(198), 0x80);
    FormKeyUp(0xA4);
    EXPECT_EQ(State(198), 0);
    EXPECT_EQ(State(18), 0);
  }
}

TEST_F(KeyHandlers, OneSideReleasedLeavesTheOtherHeld) {
  FormKeyDown(0xA0);
  FormKeyDown(0xA1);
  FormKeyUp(0xA0);
  // Entry 16 stays down because right Shift (193) is still held; it goes up only with the last
  // side.
  EXPECT_EQ(State(16), 0x80);
  EXPECT_EQ(State(193), 0x80);
  EXPECT_EQ(State(194), 0);
}

TEST_F(KeyHandlers, AutoRepeatReleasesAreDropped) {
  // A held key on X11: press, then release+press pairs marked auto-repeat.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, 71, 0xFFC2, 0);
  // The last argument marks the event as auto-repeat; the first press and the final release go
  // without it.
  QKeyEvent repeatUp(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, 71, 0xFFC2, 0, QString(), true);
  QKeyEvent repeatDown(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier, 71, 0xFFC2, 0, QString(), true);
  QKeyEvent up(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier, 71, 0xFFC2, 0);
  HostKeyEvent(press);
  for (int i = 0; i < 3; ++i) {
    HostKeyEvent(repeatUp);
    HostKeyEvent(repeatDown);
  }
  // X11 key code 71 is F5, virtual-key code 0x74. If the repeated releases got through, the three
  // pairs would leave a hit although the key never went up.
  EXPECT_EQ(State(0x74), 0x80);
  EXPECT_EQ(Hits(0x74), 0) << "no hit while the key is held";
  HostKeyEvent(up);
  EXPECT_EQ(State(0x74), 0);
  EXPECT_EQ(Hits(0x74), 1);
}

TEST_F(KeyHandlers, FocusLossReleasesEveryKeyAndModifier) {
  FormKeyDown('A');
  FormKeyDown(0xA3);
  FormKeyDown(0x25);
  ReleaseAllHostKeys();
  // All 256 entries are checked, so the shared and the sided entries of right Control (0xA3) are
  // covered along with the two plain keys.
  for (int k = 0; k < 256; ++k)
    EXPECT_EQ(State(k), 0) << k;
  for (auto &m : ModifierDown)
    EXPECT_EQ(m.load(), 0);
  EXPECT_EQ(Hits(65), 0) << "a focus loss is no key release";
}

TEST_F(KeyHandlers, PauseKeyPausesTheMachineAndTheSoundAtItsRelease) {
  kvtest::TempDir dir;
  // SDL's disk audio driver takes its output file from this variable when the device opens, so it
  // must be set before OpenAudio.
  setenv("SDL_DISKAUDIOFILE", (dir / "audio.raw").c_str(), 1);
  SDL_CloseAudio();
  OpenAudio(44100);
  // Without a playing device the later status checks would prove nothing, so the test stops here.
  ASSERT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  FormKeyDown(0x13);
  EXPECT_FALSE(EmulationPaused()) << "the press does nothing";
  FormKeyUp(0x13);
  EXPECT_TRUE(EmulationPaused());
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PAUSED);
  FormKeyDown(0x13);
  FormKeyUp(0x13);
  EXPECT_FALSE(EmulationPaused());
  EXPECT_EQ(SDL_GetAudioStatus(), SDL_AUDIO_PLAYING);
  SDL_CloseAudio();
}

TEST_F(KeyHandlers, PauseReleasesOnlyItsOwnPause) {
  PauseEmulation(); // another window holds the machine
  // The first release adds the key's own pause to the one already held and the second takes it
  // back: 1 + 1 - 1 leaves one, which ResumeEmulation then ends.
  FormKeyUp(0x13);
  FormKeyUp(0x13);
  EXPECT_TRUE(EmulationPaused()) << "the other pause still holds";
  ResumeEmulation();
  EXPECT_FALSE(EmulationPaused());
}

TEST(MouseHandlers, ButtonsSetAndClearTheirFlags) {
  struct Row {
    int Button;
    std::atomic<uint8_t> *Flag;
  };
  const Row rows[] = {{Qt::LeftButton, &MouseLeftDown},
                      {Qt::MiddleButton, &MouseMiddleDown},
                      {Qt::RightButton, &MouseRightDown}};
  for (const Row &r : rows) {
    FormMouseDown(r.Button);
    EXPECT_EQ(r.Flag->load(), 1);
    FormMouseUp(r.Button);
    EXPECT_EQ(r.Flag->load(), 0);
  }
  // A button without a flag must not fall through to one of the three; the OR is 0 only if all are
  // clear.
  FormMouseDown(Qt::BackButton);
  EXPECT_EQ(MouseLeftDown.load() | MouseMiddleDown.load() | MouseRightDown.load(), 0);
}

TEST(MouseHandlers, WheelWrapsModulo16) {
  MouseWheel = 0;
  for (int i = 0; i < 10; ++i)
    FormMouseWheel(1);
  EXPECT_EQ(MouseWheel.load(), 10);
  for (int i = 0; i < 10; ++i)
    FormMouseWheel(-1);
  EXPECT_EQ(MouseWheel.load(), 0);
  // One step down from 0 wraps to 15. Sixteen steps up then make a full turn: 15 + 16 = 31, which
  // is 15 modulo 16.
  FormMouseWheel(-1);
  EXPECT_EQ(MouseWheel.load(), 15);
  for (int i = 0; i < 16; ++i)
    FormMouseWheel(1);
  EXPECT_EQ(MouseWheel.load(), 15);
}

TEST(MouseHandlers, LockRectangleAndClamp) {
  const LockRect r = LockRectFor(100, 40, 368, 340);
  EXPECT_EQ(r.Left, 108);
  EXPECT_EQ(r.Top, 90);
  EXPECT_EQ(r.Right, 476);
  EXPECT_EQ(r.Bottom, 408);
  struct Row {
    int X, Y, WantX, WantY;
  };
  // Left and top belong to the rectangle, right and bottom do not: 900, 900 is pulled to 475, 407.
  // The last row is just outside on two sides, so 107 becomes 108 and 408 becomes 407.
  const Row rows[] = {{200, 200, 200, 200}, {0, 0, 108, 90}, {900, 900, 475, 407}, {107, 408, 108, 407}};
  for (const Row &p : rows) {
    int x = p.X, y = p.Y;
    ClampToLockRect(r, x, y);
    EXPECT_EQ(x, p.WantX);
    EXPECT_EQ(y, p.WantY);
  }
}

// The pointer is asked for only while a program can read the mouse ports.
TEST(MouseHandlers, CursorSampledOnlyWhileWanted) {
  kvtest::EnsureQtApplication();
  QCursor::setPos(123, 45);
  // The position is read back because the platform need not put the pointer exactly where it was
  // asked to.
  const QPoint at = QCursor::pos();
  MouseScreenX = -1;
  MouseScreenY = -1;
  MouseWanted = 0;
  SampleHostCursor();
  EXPECT_EQ(MouseScreenX.load(), -1);
  EXPECT_EQ(MouseScreenY.load(), -1);
  MouseWanted = 1;
  SampleHostCursor();
  EXPECT_EQ(MouseScreenX.load(), at.x());
  EXPECT_EQ(MouseScreenY.load(), at.y());
  MouseWanted = 0;
}

// The same through Qt events delivered to the main window.
class WindowInput : public kvtest::MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    ReleaseAllHostKeys();
    for (auto &h : HostKeyHits)
      h = 0;
  }
  // The event has no native codes, so the key is translated from its Qt key. sendEvent returns
  // after delivery, so a test can check the state at once.
  void Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(type, key, mods);
    QApplication::sendEvent(window_->FrameView, &e);
  }
  void Mouse(QEvent::Type type, Qt::MouseButton button) {
    const QPointF at(20, 20);
    // Qt's buttons argument gives the state after the event, so a release of the one held button
    // passes NoButton.
    QMouseEvent e(type, at, window_->FrameView->mapToGlobal(at), button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(window_->FrameView, &e);
  }
};

TEST_F(WindowInput, KeysReachTheMachineTabAndSpaceIncluded) {
  // Qt widgets normally use Tab to move the focus and Space to press a button, so these two could
  // be lost before the machine sees them.
  for (int key : {Qt::Key_Tab, Qt::Key_Space, Qt::Key_A, Qt::Key_Return}) {
    Key(QEvent::KeyPress, key);
    Key(QEvent::KeyRelease, key);
  }
  EXPECT_EQ(Hits(9), 1);
  EXPECT_EQ(Hits(32), 1);
  EXPECT_EQ(Hits(65), 1);
  EXPECT_EQ(Hits(13), 1);
  Key(QEvent::KeyPress, Qt::Key_Control);
  Key(QEvent::KeyPress, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(State(17), 0x80);
  // The Qt key does not tell the side, and Control then counts as the left one, entry 196.
  EXPECT_EQ(State(196), 0x80);
  EXPECT_EQ(State(75), 0x80);
  EXPECT_FALSE(EmulationPaused()) << "no toolbar button took the Space";
}

TEST_F(WindowInput, DeactivationReleasesTheKeys) {
  Key(QEvent::KeyPress, Qt::Key_A);
  ASSERT_EQ(State(65), 0x80);
  QEvent deactivate(QEvent::WindowDeactivate);
  QApplication::sendEvent(window_, &deactivate);
  EXPECT_EQ(State(65), 0);
}

TEST_F(WindowInput, MouseOverThePictureAndTheWheel) {
  Mouse(QEvent::MouseButtonPress, Qt::RightButton);
  EXPECT_EQ(MouseRightDown.load(), 1);
  Mouse(QEvent::MouseButtonRelease, Qt::RightButton);
  EXPECT_EQ(MouseRightDown.load(), 0);
  MouseWheel = 0;
  const QPointF at(20, 20);
  // An angle delta of 120 is one notch of a common wheel and must give one step.
  QWheelEvent up(at, window_->FrameView->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                 Qt::NoScrollPhase, false);
  QApplication::sendEvent(window_->FrameView, &up);
  EXPECT_EQ(MouseWheel.load(), 1);
}

TEST_F(WindowInput, LockedPointerIsHiddenAndADoubleClickFreesIt) {
  Item("LockMouseMenu")->trigger();
  EXPECT_TRUE(MouseLocked);
  // A null cursor would crash the next check, hence the assert.
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
  Mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  // Qt sends the second press of a double click as MouseButtonDblClick, in place of a second
  // MouseButtonPress. The release after it must still clear the left button's flag.
  Mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
  Mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  EXPECT_FALSE(MouseLocked);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(MouseLeftDown.load(), 0);
}

} // namespace
