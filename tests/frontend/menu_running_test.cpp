// The menus on a running 48K machine: the snapshot-menu hotkey opens the menu
// at a frame end, a typed name saves a snapshot, the selector lists the folder
// in order and Enter loads the snapshot; the machine stands still meanwhile.
#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "frontend/renderers.h"
#include "frontend/text_menu.h"
#include "machine/frame_end.h"
#include "machine/machine_startup.h"
#include "menu_script.h"
#include "support/headless_machine.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace menutest;
namespace fs = std::filesystem;

namespace {

// The CPU's place in the frame when the menu first read a key.
uint32_t PcAtOpen = 0, TactsAtOpen = 0;
bool MachineStood = true;

void WatchFrames(int read) {
  if (read == 0) {
    PcAtOpen = MainCpu.PC;
    TactsAtOpen = static_cast<uint32_t>(MainCpu.Tacts);
    MachineStood = true;
  }
  MachineStood = MachineStood && MainCpu.PC == PcAtOpen && static_cast<uint32_t>(MainCpu.Tacts) == TactsAtOpen;
}

} // namespace

TEST(MenuRunning, HotkeySaveAndLoadThroughTheSelector) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  m.RunFrames(120); // the ROM has started
  VideoScale = 2;   // the menus open only where 640 x 480 fits
  const fs::path folder = m.dir / "games";
  fs::create_directories(folder / "GAMES");
  for (const char *n : {"b.TAP", "A.tap", "x.txt"})
    kvtest::WriteFileText(folder / n, "not a tape");
  SnapshotSelectorDir = folder.string();
  SaveDir = folder.string();
  SnapshotSelectorLine = 1;
  SnapshotMenuItem = 1;

  MemWriteByte(0x8000, 0x5A);
  {
    MenuScript script;
    script.AfterRead = WatchFrames;
    script.Repeat(VkDown, 3).Press(VkEnter).Type("GAME").Press(VkEnter).Idle().Idle().Press(VkEsc);
    HostKeyState[VkF1] = 0x80; // the snapshot-menu hotkey of the staged keyboard.cfg
    m.RunFrames(3);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(MachineStood) << "the machine ran while the menu was open";
  }
  ASSERT_TRUE(fs::exists(folder / "GAME.z80"));
  m.RunFrames(5); // the machine runs on after the menu

  MemWriteByte(0x8000, 0xA5);
  {
    MenuScript script;
    script.AfterRead = [](int read) {
      WatchFrames(read);
      if (read == 2) { // the selector's first look at the folder
        std::vector<std::string> names;
        for (const auto &e : SelectorList)
          names.push_back(e.Name);
        EXPECT_EQ(names, (std::vector<std::string>{"..", "GAMES", "A.tap", "b.TAP", "GAME.z80"}));
      }
    };
    script.Press(VkHome).Press(VkEnter).Press(VkEnd).Press(VkEnter);
    HostKeyState[VkF1] = 0x80;
    m.RunFrames(3);
    EXPECT_TRUE(script.Finished());
    EXPECT_TRUE(MachineStood);
  }
  EXPECT_EQ(MemReadByte(0x8000), 0x5A) << "the saved snapshot was loaded";
  EXPECT_TRUE(PendingFile.empty());
  m.RunFrames(5);
}
