// The PSG menu (dump headers, close) and the tape browser (window, marks,
// unload) with scripted keys.
#include "frontend/text_menu.h"
#include "machine/machine_state.h"
#include "machine/psg_recording.h"
#include "machine/settings.h"
#include "media/tape.h"
#include "menu_script.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace menutest;

namespace {

// Runs the PSG menu and the tape browser on queued keys and checks what they leave behind: the
// recorded files, the play offset, the block cursor and the characters and colours on the text
// screen. A MenuScript has to be filled before PsgMenu or TapeBrowser is called, since the menu
// reads its keys during that call. Its AfterRead hook looks at the screen between keys, with
// RowText turning part of a row into a string. The PSG tests record into a temporary folder, while
// the browser tests fill the global block table by hand or from a real WAV.
std::string RowText(int row, int col, int n) {
  std::string s;
  // Rows and columns count from 1 here and from 0 in TextScreen: RowText(5, 13, 8) reads
  // TextScreen[4][12] to TextScreen[4][19].
  for (int c = col; c < col + n; ++c)
    s += static_cast<char>(TextScreen[row - 1][c - 1].Ch);
  return s;
}

class PsgMenuTest : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  void SetUp() override {
    // The menu is given bare names, which land in this folder; the slash is needed because the
    // name is joined straight on.
    StartupDir = dir.path().string() + "/";
    ExtPsg = 0;
    TurboOn = 0;
    FrameLength = 70908;
  }
  // Ends a recording that a failed test left open, before the temporary folder is removed.
  void TearDown() override { PsgStop(); }
};

} // namespace

// Nothing is recorded, so each file is just its 16 header bytes. The extended form stores the
// frame length low byte first: 70908 is 0x114FC, giving FC 14 01 00. Turbo with factor 2 halves it
// to 35454, or 0x8A7E, giving 7E 8A 00 00.
TEST_F(PsgMenuTest, CreateAndCloseWriteTheHeader) {
  const struct {
    uint8_t ext, turbo;
    std::vector<uint8_t> head;
  } cases[] = {
      {0, 0, {'P', 'S', 'G', 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, 0, {'E', 'P', 'S', 'G', 0x1A, 0xFF, 0xFC, 0x14, 0x01, 0x00, 0, 0, 0, 0, 0, 0}},
      {1, 1, {'E', 'P', 'S', 'G', 0x1A, 0xFF, 0x7E, 0x8A, 0x00, 0x00, 0, 0, 0, 0, 0, 0}}, // 35454
  };
  int n = 0;
  for (const auto &c : cases) {
    ExtPsg = c.ext;
    TurboOn = c.turbo;
    TurboFactor = 2;
    FrameLength = 70908;
    const std::string name = "T" + std::to_string(++n);
    MenuScript script;
    script.Press(VkEnter).Type(name).Press(VkEnter) // Create: the name, ".psg" added
        .Press(VkDown).Press(VkEnter)               // Close
        .Press(VkEsc);
    PsgMenu();
    // All keys must be used up; one left over would mean that the menu closed early.
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(PsgRecording, 0);
    EXPECT_EQ(kvtest::ReadFileBytes(dir / (name + ".psg")), c.head) << name;
  }
}

TEST_F(PsgMenuTest, RecordsReachTheFileAndTheMenuKeys) {
  MenuScript script;
  script.AfterRead = [](int read) {
    if (read == 0) {
      EXPECT_EQ(TextScreen[9][19].Attr, 0x1F); // the cursor starts on "Create"
      EXPECT_EQ(RowText(10, 32, 17), "Create  PSG  file");
    }
  };
  script.Press(VkEnter).Type("REC").Press(VkEnter).Press(VkEsc);
  PsgMenu();
  // Leaving the menu with Esc must not stop the recording, since the records below are added
  // outside it.
  ASSERT_EQ(PsgRecording, 1);
  PsgAppendRecord(7, 0x38);
  PsgFrameEnd();
  MenuScript close;
  close.Press('P').Press(VkEnter).Press(VkEsc); // P is Down's code
  PsgMenu();
  EXPECT_EQ(PsgRecording, 0);
  // More than the 16 header bytes, so the record and the frame end did reach the file.
  EXPECT_GT(kvtest::ReadFileBytes(dir / "REC.psg").size(), 16u);
}

namespace {

class TapeBrowserTest : public ::testing::Test {
protected:
  void Fill(int count) {
    // Blocks are numbered from 1. Block 40 gets size 140 and offset 40000, so a swapped column or
    // a wrong row shows at once in the text.
    SampleTapeData.assign(16, 0x80);
    SampleTapePresent = 1;
    SampledBlockCount = static_cast<uint32_t>(count);
    for (int i = 1; i <= count; ++i)
      SampledBlocks[i] = {static_cast<uint32_t>(100 + i), static_cast<uint32_t>(1000 * i), "Block " + std::to_string(i)};
    SampledFileName = "tape.wav";
    TapePlayOffset = 0;
    TapeBlockCursor = 1;
  }
};

} // namespace

TEST_F(TapeBrowserTest, WindowFollowsTheCursorAndEnterMarksTheBlock) {
  Fill(40);
  MenuScript script;
  // The list shows 17 blocks, in rows 5 to 21, and PgUp moves by as many: 40 - 17 = 23.
  script.Press(VkEnd).Press(VkPgUp); // 40, then 23
  script.Repeat(VkUp, 10).Press(VkDown).Press(VkDown); // 13, then 15
  script.AfterRead = [](int read) {
    if (read == 1) {
      // After End the cursor is on block 40 in the bottom row, so the top row holds 40 - 16 = 24.
      // The cursor's row has its own colour, 0x3E against 0x30 for the row above.
      EXPECT_EQ(RowText(5, 13, 8), "Block 24");
      EXPECT_EQ(RowText(21, 13, 8), "Block 40");
      EXPECT_EQ(RowText(21, 30, 5), "40000");
      EXPECT_EQ(RowText(21, 42, 3), "140");
      EXPECT_EQ(TextScreen[20][12].Attr, 0x3E);
      EXPECT_EQ(TextScreen[19][12].Attr, 0x30);
      EXPECT_EQ(RowText(3, 13, 33), "Block N          Offset      Size");
      EXPECT_EQ(RowText(24, 13, 26), "TAPE FILE LOADED: tape.wav");
      EXPECT_EQ(RowText(25, 4, 19), "F4 - Unload VOC/WAV");
      EXPECT_EQ(TextScreen[3][10].Ch, 204);
      EXPECT_EQ(TextScreen[3][68].Ch, 185);
    }
  };
  script.Press(VkEnter);
  TapeBrowser();
  // Enter takes the offset of the block under the cursor: block 15 lies at 15 * 1000.
  EXPECT_EQ(TapePlayOffset, 15000u);
  EXPECT_EQ(TapeBlockCursor, 15u);

  // With the cursor on 30, blocks 14 to 30 are shown; block 15 is marked.
  TapeBlockCursor = 30;
  MenuScript look;
  look.AfterRead = [](int read) {
    if (read == 0) {
      EXPECT_EQ(RowText(5, 13, 8), "Block 14");
      EXPECT_EQ(RowText(21, 13, 8), "Block 30");
      // With block 14 in row 5, block 15 is in row 6, index 5. It keeps the mark's colour although
      // the cursor is elsewhere, and Esc changes neither the mark nor the cursor.
      EXPECT_EQ(TextScreen[5][12].Attr, 0x4E);
      EXPECT_EQ(TextScreen[5][66].Attr, 0x4E);
      EXPECT_EQ(TextScreen[6][12].Attr, 0x30);
    }
  };
  look.Press(VkEsc);
  TapeBrowser();
  EXPECT_EQ(TapePlayOffset, 15000u);
  EXPECT_EQ(TapeBlockCursor, 30u);
}

TEST_F(TapeBrowserTest, F4UnloadsAndTheBrowserThenStaysShut) {
  Fill(3);
  MenuScript script;
  script.Press(VkF(4));
  TapeBrowser();
  EXPECT_EQ(SampleTapePresent, 0);
  EXPECT_TRUE(SampleTapeData.empty());
  MenuScript none;
  TapeBrowser();
  // With no tape loaded the browser must return before it asks for a key; the empty script counts
  // zero reads.
  EXPECT_EQ(none.Reads(), 0);
}

TEST_F(TapeBrowserTest, ListsTheBlocksOfAWavMadeByTape2wav) {
  if (!kvtest::HaveTool("tape2wav") || !kvtest::HaveTool("zmakebas"))
    GTEST_SKIP() << "tape2wav or zmakebas is not installed";
  kvtest::TempDir dir;
  kvtest::WriteFileText(dir / "p.bas", "10 PRINT 1\n");
  ASSERT_EQ(0, kvtest::RunCommand("cd '" + dir.path().string() +
                                  "' && zmakebas -o p.tap p.bas && tape2wav -r 44100 p.tap p.wav"));
  LoadWAV((dir / "p.wav").string());
  ASSERT_GE(SampledBlockCount, 1u);
  TapeBlockCursor = 1;
  MenuScript script;
  script.AfterRead = [](int read) {
    if (read == 0) {
      EXPECT_EQ(RowText(24, 13, 23), "TAPE FILE LOADED: p.wav");
    } else if (read == 1) {
      const TapeBlockEntry &last = SampledBlocks[SampledBlockCount];
      // The last block's row after End: three blocks put it in row 7, and 17 or more in row 21,
      // the bottom of the list.
      const int row = 4 + static_cast<int>(std::min<uint32_t>(SampledBlockCount, 17));
      EXPECT_EQ(RowText(row, 13, static_cast<int>(last.Name.size())), last.Name);
      EXPECT_EQ(RowText(row, 30, static_cast<int>(std::to_string(last.Offset).size())), std::to_string(last.Offset));
      EXPECT_EQ(RowText(row, 42, static_cast<int>(std::to_string(last.Size).size())), std::to_string(last.Size));
      EXPECT_EQ(TextScreen[row - 1][12].Attr, 0x3E);
    }
  };
  script.Press(VkEnd).Press(VkEnter);
  TapeBrowser();
  EXPECT_EQ(TapePlayOffset, SampledBlocks[SampledBlockCount].Offset);
}
