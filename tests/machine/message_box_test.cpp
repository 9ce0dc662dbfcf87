// Message boxes reach standard error too, so a run with no display (or no
// window at all) still says why a file was refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/gui_bridge.h"
#include "media/snapshots.h"
#include "support/test_support.h"

namespace {

struct RecordingGui : GuiBridge {
  std::vector<std::string> boxes;
  void ShowMessage(const std::string &caption, const std::string &text) override {
    boxes.push_back(caption + "|" + text);
  }
};

TEST(MessageBox, GoesToStandardErrorWithOrWithoutAWindow) {
  RecordingGui gui;
  for (GuiBridge *window : {static_cast<GuiBridge *>(&gui), static_cast<GuiBridge *>(nullptr)}) {
    Gui = window;
    testing::internal::CaptureStderr();
    ShowMessageBox("ERROR", " Can't load x.sna");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: Can't load x.sna\n");
  }
  Gui = nullptr;
  ASSERT_EQ(gui.boxes.size(), 1u);
  EXPECT_EQ(gui.boxes[0], "ERROR| Can't load x.sna") << "the box keeps its own text";
}

// A snapshot its loader refuses, with no window to show the box.
TEST(MessageBox, ARefusedSnapshotIsSaidWithoutADisplay) {
  kvtest::TempDir dir;
  const std::string name = (dir / "broken.z80").string();
  kvtest::WriteFileBytes(name, std::vector<uint8_t>(12, 0xFF));
  Gui = nullptr;
  testing::internal::CaptureStderr();
  LoadZ80(name);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("ERROR: ", 0), 0u) << said;
  EXPECT_NE(said.find(name), std::string::npos) << said;
}

} // namespace
