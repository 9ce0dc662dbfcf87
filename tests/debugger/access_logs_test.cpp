// The port and memory access logs on a small program of our own
// (log_prog/access_logs.asm, assembled with pasmo): its source fixes every
// count, list and map line checked here. The reports go to the working
// folder, which each test points at a folder of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "cpu/opcode_tables.h"
#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "debugger/mem_log.h"
#include "debugger/port_log.h"
#include "frontend/emulation_thread.h"
#include "machine/frame_loop.h"
#include "machine/frame_worker.h"
#include "machine/memory_banks.h"
#include "support/headless_machine.h"

namespace fs = std::filesystem;

namespace {

// Runs a small assembled program with the port log, the memory log or both switched on, then
// compares the report files with text worked out from the program. The fixture owns a headless
// machine and makes a work folder the current directory of the process, because the reports are
// written there. RunProgram copies the code to ProgramStart, and RunFrom steps the CPU until PC
// reaches ProgramDone. The port patterns and the log switches are globals, so teardown stops both
// logs and clears the patterns.
constexpr uint16_t ProgramStart = 0x8000;
constexpr uint16_t ProgramDone = 0x8600; // "done: jr done"

// The members are built before SetUp runs, so the machine and its folder are ready when the work
// folder is made inside it.
class AccessLogs : public ::testing::Test {
protected:
  void SetUp() override {
    InstallTimedHandlers();
    BuildInstructionLengthTable();
    // Taken before the directory changes, so that TearDown can lead the process out of the work
    // folder.
    saved_ = fs::current_path();
    work_ = machine_.dir / "work";
    fs::create_directories(work_);
    fs::current_path(work_);
    MaskedPortCount = 0;
    MaskedPorts = MaskedPortTable{};
  }
  void TearDown() override {
    // Ends a log that a test left running, whether on purpose or through a failed assertion. The
    // work folder is still current here, so a late report lands in it. A log that is off writes
    // nothing.
    PortLogReport(false);
    MemLogReport(false);
    // One test takes away the write permission, which has to come back before the folder can be
    // emptied.
    fs::permissions(work_, fs::perms::owner_all);
    fs::current_path(saved_);
    MaskedPortCount = 0;
    MaskedPorts = MaskedPortTable{};
  }

  // The table is a set of parallel vectors, so each pattern adds one element to every one of them,
  // and MaskedPortCount has to match their length.
  void UsePatterns(const std::vector<std::string> &patterns) {
    MaskedPorts = MaskedPortTable{};
    for (const std::string &p : patterns) {
      uint16_t mask, value;
      ParseBin16Pattern(p, mask, value);
      MaskedPorts.Text.push_back(p);
      MaskedPorts.Mask.push_back(mask);
      MaskedPorts.Value.push_back(value);
      MaskedPorts.ReadCount.push_back(0);
      MaskedPorts.WriteCount.push_back(0);
    }
    MaskedPortCount = static_cast<int32_t>(patterns.size());
  }

  // Loads the program and runs it as the emulation thread does.
  static void RunProgram() {
    const std::vector<uint8_t> code = kvtest::ReadFileBytes(fs::path(KV_LOG_PROG_DIR) / "access_logs.bin");
    // The assertion leaves only this function; the calling test carries on and fails at its own
    // comparisons.
    ASSERT_FALSE(code.empty());
    for (size_t i = 0; i < code.size(); ++i)
      MemWriteByte(static_cast<uint16_t>(ProgramStart + i), code[i]);
    RunFrom(ProgramStart);
  }
  // Runs the loaded program from the address to its end.
  static void RunFrom(uint16_t address) {
    MainCpu.PC = address;
    // An interrupt would push a return address and run code outside the program, which would add
    // accesses to the logs that the expected text does not have.
    MainCpu.IFF1 = MainCpu.IFF2 = 0;
    for (int steps = 0; MainCpu.PC != ProgramDone; ++steps) {
      // Makes a program that runs astray a failed test after 10000 steps instead of an endless
      // loop.
      ASSERT_LT(steps, 10000) << "the program does not reach its end";
      // The mark is set before the step, while PC still points at the instruction about to run;
      // afterwards PC has moved on.
      if (MemLogOn)
        MarkExecutedInstruction();
      CpuStep();
    }
  }

  // Reads from work_ by its full path, so it does not depend on the current directory. The line
  // ends are dropped, and Join puts them back.
  std::vector<std::string> Lines(const char *name) const {
    std::istringstream in(kvtest::ReadFileText(work_ / name));
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);)
      lines.push_back(l);
    return lines;
  }

  kvtest::HeadlessMachine machine_{kvtest::HeadlessMachine::Audio::NoSound};
  fs::path saved_, work_;
};

// One string with line ends lets GoogleTest show a mismatch as a difference between lines.
std::string Join(const std::vector<std::string> &lines) {
  std::string s;
  for (const auto &l : lines)
    s += l + "\n";
  return s;
}

TEST_F(AccessLogs, PortReportCountsEveryPortPatternAndInstruction) {
  // X matches either bit, so the first pattern compares only the low byte with FE. The third has 4
  // digits instead of 16 and gets no line in the report.
  UsePatterns({"XXXXXXXX11111110", "0xxxxxxxxxxxxxxx", "1111"});
  PortLogStart();
  RunProgram();
  PortLogReport(true);
  EXPECT_EQ(PortLogActive, 0);
  // The masked counts are sums over the ports: writes to xxFE are 1 + 3 = 4, and ports with a
  // clear top bit add the one to 00FD for 5. BFFE has its top bit set, so the second pattern
  // counts only one of the two reads. Address 8400 is listed with two instructions because the
  // program rewrites the port byte between its runs.
  const std::vector<std::string> expected = {
      "===================== PORTS I/O ACCESS COUNT =====================",
      "Port 7FFE read  count=1",
      "Port BFFE read  count=1",
      "Port 00FD write count=1",
      "Port 00FE write count=1",
      "Port 12FE write count=3",
      "===================== MASKED PORTS I/O ACCESS COUNT =====================",
      "XXXXXXXX11111110 [#00FE#] read  count=2",
      "0xxxxxxxxxxxxxxx [#0000#] read  count=1",
      "XXXXXXXX11111110 [#00FE#] write count=4",
      "0xxxxxxxxxxxxxxx [#0000#] write count=5",
      "===================== ADDRESSES OF OPCODES ACCESSING PORTS =====================",
      "Address 8200 (IN A,(C)    )[RAM2]  read port(s): [7FFE] [BFFE]",
      "Address 8100 (OUT (#FE),A )[RAM2]  write port(s): [12FE]",
      "Address 8400 (OUT (#FE),A ) (OUT (#FD),A )[RAM2]  write port(s): [00FE] [00FD]",
      "===================== ADDRESSES OF OPCODES ACCESSING MASKED PORTS =====================",
      "Address 8200 (IN A,(C)    )[RAM2]  read port(s): [XXXXXXXX11111110] [0xxxxxxxxxxxxxxx]",
      "Address 8100 (OUT (#FE),A )[RAM2]  write port(s): [XXXXXXXX11111110] [0xxxxxxxxxxxxxxx]",
      "Address 8400 (OUT (#FE),A ) (OUT (#FD),A )[RAM2]  write port(s): [XXXXXXXX11111110] [0xxxxxxxxxxxxxxx]",
  };
  EXPECT_EQ(Join(Lines("_portlog_.txt")), Join(expected));
}

TEST_F(AccessLogs, ASecondStartCountsFromZeroAndNoPatternsLeaveHeadingsOnly) {
  UsePatterns({"XXXXXXXX11111110"});
  PortLogStart();
  RunProgram();
  // Started again without a report in between, so the counts of the first run must be dropped.
  PortLogStart();
  // The code is still in memory from the first run; loading it again would put back the original
  // port byte.
  RunFrom(0x8300); // the self-modifying block alone, OUT (#FD),A twice now
  PortLogReport(false);
  // The port byte at #8401 still reads #FD from the first run.
  EXPECT_EQ(Join(Lines("_portlog_.txt")),
            "===================== PORTS I/O ACCESS COUNT =====================\n"
            "Port 00FD write count=2\n"
            "===================== MASKED PORTS I/O ACCESS COUNT =====================\n"
            "===================== ADDRESSES OF OPCODES ACCESSING PORTS =====================\n"
            "Address 8400 (OUT (#FD),A )[RAM2]  write port(s): [00FD]\n"
            "===================== ADDRESSES OF OPCODES ACCESSING MASKED PORTS =====================\n");

  UsePatterns({});
  PortLogStart();
  PortLogReport(false);
  EXPECT_EQ(Join(Lines("_portlog_.txt")),
            "===================== PORTS I/O ACCESS COUNT =====================\n"
            "===================== MASKED PORTS I/O ACCESS COUNT =====================\n"
            "===================== ADDRESSES OF OPCODES ACCESSING PORTS =====================\n"
            "===================== ADDRESSES OF OPCODES ACCESSING MASKED PORTS =====================\n");
}

// A reset request stops the port log and writes its report; the memory log
// records on.
TEST_F(AccessLogs, AResetStopsThePortLogOnly) {
  PortLogStart();
  MemLogStart();
  RunProgram();
  RequestReset();
  EXPECT_EQ(PortLogActive, 0);
  // The memory log is still recording when the test ends, and TearDown stops it.
  EXPECT_EQ(MemLogOn, 1);
  EXPECT_NE(kvtest::ReadFileText(work_ / "_portlog_.txt").find("Port 12FE write count=3\n"), std::string::npos);
  EXPECT_FALSE(fs::exists(work_ / "_Memlog_.txt"));
}

TEST_F(AccessLogs, MemoryReportsCountAccessesAndMapCodeAndData) {
  MemLogStart();
  RunProgram();
  MemLogReport(true);
  EXPECT_EQ(MemLogOn, 0);
  const std::vector<std::string> report = Lines("_Memlog_.txt");
  // The CALL at 8304 runs twice, so both stack bytes below 9000 count 2. Its address list shows
  // 8FFF first because a push stores the high byte before the low one.
  const std::vector<std::string> expected = {
      "===================== MEMORY ACCESS COUNT (READS OUTSIDE OF OPCODE)=====================",
      "Mem 4000 read  count=2", // RET's pops are not data reads: no entry
      "Mem 8401 write count=2",
      "Mem 8FFE write count=2",
      "Mem 8FFF write count=2",
      "Mem C000 write count=1",
      "===================== ADDRESSES OF OPCODES ACCESSING MEMORY =====================",
      "Address 8502 (LD A,(#4000)   )[RAM2]    read  address(es): [4000]",
      "Address 8304 (CALL #8400     )[RAM2]    write address(es): [8FFF] [8FFE]",
      "Address 8309 (LD (#8401),A   )[RAM2]    write address(es): [8401]",
      "Address 8507 (LD (#C000),A   )[RAM2]    write address(es): [C000]",
  };
  EXPECT_EQ(Join(report), Join(expected));

  const std::vector<std::string> layout = Lines("_Memlog_layout_.txt");
  // Finds a whole line by exact match and returns its position, or -1, so that the order of lines
  // can be checked as well as their presence.
  auto find = [&](const std::string &line) {
    for (size_t i = 0; i < layout.size(); ++i)
      if (layout[i] == line)
        return static_cast<int>(i);
    return -1;
  };
  const int pixelsStart = find("======== VIDEO MEMORY (PIXELS) START ========");
  const int pixelsEnd = find("======== VIDEO MEMORY (PIXELS) END ========");
  const int data4000 = find("4000: DATA(READ)");
  // Asserting the first position is enough: if the data line or the end heading is missing, its -1
  // fails one of the two comparisons that follow.
  ASSERT_GE(pixelsStart, 0);
  EXPECT_GT(data4000, pixelsStart);
  EXPECT_LT(data4000, pixelsEnd);
  // The number after opcb is the position of the byte within its instruction: LD SP,#9000 starts
  // at 8001, so 8003 is 02. A byte can carry both marks, as 8401 does, being an operand that the
  // program also writes.
  for (const char *line : {
           "8000: CODE opcb00",                   // DI
           "8001: CODE opcb00",                   // LD SP,#9000
           "8003: CODE opcb02",
           "8401: CODE opcb01/DATA(WRITE)",       // the rewritten port byte
           "8502: CODE opcb00",                   // LD A,(#4000): its operand is code, not data
           "8503: CODE opcb01",
           "8504: CODE opcb02",
           "8FFE: DATA(WRITE)",                   // the CALLs' pushes
           "C000: DATA(WRITE)",
       })
    EXPECT_GE(find(line), 0) << line;
  // Bytes never run and never touched: no line.
  EXPECT_LT(find("800B: CODE opcb00"), 0);
  // RunFrom compares PC before it steps, so the instruction at ProgramDone is reached but not
  // executed.
  EXPECT_LT(find("8600: CODE opcb00"), 0); // the run stops before "done"
  EXPECT_EQ(layout.front(), "===================== MEMORY LAYOUT (DATA READ/WRITE, CODE) =====================");
}

TEST_F(AccessLogs, NothingRecordedLeavesTheHeadingsOnly) {
  MemLogStart();
  MemLogReport(false);
  EXPECT_EQ(Join(Lines("_Memlog_.txt")),
            "===================== MEMORY ACCESS COUNT (READS OUTSIDE OF OPCODE)=====================\n"
            "===================== ADDRESSES OF OPCODES ACCESSING MEMORY =====================\n");
  EXPECT_EQ(Join(Lines("_Memlog_layout_.txt")),
            "===================== MEMORY LAYOUT (DATA READ/WRITE, CODE) =====================\n"
            "======== VIDEO MEMORY (PIXELS) START ========\n"
            "======== VIDEO MEMORY (PIXELS) END ========\n"
            "======== VIDEO MEMORY (ATTRIBUTES) START ========\n"
            "======== VIDEO MEMORY (ATTRIBUTES) END ========\n");
}

TEST_F(AccessLogs, LogsThatAreOffRecordNothingAndWriteNothing) {
  // Neither log was started, so the reports have nothing to end. TearDown depends on this, as it
  // calls both after every test.
  RunProgram();
  PortLogReport(true);
  MemLogReport(true);
  EXPECT_TRUE(fs::is_empty(work_));
}

// A folder where no file can be made: each report gives a message naming
// it and the reason, no report or temporary file is left, and the logs stop.
TEST_F(AccessLogs, AFolderThatRefusesFilesGivesAMessageAndNoFile) {
  // Read and execute still allow entering and listing the folder, but no file can be created in
  // it.
  fs::permissions(work_, fs::perms::owner_read | fs::perms::owner_exec);
  // A user such as root passes this check in spite of the permission bits, and /proc refuses new
  // files even then.
  if (::access(work_.c_str(), W_OK) == 0)
    fs::current_path("/proc"); // the permission bits do not hold for this user
  // Read after the possible move, because the messages name the folder that is really in use.
  const fs::path folder = fs::current_path();
  PortLogStart();
  MemLogStart();
  RunProgram();
  testing::internal::CaptureStderr();
  PortLogReport(false);
  MemLogReport(false);
  // Ends the capture before the checks, so their own output is not swallowed.
  const std::string err = testing::internal::GetCapturedStderr();
  for (const char *name : {"_portlog_.txt", "_Memlog_.txt", "_Memlog_layout_.txt"}) {
    SCOPED_TRACE(name);
    const std::string path = (folder / name).string();
    // The text is compared only up to the colon, as the reason after it comes from the system and
    // can differ.
    EXPECT_NE(err.find("Can't write " + path + ": "), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(path));
  }
  EXPECT_EQ(PortLogActive, 0);
  EXPECT_EQ(MemLogOn, 0);
  // Listing the folder also catches a temporary file under a name that the loop does not know.
  EXPECT_TRUE(fs::is_empty(work_));
}

} // namespace
