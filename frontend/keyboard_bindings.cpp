/*
 * Turns the key names of "keyboard.cfg" into host key codes bound to slots, and the host keys held
 * down into the ZX key matrix. LoadKeyboardConfig finds the chosen key set, runs its lines through
 * ParseNameValue and HostKeyCode and fills KeyBindings. BuildKeyMatrix later tests those codes
 * against HostKeyState through HostKeyDown. Both sides meet in the slot index, which is the same
 * in KeyBindings and in the list from Slots. The parser leaves its results in the Cfg globals,
 * which describe the last line parsed. The configuration has to be loaded first, as loading is
 * what marks slots as unbound.
 */
#include "frontend/keyboard_bindings.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/machine_state.h"

// Indexed by virtual-key code, with right and left Shift, Ctrl and Alt at 193 to 198. Bit 7 set
// means the key is held.
std::atomic<uint8_t> HostKeyState[256];
std::atomic<uint8_t> HostKeyHits[256];
// One code per slot: the base key in the low 8 bits, and above them 0 for a bare key, 1 for Alt, 2
// for Ctrl or 3 for Shift.
uint32_t KeyBindings[KeyBindingSlotCount];
uint8_t AssignNumDigits = 0;
// Active low: a cleared bit among bits 0 to 4 is a pressed key.
uint8_t KeyMatrix[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

int CfgLineNumber = 0;
std::string CfgLinePosText;
std::string CfgVarName;
std::string CfgValueText;
// 1 for yes, 0 for no, 255 when the value is neither.
uint8_t CfgBoolValue = 255;

namespace {

// A ZX key as row * 8 + bit of KeyMatrix.
constexpr uint8_t ZxCaps = 0 * 8 + 0, ZxSym = 7 * 8 + 1, ZxEnter = 6 * 8 + 0, ZxSpace = 7 * 8 + 0;

// The bytes \001 to \004 hold the places of CAPS SHIFT, ENTER, SPACE and SYMBOL SHIFT, which have
// no character here. 'N' is row 7, bit 3, so it gives 59.
uint8_t ZxKey(char c) {
  static const char *const rows[8] = {"\001ZXCV", "ASDFG", "QWERT", "12345", "09876", "POIUY", "\002LKJH", "\003\004MNB"};
  for (int r = 0; r < 8; ++r)
    for (int b = 0; b < 5; ++b)
      if (rows[r][b] == c)
        return static_cast<uint8_t>(r * 8 + b);
  return 0xFF;
}

// keys[0] decides: a slot with 0xFF there never presses a matrix key.
struct SlotInfo {
  std::string name;
  uint8_t keys[3]; // ZX keys pressed by the slot, 0xFF = none
};

// The order is part of the interface, because positions index KeyBindings. The 17 names of the
// first loop put CAPSSHIFT at index 17, and the whole list has 175 entries; SlotCapsShift and
// KeyBindingSlotCount must agree with that when a slot is added.
std::vector<SlotInfo> BuildSlots() {
  std::vector<SlotInfo> s;
  auto add = [&](std::string name, uint8_t a = 0xFF, uint8_t b = 0xFF, uint8_t c = 0xFF) {
    s.push_back({std::move(name), {a, b, c}});
  };
  // Hotkeys and the slots that are read but do nothing.
  for (const char *n : {"NMI", "2SCR", "TOGGLEFULLWINSCR", "SNAPMENU", "PSGMENU", "MAXSPEED", "TZXPLAY",
                        "TRDOSMENU", "EXIT", "RESET", "TRDOSBOOT", "TRDOSBOOT2", "DEBUGGER", "DEBUGGERGS",
                        "SCREENSHOT", "GRAPH", "CAPSLOCK"})
    add(n);
  add("CAPSSHIFT", ZxCaps);
  add("SYMSHIFT", ZxSym);
  add("EXTMODE", ZxCaps, ZxSym);
  add("EDIT");
  add("LEFT", ZxCaps, ZxKey('5'));
  add("RIGHT", ZxCaps, ZxKey('8'));
  add("UP", ZxCaps, ZxKey('7'));
  add("DOWN", ZxCaps, ZxKey('6'));
  add("BACKSPACE");
  add(",", ZxSym, ZxKey('N'));
  add(".", ZxSym, ZxKey('M'));
  add("/", ZxSym, ZxKey('V'));
  const std::string digits = "0123456789", letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Adds 36 slots, the digits and then the letters. "CAPS+SYM_A", for example, presses A together
  // with both shifts.
  auto group = [&](const std::string &prefix, uint8_t m1, uint8_t m2) {
    for (char c : digits)
      add(prefix + c, ZxKey(c), m1, m2);
    for (char c : letters)
      add(prefix + c, ZxKey(c), m1, m2);
  };
  group("", 0xFF, 0xFF);
  group("SYM_", ZxSym, 0xFF);
  group("CAPS_", ZxCaps, 0xFF);
  group("CAPS+SYM_", ZxCaps, ZxSym);
  add("SPACE", ZxSpace);
  add("ENTER", ZxEnter);
  return s;
}

const std::vector<SlotInfo> &Slots() {
  static const std::vector<SlotInfo> slots = BuildSlots();
  return slots;
}

struct KeyName {
  const char *name;
  uint16_t code;
};

// Names are in capitals because the parser raises unquoted values to upper case. The sided
// modifiers use the entries that RefreshModifierEntries fills.
const KeyName BaseKeyNames[] = {
    {"BACKSPACE", 8}, {"TAB", 9},        {"ENTER", 13},    {"SHIFT", 16},    {"CTRL", 17},     {"ALT", 18},
    {"PAUSE", 19},    {"CAPSLOCK", 20},  {"ESCAPE", 27},   {"SPACE", 32},    {"PGUP", 33},     {"PGDOWN", 34},
    {"END", 35},      {"HOME", 36},      {"LEFT", 37},     {"UP", 38},       {"RIGHT", 39},    {"DOWN", 40},
    {"PRINTSCR", 44}, {"INSERT", 45},    {"DELETE", 46},   {"NUM*", 106},    {"NUM+", 107},    {"NUM-", 109},
    {"NUM.", 110},    {"NUM/", 111},     {"NUMLOCK", 144}, {"SCROLL", 145},  {":", 186},       {"+", 187},
    {",", 188},       {"-", 189},        {".", 190},       {"/", 191},       {"~", 192},       {"[", 219},
    {"\\", 220},      {"]", 221},        {"\"", 222},      {"'", 222},       {"OEM102", 226},  {"RSHIFT", 193},  {"LSHIFT", 194},
    {"RCTRL", 195},   {"LCTRL", 196},    {"RALT", 197},    {"LALT", 198},
};

// Returns 0 for an unknown name. "NUM7" gives 96 + 7 = 103 and "F5" gives 111 + 5 = 116.
uint16_t BaseKeyCode(const std::string &name) {
  for (const KeyName &k : BaseKeyNames)
    if (name == k.name)
      return k.code;
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
    return static_cast<uint16_t>(48 + name[0] - '0');
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z')
    return static_cast<uint16_t>(65 + name[0] - 'A');
  if (name.size() == 4 && name.compare(0, 3, "NUM") == 0 && name[3] >= '0' && name[3] <= '9')
    return static_cast<uint16_t>(96 + name[3] - '0');
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < name.size(); ++i) {
      if (name[i] < '0' || name[i] > '9')
        return 0;
      n = n * 10 + (name[i] - '0');
      if (n > 12) // past F12: an unknown name, however many digits follow
        return 0;
    }
    // The test on name[1] refuses a leading zero, so "F05" is unknown.
    if (name[1] != '0' && n >= 1 && n <= 12)
      return static_cast<uint16_t>(111 + n);
  }
  return 0;
}

// Such a byte ends the line wherever it stands, even between quotes.
bool IsCommentByte(unsigned char c) { return c == '#' || c == ';' || (c >= 0xB0 && c <= 0xDF); }

[[noreturn]] void CfgFatal(const std::string &text) { FatalError(text + CfgLinePosText); }

// Reads one line of the file (the end-of-line characters removed, cut to 255).
bool ReadCfgLine(std::istream &in, std::string &line) {
  if (!std::getline(in, line))
    return false;
  // The file is opened in binary mode, so a CR before the line feed is still present and would end
  // up in the value.
  if (!line.empty() && line.back() == '\r')
    line.pop_back();
  if (line.size() > 255)
    line.resize(255);
  ++CfgLineNumber;
  return true;
}

} // namespace

std::string KeyBindingSlotName(int slot) {
  return slot >= 0 && slot < KeyBindingSlotCount ? Slots()[slot].name : std::string();
}

// Takes one prefix at most: "CTRL+A" gives 65 + 512 = 577, while "ALT+CTRL+A" leaves the base
// "CTRL+A", which is unknown and gives 0.
uint16_t HostKeyCode(const std::string &name) {
  static const struct {
    const char *prefix;
    uint16_t add;
  } prefixes[] = {{"ALT+", 256}, {"CTRL+", 512}, {"SHIFT+", 768}};
  for (const auto &p : prefixes) {
    std::string pre = p.prefix;
    if (name.size() > pre.size() && name.compare(0, pre.size(), pre) == 0) {
      std::string base = name.substr(pre.size());
      if (base == "ALT" || base == "LALT" || base == "RALT")
        return 0;
      uint16_t code = BaseKeyCode(base);
      return code ? static_cast<uint16_t>(code + p.add) : 0;
    }
  }
  return BaseKeyCode(name);
}

// 577 splits into key 65 and modifier 577 >> 8 = 2, which is Ctrl (17). A bare code ignores
// modifiers, so a binding to A is also down during Ctrl+A.
bool HostKeyDown(uint32_t code) {
  if (code <= 255)
    return HostKeyState[code].load(std::memory_order_relaxed) & 0x80;
  if (code > 1023)
    return false;
  static const uint8_t modifierKey[4] = {0, 18, 17, 16};
  return (HostKeyState[code & 255].load(std::memory_order_relaxed) & 0x80) &&
         (HostKeyState[modifierKey[code >> 8]].load(std::memory_order_relaxed) & 0x80);
}

// The hit was recorded at the key's release, but the modifier is tested now, so a chord counts
// only if its modifier is still held at this call. The hit is not cleared here.
bool HostKeyHit(uint32_t code) {
  if (code > 1023)
    return false;
  if (HostKeyHits[code & 255].load(std::memory_order_relaxed) == 0)
    return false;
  if (code <= 255)
    return true;
  static const uint8_t modifierKey[4] = {0, 18, 17, 16};
  return HostKeyState[modifierKey[code >> 8]].load(std::memory_order_relaxed) & 0x80;
}

// Returns true with name and value in the Cfg globals, and false for blank lines, comments and
// lines without '='. The line "left = shift+a ; x" gives "LEFT" and "SHIFT+A". Malformed lines end
// the program through CfgFatal.
bool ParseNameValue(int lineNumber, const std::string &line) {
  CfgLinePosText = " line " + std::to_string(lineNumber) + ".";
  if (line.empty())
    return false;
  CfgVarName.clear();
  CfgValueText.clear();
  const size_t len = line.size();
  size_t p = 0;

  // Name phase.
  int state = 0;
  for (;;) {
    if (p >= len) {
      // A name without '=' is no error here, which is how a bare line such as [KEYSETEND] passes.
      if (state == 1 || state == 2)
        return false;
      return false; // comment
    }
    unsigned char c = static_cast<unsigned char>(line[p]);
    // Two slashes start a comment; a single one is an ordinary name character, so the slot "/" can
    // be bound.
    if (p + 1 < len && line[p] == '/' && line[p + 1] == '/') {
      if (state == 0)
        return false;
      CfgFatal("syntax error, '=' missing at");
    }
    if (c == '\t' || c == ' ') {
      if (state == 1)
        state = 2;
    } else if (IsCommentByte(c)) {
      return false;
    } else if (c == '=') {
      if (state == 0)
        CfgFatal("found '=', but variable not found,");
      ++p;
      break;
    } else {
      if (state == 2)
        CfgFatal("syntax error (missing '='?),");
      state = 1;
      if (c >= 'a' && c <= 'z')
        c = static_cast<unsigned char>(c - 32);
      CfgVarName += static_cast<char>(c);
    }
    ++p;
  }

  // Value phase.
  if (p >= len)
    CfgFatal("value missing,");
  // 0 is before the value, 1 inside it, 2 after a blank that ended it. quote is 0 before any
  // quote, 1 inside a quoted string, 2 after the closing one.
  state = 0;
  int quote = 0;
  for (; p < len; ++p) {
    unsigned char c = static_cast<unsigned char>(line[p]);
    // A quote may only open the value or close it. Both marks are kept in CfgValueText, so a value
    // of a lone " matches the key name for code 222.
    if (c == '"') {
      if (state == 0 && quote == 0)
        quote = 1;
      else if (quote == 1)
        quote = 2;
      else
        CfgFatal("can't evaluate ,");
    }
    if (p + 1 < len && line[p] == '/' && line[p + 1] == '/') {
      if (state == 0)
        CfgFatal("missing value,");
      break;
    }
    if (c == '\t') {
      if (quote == 1)
        CfgFatal("tabulative in the string,");
      if (state == 1)
        state = 2;
    } else if (c == ' ') {
      if (quote != 1 && state == 1)
        state = 2;
    } else if (IsCommentByte(c)) {
      if (state == 0)
        CfgFatal("missing value,");
      break;
    } else if (c == '=') {
      CfgFatal("two or more '=' at");
    } else {
      if (state == 2 || (quote == 2 && c != '"'))
        CfgFatal("unknown characters at");
      if (state == 0)
        state = 1;
    }
    if (quote == 0 && c >= 'a' && c <= 'z')
      c = static_cast<unsigned char>(c - 32);
    // Drops the blanks around the value but keeps spaces inside quotes, where state stays 1.
    if (state == 1)
      CfgValueText += static_cast<char>(c);
  }
  if (state == 0)
    CfgFatal("missing value,");
  if (CfgValueText == "YES" || CfgValueText == "Y" || CfgValueText == "1")
    CfgBoolValue = 1;
  else if (CfgValueText == "NO" || CfgValueText == "N" || CfgValueText == "0" || CfgValueText == "-1")
    CfgBoolValue = 0;
  else
    CfgBoolValue = 255;
  return true;
}

void CheckBoolValue(uint8_t &dest) {
  if (CfgBoolValue == 255)
    CfgFatal("bad value at");
  dest = CfgBoolValue;
}

void LoadKeyboardConfig() {
  // Start from unbound, so that slots the key set does not name keep nothing from an earlier load.
  for (uint32_t &b : KeyBindings)
    b = UnboundKey;
  CfgLineNumber = 0;
  CfgLinePosText.clear();
  const std::string path = ProgramDir + "keyboard.cfg";
  std::ifstream in(path, std::ios::binary);
  if (!in)
    FatalError(CantLoadText(path));

  const std::string selector = "KEYSET=\"";
  auto atEnd = [&in] { return in.peek() == std::char_traits<char>::eof(); };
  std::string line;
  // The selector; one on the file's last line counts as reaching the end.
  while (ReadCfgLine(in, line) && !atEnd() && line.compare(0, 8, selector) != 0) {
  }
  if (atEnd()) {
    if (line.compare(0, 7, "KEYSET=") == 0)
      FatalError("Ketset.cfg : KEYSET tag found but EOF");
    FatalError("Keyset.cfg : KEYSET tag not found");
  }
  // Eight characters of selector plus the closing quote: KEYSET="" names no set.
  if (line.size() == 9 && line[8] == '"')
    FatalError("Keyset.cfg : KEYSET tag but no name assigned");
  const size_t close = line.find('"', 8);
  const std::string name = line.substr(8, close == std::string::npos ? std::string::npos : close - 8);

  // The search goes on below the selector line, so the selector cannot match itself; the same text
  // must appear a second time as the heading of the set.
  const std::string header = selector + name + "\"";
  while (ReadCfgLine(in, line) && !atEnd() && line.compare(0, header.size(), header) != 0) {
  }
  if (atEnd()) {
    if (line.compare(0, header.size(), header) == 0)
      FatalError("Keyset.cfg :  keyset \"" + name + "\" found but EOF");
    FatalError("Keyset.cfg : keyset \"" + name + "\" not found");
  }

  const std::vector<SlotInfo> &slots = Slots();
  while (ReadCfgLine(in, line)) {
    if (ParseNameValue(CfgLineNumber, line)) {
      if (CfgVarName == "ASSIGN_NUM0_9_TO_DIGITS")
        CheckBoolValue(AssignNumDigits);
      // An unknown key name gives 0 and leaves the slot as it was, without a message. If a slot is
      // named twice, the last known key wins.
      uint16_t code = HostKeyCode(CfgValueText);
      if (code != 0)
        for (int s = 0; s < KeyBindingSlotCount; ++s)
          if (slots[s].name == CfgVarName)
            KeyBindings[s] = code;
    }
    if (line.compare(0, 11, "[KEYSETEND]") == 0)
      break;
  }
}

// Collects pressed keys with 1 meaning pressed, then inverts them into KeyMatrix. The rows are
// rebuilt from nothing at each call, so released keys need no handling.
void BuildKeyMatrix() {
  uint8_t pressed[8] = {};
  const std::vector<SlotInfo> &slots = Slots();
  // A ZX key bound to a Shift chord (the PC's shifted punctuation: Shift+'
  // for the double quote) stands for its symbol alone: while it is held, the
  // bindings of the bare key and of the Shift keys (CAPS SHIFT on left Shift)
  // press nothing.
  bool chorded[256] = {};
  for (int s = SlotCapsShift; s < KeyBindingSlotCount; ++s) {
    const uint32_t code = KeyBindings[s];
    // With SYM_P bound to SHIFT+' the code is 222 + 768 = 990. While both are held, 222 and the
    // Shift codes are marked, so a CAPSSHIFT slot on left Shift (194) adds nothing and the matrix
    // shows only P and SYMBOL SHIFT.
    if (slots[s].keys[0] != 0xFF && code >= 768 && code <= 1023 && HostKeyDown(code)) {
      chorded[code & 255] = true;
      chorded[16] = chorded[193] = chorded[194] = true;
    }
  }
  for (int s = SlotCapsShift; s < KeyBindingSlotCount; ++s) {
    const SlotInfo &slot = slots[s];
    if (slot.keys[0] == 0xFF || !HostKeyDown(KeyBindings[s]) || (KeyBindings[s] <= 255 && chorded[KeyBindings[s]]))
      continue;
    // Key 59 goes to row 59 >> 3 = 7, bit 59 & 7 = 3. Slots sharing a ZX key simply set the same
    // bit again.
    for (uint8_t k : slot.keys)
      if (k != 0xFF)
        pressed[k >> 3] |= static_cast<uint8_t>(1 << (k & 7));
  }
  // The keypad digits press the ZX digits in addition to whatever they are bound to.
  if (AssignNumDigits)
    for (int d = 0; d < 10; ++d)
      if (HostKeyState[0x60 + d].load(std::memory_order_relaxed) & 0x80) {
        uint8_t k = ZxKey(static_cast<char>('0' + d));
        pressed[k >> 3] |= static_cast<uint8_t>(1 << (k & 7));
      }
  // The upper three bits of each row are kept as they are. With CAPS SHIFT alone pressed, the low
  // five bits of row 0 become 0x1E.
  for (int r = 0; r < 8; ++r)
    KeyMatrix[r] = static_cast<uint8_t>((KeyMatrix[r] & 0xE0) | (0x1F & ~pressed[r]));
}
