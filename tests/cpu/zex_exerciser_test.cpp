// The instruction exercisers ZEXDOC and ZEXALL on the main Z80, with the
// default handlers and with the timed ones installed. Each group prints its
// name and "OK" or "ERROR"; every group must pass.
#include "cpu/z80_core.h"
#include "machine/frame_worker.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "support/cpm_runner.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace {

// Runs the program and fails on every group that reports an error; returns
// the number of groups that passed.
int RunExerciser(const std::vector<uint8_t> &program, bool timed = false) {
  std::string line;
  const kvtest::CpmCpu cpu = kvtest::MainCpuForCpm();
  if (timed) {
    // As the start-up installs them on a Pentagon; the frame counter runs far
    // past the picture, so the frame is one the beam capture skips.
    MachineFamily = FamilyPentagon;
    Z84 = 0;
    InstallTimedHandlers();
    FrameSkipCounter = static_cast<uint8_t>(SkipFrames + 1);
  }
  const kvtest::CpmRun run = kvtest::RunCpmProgram(cpu, program, uint64_t{1} << 40, [&](char ch) {
    if (ch == '\n') {
      std::cout << line << std::endl;
      line.clear();
    } else if (ch != '\r') {
      line += ch;
    }
  });
  std::cout << line << std::endl;
  EXPECT_TRUE(run.finished);
  std::istringstream lines(run.output);
  int passed = 0;
  for (std::string l; std::getline(lines, l);) {
    if (l.find("ERROR") != std::string::npos)
      ADD_FAILURE() << l;
    else if (l.find("OK") != std::string::npos)
      ++passed;
  }
  EXPECT_GT(passed, 0) << run.output;
  EXPECT_NE(run.output.find("Tests complete"), std::string::npos);
  std::cout << passed << " groups passed, " << run.instructions << " instructions, " << run.tstates << " T-states"
            << std::endl;
  if (timed) {
    LayDownZ80Tables();
    FrameSkipCounter = SkipFrames;
  }
  return passed;
}

TEST(ZexExerciser, Zexdoc) {
  KV_REQUIRE_SHARED(path, "zexdoc.com");
  EXPECT_EQ(RunExerciser(kvtest::ReadFileBytes(path)), 67);
}

// The shared zexall.com is the standard build: its table lists all 67 groups.
TEST(ZexExerciser, Zexall) {
  KV_REQUIRE_SHARED(path, "zexall.com");
  EXPECT_EQ(RunExerciser(kvtest::ReadFileBytes(path)), 67);
}

TEST(ZexExerciser, ZexdocTimed) {
  KV_REQUIRE_SHARED(path, "zexdoc.com");
  EXPECT_EQ(RunExerciser(kvtest::ReadFileBytes(path), true), 67);
}

TEST(ZexExerciser, ZexallTimed) {
  KV_REQUIRE_SHARED(path, "zexall.com");
  EXPECT_EQ(RunExerciser(kvtest::ReadFileBytes(path), true), 67);
}

} // namespace
