// The file selector: order, filter, keys, search, "..", Delete and the
// display of UTF-8 names, on real folders made for each test.
#include "frontend/text_menu.h"
#include "machine/frame_end.h"
#include "machine/machine_startup.h"
#include "menu_script.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace menutest;
namespace fs = std::filesystem;

namespace {

// Keeps the order of the list, so comparing the result checks the sorting as well as the filter.
std::vector<std::string> Names(const std::vector<SelectorEntry> &list) {
  std::vector<std::string> out;
  for (const auto &e : list)
    out.push_back(e.Name);
  return out;
}

void Touch(const fs::path &p) { kvtest::WriteFileText(p, "x"); }

// The text of row r from column 13 over n cells.
std::string RowText(int row, int col, int n) {
  // Rows and columns count from 1, TextScreen from 0: RowText(5, 13, 7) reads TextScreen[4][12] to
  // TextScreen[4][18]. The result holds the screen's character codes, not UTF-8.
  std::string s;
  for (int c = col; c < col + n; ++c)
    s += static_cast<char>(TextScreen[row - 1][c - 1].Ch);
  return s;
}

class SelectorTest : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  void SetUp() override {
    FileFilterKind = FilterSnapshots;
    SnapshotSelectorLine = 1;
    DiskSelectorLine = 1;
    SnapshotDirByDrive.clear();
    SnapshotSelectorDir = dir.path().string();
    PendingFile.clear();
    FileExtUpper.clear();
  }
  std::string Path(const std::string &name) { return (dir / name).string(); }
};

} // namespace

// Folders and files are each sorted without regard to case, so apps comes before GAMES. The filter
// does not insist on a dot: GAMETAP is listed, and so is AB.SP, while the shorter A.SP is not.
TEST_F(SelectorTest, DirectoriesFirstThenNamesAndTheFilter) {
  for (const char *n : {"b.TAP", "A.tap", "x.txt", "A.SP", "AB.SP", "GAMETAP", "S.Z80", "w.wav", "t.TZX"})
    Touch(dir / n);
  fs::create_directory(dir / "GAMES");
  fs::create_directory(dir / "apps");
  EXPECT_EQ(Names(ListDirectory(dir.path().string())),
            (std::vector<std::string>{"..", "apps", "GAMES", "A.tap", "AB.SP", "b.TAP", "GAMETAP", "S.Z80", "t.TZX",
                                      "w.wav"}));
  FileFilterKind = FilterDisks;
  for (const char *n : {"d.trd", "e.SCL", "f.Zip", "g.hob"})
    Touch(dir / n);
  EXPECT_EQ(Names(ListDirectory(dir.path().string())),
            (std::vector<std::string>{"..", "apps", "GAMES", "d.trd", "e.SCL", "f.Zip"}));
  // A folder that cannot be listed gives no entries at all, not even "..".
  EXPECT_TRUE(ListDirectory(Path("missing")).empty());
  EXPECT_EQ(Names(ListDirectory("/")).front() == "..", false); // no ".." at the root
}

TEST_F(SelectorTest, OrderDoesNotDependOnTheOrderFilesWereMade) {
  // Equal base names and names that are prefixes of others: the cases whose
  // order the folder's own order would otherwise decide.
  const std::vector<std::string> names = {"game.tap", "GAME.Z80", "Game.sna", "GAME2.TAP", "ga.tap", "g_a.tap", "g.a.tap"};
  kvtest::TempDir other;
  // The second folder gets the same names in reverse: the first pass makes game.tap here and
  // g.a.tap there.
  for (size_t i = 0; i < names.size(); ++i) {
    Touch(dir / names[i]);
    Touch(other / names[names.size() - 1 - i]);
  }
  const auto a = Names(ListDirectory(dir.path().string()));
  const auto b = Names(ListDirectory(other.path().string()));
  EXPECT_EQ(a, b);
  // A dot sorts before everything and '_' before the letters, hence g.a, g_a, ga. The three names
  // with the base "game" are ordered by extension, and GAME2 follows them because its '2' is
  // compared with their dot.
  EXPECT_EQ(a, (std::vector<std::string>{"..", "g.a.tap", "g_a.tap", "ga.tap", "Game.sna", "game.tap", "GAME.Z80",
                                         "GAME2.TAP"}));
}

TEST_F(SelectorTest, EnterChoosesAFileAndDotDotReturnsToTheFolderLeft) {
  for (const char *n : {"b.TAP", "A.tap"})
    Touch(dir / n);
  fs::create_directory(dir / "GAMES");
  Touch(dir / "GAMES" / "inner.sna");
  SnapshotSelectorDir = (dir / "GAMES").string();
  MenuScript script;
  script.Press(VkEnter)           // ".." up to the test folder, cursor on [GAMES]
      .Press(VkDown)              // A.tap
      .Press(VkEnter);
  FileSelector(1);
  EXPECT_EQ(PendingFile, Path("A.tap"));
  EXPECT_EQ(FileExtUpper, "TAP");
  EXPECT_EQ(SnapshotSelectorDir, dir.path().string());
  EXPECT_EQ(SnapshotSelectorLine, 3);
  EXPECT_TRUE(script.Finished());

  // The next opening starts on the remembered line; Esc leaves the hand-over alone.
  PendingFile = "kept";
  MenuScript again;
  again.AfterRead = [](int read) {
    if (read == 0) {
      EXPECT_EQ(SelectorLine, 3);
    }
  };
  again.Press(VkEsc);
  FileSelector(1);
  EXPECT_EQ(PendingFile, "kept");
}

TEST_F(SelectorTest, TypingMovesToTheLongestCommonStart) {
  for (const char *n : {"ZORRO.TAP", "GAMMA.TAP", "galaxy.tap", "GAMES.TAP"})
    Touch(dir / n);
  MenuScript script;
  script.Type("GA");
  // The list is "..", galaxy, GAMES, GAMMA, ZORRO. GA stops at galaxy, GAM at GAMES as the first
  // of two matches, and GAMM at GAMMA. The X matches nothing further: the cursor stays, but the
  // search line still shows GAMMX.
  script.AfterRead = [](int read) {
    if (read == 2) {
      EXPECT_EQ(SelectorList[SelectorLine - 1].Name, "galaxy.tap");
    }
    if (read == 3) {
      EXPECT_EQ(SelectorList[SelectorLine - 1].Name, "GAMES.TAP");
    }
    if (read == 4) {
      EXPECT_EQ(SelectorList[SelectorLine - 1].Name, "GAMMA.TAP");
    }
    if (read == 5) {
      EXPECT_EQ(RowText(19, 12, 13), "FAST: GAMMX\x16 ");
    }
  };
  script.Type("MMX").Press(VkEnter);
  FileSelector(1);
  EXPECT_EQ(PendingFile, Path("GAMMA.TAP"));

  MenuScript back;
  // The two Backspaces empty the search text, so G starts a new search and lands on the first G
  // entry, galaxy.tap.
  back.Type("ZX").Press(VkBack).Press(VkBack).Type("G").Press(VkEnter); // X matches nothing: stays on ZORRO
  back.AfterRead = [](int read) {
    if (read == 2) {
      EXPECT_EQ(SelectorList[SelectorLine - 1].Name, "ZORRO.TAP");
    }
  };
  FileSelector(1);
  EXPECT_EQ(PendingFile, Path("galaxy.tap"));
}

TEST_F(SelectorTest, DeleteAsksAndKeepsTheLine) {
  for (const char *n : {"a.tap", "b.tap", "c.tap"})
    Touch(dir / n);
  MenuScript script;
  // End puts the cursor on c.tap. Once that is erased its line no longer exists, and the cursor
  // has to move to b.tap, which Enter then chooses.
  script.Press(VkEnd).Press(VkDel).Press('N') // kept
      .Press(VkDel).Press('Y')                // c.tap erased, cursor on the new last entry
      .Press(VkEnter);
  FileSelector(1);
  EXPECT_FALSE(fs::exists(dir / "c.tap"));
  EXPECT_TRUE(fs::exists(dir / "b.tap"));
  EXPECT_EQ(PendingFile, Path("b.tap"));
  // Delete on a folder does nothing.
  fs::create_directory(dir / "sub");
  MenuScript onFolder;
  // Folders come before files, so the entry after ".." is sub.
  onFolder.Press(VkHome).Press(VkDown).Press(VkDel).Press(VkEsc);
  FileSelector(1);
  EXPECT_TRUE(fs::exists(dir / "sub"));
}

TEST_F(SelectorTest, ListScrollsToKeepTheCursorOnTheBottomLine) {
  for (int i = 1; i <= 29; ++i) {
    char n[16];
    // Two digits keep the sorted order equal to the numeric one.
    std::snprintf(n, sizeof n, "f%02d.tap", i);
    Touch(dir / n);
  }
  MenuScript script;
  script.Repeat(VkDown, 19).Press(VkEsc); // entry 20 of 30 (".." is the first)
  script.AfterRead = [](int read) {
    if (read != 20)
      return;
    // The list fills rows 5 to 18, fourteen lines. With entry 20 on the bottom one, the top is
    // entry 20 - 13 = 7, and as ".." is entry 1, that is f06.
    EXPECT_EQ(RowText(5, 13, 7), "f06.tap"); // entry 7
    EXPECT_EQ(RowText(18, 13, 7), "f19.tap"); // entry 20, highlighted
    // Row 18 in columns 13 and 67, inside the highlight bar (0x2F); the row above has the ordinary
    // 0x30.
    EXPECT_EQ(TextScreen[17][12].Attr, 0x2F);
    EXPECT_EQ(TextScreen[17][66].Attr, 0x2F);
    EXPECT_EQ(TextScreen[16][12].Attr, 0x30);
    EXPECT_EQ(RowText(21, 12, 7), "f19.tap");
  };
  FileSelector(1);
  // Esc keeps the position too, counted as an entry of the list and not as a row of the screen.
  EXPECT_EQ(SnapshotSelectorLine, 20);
}

TEST_F(SelectorTest, Utf8NamesShowInTheirLettersAndOpenByTheirRealName) {
  const std::string name = "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0.tap"; // "Igra" in Cyrillic
  Touch(dir / name);
  MenuScript script;
  script.AfterRead = [](int read) {
    if (read == 0) {
      // Each letter takes two bytes in the UTF-8 name but one screen cell, in its Windows-1251
      // code. Row 6 is entry 2, below "..".
      EXPECT_EQ(RowText(6, 13, 8), "\xC8\xE3\xF0\xE0.tap");
      // The highlight bar keeps the second font's glyphs.
      EXPECT_EQ(MenuPixels[(16 * 5 + 4) * 640 + 8 * 12 + 1] & 0xFFFFFF, 0xFFFFFFu) << "top of the I";
    }
  };
  script.Press(VkDown).Press(VkEnter);
  // The cursor starts on the Cyrillic name itself, so it is highlighted at the first read. It is
  // the last entry, so Down leaves it chosen.
  SnapshotSelectorLine = 2;
  FileSelector(1);
  EXPECT_EQ(PendingFile, Path(name));
}

TEST(SelectorNames, DisplayNameTable) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain.tap", "plain.tap"},
      {"\xD0\x81\xD0\xB6", "\xA8\xE6"},               // Yo, zhe
      {"\xD1\x91", "\xB8"},                           // yo
      {"caf\xC3\xA9", "caf\x82"},                     // e acute in code page 437
      {"\xC2\xBD", "\xAB"},                           // one half
      {"\xCE\xB1", "?"},                              // alpha sits at 224, where the second font draws Cyrillic
      {"\xE6\x97\xA5\xE6\x9C\xAC", "??"},             // no such characters
      {"a\xFF" "b", "a?b"},                           // not UTF-8
      {"\xD0", "?"},                                  // cut short
      {"tab\tx", "tab?x"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DisplayName(c.in), c.out) << c.in;
}

TEST(SelectorNames, SortKeyAndCommonStart) {
  // The dot's own code, 0x2E, would put "a.tap" after "a-b.tap", as '-' is 0x2D; with 0 the
  // shorter base name comes first.
  EXPECT_EQ(SortKey('.'), 0);
  EXPECT_EQ(SortKey('Q'), 'q');
  EXPECT_EQ(SortKey('q'), 'q');
  EXPECT_EQ(SortKey('_'), '_');
  // Case is ignored, and the count stops at the end of the shorter text.
  EXPECT_EQ(CommonPrefixLength("GAm", "gaMMA"), 3);
  EXPECT_EQ(CommonPrefixLength("X", "gamma"), 0);
}

TEST(SelectorDrives, RootIsTheFirstVolume) {
  // Fills DriveList, which counts from 0, while drive numbers count from 1: DriveList[0] is drive
  // 1.
  ScanDrives();
  ASSERT_GE(DriveCount, 1);
  EXPECT_EQ(DriveList[0], "/");
  EXPECT_EQ(CurrentDriveNumber("/"), 1);
  MenuScript script;
  script.Press(VkEsc);
  // Esc gives 255, which is no drive number; Enter gives the number of the chosen drive.
  EXPECT_EQ(DriveMenu("/"), 255);
  MenuScript pick;
  pick.Press(VkHome).Press(VkEnter);
  EXPECT_EQ(DriveMenu("/"), 1);
}
