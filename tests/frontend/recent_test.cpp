// The recent-files list: order, limit and repeats, kept across restarts in
// "recent.ini", and the menu told of every change.
#include "file_open_fixture.h"

#include "machine/ini_file.h"

using namespace fotest;

namespace {

class Recent : public FileOpenTest {};

int menuRebuilds = 0;

TEST_F(Recent, OrderAndLimitSurviveARestart) {
  menuRebuilds = 0;
  RecentFilesChanged = [] { menuRebuilds++; };
  for (int i = 1; i <= 12; i++)
    AddRecentFile("/games/" + std::to_string(i) + ".tap");
  AddRecentFile("/games/5.tap"); // again: to the front, once
  AddRecentFile(" spaced \"name\" ");

  std::vector<std::string> want = {" spaced \"name\" ", "/games/5.tap"};
  for (int i = 12; i >= 4; i--)
    if (i != 5)
      want.push_back("/games/" + std::to_string(i) + ".tap");
  want.resize(RecentFilesLimit);
  EXPECT_EQ(RecentFiles, want);
  EXPECT_EQ(menuRebuilds, 14);

  // The next run reads the same list back.
  RecentFiles.clear();
  LoadRecentFiles(RecentFilesPath());
  EXPECT_EQ(RecentFiles, want);
  EXPECT_EQ(IniFile(RecentFilesPath()).SectionKeys("RECENT").size(), RecentFilesLimit);
  RecentFilesChanged = nullptr;
}

TEST_F(Recent, DamagedOrForeignEntriesAreSkipped) {
  kvtest::WriteFileText(RecentFilesPath(), "[RECENT]\n1=/a.tap\n2=\n3=/a.tap\n4=/b.sna\n11=/c.trd\n[OTHER]\n1=/d.z80\n");
  LoadRecentFiles(RecentFilesPath());
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{"/a.tap", "/b.sna"}));
  AddRecentFile("line\nbreak");
  AddRecentFile("");
  EXPECT_EQ(RecentFiles.size(), 2u);

  LoadRecentFiles(Path("none/recent.ini"));
  EXPECT_TRUE(RecentFiles.empty());
}

TEST_F(Recent, ChoosingAnEntryOpensItByTheRecentColumn) {
  const auto screen = Pattern(6912, 9);
  const std::string scr = Write("title.scr", screen);
  AddRecentFile(scr);
  OpenRecentFile(RecentFiles.front());
  EXPECT_TRUE(ScreenHolds(screen));
  EXPECT_EQ(RecentFiles, std::vector<std::string>{scr}) << "choosing does not reorder";
}

} // namespace
