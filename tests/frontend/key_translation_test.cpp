// Host keys to virtual-key codes: the main block by X11 key code, the keypad
// by keysym, letters by the layout's Latin letter, and the Qt key where the
// platform gives no scan code (the offscreen platform of these tests).
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "frontend/key_input.h"

namespace {

// Each row gives what a host key event may carry and the virtual-key code it must become. Check
// copies a row into a HostKeyInfo and compares the result of VirtualKeyOf, so the tables need no
// Qt events. Together the tables fix which source decides: a Latin letter's keysym comes before
// the key's position, keypad keysyms come before the position too, and the Qt key serves where
// scan code and keysym are both 0. The last test goes through HostKeyOf, which fills the same
// structure from a real QKeyEvent.
struct Row {
  uint32_t ScanCode; // X11 key code
  uint32_t KeySym;
  int QtKey;
  bool Keypad;
  uint8_t Want;
  const char *What;
};

// The array's bound is not part of the parameter's type, so the count comes separately. A wrong
// row is reported by its What text and the rest still run.
void Check(const Row (&rows)[], size_t n) {
  for (size_t i = 0; i < n; ++i) {
    const Row &r = rows[i];
    HostKeyInfo k;
    k.ScanCode = r.ScanCode;
    k.KeySym = r.KeySym;
    k.QtKey = r.QtKey;
    k.Keypad = r.Keypad;
    EXPECT_EQ(VirtualKeyOf(k), r.Want) << r.What;
  }
}

// Takes the count from the array itself, so rows must be a true array; with a pointer the division
// would give a wrong count.
#define CHECK_ROWS(rows) Check(rows, sizeof rows / sizeof rows[0])

TEST(KeyTranslation, MainBlockByScanCodeOnAUsLayout) {
  // Shift, Control and Alt keep their sides: key code 50 gives 0xA0 and 62 gives 0xA1. Key code
  // 108 is listed with two keysyms, since layouts with AltGr report ISO_Level3_Shift there, and
  // both must give right Alt, 0xA5.
  static const Row rows[] = {
      {9, 0xFF1B, Qt::Key_Escape, false, 27, "Escape"},
      {10, '1', Qt::Key_1, false, '1', "1"},
      {19, '0', Qt::Key_0, false, '0', "0"},
      {20, '-', Qt::Key_Minus, false, 0xBD, "minus"},
      {21, '=', Qt::Key_Equal, false, 0xBB, "equal"},
      {22, 0xFF08, Qt::Key_Backspace, false, 8, "BackSpace"},
      {23, 0xFF09, Qt::Key_Tab, false, 9, "Tab"},
      {24, 'q', Qt::Key_Q, false, 'Q', "q"},
      {34, '[', Qt::Key_BracketLeft, false, 0xDB, "bracketleft"},
      {36, 0xFF0D, Qt::Key_Return, false, 13, "Return"},
      {37, 0xFFE3, Qt::Key_Control, false, 0xA2, "Control_L"},
      {47, ';', Qt::Key_Semicolon, false, 0xBA, "semicolon"},
      {48, '\'', Qt::Key_Apostrophe, false, 0xDE, "apostrophe"},
      {49, '`', Qt::Key_QuoteLeft, false, 0xC0, "grave"},
      {50, 0xFFE1, Qt::Key_Shift, false, 0xA0, "Shift_L"},
      {51, '\\', Qt::Key_Backslash, false, 0xDC, "backslash"},
      {59, ',', Qt::Key_Comma, false, 0xBC, "comma"},
      {60, '.', Qt::Key_Period, false, 0xBE, "period"},
      {61, '/', Qt::Key_Slash, false, 0xBF, "slash"},
      {62, 0xFFE2, Qt::Key_Shift, false, 0xA1, "Shift_R"},
      {64, 0xFFE9, Qt::Key_Alt, false, 0xA4, "Alt_L"},
      {65, ' ', Qt::Key_Space, false, 32, "space"},
      {66, 0xFFE5, Qt::Key_CapsLock, false, 20, "Caps_Lock"},
      {67, 0xFFBE, Qt::Key_F1, false, 0x70, "F1"},
      {76, 0xFFC7, Qt::Key_F10, false, 0x79, "F10"},
      {96, 0xFFC9, Qt::Key_F12, false, 0x7B, "F12"},
      {78, 0xFF14, Qt::Key_ScrollLock, false, 0x91, "Scroll_Lock"},
      {94, '<', Qt::Key_Less, false, 0xE2, "less (ISO key)"},
      {105, 0xFFE4, Qt::Key_Control, false, 0xA3, "Control_R"},
      {108, 0xFFEA, Qt::Key_Alt, false, 0xA5, "Alt_R"},
      {108, 0xFE03, Qt::Key_AltGr, false, 0xA5, "ISO_Level3_Shift on the right Alt"},
      {110, 0xFF50, Qt::Key_Home, false, 0x24, "Home"},
      {111, 0xFF52, Qt::Key_Up, false, 0x26, "Up"},
      {113, 0xFF51, Qt::Key_Left, false, 0x25, "Left"},
      {114, 0xFF53, Qt::Key_Right, false, 0x27, "Right"},
      {116, 0xFF54, Qt::Key_Down, false, 0x28, "Down"},
      {118, 0xFF63, Qt::Key_Insert, false, 0x2D, "Insert"},
      {119, 0xFFFF, Qt::Key_Delete, false, 0x2E, "Delete"},
      {127, 0xFF13, Qt::Key_Pause, false, 0x13, "Pause"},
      {133, 0xFFEB, Qt::Key_Meta, false, 0x5B, "Super_L"},
      {107, 0xFF61, Qt::Key_Print, false, 0x2C, "Print"},
  };
  CHECK_ROWS(rows);
}

TEST(KeyTranslation, LettersFollowTheLayoutOtherKeysTheirPosition) {
  // Key code 24 shows the order of the sources. With keysym 'a' it gives 'A', although a US
  // keyboard has Q there; with a Cyrillic keysym, which names no Latin letter, it falls back to
  // the position and gives 'Q'. Symbols do not count as letters, so '&' on key code 10 gives '1'.
  static const Row rows[] = {
      // French: A where a US keyboard has Q, and the digit row's symbols
      {24, 'a', Qt::Key_A, false, 'A', "AZERTY a"},
      {38, 'q', Qt::Key_Q, false, 'Q', "AZERTY q"},
      {10, '&', Qt::Key_Ampersand, false, '1', "AZERTY ampersand on the 1 key"},
      // German: Y and Z swapped
      {29, 'z', Qt::Key_Z, false, 'Z', "QWERTZ z"},
      {52, 'y', Qt::Key_Y, false, 'Y', "QWERTZ y"},
      // held Shift gives the upper-case keysym
      {38, 'A', Qt::Key_A, false, 'A', "shifted A"},
      // Russian: no Latin letter, so the key's US position
      {38, 0x6C6, 0x424, false, 'A', "Cyrillic_ef"},
      {24, 0x6CA, 0x419, false, 'Q', "Cyrillic_shorti"},
  };
  CHECK_ROWS(rows);
}

TEST(KeyTranslation, KeypadByKeysymWithAndWithoutNumLock) {
  // The key code alone cannot decide here: 79 is 0x67 with the keysym KP_7 but 0x24, Home, with
  // KP_Home. Only with a keysym of 0 does the position count, as when 90 gives 0x60. The keypad's
  // Enter shares code 13 with Return.
  static const Row rows[] = {
      {90, 0xFFB0, Qt::Key_0, true, 0x60, "KP_0"},
      {79, 0xFFB7, Qt::Key_7, true, 0x67, "KP_7"},
      {81, 0xFFB9, Qt::Key_9, true, 0x69, "KP_9"},
      {63, 0xFFAA, Qt::Key_Asterisk, true, 0x6A, "KP_Multiply"},
      {86, 0xFFAB, Qt::Key_Plus, true, 0x6B, "KP_Add"},
      {82, 0xFFAD, Qt::Key_Minus, true, 0x6D, "KP_Subtract"},
      {91, 0xFFAE, Qt::Key_Period, true, 0x6E, "KP_Decimal"},
      {106, 0xFFAF, Qt::Key_Slash, true, 0x6F, "KP_Divide"},
      {104, 0xFF8D, Qt::Key_Enter, true, 13, "KP_Enter"},
      {77, 0xFF7F, Qt::Key_NumLock, false, 0x90, "Num_Lock"},
      // Num Lock off: the cursor block
      {79, 0xFF95, Qt::Key_Home, true, 0x24, "KP_Home"},
      {80, 0xFF97, Qt::Key_Up, true, 0x26, "KP_Up"},
      {84, 0xFF9D, Qt::Key_Clear, true, 0x0C, "KP_Begin"},
      {89, 0xFF9B, Qt::Key_PageDown, true, 0x22, "KP_Next"},
      {91, 0xFF9F, Qt::Key_Delete, true, 0x2E, "KP_Delete"},
      // no keysym: the key's position
      {90, 0, 0, false, 0x60, "keypad 0 by position"},
      {87, 0, 0, false, 0x61, "keypad 1 by position"},
  };
  CHECK_ROWS(rows);
}

TEST(KeyTranslation, QtKeysWhereThePlatformGivesNoScanCode) {
  // With no native codes, the Keypad flag is what separates equal Qt keys: Key_5 gives 0x65 on the
  // keypad and '5' elsewhere, and Key_Plus gives 0x6B or 0xBB. Modifiers count as the left ones
  // because the side is unknown. A shifted symbol maps to its US key, so Key_At gives '2', and a
  // key that has no code gives 0.
  static const Row rows[] = {
      {0, 0, Qt::Key_A, false, 'A', "A"},
      {0, 0, Qt::Key_Z, false, 'Z', "Z"},
      {0, 0, Qt::Key_5, false, '5', "5"},
      {0, 0, Qt::Key_5, true, 0x65, "keypad 5"},
      {0, 0, Qt::Key_Plus, true, 0x6B, "keypad plus"},
      {0, 0, Qt::Key_Plus, false, 0xBB, "plus on the main block"},
      {0, 0, Qt::Key_Asterisk, true, 0x6A, "keypad asterisk"},
      {0, 0, Qt::Key_Enter, true, 13, "keypad Enter"},
      {0, 0, Qt::Key_Return, false, 13, "Return"},
      {0, 0, Qt::Key_Space, false, 32, "Space"},
      {0, 0, Qt::Key_Escape, false, 27, "Escape"},
      {0, 0, Qt::Key_Backspace, false, 8, "Backspace"},
      {0, 0, Qt::Key_Tab, false, 9, "Tab"},
      {0, 0, Qt::Key_Left, false, 0x25, "Left"},
      {0, 0, Qt::Key_F10, false, 0x79, "F10"},
      {0, 0, Qt::Key_Pause, false, 0x13, "Pause"},
      {0, 0, Qt::Key_Shift, false, 0xA0, "Shift (left)"},
      {0, 0, Qt::Key_Control, false, 0xA2, "Control (left)"},
      {0, 0, Qt::Key_Alt, false, 0xA4, "Alt (left)"},
      {0, 0, Qt::Key_Meta, false, 0x5B, "Meta"},
      {0, 0, Qt::Key_At, false, '2', "at (shifted 2)"},
      {0, 0, Qt::Key_VolumeUp, false, 0, "a key without a code"},
  };
  CHECK_ROWS(rows);
}

TEST(KeyTranslation, TheEventsNativeCodesAreUsed) {
  // Scan code, then keysym, then the Qt key, as a window system event carries them.
  QKeyEvent azertyA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 24, 'a', 0);
  // The keysym 'a' must win over key code 24, whose position alone would give 'Q'.
  EXPECT_EQ(VirtualKeyOf(HostKeyOf(azertyA)), 'A');
  QKeyEvent rightShift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 62, 0xFFE2, 0);
  // Only the native codes tell the side; from the Qt key alone this would be left Shift, 0xA0.
  EXPECT_EQ(VirtualKeyOf(HostKeyOf(rightShift)), 0xA1);
  QKeyEvent keypad(QEvent::KeyPress, Qt::Key_3, Qt::KeypadModifier);
  // This event has no native codes, so KeypadModifier has to reach the Keypad flag. Without it the
  // result would be '3' (0x33), not 0x63.
  EXPECT_EQ(VirtualKeyOf(HostKeyOf(keypad)), 0x63);
}

} // namespace
