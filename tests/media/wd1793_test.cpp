// The WD1793 and the Beta 128 system register driven through the port bus
// over generated TRD images.
#include <gtest/gtest.h>

#include "cpu/z80_core.h"
#include "machine/line_events.h"
#include "machine/machine.h"
#include "machine/memory_banks.h"
#include "machine/settings.h"
#include "beta_fixtures.h"
#include "sound/gs_sync.h"

using namespace betatest;

namespace {

// The conventional TR-DOS port numbers through the Pentagon's port bus,
// with the TR-DOS ROM paged in.
void Out(uint8_t port, uint8_t v) { PortOut(port, v); }
// The tests use 0x1F for command and status, 0x3F for the track, 0x5F for the sector, 0x7F for
// data and 0xFF for the system register, where 0x40 is DRQ and 0x80 INTRQ.
uint8_t In(uint8_t port) { return PortIn(0x00, port); }

// System register value: drive, bit 2 (not in reset), bit 4 for image side 0.
uint8_t Sys(uint8_t drive, int side) { return static_cast<uint8_t>(0x2C | drive | (side == 0 ? 0x10 : 0)); }

class Wd1793Test : public DiskTest {
protected:
  // TrdosActive is a global that opens the disk ports, so it is set after the common set-up and
  // cleared again before the common tear-down.
  void SetUp() override {
    DiskTest::SetUp();
    MachineFamily = FamilyPentagon;
    TrdosActive = 1;
  }
  void TearDown() override {
    TrdosActive = 0;
    DiskTest::TearDown();
  }
  // Inserts a generated TRD into the drive; returns its bytes.
  std::vector<uint8_t> Insert(uint8_t drive, uint32_t size = TrdFullSize, uint8_t type = 22) {
    auto trd = MakeTrd(size, type);
    // The file name carries the drive number, so disks in two drives do not share a file. The
    // returned bytes are the reference the tests compare with.
    OpenTRD(Write(Numbered("d", drive).append(".trd"), trd), drive);
    return trd;
  }
  // Selects drive and side (twice, since a write latches the side of the
  // drive selected before it), seeks the cylinder and reads the status
  // through the one-shot reads a seek to cylinder 0 sets up.
  void Position(uint8_t drive, int cylinder, int side) {
    Out(0xFF, Sys(drive, side));
    Out(0xFF, Sys(drive, side));
    // A seek takes its target from the data register, so this write has to come before the
    // command.
    Out(0x7F, static_cast<uint8_t>(cylinder));
    Out(0x1F, 0x18);
    In(0x1F);
    In(0x1F);
  }
  // Reads bytes while DRQ is up; stops at INTRQ.
  std::vector<uint8_t> ReadWhileDrq(size_t max = 70000) {
    std::vector<uint8_t> got;
    // The limit ends the loop if DRQ never drops; 70000 is far above the 4096 bytes of a full
    // track.
    while ((In(0xFF) & 0x40) && got.size() < max)
      got.push_back(In(0x7F));
    return got;
  }
  void WriteWhileDrq(const std::vector<uint8_t> &bytes) {
    size_t i = 0;
    // Stops when DRQ drops or the bytes run out. Too few bytes leave the write open, so callers
    // pass whole sectors.
    while ((In(0xFF) & 0x40) && i < bytes.size())
      Out(0x7F, bytes[i++]);
  }
};

// Offset in a double-sided image: 16 sectors of 256 bytes make a 4096-byte track, and the two
// sides of a cylinder follow each other. Sectors count from 1. Cylinder 40, side 0, sector 9 gives
// 80 * 4096 + 8 * 256 = 329728.
uint32_t SectorOffset(int cylinder, int side, int sector) { return (cylinder * 2u + side) * 4096 + (sector - 1u) * 256; }

TEST_F(Wd1793Test, ReadsEverySectorOfBothSidesByteExact) {
  auto trd = Insert(0);
  for (int cyl = 0; cyl < 80; cyl++) {
    for (int side = 0; side < 2; side++) {
      Position(0, cyl, side);
      ASSERT_EQ(In(0x3F), cyl);
      for (int sec = 1; sec <= 16; sec++) {
        Out(0x5F, static_cast<uint8_t>(sec));
        Out(0x1F, 0x80);
        ASSERT_EQ(In(0x1F), 0) << "started read: the zero-once status";
        // The register itself already has busy set, so the 0 just read came from the port and not
        // from the register.
        ASSERT_EQ(WD1793.Status & 1, 1);
        auto got = ReadWhileDrq();
        ASSERT_EQ(got.size(), 256u);
        ASSERT_TRUE(std::equal(got.begin(), got.end(), trd.begin() + SectorOffset(cyl, side, sec)))
            << "cylinder " << cyl << " side " << side << " sector " << sec;
        ASSERT_EQ(In(0xFF), 0x80);
        ASSERT_EQ(In(0x1F), 0);
        ASSERT_EQ(In(0x5F), sec);
      }
    }
  }
}

TEST_F(Wd1793Test, MultiSectorReadsRunToSectorSixteen) {
  auto trd = Insert(1);
  Position(1, 7, 1);
  // Bit 4 of the command makes it run on to the end of the track: from 15 that is two sectors, 512
  // bytes. The sector register stops at 16 and does not step to 17.
  Out(0x5F, 15);
  Out(0x1F, 0x90);
  auto got = ReadWhileDrq();
  ASSERT_EQ(got.size(), 512u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), trd.begin() + SectorOffset(7, 1, 15)));
  EXPECT_EQ(In(0x5F), 16);

  Out(0x5F, 1);
  Out(0x1F, 0x90);
  got = ReadWhileDrq();
  ASSERT_EQ(got.size(), 4096u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), trd.begin() + SectorOffset(7, 1, 1)));
}

TEST_F(Wd1793Test, EightyThreeCylinderImageReachesItsLastCylinder) {
  auto trd = Insert(0, DriveImageSize, 22);
  ASSERT_EQ(DriveLastCylinder[0], 82);
  Position(0, 82, 1);
  EXPECT_EQ(WD1793.Status & 0x10, 0);
  // The final sector of the image: it starts at 165 * 4096 + 15 * 256 = 679680 and ends at 679936,
  // so an offset one track too far would leave the image.
  Out(0x5F, 16);
  Out(0x1F, 0x80);
  auto got = ReadWhileDrq();
  ASSERT_EQ(got.size(), 256u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), trd.begin() + SectorOffset(82, 1, 16)));
}

TEST_F(Wd1793Test, SingleSidedDisksAddressTheCylinderAsTheImageTrack) {
  // 0x28000 bytes are 40 tracks of 4096. Cylinder 30 is therefore at 30 * 4096; the double-sided
  // formula would give 60 * 4096, beyond the end of this image.
  auto trd = Insert(2, 0x28000, 25);
  Position(2, 30, 0);
  Out(0x5F, 3);
  Out(0x1F, 0x80);
  auto got = ReadWhileDrq();
  ASSERT_EQ(got.size(), 256u);
  EXPECT_TRUE(std::equal(got.begin(), got.end(), trd.begin() + 30 * 4096 + 2 * 256));
  // Position wrote the system register with the side bit set, which would latch 1 on a
  // double-sided disk.
  EXPECT_EQ(WD1793.Side[2], 0) << "a single-sided drive keeps side latch 0";
}

TEST_F(Wd1793Test, WritesLandInTheirSectorsAndReadBack) {
  auto trd = Insert(0);
  std::vector<uint8_t> one(256), two(512);
  for (int i = 0; i < 256; i++)
    one[i] = static_cast<uint8_t>(255 - i);
  for (int i = 0; i < 512; i++)
    two[i] = static_cast<uint8_t>(i * 3);

  Position(0, 40, 0);
  Out(0x5F, 9);
  Out(0x1F, 0xA0);
  // DRQ is up as soon as the command is taken, so the first byte can follow at once.
  EXPECT_EQ(In(0xFF), 0x40);
  WriteWhileDrq(one);
  EXPECT_EQ(In(0xFF), 0x80);
  EXPECT_EQ(DriveModified[0], 1);

  Position(0, 41, 1);
  Out(0x5F, 15);
  Out(0x1F, 0xB0);
  WriteWhileDrq(two);
  EXPECT_EQ(In(0xFF), 0x80);
  EXPECT_EQ(In(0x5F), 16);

  // The expected image is the original with both writes laid over it. Comparing all of it also
  // catches a byte that lands in a wrong sector.
  std::vector<uint8_t> expect = trd;
  std::copy(one.begin(), one.end(), expect.begin() + SectorOffset(40, 0, 9));
  std::copy(two.begin(), two.end(), expect.begin() + SectorOffset(41, 1, 15));
  EXPECT_TRUE(std::equal(expect.begin(), expect.end(), DriveImage[0].get())) << "only the written sectors change";

  Position(0, 40, 0);
  Out(0x5F, 9);
  Out(0x1F, 0x80);
  EXPECT_EQ(ReadWhileDrq(), one);
}

// Status of each command type as the status port shows it, after the
// one-shot reads; index pulse held off.
struct StatusCase {
  const char *what;
  // The track register before the command, the data register, which matters to the seeks, and the
  // command byte.
  uint8_t track, data, command;
  bool writeProtect;
  uint8_t status;  // register value the command leaves
  uint8_t track2;  // track register afterwards
  uint8_t sys;     // system port
};

TEST_F(Wd1793Test, StatusBitsOfEachCommandType) {
  // Status values are sums. After head moves 0x04 is track 0, 0x10 an error, 0x20 head loaded and
  // 0x40 protected, so the second row has 0x64. A refused write shows 0x20 instead. A system value
  // of 0x40 means a transfer waits for data, 0x80 that the command has ended.
  const StatusCase cases[] = {
      {"restore", 20, 0, 0x00, false, 0x04, 0, 0x80},
      {"restore, head load, protected", 20, 0, 0x08, true, 0x64, 0, 0x80},
      {"seek", 0, 33, 0x10, false, 0x00, 33, 0x80},
      {"seek with h", 0, 33, 0x18, false, 0x20, 33, 0x80},
      {"seek past the last cylinder", 5, 80, 0x18, false, 0x10, 5, 0x80},
      {"step in", 10, 0, 0x40, false, 0x00, 11, 0x80},
      {"step in at the last cylinder", 79, 0, 0x40, false, 0x10, 79, 0x80},
      {"step out", 10, 0, 0x60, true, 0x40, 9, 0x80},
      {"step out at track 0", 0, 0, 0x60, false, 0x14, 0, 0x80},
      {"step out to track 0", 1, 0, 0x68, false, 0x24, 0, 0x80},
      {"read sector", 3, 0, 0x80, false, 0x01, 3, 0x40},
      {"write sector", 3, 0, 0xA0, false, 0x01, 3, 0x40},
      {"write sector, protected", 3, 0, 0xA0, true, 0x20, 3, 0x80},
      {"write sectors, protected", 3, 0, 0xB0, true, 0x30, 3, 0x80},
      {"read address", 3, 0, 0xC0, false, 0x01, 3, 0x40},
      {"force interrupt", 3, 0, 0xD0, false, 0x00, 3, 0x80},
      {"read track", 3, 0, 0xE0, false, 0x00, 3, 0x80},
      {"write track", 3, 0, 0xF0, false, 0x00, 3, 0x80},
      {"write track, protected", 3, 0, 0xF0, true, 0x60, 3, 0x80},
  };
  Insert(0);
  for (const StatusCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Some rows leave a transfer running, and register writes are ignored while busy, so each row
    // starts from a reset.
    WDReset();
    // The pulse shows while the counter is at 4 to 1, so 100 keeps bit 0x02 out of the status.
    IndexCounter = 100;
    DriveWriteProtect[0] = c.writeProtect;
    Out(0xFF, Sys(0, 0));
    // Set directly, because going there by a seek would leave its own status behind.
    WD1793.Track = c.track;
    Out(0x5F, 1);
    Out(0x7F, c.data);
    Out(0x1F, c.command);
    EXPECT_EQ(WD1793.Status, c.status);
    EXPECT_EQ(In(0x3F), c.track2);
    EXPECT_EQ(In(0xFF), c.sys);
    uint8_t first = In(0x1F);
    // The first status read gives 0 after a restore and after a sector or address transfer that
    // really started. A protected 0xA0 leaves 0x20, not 0x01, and so shows its status at once.
    bool zeroOnce = c.command < 0x10 || (c.command >= 0x80 && c.command < 0xD0 && c.status == 0x01);
    EXPECT_EQ(first, zeroOnce ? 0 : c.status);
    if (zeroOnce) {
      EXPECT_EQ(In(0x1F), c.status);
    }
  }
}

TEST_F(Wd1793Test, EmptyDriveResults) {
  struct {
    // 0x91 is not ready, error and busy together, for the head moves. Transfers end with 0x10,
    // 0x20, 0x30 or 0x14 and no busy bit.
    uint8_t command, status;
  } cases[] = {{0x00, 0x91}, {0x18, 0x91}, {0x28, 0x91}, {0x48, 0x91}, {0x68, 0x91},
               {0x80, 0x10}, {0x90, 0x10}, {0xA0, 0x20}, {0xB0, 0x30}, {0xC0, 0x14}};
  Insert(1); // a disk elsewhere changes nothing
  for (auto c : cases) {
    SCOPED_TRACE(c.command);
    Out(0xFF, Sys(0, 0));
    Out(0x1F, c.command);
    EXPECT_EQ(WD1793.Status, c.status);
    EXPECT_EQ(In(0xFF), 0x80);
    // The OR is zero just when none of the three transfer flags is set, so nothing was started on
    // the missing disk.
    EXPECT_EQ(WD1793.Reading | WD1793.Writing | WD1793.ReadingId, 0);
    // This read is thrown away because the first one after a command can be a one-shot value.
    In(0x1F);
    EXPECT_EQ(In(0x1F) & 0x02, 0) << "no index pulse without a disk";
  }
}

TEST_F(Wd1793Test, WriteProtectionRefusesAtTheCommand) {
  auto trd = Insert(0);
  DriveWriteProtect[0] = 1;
  Position(0, 5, 0);
  EXPECT_EQ(WD1793.Status & 0x40, 0x40);
  Out(0x5F, 1);
  Out(0x1F, 0xA0);
  EXPECT_EQ(WD1793.Status, 0x20);
  // More bytes than a sector holds, so a write that had started in spite of the refusal would
  // reach the image and set the modified flag.
  for (int i = 0; i < 300; i++)
    Out(0x7F, 0xEE);
  EXPECT_TRUE(std::equal(trd.begin(), trd.end(), DriveImage[0].get()));
  EXPECT_EQ(DriveModified[0], 0);
}

TEST_F(Wd1793Test, RestoreFromBeyondCylinder79ShowsTheOverrideOnce) {
  Insert(0);
  // Poked in, since a seek to 80 would be refused on this disk and leave the track register where
  // it was.
  WD1793.Track = 80;
  Out(0x1F, 0x00);
  EXPECT_EQ(In(0x1F), 0x64);
  EXPECT_EQ(In(0x1F), 0x04);
}

TEST_F(Wd1793Test, SeekToCylinderZeroCountsDown) {
  Insert(0);
  WD1793.Track = 12;
  Out(0x7F, 0);
  Out(0x1F, 0x10);
  // A seek to cylinder 0 shows 0x02 and then 0x00 before the real status, 0x04 for track 0.
  // Position reads the status twice to get past these two.
  EXPECT_EQ(In(0x1F), 0x02);
  EXPECT_EQ(In(0x1F), 0x00);
  EXPECT_EQ(In(0x1F), 0x04);
}

TEST_F(Wd1793Test, PlainStepReachesOnePastTheLastCylinderWhereReadsFail) {
  Insert(0);
  Position(0, 79, 0);
  Out(0x1F, 0x48); // step in sets the direction; at 79 it reports an error
  EXPECT_EQ(WD1793.Status & 0x10, 0x10);
  // A plain step repeats the last direction and may go one cylinder further than step in, to 80.
  // The second one fails and stays there, and the read fails because the image has no such track.
  Out(0x1F, 0x20);
  EXPECT_EQ(In(0x3F), 80);
  EXPECT_EQ(WD1793.Status & 0x10, 0);
  Out(0x1F, 0x20);
  EXPECT_EQ(WD1793.Status & 0x10, 0x10);
  EXPECT_EQ(In(0x3F), 80);
  Out(0x5F, 1);
  Out(0x1F, 0x80);
  EXPECT_EQ(WD1793.Status, 0x10);
  EXPECT_EQ(In(0xFF), 0x80);
}

TEST_F(Wd1793Test, SideLatchBelongsToThePreviouslySelectedDrive) {
  Insert(0);
  Insert(1);
  Out(0xFF, 0x2C); // drive A, side bit clear
  Out(0xFF, 0x3D); // selects B with the side bit: stored for A
  // The low two bits select the drive, 0x3D & 3 = 1, and bit 4 is the side bit. A side therefore
  // takes effect for a drive when it is already selected, which is why Position writes twice.
  EXPECT_EQ(WD1793.Drive, 1);
  EXPECT_EQ(WD1793.Side[0], 1);
  EXPECT_EQ(WD1793.Side[1], 0);
  Out(0xFF, 0x2C); // back to A: B's latch from this write (bit clear)
  EXPECT_EQ(WD1793.Side[1], 0);
  EXPECT_EQ(WD1793.Side[0], 1);
}

TEST_F(Wd1793Test, SystemRegisterResetLine) {
  Insert(0);
  WD1793.Track = 30;
  WD1793.Sector = 9;
  // The registers get values that differ from the reset state, so each check below proves a
  // change: DRQ gives way to INTRQ, the track goes to 0 and the sector to 1.
  WD1793.SysStatus = 0x40;
  Out(0xFF, 0x38); // bit 2 clear
  EXPECT_EQ(WD1793.Track, 0);
  EXPECT_EQ(WD1793.Sector, 1);
  EXPECT_EQ(In(0xFF), 0x80);
}

TEST_F(Wd1793Test, ReadAddressGivesTheIdField) {
  Insert(0);
  Position(0, 17, 0);
  Out(0x5F, 5);
  Out(0x1F, 0xC0);
  EXPECT_EQ(ReadWhileDrq(), (std::vector<uint8_t>{17, 1, 5, 1, 0, 0})) << "side 0 gives side byte 1";
  Position(0, 17, 1);
  // The sector register is not written again and still holds 5. The ID field takes its third byte
  // from there, and its last two bytes are 0.
  Out(0x1F, 0xC0);
  EXPECT_EQ(ReadWhileDrq(), (std::vector<uint8_t>{17, 0, 5, 1, 0, 0}));
}

TEST_F(Wd1793Test, WriteTrackLeavesTheImage) {
  auto trd = Insert(0);
  Position(0, 3, 0);
  Out(0x1F, 0xF0);
  EXPECT_EQ(In(0x1F), 0);
  // The command is accepted with status 0, but the bytes sent to the data port go nowhere, even
  // when there are more than a 4096-byte track holds.
  for (int i = 0; i < 7000; i++)
    Out(0x7F, 0x4E);
  EXPECT_TRUE(std::equal(trd.begin(), trd.end(), DriveImage[0].get()));
}

TEST_F(Wd1793Test, RegisterWritesAreIgnoredWhileBusy) {
  Insert(0);
  Position(0, 4, 0);
  Out(0x5F, 2);
  Out(0x1F, 0x80);
  // A running read has to keep its sector and track, or the rest of it would come from another
  // place on the disk.
  Out(0x5F, 9);
  Out(0x3F, 50);
  EXPECT_EQ(In(0x5F), 2);
  EXPECT_EQ(In(0x3F), 4);
}

// Sector numbers outside 1-16 find no record; nothing outside a track moves.
TEST_F(Wd1793Test, SectorOutsideTheTrackIsNotFound) {
  auto trd = Insert(0, DriveImageSize, 22);
  for (uint8_t sector : {0, 17, 200, 255}) {
    SCOPED_TRACE(sector);
    for (uint8_t command : {0x80, 0x90, 0xA0, 0xB0}) {
      // The last cylinder makes a wrong offset visible. On side 0 the track starts at 671744;
      // sector 255 would be at 736768, beyond the 679936 bytes of the image, and sector 17 at
      // 675840, inside the next track.
      Position(0, 82, 0);
      Out(0x5F, sector);
      Out(0x1F, command);
      EXPECT_EQ(WD1793.Status, 0x10);
      EXPECT_EQ(In(0xFF), 0x80);
      EXPECT_EQ(WD1793.Reading | WD1793.Writing, 0);
    }
  }
  // A sector register changed under a running write (force interrupt
  // clears busy but leaves the write) reaches nothing either.
  Position(0, 82, 1);
  Out(0x5F, 16);
  Out(0x1F, 0xB0);
  // The interrupt has to come first, because a busy controller would ignore the new sector number.
  Out(0x1F, 0xD0);
  Out(0x5F, 0);
  for (int i = 0; i < 256; i++)
    Out(0x7F, 0xAB);
  EXPECT_TRUE(std::equal(trd.begin(), trd.end(), DriveImage[0].get()));
}

TEST_F(Wd1793Test, EjectingOrReplacingTheDiskEndsTheTransfer) {
  Insert(0);
  Position(0, 2, 0);
  Out(0x5F, 1);
  Out(0x1F, 0x90);
  // One byte is taken so that the disk goes away in the middle of a multi-sector read. The image
  // is released with it, so the read must not go on.
  In(0x7F);
  ReleaseDriveImage(0);
  EXPECT_EQ(In(0xFF), 0x80);
  EXPECT_EQ(WD1793.Reading, 0);
  EXPECT_EQ(WD1793.Status, 0x80) << "not ready";
  // With the transfer over, the data port repeats the data register and no longer reads from the
  // image.
  uint8_t last = WD1793.Data;
  EXPECT_EQ(In(0x7F), last);

  Insert(0);
  Position(0, 2, 0);
  Out(0x5F, 1);
  Out(0x1F, 0xA0);
  Out(0x7F, 1);
  Insert(0); // a new disk replaces the old one under the write
  EXPECT_EQ(WD1793.Writing, 0);
  EXPECT_EQ(In(0xFF), 0x80);
  // A late byte meant for the old disk must not reach the new one or mark it as modified.
  Out(0x7F, 0x99);
  EXPECT_EQ(DriveModified[0], 0);
}

TEST_F(Wd1793Test, IndexPulseFollowsTheLineCounter) {
  Insert(0);
  Out(0xFF, Sys(0, 0));
  WD1793.Status = 0;
  IndexCounter = 0;
  IndexPeriod = 300;
  IndexWidth = 5;
  std::string pulse;
  for (int line = 0; line < 600; line++) {
    StepIndexCounter();
    // Cleared on each line, so that bit 0x02 can come from the counter alone.
    WD1793.Status = 0;
    pulse += (In(0x1F) & 0x02) ? '1' : '0';
  }
  // The counter is seen at 4..1 before it reloads: two pulses of four lines.
  EXPECT_EQ(std::count(pulse.begin(), pulse.end(), '1'), 8);
  EXPECT_EQ(pulse.substr(295, 10), "0111100000");
}

TEST_F(Wd1793Test, ReadSlowerChargesEachByte) {
  Insert(0);
  Position(0, 1, 0);
  Out(0x5F, 1);
  Out(0x1F, 0x80);
  ReadSlower = 1;
  TactCostTable[120] = 120 * 1440;
  // Set after the command, so that just the ten data reads count: 1000 + 10 * 120 = 2200 tacts.
  // The accumulator goes down by the table entry each time.
  MainCpu.Tacts = 1000;
  SyncAccumulator = 0;
  for (int i = 0; i < 10; i++)
    In(0x7F);
  EXPECT_EQ(MainCpu.Tacts, 2200);
  EXPECT_EQ(SyncAccumulator, -10 * 120 * 1440);
}

class Wd1793TrapTest : public Wd1793Test {
protected:
  // The trap works on the CPU registers and takes a word from the stack, so these tests need
  // writable memory at 0xF000 and a known word there, 0x1234.
  void SetUp() override {
    Wd1793Test::SetUp();
    SetMap48K();
    TrdosTrap = 1;
    MainCpu = Z80Regs{};
    MainCpu.SP = 0xF000;
    MemWriteWordBytes(0xF000, 0x1234);
  }
  void TearDown() override {
    TrdosTrap = 0;
    Wd1793Test::TearDown();
  }
};

TEST_F(Wd1793TrapTest, SectorShortcutReadsAWholeSectorToHL) {
  auto trd = Insert(0);
  Position(0, 6, 1);
  Out(0x5F, 0);
  // The shortcut is tied to this program address, so PC, HL and the stack must be ready before the
  // command is written. Position ran with PC at 0 and was not affected.
  MainCpu.PC = 0x3F25;
  MainCpu.HL = 0x8000;
  MainCpu.BC = 0x5500;
  Out(0x1F, 0x80);
  for (int i = 0; i < 256; i++)
    ASSERT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + i)), trd[SectorOffset(6, 1, 1) + i]);
  // The whole sector is moved inside the port write. HL ends 256 higher, DE takes the word from
  // the stack, and SP goes up by 2. Sector 0 was handled as sector 1, which the register shows
  // afterwards.
  EXPECT_EQ(MainCpu.PC, 0x3F36u);
  EXPECT_EQ(MainCpu.HL, 0x8100u);
  EXPECT_EQ(MainCpu.DE, 0x1234u);
  EXPECT_EQ(MainCpu.SP, 0xF002u);
  EXPECT_EQ(MainCpu.AF & 0xFFFF, 0x4000u) << "A 0, F 0x40";
  EXPECT_EQ(MainCpu.BC, 0x0000u);
  EXPECT_EQ(MainCpu.IFF1 & MainCpu.IFF2, 1);
  EXPECT_EQ(In(0x5F), 1);
  EXPECT_EQ(In(0xFF), 0x80);
  EXPECT_EQ(WD1793.Reading, 0);
}

TEST_F(Wd1793TrapTest, SectorShortcutWritesFromHL) {
  Insert(0);
  Position(0, 6, 0);
  Out(0x5F, 16);
  for (int i = 0; i < 256; i++)
    MemWriteByte(static_cast<uint16_t>(0xC000 + i), static_cast<uint8_t>(i ^ 0x3C));
  MainCpu.PC = 0x3F25;
  MainCpu.HL = 0xC000;
  Out(0x1F, 0xA0);
  // The image is checked straight after the command: no byte went through the data port.
  for (int i = 0; i < 256; i++)
    ASSERT_EQ(DriveImage[0][SectorOffset(6, 0, 16) + i], i ^ 0x3C);
  EXPECT_EQ(RegHi(MainCpu.AF), 0x80);
  EXPECT_EQ(DriveModified[0], 1);
  EXPECT_EQ(In(0x5F), 16) << "sector 16 is not advanced";

  // Elsewhere in the ROM the write is an ordinary transfer.
  MainCpu.PC = 0x3F00;
  Out(0x5F, 3);
  Out(0x1F, 0xA0);
  // The transfer is open and waits for its bytes, so the shortcut did not run.
  EXPECT_EQ(WD1793.Writing, 1);
}

TEST_F(Wd1793TrapTest, WaitLoopStatusReadReturnsToTheCaller) {
  Insert(0);
  Out(0xFF, Sys(0, 0));
  MainCpu.PC = 0x3DB5;
  MainCpu.BC = 0x7700;
  In(0x1F);
  // The stacked return address 0x1234 less 2. SP shows that the address was taken off the stack,
  // and B is cleared.
  EXPECT_EQ(MainCpu.PC, 0x1232u);
  EXPECT_EQ(MainCpu.SP, 0xF002u);
  EXPECT_EQ(RegLo(MainCpu.AF), 2);
  EXPECT_EQ(RegHi(MainCpu.BC), 0);

  Out(0xFF, Sys(3, 0)); // no disk in D
  // Written twice so that the side goes to drive D as well; the first write stores it for the
  // drive selected before.
  Out(0xFF, Sys(3, 0));
  MainCpu.PC = 0x3DB5;
  In(0x1F);
  EXPECT_EQ(MainCpu.PC, 0x3EE5u);
  EXPECT_EQ(RegLo(MainCpu.AF), 0);
}

TEST_F(Wd1793TrapTest, TrapModeTogglesTheIndexBitAndPatchesTheRom) {
  Insert(0);
  Out(0xFF, Sys(0, 0));
  WD1793.Status = 0;
  // In trap mode the index bit changes from one status read to the next, without any step of the
  // line counter between them.
  uint8_t a = In(0x1F), b = In(0x1F);
  EXPECT_NE(a & 2, b & 2);

  // Known bytes are put in place first, so that both the patch to 0xC9, a Z80 RET, and the way
  // back can be seen.
  MemoryBanks[TrdosRomPatchA] = 0x0D;
  MemoryBanks[TrdosRomPatchB] = 0xC8;
  ApplyTrdosTrap(true, false);
  EXPECT_EQ(MemoryBanks[TrdosRomPatchA], 0xC9);
  EXPECT_EQ(MemoryBanks[TrdosRomPatchB], 0xC9);
  EXPECT_EQ(IndexPeriod, 3);
  EXPECT_EQ(IndexWidth, 2);
  ApplyTrdosTrap(false, false);
  EXPECT_EQ(MemoryBanks[TrdosRomPatchA], 0xC9) << "start-up leaves the ROM";
  EXPECT_EQ(IndexPeriod, 300);
  EXPECT_EQ(IndexWidth, 5);
  // The second argument decides whether switching the trap off also puts the ROM bytes back; the
  // index timing returns to 300 and 5 either way.
  ApplyTrdosTrap(false, true);
  EXPECT_EQ(MemoryBanks[TrdosRomPatchA], 0x0D);
  EXPECT_EQ(MemoryBanks[TrdosRomPatchB], 0xC8);
}

} // namespace
