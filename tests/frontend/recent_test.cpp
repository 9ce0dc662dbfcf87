// The recent-files list: order, limit and repeats, kept across restarts in
// "recent.ini", and the menu told of every change.
#include "file_open_fixture.h"

#include <sys/resource.h>

#include <csignal>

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

// Another copy of the program in the same folder changed the list: the next
// name joins the list the file holds then.
TEST_F(Recent, ANameJoinsTheListAnotherCopyLeftInTheFile) {
  AddRecentFile("/mine/1.tap");
  {
    IniFile other(RecentFilesPath());
    other.WriteString("RECENT", "1", "/other/2.sna");
    other.WriteString("RECENT", "2", "/mine/1.tap");
  }
  AddRecentFile("/mine/3.trd");
  const std::vector<std::string> want = {"/mine/3.trd", "/other/2.sna", "/mine/1.tap"};
  EXPECT_EQ(RecentFiles, want);
  LoadRecentFiles(RecentFilesPath());
  EXPECT_EQ(RecentFiles, want);
}

// A file that takes no change (here over the file size limit, which holds
// for root too) does not hold the list back: it goes on in memory.
TEST_F(Recent, WhileTheFileTakesNoChangeTheListGoesOnInMemory) {
  AddRecentFile("/a.tap");
  struct rlimit size {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &size), 0);
  void (*oldSignal)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = size;
  small.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  AddRecentFile("/b.tap");
  AddRecentFile("/c.tap");
  setrlimit(RLIMIT_FSIZE, &size);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_EQ(RecentFiles, (std::vector<std::string>{"/c.tap", "/b.tap", "/a.tap"}));
  EXPECT_EQ(kvtest::ReadFileText(RecentFilesPath()), "[RECENT]\n1=/a.tap\n");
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
