// The "-DOOPS" timed run of the whole program, its two files, the missing
// settings file, and the tables the emulation thread keeps between passes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "cpu/z80_core.h"
#include "debugger/mem_log.h"
#include "frontend/emulation_thread.h"
#include "machine/memory_banks.h"
#include "main_window_child.h"

namespace {

using kvtest::ProgramChild;
using kvtest::TempDir;

TEST(OopsRun, TimesTheStepsAndDumpsTheMachine) {
  TempDir tmp;
  const auto stage = tmp.CopyStage();
  ProgramChild child;
  child.Start(stage, {"-DOOPS=200000"}, {"QT_QPA_PLATFORM=offscreen"});
  ASSERT_EQ(child.Wait(120), 0) << kvtest::ReadFileText(stage / "stderr.txt");

  std::istringstream timing(kvtest::ReadFileText(stage / "kstv_timer_pas.txt"));
  std::string first, second, rest;
  ASSERT_TRUE(std::getline(timing, first));
  ASSERT_TRUE(std::getline(timing, second));
  EXPECT_FALSE(std::getline(timing, rest));
  EXPECT_NO_THROW((void)std::stol(first)) << first;
  ASSERT_EQ(second.rfind("INTS=", 0), 0u) << second;
  // 200000 instructions of the ROM's start-up span several frames.
  EXPECT_GT(std::stoul(second.substr(5)), 2u);

  const std::vector<uint8_t> dump = kvtest::ReadFileBytes(stage / "!opsdump!.bin");
  ASSERT_EQ(dump.size(), static_cast<size_t>(OpsDumpBlock1Bytes + OpsDumpBlock2Bytes + OpsDumpBlock3Bytes));
  const std::vector<uint8_t> rom = kvtest::ReadFileBytes(stage / "48.rom");
  ASSERT_EQ(rom.size(), 16384u);
  const size_t bank9 = 72 + 9 * 16384;
  EXPECT_EQ(0, std::memcmp(dump.data() + bank9, rom.data(), rom.size()));
  // The 48K model and its interrupt mode in the main CPU's record.
  EXPECT_EQ(dump[62], 0); // MachineFamily: Sinclair
  EXPECT_EQ(dump[63], 3); // SinclairModel: 48K
  EXPECT_EQ(dump[56], 1); // IM 1 once the ROM has set it
}

TEST(OopsRun, WithoutTheSettingsFileTheProgramStopsAtOnce) {
  TempDir tmp;
  const auto stage = tmp.CopyStage();
  std::filesystem::remove(stage / "kstv.ini");
  for (const char *args : {"", "-DOOPS=1000"}) {
    ProgramChild child;
    child.Start(stage, args[0] ? std::vector<std::string>{args} : std::vector<std::string>{},
                {"QT_QPA_PLATFORM=offscreen"});
    const int code = child.Wait(60);
    EXPECT_NE(code, 0);
    EXPECT_NE(code, -1);
    EXPECT_NE(kvtest::ReadFileText(stage / "stderr.txt").find("Unable to load kstv.ini file"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(stage / "kstv_timer_pas.txt"));
  }
}

// A fatal error ends the program through the same shutdown as any exit:
// exit code 1, and the run's temporary folder is gone.
TEST(OopsRun, AFatalErrorRemovesTheTemporaryFolder) {
  TempDir tmp;
  const auto stage = tmp.CopyStage();
  std::filesystem::remove(stage / "48.rom");
  const auto temp = tmp.path() / "tmp";
  std::filesystem::create_directories(temp);
  ProgramChild child;
  child.Start(stage, {}, {"QT_QPA_PLATFORM=offscreen", "TMPDIR=" + temp.string()});
  EXPECT_EQ(child.Wait(60), 1);
  EXPECT_NE(kvtest::ReadFileText(stage / "stderr.txt").find("Can't load"), std::string::npos);
  std::vector<std::string> left;
  // The one-instance socket stays: a newer copy may own it by now.
  for (const auto &e : std::filesystem::directory_iterator(temp))
    if (e.is_directory() && e.path().filename().string().rfind("kestrivane-", 0) == 0)
      left.push_back(e.path().filename().string());
  EXPECT_TRUE(left.empty()) << left.front();
}

TEST(InstructionLengths, ByFirstTwoBytes) {
  BuildInstructionLengthTable();
  struct Case {
    uint8_t b0, b1, length;
  };
  const Case cases[] = {
      {0x00, 0x00, 1}, {0x3E, 0x00, 2}, {0x18, 0x00, 2}, {0xD3, 0x00, 2}, {0xCB, 0x46, 2}, {0x01, 0x00, 3},
      {0xCD, 0x00, 3}, {0xFA, 0x00, 3}, {0x2A, 0x00, 3}, {0xC9, 0x00, 1}, {0xED, 0xB0, 2}, {0xED, 0x43, 4},
      {0xED, 0x7B, 4}, {0xED, 0x73, 4}, {0xED, 0x63, 4}, {0xDD, 0x21, 4}, {0xFD, 0x36, 4}, {0xDD, 0xCB, 4},
      {0xDD, 0x34, 3}, {0xFD, 0x77, 3}, {0xDD, 0xBE, 3}, {0xDD, 0x76, 2}, {0xDD, 0xE9, 2}, {0xFD, 0x09, 2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(InstructionLengthTable[c.b0 * 256 + c.b1], c.length) << std::hex << int(c.b0) << " " << int(c.b1);
}

TEST(InstructionLengths, CodeMarksOfTheMemoryLog) {
  BuildInstructionLengthTable();
  SetMap48K();
  const uint8_t code[4] = {0xDD, 0x36, 0x05, 0x07}; // LD (IX+5),7
  for (int i = 0; i < 4; ++i)
    MemWriteByte(static_cast<uint16_t>(0x8000 + i), code[i]);
  const uint8_t before[5] = {0x00, 0x30, 0x1F, 0x8A, 0x20};
  std::memcpy(&MemLogFlags[0x8000], before, 5);
  MainCpu.PC = 0x8000;
  MarkExecutedInstruction();
  EXPECT_EQ(MemLogPC, 0x8000);
  const uint8_t after[5] = {0x80, 0xB1, 0x92, 0x83, 0x20};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(MemLogFlags[0x8000 + i], after[i]) << i;
}

} // namespace
