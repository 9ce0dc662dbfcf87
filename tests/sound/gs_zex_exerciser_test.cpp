// The instruction exercisers on the card's Z80, with all 64 KB mapped to
// card RAM. ZEXDOC passes in full; ZEXALL fails only in the groups whose
// undocumented flags come from MEMPTR, which the card does not keep.
#include <gtest/gtest.h>

#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "cpu/flag_tables.h"
#include "support/cpm_runner.h"
#include "support/test_support.h"
#include "sound/general_sound.h"

namespace {

kvtest::CpmCpu CardCpuForCpm() {
  BuildFlagTables();
  GSInit();
  for (int s = 0; s < 4; ++s) {
    GSMapRead(s, 2 + s);
    GSMapWrite(s, 2 + s);
  }
  GSRSteps = 0;
  SyncAccumulator = 0;
  // Straight through the main table: the exercisers run with no interrupts.
  return {&GSCpu, [] { GSOpMain[GSReadByte(static_cast<uint16_t>(GSCpu.PC))](); },
          [](uint16_t a) { return GSReadByte(a); }, [](uint16_t a, uint8_t v) { GSWriteByte(a, v); }};
}

// Group names of the lines that report an error.
std::set<std::string> FailedGroups(const std::string &output) {
  std::set<std::string> failed;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t err = line.find("ERROR");
    if (err == std::string::npos)
      continue;
    std::string name = line.substr(0, line.find("...."));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\r'))
      name.pop_back();
    while (!name.empty() && (name.front() == '\r' || name.front() == '\n'))
      name.erase(0, 1);
    failed.insert(name);
  }
  return failed;
}

// Groups that reported, passed or failed.
int ReportedGroups(const std::string &output) {
  int groups = 0;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);)
    groups += line.find("OK") != std::string::npos || line.find("ERROR") != std::string::npos;
  return groups;
}

kvtest::CpmRun RunExerciser(const std::vector<uint8_t> &program) {
  return kvtest::RunCpmProgram(CardCpuForCpm(), program, 200'000'000'000ull,
                               [](char ch) { std::cout << ch << std::flush; });
}

kvtest::CpmRun RunExerciser(const std::filesystem::path &file) { return RunExerciser(kvtest::ReadFileBytes(file)); }

const std::set<std::string> MemptrGroups = {"bit n,(<ix,iy>+1)", "bit n,<b,c,d,e,h,l,(hl),a>"};

} // namespace

TEST(GSExerciser, ZexdocPassesInFull) {
  KV_REQUIRE_SHARED(file, "zexdoc.com");
  const kvtest::CpmRun run = RunExerciser(file);
  ASSERT_TRUE(run.finished);
  EXPECT_TRUE(FailedGroups(run.output).empty()) << run.output;
  EXPECT_NE(run.output.find("Tests complete"), std::string::npos);
}

// The shared zexall.com is the standard build: its table lists all 67
// groups, and exactly the two that read MEMPTR fail.
TEST(GSExerciser, ZexallFailsOnlyWhereMemptrShows) {
  KV_REQUIRE_SHARED(file, "zexall.com");
  const kvtest::CpmRun run = RunExerciser(file);
  ASSERT_TRUE(run.finished);
  const std::set<std::string> failed = FailedGroups(run.output);
  for (const std::string &g : failed)
    EXPECT_TRUE(MemptrGroups.count(g)) << "group " << g << " failed";
  EXPECT_EQ(failed, MemptrGroups) << "the groups that read MEMPTR differ on the card";
  EXPECT_EQ(ReportedGroups(run.output), 67);
  EXPECT_NE(run.output.find("Tests complete"), std::string::npos);
}
