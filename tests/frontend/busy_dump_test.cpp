// The machine state after a "-DOOPS" run of the busy workload (the program
// the whole-machine benchmark runs) against the dump recorded when that
// benchmark was set up: work on presentation, pacing or the frame loop must
// leave the emulation exactly as it was.
#include <gtest/gtest.h>

#include <cstdint>

#include "frontend/emulation_thread.h"
#include "main_window_child.h"
#include "support/busy_program.h"

namespace {

uint64_t Fnv1a(const std::vector<uint8_t> &bytes) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : bytes)
    h = (h ^ b) * 1099511628211ull;
  return h;
}

uint32_t Le32(const std::vector<uint8_t> &d, size_t at) {
  return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

TEST(BusyDump, ThreeHundredThousandStepsGiveTheRecordedMachine) {
  kvtest::TempDir tmp;
  const auto stage = tmp.CopyStage();
  kvtest::WriteFileBytes(stage / "busy.sna", kvtest::BusyProgramSna());
  kvtest::ProgramChild child;
  child.Start(stage, {"-DOOPS=300000", "busy.sna"}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_EQ(child.Wait(120), 0) << kvtest::ReadFileText(stage / "stderr.txt");

  const std::vector<uint8_t> dump = kvtest::ReadFileBytes(stage / "!opsdump!.bin");
  ASSERT_EQ(dump.size(), static_cast<size_t>(OpsDumpBlock1Bytes + OpsDumpBlock2Bytes + OpsDumpBlock3Bytes));
  // Where the run stands: inside the fill loop, the border last written 6.
  EXPECT_EQ(Le32(dump, 40), 0x8011u); // PC
  EXPECT_EQ(dump[68], 6);             // BorderColour
  // Everything else, byte for byte.
  EXPECT_EQ(Fnv1a(dump), 0x2f1164f98f870cffull);
}

} // namespace
