// "palette.ini": the palette DEFAULTPAL or the caller names, colour 8 as
// black, "$" values, missing colours, DEFAULTPAL written back.
#include "machine/palette_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "machine/ini_file.h"
#include "settings_fixture.h"

using testing::HasSubstr;

namespace {

const char *const kPalettes = "[MAIN]\n"
                              "PALS=3\n"
                              "DEFAULTPAL=3\n"
                              "1=Plain\n"
                              "2=Odd\n"
                              "3=Third\n"
                              "\n"
                              "[Plain]\n"
                              "BLACK=1\nBLUE=2\nRED=3\nMAGENTA=4\nGREEN=5\nCYAN=6\nYELLOW=7\nWHITE=8\n"
                              "BRIGHTBLACK=99\nBRIGHTBLUE=10\nBRIGHTRED=11\nBRIGHTMAGENTA=12\nBRIGHTGREEN=13\n"
                              "BRIGHTCYAN=14\nBRIGHTYELLOW=15\nBRIGHTWHITE=16\n"
                              "\n"
                              "[odd]\n"
                              "BLACK=$FF102030\n"
                              "brightblack=$00FFFFFF\n"
                              "WHITE=junk\n"
                              "\n"
                              "[Third]\n"
                              "BLUE=$0000FF\n";

} // namespace

TEST(PaletteFile, LoadsTheChosenPaletteAndRecordsTheChoice) {
  kvtest::ProgramFolder f;
  kvtest::WriteFileText(f / "palette.ini", kPalettes);

  LoadPalette(0); // DEFAULTPAL names palette 3
  EXPECT_EQ(PaletteIndex, 3);
  EXPECT_EQ(PaletteColours[1], 0x0000FFu);
  EXPECT_EQ(PaletteColours[0], 0u); // keys that are missing give black
  EXPECT_EQ(PaletteColours[15], 0u);
  EXPECT_EQ(IniFile((f / "palette.ini").string()).ReadInteger("MAIN", "DEFAULTPAL", 0), 3);

  LoadPalette(1);
  EXPECT_EQ(PaletteIndex, 1);
  const uint32_t expected[16] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 10, 11, 12, 13, 14, 15, 16};
  for (int n = 0; n < 16; ++n)
    EXPECT_EQ(PaletteColours[n], expected[n]) << n; // colour 8 is BLACK, not BRIGHTBLACK
  EXPECT_EQ(IniFile((f / "palette.ini").string()).ReadInteger("MAIN", "DEFAULTPAL", 0), 1);

  LoadPalette(2); // section names ignore case; "$" values keep all 32 bits
  EXPECT_EQ(PaletteColours[0], 0xFF102030u);
  EXPECT_EQ(PaletteColours[8], 0xFF102030u);
  EXPECT_EQ(PaletteColours[7], 0u);
  EXPECT_EQ(PaletteNames->ReadInteger("MAIN", "DEFAULTPAL", 0), 2);

  LoadPalette(9); // no section name: every colour black
  for (int n = 0; n < 16; ++n)
    EXPECT_EQ(PaletteColours[n], 0u) << n;
  // The rest of the file is left as it was.
  EXPECT_THAT(kvtest::ReadFileText(f / "palette.ini"), HasSubstr("[odd]\nBLACK=$FF102030\n"));
}

TEST(PaletteFileDeath, AMissingFileIsFatal) {
  kvtest::ProgramFolder f;
  EXPECT_EXIT(LoadPalette(0), testing::ExitedWithCode(1), HasSubstr("Unable to load palette.ini file"));
}
