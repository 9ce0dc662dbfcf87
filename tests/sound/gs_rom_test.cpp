// The card running a test ROM of our own (tests/sound/gs_rom/gs_test_rom.asm):
// a ramp streamed through DAC channel 1 by the interrupt, the command and
// data handshake with the Spectrum through ports BB and B3, paging for every
// RAM size, and the time a HALT loop spends per interrupt period.
#include "gs_fixture.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "cpu/flag_tables.h"
#include "machine/port_bus.h"

namespace {

constexpr uint16_t HaltAddress = 0x0101; // `idle:` in the ROM listing

class GSRom : public gstest::GSCard {
protected:
  void SetUp() override {
    GSCard::SetUp();
    BuildFlagTables();
    std::ifstream in(KV_GS_ROM_DIR "/gs_test_rom.bin", std::ios::binary);
    std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(rom.empty()) << "test ROM not assembled";
    ASSERT_LE(rom.size(), 2u * GSChunkSize);
    std::memset(GSMemoryBanks, 0xFF, 2 * GSChunkSize);
    std::memcpy(GSMemoryBanks, rom.data(), rom.size());
    MachineFamily = FamilyPentagon;
    GSEnabled = 1;
    FrameLength = 70000;
    GSPeriodTacts = 3 * FrameLength;
    GSSoundInit(882);
    SyncAccumulator = 0;
    GSIntCount = 0;
  }
  void TearDown() override {
    GSEnabled = 0;
    MachineFamily = FamilySinclair;
  }

  // The frame end's card stage: up to 750 interrupts, copy, restart.
  static void RunFrame() {
    while (GSIntCount < 750)
      GSStep();
    GSCopyFrame44100();
    GSIntCount = 0;
    SyncAccumulator = 0;
  }
  // Steps the card until the status read on port BB matches.
  static bool RunUntilStatus(uint8_t mask, uint8_t value) {
    for (int i = 0; i < 200000; ++i) {
      if ((PortIn(0x00, 0xBB) & mask) == value)
        return true;
      GSStep();
    }
    return false;
  }
  static void Send(uint8_t command, uint8_t data) {
    PortOut(0x00BB, command);
    PortOut(0x00B3, data);
    ASSERT_TRUE(RunUntilStatus(0x81, 0x00)) << "command " << int(command) << " not taken";
  }
  static uint8_t Answer() {
    EXPECT_TRUE(RunUntilStatus(0x80, 0x80)) << "no answer";
    return PortIn(0x00, 0xB3);
  }
};

} // namespace

TEST_F(GSRom, RampStreamedByTheInterruptReachesTheFrame) {
  RunFrame(); // start-up
  for (int frame = 0; frame < 3; ++frame) {
    RunFrame();
    SCOPED_TRACE(frame);
    int steps = 0;
    for (int i = 0; i < 882; ++i) {
      uint16_t left = GSFrame[2 * i], right = GSFrame[2 * i + 1];
      ASSERT_EQ(right, 15872) << i; // channels 3 and 4 silent at volume 0
      ASSERT_GE(left, 7936);        // channel 2 silent, channel 1 at volume 63
      ASSERT_EQ((left - 7936) % 63, 0) << i;
      if (i > 0) {
        int s = (left - 7936) / 63, prev = (GSFrame[2 * i - 2] - 7936) / 63;
        int step = (s - prev + 256) % 256;
        ASSERT_LE(step, 1) << "frame " << i << ": " << prev << " -> " << s;
        steps += step;
      }
    }
    // One ramp step per interrupt: 750 per frame, less the ones between the
    // frame's first and last written frame.
    EXPECT_GE(steps, 748);
    EXPECT_LE(steps, 750);
  }
}

TEST_F(GSRom, CommandAndDataHandshake) {
  RunFrame();
  EXPECT_EQ(PortIn(0x00, 0xBB), 0x7E); // nothing waiting either way
  for (uint8_t d : {0x00, 0x41, 0xFE, 0xFF}) {
    Send(1, d);
    EXPECT_EQ(Answer(), static_cast<uint8_t>(d + 1));
    EXPECT_EQ(PortIn(0x00, 0xBB) & 0x80, 0); // reading B3 cleared the data flag
  }
}

TEST_F(GSRom, PagingForEveryRamSize) {
  struct Size {
    int32_t kb;
    uint8_t mask, pages; // pages fitted: 1 .. pages-1
  } sizes[] = {{128, 0x0F, 5}, {512, 0x0F, 16}, {1024, 0x1F, 32}, {2048, 0x3F, 64}};
  for (const Size &sz : sizes) {
    SCOPED_TRACE(sz.kb);
    GSMemSize = sz.kb;
    GSInstallPageHandler(sz.kb);
    GSReset();
    RunFrame();
    for (int p = 0; p < 64; ++p)
      Send(2, static_cast<uint8_t>(p));
    for (int p = 0; p < 64; ++p) {
      Send(3, static_cast<uint8_t>(p));
      int m = p & sz.mask;
      uint8_t expected;
      if (m == 0)
        expected = GSMemoryBanks[0]; // the ROM at 8000
      else if (m >= sz.pages)
        expected = 0x40; // absent
      else
        expected = static_cast<uint8_t>(m + (63 & ~sz.mask)); // last page marked with this mask
      EXPECT_EQ(Answer(), expected) << "page " << p;
    }
  }
}

// In the idle loop every period costs exactly 320 x 420 of balance, however
// its time splits between the interrupt, the loop and the HALT, and the HALT
// leaves the counter at 322 with PC on itself.
TEST_F(GSRom, HaltLoopAccounting) {
  RunFrame();
  int32_t lastSync = 0;
  uint32_t lastR = 0;
  int periods = 0;
  for (int i = 0; i < 20000 && periods < 20; ++i) {
    if (GSCpu.Tacts >= GSIntPeriod) {
      ASSERT_EQ(GSCpu.Tacts, GSIntPeriod + 2);
      ASSERT_EQ(GSCpu.PC, HaltAddress);
      if (periods > 0) {
        EXPECT_EQ(SyncAccumulator - lastSync, 320 * 420);
        // 9 interrupt instructions, IN, RRCA, JR, then the HALT's
        // (350 - 133) div 4 = 54 steps.
        EXPECT_EQ(GSRSteps - lastR, 66u);
      }
      lastSync = SyncAccumulator;
      lastR = GSRSteps;
      ++periods;
    }
    GSStep();
  }
  EXPECT_EQ(periods, 20);
}
