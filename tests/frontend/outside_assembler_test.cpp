// The outside assembler front end run for real: the test stand-in for
// "sjasmplus" (tests/support/sjasmplus-standin, pasmo behind it) or a small
// shell script sits in the program folder, and the snapshot or binary it
// leaves is loaded into a machine running in its own thread.
#include <gtest/gtest.h>

#include <QTimer>
#include <QToolButton>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "frontend/main_menu.h"
#include "frontend/main_window.h"
#include "frontend/cheats_window.h"
#include "frontend/outside_assembler.h"
#include "frontend/recent_files.h"
#include "machine/command_line.h"
#include "frontend/builtin_menus.h"
#include "frontend/file_selector.h"
#include "frontend/renderers.h"
#include "machine/machine_startup.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "main_window_child.h"
#include "media/beta_fixtures.h"
#include "menu_script.h"
#include "menu_tree_fixture.h"
#include "running_emulation.h"

namespace fs = std::filesystem;

namespace {

// Drives the outside assembler front end from source text to machine memory. Most tests write a
// source holding a savesna or savebin line, place an executable named sjasmplus where the look-up
// finds it, and call AssembleSource; they then compare memory, PC and the messages a scripted
// chooser collected. The Assembler fixture works on a machine running in another thread, so its
// tests hold a Parked while they touch CPU or memory and release it before the machine has to go
// on. Other tests check directive parsing and the look-up alone, or bring sources in by the
// command line, a child process and the main window.
void MakeExecutable(const fs::path &p) { ::chmod(p.c_str(), 0755); }

void InstallStandin(const fs::path &folder) {
  fs::copy_file(kvtest::TestSourceDir() / "support" / "sjasmplus-standin", folder / "sjasmplus",
                fs::copy_options::overwrite_existing);
  MakeExecutable(folder / "sjasmplus");
}

// A "sjasmplus" that only runs the shell lines given.
void InstallScript(const fs::path &folder, const std::string &body) {
  kvtest::WriteFileText(folder / "sjasmplus", "#!/bin/sh\n" + body + "\n");
  MakeExecutable(folder / "sjasmplus");
}

// PATH for the test's length: the system folders only, so no other
// "sjasmplus" can be found.
class PathGuard {
public:
  explicit PathGuard(const std::string &value = "/usr/bin:/bin") {
    if (const char *p = std::getenv("PATH"))
      saved_ = p;
    setenv("PATH", value.c_str(), 1);
  }
  ~PathGuard() { setenv("PATH", saved_.c_str(), 1); }

private:
  std::string saved_;
};

std::string WriteSource(const fs::path &folder, const std::string &name, const std::string &text) {
  fs::create_directories(folder);
  kvtest::WriteFileText(folder / name, text);
  return (folder / name).string();
}

// Parks the machine for the whole loop, so its thread cannot run between two writes. Tests fill
// the target with 0xEE first, a value none of their sources produce, so bytes from an earlier case
// cannot pass for a fresh load.
void Fill(uint16_t from, int n, uint8_t value) {
  kvtest::Parked parked;
  for (int i = 0; i < n; ++i)
    MemWriteByte(static_cast<uint16_t>(from + i), value);
}

class Assembler : public ::testing::Test {
protected:
  // GTEST_SKIP returns from SetUp at once, so a skipped test never registers the chooser. TearDown
  // still runs then and just sets the null pointer again.
  void SetUp() override {
    if (!kvtest::HaveTool("pasmo") || !kvtest::HaveTool("python3"))
      GTEST_SKIP() << "pasmo and python3 run the assembler stand-in";
    SetFileChooser(&chooser);
  }
  // Unregisters the chooser while it still exists: the fixture's members are destroyed only after
  // TearDown.
  void TearDown() override { SetFileChooser(nullptr); }

  const fs::path &Stage() const { return run.machine.stage; }
  fs::path Folder(const std::string &name) const { return run.machine.dir / name; }
  // Addresses below 0x4000 are ROM, so a PC there means the ROM still runs and no snapshot took
  // over. It parks the machine by itself; the tests call it before they take a Parked of their
  // own.
  bool PcInRom() {
    kvtest::Parked parked;
    return MainCpu.PC < 0x4000;
  }
  // Each message adds at least its newline, so an empty result means that nothing was reported,
  // not even an empty message.
  std::string Errors() const {
    std::string all;
    for (const std::string &e : chooser.errors)
      all += e + "\n";
    return all;
  }

  // Declaration order matters: PATH is cut down before the machine is built and is put back only
  // after the chooser and the machine are gone.
  PathGuard path;
  kvtest::RunningEmulation run;
  fotest::ScriptedChooser chooser;
};

TEST_F(Assembler, BinaryLandsAtTheDirectivesAddress) {
  InstallStandin(Stage());
  run.Run();
  struct Case {
    const char *folder;
    const char *word; // the directive's third word
    uint16_t at;
    const char *before; // an earlier directive line
  };
  // The same address is spelled in each number form, and the folders with blanks check that paths
  // reach the assembler in one piece. In the last case a savesna line comes first, and the later
  // savebin must decide what is loaded.
  const Case cases[] = {
      {"src", "#8000", 0x8000, ""},
      {"with blanks", "$8000", 0x8000, ""},
      {"src", "0x8000", 0x8000, ""},
      {"my src", "32768", 0x8000, ""},
      {"src", "8000", 0x1F40, ""}, // decimal: a ROM window, so the write map's sink holds it
      {"src both", "#8000", 0x8000, "\tsavesna \"out.sna\",data\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " " + c.word);
    chooser.errors.clear();
    Fill(c.at, 3, 0xEE);
    // ORG gets the address in decimal whatever form the directive uses, so only the directive's
    // third word changes the spelling under test.
    const std::string source = WriteSource(Folder(c.folder), "prog one.asm",
                                           "\tDEVICE ZXSPECTRUM48\n\tORG " + std::to_string(c.at) +
                                               "\ndata:\tdb 1,2,3\n" + c.before + "\tsavebin \"out.bin\"," +
                                               c.word + ",3\n");
    // Free RAM and the ROM window around 0x1F40, as the write map reaches them.
    auto watched = [] {
      std::vector<uint8_t> bytes;
      for (uint32_t a = 0x1E00; a < 0x2000; ++a)
        bytes.push_back(kvtest::WrittenByte(static_cast<uint16_t>(a)));
      // 0x2000 to 0x5FFF and everything from 0xC000 up are left out: the machine runs between the
      // two readings, and the ROM may change the screen, its variables and its stack there by
      // itself.
      for (uint32_t a = 0x6000; a < 0xC000; ++a)
        bytes.push_back(kvtest::WrittenByte(static_cast<uint16_t>(a)));
      return bytes;
    };
    // Maps an address to its place in the watched bytes, where the 0x200 bytes of the ROM window
    // come first: 0x1F40 gives 0x140, and 0x8000 gives 0x200 + 0x2000 = 0x2200.
    auto indexOf = [](uint16_t a) { return a < 0x6000 ? a - 0x1E00 : 0x200 + (a - 0x6000); };
    // The inner scope ends the parking before AssembleSource is called, so the test does not hold
    // the machine while the result is being loaded.
    std::vector<uint8_t> before;
    {
      kvtest::Parked parked;
      before = watched();
    }
    AssembleSource(source);
    EXPECT_EQ(Errors(), "");
    EXPECT_TRUE(fs::exists(Folder(c.folder) / "out.bin")) << "the output goes to the source's folder";
    kvtest::Parked parked;
    // The earlier reading with only the three loaded bytes replaced. Comparing the whole range
    // also catches a load that is too long or lands at a second address.
    std::vector<uint8_t> expected = before;
    for (int i = 0; i < 3; ++i)
      expected[static_cast<size_t>(indexOf(static_cast<uint16_t>(c.at + i)))] = static_cast<uint8_t>(i + 1);
    EXPECT_TRUE(watched() == expected) << "exactly the three bytes change";
    EXPECT_EQ(kvtest::WrittenByte(c.at), 1);
    EXPECT_LT(MainCpu.PC, 0x4000u) << "a binary does not replace the machine";
  }
}

// The program sets the border once and then counts in a loop, which gives two signs of life: a
// border colour the snapshot's code has to set, and a word that keeps changing. The ROM's message
// is looked for first, so that its absence later proves the screen was replaced.
TEST_F(Assembler, SnapshotReplacesTheRunningMachine) {
  InstallStandin(Stage());
  run.Run();
  const std::string source = WriteSource(Folder("my games"), "the game.asm",
                                         "\tDEVICE ZXSPECTRUM48\n"
                                         "\tORG #8000\n"
                                         "start:\tdi\n"
                                         "\tld a,2 : out (254),a\n"
                                         "loop:\tld hl,(counter) : inc hl : ld (counter),hl : jr loop\n"
                                         "counter:\tdw 0\n"
                                         "\tsavesna \"game.sna\",start\n");
  {
    kvtest::Parked parked;
    EXPECT_NE(run.machine.ScreenText().find(kvtest::StartedRomText), std::string::npos);
  }
  AssembleSource(source);
  EXPECT_EQ(Errors(), "");
  run.RunPasses(3);
  uint16_t first = 0;
  {
    kvtest::Parked parked;
    // The loop starts after DI (1 byte), LD A,2 (2) and OUT (2), at 0x8005. Its four instructions
    // take 3 + 1 + 3 + 2 bytes, so it ends at 0x800D and the counter word sits at 0x800E.
    EXPECT_GE(MainCpu.PC, 0x8005u);
    EXPECT_LT(MainCpu.PC, 0x800Eu);
    EXPECT_EQ(BorderColour, 2);
    first = MemReadWordBytes(0x800E);
    EXPECT_EQ(run.machine.ScreenText().find(kvtest::StartedRomText), std::string::npos)
        << "the snapshot's blank screen replaced the ROM's";
  }
  // The machine must be free again to run these passes, which is why the first reading was parked
  // in a scope of its own.
  run.RunPasses(2);
  kvtest::Parked parked;
  EXPECT_NE(MemReadWordBytes(0x800E), first) << "the loaded program runs";
}

// The script polls every 0.01 s and gives up after 3000 turns, about 30 s, so a front end that
// blocks its events fails the test instead of hanging it. It writes out.bin only if the file "go"
// appeared.
TEST_F(Assembler, WindowEventsAndTheMachineGoOnWhileItRuns) {
  // The assembler waits for a file that only a window event makes, and that
  // event waits for the machine to run a few passes.
  InstallScript(Stage(), "i=0\nwhile [ ! -f go ] && [ $i -lt 3000 ]; do sleep 0.01; i=$((i+1)); done\n"
                         "[ -f go ] && printf '\\001\\002\\003' > out.bin");
  run.Run();
  Fill(0x8000, 3, 0xEE);
  const std::string source = WriteSource(Folder("src"), "wait.asm", "\tsavebin \"out.bin\",#8000\n");
  bool machineRan = false;
  // Queued before the call because AssembleSource returns only when the assembler has ended. The
  // timer can fire only if events are handled during that call, and the script goes on only once
  // the timer has written "go".
  QTimer::singleShot(0, [&] {
    const uint64_t from = run.Passes();
    // Waits for at least three more passes, counted from inside the event. This handler occupies
    // the window's thread while it polls, so it has to serve the synchronous calls itself.
    machineRan = kvtest::Eventually([&] {
      ServeSyncCalls();
      return run.Passes() > from + 2;
    });
    kvtest::WriteFileText(Folder("src") / "go", "");
  });
  AssembleSource(source);
  EXPECT_TRUE(machineRan);
  EXPECT_EQ(Errors(), "");
  kvtest::Parked parked;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + i)), i + 1) << i;
}

// The script would leave a file at an absolute path, so a run shows up whatever folder it is
// started in. None of the source's lines counts as a directive: one is a comment, one is in
// capitals and one names no file.
TEST_F(Assembler, NothingRunsWithoutADirective) {
  InstallScript(Stage(), "touch \"" + (Stage() / "ran").string() + "\"");
  run.Run();
  const std::string source = WriteSource(Folder("src"), "plain.asm",
                                         "\tORG #8000\n\tdb 1\n; savebin \"x.bin\",#8000\n"
                                         "\tSAVEBIN \"x.bin\",#8000\n\tsavebin\n");
  AssembleSource(source);
  EXPECT_FALSE(fs::exists(Stage() / "ran"));
  ASSERT_EQ(chooser.errors.size(), 1u);
  EXPECT_NE(chooser.errors[0].find("no savesna or savebin directive"), std::string::npos) << Errors();
}

// No sjasmplus is installed here and the fixture's PATH holds only system folders, so the look-up
// has to fail. The source is otherwise valid, which leaves the missing program as the only reason
// for the message.
TEST_F(Assembler, MissingAssemblerLeavesTheMachineUntouched) {
  run.Run();
  Fill(0x8000, 16, 0xEE);
  const std::string source = WriteSource(Folder("src"), "game.asm",
                                         "\tORG #8000\nstart:\tjr start\n\tsavesna \"game.sna\",start\n");
  AssembleSource(source);
  ASSERT_EQ(chooser.errors.size(), 1u);
  EXPECT_EQ(chooser.errors[0],
            "sjasmplus was not found in the program folder or on PATH. Install sjasmplus to assemble " + source +
                ".");
  EXPECT_FALSE(fs::exists(Folder("src") / "game.sna"));
  EXPECT_TRUE(PcInRom());
  kvtest::Parked parked;
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + i)), 0xEE);
}

TEST_F(Assembler, OutputsThatAreNotLoadedSaySo) {
  run.Run();
  struct Case {
    const char *script; // empty: the stand-in
    const char *directive;
    const char *message;
  };
  // A label or 0 as third word gives no load address, just like a missing word. 65536 bytes is one
  // more than the limit, and 100 bytes cannot hold a 48K SNA, which takes 27 + 49152. The last
  // script succeeds but writes nothing, so a clean exit alone is not taken as a result.
  const Case cases[] = {
      {"", "\tsavebin \"o.bin\",start,3", "has no load address: "},
      {"", "\tsavebin \"o.bin\",0,3", "has no load address: "},
      {"head -c 3 /dev/zero > o.bin", "\tsavebin \"o.bin\"", "has no load address: "},
      {"head -c 65536 /dev/zero > big.bin", "\tsavebin \"big.bin\",#8000", "big.bin is longer than 65535 bytes"},
      {"head -c 100 /dev/zero > bad.sna", "\tsavesna \"bad.sna\",start", "SNA file is corrupted: "},
      {"exit 0", "\tsavesna \"none.sna\",start", "sjasmplus left no output file "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.directive);
    // Both helpers write the same file, so each case replaces the program the case before it left
    // in the folder.
    if (*c.script)
      InstallScript(Stage(), c.script);
    else
      InstallStandin(Stage());
    chooser.errors.clear();
    Fill(0x8000, 16, 0xEE);
    const std::string source = WriteSource(Folder("src"), "case.asm",
                                           std::string("\tORG #8000\nstart:\tdb 1,2,3\n") + c.directive + "\n");
    AssembleSource(source);
    ASSERT_EQ(chooser.errors.size(), 1u);
    EXPECT_NE(chooser.errors[0].find(c.message), std::string::npos) << chooser.errors[0];
    EXPECT_TRUE(PcInRom());
    kvtest::Parked parked;
    for (int i = 0; i < 16; ++i)
      EXPECT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + i)), 0xEE) << i;
  }
}

// The first run leaves a good out.bin in the source's folder. The second source has an operand the
// assembler refuses, and its message must call out.bin missing although the earlier run had made
// it; otherwise old bytes would be loaded as if they were new.
TEST_F(Assembler, FailedRunDoesNotLoadAnEarlierRunsOutput) {
  InstallStandin(Stage());
  run.Run();
  const std::string good = "\tORG #8000\n\tdb 1,2,3\n\tsavebin \"out.bin\",#8000,3\n";
  const std::string source = WriteSource(Folder("src"), "edit.asm", good);
  AssembleSource(source);
  ASSERT_EQ(Errors(), "");
  // Wipes the bytes of the good run, so that a load of the old file would show as 1, 2, 3.
  Fill(0x8000, 3, 0xEE);
  WriteSource(Folder("src"), "edit.asm", "\tORG #8000\n\tld q,1\n\tsavebin \"out.bin\",#8000,3\n");
  AssembleSource(source);
  ASSERT_EQ(chooser.errors.size(), 1u);
  EXPECT_NE(chooser.errors[0].find("sjasmplus left no output file " + (Folder("src") / "out.bin").string()),
            std::string::npos)
      << chooser.errors[0];
  EXPECT_NE(chooser.errors[0].find("Invalid operand"), std::string::npos) << "the assembler's own words";
  kvtest::Parked parked;
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + i)), 0xEE) << i;
}

// A word counts as hexadecimal after #, $ or 0x and as decimal otherwise, so "8000" is 8000 while
// "$8000" is 32768. Anything that is not wholly a number gives -1: a label, a lone prefix, a sign,
// quotes or a stray character. Zero is returned as 0 here, and refusing it as a load address is
// left to the loading step.
TEST(AssemblerDirectives, LoadAddressWords) {
  const std::pair<const char *, int32_t> cases[] = {
      {"#8000", 0x8000}, {"$8000", 0x8000}, {"0x8000", 0x8000}, {"32768", 0x8000}, {"8000", 8000},
      {"#1f40", 0x1F40}, {"start", -1},     {"$", -1},          {"#80_00", -1},    {"0", 0},
      {"\"#8000\"", -1}, {"x", -1},         {"-5", -1},
  };
  for (const auto &[word, offset] : cases)
    EXPECT_EQ(SavebinOffset(word), offset) << word;
}

TEST(AssemblerDirectives, TheLastDirectiveLineDecides) {
  struct Case {
    const char *text;
    AsmOutputKind kind;
    const char *name;
    int32_t offset;
  };
  // Blanks, tabs and commas separate words, and runs of them count once. A later directive
  // replaces kind, name and offset together: in the fourth case the 100 of the savebin line must
  // not survive into the snapshot, and the quotes inside the name drop out. In the fifth, a
  // savesna without a name, in a comment, in capitals or behind a label leaves the earlier savebin
  // standing.
  const Case cases[] = {
      {"savesna \"a.sna\",start\n", AsmOutputKind::Snapshot, "a.sna", -1},
      {" \t, savebin ,,\t\"b.bin\" , #8000,3\n", AsmOutputKind::Binary, "b.bin", 0x8000},
      {"savesna a.sna\nsavebin b.bin\n", AsmOutputKind::Binary, "b.bin", -1},
      {"savebin b.bin 100\nsavesna \"c\"\"d.sna\"\n", AsmOutputKind::Snapshot, "cd.sna", -1},
      {"savebin b.bin 100\nsavesna\n;savesna x\nSAVESNA y\nlabel savesna z\n", AsmOutputKind::Binary, "b.bin", 100},
      {"\tORG #8000\n", AsmOutputKind::None, "", -1},
  };
  for (const Case &c : cases) {
    AsmOutput out;
    std::string text = c.text;
    // Passes the lines on without their newline and keeps one AsmOutput through all of them. In
    // the third case the newlines are at 13 and 27, so the lines start at 0 and 14. Text after the
    // last newline would be dropped, so each case ends with one.
    for (size_t at = 0, nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1)
      ScanAsmLine(text.substr(at, nl - at), out);
    EXPECT_EQ(out.Kind, c.kind) << c.text;
    EXPECT_EQ(out.Name, c.name) << c.text;
    EXPECT_EQ(out.Offset, c.offset) << c.text;
  }
}

// The program folder comes before PATH, and PATH entries count only if they are absolute.
// ProgramDir and the current folder belong to the whole process, so both are saved here and put
// back at the end.
TEST(AssemblerLookUp, ProgramFolderThenAbsolutePathFolders) {
  kvtest::TempDir tmp;
  const std::string savedProgramDir = ProgramDir;
  const fs::path savedCwd = fs::current_path();
  for (const char *d : {"prog", "bin1", "bin2", "cwd", "cwd/rel"})
    fs::create_directories(tmp / d);
  InstallScript(tmp / "bin2", "exit 0");
  InstallScript(tmp / "cwd", "exit 0");
  InstallScript(tmp / "cwd/rel", "exit 0");
  // A file of the right name without the execute bit must be passed over, so the search has to go
  // on from bin1 to bin2.
  kvtest::WriteFileText(tmp / "bin1" / "sjasmplus", "not executable\n");
  ProgramDir = (tmp / "prog").string() + "/";
  fs::current_path(tmp / "cwd");
  {
    // A dot, an empty entry and a relative name all lead to folders under cwd that do hold an
    // executable sjasmplus. They come first in PATH, so accepting any of them would give another
    // answer than bin2.
    PathGuard path(".::rel:" + (tmp / "bin1").string() + ":" + (tmp / "bin2").string());
    EXPECT_EQ(FindAssembler(), (tmp / "bin2" / "sjasmplus").string());
    InstallScript(tmp / "prog", "exit 0");
    EXPECT_EQ(FindAssembler(), (tmp / "prog" / "sjasmplus").string());
  }
  {
    PathGuard path(".::rel");
    // With the program folder empty again, only the entries relative to the current folder are
    // left, and the answer must be an empty string.
    fs::remove(tmp / "prog" / "sjasmplus");
    EXPECT_EQ(FindAssembler(), "") << "never the current folder";
  }
  // Leaves the temporary folder before TempDir goes out of scope and removes it.
  fs::current_path(savedCwd);
  ProgramDir = savedProgramDir;
}

// A binary named on the command line of a machine from reset is written once
// the ROM's start-up, which clears memory, is over; after a snapshot it is
// written at once.
TEST(AssemblerRoutes, CommandLineBinaryIsThereOnceTheRomHasStarted) {
  if (!kvtest::HaveTool("pasmo") || !kvtest::HaveTool("python3"))
    GTEST_SKIP() << "pasmo and python3 run the assembler stand-in";
  PathGuard path;
  kvtest::EnsureQtApplication();
  fotest::ScriptedChooser chooser;
  SetFileChooser(&chooser);
  // The models differ in their ROM start-up, which has to be over before the binary may be
  // written. The last case starts from a snapshot, where there is no start-up to wait for.
  const struct {
    const char *model;
    bool snapshotFirst; // a source with savesna comes first
  } cases[] = {{"48K", false}, {"128K", false}, {"+2", false}, {"PENT", false}, {"48K", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.model) + (c.snapshotFirst ? " after a snapshot" : ""));
    chooser.errors.clear();
    kvtest::StartedMachine machine({{"ZXMODEL", "MODEL", c.model}});
    InstallStandin(machine.stage);
    // The arguments must be in place before Start, and their order counts: the snapshot comes
    // first, so the binary is written over it and not the other way round.
    if (c.snapshotFirst)
      CommandLineArgs.push_back(WriteSource(machine.dir / "src dir", "game.asm",
                                            "\tDEVICE ZXSPECTRUM48\n\tORG #C000\nstart:\tdi\nloop:\tjr loop\n"
                                            "\tsavesna \"game.sna\",start\n"));
    CommandLineArgs.push_back(
        WriteSource(machine.dir / "src dir", "start up.asm", "\tORG #8000\n\tdb 7,8,9\n\tsavebin \"s.bin\",#8000,3\n"));
    machine.Start();
    auto there = [] { return MemReadByte(0x8000) == 7 && MemReadByte(0x8001) == 8 && MemReadByte(0x8002) == 9; };
    if (c.snapshotFirst) {
      EXPECT_TRUE(there()) << "no ROM start-up to wait for";
    } else {
      // Up to 10 s for the ROM to show its copyright and wait for a key, then
      // 2 s in which a user would type a command.
      int frames = 0;
      while (frames < 500 && machine.ScreenText().find(kvtest::StartedRomText) == std::string::npos) {
        machine.RunFrames(1);
        ++frames;
      }
      ASSERT_LT(frames, 500) << machine.ScreenText();
      // 100 frames at 50 a second are the two seconds. The bytes are checked only after them, so
      // the load may come a little later than the ROM's message.
      machine.RunFrames(100);
      EXPECT_TRUE(there());
      EXPECT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos);
    }
    // Another 500 frames, about 10 s, would show a late memory clear or a second load over the
    // bytes.
    machine.RunFrames(500);
    EXPECT_TRUE(there()) << "the bytes stay";
    if (c.snapshotFirst) {
      // DI takes 0xC000 and the JR to itself takes 0xC001 and 0xC002, so PC stays in these three
      // bytes.
      EXPECT_TRUE(MainCpu.PC >= 0xC000 && MainCpu.PC < 0xC003) << "the snapshot runs";
    }
    EXPECT_EQ(chooser.errors, std::vector<std::string>{});
  }
  SetFileChooser(nullptr);
}

// A 48K snapshot holding AA BB CC at 8000, opened by each way a snapshot comes
// in while a binary from the command line (07 08 09 at 8000) still waits
// for the ROM's start-up: the binary goes under the snapshot, which runs on.
enum class SnapshotWay { FileMenu, Drop, ZipMember, TextMenu, Recent, TapeBoot, Assembler };

// Each case starts a fresh machine with the binary still pending, opens the snapshot one way and
// runs past the longest wait. AA BB CC must remain at 0x8000: 07 08 09 there would mean that the
// binary was written over the snapshot.
TEST(AssemblerRoutes, CommandLineBinaryGoesUnderASnapshotOpenedWhileItWaits) {
  if (!kvtest::HaveTool("pasmo") || !kvtest::HaveTool("python3"))
    GTEST_SKIP() << "pasmo and python3 run the assembler stand-in";
  PathGuard path;
  kvtest::EnsureQtApplication();
  fotest::ScriptedChooser chooser;
  SetFileChooser(&chooser);
  const struct {
    const char *name;
    SnapshotWay way;
  } cases[] = {{"File menu", SnapshotWay::FileMenu},   {"drop", SnapshotWay::Drop},
               {"ZIP member", SnapshotWay::ZipMember}, {"text menu", SnapshotWay::TextMenu},
               {"recent file", SnapshotWay::Recent},   {"tape boot snapshot", SnapshotWay::TapeBoot},
               {"assembler's snapshot", SnapshotWay::Assembler}};
  // DI and JR $ at 8003, reached through the stack's return address.
  std::vector<uint8_t> sna(27 + 49152, 0);
  sna[23] = 0x00, sna[24] = 0xFF; // SP FF00
  // Byte 25 of an SNA header is the interrupt mode.
  sna[25] = 1;
  const uint8_t code[] = {0xAA, 0xBB, 0xCC, 0xF3, 0x18, 0xFE};
  // The memory image follows the 27 header bytes and begins at 0x4000, so 0x8000 lies 0x4000 into
  // it. The three marker bytes are followed by DI at 0x8003 and JR to itself at 0x8004.
  std::copy(std::begin(code), std::end(code), sna.begin() + 27 + 0x4000);
  // A 48K SNA has no field for PC; it is popped from the stack. SP is 0xFF00, which is 0xBF00 into
  // the image, and the two bytes there give 0x8003, low byte first.
  sna[27 + 0xBF00] = 0x03, sna[27 + 0xBF01] = 0x80;
  const uint8_t savedInstantBoot = InstantTapeBoot;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    chooser.errors.clear();
    kvtest::StartedMachine machine;
    InstallStandin(machine.stage);
    CommandLineArgs.push_back(
        WriteSource(machine.dir / "src", "start up.asm", "\tORG #8000\n\tdb 7,8,9\n\tsavebin \"s.bin\",#8000,3\n"));
    machine.Start();
    // Three frames are too few for the ROM to finish its start-up. The assertion after them makes
    // sure the binary really is waiting, without which the case would prove nothing.
    machine.RunFrames(3);
    ASSERT_TRUE(StartUpBinariesWaiting);

    const fs::path in = machine.dir / "in";
    fs::create_directory(in);
    const std::string snap = (in / "game.sna").string();
    kvtest::WriteFileBytes(snap, sna);
    // Declared outside the switch because the text menu is only requested there: its keys are read
    // later, while RunFrames runs, and the script must still exist then.
    menutest::MenuScript script;
    switch (c.way) {
    case SnapshotWay::FileMenu:
      chooser.names = {snap};
      OpenSnapshotCommand();
      break;
    case SnapshotWay::Drop: DropFiles({snap}); break;
    case SnapshotWay::ZipMember: {
      const std::string zip = (machine.dir / "game.zip").string();
      betatest::MakeZip(zip, {{"game.sna", sna}});
      chooser.names = {zip};
      OpenSnapshotCommand();
      break;
    }
    case SnapshotWay::TextMenu: // F1's first entry, the file under ".."
      VideoScale = 2;
      SnapshotMenuItem = 1;
      SnapshotSelectorDir = in.string();
      SnapshotSelectorLine = 1;
      // Enter takes F1's first entry, Home goes to "..", Down to game.sna, the only file in the
      // folder, and Enter opens it.
      script.Press(menutest::VkEnter).Press(menutest::VkHome).Press(menutest::VkDown).Press(menutest::VkEnter);
      SnapshotMenuRequest.store(1);
      break;
    case SnapshotWay::Recent: OpenRecentFile(snap); break;
    case SnapshotWay::TapeBoot: {
      InstantTapeBoot = 1;
      // Both boot names point at the snapshot, so the tape opened next only triggers the boot, and
      // the machine's state comes from game.sna.
      BootTapeName = BootTape48Name = snap;
      const std::string tap = (machine.dir / "game.tap").string();
      kvtest::WriteFileBytes(tap, {2, 0, 0, 0xFF, 2, 0, 0xFF, 0});
      chooser.names = {tap};
      OpenSnapshotCommand();
      break;
    }
    case SnapshotWay::Assembler:
      // Gives the same layout as the hand-made snapshot, markers at 0x8000 and code from 0x8003,
      // so the checks below fit this case too.
      AssembleSource(WriteSource(machine.dir / "src", "snap.asm",
                                 "\tORG #8000\n\tdb #AA,#BB,#CC\nstart:\tdi\nloop:\tjr loop\n"
                                 "\tsavesna \"snap.sna\",start\n"));
      break;
    }
    // Runs beyond the maximum wait, so the pending binary has been dealt with by then, whether or
    // not the ROM's message ever showed.
    machine.RunFrames(StartUpMaxFrames + 10);
    // Puts back the settings the text menu and tape cases change, before the next machine is
    // built.
    VideoScale = 1;
    InstantTapeBoot = savedInstantBoot;
    EXPECT_FALSE(StartUpBinariesWaiting);
    EXPECT_EQ((std::vector<uint8_t>{MemReadByte(0x8000), MemReadByte(0x8001), MemReadByte(0x8002)}),
              (std::vector<uint8_t>{0xAA, 0xBB, 0xCC}));
    EXPECT_TRUE(MainCpu.PC >= 0x8003 && MainCpu.PC < 0x8006) << "the snapshot runs: PC " << MainCpu.PC;
    EXPECT_EQ(chooser.errors, std::vector<std::string>{});
  }
  SetFileChooser(nullptr);
}

// The program itself with a binary source as its argument: the timing run
// ends after that many instructions with the machine's memory in its dump.
TEST(AssemblerRoutes, ProgramStartedWithABinarySourceKeepsItPastTheRomsStartUp) {
  if (!kvtest::HaveTool("pasmo") || !kvtest::HaveTool("python3"))
    GTEST_SKIP() << "pasmo and python3 run the assembler stand-in";
  kvtest::TempDir tmp;
  const fs::path stage = tmp.CopyStage();
  InstallStandin(stage);
  const std::string source =
      WriteSource(tmp / "src dir", "start up.asm", "\tORG #8000\n\tdb 7,8,9\n\tsavebin \"s.bin\",#8000,3\n");
  // Two lengths of run show that the bytes are there soon after the start-up and are still there
  // much later.
  for (const char *steps : {"1500000", "6000000"}) {
    SCOPED_TRACE(steps);
    kvtest::ProgramChild child;
    child.Start(stage, {std::string("-DOOPS=") + steps, source}, {"QT_QPA_PLATFORM=offscreen"});
    ASSERT_EQ(child.Wait(120), 0) << kvtest::ReadFileText(stage / "stderr.txt");
    const std::string timing = kvtest::ReadFileText(stage / "kstv_timer_pas.txt");
    const size_t ints = timing.find("INTS=");
    ASSERT_NE(ints, std::string::npos) << timing;
    // The number follows the five characters of "INTS=". At 50 interrupts a second, more than 100
    // of them make two seconds.
    EXPECT_GT(std::stoul(timing.substr(ints + 5)), 100u) << "two seconds and more past the ROM's start-up";
    const std::vector<uint8_t> dump = kvtest::ReadFileBytes(stage / "!opsdump!.bin");
    const size_t bank2 = 72 + 2 * 16384; // 0x8000 of the 48K
    // Bank 2 starts at 72 + 32768 = 32840 in the dump. The size is checked first because the
    // iterators below must not pass the end.
    ASSERT_GT(dump.size(), bank2 + 3);
    EXPECT_EQ(std::vector<uint8_t>(dump.begin() + bank2, dump.begin() + bank2 + 3), (std::vector<uint8_t>{7, 8, 9}));
  }
}

class AssemblerWindow : public kvtest::MainWindowFixture {};

TEST_F(AssemblerWindow, ToolbarButtonAndToolsItemAssembleTheChosenSource) {
  if (!kvtest::HaveTool("pasmo"))
    GTEST_SKIP() << "pasmo runs the assembler stand-in";
  PathGuard path;
  fotest::ScriptedChooser chooser;
  SetFileChooser(&chooser);
  SetMap48K();
  InstallStandin(stage_);
  // Each way gets its own address, so the bytes loaded by the button cannot satisfy the check for
  // the menu item.
  const std::pair<const char *, uint16_t> ways[] = {{"button", 0x9000}, {"item", 0xA000}};
  for (const auto &[way, at] : ways) {
    SCOPED_TRACE(way);
    const std::string source =
        WriteSource(dir_ / "src", std::string(way) + ".asm",
                    "\tORG " + std::to_string(at) + "\n\tdb 4,5,6\n\tsavebin \"o.bin\"," + std::to_string(at) + ",3\n");
    // The scripted chooser answers the file dialog with this name. Both ways must ask for an
    // assembler source and put the chosen file at the front of the recent list.
    chooser.names.push_back(source);
    if (std::string(way) == "button")
      window_->findChild<QToolButton *>("AsmToolButton")->click();
    else
      Item("MenuItem1")->trigger();
    ASSERT_FALSE(chooser.opened.empty());
    EXPECT_EQ(chooser.opened.back(), FileDialogKind::OpenAssembler);
    EXPECT_EQ(MemReadByte(at), 4);
    EXPECT_EQ(MemReadByte(static_cast<uint16_t>(at + 2)), 6);
    ASSERT_FALSE(RecentFiles.empty());
    EXPECT_EQ(RecentFiles.front(), source);
  }
  EXPECT_TRUE(chooser.errors.empty());
  SetFileChooser(nullptr);
}

// The position is checked relative to the main window, so it holds wherever that window was
// placed. Form4 is global, so it is hidden again at the end and does not stay open for later
// tests.
TEST_F(AssemblerWindow, CheatsItemOpensThePokesWindowBesideTheMainWindow) {
  Item("CheatMenu")->trigger();
  ASSERT_NE(Form4, nullptr);
  EXPECT_TRUE(Form4->isVisible());
  EXPECT_EQ(Form4->pos(), window_->pos() + QPoint(8, 50));
  Form4->hide();
}

} // namespace
