// Tapes on a started 48K machine with the free ROM: LOAD "" typed on the
// keyboard, the ROM's own loader served by the trap from a TAP, or fed
// pulses through port FE from a TZX.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "frontend/keyboard_bindings.h"
#include "machine/command_line.h"
#include "machine/frame_end.h"
#include "machine/startup_fixture.h"
#include "media/tape.h"

namespace {

constexpr int VkShift = 0x10, VkLShift = 194, VkQuote = 222, VkEnter = 0x0D;

// Holds each chord of host keys for a few frames, then lets go.
void Type(kvtest::StartedMachine &m, const std::vector<std::vector<int>> &chords) {
  for (const auto &chord : chords) {
    for (int vk : chord)
      HostKeyState[vk] = 0x80;
    m.RunFrames(4);
    for (int vk : chord)
      HostKeyState[vk] = 0;
    m.RunFrames(4);
  }
}

// LOAD "" and Enter: the free ROM takes keywords spelled out, the quote is
// the PC's own (Shift + the quote key, SYMBOL SHIFT + P in the staged layout).
const std::vector<std::vector<int>> LoadQuotes = {{'L'},  {'O'},
                                                  {'A'},  {'D'},
                                                  {VkShift, VkLShift, VkQuote},
                                                  {VkShift, VkLShift, VkQuote},
                                                  {VkEnter}};

// A program that prints HELLO, started by its header from line 10.
constexpr char HelloBasic[] = "10 PRINT \"HELLO\"\n";
// Machine code loaded at 32768 by its BASIC loader: fills the top pixel line
// of character row 8 with 0x3C and returns.
constexpr char FillCode[] = "        org 32768\n"
                            "start:  ld hl,18432\n"
                            "        ld b,32\n"
                            "fill:   ld (hl),60\n"
                            "        inc hl\n"
                            "        djnz fill\n"
                            "        ret\n"
                            "        end start\n";

bool ScreenHasHello(const kvtest::StartedMachine &m) {
  return m.ScreenText().find("\nHELLO                           \n") != std::string::npos;
}

bool ScreenHasFill() {
  for (int i = 0; i < 32; ++i)
    if (MemoryBanks[5 * BankSize + 0x0800 + i] != 60)
      return false;
  return true;
}

enum class Made { Basic, Code };

// Writes the program's source into the machine's folder and turns it into
// the tape file by the tool's command line.
std::filesystem::path MakeTape(kvtest::StartedMachine &m, Made made, const std::string &tool) {
  const std::string dir = m.dir.path().string();
  std::string cmd = "cd '" + dir + "' && ";
  if (made == Made::Basic) {
    kvtest::WriteFileText(m.dir / "prog.bas", HelloBasic);
    cmd += "zmakebas -a 10 -n hello -o prog.tap prog.bas";
    if (tool == "tapeconv")
      cmd += " && tapeconv prog.tap prog.tzx";
  } else {
    kvtest::WriteFileText(m.dir / "prog.asm", FillCode);
    cmd += "pasmo --tapbas prog.asm prog.tap";
  }
  EXPECT_EQ(0, kvtest::RunCommand(cmd + " >/dev/null"));
  return m.dir / (tool == "tapeconv" ? "prog.tzx" : "prog.tap");
}

bool Loaded(const kvtest::StartedMachine &m, Made made) {
  return made == Made::Basic ? ScreenHasHello(m) : ScreenHasFill();
}

bool HaveTools() {
  return kvtest::HaveTool("zmakebas") && kvtest::HaveTool("pasmo") && kvtest::HaveTool("tapeconv");
}

} // namespace

// The CALL at 0x056C of the free ROM's LD-BYTES is where the original has it
// (the loader reaches it with A' the flag, DE the length, IX the address), so
// the trap serves each block at once.
TEST(E2eTape, TapLoadsThroughTheTrapAndRuns) {
  if (!HaveTools())
    GTEST_SKIP() << "zmakebas, pasmo or tapeconv is not installed";
  const struct {
    const char *what;
    Made made;
    const char *tool;
    bool commandLine; // else handed to the frame end as a dropped file is
  } cases[] = {
      {"BASIC from zmakebas, on the command line", Made::Basic, "zmakebas", true},
      {"machine code from pasmo --tapbas, through the frame end", Made::Code, "tapbas", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::StartedMachine m;
    const std::filesystem::path tap = MakeTape(m, c.made, c.tool);
    if (c.commandLine)
      CommandLineArgs = {"kestrivane", tap.string()};
    m.Start();
    m.RunFrames(100);
    ASSERT_NE(m.ScreenText().find(kvtest::StartedRomText), std::string::npos) << m.ScreenText();
    if (!c.commandLine) {
      FileExtUpper = ".TAP";
      PendingFile = tap.string();
      m.RunFrames(1);
    }
    ASSERT_EQ(TapOpen, 1);
    EXPECT_EQ(TapeLoaded, 0);
    EXPECT_FALSE(Loaded(m, c.made));

    Type(m, LoadQuotes);
    // Served at once: a few frames for the ROM to run the program.
    m.RunFrames(10);
    EXPECT_TRUE(Loaded(m, c.made)) << m.ScreenText();
    // Every block of the file was taken, one per trapped call.
    EXPECT_EQ(std::ftell(TapFile), static_cast<long>(std::filesystem::file_size(tap)));
    EXPECT_NE(m.ScreenText().find("OK"), std::string::npos) << m.ScreenText();
    TapClose();
  }
}

// With a TZX the same CALL only starts the player, and the ROM's edge loop
// reads the pulses through bit 6 of port FE in real time: the header's pilot
// alone lasts five seconds.
TEST(E2eTape, TzxLoadsByPulsesThroughPortFE) {
  if (!HaveTools())
    GTEST_SKIP() << "zmakebas, pasmo or tapeconv is not installed";
  kvtest::StartedMachine m;
  const std::filesystem::path tzx = MakeTape(m, Made::Basic, "tapeconv");
  CommandLineArgs = {"kestrivane", tzx.string()};
  m.Start();
  ASSERT_EQ(TapeLoaded, 1);
  EXPECT_EQ(TapOpen, 0);
  m.RunFrames(100);
  EXPECT_EQ(TapePlaying, 0) << "the tape waits for the loader";
  Type(m, LoadQuotes);
  EXPECT_EQ(TapePlaying, 1);

  int frames = 0;
  while (frames < 1500 && !ScreenHasHello(m)) {
    m.RunFrames(10);
    frames += 10;
  }
  EXPECT_TRUE(ScreenHasHello(m)) << m.ScreenText();
  EXPECT_GT(frames, 250) << "loaded faster than the pulses allow";
  EXPECT_NE(m.ScreenText().find("OK"), std::string::npos) << m.ScreenText();
  TapeFree();
  TapePlaying = 0;
}
