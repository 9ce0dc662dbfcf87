// The main window's keyboard and mouse input: host keys translated to the
// virtual-key codes the key tables and "keyboard.cfg" use, HostKeyState and
// HostKeyHits (frontend/keyboard_bindings.h), the six modifier flags, the
// Pause key, the mouse buttons and wheel (machine/kempston_mouse.h) and
// locking the pointer into the window. GUI thread only; the emulation thread
// reads the atomics once per frame.
#pragma once

#include <cstdint>

class QEvent;
class QKeyEvent;
class QWidget;

// One host key as the window system reports it.
struct HostKeyInfo {
  uint32_t ScanCode = 0; // X11 key code (evdev code + 8); 0 when the platform gives none
  uint32_t KeySym = 0;   // X11 keysym of the layout; 0 when none
  int QtKey = 0;         // Qt::Key
  bool Keypad = false;   // Qt::KeypadModifier: the key sits on the numeric keypad
};

// The virtual-key code of a host key, 0 for a key without one: the keysym
// for the keypad, the layout's Latin letter where the key has one, the scan
// code's position for the rest of the main block, and the Qt key where the
// scan code is 0 or unknown. Shift, Ctrl and Alt come out as their left or
// right codes 0xA0..0xA5 (left when the side cannot be told).
uint8_t VirtualKeyOf(const HostKeyInfo &key);
HostKeyInfo HostKeyOf(const QKeyEvent &event);

// Modifier flag index 0..5 of a virtual key 0xA0..0xA5, else -1.
int ModifierIndexOf(uint8_t vk);

// Key events by virtual-key code. A modifier's own code (0xA0..0xA5) moves
// its flag; the handlers see it as the generic 16, 17 or 18. The Pause key
// (19) toggles the pause at its release.
void FormKeyDown(uint8_t vk);
void FormKeyUp(uint8_t vk);
// A key event of the main window; releases sent for a held, auto-repeating
// key are dropped, so each press gives one hit.
void HostKeyEvent(const QKeyEvent &event);
// The main window lost the focus: every key and modifier reads as up.
void ReleaseAllHostKeys();
// The nine modifier entries of HostKeyState from the six flags.
void RefreshModifierEntries();
// The keys HostKeyState tracks (others leave it untouched).
bool IsTrackedKey(uint8_t vk);

// Mouse buttons of the main window and the OpenGL view (Qt::MouseButton).
void FormMouseDown(int button);
void FormMouseUp(int button);
// One wheel step up (+1) or down (-1), wrapping modulo 16.
void FormMouseWheel(int steps);

// Confines the pointer to the window's client area and hides it;
// FormDblClick shows it again and frees it. The host has no pointer
// confinement Qt can reach, so the pointer is put back whenever it leaves.
void LockMouse();
void FormDblClick();
extern bool MouseLocked; // the pointer is held in the lock rectangle
// The lock rectangle for a window frame at (left, top) of that size:
// left + 8, top + 50 to left + width + 8, top + height + 28 (right and
// bottom edges excluded).
struct LockRect {
  int Left, Top, Right, Bottom;
};
LockRect LockRectFor(int left, int top, int width, int height);
// The point moved to the nearest point inside the rectangle.
void ClampToLockRect(const LockRect &r, int &x, int &y);

// Routes the key, mouse, focus and move events of window and its children to
// the handlers above and to the menus' window events.
void InstallMainWindowInput(QWidget *window);
