// The monitors' input boxes driven by scripted keys: what each returns for
// the texts typed into it, which keys it ignores, where it draws its field,
// and that the screen under it (cells and pixels) is whole again after it.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "debugger/monitor.h"
#include "frontend/menu_script.h"
#include "frontend/text_screen.h"

using namespace menutest;

namespace {

// One row of the table: a box to open, the chords to feed it, and what must come back. All results
// are compared as text, so boxes that give numbers, a line or nothing fit the same table.
struct BoxCase {
  const char *name;
  // Called once per case inside the loop, after the screen is filled and the script set up;
  // building the table opens no box.
  std::function<std::string()> open; // runs the box, gives its result as text
  // One inner vector per key press, holding one key or a modifier and its key.
  std::vector<std::vector<int>> keys;
  std::string result;
  // Both count from 1, so the check subtracts 1 before indexing TextScreen.
  int fieldRow, fieldCol; // where the box shows its first character at the first read
  uint8_t fieldChar, fieldAttr;
};

std::string Num(int32_t v) { return std::to_string(v); }

// Turns each character into one chord. Digits and capitals serve as their own key codes, so
// letters must be typed in upper case; the marks above the default case stand for keys that have
// no such character.
std::vector<std::vector<int>> Keys(const std::string &typed) {
  std::vector<std::vector<int>> k;
  for (char c : typed) {
    switch (c) {
    case '<': k.push_back({VkBack}); break;
    case '\n': k.push_back({VkEnter}); break;
    case '~': k.push_back({VkEsc}); break;
    case '^': k.push_back({VkUp}); break;     // extended 72, the code of "H"
    case '!': k.push_back({VkF1}); break;     // extended 59
    case '(': k.push_back({VkShift, '9'}); break;
    case ')': k.push_back({VkShift, '0'}); break;
    case ',': k.push_back({VkComma}); break;
    case '@': k.push_back({VkCtrl, 'A'}); break; // code 1
    default: k.push_back({static_cast<unsigned char>(c)}); break;
    }
  }
  return k;
}

// The box takes its column before its row: in Byte below, 3 and 12 put the "#" at row 12, column
// 4, one cell right of the given column.
std::function<std::string()> Word() {
  return [] { return Num(InputWordBox(20, 20, 0x5F)); };
}
std::function<std::string()> Byte() {
  return [] { return Num(InputByteBox(3, 12, 0x3F)); };
}
// The first character is captured by value because the returned function runs long after this call
// has ended.
std::function<std::string()> Cell(uint8_t first) {
  return [first] { return Num(InputMemCell(24, 5, 0x5F, first)); };
}
std::function<std::string()> Line(uint8_t first) {
  return [first] { return MonitorLineInput(first); };
}

// A screen with something on every cell, so a missed restore shows.
void BusyScreen() {
  MenuBackground();
  // Letter and attribute both change with the row, so a row put back at the wrong height also
  // shows. Row 1 stays as MenuBackground left it.
  for (int r = 2; r <= 24; ++r)
    PrintAt(r, 1, static_cast<uint8_t>(r * 7), std::string(80, static_cast<char>('A' + r)));
}

} // namespace

TEST(MonitorBoxes, ResultsIgnoredKeysAndTheScreenUnderThem) {
  // The "#" is already in the field and makes the digits hex; "<" deletes it and leaves decimal.
  // In a cell box it counts towards the three characters: "#1" plus "23" keeps "#12", which is
  // 0x12. With "<<(12" both the 1 and the "#" go, the bracket is ignored, and decimal 12 remains.
  const BoxCase cases[] = {
      {"word: # alone", Word(), Keys("\n"), "-1", 20, 21, '#', 0x1F},
      {"word: emptied", Word(), Keys("<\n"), "-1", 20, 21, '#', 0x1F},
      {"word: #FFFF", Word(), Keys("FFFF\n"), "65535", 20, 21, '#', 0x1F},
      {"word: a fifth digit is ignored", Word(), Keys("12345\n"), Num(0x1234), 20, 21, '#', 0x1F},
      {"word: decimal 65535", Word(), Keys("<65535\n"), "65535", 20, 21, '#', 0x1F},
      {"word: decimal 70000 for the caller to refuse", Word(), Keys("<70000\n"), "70000", 20, 21, '#', 0x1F},
      {"word: a letter without the #", Word(), Keys("<1A\n"), "-1", 20, 21, '#', 0x1F},
      {"word: Esc", Word(), Keys("12~"), "-1", 20, 21, '#', 0x1F},
      {"word: arrows, F-keys and marks are ignored", Word(), Keys("^!(,1\n"), "1", 20, 21, '#', 0x1F},
      {"byte: a third digit is ignored", Byte(), Keys("123\n"), Num(0x12), 12, 4, '#', 0x1F},
      {"byte: decimal", Byte(), Keys("<255\n"), "255", 12, 4, '#', 0x1F},
      {"cell: #1( ends the digits", Cell('1'), Keys("(\n"), "1", 5, 25, '#', 0x1F},
      {"cell: no marks without the #", Cell('1'), Keys("<<(12\n"), "12", 5, 25, '#', 0x1F},
      {"cell: three characters at most", Cell('1'), Keys("23\n"), Num(0x12), 5, 25, '#', 0x1F},
      {"cell: Esc", Cell('A'), Keys("~"), "-1", 5, 25, '#', 0x1F},
      {"line: typed after its letter", Line('L'), Keys("D A,1\n"), "LD A,1", 10, 21, 'L', 0x1F},
      {"line: arrows and F-keys are ignored", Line('N'), Keys("^!OP\n"), "NOP", 10, 21, 'N', 0x1F},
      {"line: the first letter can go", Line('X'), Keys("<NOP\n"), "NOP", 10, 21, 'X', 0x1F},
      {"line: Esc", Line('L'), Keys("D~"), "", 10, 21, 'L', 0x1F},
      {"line: 38 characters at most", Line('A'), Keys(std::string(40, 'B') + "\n"), "A" + std::string(37, 'B'), 10,
       21, 'A', 0x1F},
      {"confirm: only Y or N ends it", [] { return Num(ConfirmRemoveBreakpoints()); }, Keys("~\nAN"), "0", 13, 26,
       ' ', 0x5A},
      {"confirm: yes", [] { return Num(ConfirmRemoveBreakpoints()); }, Keys("Y"), "1", 13, 27, 'R', 0x5A},
      {"error box: not F1 or Ctrl+A, but Up", [] { BadMnemonicBox(); return std::string("closed"); }, Keys("!@^"),
       "closed", 10, 29, 'B', 0x4E},
      {"error box: Space", [] { BadMnemonicBox(); return std::string("closed"); }, Keys(" "), "closed", 10, 29, 'B',
       0x4E},
      {"error box: a digit", [] { BadMnemonicBox(); return std::string("closed"); }, Keys("7"), "closed", 10, 29, 'B',
       0x4E},
  };
  // The AfterRead lambda captures nothing, so it reaches the case and its flag through statics.
  // They outlive each pass and must be set again before every box.
  static const BoxCase *current = nullptr;
  static bool fieldSeen = false;
  for (const BoxCase &c : cases) {
    SCOPED_TRACE(c.name);
    BusyScreen();
    // Both copies are taken after the fill and before the box opens, so they hold exactly what
    // closing it must bring back.
    std::vector<uint8_t> cells(TextScreenBytes);
    std::memcpy(cells.data(), TextScreen, TextScreenBytes);
    const std::vector<uint32_t> pixels(MenuPixels, MenuPixels + MenuPixelWidth * MenuPixelHeight);
    current = &c;
    fieldSeen = false;
    std::string result;
    {
      MenuScript script;
      for (const auto &chord : c.keys) {
        if (chord.size() == 1)
          script.Press(chord[0]);
        else
          script.Press({chord[0], chord[1]});
      }
      script.AfterRead = [](int read) {
        // At read 0 the field still shows its opening text, which is why cases that begin with "<"
        // expect "#" too. A box that never reads a key leaves the flag false and fails.
        if (read == 0) {
          const TextCell &cell = TextScreen[current->fieldRow - 1][current->fieldCol - 1];
          fieldSeen = cell.Ch == current->fieldChar && cell.Attr == current->fieldAttr;
        }
      };
      result = c.open();
      // Leftover keys mean a key that should be ignored closed the box: "~\nAN" must get past Esc,
      // Enter and A before N gives 0.
      EXPECT_TRUE(script.Finished()) << "the box ended before the script";
    }
    EXPECT_EQ(result, c.result);
    EXPECT_TRUE(fieldSeen) << "the box's field is not where it belongs";
    EXPECT_EQ(std::memcmp(cells.data(), TextScreen, TextScreenBytes), 0) << "the cells under the box changed";
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.end(), MenuPixels)) << "the picture under the box changed";
  }
}
