// FatalError: the text on standard error and to the main window's box, then
// exit code 1 (never 0, which would report the failure as success).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "machine/fatal_error.h"
#include "machine/gui_bridge.h"

namespace {

// Prints the box instead of recording it: EXPECT_EXIT runs its statement in a child process and
// matches only that child's stderr.
struct BoxToStderr : GuiBridge {
  void ShowFatalError(const std::string &text) override { std::fprintf(stderr, "BOX[%s]\n", text.c_str()); }
};

TEST(FatalError, WritesTheTextAndExitsWithCode1) {
  EXPECT_EXIT(FatalError("SNA file is corrupted"), testing::ExitedWithCode(1), "ERROR: SNA file is corrupted");
  // An empty pattern matches any output, so this checks the exit code alone.
  EXPECT_EXIT(FatalError(""), testing::ExitedWithCode(1), "");
}

TEST(FatalError, AsksTheMainWindowForTheBoxBeforeExiting) {
  EXPECT_EXIT(
      {
        static BoxToStderr box;
        Gui = &box;
        FatalError("");
      },
      testing::ExitedWithCode(1), "BOX\\[\\]");
}

TEST(FatalError, OpenFilesReachTheDisk) {
  const std::string path = testing::TempDir() + "fatal_flush.bin";
  // A file left by an earlier run could otherwise satisfy the read below.
  std::remove(path.c_str());
  // The child never closes f, so "frame" can still sit in the stdio buffer; an exit that skips
  // flushing open streams would lose it.
  EXPECT_EXIT(
      {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fputs("frame", f);
        FatalError("x");
      },
      testing::ExitedWithCode(1), "");
  std::FILE *f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Zero-filled, so the five bytes read end in a terminator for EXPECT_STREQ.
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, f), 5u);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_STREQ(buf, "frame");
}

} // namespace
