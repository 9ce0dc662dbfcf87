// The card's interrupt: the DAC mixer, the two-half ring, the frame copies
// and the acceptance of the interrupt by its Z80.
#include "gs_fixture.h"

#include <vector>

using gstest::GSCard;

namespace {

// Runs one emulated frame of interrupts (750) with no instructions between.
void RunFrameOfInterrupts() {
  for (int i = 0; i < 750; ++i) {
    GSCpu.Tacts = GSIntPeriod;
    GSInterrupt();
  }
}

} // namespace

TEST_F(GSCard, SilentChannelsGiveTheBiasAtEveryVolume) {
  // Volumes 0 and samples 128: 2 x (0 + 31 x 256) per side, also in the
  // frames the ring starts with.
  GSSoundInit(882);
  for (uint32_t i = 0; i < 2 * 882 * 2; ++i)
    ASSERT_EQ(GSRing[i], 15872) << i;
  RunFrameOfInterrupts();
  GSCopyFrame44100();
  for (int i = 0; i < 882 * 2; ++i)
    ASSERT_EQ(GSFrame[i], 15872) << i;

  struct Case {
    uint8_t s1, v1, s2, v2, s3, v3, s4, v4;
    uint16_t left, right;
  } cases[] = {
      {255, 63, 255, 63, 128, 0, 128, 0, 32130, 15872},
      {128, 63, 128, 0, 0, 63, 0, 1, 8064 + 7936, 0 + 31 * 256},
      {0, 0, 255, 1, 128, 63, 128, 63, 7936 + 255 + 31 * 256, 16128},
  };
  for (const Case &c : cases) {
    GSChannelSample[1] = c.s1, GSVolume[1] = c.v1;
    GSChannelSample[2] = c.s2, GSVolume[2] = c.v2;
    GSChannelSample[3] = c.s3, GSVolume[3] = c.v3;
    GSChannelSample[4] = c.s4, GSVolume[4] = c.v4;
    uint16_t l, r;
    GSMixFrame(l, r);
    EXPECT_EQ(l, c.left);
    EXPECT_EQ(r, c.right);
  }
}

TEST_F(GSCard, FramesWrittenPerEmulatedFrameFollowTheFrameLength) {
  struct Case {
    int32_t frameLength;
    uint32_t n, low, high;
  } cases[] = {{71680, 882, 861, 862}, {69888, 882, 883, 884}, {70000, 882, 882, 882},
               {71680, 1764, 1722, 1723}, {71680, 2274, 2220, 2221}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.frameLength);
    FrameLength = c.frameLength;
    GSPeriodTacts = 3 * FrameLength;
    GSSoundInit(c.n);
    uint32_t total = 0;
    for (int frame = 0; frame < 6; ++frame) {
      uint32_t before = GSRingPos;
      RunFrameOfInterrupts();
      uint32_t written = (GSRingPos + GSRingEnd - before) % GSRingEnd;
      EXPECT_GE(written, c.low);
      EXPECT_LE(written, c.high);
      total += written;
    }
    EXPECT_NEAR(total, 6.0 * c.n * 70000 / c.frameLength, 1.0);
  }
}

// A ramp streamed one sample per interrupt comes out of the frame copies in
// order: the first copy hands over the start-up half, each later one the
// half written during its own frame.
TEST_F(GSCard, RampComesOutOfTheFrameCopiesInOrder) {
  FrameLength = 70000; // exactly 882 frames per 750 interrupts
  GSPeriodTacts = 3 * FrameLength;
  GSSoundInit(882);
  GSVolume[1] = 63; // channel 1 gives s x 63, channel 2 the silent 7936
  std::vector<uint16_t> expected; // left value of every frame the mixer writes
  std::vector<uint16_t> copied;
  uint32_t ramp = 0;
  for (int frame = 0; frame < 5; ++frame) {
    for (int i = 0; i < 750; ++i) {
      GSChannelSample[1] = static_cast<uint8_t>(ramp++);
      uint32_t pos = GSRingPos;
      GSCpu.Tacts = GSIntPeriod;
      GSInterrupt();
      for (uint32_t p = pos; p != GSRingPos; p = (p + 1) % GSRingEnd)
        expected.push_back(static_cast<uint16_t>(GSChannelSample[1] * 63 + 7936));
    }
    EXPECT_EQ(expected.size(), (frame + 1) * 882u);
    GSCopyFrame44100();
    copied.insert(copied.end(), GSFrame, GSFrame + 2 * 882);
  }
  for (int i = 0; i < 882; ++i)
    ASSERT_EQ(copied[2 * i], 15872) << i;
  for (int frame = 1; frame < 5; ++frame)
    for (int i = 0; i < 882; ++i) {
      ASSERT_EQ(copied[frame * 1764 + 2 * i], expected[frame * 882 + i]) << frame << " " << i;
      ASSERT_EQ(copied[frame * 1764 + 2 * i + 1], 15872);
    }
}

TEST_F(GSCard, InterruptAcceptance) {
  A() = 1; // RAM page 1 in slots 2 and 3 for the stack
  GSOutTable[0]();
  struct Case {
    uint8_t im, iff1;
    uint16_t pc;
    uint8_t opcode;
    int32_t tactsBefore;
    int32_t ack;
    uint16_t pushed, target;
  } cases[] = {
      {1, 1, 0x8100, 0x00, 322, 13, 0x8100, 0x0038},
      {0, 1, 0x8100, 0x00, 320, 12, 0x8100, 0x0038},
      {2, 1, 0x8100, 0x00, 325, 19, 0x8100, 0xC0DE},
      {1, 1, 0x8100, 0x76, 322, 13, 0x8101, 0x0038}, // past a HALT
      {1, 0, 0x8100, 0x76, 322, 0, 0, 0x8100},       // disabled: time only
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "IM " << int(c.im) << " IFF1 " << int(c.iff1));
    GSCpu.IM = c.im;
    GSCpu.IFF1 = c.iff1;
    GSCpu.IFF2 = c.iff1;
    GSCpu.PC = c.pc;
    GSCpu.SP = 0x9000;
    GSCpu.I = 0x3F; // vector from 0x3FFF (ROM) and 0x4000 (slot 1)
    GSCpu.Tacts = c.tactsBefore;
    GSMemoryBanks[3 * GSChunkSize] = 0xC0;
    GSMemoryBanks[0x3FFF] = 0xDE;
    GSMemoryBanks[2 * GSChunkSize + 0x0100] = c.opcode;
    SyncAccumulator = -1000;
    uint32_t count = GSIntCount;
    GSInterrupt();
    EXPECT_EQ(GSIntCount, count + 1);
    EXPECT_EQ(GSCpu.Tacts, c.tactsBefore - 320 + c.ack);
    EXPECT_EQ(SyncAccumulator, -1000 + c.ack * 420);
    EXPECT_EQ(GSCpu.PC, c.target);
    if (c.iff1) {
      EXPECT_EQ(GSCpu.SP, 0x8FFEu);
      EXPECT_EQ(GSReadWord(0x8FFE), c.pushed);
      EXPECT_EQ(GSCpu.IFF1 | GSCpu.IFF2, 0);
    } else {
      EXPECT_EQ(GSCpu.SP, 0x9000u);
    }
  }
}

// A counter loaded from a snapshot can hold anything; one period's end
// brings it back into the period.
TEST_F(GSCard, OutOfRangeCounterIsClampedAtThePeriodEnd) {
  for (int32_t loaded : {-5000000, -1, 100000, 2147483647}) {
    SCOPED_TRACE(loaded);
    GSCpu.IFF1 = 0;
    GSCpu.Tacts = loaded;
    GSInterrupt();
    EXPECT_GE(GSCpu.Tacts, 0);
    EXPECT_LT(GSCpu.Tacts, GSIntPeriod);
  }
}
