// The snapshot menu (items, F-key toggles, loading through the selector,
// saving under a typed name) and the quick menu, with scripted keys.
#include "frontend/text_menu.h"
#include "machine/audio_format.h"
#include "machine/frame_end.h"
#include "machine/machine_startup.h"
#include "machine/memory_banks.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/tape.h"
#include "menu_script.h"
#include "sound/ay_chip.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

using namespace menutest;
namespace fs = std::filesystem;

namespace {

// Row and column count from 1, TextScreen from 0: RowText(12, 35, 11) joins the characters at
// TextScreen[11][34] to [11][44]. Attributes are left out, so colours need a check of their own.
std::string RowText(int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c)
    s += static_cast<char>(TextScreen[row - 1][c - 1].Ch);
  return s;
}

class SnapshotMenuTest : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  void SetUp() override {
    // The menu keeps its state in globals that outlive a test, so each test starts from the same
    // item, folder and switches.
    SnapshotMenuItem = 1;
    SnapshotSelectorDir = dir.path().string();
    SnapshotSelectorLine = 1;
    SaveDir = dir.path().string();
    PendingFile.clear();
    SampleTapePresent = 0;
    CovoxOn = 0;
    JoyType = 0;
    AudioFormat = AudioFormat44100;
    AYSetMode(AYChips[0], 4); // ABC, AY
    // The index is set beside the mode so that both say ABC; one F5 must then give ACB.
    AYChips[0].StereoIndex = 1;
  }
};

} // namespace

TEST_F(SnapshotMenuTest, CursorKeysAndTheirLetterTwins) {
  // Each row starts at item 1 of 5. Down stops at the last item instead of wrapping, so six Downs
  // end at 5 and not at 2.
  const struct {
    std::vector<int> keys;
    int item;
  } cases[] = {
      {{VkEnd}, 5},
      {{VkDown, VkDown}, 3},
      {{'P', 'P', 'P'}, 4}, // P has Down's code
      {{VkEnd, VkUp}, 4},
      {{VkEnd, VkPgUp}, 1},
      {{VkPgDn, VkHome}, 1},
      {{'H'}, 1}, // H has Up's code but Up wants the extended flag
      {{VkDown, VkDown, VkDown, VkDown, VkDown, VkDown}, 5},
  };
  for (const auto &c : cases) {
    SnapshotMenuItem = 1;
    MenuScript script;
    for (int k : c.keys)
      script.Press(k);
    script.Press(VkEsc);
    SnapshotMenu();
    EXPECT_EQ(SnapshotMenuItem, c.item) << "after " << c.keys.size() << " keys";
    // Item n lies on screen row n + 7, which is index n + 6: item 1 is on row 8 and item 5 on row
    // 12, the rows whose texts are read below.
    EXPECT_EQ(TextScreen[c.item + 6][19].Attr, 0x1F);
  }
  EXPECT_EQ(RowText(12, 35, 11), "Browse tape");
  EXPECT_EQ(RowText(8, 26, 28), "Load Snapshot/Open Tape file");
}

TEST_F(SnapshotMenuTest, FKeysSwitchSettingsAndThePanelShowsThem) {
  const uint8_t trapBefore = TrdosTrap;
  MenuScript script;
  // The hook gets the count of reads already made and runs before the next keys are set. With read
  // == 2, F4 and F5 have been handled and F6 has not.
  script.AfterRead = [](int read) {
    if (read == 2) { // after F5
      EXPECT_EQ(AYChips[0].Mode, 2);
      EXPECT_EQ(RowText(17, 42, 3), "ACB");
    }
    if (read == 3) { // after F6
      EXPECT_EQ(AYChips[0].Mode, 3);
      EXPECT_EQ(RowText(18, 42, 2), "YM");
    }
    if (read == 4) {
      EXPECT_EQ(RowText(19, 42, 3), "On ");
      EXPECT_EQ(RowText(16, 42, 10), "Kempston  ");
    }
  };
  script.Press(VkF(4)).Press(VkF(5)).Press(VkF(6)).Press('A').Press(VkF(7)).Press(VkF(8)).Press(VkF(9));
  script.Press(VkF(5)).Press(VkF(5)).Press(VkEsc);
  SounDriveOn = 0;
  // A level other than 0, so the check below shows that switching the device on clears its
  // channels.
  SounDriveLevel[2] = 9;
  SnapshotMenu();
  EXPECT_EQ(JoyType, 1);
  EXPECT_EQ(CovoxOn, 0); // A, then F7
  EXPECT_EQ(SounDriveOn, 1);
  EXPECT_EQ(SounDriveArmed, 1);
  EXPECT_EQ(SounDriveLevel[2], 0);
  EXPECT_EQ(TrdosTrap, trapBefore ? 0 : 1);
  // The trap switch has to keep three things in step: the variable, the patched ROM byte and the
  // index period.
  EXPECT_EQ(MemoryBanks[TrdosRomPatchA], TrdosTrap ? 0xC9 : 0x0D);
  EXPECT_EQ(IndexPeriod, TrdosTrap ? 3 : 300);
  EXPECT_EQ(AYChips[0].StereoIndex, 1); // ACB, BAC, ABC
  EXPECT_EQ(AYChips[0].Mode, 5);        // ABC, YM
  EXPECT_EQ(RowText(17, 28, 17), "AY/YM Stereo: ABC");
  // Four steps back to where it started; the trap byte back too.
  MenuScript back;
  // C flips the trap back, as F9 did before. The three F4 take JoyType from 1 round to 0, so its
  // cycle has four values.
  back.Press('C').Press(VkF(4)).Press(VkF(4)).Press(VkF(4)).Press(VkEsc);
  SnapshotMenu();
  EXPECT_EQ(TrdosTrap, trapBefore);
  EXPECT_EQ(JoyType, 0);
}

TEST_F(SnapshotMenuTest, LoadThroughTheSelectorAndAutostartFlags) {
  kvtest::WriteFileText(dir / "GAME.SNA", "x");
  kvtest::WriteFileText(dir / "tape.tap", "x");
  MenuScript script;
  script.Press(VkDown).Press(VkDown).Press(VkEnter) // "Autostart tape file (48k)"
      .Press(VkEnd).Press(VkEnter);                  // the selector: tape.tap
  SnapshotMenu();
  EXPECT_EQ(PendingFile, (dir / "tape.tap").string());
  EXPECT_EQ(FileExtUpper, "TAP");
  EXPECT_EQ(TapeAutoStart, 1);
  EXPECT_EQ(TapeBoot48, 1);
  // An empty script shows that the menu read every key given and did not close early.
  EXPECT_TRUE(script.Finished());

  // A cancelled selector keeps the menu open; opening clears the flags.
  MenuScript cancel;
  // The last run left the menu on item 3, so Home is needed to reach item 1. The first Esc closes
  // the selector, the second the menu.
  cancel.Press(VkHome).Press(VkEnter).Press(VkEsc).Press(VkEsc);
  SnapshotMenu();
  EXPECT_TRUE(PendingFile.empty());
  EXPECT_EQ(TapeAutoStart, 0);
  EXPECT_EQ(TapeBoot48, 0);
  EXPECT_TRUE(cancel.Finished());
}

TEST_F(SnapshotMenuTest, SaveAsksForANameUntilItCanBeMade) {
  SnapshotMenuItem = 4;
  MenuScript script;
  script.Press(VkEnter).Type("GAME").Press(VkEnter).Press(VkEsc);
  SnapshotMenu();
  EXPECT_EQ(SaveName, (dir / "GAME.z80").string());
  EXPECT_EQ(LastSnapName, "GAME.z80");
  EXPECT_TRUE(script.Finished());

  // A folder that cannot take the file: asked again, Esc gives up.
  SaveDir = (dir / "missing").string();
  MenuScript again;
  // The folder "missing" is never made, so the name X is turned down and asked for again. One Esc
  // leaves the question and the next the menu; SaveName must end up empty.
  again.Press(VkEnter).Type("X").Press(VkEnter).Press(VkEsc).Press(VkEsc);
  SnapshotMenu();
  EXPECT_TRUE(SaveName.empty());
  EXPECT_TRUE(again.Finished());
}

TEST(MenuCanOpenFile, ExistingFilesKeepTheirBytes) {
  kvtest::TempDir dir;
  kvtest::WriteFileText(dir / "keep.txt", "contents");
  EXPECT_TRUE(CanOpenFile((dir / "keep.txt").string()));
  EXPECT_EQ(kvtest::ReadFileText(dir / "keep.txt"), "contents");
  // A name that is still free counts as usable, but the trial must leave no file behind.
  EXPECT_TRUE(CanOpenFile((dir / "new.z80").string()));
  EXPECT_FALSE(fs::exists(dir / "new.z80"));
  EXPECT_FALSE(CanOpenFile((dir / "no" / "x.z80").string()));
  EXPECT_FALSE(CanOpenFile(dir.path().string()));
  EXPECT_FALSE(CanOpenFile(""));
  // A pipe nobody reads is refused at once instead of holding the emulation.
  ASSERT_EQ(mkfifo((dir / "pipe.z80").c_str(), 0600), 0);
  EXPECT_FALSE(CanOpenFile((dir / "pipe.z80").string()));
}

TEST(MenuQuick, ResultsAndTheScreenComesBack) {
  // The quick menu starts at item 1 on each call and returns the item's number, or 255 for Esc. Q,
  // G, P act as PgDn, Home, Down: item 5, then 1, then 2.
  const struct {
    std::vector<int> keys;
    uint8_t result;
  } cases[] = {
      {{VkEsc}, 255},
      {{VkDown, VkDown, VkEnter}, 3},
      {{VkEnd, VkEnter}, 5},
      {{VkEnd, VkUp, VkEnter}, 4},
      {{VkPgDn, VkPgUp, VkEnter}, 1},
      {{'O', 'H', VkEnter}, 4}, // End's and Up's codes
      {{'Q', 'G', 'P', VkEnter}, 2},
  };
  for (const auto &c : cases) {
    // The whole screen gets one character and colour first, so any cell the menu fails to put back
    // shows up in the byte comparison, attributes included.
    FillTextRect(1, 1, 25, 80, 0x17, 177);
    uint8_t before[TextScreenBytes];
    SaveTextScreen(before);
    MenuScript script;
    for (int k : c.keys)
      script.Press(k);
    EXPECT_EQ(QuickMenu(), c.result);
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(0, std::memcmp(before, TextScreen, TextScreenBytes));
  }
}
