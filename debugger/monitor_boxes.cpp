#include "debugger/monitor_boxes.h"

#include <optional>
#include <utility>

#include "cpu/byte_text.h"
#include "frontend/text_screen.h"

namespace {

// Saves the screen for the life of a box and puts it back at the end.
class ScreenKept {
public:
  ScreenKept() { SaveTextScreen(SavedTextScreen); }
  ~ScreenKept() { RestoreTextScreen(SavedTextScreen); }
  ScreenKept(const ScreenKept &) = delete;
  ScreenKept &operator=(const ScreenKept &) = delete;
};

// One pass of a box's loop after it has drawn itself: show it, take a key.
uint8_t NextKey(uint8_t &extended) {
  PresentMenuScreen();
  const uint8_t key = ReadMenuKey(extended);
  ClearHostKeys();
  return key;
}

bool IsHexDigit(uint8_t key) { return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'F'); }

// "#" and hex digits, or decimal digits; -1 for nothing usable.
int32_t FieldValue(const std::string &text) {
  if (text.empty() || text == "#")
    return -1;
  const int32_t v = text[0] == '#' ? HexToInt(std::string_view(text).substr(1)) : DecToIntStrict(text);
  return v < -1 ? -1 : v;
}

// The loop of a box with a one-line field, the screen kept around it:
// Backspace, Enter (the text) and Esc (nothing); draw shows the box with
// the text, takes says whether a key goes into the field. Extended keys
// are passed over.
template <class Draw, class Takes>
std::optional<std::string> EditField(std::string text, Draw draw, Takes takes) {
  ScreenKept kept;
  for (;;) {
    draw(text);
    uint8_t ext;
    const uint8_t key = NextKey(ext);
    if (ext)
      continue;
    if (key == 0x08) {
      if (!text.empty())
        text.pop_back();
    } else if (key == 0x0D) {
      return text;
    } else if (key == 0x1B) {
      return std::nullopt;
    } else if (takes(text, key)) {
      text += static_cast<char>(key);
    }
  }
}

// The three number boxes: the field holds at most maxChars characters;
// cellMarks lets the cell editor's end marks in.
int32_t NumberBox(int column, int row, uint8_t frameAttr, int fieldWidth, size_t maxChars, std::string text,
                  bool cellMarks) {
  const std::optional<std::string> entered = EditField(
      std::move(text),
      [&](const std::string &t) {
        DrawFrameBox(row, column, 1, 7, frameAttr, 1, ' ');
        FillTextRect(row, column + 1, 1, fieldWidth, 0x1E, ' ');
        PrintAt(row, column + 1, 0x1F, t);
      },
      [&](const std::string &t, uint8_t key) {
        if (t.size() >= maxChars)
          return false;
        const bool mark = key == '(' || key == ')' || key == '+' || key == ',' || key == '.';
        return IsHexDigit(key) || (cellMarks && mark && !t.empty() && t[0] == '#');
      });
  return entered ? FieldValue(*entered) : -1;
}

} // namespace

int32_t InputWordBox(int column, int row, uint8_t frameAttr) {
  return NumberBox(column, row, frameAttr, 5, 5, "#", false);
}

int32_t InputByteBox(int column, int row, uint8_t frameAttr) {
  return NumberBox(column, row, frameAttr, 3, 3, "#", false);
}

int32_t InputMemCell(int column, int row, uint8_t frameAttr, uint8_t firstChar) {
  return NumberBox(column, row, frameAttr, 3, 3, std::string("#") + static_cast<char>(firstChar), true);
}

std::string MonitorLineInput(uint8_t firstChar) {
  return EditField(
             std::string(1, static_cast<char>(firstChar)),
             [](const std::string &t) {
               DrawFrameBox(9, 20, 3, 40, 0x5F, 1, ' ');
               FillTextRect(10, 21, 1, 38, 0x1E, ' ');
               PrintAt(10, 21, 0x1F, t);
             },
             [](const std::string &t, uint8_t key) { return key >= 32 && t.size() < 38; })
      .value_or("");
}

bool ConfirmRemoveBreakpoints() {
  ScreenKept kept;
  for (;;) {
    DrawFrameBox(12, 24, 3, 32, 0x5A, 1, ' ');
    DrawShadow(12, 24, 3, 32);
    PrintAt(13, 26, 0x5A, " REMOVE BREAKPOINTS (Y/N)?");
    uint8_t ext;
    const uint8_t key = NextKey(ext);
    if (ext)
      continue;
    if (key == 'Y' || key == 'y')
      return true;
    if (key == 'N' || key == 'n')
      return false;
  }
}

void BadMnemonicBox() {
  ScreenKept kept;
  for (;;) {
    DrawFrameBox(9, 25, 3, 20, 0x40, 1, ' ');
    FillTextRect(9, 25, 3, 20, 0x40, ' ');
    PrintAt(10, 29, 0x4E, "BAD MNEMONIC");
    uint8_t ext;
    const uint8_t key = NextKey(ext);
    // Taken whatever the extended flag says, so Up (72, "H") closes it too.
    if (key == 13 || key == 27 || key == 32 || key == 35 || (key >= 48 && key <= 57) || (key >= 65 && key <= 90) ||
        (key >= 97 && key <= 122))
      return;
  }
}
