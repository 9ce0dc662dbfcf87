// The card's ports: paging per RAM size, the handshake latches, the volumes.
#include "gs_fixture.h"

using gstest::GSCard;
using gstest::RomByte;

namespace {

struct PageCase {
  int32_t size;
  uint8_t value;
  int chunk; // first chunk in slot 2; 0 = ROM, -1 = absent
};

void ExpectSlots(int chunk) {
  uint8_t before2 = GSReadByte(0x8010), before3 = GSReadByte(0xC010);
  GSWriteByte(0x8010, 0xA5);
  GSWriteByte(0xC010, 0x5A);
  if (chunk == -1) {
    EXPECT_EQ(GSReadByte(0x8010), 0x40);
    EXPECT_EQ(GSReadByte(0xFFFF), 0x40);
    EXPECT_EQ(GSMemoryBanks[GSChunkAbsent * GSChunkSize + 0x10], 0x40);
  } else if (chunk == 0) {
    EXPECT_EQ(GSReadByte(0x8010), RomByte(0x0010));
    EXPECT_EQ(GSReadByte(0xC010), RomByte(0x4010));
    EXPECT_EQ(before2, RomByte(0x0010));
    EXPECT_EQ(before3, RomByte(0x4010));
  } else {
    EXPECT_EQ(before2, chunk);
    EXPECT_EQ(before3, chunk + 1);
    EXPECT_EQ(GSMemoryBanks[chunk * GSChunkSize + 0x10], 0xA5);
    EXPECT_EQ(GSMemoryBanks[(chunk + 1) * GSChunkSize + 0x10], 0x5A);
  }
}

} // namespace

TEST_F(GSCard, PagingFollowsTheRamSize) {
  const PageCase cases[] = {
      {128, 0, 0},     {128, 1, 2},     {128, 4, 8},      {128, 5, -1},     {128, 0x0F, -1},
      {128, 0x11, 2},  {512, 3, 6},     {512, 0x0F, 30},  {512, 0x13, 6},   {512, 0x10, 0},
      {1024, 0x1F, 62}, {1024, 0x25, 10}, {1024, 0x20, 0}, {2048, 0x25, 74}, {2048, 0x3F, 126},
      {2048, 0x45, 10}, {2048, 0x40, 0}};
  for (const PageCase &c : cases) {
    for (int form = 0; form < 2; ++form) {
      SCOPED_TRACE(testing::Message() << c.size << " KB, value " << int(c.value) << (form ? " OUT (C)" : " OUT (n)"));
      GSMemSize = c.size;
      GSInit();
      GSInstallPageHandler(c.size);
      gstest::FillPattern();
      if (form == 0) {
        A() = c.value;
        GSOutTable[0x10]();
      } else {
        GSPortOut(0x1230, c.value);
      }
      EXPECT_EQ(GSPage, c.value);
      ExpectSlots(c.chunk);
    }
  }
}

TEST_F(GSCard, EveryPagePortEntryHoldsTheSizeHandler) {
  GSInstallPageHandler(2048);
  for (int n = 0; n < 256; ++n)
    EXPECT_EQ(GSOutTable[n] == &GSOutPage2048, (n & 15) == 0) << n;
  GSInstallPageHandler(300); // not a size: nothing changes
  EXPECT_EQ(GSOutTable[0x40], &GSOutPage2048);
  // A fresh table has the 128 KB handler of the template.
  GSInit();
  EXPECT_EQ(GSOutTable[0x30], &GSOutPage128);
}

TEST_F(GSCard, UnknownRamSizeStoresThePageAndMapsNothing) {
  GSMemSize = 256;
  GSPortOut(0, 3);
  EXPECT_EQ(GSPage, 3);
  ExpectSlots(0);
}

TEST_F(GSCard, HandshakeWithTheSpectrum) {
  // The Spectrum posts a command and a data byte (its side sets the flags).
  GSCommand = 0x2A;
  GSDataIn = 0x99;
  GSStatus = GSStatusCommand | GSStatusData;

  GSInTable[0x04]();
  EXPECT_EQ(A(), 0x81 | 0x40);
  GSInTable[0x01]();
  EXPECT_EQ(A(), 0x2A);
  EXPECT_EQ(GSStatus, 0x81); // reading the command clears nothing
  GSInTable[0x22]();         // port 2: data, clears the data flag
  EXPECT_EQ(A(), 0x99);
  EXPECT_EQ(GSStatus, 0x01);
  GSInTable[0x05]();         // port 5: command flag cleared
  EXPECT_EQ(A(), 0x40);
  EXPECT_EQ(GSStatus, 0x00);

  A() = 0x5C; // the card answers through port 3
  GSOutTable[0x03]();
  EXPECT_EQ(GSDataOut, 0x5C);
  EXPECT_EQ(GSStatus, 0x80);
  GSPortOut(0x0002, 0); // writing port 2 clears the data flag
  EXPECT_EQ(GSStatus, 0x00);
  EXPECT_EQ(GSPortIn(0, 0x13), 0x40); // IN r,(C) with C = 0x13 reads port 3: data flag set
  EXPECT_EQ(GSStatus, 0x80);
  GSPortOut(0x0005, 0);
  GSStatus |= 1;
  GSPortOut(0x0005, 0);
  EXPECT_EQ(GSStatus, 0x80);
}

TEST_F(GSCard, VolumesAndFlagCopies) {
  A() = 0x40;
  GSOutTable[0x06]();
  EXPECT_EQ(GSVolume[1], 0); // 0x40 AND 0x3F
  A() = 0xFF;
  GSOutTable[0x09]();
  EXPECT_EQ(GSVolume[4], 0x3F);
  GSPortOut(0x0007, 0x21);
  EXPECT_EQ(GSVolume[2], 0x21);
  EXPECT_EQ(GSPortState[7], 0x21); // the volumes sit at bytes 6-9 of the port state

  A() = 0x12;
  GSInTable[0x09](); // reading a volume port zeroes it
  EXPECT_EQ(A(), 0x40);
  EXPECT_EQ(GSVolume[4], 0);
  EXPECT_EQ(GSPortIn(0, 0x07), 0x40);
  EXPECT_EQ(GSVolume[2], 0);

  // Port 10: data flag = NOT bit 0 of the page; port 11: command flag = bit 5 of volume 1.
  GSStatus = 0;
  GSPage = 2;
  GSOutTable[0x0A]();
  EXPECT_EQ(GSStatus, 0x80);
  GSPage = 3;
  GSPortIn(0, 0x0A);
  EXPECT_EQ(GSStatus, 0x00);
  GSVolume[1] = 0x20;
  GSInTable[0x0B]();
  EXPECT_EQ(GSStatus, 0x01);
  GSVolume[1] = 0x1F;
  GSPortOut(0x000B, 0);
  EXPECT_EQ(GSStatus, 0x00);
}

TEST_F(GSCard, IdlePortsAnswerOrLeaveA) {
  for (int p : {0, 3, 5, 6, 10, 11}) {
    A() = 0x12;
    GSInTable[p]();
    EXPECT_EQ(A(), 0x40) << p;
  }
  for (int p = 12; p < 16; ++p) {
    A() = 0x12;
    GSInTable[0xF0 | p]();
    EXPECT_EQ(A(), 0x12) << p;
    EXPECT_EQ(GSPortIn(0, static_cast<uint8_t>(p)), GSIdleByte) << p;
  }
  uint8_t before[12];
  std::memcpy(before, GSPortState, 12);
  for (int p : {1, 4, 12, 13, 14, 15})
    GSPortOut(static_cast<uint16_t>(p), 0xFF);
  EXPECT_EQ(std::memcmp(before, GSPortState, 12), 0);
}

TEST_F(GSCard, ResetAndInitialState) {
  GSCpu.PC = 0x1234;
  GSCpu.SP = 0x8000;
  GSCpu.IFF1 = GSCpu.IFF2 = 1;
  GSCpu.IM = 2;
  GSRSteps = 77;
  GSPortOut(0, 2);
  GSPortOut(3, 9);
  GSPortOut(8, 33);
  GSChannelSample[3] = 7;
  GSMemoryBanks[5 * GSChunkSize] = 0xEE;
  GSReset();
  EXPECT_EQ(GSCpu.PC, 0u);
  EXPECT_EQ(GSCpu.SP, 0u);
  EXPECT_EQ(GSCpu.IM, 1);
  EXPECT_EQ(GSCpu.IFF1 | GSCpu.IFF2, 0);
  EXPECT_EQ(GSRSteps, 0u);
  for (uint8_t b : GSPortState)
    EXPECT_EQ(b, 0);
  EXPECT_EQ(GSChannelSample[3], 7);            // samples survive a reset
  EXPECT_EQ(GSMemoryBanks[5 * GSChunkSize], 0xEE); // and so does RAM
  ExpectSlots(0);

  GSInit();
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(GSChannelSample[k], 128);
  EXPECT_EQ(GSIntPeriod, 320);
  EXPECT_EQ(GSIntCount, 0u);
  EXPECT_EQ(SyncAccumulator, 0);
  EXPECT_EQ(GSResetOnReset, 1);
}
