// The staged "keyboard.cfg" read by the program's own reader: the default
// layout presses the ZX keys a user expects and puts each hotkey on a key.
#include <gtest/gtest.h>

#include "frontend/keyboard_bindings.h"
#include "machine/machine_state.h"
#include "support/test_support.h"

namespace {

class StagedCopy {
public:
  StagedCopy() : saved_(ProgramDir) {
    folder_ = dir_.CopyStage();
    ProgramDir = folder_.string() + "/";
  }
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

  constexpr uint8_t Shift = 16, Ctrl = 17, RShift = 193, LShift = 194, LCtrl = 196;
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
      {"Ctrl+P is SYMBOL SHIFT + P", {Ctrl, LCtrl, 'P'}, {{7, 1}, {5, 0}}},
      {"Backspace is CAPS SHIFT + 0", {8}, {{0, 0}, {4, 0}}},
      {"cursor left is CAPS SHIFT + 5", {37}, {{0, 0}, {3, 4}}},
      {"cursor up is CAPS SHIFT + 7", {38}, {{0, 0}, {4, 3}}},
      {"cursor right is CAPS SHIFT + 8", {39}, {{0, 0}, {4, 2}}},
      {"cursor down is CAPS SHIFT + 6", {40}, {{0, 0}, {4, 4}}},
      {"keypad 3 is 3", {99}, {{3, 2}}},
  };
  for (const Press &p : presses) {
    SCOPED_TRACE(p.what);
    for (auto &k : HostKeyState)
      k = 0;
    for (uint8_t k : p.hostKeys)
      HostKeyState[k] = 0x80;
    BuildKeyMatrix();
    uint8_t expected[8] = {0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F, 0x1F};
    for (auto [row, bit] : p.zxKeys)
      expected[row] = static_cast<uint8_t>(expected[row] & ~(1 << bit));
    for (int row = 0; row < 8; ++row)
      EXPECT_EQ(KeyMatrix[row] & 0x1F, expected[row]) << "half-row " << row;
  }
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
        EXPECT_NE(KeyBindings[a] & 0xFF, KeyBindings[b] & 0xFF) << KeyBindingSlotName(a) << " " << KeyBindingSlotName(b);
      }
    }
  }
  EXPECT_EQ(KeyBindings[SlotSnapMenu], HostKeyCode("F1"));
}
