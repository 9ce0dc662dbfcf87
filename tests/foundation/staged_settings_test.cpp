// The staged "kstv.ini", "palette.ini" and "keyboard.cfg": they parse, the
// settings start a machine from the free ROM images alone, the palettes are
// complete and the layout file has the structure its reader needs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/palette_file.h"
#include "machine/settings.h"
#include "support/test_support.h"

namespace {

// The staged folder copied, with ProgramDir pointing at the copy.
class StagedCopy {
public:
  // Saves the old ProgramDir before the body changes it; the folder name gets a closing slash.
  StagedCopy() : saved_(ProgramDir) {
    folder_ = dir_.CopyStage();
    ProgramDir = folder_.string() + "/";
  }
  // The destructor body runs before the members go, so ProgramDir is back before the temporary
  // folder's owner is destroyed, also after a failed ASSERT.
  ~StagedCopy() { ProgramDir = saved_; }
  std::filesystem::path operator/(const std::string &name) const { return folder_ / name; }

private:
  kvtest::TempDir dir_;
  std::filesystem::path folder_;
  std::string saved_;
};

} // namespace

TEST(StagedSettings, KstvIniHoldsEverySectionAndStartsWithFreeRomsOnly) {
  StagedCopy stage;
  IniFile ini((stage / "kstv.ini").string());
  ASSERT_TRUE(ini.Loaded());
  for (const char *section : {"DEBUG", "JOYSTICK", "GUI", "SOUND", "ZXMODEL", "VIDEO", "TAPE", "SDL", "TRDOS",
                              "MOUSE", "PROFI", "SCORPION", "MISC", "HDD", "ZXDEVICES"})
    EXPECT_FALSE(ini.SectionKeys(section).empty()) << section;
  EXPECT_EQ(ini.ReadString("ZXMODEL", "MODEL", ""), "48K");
  // The defaults given here are the opposite of the expected values, so a missing key fails the
  // test instead of passing as "off".
  EXPECT_FALSE(ini.ReadBool("TRDOS", "BETA128", true));
  EXPECT_FALSE(ini.ReadBool("SOUND", "GS", true));

  // The settings load in full from the staged folder, which holds no
  // disk-interface or General Sound ROM.
  ASSERT_FALSE(std::filesystem::exists(stage / "beta128.rom"));
  // LoadSettings works through this global pointer. It points at a local object, so it is set back
  // to null straight after the call, before any ASSERT can leave the test.
  SettingsIni = &ini;
  LoadSettings();
  SettingsIni = nullptr;
  EXPECT_EQ(MachineFamily, FamilySinclair);
  EXPECT_EQ(SinclairModel, Model48K);
  const auto basic = kvtest::ReadFileBytes(stage / "48.rom");
  // Makes sure the comparison below, which reads BankSize bytes, stays inside the file's data.
  ASSERT_EQ(basic.size(), static_cast<size_t>(BankSize));
  EXPECT_EQ(std::memcmp(&MemoryBanks[9 * BankSize], basic.data(), BankSize), 0);
  EXPECT_EQ(MemoryBanks[10 * BankSize], 0xFF);
  // Nothing in the shipped file needed correcting.
  EXPECT_EQ(kvtest::ReadFileText(stage / "kstv.ini"), kvtest::ReadFileText(kvtest::StageDir() / "kstv.ini"));
}

// Palettes are found through the MAIN section: PALS is their count, the keys "1" to PALS name
// their sections, and DEFAULTPAL is one of those numbers, counted from 1.
TEST(StagedSettings, PaletteIniNamesCompletePalettes) {
  StagedCopy stage;
  IniFile ini((stage / "palette.ini").string());
  const int pals = ini.ReadInteger("MAIN", "PALS", 0);
  ASSERT_GE(pals, 1);
  const int def = ini.ReadInteger("MAIN", "DEFAULTPAL", 0);
  EXPECT_GE(def, 1);
  EXPECT_LE(def, pals);
  for (int p = 1; p <= pals; ++p) {
    const std::string section = ini.ReadString("MAIN", std::to_string(p), "");
    ASSERT_TRUE(ini.SectionExists(section)) << p << " " << section;
    for (const char *key : PaletteColourKeys) {
      EXPECT_TRUE(ini.KeyExists(section, key)) << section << " " << key;
      // Reads the key with two different defaults: text that is not a number would give 0 once and
      // 1 the other time, while a real number is the same in both.
      EXPECT_EQ(ini.ReadInteger(section, key, 0), ini.ReadInteger(section, key, 1)) << section << " " << key;
    }
  }

  // The default palette shows eight different colours, each bright one lighter.
  LoadPalette(0);
  // Entries 0 to 7 are the normal colours and entry a + 8 is the bright form of a. The mask leaves
  // the top byte out of each comparison.
  for (int a = 0; a < 8; ++a) {
    for (int b = a + 1; b < 8; ++b) {
      EXPECT_NE(PaletteColours[a] & 0xFFFFFF, PaletteColours[b] & 0xFFFFFF) << a << " " << b;
    }
    // Colour 0 is skipped, so a bright black equal to black is accepted. For the others "lighter"
    // means a greater 24-bit number.
    if (a > 0) {
      EXPECT_GT(PaletteColours[a + 8] & 0xFFFFFF, PaletteColours[a] & 0xFFFFFF) << a;
    }
  }
  EXPECT_EQ(PaletteColours[0] & 0xFFFFFF, 0u);
  EXPECT_EQ(PaletteColours[15] & 0xFFFFFF, 0xFFFFFFu);
}

// Walks the file in three searches, each starting after the line found by the one before: the
// selector line, the header with the same set name, then the end mark. The test rfind(text, 0) ==
// 0 asks whether a line begins with the text, so anything after it, such as a carriage return kept
// by the binary read, does no harm.
TEST(StagedSettings, KeyboardCfgHasOneSetWithItsHeaderAndEnd) {
  std::ifstream in(kvtest::StageDir() / "keyboard.cfg", std::ios::binary);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);)
    lines.push_back(l);
  size_t selector = 0;
  while (selector < lines.size() && lines[selector].rfind("KEYSET=\"", 0) != 0)
    ++selector;
  // Also catches a selector that was not found, as the index then equals lines.size().
  ASSERT_LT(selector + 1, lines.size()) << "no KEYSET selector before the last line";
  // KEYSET=" is 8 characters long, so the name starts at 8. In KEYSET="abc" the closing quote is
  // at 11, which gives 11 - 8 = 3 letters.
  const std::string name = lines[selector].substr(8, lines[selector].find('"', 8) - 8);
  ASSERT_FALSE(name.empty());
  // The selector line has the same form as the header, so a search starting on it would find the
  // selector itself.
  size_t header = selector + 1;
  while (header < lines.size() && lines[header].rfind("KEYSET=\"" + name + "\"", 0) != 0)
    ++header;
  ASSERT_LT(header, lines.size()) << "no header for the set " << name;
  size_t end = header + 1;
  while (end < lines.size() && lines[end].rfind("[KEYSETEND]", 0) != 0)
    ++end;
  EXPECT_LT(end, lines.size());
  // Between header and end, each line must be empty, a // comment or an assignment with "=".
  for (size_t i = header + 1; i < end; ++i) {
    if (!lines[i].empty() && lines[i].rfind("//", 0) != 0) {
      EXPECT_NE(lines[i].find('='), std::string::npos) << "line " << i + 1 << ": " << lines[i];
    }
  }
}
