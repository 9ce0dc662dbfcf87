// The staged "keyboard.cfg" read by the program's own reader: the default
// layout presses the ZX keys a user expects and puts each hotkey on a key.
#include <gtest/gtest.h>

#include "frontend/keyboard_bindings.h"
#include "machine/machine_state.h"
#include "support/test_support.h"

namespace {

// Loads the keyboard layout from a private copy of the staged folder and checks it by pressing
// keys in memory. Each case marks host keys as held in HostKeyState, BuildKeyMatrix turns them
// into KeyMatrix, and all eight half-rows are compared with the expected ones. HostKeyState,
// KeyMatrix, KeyBindings and ProgramDir are globals, so the test clears the held keys itself and
// the copy object puts ProgramDir back. The copy has to be made before LoadKeyboardConfig, which
// reads the layout that the later steps use.
class StagedCopy {
public:
  // The old ProgramDir is saved in the initialiser list, before the body overwrites it.
  StagedCopy() : saved_(ProgramDir) {
    folder_ = dir_.CopyStage();
    ProgramDir = folder_.string() + "/";
  }
  // Runs also when an ASSERT leaves the test early, and before dir_ is destroyed, so ProgramDir
  // does not go on naming the temporary copy.
  ~StagedCopy() { ProgramDir = saved_; }

private:
  kvtest::TempDir dir_;
  std::filesystem::path folder_;
  std::string saved_;
};

} // namespace

TEST(StagedKeyboard, DefaultLayoutPressesTheExpectedZxKeys) {
  StagedCopy stage;
  LoadKeyboardConfig();
  EXPECT_EQ(AssignNumDigits, 1);

  // A held Shift or Ctrl is entered as two codes, the common one and the one for its side: left
  // Shift is 16 with 194, right Shift is 16 with 193. Only the second code tells the sides apart.
  constexpr uint8_t Shift = 16, Ctrl = 17, RShift = 193, LShift = 194, LCtrl = 196;
  constexpr uint8_t Semicolon = 186, Equals = 187, Comma = 188, Minus = 189, Period = 190, Slash = 191, Quote = 222;
  struct Press {
    const char *what;
    std::vector<uint8_t> hostKeys;
    std::vector<std::pair<int, int>> zxKeys; // half-row, bit
  };
  const Press presses[] = {
      {"A", {'A'}, {{1, 0}}},
      {"7", {'7'}, {{4, 3}}},
      {"Enter", {13}, {{6, 0}}},
      {"Space", {32}, {{7, 0}}},
      {"left Shift is CAPS SHIFT", {Shift, LShift}, {{0, 0}}},
      {"right Shift is SYMBOL SHIFT", {Shift, RShift}, {{7, 1}}},
      {"Ctrl+A is SYMBOL SHIFT + A", {Ctrl, LCtrl, 'A'}, {{7, 1}, {1, 0}}},
      {"Shift+A is CAPS SHIFT + A", {Shift, LShift, 'A'}, {{0, 0}, {1, 0}}},
      {"Backspace is CAPS SHIFT + 0", {8}, {{0, 0}, {4, 0}}},
      {"cursor left is CAPS SHIFT + 5", {37}, {{0, 0}, {3, 4}}},
      {"cursor up is CAPS SHIFT + 7", {38}, {{0, 0}, {4, 3}}},
      {"cursor right is CAPS SHIFT + 8", {39}, {{0, 0}, {4, 2}}},
      {"cursor down is CAPS SHIFT + 6", {40}, {{0, 0}, {4, 4}}},
      {"keypad 3 is 3", {99}, {{3, 2}}},
      // The PC's punctuation: SYMBOL SHIFT and the ZX key of the symbol, and
      // with a Shift chord neither CAPS SHIFT nor the bare key's symbol.
      {"\" (left Shift)", {Shift, LShift, Quote}, {{7, 1}, {5, 0}}},
      {"\" (right Shift)", {Shift, RShift, Quote}, {{7, 1}, {5, 0}}},
      {"'", {Quote}, {{7, 1}, {4, 3}}},
      {";", {Semicolon}, {{7, 1}, {5, 1}}},
      {":", {Shift, LShift, Semicolon}, {{7, 1}, {0, 1}}},
      {"=", {Equals}, {{7, 1}, {6, 1}}},
      {"+", {Shift, LShift, Equals}, {{7, 1}, {6, 2}}},
      {"-", {Minus}, {{7, 1}, {6, 3}}},
      {"_", {Shift, LShift, Minus}, {{7, 1}, {4, 0}}},
      {"*", {Shift, LShift, '8'}, {{7, 1}, {7, 4}}},
      {",", {Comma}, {{7, 1}, {7, 3}}},
      {"<", {Shift, LShift, Comma}, {{7, 1}, {2, 3}}},
      {".", {Period}, {{7, 1}, {7, 2}}},
      {">", {Shift, LShift, Period}, {{7, 1}, {2, 4}}},
      {"/", {Slash}, {{7, 1}, {0, 4}}},
      {"?", {Shift, LShift, Slash}, {{7, 1}, {0, 3}}},
      {"(", {Shift, LShift, '9'}, {{7, 1}, {4, 2}}},
      {")", {Shift, LShift, '0'}, {{7, 1}, {4, 1}}},
      {"$", {Shift, LShift, '4'}, {{7, 1}, {3, 3}}},
      {"!", {Shift, RShift, '1'}, {{7, 1}, {3, 0}}},
      {"@", {Shift, LShift, '2'}, {{7, 1}, {3, 1}}},
      {"#", {Shift, LShift, '3'}, {{7, 1}, {3, 2}}},
      {"%", {Shift, LShift, '5'}, {{7, 1}, {3, 4}}},
      {"^ is the up arrow", {Shift, LShift, '6'}, {{7, 1}, {6, 4}}},
      {"&", {Shift, LShift, '7'}, {{7, 1}, {4, 4}}},
  };
  for (const Press &p : presses) {
    SCOPED_TRACE(p.what);
    // Keys of the case before would otherwise still count as held and join this chord.
    for (auto &k : HostKeyState)
      k = 0;
    for (uint8_t k : p.hostKeys)
      HostKeyState[k] = 0x80;
    BuildKeyMatrix();
    // A pressed key is a 0 bit: for "7" the pair {4, 3} turns half-row 4 from 0x1F into 0x17. The
    // other half-rows stay 0x1F, so a key pressed beyond the expected ones fails the case as well.
    uint8_t expected[8] = {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
    for (auto [row, bit] : p.zxKeys)
      expected[row] = static_cast<uint8_t>(expected[row] & ~(1 << bit));
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ(KeyMatrix[row] & 0x1F, expected[row]) << "half-row " << row;
  }
  // The array is global, so no key may stay held for a test that follows in the same process.
  for (auto &k : HostKeyState)
    k = 0;

  // Every hotkey sits on its own key.
  const int hotkeys[] = {SlotNmi,       Slot2Scr,      SlotSnapMenu,   SlotPsgMenu,    SlotMaxSpeed,
                         SlotTzxPlay,   SlotTrdosMenu, SlotExit,       SlotReset,      SlotTrdosBoot,
                         SlotTrdosBoot2, SlotDebugger, SlotDebuggerGS, SlotScreenshot};
  for (int a : hotkeys) {
    EXPECT_NE(KeyBindings[a], UnboundKey) << KeyBindingSlotName(a);
    for (int b : hotkeys) {
      if (a != b) {
        // Only the low byte is compared, so two hotkeys that differ just in the higher bits still
        // count as sharing a key.
        EXPECT_NE(KeyBindings[a] & 0xFF, KeyBindings[b] & 0xFF) << KeyBindingSlotName(a) << " " << KeyBindingSlotName(b);
      }
    }
  }
  EXPECT_EQ(KeyBindings[SlotSnapMenu], HostKeyCode("F1"));
}
