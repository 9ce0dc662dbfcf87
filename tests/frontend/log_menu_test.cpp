// The log items of the Tools menu: shown by [DEBUG] LOGPORTENABLE and
// LOGMEMENABLE, they start and stop the logs, and a stop writes the report
// into the working folder.
#include <unistd.h>

#include <filesystem>

#include "debugger/mem_log.h"
#include "debugger/port_log.h"
#include "menu_tree_fixture.h"

namespace fs = std::filesystem;

namespace {

// The logs write their reports into the current folder, so each test runs inside a "work" folder
// of its own and looks for the files there. Settings go through the ini file and LoadSettings to
// the menu items, and triggering an item switches the global log flags.
class LogMenu : public kvtest::MainWindowFixture {
protected:
  void SetUp() override {
    MainWindowFixture::SetUp();
    saved_ = fs::current_path();
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
  }
  void TearDown() override {
    // Both reports are called while the current folder is still "work", so a file written here
    // does not land in the folder the tests were started from.
    PortLogReport(false);
    MemLogReport(false);
    fs::current_path(saved_);
    MainWindowFixture::TearDown();
  }
  fs::path saved_;
};

TEST_F(LogMenu, ItemsFollowTheirSettingsAndStartAndStopTheLogs) {
  const struct {
    const char *port, *mem;
  } settings[] = {{"1", "0"}, {"0", "1"}, {"1", "1"}};
  for (const auto &s : settings) {
    ini_->WriteString("DEBUG", "LOGPORTENABLE", s.port);
    ini_->WriteString("DEBUG", "LOGMEMENABLE", s.mem);
    LoadSettings();
    EXPECT_EQ(Item("PLogStart")->isVisible(), s.port[0] == '1');
    EXPECT_EQ(Item("PLogStop")->isVisible(), s.port[0] == '1');
    EXPECT_EQ(Item("MLogStart")->isVisible(), s.mem[0] == '1');
    EXPECT_EQ(Item("MLogStop")->isVisible(), s.mem[0] == '1');
  }

  // The last settings row leaves all four items enabled, which the triggers below rely on.
  Item("PLogStart")->trigger();
  Item("MLogStart")->trigger();
  EXPECT_EQ(PortLogActive, 1);
  EXPECT_EQ(MemLogOn, 1);
  Item("PLogStop")->trigger();
  EXPECT_EQ(PortLogActive, 0);
  EXPECT_TRUE(fs::exists(dir_ / "work" / "_portlog_.txt"));
  // Stopping one log must not write the other's report.
  EXPECT_FALSE(fs::exists(dir_ / "work" / "_Memlog_.txt"));
  Item("MLogStop")->trigger();
  EXPECT_EQ(MemLogOn, 0);
  EXPECT_TRUE(fs::exists(dir_ / "work" / "_Memlog_.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "work" / "_Memlog_layout_.txt"));
  EXPECT_FALSE(fs::exists(stage_ / "_portlog_.txt"));
}

} // namespace
