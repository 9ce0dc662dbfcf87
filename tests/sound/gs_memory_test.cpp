// The card's slot maps, word accesses across slot ends and the DAC latch.
#include "gs_fixture.h"

using gstest::GSCard;
using gstest::RomByte;

TEST_F(GSCard, ResetMapProtectsRomAndKeepsSlotOneInRam) {
  GSWriteByte(0x0100, 0xAA);
  EXPECT_EQ(GSReadByte(0x0100), RomByte(0x0100));
  EXPECT_EQ(GSMemoryBanks[GSChunkSink * GSChunkSize + 0x0100], 0xAA);
  // Slot 1 is chunk 3 for reads and writes; slots 2 and 3 show the ROM.
  GSWriteByte(0x4005, 0x5B);
  EXPECT_EQ(GSMemoryBanks[3 * GSChunkSize + 5], 0x5B);
  EXPECT_EQ(GSReadByte(0x4005), 0x5B);
  EXPECT_EQ(GSReadByte(0x8123), RomByte(0x0123));
  EXPECT_EQ(GSReadByte(0xC123), RomByte(0x4123));
  GSWriteByte(0xC123, 0x00);
  EXPECT_EQ(GSReadByte(0xC123), RomByte(0x4123));
}

TEST_F(GSCard, WordsSplitAtSlotEndsAndWrapAtTheTop) {
  A() = 1; // page 1: chunks 2 and 3 in slots 2 and 3
  GSOutTable[0x00]();
  GSWriteWord(0x7FFF, 0xBEEF);
  EXPECT_EQ(GSMemoryBanks[3 * GSChunkSize + 0x3FFF], 0xEF);
  EXPECT_EQ(GSMemoryBanks[2 * GSChunkSize + 0x0000], 0xBE);
  GSWriteWord(0x4100, 0x1234);
  EXPECT_EQ(GSReadWord(0x4100), 0x1234);

  GSMemoryBanks[3 * GSChunkSize + 0x3FFF] = 0x77; // 0xFFFF
  EXPECT_EQ(GSReadWord(0xFFFF), 0x77 | RomByte(0) << 8);
  EXPECT_EQ(GSReadWordLatched(0xFFFF), GSReadWord(0xFFFF));
  // The slot cell of the byte after 0xFFFF is slot 0, and its address wraps.
  EXPECT_EQ(GSReadSlotCell[65536], 0);
  EXPECT_EQ(GSReadByteCell(static_cast<uint16_t>(0xFFFF + 1)), RomByte(0));
  EXPECT_EQ(GSReadByteCell(0xFFFF), 0x77);
  GSWriteByteCell(0x4001, 0x66);
  EXPECT_EQ(GSReadByte(0x4001), 0x66);
}

TEST_F(GSCard, LatchedReadsFeedTheChannelOfTheirAddress) {
  struct Case {
    uint16_t address;
    int channel; // 0: no channel
  } cases[] = {{0x6000, 1}, {0x60FF, 1}, {0x6123, 2}, {0x6523, 2}, {0x6223, 3}, {0x6723, 4},
               {0x7FFF, 4}, {0x5FFF, 0}, {0x8123, 0}, {0x0123, 0}, {0xE123, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.address);
    for (int k = 1; k <= 4; ++k)
      GSChannelSample[k] = 128;
    GSWriteByte(c.address, 0x11); // slot 1 is RAM; elsewhere the sink takes it
    uint8_t v = GSReadByteLatched(c.address);
    EXPECT_EQ(v, GSReadByte(c.address));
    for (int k = 1; k <= 4; ++k)
      EXPECT_EQ(GSChannelSample[k], k == c.channel ? v : 128) << "channel " << k;
  }
  // Plain reads never latch.
  GSChannelSample[2] = 128;
  GSReadByte(0x6123);
  GSReadByteFast(0x6123);
  GSReadWordPlain(0x6122);
  EXPECT_EQ(GSChannelSample[2], 128);
  // A latched word read stores both bytes in turn: the channel keeps the second.
  GSWriteWord(0x6000, 0x2211);
  GSReadWordLatched(0x6000);
  EXPECT_EQ(GSChannelSample[1], 0x22);
}
