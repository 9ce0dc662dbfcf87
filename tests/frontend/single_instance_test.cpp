// One running copy: a newer copy makes an older one with ONEINSTANCE on quit.
// The copies talk over a local socket in the test's own folder (TMPDIR), so
// no emulator the user runs is disturbed.
#include <gtest/gtest.h>

#include "frontend/single_instance.h"
#include "frontend/window_caption.h"
#include "instance_socket.h"
#include "machine/ini_file.h"
#include "main_window_child.h"

namespace {

using kvtest::Listening;
using kvtest::ProgramChild;
using kvtest::SocketFolder;
using kvtest::TempDir;

TEST(SingleInstance, SocketNameIsPerUserAndCaption) {
  const std::string a = InstanceSocketName("Kestrivane v1.23");
  EXPECT_EQ(a, InstanceSocketName("Kestrivane v1.23"));
  EXPECT_NE(a, InstanceSocketName("Kestrivane v1.24"));
  EXPECT_NE(a.find(std::to_string(getuid())), std::string::npos);
  EXPECT_EQ(a.find(' '), std::string::npos);
}

TEST(SingleInstance, TheMessageRaisesTheQuitRequestOnlyWithTheSettingOn) {
  OneInstanceQuit = 0;
  OneInstance = 0;
  OneInstanceMessage();
  EXPECT_EQ(OneInstanceQuit.load(), 0);
  OneInstance = 1;
  OneInstanceMessage();
  EXPECT_EQ(OneInstanceQuit.load(), 1);
  OneInstanceQuit = 0;
  OneInstance = 0;
}

TEST(SingleInstance, NewerCopyMakesTheOlderOneQuitWhenItsSettingIsOn) {
  for (const char *setting : {"1", "0"}) {
    SCOPED_TRACE(setting);
    TempDir first, second, sockets;
    const auto a = kvtest::StageWithSettings(first, {{"GUI", "ONEINSTANCE", setting}});
    const auto b = kvtest::StageWithSettings(second, {{"GUI", "ONEINSTANCE", "1"}});
    const std::string env = "TMPDIR=" + sockets.path().string();
    SocketFolder folder(sockets.path().string());
    ProgramChild older, newer;
    older.Start(a, {}, {"QT_QPA_PLATFORM=offscreen", env});
    ASSERT_TRUE(Listening());
    newer.Start(b, {}, {"QT_QPA_PLATFORM=offscreen", env});
    if (setting[0] == '1') {
      EXPECT_EQ(older.Wait(60), 0) << kvtest::ReadFileText(a / "stderr.txt");
      EXPECT_TRUE(newer.Running());
    } else {
      // The newer copy is up (it has taken the name over) and both run on.
      ASSERT_TRUE(newer.Running());
      usleep(1500000);
      EXPECT_TRUE(older.Running());
      EXPECT_TRUE(newer.Running());
    }
  }
}

// Two copies from one folder: the older one, asked to quit by the newer, stores
// its window position in the file as the other copies left it.
TEST(SingleInstance, CopiesInOneFolderKeepEachOthersSettings) {
  TempDir dir, sockets;
  const auto stage = kvtest::StageWithSettings(dir, {{"GUI", "ONEINSTANCE", "1"}});
  const auto path = (stage / "kstv.ini").string();
  const std::string env = "TMPDIR=" + sockets.path().string();
  SocketFolder folder(sockets.path().string());
  ProgramChild older, newer;
  older.Start(stage, {}, {"QT_QPA_PLATFORM=offscreen", env});
  ASSERT_TRUE(Listening());
  {
    // What another copy stored meanwhile.
    IniFile other(path);
    ASSERT_TRUE(other.WriteString("VIDEO", "SIZE", "1"));
    ASSERT_TRUE(other.WriteInteger("GUI", "WINX", 4321));
    ASSERT_TRUE(other.WriteInteger("GUI", "DEBUGWINX", 77));
  }
  newer.Start(stage, {}, {"QT_QPA_PLATFORM=offscreen", env});
  ASSERT_EQ(older.Wait(60), 0) << kvtest::ReadFileText(stage / "stderr.txt");
  IniFile after(path);
  EXPECT_EQ(after.ReadString("VIDEO", "SIZE", ""), "1");
  EXPECT_EQ(after.ReadInteger("GUI", "DEBUGWINX", 0), 77);
  EXPECT_TRUE(after.ReadBool("GUI", "ONEINSTANCE", false));
  EXPECT_NE(after.ReadInteger("GUI", "WINX", 4321), 4321) << "the older copy's own position";
}

} // namespace
