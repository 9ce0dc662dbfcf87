// Model requests raised by the menus and served by the emulation thread.
#include "frontend/emulation_thread.h"
#include "machine/startup_fixture.h"

#include <gtest/gtest.h>

namespace {

// Plays both sides of the hand-over on one thread: it posts the request, then serves it, so the
// outcome can be checked as soon as this returns.
void Request(uint8_t family, uint8_t sinclair) {
  SinclairRequest.store(sinclair, std::memory_order_relaxed);
  // Stored last with release order, so a thread that acquires the family also sees the Sinclair
  // value written before it.
  ModelRequest.store(family, std::memory_order_release);
  ServeModelRequest();
}

TEST(ModelRequest, SwitchesToAModelWhoseRomsAreThere) {
  kvtest::StartedMachine machine;
  machine.Start();
  machine.RunFrames(5);
  Request(FamilyPentagon, 0xFF);
  EXPECT_EQ(MachineFamily, FamilyPentagon);
  EXPECT_EQ(FrameLength, 71680);
  EXPECT_EQ(ModelRequest.load(), 0xFF);
  machine.RunFrames(150);
  EXPECT_NE(machine.ScreenText().find(kvtest::StartedRomText), std::string::npos) << machine.ScreenText();
  // Going back from Pentagon shows that the frame length follows the model both ways, 71680 to
  // 69888.
  Request(FamilySinclair, Model48K);
  EXPECT_EQ(MachineFamily, FamilySinclair);
  EXPECT_EQ(SinclairModel, Model48K);
  EXPECT_EQ(FrameLength, 69888);
  EXPECT_EQ(SinclairRequest.load(), 0xFF);
}

TEST(ModelRequest, MissingRomIsRefusedAndTheMachineGoesOn) {
  kvtest::StartedMachine machine;
  machine.Start();
  // The start-up text must have settled before the snapshot, or the later comparison would fail on
  // ordinary progress.
  machine.RunFrames(150);
  const std::string before = machine.ScreenText();
  Request(FamilyScorpion, 0xFF); // scorpion.rom is not free
  EXPECT_EQ(MachineFamily, FamilySinclair);
  EXPECT_EQ(FrameLength, 69888);
  EXPECT_EQ(ModelRequest.load(), 0xFF) << "the request is served, not left pending";
  // Must stop the test here, because back() on an empty container is undefined.
  ASSERT_FALSE(machine.gui.messages.empty());
  EXPECT_NE(machine.gui.messages.back().find("scorpion.rom"), std::string::npos) << machine.gui.messages.back();
  machine.RunFrames(10);
  // A refusal that reset the machine would show here: ten frames are far fewer than the 150
  // allowed for start-up.
  EXPECT_EQ(machine.ScreenText(), before);
}

} // namespace
