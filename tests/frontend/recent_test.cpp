// The recent-files list: order, limit and repeats, kept across restarts in
// "recent.ini", and the menu told of every change.
#include "file_open_fixture.h"

#include <sys/inotify.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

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

// Counts the times a file of one folder gets new contents, by a rename over
// it or a write in place. The kernel queues each event as it happens, so
// what has happened is all there once the call returns.
class ReplacementCount {
public:
  ReplacementCount(const std::string &folder, std::string name) : name_(std::move(name)) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0)
      inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
  }
  ~ReplacementCount() {
    if (fd_ >= 0)
      close(fd_);
  }
  bool Watching() const { return fd_ >= 0; }
  int Take() {
    int count = 0;
    alignas(inotify_event) char buffer[4096];
    ssize_t n;
    while ((n = read(fd_, buffer, sizeof buffer)) > 0)
      for (char *p = buffer; p < buffer + n;) {
        const auto *e = reinterpret_cast<const inotify_event *>(p);
        count += e->len > 0 && name_ == e->name;
        p += sizeof(inotify_event) + e->len;
      }
    return count;
  }

private:
  int fd_ = -1;
  std::string name_;
};

// Opening a file through the File menu stores the changed list in one save
// of the whole list, joined with what another copy left in the file: the
// file is never without an entry on the way, and keeps no slot the list
// dropped.
TEST_F(Recent, AnOpenedNameStoresTheWholeListInOneSave) {
  const std::string opened = Write("title.scr", Pattern(6912, 3));
  std::string full = "[RECENT]\n";
  std::vector<std::string> fullWant = {opened};
  for (int i = 1; i <= 10; i++) {
    full += std::to_string(i) + "=/other/" + std::to_string(i) + ".tap\n";
    if (i < 10)
      fullWant.push_back("/other/" + std::to_string(i) + ".tap");
  }
  const struct {
    const char *what;
    std::string file; // what another copy left; empty: no file
    std::vector<std::string> want;
  } cases[] = {
      {"no file yet", "", {opened}},
      {"another copy's list", "[RECENT]\n1=/other/b.sna\n2=/other/c.tap\n", {opened, "/other/b.sna", "/other/c.tap"}},
      {"a full list drops its oldest", full, fullWant},
      {"a listed name moves to the front", "[RECENT]\n1=/other/a.trd\n2=" + opened + "\n3=/other/c.tap\n",
       {opened, "/other/a.trd", "/other/c.tap"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(RecentFilesPath());
    LoadRecentFiles(RecentFilesPath());
    if (!c.file.empty())
      kvtest::WriteFileText(RecentFilesPath(), c.file);
    ReplacementCount saves(tmp.path().string(), "recent.ini");
    ASSERT_TRUE(saves.Watching());
    chooser.names.push_back(opened);
    OpenWithDialog(0);
    EXPECT_EQ(saves.Take(), 1);
    EXPECT_EQ(RecentFiles, c.want);
    EXPECT_EQ(IniFile(RecentFilesPath()).SectionKeys("RECENT").size(), c.want.size());
    LoadRecentFiles(RecentFilesPath());
    EXPECT_EQ(RecentFiles, c.want);
  }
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
