// The command line: what each argument is taken for, disk images into the
// drives in order, the timing run, tapes with their auto-start, .SLT state,
// and "Invalid option - " for everything else.
#include "machine/command_line.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "cpu/z80_core.h"
#include "debugger/port_log.h"
#include "frontend/builtin_menus.h"
#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "settings_fixture.h"

using testing::HasSubstr;

namespace {

std::vector<std::string> Args(std::initializer_list<std::string> rest) {
  std::vector<std::string> a{"kestrivane"};
  a.insert(a.end(), rest);
  return a;
}

// An 80-track double-sided TR-DOS image: only the type byte is set.
std::string WriteTrd(const kvtest::TempDir &dir, const std::string &name) {
  std::vector<uint8_t> image(655360);
  image[0x8E3] = 22;
  kvtest::WriteFileBytes(dir / name, image);
  return (dir / name).string();
}

// A TZX image with one standard-speed block of two bytes.
std::string WriteTzx(const kvtest::TempDir &dir, const std::string &name) {
  const std::string bytes = std::string("ZXTape!\x1A\x01\x14", 10) + std::string("\x10\xE8\x03\x02\x00\x00\xFF", 7);
  kvtest::WriteFileText(dir / name, bytes);
  return (dir / name).string();
}

} // namespace

TEST(CommandLine, EachArgumentIsTakenForWhatItsTextSays) {
  struct Case {
    const char *arg;
    CommandLineArgKind kind;
  };
  const Case cases[] = {
      {"-DOOPS=5000", ArgTimingRun}, {"-doops=5000", ArgTimingRun}, {"-DOOPS", ArgInvalid},
      {"-DOOPS=", ArgInvalid},       {"-DOOPS=abc", ArgInvalid},    {"-DOOPS=0", ArgInvalid},
      {"-DOOPS=-5", ArgInvalid},     {"-DOOPS=12x", ArgInvalid},    {"-DOOPS=4294967296", ArgInvalid},
      {"-DOOPS=5=6", ArgInvalid},    {"-LOGPORT", ArgLogPort},      {"-logport", ArgLogPort},
      {"-LOGPORT=5", ArgInvalid},    {"-LOGMEM", ArgLogMem},        {"-LOGMEM X", ArgInvalid},
      {"game.trd", ArgTRD},          {"GAME.SCL", ArgSCL},          {"a.wav", ArgWAV},
      {"a.voc", ArgVOC},             {"a.sna", ArgSNA},             {"src.asm", ArgASM},
      {"a.prg", ArgPRG},             {"a.ach", ArgACH},             {"a.sit", ArgSIT},
      {"a.sp", ArgSP},               {"dir/x.SP", ArgSP},           {"a.z80", ArgZ80},
      {"a.SLT", ArgSLT},             {"a.tap", ArgTAP},             {"a.tzx", ArgTZX},
      {"a.pzx", ArgPZX},             {".trd", ArgInvalid},          {".sp", ArgInvalid},
      {"readme.txt", ArgInvalid},    {"trd", ArgInvalid},           {"", ArgInvalid},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ClassifyArgument(c.arg), c.kind) << "'" << c.arg << "'";
}

TEST(CommandLine, DiskImagesGoIntoTheDrivesInOrder) {
  kvtest::TempDir dir;
  const std::string trd = WriteTrd(dir, "first.trd");
  kvtest::WriteFileBytes(dir / "second.scl", {'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R', 0, 0, 0, 0, 0});
  for (int d = 0; d < 4; ++d)
    ReleaseDriveImage(static_cast<uint8_t>(d));
  ParseCommandLine(Args({trd, (dir / "second.scl").string()}));
  EXPECT_EQ(DriveInserted[0], 1);
  EXPECT_EQ(DriveFileName[0], trd);
  EXPECT_EQ(DriveInserted[1], 1);
  EXPECT_EQ(DriveFileName[1], (dir / "scl.trd").string());
  EXPECT_EQ(DriveInserted[2], 0);
  EXPECT_EQ(PortLogPaused, 0);

  std::vector<std::string> four;
  for (int d = 0; d < 4; ++d)
    four.push_back(WriteTrd(dir, "d" + std::to_string(d) + ".TRD"));
  ParseCommandLine(Args({four[0], four[1], four[2], four[3]}));
  for (int d = 0; d < 4; ++d)
    EXPECT_EQ(DriveFileName[d], four[static_cast<size_t>(d)]) << d;
}

TEST(CommandLineDeath, AFifthDiskImageIsAnInvalidOption) {
  kvtest::TempDir dir;
  std::vector<std::string> args{"kestrivane"};
  for (int d = 0; d < 4; ++d)
    args.push_back(WriteTrd(dir, "d" + std::to_string(d) + ".trd"));
  args.push_back(WriteTrd(dir, "Fifth.trd"));
  EXPECT_EXIT(ParseCommandLine(args), testing::ExitedWithCode(1),
              HasSubstr("Invalid option - " + (dir / "Fifth.trd").string()));
}

TEST(CommandLineDeath, UnknownArgumentsEndTheProgramNamingThem) {
  for (const char *arg : {"-DOOPS", "-DOOPS=", "-doops=x", "-DOOPS=0", "-LogPort=1", "ReadMe.txt"})
    EXPECT_EXIT(ParseCommandLine(Args({"-LOGMEM", arg})), testing::ExitedWithCode(1),
                HasSubstr(std::string("Invalid option - ") + arg + "\n"))
        << arg;
}

// A name on the command line that is not a readable regular file ends the
// program as a missing tape does: a folder named like a tape, a pipe (never
// waited on), a missing snapshot of any kind.
TEST(CommandLineDeath, NamesThatAreNotFilesEndTheProgram) {
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir / "x.tap");
  std::filesystem::create_directory(dir / "d.z80");
  ASSERT_EQ(::mkfifo((dir / "p.tzx").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "p.sna").c_str(), 0600), 0);
  for (const char *name : {"x.tap", "d.z80", "p.tzx", "p.sna", "missing.sna", "missing.trd", "missing.scl", "missing.sp"}) {
    const std::string path = (dir / name).string();
    EXPECT_EXIT(ParseCommandLine(Args({path})), testing::ExitedWithCode(1), HasSubstr(" Can't load " + path + "\n"))
        << name;
  }
}

// The loaders refuse them too, wherever the name comes from: the tape
// loader ends the program as for a missing file while the command line is
// taken, the snapshot open that shows a box says so and gives up.
TEST(CommandLineDeath, LoadersRefuseFoldersAndPipes) {
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir / "x.tap");
  ASSERT_EQ(::mkfifo((dir / "p.tap").c_str(), 0600), 0);
  for (const char *name : {"x.tap", "p.tap"}) {
    const std::string path = (dir / name).string();
    EXPECT_EXIT(
        {
          CommandLineLoading = 1;
          OpenTAP(path);
        },
        testing::ExitedWithCode(1), HasSubstr(" Can't load " + path))
        << name;
    RecordFile f;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(TryOpenForRead(f, 1, path)) << name;
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("Can't load " + path));
    EXPECT_EQ(f.Handle, nullptr);
  }
}

// A damaged file named here still ends the program with its loader's
// message: nothing runs yet, so nothing is lost.
TEST(CommandLineDeath, DamagedFilesEndTheProgramWithTheirMessage) {
  kvtest::TempDir dir;
  std::vector<uint8_t> trd(655360);
  trd[0x8E3] = 0x1A;
  std::vector<uint8_t> wav(47);
  wav[22] = 1;
  wav[34] = 24;
  std::vector<uint8_t> voc(26);
  voc.insert(voc.end(), {5, 1, 0, 0, 'x'});
  const struct {
    const char *file;
    std::vector<uint8_t> bytes;
    const char *message;
  } cases[] = {
      {"bad.sna", std::vector<uint8_t>(1000), "SNA file is corrupted"},
      {"bad.trd", trd, "Disk format not supported :1A"},
      {"bad.wav", wav, "Unknown value of bits/sample"},
      {"bad.voc", voc, "Unknown VOC block type: 05"},
  };
  for (const auto &c : cases) {
    kvtest::WriteFileBytes(dir / c.file, c.bytes);
    const std::string path = (dir / c.file).string();
    EXPECT_EXIT(ParseCommandLine(Args({path})), testing::ExitedWithCode(1),
                HasSubstr(std::string("ERROR: ") + c.message))
        << c.file;
  }
  EXPECT_EQ(CommandLineLoading, 0) << "only while the arguments are taken";
}

// A Z80 file named here that ends between its page blocks, before the pages
// its machine reads, is said as when the machine runs, and not loaded.
TEST(CommandLine, Z80FilesMissingAPageAreSaidAndNotLoaded) {
  kvtest::ProgramFolder f;
  auto z80 = [](uint8_t hardware, std::initializer_list<uint8_t> pages) {
    std::vector<uint8_t> b(30 + 2 + 54, 0);
    b[12] = 0x20;
    b[30] = 54; // version 3
    b[34] = hardware;
    for (uint8_t page : pages) {
      b.insert(b.end(), {0xFF, 0xFF, page}); // stored raw
      b.insert(b.end(), BankSize, page);
    }
    return b;
  };
  const struct {
    const char *file;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"twopages48.z80", z80(0, {8, 4})},                    // 48K, pages 8 and 4 of three
      {"sevenpages128.z80", z80(4, {3, 4, 5, 6, 7, 8, 9})}, // 128K, seven of eight
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    kvtest::WriteFileBytes(f / c.file, c.bytes);
    std::memset(MemoryBanks, 0x5E, 8 * BankSize);
    MainCpu.PC = 0x1234;
    f.gui.messages.clear();
    ParseCommandLine(Args({(f / c.file).string()}));
    EXPECT_THAT(f.gui.messages,
                testing::ElementsAre(HasSubstr("Z80 file is corrupted: a page is missing: " + (f / c.file).string())));
    EXPECT_EQ(MainCpu.PC, 0x1234u);
    EXPECT_TRUE(std::all_of(MemoryBanks, MemoryBanks + 8 * BankSize, [](uint8_t b) { return b == 0x5E; }));
  }
}

TEST(CommandLine, TimingRunSetsTheStepCountAndCreatesTheDump) {
  kvtest::TempDir current;
  kvtest::ScopedCurrentDir cd(current.path());
  DoOpsCount = 0;
  MaxSpeed = 0;
  ParseCommandLine(Args({"-doops=5000"}));
  EXPECT_EQ(DoOpsCount, 5000u);
  EXPECT_EQ(MaxSpeed, 1);
  ASSERT_NE(OpsDumpFile, nullptr);
  EXPECT_TRUE(std::filesystem::exists(current / "!opsdump!.bin"));
  EXPECT_EQ(std::filesystem::file_size(current / "!opsdump!.bin"), 0u);
  std::fclose(OpsDumpFile);
  OpsDumpFile = nullptr;
  DoOpsCount = 0;
  MaxSpeed = 0;
}

TEST(CommandLine, TapesOpenAndStartThroughTheBootSnapshot) {
  kvtest::ProgramFolder f;
  const std::string tzx = WriteTzx(f.dir, "game.tzx");
  kvtest::WriteFileText(f / "game.tap", std::string("\x02\x00\x00\xFF", 4));
  MachineFamily = FamilyPentagon;

  // Without a boot snapshot the tape is only opened.
  BootTapeName.clear();
  InstantTapeBoot = 1;
  TapeAutoStart = 1;
  MaxSpeed = 0;
  SkipFrames = 0;
  TapePlaying = 0;
  ParseCommandLine(Args({tzx, (f / "game.tap").string()}));
  EXPECT_EQ(TapeLoaded, 1);
  EXPECT_EQ(TapOpen, 1);
  EXPECT_EQ(MaxSpeed, 0);
  EXPECT_EQ(TapePlaying, 0);
  EXPECT_EQ(TapeAutoStart, 0);

  // With one, the tape runs at full speed showing one frame in 31.
  kvtest::WriteFileBytes(f / "boot.sna", std::vector<uint8_t>(49179));
  SetBootTapeSna("boot.sna");
  InstantTapeBoot = 0;
  TapeAutoStart = 1;
  ParseCommandLine(Args({tzx}));
  EXPECT_EQ(MaxSpeed, 1);
  EXPECT_EQ(SkipFrames, 30);
  EXPECT_EQ(TapePlaying, 1);
  EXPECT_EQ(TapeAutoStart, 0);
  TapePlaying = 0;
  MaxSpeed = 0;
  SkipFrames = 0;
  BootTapeName.clear();
  // The next machine starts with no tape of either kind.
  TapeFree();
  TapClose();
}

TEST(CommandLine, SltStateIsKeptForSltAndClearedByOtherSnapshots) {
  kvtest::TempDir dir;
  // A version 1 header (PC 0x8000) with an empty body: the loader needs a file.
  std::vector<uint8_t> header(30);
  header[7] = 0x80;
  kvtest::WriteFileBytes(dir / "level.slt", header);
  ParseCommandLine(Args({(dir / "level.slt").string()}));
  EXPECT_EQ(SltMode, 1);
  EXPECT_EQ(SltFileName, (dir / "level.slt").string());
  kvtest::WriteFileText(dir / "tape.TAP", std::string("\x02\x00\x00\xFF", 4));
  ParseCommandLine(Args({(dir / "tape.TAP").string()}));
  EXPECT_EQ(SltMode, 1); // tapes leave it
  kvtest::WriteFileBytes(dir / "other.sna", std::vector<uint8_t>(49179));
  ParseCommandLine(Args({(dir / "other.sna").string()}));
  EXPECT_EQ(SltMode, 0);
  EXPECT_EQ(SltFileName, "");
}
