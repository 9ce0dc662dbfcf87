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

// The exerciser walks a table of pointers to its test descriptors (at
// 0x013A, loaded by the LD HL,nn at 0x011F). Each descriptor is 96 bytes
// and ends with its 30-character name and '$'. This relinks the table to
// every descriptor found in the file, so that a copy whose table lists only
// some groups still exercises all of them.
std::vector<uint8_t> WithEveryGroup(std::vector<uint8_t> program, int *groups) {
  constexpr size_t kLoad = 0x100, kDescriptor = 96, kNameAt = 65, kTable = 0xC000;
  *groups = 0;
  if (program.size() < 0x40 || program[0x1F] != 0x21 || program[0x20] != 0x3A || program[0x21] != 0x01)
    return {};
  std::vector<uint16_t> found;
  for (size_t at = 0; at + kDescriptor <= program.size(); ++at) {
    const size_t name = at + kNameAt;
    if (program[name + 30] == '$' && program[name + 29] == '.' && program[name] != '.' &&
        std::all_of(&program[name], &program[name + 30], [](uint8_t ch) { return ch >= 0x20 && ch < 0x7F; })) {
      found.push_back(static_cast<uint16_t>(kLoad + at));
      at += kDescriptor - 1;
    }
  }
  program.resize(kTable - kLoad + 2 * found.size() + 2, 0);
  for (size_t i = 0; i < found.size(); ++i) {
    program[kTable - kLoad + 2 * i] = static_cast<uint8_t>(found[i]);
    program[kTable - kLoad + 2 * i + 1] = static_cast<uint8_t>(found[i] >> 8);
  }
  program[0x20] = static_cast<uint8_t>(kTable);
  program[0x21] = static_cast<uint8_t>(kTable >> 8);
  *groups = static_cast<int>(found.size());
  return program;
}

TEST(ZexExerciser, Zexdoc) {
  KV_REQUIRE_SHARED(path, "zexdoc.com");
  EXPECT_EQ(RunExerciser(kvtest::ReadFileBytes(path)), 67);
}

TEST(ZexExerciser, Zexall) {
  KV_REQUIRE_SHARED(path, "zexall.com");
  RunExerciser(kvtest::ReadFileBytes(path));
}

TEST(ZexExerciser, ZexallEveryGroup) {
  KV_REQUIRE_SHARED(path, "zexall.com");
  int groups = 0;
  const std::vector<uint8_t> program = WithEveryGroup(kvtest::ReadFileBytes(path), &groups);
  if (program.empty())
    GTEST_SKIP() << "zexall.com is not laid out as expected";
  EXPECT_EQ(groups, 67);
  EXPECT_EQ(RunExerciser(program), groups);
}

TEST(ZexExerciser, ZexdocTimed) {
  KV_REQUIRE_SHARED(path, "zexdoc.com");
  EXPECT_EQ(RunExerciser(kvtest::ReadFileBytes(path), true), 67);
}

TEST(ZexExerciser, ZexallEveryGroupTimed) {
  KV_REQUIRE_SHARED(path, "zexall.com");
  int groups = 0;
  const std::vector<uint8_t> program = WithEveryGroup(kvtest::ReadFileBytes(path), &groups);
  if (program.empty())
    GTEST_SKIP() << "zexall.com is not laid out as expected";
  EXPECT_EQ(groups, 67);
  EXPECT_EQ(RunExerciser(program, true), groups);
}

} // namespace
