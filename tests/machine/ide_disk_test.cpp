// The KAY1024 IDE disk through the port bus, over a generated image whose
// every sector is stamped with its own number.
#include "port_fixture.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace porttest;

namespace {

// This makes 2021 sectors, numbered 0 to 2020. The five beyond two full cylinders put the end of
// the image in the middle of a track, at cylinder 2, head 0, sector 5.
constexpr uint32_t ImageSectors = 2 * 16 * 63 + 5; // two cylinders and a bit

// Sector n holds n (32-bit LE) at every 4-byte position, so any word read
// tells which sector and which offset it came from.
std::vector<uint8_t> StampedImage(uint32_t sectors) {
  std::vector<uint8_t> bytes(sectors * 512);
  for (uint32_t n = 0; n < sectors; ++n)
    for (uint32_t i = 0; i < 512; i += 4) {
      // The offset goes in the upper half and the sector number in the lower. With 2021 sectors
      // the halves never overlap: sector 5 at offset 8 gives 00080005, stored as 05 00 08 00.
      uint32_t stamp = n ^ (i << 16);
      for (int b = 0; b < 4; ++b)
        bytes[n * 512 + i + b] = static_cast<uint8_t>(stamp >> (8 * b));
    }
  return bytes;
}

// Neighbouring bytes differ by 7 (03, 0A, 11 and so on), so swapped data ports or a skipped byte
// would show.
std::vector<uint8_t> IdentifyBlock() {
  std::vector<uint8_t> id(512);
  for (int i = 0; i < 512; ++i)
    id[i] = static_cast<uint8_t>(i * 7 + 3);
  return id;
}

// Writes a stamped image and an identify file to a temporary folder, opens them as the disk, and
// keeps the image in memory as the expected data for ExpectSector.
class IdeDisk : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  std::vector<uint8_t> image = StampedImage(ImageSectors);

  void SetUp() override {
    kvtest::WriteFileBytes(dir / "disk.hdd", image);
    kvtest::WriteFileBytes(dir / "disk.id", IdentifyBlock());
    // The files are written before HddOpenImages, which exits the program when it can't load one.
    // The geometry set below must agree with the 16 and 63 in Lba.
    ResetMachine(FamilyKay1024, 0, OptHdd);
    HddFileName = (dir / "disk.hdd").string();
    HddIdFileName = (dir / "disk.id").string();
    HddHeads = 16;
    HddSectors = 63;
    HddOpenImages();
  }
  void TearDown() override { HddCloseImage(); }

  // Fills the address registers and writes the command last, since that write acts on what they
  // hold by then. The cylinder is split over two ports: 900 is 0384 hex, so 84 goes to port 90 and
  // 03 to port B0.
  void Command(uint16_t cylinder, uint8_t head, uint8_t sector, uint8_t count, uint8_t command) {
    PortOut(0x0050, count);
    PortOut(0x0070, sector);
    PortOut(0x0090, static_cast<uint8_t>(cylinder));
    PortOut(0x00B0, static_cast<uint8_t>(cylinder >> 8));
    PortOut(0x00D0, head);
    PortOut(0x00F0, command);
  }
  // One data word: low byte from port 10, then the high byte from port 11.
  uint16_t Word() {
    // A statement of its own, because C++ doesn't fix the order in which the two sides of | are
    // evaluated, and the low byte has to be read first.
    uint8_t low = PortIn(0x00, 0x10);
    return static_cast<uint16_t>(low | PortIn(0x00, 0x11) << 8);
  }
  // The sector a transfer delivered: its stamp, checked at every word.
  void ExpectSector(uint32_t lba) {
    // Takes all 256 words, so calls in a row follow a transfer of several sectors. A failed ASSERT
    // leaves this helper but not the test that called it.
    for (uint32_t w = 0; w < 256; ++w) {
      uint16_t expected = static_cast<uint16_t>(image[lba * 512 + 2 * w] | image[lba * 512 + 2 * w + 1] << 8);
      ASSERT_EQ(Word(), expected) << "sector " << lba << " word " << w;
    }
  }
  // Sectors count from 1, heads and cylinders from 0: cylinder 1, head 15, sector 7 is (16 + 15) *
  // 63 + 6 = 1959.
  uint32_t Lba(uint16_t c, uint8_t h, uint8_t s) { return (c * 16u + h) * 63u + s - 1; }
};

} // namespace

TEST_F(IdeDisk, ReadsTwoSectorsWithCountAndStatusAsTheProgramSeesThem) {
  Command(0, 0, 1, 2, 0x20);
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusTransfer);
  EXPECT_EQ(PortIn(0x00, 0x50), 1); // one less before the first word
  ExpectSector(0);
  // Taking the last word of sector 0 already brings in sector 1, so the count is 0 while a whole
  // sector is still to be read.
  EXPECT_EQ(PortIn(0x00, 0x50), 0);
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusTransfer);
  ExpectSector(1);
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusReady);
  // The sector register stops on the last sector delivered, not on the one after it.
  EXPECT_EQ(PortIn(0x00, 0x70), 2);
}

TEST_F(IdeDisk, AddressesByCylinderHeadAndSector) {
  const struct {
    uint16_t cylinder;
    uint8_t head, sector;
  } cases[] = {{0, 0, 63}, {0, 1, 1}, {1, 15, 7}, {2, 0, 5}};
  for (auto c : cases) {
    Command(c.cylinder, c.head, c.sector, 1, 0x21);
    EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusTransfer);
    ExpectSector(Lba(c.cylinder, c.head, c.sector));
  }
}

TEST_F(IdeDisk, CountThreeReadsTwoBeforeTheFirstWord) {
  Command(0, 0, 1, 3, 0x20);
  EXPECT_EQ(PortIn(0x00, 0x50), 2);
}

TEST_F(IdeDisk, CountZeroReadsAFullTrackAndMore) {
  Command(0, 0, 1, 0, 0x20);
  ASSERT_EQ(PortIn(0x00, 0xF0), IdeStatusTransfer);
  // A count of 0 stands for 256 sectors, and one less than 0 wraps to 255 in a byte.
  EXPECT_EQ(PortIn(0x00, 0x50), 255);
  for (uint32_t s = 0; s < 256; ++s)
    ExpectSector(s);
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusReady);
  EXPECT_EQ(PortIn(0x00, 0x70), 0); // 1 + 256 - 1, as a byte
}

TEST_F(IdeDisk, ReadsPastTheTransferGiveFFAndStay) {
  Command(0, 0, 3, 1, 0x20);
  ExpectSector(2);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PortIn(0x00, 0x10), 0xFF);
    // DataPos counts words, so 256 is the end of the sector. Reading three times shows that it
    // doesn't creep on or wrap.
    EXPECT_EQ(IdeRegs.DataPos, 256u);
  }
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusReady);
}

TEST_F(IdeDisk, TheLastSectorOfTheImageIsReadable) {
  // ImageSectors - 1 = 2021 = cylinder 2, head 0, sector 5.
  Command(2, 0, 5, 1, 0x20);
  // (2 * 16 + 0) * 63 + 5 - 1 = 2020, the highest sector number in the image.
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusTransfer);
  ExpectSector(ImageSectors - 1);
}

// The last sector is 2020. Sector 6 of cylinder 2 would be 2021, and a count of 3 from sector 4
// would need 2019 to 2021, so that command fails as a whole although its first two sectors exist.
TEST_F(IdeDisk, SectorsOutsideTheImageGiveAnErrorStatus) {
  const struct {
    const char *what;
    uint16_t cylinder;
    uint8_t head, sector, count;
  } cases[] = {
      {"sector 0", 0, 0, 0, 1},
      {"one past the end", 2, 0, 6, 1},
      {"the count runs past the end", 2, 0, 4, 3},
      {"a cylinder beyond the image", 900, 0, 1, 1},
  };
  for (auto c : cases) {
    // A good read first, so stale buffer contents would show.
    Command(0, 0, 1, 1, 0x20);
    Command(c.cylinder, c.head, c.sector, c.count, 0x20);
    EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusError) << c.what;
    // Sector 0 begins with a 00 byte, so data left from the good read can't pass for FF.
    EXPECT_EQ(PortIn(0x00, 0x10), 0xFF) << c.what;
    EXPECT_EQ(IdeRegs.DataPos, 0u) << c.what;
  }
}

TEST_F(IdeDisk, IdentifyReturnsTheBlockThenFF) {
  std::vector<uint8_t> id = IdentifyBlock();
  Command(0, 0, 1, 1, 0xEC);
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusTransfer);
  for (int w = 0; w < 256; ++w) {
    // The two ports are checked one by one rather than through Word, so a mismatch tells which
    // half is wrong.
    ASSERT_EQ(PortIn(0x00, 0x10), id[2 * w]) << w;
    ASSERT_EQ(PortIn(0x00, 0x11), id[2 * w + 1]) << w;
  }
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusReady);
  EXPECT_EQ(PortIn(0x00, 0x10), 0xFF);
  EXPECT_EQ(IdeRegs.DataPos, 256u);
}

TEST_F(IdeDisk, RegistersAndOtherCommands) {
  PortOut(0x00B0, 0x03);
  PortOut(0x0090, 0x05);
  // A second write to the low cylinder byte replaces the first and leaves the high byte 03 alone.
  PortOut(0x0090, 0x12);
  EXPECT_EQ(IdeRegs.Cylinder, 0x0312);
  PortOut(0x00D0, 0xA7);
  // The upper bits of A7 are not kept in the head number.
  EXPECT_EQ(IdeRegs.Head, 0x07);
  PortOut(0x00F0, 0x91); // another command is only stored
  EXPECT_EQ(IdeRegs.Command, 0x91);
  EXPECT_EQ(PortIn(0x00, 0x10), 0xFF);
  EXPECT_EQ(PortIn(0x00, 0x11), 0xFF);
  EXPECT_EQ(PortIn(0x00, 0xF0), IdeStatusReady);
}

TEST_F(IdeDisk, ZeroGeometryTakes16HeadsAnd63Sectors) {
  // The geometry is cleared after SetUp has opened the image, so the defaults must apply when the
  // command works out its sector, here 18 * 63 + 2 = 1136.
  HddHeads = 0;
  HddSectors = 0;
  Command(1, 2, 3, 1, 0x20);
  ExpectSector(Lba(1, 2, 3));
}

TEST(IdeDiskFiles, MissingImageIsFatal) {
  kvtest::TempDir dir;
  HddFileName = (dir / "absent.hdd").string();
  HddIdFileName = (dir / "absent.id").string();
  // EXPECT_EXIT runs the call in a child process, so the exit doesn't end the test run, and
  // matches the pattern against its error output. Both files are absent, and the image must be the
  // one named.
  EXPECT_EXIT(HddOpenImages(), testing::ExitedWithCode(1), "Can't load .*absent.hdd");
}

TEST(IdeDiskFiles, ShortIdentifyFileIsFatal) {
  kvtest::TempDir dir;
  // The image loads, so the failure has to come from the identify file, which has 100 bytes
  // instead of 512.
  kvtest::WriteFileBytes(dir / "disk.hdd", std::vector<uint8_t>(1024));
  kvtest::WriteFileBytes(dir / "disk.id", std::vector<uint8_t>(100));
  HddFileName = (dir / "disk.hdd").string();
  HddIdFileName = (dir / "disk.id").string();
  EXPECT_EXIT(HddOpenImages(), testing::ExitedWithCode(1), "Can't load .*disk.id");
}
