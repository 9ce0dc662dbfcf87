// "keyboard.cfg": the reader, its fatal texts, key names and the key matrix.
#include "frontend/keyboard_bindings.h"
#include "machine/machine_state.h"
#include "main_window_child.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace {

// Load writes a text as keyboard.cfg into the test's own folder, where ProgramDir points, and
// LoadKeyboardConfig turns it into the global KeyBindings, one code for each slot. A code is the
// key's number plus 256 for Alt, 512 for Ctrl or 768 for Shift. HostKeyDown, HostKeyHit and
// BuildKeyMatrix then judge these codes against HostKeyState and HostKeyHits, which the tests set
// directly. SetUp clears both arrays, since they are shared by the whole process.
class KeyboardConfig : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  void SetUp() override {
    ProgramDir = dir.path().string() + "/";
    for (auto &k : HostKeyState)
      k = 0;
    for (auto &k : HostKeyHits)
      k = 0;
  }
  void Load(const std::string &text) {
    kvtest::WriteFileText(dir / "keyboard.cfg", text);
    LoadKeyboardConfig();
  }
  // The first KEYSET line chooses "pc", and the body goes into the set of that name. NMI=F1 in the
  // other set and NMI=F2 after the end are traps: neither may reach the bindings.
  static std::string Set(const std::string &body) {
    return "// layouts\nKEYSET=\"pc\"\n\nKEYSET=\"other\"\nNMI=F1\n[KEYSETEND]\nKEYSET=\"pc\"\n" + body +
           "\n[KEYSETEND]\nNMI=F2\n";
  }
};

TEST_F(KeyboardConfig, StagedDefaultFileLoads) {
  ProgramDir = kvtest::StageDir().string() + "/";
  LoadKeyboardConfig();
  int bound = 0;
  for (uint32_t b : KeyBindings)
    bound += b != UnboundKey;
  EXPECT_GT(bound, 40);
  EXPECT_NE(KeyBindings[SlotLetterA], UnboundKey);
  EXPECT_NE(KeyBindings[SlotEnter], UnboundKey);
}

TEST_F(KeyboardConfig, BindsSlotsWithModifiers) {
  // Names and values may be in lower case and have spaces around the '='. The unknown name FOO and
  // the bare EXIT line are passed over and do not stop the program.
  Load(Set("NMI=ctrl+f9\nRESET = F5 ; warm reset\nEXIT=WIN\nFOO=F1\nEXIT\nA=ALT+A\nSYM_P=\"\nSPACE=SPACE\n"
           "ASSIGN_NUM0_9_TO_DIGITS=yes\n"));
  // Ctrl+F9 is 512 + 120 = 632.
  EXPECT_EQ(KeyBindings[SlotNmi], 632u);
  EXPECT_EQ(KeyBindings[SlotReset], 116u);
  // WIN names no bindable key, so the slot stays unbound.
  EXPECT_EQ(KeyBindings[SlotExit], UnboundKey);
  EXPECT_EQ(KeyBindings[SlotLetterA], 256u + 65);
  // P is 15 letters after A; 222 (0xDE) is the quote key.
  EXPECT_EQ(KeyBindings[SlotSymLetterA + 15], 222u) << "a lone quote names the quote key";
  EXPECT_EQ(KeyBindings[SlotSpace], 32u);
  EXPECT_EQ(AssignNumDigits, 1);
  Load(Set("NMI=F9\nNMI=F10\n"));
  EXPECT_EQ(KeyBindings[SlotNmi], 121u) << "a later line wins";
}

TEST(KeyNames, CodesAndPrefixes) {
  // A name that is not accepted gives 0. That holds for a modifier used as the main key after a
  // prefix, as in ALT+ALT, and for F numbers outside the range or with too many digits, even when
  // leading zeros make the value 12. SHIFT+A is 768 + 65 = 833.
  struct Case {
    const char *name;
    uint16_t code;
  } cases[] = {{"F9", 120},         {"F12", 123},     {"F13", 0},   {"F0", 0},        {"NUM7", 103},
               {"CTRL+F9", 632},    {"SHIFT+A", 833}, {"ALT+ALT", 0}, {"CTRL+LALT", 0}, {"LALT", 198},
               {"OEM102", 226},     {"\\", 220},      {"WIN", 0},   {"ALT+SPACE", 288}, {"9", 57},
               {"F11111111111", 0}, {"CTRL+F99999999999", 0}, {"F00000000000012", 0}};
  for (const Case &c : cases)
    EXPECT_EQ(HostKeyCode(c.name), c.code) << c.name;
}

// The message is a regular expression matched against stderr, which is why literal parentheses and
// question marks are escaped in the table.
struct FatalCase {
  const char *file;
  const char *message;
};

TEST_F(KeyboardConfig, MalformedFilesGiveTheirFatalText) {
  const FatalCase cases[] = {
      {"NMI=F1\n", "Keyset.cfg : KEYSET tag not found"},
      {"NMI=F1\nKEYSET=\"pc\"\n", "Ketset.cfg : KEYSET tag found but EOF"},
      {"KEYSET=\"\"\nx\n", "Keyset.cfg : KEYSET tag but no name assigned"},
      {"KEYSET=\"game\"\nNMI=F1\n", "Keyset.cfg : keyset \"game\" not found"},
      {"KEYSET=\"game\"\nNMI=F1\nKEYSET=\"game\"\n", "Keyset.cfg :  keyset \"game\" found but EOF"},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\n=F1\n", "found '=', but variable not found, line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI = F9 F10\n", "unknown characters at line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI F9=F10\n", "syntax error \\(missing '='\\?\\), line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI //=F10\n", "syntax error, '=' missing at line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI=\n", "value missing, line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI= ;x\n", "missing value, line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI=F1=F2\n", "two or more '=' at line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI=\"F\tX\"\n", "tabulative in the string, line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nNMI=F\"1\n", "can't evaluate , line 3."},
      {"KEYSET=\"a\"\nKEYSET=\"a\"\nASSIGN_NUM0_9_TO_DIGITS=MAYBE\n", "bad value at line 3."},
  };
  // EXPECT_EXIT runs the load in a child process, so the exit does not end the tests. Most texts
  // start with two KEYSET lines, the choice and the set, which puts the bad line at 3.
  for (const FatalCase &c : cases)
    EXPECT_EXIT(Load(c.file), ::testing::ExitedWithCode(1), c.message) << c.file;
  // The file written by the last child is still on disk, so a plain load fails on it too. The
  // empty pattern accepts whatever text it gives.
  EXPECT_EXIT(LoadKeyboardConfig(), ::testing::ExitedWithCode(1), "") << "exists";
  std::filesystem::remove(dir / "keyboard.cfg");
  EXPECT_EXIT(LoadKeyboardConfig(), ::testing::ExitedWithCode(1), " Can't load .*keyboard.cfg");
}

// A function-key name with more digits than an int holds is an unknown key:
// the line is ignored and the program starts.
TEST(KeyboardConfigStartUp, AnOverlongFunctionKeyNameIsIgnored) {
  kvtest::TempDir tmp;
  const auto stage = tmp.CopyStage();
  kvtest::WriteFileText(stage / "keyboard.cfg", "KEYSET=\"PC\"\nKEYSET=\"PC\"\nRESET=F11111111111\n");
  kvtest::ProgramChild child;
  child.Start(stage, {"-DOOPS=1000"}, {"QT_QPA_PLATFORM=offscreen"});
  const int code = child.Wait(120);
  const std::string err = kvtest::ReadFileText(stage / "stderr.txt");
  EXPECT_EQ(code, 0) << err;
  // The undefined behaviour sanitizer prints "runtime error" and may let the program go on, so an
  // exit code of 0 alone would not rule out an overflow.
  EXPECT_EQ(err.find("runtime error"), std::string::npos) << err;
}

TEST_F(KeyboardConfig, CommentsAndQuotedValues) {
  // A comment sign ends the value even with no space before it: F10#x binds F10, 121.
  Load(Set("# comment\n; comment\n  // comment\nNMI=\"F9\"\nRESET=F5 // note\nEXIT=F10#x\n"));
  EXPECT_EQ(KeyBindings[SlotNmi], UnboundKey) << "quotes stay part of the value";
  EXPECT_EQ(KeyBindings[SlotReset], 116u);
  EXPECT_EQ(KeyBindings[SlotExit], 121u);
}

TEST_F(KeyboardConfig, DownAndHitWithModifiers) {
  Load(Set("A=A\nB=CTRL+B\n"));
  HostKeyState[65] = 0x80;
  HostKeyState[17] = 0x80;
  EXPECT_TRUE(HostKeyDown(KeyBindings[SlotLetterA])) << "plain binding ignores other modifiers";
  HostKeyState[66] = 0x80;
  EXPECT_TRUE(HostKeyDown(KeyBindings[SlotLetterA + 1]));
  HostKeyState[17] = 0;
  EXPECT_FALSE(HostKeyDown(KeyBindings[SlotLetterA + 1]));
  // 2000 lies beyond the Shift range, 768 to 1023, and must read as not down.
  EXPECT_FALSE(HostKeyDown(2000));
  HostKeyState[66] = 0;
  HostKeyHits[66] = 1;
  // A hit on B is not enough for CTRL+B; Control must be down when the hit is asked for.
  EXPECT_FALSE(HostKeyHit(KeyBindings[SlotLetterA + 1]));
  HostKeyState[17] = 0x80;
  EXPECT_TRUE(HostKeyHit(KeyBindings[SlotLetterA + 1]));
  EXPECT_EQ(HostKeyHits[66], 1) << "not cleared";
}

TEST_F(KeyboardConfig, MatrixFromBindings) {
  Load(Set("LEFT=LEFT\nSYM_P=SHIFT+P\nENTER=ENTER\nASSIGN_NUM0_9_TO_DIGITS=1\n"));
  // The upper bits of a row are preset to a pattern to show that the build changes only the five
  // key bits. A pressed key is a 0 bit, so row 3 becomes 0xA0 + 0x0F = 0xAF, with bit 4 clear for
  // the 5.
  KeyMatrix[3] = 0xA0;
  HostKeyState[37] = 0x80; // LEFT: CAPS SHIFT + 5
  HostKeyState[13] = 0x80;
  HostKeyState[0x67] = 0x80; // keypad 7
  BuildKeyMatrix();
  EXPECT_EQ(KeyMatrix[0], 0xFE);
  EXPECT_EQ(KeyMatrix[3], 0xA0 | 0x0F); // bits 5-7 kept, 5 pressed
  // Keypad 7 has no binding of its own; ASSIGN_NUM0_9_TO_DIGITS makes it press the 7, bit 3 of
  // this row.
  EXPECT_EQ(KeyMatrix[4], 0xF7);        // 7
  EXPECT_EQ(KeyMatrix[6], 0xFE);
  EXPECT_EQ(KeyMatrix[7], 0xFF);
  HostKeyState[16] = 0x80;
  HostKeyState[80] = 0x80;
  BuildKeyMatrix();
  EXPECT_EQ(KeyMatrix[7], 0xFD); // SYMBOL SHIFT
  EXPECT_EQ(KeyMatrix[5], 0xFE); // P
}

TEST(KeySlots, NamesInSlotOrder) {
  // Digits and letters come in blocks of 36 that start at 29, 65, 101 and 137: plain, SYM, CAPS
  // and both. SYM_A is therefore 65 + 10 = 75. Slot numbers index KeyBindings, so a name out of
  // order would bind the wrong key.
  EXPECT_EQ(KeyBindingSlotName(0), "NMI");
  EXPECT_EQ(KeyBindingSlotName(29), "0");
  EXPECT_EQ(KeyBindingSlotName(64), "Z");
  EXPECT_EQ(KeyBindingSlotName(75), "SYM_A");
  EXPECT_EQ(KeyBindingSlotName(136), "CAPS_Z");
  EXPECT_EQ(KeyBindingSlotName(137), "CAPS+SYM_0");
  EXPECT_EQ(KeyBindingSlotName(172), "CAPS+SYM_Z");
  EXPECT_EQ(KeyBindingSlotName(173), "SPACE");
  EXPECT_EQ(KeyBindingSlotName(174), "ENTER");
}

} // namespace
