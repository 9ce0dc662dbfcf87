// The access logs' reports from the whole program: they go to the folder the
// program was started in, not the program folder, on every normal way out;
// a folder that takes no files gives a message and the program still ends
// normally.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "instance_socket.h"
#include "main_window_child.h"

namespace fs = std::filesystem;

namespace {

using kvtest::ProgramChild;
using kvtest::TempDir;

const char *const Reports[] = {"_portlog_.txt", "_Memlog_.txt", "_Memlog_layout_.txt"};

TEST(LogReports, TimedRunWritesAllThreeInTheWorkingFolder) {
  TempDir tmp;
  const fs::path stage = tmp.CopyStage();
  const fs::path run = tmp / "run";
  fs::create_directories(run);
  ProgramChild child;
  child.Start(stage, {"-DOOPS=100000", "-LOGPORT", "-LOGMEM"}, {"QT_QPA_PLATFORM=offscreen"}, run);
  ASSERT_EQ(child.Wait(300), 0) << kvtest::ReadFileText(stage / "stderr.txt");
  for (const char *name : Reports) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::exists(run / name));
    EXPECT_FALSE(fs::exists(stage / name));
  }
  // The ROM's start-up writes the border through port FE and runs from 0000.
  const std::string ports = kvtest::ReadFileText(run / "_portlog_.txt");
  EXPECT_EQ(ports.rfind("===================== PORTS I/O ACCESS COUNT =====================\nPort ", 0), 0u) << ports;
  EXPECT_NE(ports.find("FE write count="), std::string::npos);
  EXPECT_NE(kvtest::ReadFileText(run / "_Memlog_.txt").find("\nMem "), std::string::npos);
  EXPECT_NE(kvtest::ReadFileText(run / "_Memlog_layout_.txt").find("\n0000: CODE opcb00\n"), std::string::npos);
}

// The older copy runs both logs in a folder that refuses new files; a newer
// copy makes it quit, through the shutdown that writes the reports.
TEST(LogReports, AFolderThatRefusesFilesGivesAMessageAndANormalExit) {
  TempDir tmp, sockets;
  const fs::path older = kvtest::StageWithSettings(tmp, {{"GUI", "ONEINSTANCE", "1"}});
  TempDir second;
  const fs::path newer = kvtest::StageWithSettings(second, {{"GUI", "ONEINSTANCE", "1"}});
  fs::path locked = tmp / "locked";
  fs::create_directories(locked);
  fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
  if (::access(locked.c_str(), W_OK) == 0)
    locked = "/proc"; // the permission bits do not hold for this user
  const std::string env = "TMPDIR=" + sockets.path().string();
  kvtest::SocketFolder folder(sockets.path().string());
  ProgramChild first, next;
  first.Start(older, {"-LOGPORT", "-LOGMEM"}, {"QT_QPA_PLATFORM=offscreen", env}, locked);
  ASSERT_TRUE(kvtest::Listening());
  next.Start(newer, {}, {"QT_QPA_PLATFORM=offscreen", env});
  EXPECT_EQ(first.Wait(120), 0);
  const std::string err = kvtest::ReadFileText(older / "stderr.txt");
  for (const char *name : Reports) {
    SCOPED_TRACE(name);
    EXPECT_NE(err.find("Can't write " + (locked / name).string() + ": "), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(locked / name));
  }
  next.Kill();
  fs::permissions(tmp / "locked", fs::perms::owner_all);
}

} // namespace
