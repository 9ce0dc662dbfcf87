// The staged "keyboard.cfg" on the running free ROM: `load ""` typed with
// the PC's own keys (Shift+' for the double quote) reaches the edit line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/keyboard_bindings.h"
#include "support/headless_machine.h"

namespace {

constexpr uint8_t Shift = 16, LShift = 194, Quote = 222;

TEST(StagedKeyboardTyping, LoadWithTheDoubleQuoteKey) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  m.RunFrames(150);
  ASSERT_NE(m.ScreenRow(23).find("Nine Tiles"), std::string::npos) << m.ScreenRow(23);
  const std::vector<std::vector<uint8_t>> keys = {{'L'}, {'O'}, {'A'}, {'D'}, {' '},
                                                  {Shift, LShift, Quote}, {Shift, LShift, Quote}};
  for (const auto &k : keys)
    m.PressKeys(k);
  std::string screen;
  for (int row = 0; row < 24; ++row)
    screen += m.ScreenRow(row) + "\n";
  EXPECT_NE(screen.find("load \"\""), std::string::npos) << screen;
}

} // namespace
