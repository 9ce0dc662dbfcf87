// The General Sound monitor on a started Pentagon with the card on and our
// own test ROM as its ROM: a GSBreakpoints entry and the DEBUGGERGS hotkey
// open it on the card's CPU; F7 runs the card only while it is due and homes
// the view on the card's PC; the panels show the card's registers and memory,
// and its edits go into the card's memory, never the Spectrum's.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "cpu/byte_text.h"
#include "machine/startup_fixture.h"
#include "monitor_fixture.h"
#include "sound/general_sound.h"

using namespace montest;

namespace {

constexpr uint16_t RomMain = 0x0100; // `main: ei` in the test ROM, reached once after a reset

class GSMonitorMachine : public ::testing::Test {
protected:
  kvtest::StartedMachine m{{{"ZXMODEL", "MODEL", "PENT"}, {"SOUND", "GS", "1"}}};

  void SetUp() override {
    std::ifstream in(KV_GS_ROM_DIR "/gs_test_rom.bin", std::ios::binary);
    std::vector<char> rom((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(rom.empty()) << "test ROM not assembled";
    rom.resize(0x8000, static_cast<char>(0xFF));
    std::ofstream((m.stage / "gs104.rom").string(), std::ios::binary).write(rom.data(), rom.size());
    m.Start();
    std::memset(GSBreakpoints, 0, sizeof GSBreakpoints);
    GSMonitor = MonitorView{};
    MonitorPanel = 0;
    MonitorDecimal = 0;
  }
  void TearDown() override {
    OnRead = nullptr;
    std::memset(GSBreakpoints, 0, sizeof GSBreakpoints);
    MonitorPanel = 0;
  }
  void Session(MenuScript &script, int frames) {
    script.AfterRead = RunOnRead;
    m.RunFrames(frames);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(MonitorDepth, 0);
    EXPECT_EQ(MonitorActive, 0);
  }
};

// The dump row the panel prints for address a of the card's memory.
std::string GSDumpBytes(uint16_t a) {
  std::string s;
  for (int j = 0; j < 8; ++j)
    s += HexByte(GSReadByte(static_cast<uint16_t>(a + j))) + " ";
  return s;
}

} // namespace

TEST_F(GSMonitorMachine, BreakpointOpensOnTheCardStepsItAndEditsItsMemory) {
  GSBreakpoints[RomMain] = 1;
  struct Seen {
    uint32_t gsPc, mainPc;
    int32_t mainTacts;
  };
  std::vector<Seen> seen;
  uint16_t gsSp = 0;
  uint8_t mainAtSp[2] = {}, mainAtSpLast[2] = {}, romByte = 0, stackBytes[2] = {};
  OnRead = [&](int read) {
    seen.push_back({GSCpu.PC, MainCpu.PC, MainCpu.Tacts});
    if (read == 0) {
      EXPECT_EQ(GSMonitor.MonitorLineAddrs[0], RomMain) << "the listing starts at the card's PC";
      EXPECT_EQ(ScreenText(3, 2, 9), "PC =0100");
      EXPECT_EQ(ScreenText(4, 2, 9), "SP =" + HexWord(static_cast<uint16_t>(GSCpu.SP)));
      EXPECT_EQ(ScreenText(3, 26, 49), GSDumpBytes(0x0000)) << "the dump shows the card's ROM";
      const char *const banks[4] = {"GROM0", "RAM1 ", "GROM0", "GROM1"};
      for (int w = 0; w < 4; ++w)
        EXPECT_EQ(ScreenText(21 + w, 75, 79), banks[w]) << "window " << w;
      gsSp = static_cast<uint16_t>(GSCpu.SP);
      for (int i = 0; i < 2; ++i)
        mainAtSp[i] = MemReadByte(static_cast<uint16_t>(gsSp + i));
      SyncAccumulator = 100000000; // the card is not due: F7 runs the main CPU alone
    }
    if (read == 1)
      SyncAccumulator = -1; // due: one card instruction, then the main one
    if (read == 2) {
      EXPECT_EQ(GSMonitor.MonitorLineAddrs[0], GSCpu.PC) << "F7 homes the view on the card's PC";
    }
    if (read == 19) {
      for (int i = 0; i < 2; ++i) {
        mainAtSpLast[i] = MemReadByte(static_cast<uint16_t>(gsSp + i));
        stackBytes[i] = GSMemoryBanks[3 * GSChunkSize + ((gsSp + i) & 0x3FFF)];
      }
      romByte = GSMemoryBanks[0x0010];
      GSBreakpoints[RomMain] = 0;
    }
  };
  MenuScript script;
  script.Press(VkF(7)).Press(VkF(7));
  // Stack panel: the word at the card's SP (line 2) := #BEEF.
  script.Press(VkF(6)).Press(VkEnter).Type("BEEF").Press(VkEnter);
  // Dump panel: #55 into the card's ROM at 0010.
  script.Press(VkF(6)).Press({VkCtrl, 'G'}).Type("0010").Press(VkEnter).Type("55").Press(VkEnter);
  script.Press(VkEsc);
  Session(script, 3);

  ASSERT_EQ(seen.size(), 20u);
  EXPECT_EQ(seen[0].gsPc, RomMain);
  EXPECT_EQ(seen[1].gsPc, RomMain) << "the card was not due";
  EXPECT_TRUE(seen[1].mainPc != seen[0].mainPc || seen[1].mainTacts != seen[0].mainTacts)
      << "the main CPU ran one instruction";
  EXPECT_EQ(seen[2].gsPc, RomMain + 1u) << "the card ran EI alone";
  EXPECT_EQ(stackBytes[0], 0xEF) << "slot 1 maps chunk 3";
  EXPECT_EQ(stackBytes[1], 0xBE);
  EXPECT_EQ(mainAtSpLast[0], mainAtSp[0]) << "the Spectrum's memory is untouched";
  EXPECT_EQ(mainAtSpLast[1], mainAtSp[1]);
  EXPECT_EQ(romByte, 0x55) << "the cell entry changed the card's ROM image";
}

TEST_F(GSMonitorMachine, HotkeyOpensTheCardsMonitor) {
  m.RunFrames(3);
  bool onCard = false;
  OnRead = [&](int read) {
    if (read == 0)
      onCard = MonitorDepth == 1 && GSMonitor.MonitorLineAddrs[0] == (GSCpu.PC & 0xFFFF) &&
               ScreenText(3, 2, 9) == "PC =" + HexWord(static_cast<uint16_t>(GSCpu.PC));
  };
  MenuScript script;
  script.Idle().Press(VkEsc);
  HostKeyState[0x91] = 0x80; // Scroll Lock, the DEBUGGERGS hotkey of the staged keyboard.cfg
  Session(script, 2);
  EXPECT_TRUE(onCard);
}

// A card monitor opened by F7 inside the main monitor draws its own panels;
// back in the main monitor every panel shows the main CPU again.
TEST_F(GSMonitorMachine, MainMonitorRedrawsWholeAfterANestedCardMonitor) {
  m.RunFrames(3);
  int depthInside = 0;
  std::vector<std::string> stackShown, stackWanted;
  std::string dumpShown, dumpWanted;
  OnRead = [&](int read) {
    if (read == 0) {
      std::memset(GSBreakpoints, 1, sizeof GSBreakpoints); // the card's next instruction stops
      SyncAccumulator = -1;
    }
    if (read == 1) {
      depthInside = MonitorDepth;
      std::memset(GSBreakpoints, 0, sizeof GSBreakpoints);
    }
    if (read == 2) {
      for (int i = 0; i < 12; ++i) {
        const uint16_t a = static_cast<uint16_t>(MainMonitor.MonitorHome.Stack + 2 * i);
        std::string line = " " + HexWord(a) + "  " + HexWord(MemReadWordBytes(a));
        if (a == (MainCpu.SP & 0xFFFF))
          line[5] = '\x10';
        stackWanted.push_back(line);
        stackShown.push_back(ScreenText(13 + i, 49, 59));
      }
      dumpShown = ScreenText(3, 26, 49);
      for (int j = 0; j < 8; ++j)
        dumpWanted += HexByte(MemReadByte(static_cast<uint16_t>(j))) + " ";
    }
  };
  MenuScript script;
  script.Press(VkF(7)).Press(VkEsc).Press(VkEsc);
  HostKeyState[0x7A] = 0x80; // F11: the main monitor
  Session(script, 2);
  EXPECT_EQ(depthInside, 2) << "the card's monitor opened inside the main one";
  EXPECT_EQ(stackShown, stackWanted);
  EXPECT_EQ(dumpShown, dumpWanted);
}
