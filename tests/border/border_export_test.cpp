// "Save Asm": the check of every run, and the source text against a golden
// file, byte for byte.
#include "border_fixture.h"

#include <sstream>

namespace {

using kvtest::BorderWindows;
namespace fs = std::filesystem;

class BorderExport : public BorderWindows {
protected:
  // The text's lines without their CR LF; false when a line end is not CR LF.
  static bool SplitCrLf(const std::string &text, std::vector<std::string> &lines) {
    lines.clear();
    size_t start = 0;
    while (start < text.size()) {
      const size_t lf = text.find('\n', start);
      // The lf == start test catches a bare LF on an empty line. It also keeps text[lf - 1] from
      // reading before the text when lf is 0, or from looking at the previous line's end.
      if (lf == std::string::npos || lf == start || text[lf - 1] != '\r')
        return false;
      // The CR is left out: for "ab\r\n" lf is 3, so two characters are taken and the next line
      // starts at 4.
      lines.push_back(text.substr(start, lf - 1 - start));
      start = lf + 1;
    }
    return true;
  }
  // Every line 12 cells or more: the map passes the check.
  static void FillPassing() { std::fill(std::begin(BorderMap), std::end(BorderMap), 1); }
};

// The map of the golden file: every way a run can be written.
void BuildFixtureMap() {
  // Each line not set below is one background run of 224 tacts, which passes the check.
  std::fill(std::begin(BorderMap), std::end(BorderMap), 0);
  auto line = [](int l, const std::vector<std::pair<int, uint8_t>> &runs) {
    int t = 0;
    for (const auto &[n, slot] : runs)
      for (int i = 0; i < n; ++i)
        BorderMap[l * BorderTacts + t++] = slot;
    ASSERT_EQ(t, BorderTacts) << "line " << l;
  };
  line(0, {{224, 1}});
  line(1, {{4, 1}, {208, 2}, {12, 7}});
  line(2, {{13, 2}, {14, 3}, {15, 4}, {25, 5}, {12, 0}, {145, 6}});
  line(3, {{11, 6}, {24, 7}, {189, 0}});
  line(4, {{5, 1}, {16, 2}, {23, 3}, {36, 4}, {26, 5}, {27, 6}, {91, 0}});
  line(5, {{100, 9}, {124, 0}}); // a value with no slot runs on with the background
  line(150, {{7, 3}, {12, 1}, {205, 2}});
  line(301, {{6, 2}, {218, 1}});
}

TEST_F(BorderExport, FixtureMapMatchesTheGoldenSource) {
  BuildFixtureMap();
  FBorder->BgrndComboBox->setCurrentIndex(2); // Color 3: Background runs use d
  FBorder->ColorBox(4)->setCurrentIndex(7);   // Color 4 white
  FBorder->ColorBox(1)->setCurrentIndex(0);   // Color 1 black
  BorderScrName = "/pictures/of/title.scr";
  const fs::path out = dir / "fixture.asm";
  dialogs.Names = {out.string()};
  FBorder->SaveButton2->click();
  ASSERT_TRUE(dialogs.Messages.empty()) << dialogs.Messages[0];
  EXPECT_EQ(dialogs.Filters.back(), "Asm (*.asm *.ASM)");
  const std::string written = kvtest::ReadFileText(out);
  const fs::path golden = kvtest::TestSourceDir() / "border" / "export_golden" / "fixture.asm";
  // With this variable set, the golden file is replaced by the text just written, so the
  // comparison below then passes whatever the export produced. The new file has to be read through
  // before it is kept.
  if (std::getenv("KV_UPDATE_GOLDEN")) {
    fs::create_directories(golden.parent_path());
    kvtest::WriteFileText(golden, written);
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing";
  EXPECT_TRUE(written == kvtest::ReadFileText(golden)) << "differs from " << golden;
}

TEST_F(BorderExport, RunsAreWrittenAsOutPiecesAndDelays) {
  // An out (c),r takes 12 tacts. The rest of a run is filled with nop (4), ret m not taken (5),
  // inc sp (6) and add a,0 (7). The 224-tact run is thus 18 * 12 + 2 * 4. In the last case the
  // first run of 11 is too short for an out and becomes nop and add a,0, the run of 18 is an out
  // and inc sp, and the run of 57 is four outs, nop and ret m.
  const struct {
    std::vector<std::pair<int, uint8_t>> runs;
    std::string row; // after "Row_7" and its 8 blanks
  } cases[] = {
      {{{224, 2}}, [] { std::string s; for (int i = 0; i < 18; ++i) s += "out (c),b:"; return s + "nop:nop:"; }()},
      {{{12, 1}, {13, 2}, {14, 3}, {15, 4}, {170, 5}},
       "out (c),a:nop:nop:ret m:nop:ret m:ret m:ret m:ret m:ret m:" + [] { std::string s; for (int i = 0; i < 13; ++i) s += "out (c),h:"; return s + "nop:ret m:ret m:"; }()},
      {{{4, 6}, {25, 7}, {195, 0}},
       "nop:out (c),0:nop:nop:ret m:" + [] { std::string s; for (int i = 0; i < 15; ++i) s += "out (c),d:"; return s + "ret m:ret m:ret m:"; }()},
      {{{11, 1}, {16, 2}, {17, 3}, {18, 4}, {19, 5}, {20, 6}, {21, 1}, {22, 2}, {23, 3}, {57, 4}},
       "nop:add a,0:out (c),b:nop:out (c),d:ret m:out (c),e:inc sp:out (c),h:add a,0:out (c),l:nop:nop:"
       "out (c),a:nop:ret m:out (c),b:nop:inc sp:out (c),d:nop:add a,0:"
       "out (c),e:out (c),e:out (c),e:out (c),e:nop:ret m:"},
  };
  // Slot 0 is now written with register d, like slot 3 itself, which gives the third case its
  // closing row of out (c),d.
  FBorder->BgrndComboBox->setCurrentIndex(2); // Color 3
  for (const auto &c : cases) {
    FillPassing();
    int t = 0;
    for (const auto &[n, slot] : c.runs)
      for (int i = 0; i < n; ++i)
        BorderMap[7 * BorderTacts + t++] = slot;
    ASSERT_EQ(t, BorderTacts);
    std::string message;
    ASSERT_TRUE(CheckBorderRuns(message)) << message;
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitCrLf(BorderExportText("/a/b/demo.asm"), lines));
    ASSERT_GT(lines.size(), 48u);
    // 41 lines come before Row_0, so row n is lines[41 + n].
    EXPECT_EQ(lines[41 + 7], "Row_7        " + c.row);
  }
}

TEST_F(BorderExport, TheEndNamesThePictureAndTheSavesWithoutFolders) {
  FillPassing();
  const struct {
    const char *scr;
    const char *asmName;
    std::vector<std::string> last; // the closing lines
  } cases[] = {
      {"", "/home/u/work/demo.asm",
       {";================================    ", "        savesna \"demo.sna\" ,start     ",
        ";        savetap \"demo.tap\" ,start     "}},
      {"/pics/Title Screen.scr", "rel/border",
       {"              org 16384\t\t", "screens:     incbin  \"Title Screen.scr\" ", ";================================    ",
        "        savesna \"border.sna\" ,start     ", ";        savetap \"border.tap\" ,start     "}},
      {"", "/x/my.fx.asm", {"        savesna \"my.fx.sna\" ,start     ", ";        savetap \"my.fx.tap\" ,start     "}},
  };
  // Folders are dropped from both names. The saves also lose the last extension, and no more than
  // that: "my.fx.asm" gives "my.fx", and "border", which has none, stays as it is. The picture
  // keeps its extension, since incbin needs the real file name.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.asmName);
    BorderScrName = c.scr;
    std::vector<std::string> lines;
    ASSERT_TRUE(SplitCrLf(BorderExportText(c.asmName), lines)) << "every line ends in CR LF";
    // A picture adds three lines to the text, all of them after the rows, so the row positions
    // checked below hold in both cases.
    EXPECT_EQ(lines.size(), BorderScrName.empty() ? 411u : 414u);
    ASSERT_GE(lines.size(), c.last.size());
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<long>(c.last.size()), lines.end()), c.last);
    EXPECT_EQ(lines[0], ";Created by Kestrivane Border Creator");
    EXPECT_EQ(lines[40], ";=========== 224 tacts ============    ");
    EXPECT_EQ(lines[41].substr(0, 13), "Row_0        ");
    EXPECT_EQ(lines[342].substr(0, 15), "Row_301        ");
  }
}

TEST_F(BorderExport, TheCheckNamesTheFirstRunThatCannotBeTimed) {
  struct Bad {
    int line;
    std::vector<std::pair<int, uint8_t>> runs;
  };
  const struct {
    std::vector<Bad> lines;
    const char *failing; // empty: accepted
  } cases[] = {
      {{{0, {{4, 2}, {220, 1}}}}, "ERROR at line 0: segment 1"},
      {{{0, {{212, 2}, {12, 1}}}}, ""},
      {{{1, {{4, 2}, {220, 1}}}}, ""},
      {{{1, {{11, 2}, {213, 1}}}}, ""},
      {{{1, {{3, 2}, {221, 1}}}}, "ERROR at line 1: segment 1"},
      {{{9, {{12, 2}, {11, 3}, {201, 1}}}}, "ERROR at line 9: segment 2"},
      {{{20, {{100, 2}, {2, 3}, {1, 4}, {121, 1}}}}, "ERROR at line 20: segment 2"},
      {{{301, {{213, 2}, {11, 1}}}}, "ERROR at line 301: segment 2"},
      {{{33, {{12, 1}, {12, 2}, {12, 3}, {12, 4}, {1, 5}, {175, 6}}}, {40, {{2, 2}, {222, 1}}}},
       "ERROR at line 33: segment 5"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.failing);
    FillPassing();
    for (const Bad &b : c.lines) {
      int t = 0;
      for (const auto &[n, slot] : b.runs)
        for (int i = 0; i < n; ++i)
          BorderMap[b.line * BorderTacts + t++] = slot;
      ASSERT_EQ(t, BorderTacts);
    }
    std::string message;
    const bool ok = CheckBorderRuns(message);
    EXPECT_EQ(ok, *c.failing == 0);
    if (!ok) {
      EXPECT_EQ(message, std::string(c.failing) + "<12 tact - only first segment can be lower (BUT! NOT IN LINE 0!)");
    }
  }
}

TEST_F(BorderExport, AMapThatFailsTheCheckAsksForNoFileAndWritesNone) {
  FillPassing();
  BorderMap[44 * BorderTacts + 50] = 3;
  const std::vector<uint8_t> before(BorderMap, BorderMap + BorderMapSize);
  const fs::path out = dir / "never.asm";
  dialogs.Names = {out.string()};
  FBorder->SaveButton2->click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_EQ(dialogs.Messages[0],
            "ERROR at line 44: segment 2<12 tact - only first segment can be lower (BUT! NOT IN LINE 0!)");
  // Each dialog adds its filter to this list, so an empty list shows that the check ran before a
  // file name was asked for.
  EXPECT_TRUE(dialogs.Filters.empty()) << "no dialog";
  EXPECT_FALSE(fs::exists(out));
  EXPECT_EQ(std::vector<uint8_t>(BorderMap, BorderMap + BorderMapSize), before);
  // A target that cannot be written is reported; an old file there stays whole.
  FillPassing();
  const fs::path old = dir / "old.asm";
  kvtest::WriteFileText(old, "keep");
  dialogs.Messages.clear();
  dialogs.Names = {(dir / "missing" / "x.asm").string()};
  FBorder->SaveButton2->click();
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_NE(dialogs.Messages[0].find("missing/x.asm"), std::string::npos);
  dialogs.Names = {old.string()};
  FBorder->SaveButton2->click();
  // 37 is the length of the export's first line, so this shows that "keep" has been replaced by
  // the new text.
  EXPECT_EQ(kvtest::ReadFileText(old).substr(0, 37), ";Created by Kestrivane Border Creator");
}

} // namespace
