// SCL and Hobeta files built into a fresh TR-DOS disk.
#include <gtest/gtest.h>

#include <filesystem>

#include "beta_fixtures.h"

using namespace betatest;
namespace fs = std::filesystem;

namespace {

using SclTest = DiskTest;

// Writes SCL and Hobeta files, opens them into a drive with OpenSCL and inspects the TR-DOS image
// that results. The catalogue starts the image with 16-byte entries: 14 bytes from the source
// file's header, then the start sector and track. Data is packed without gaps from track 1, sector
// 0, and the system sector fields from 0x8E1 on must agree with the space used. An empty disk has
// 2544 free sectors, which the expected free counts start from.
const uint8_t *Entry(uint8_t drive, int i) { return DriveImage[drive].get() + i * 16; }
uint16_t FreeSectors(uint8_t drive) { return static_cast<uint16_t>(DriveImage[drive][0x8E5] | DriveImage[drive][0x8E6] << 8); }

// The file's data sits where its catalogue entry says.
void ExpectDataPlaced(uint8_t drive, int i, const SclFile &f) {
  const uint8_t *e = Entry(drive, i);
  auto data = f.Data();
  // A track is 16 sectors of 256 bytes. Sector 7 of track 1 is therefore at 4096 + 1792 = 5888.
  const uint8_t *at = DriveImage[drive].get() + e[15] * 4096 + e[14] * 256;
  EXPECT_TRUE(std::equal(data.begin(), data.end(), at)) << "file " << i;
}

TEST_F(SclTest, ThreeFilesMakeACatalogueAndSystemSector) {
  std::vector<SclFile> files = {{"first", 'B', 23760, 300, 2, 1}, {"second", 'C', 32768, 1200, 5, 40},
                                {"third", 'D', 0, 20, 1, 99}};
  std::string path = Write("Three.scl", MakeScl(files));
  ASSERT_TRUE(OpenSCL(path, 1));

  // Sector and track of each file. Sizes of 2, 5 and 1 sectors put the starts at 0, 2 and 7,
  // leaving sector 8 as the first free one and 2544 - 8 = 2536 sectors free.
  const uint8_t firsts[3][2] = {{0, 1}, {2, 1}, {7, 1}};
  for (int i = 0; i < 3; i++) {
    auto head = files[i].Head();
    EXPECT_TRUE(std::equal(head.begin(), head.end(), Entry(1, i)));
    EXPECT_EQ(Entry(1, i)[14], firsts[i][0]);
    EXPECT_EQ(Entry(1, i)[15], firsts[i][1]);
    ExpectDataPlaced(1, i, files[i]);
  }
  EXPECT_TRUE(std::all_of(Entry(1, 3), Entry(1, 128), [](uint8_t b) { return b == 0; }));
  const uint8_t *img = DriveImage[1].get();
  EXPECT_EQ(img[0x8E1], 8);
  EXPECT_EQ(img[0x8E2], 1);
  EXPECT_EQ(img[0x8E3], 22);
  EXPECT_EQ(img[0x8E4], 3);
  EXPECT_EQ(FreeSectors(1), 2536);
  EXPECT_EQ(img[0x8E7], 0x10);
  EXPECT_TRUE(std::all_of(img + 0x8EA, img + 0x8F3, [](uint8_t b) { return b == 0x20; }));
  EXPECT_EQ(img[0x8F5], 0x20);
  EXPECT_EQ(DriveLabel[1], "SCL     ");
  EXPECT_EQ(DriveDiskType[1], 22);
  EXPECT_EQ(DriveLastCylinder[1], 79);
  EXPECT_EQ(DriveShowName[1], "THREE.SCL");
  // The drive does not keep the SCL's own path: its file name becomes scl.trd in the same folder.
  EXPECT_EQ(DriveFileName[1], (fs::absolute(tmp.path()).lexically_normal() / "scl.trd").string());
}

TEST_F(SclTest, CountAbove127IsCut) {
  std::vector<SclFile> files;
  for (int i = 0; i < 200; i++)
    files.push_back({Numbered("f", i), 'C', 0, 256, 1, static_cast<uint8_t>(i)});
  OpenSCL(Write("many.scl", MakeScl(files)), 0);
  EXPECT_EQ(DriveImage[0][0x8E4], 127);
  EXPECT_NE(Entry(0, 126)[0], 0);
  // The 128th entry stays zero, and the free count below shows that the files cut off take no
  // sectors either.
  EXPECT_EQ(Entry(0, 127)[0], 0);
  EXPECT_EQ(FreeSectors(0), 2544 - 127);
}

TEST_F(SclTest, HobetaFileBecomesAOneFileDisk) {
  SclFile f{"hobeta", 'C', 40000, 700, 3, 5};
  std::vector<uint8_t> file = f.Head();
  // A Hobeta header is 17 bytes. The first 13 match an SCL entry, but bytes 13 and 14 hold a
  // length in bytes, low byte first, where SCL has a sector count. The loader has to turn 0x0300
  // into 3 sectors.
  file.resize(17);
  file[13] = 0;
  file[14] = 3; // data length 0x0300
  file[15] = 0xAA;
  file[16] = 0xBB;
  auto data = f.Data();
  file.insert(file.end(), data.begin(), data.end());
  ASSERT_EQ(file.size(), 17u + 768);

  OpenSCL(Write("prog.$c", file), 2);
  auto head = f.Head();
  EXPECT_TRUE(std::equal(head.begin(), head.begin() + 13, Entry(2, 0)));
  EXPECT_EQ(Entry(2, 0)[13], 3);
  EXPECT_EQ(Entry(2, 0)[14], 0);
  EXPECT_EQ(Entry(2, 0)[15], 1);
  ExpectDataPlaced(2, 0, f);
  EXPECT_EQ(DriveImage[2][0x8E4], 1);
  EXPECT_EQ(FreeSectors(2), 2541);

  // One byte more and it is no Hobeta file: read as SCL from offset 17.
  file.push_back(0);
  OpenSCL(Write("prog2.$c", file), 2);
  // The byte at offset 17 is taken as the file count, so the limit of 127 applies to it as well.
  EXPECT_EQ(DriveImage[2][0x8E4], file[17] > 127 ? 127 : file[17]);
}

TEST_F(SclTest, ReplacesAFortyCylinderSingleSidedDisk) {
  // 0x28000 bytes are 40 tracks of 4096, one side of forty cylinders.
  OpenTRD(Write("small.trd", MakeTrd(0x28000, 25)), 3);
  ASSERT_EQ(DriveLastCylinder[3], 39);
  OpenSCL(Write("a.scl", MakeScl({{"x", 'C', 0, 1, 1, 0}})), 3);
  EXPECT_EQ(DriveDiskType[3], 22);
  EXPECT_EQ(DriveLastCylinder[3], 79);
  // Offset 0x20 starts the third entry, which a disk with one file leaves zero.
  EXPECT_EQ(DriveImage[3][0x20], 0) << "nothing of the old image stays";
}

TEST_F(SclTest, TinyFileLeavesAnEmptyDisk) {
  // The header promises one file, but only one byte of its 14-byte entry is there. The drive still
  // gets a disk, with not even a system sector written.
  OpenSCL(Write("tiny.scl", {'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R', 1, 'a'}), 0);
  EXPECT_EQ(DriveInserted[0], 1);
  EXPECT_EQ(DriveDiskType[0], 22);
  EXPECT_TRUE(std::all_of(DriveImage[0].get(), DriveImage[0].get() + DriveImageSize, [](uint8_t b) { return b == 0; }));
}

// Files that do not fit end the catalogue; a file ending exactly at the end
// of the disk fits.
TEST_F(SclTest, CatalogueStopsAtTheFirstFileThatDoesNotFit) {
  std::vector<SclFile> files;
  // Nine files of 255 sectors use 2295 of the 2544, leaving 249, so the tenth does not fit.
  for (int i = 0; i < 10; i++)
    files.push_back({Numbered("big", i), 'C', 0, 0, 255, static_cast<uint8_t>(i * 16)});
  OpenSCL(Write("over.scl", MakeScl(files)), 0);
  EXPECT_EQ(DriveImage[0][0x8E4], 9);
  EXPECT_EQ(FreeSectors(0), 2544 - 9 * 255);
  EXPECT_EQ(Entry(0, 9)[0], 0);
  for (int i = 0; i < 9; i++)
    ExpectDataPlaced(0, i, files[i]);

  files.resize(9);
  // Takes exactly the 249 sectors left, so the one-sector file after it has to be dropped.
  files.push_back({"last", 'C', 0, 0, 249, 77});
  files.push_back({"more", 'C', 0, 0, 1, 1});
  OpenSCL(Write("exact.scl", MakeScl(files)), 0);
  EXPECT_EQ(DriveImage[0][0x8E4], 10);
  EXPECT_EQ(FreeSectors(0), 0);
  // Start plus length must equal the end of the image: 160 tracks of 4096 bytes are 0xA0000.
  EXPECT_EQ(Entry(0, 9)[15] * 4096 + Entry(0, 9)[14] * 256 + 249 * 256, 0xA0000);
  ExpectDataPlaced(0, 9, files[9]);
  // On a full disk the first free position is sector 0 of track 160, one past the last track.
  EXPECT_EQ(DriveImage[0][0x8E1], (2544 % 16));
  EXPECT_EQ(DriveImage[0][0x8E2], 2544 / 16 + 1);
}

TEST_F(SclTest, TruncatedDataLeavesZeros) {
  std::vector<SclFile> files = {{"a", 'C', 0, 0, 2, 3}, {"b", 'C', 0, 0, 4, 9}};
  auto scl = MakeScl(files);
  // Header, two entries, the first file's two sectors, then 100 of the second file's 1024 bytes.
  scl.resize(9 + 28 + 512 + 100); // the second file's data ends early
  OpenSCL(Write("short.scl", scl), 0);
  EXPECT_EQ(DriveImage[0][0x8E4], 2);
  ExpectDataPlaced(0, 0, files[0]);
  const uint8_t *second = DriveImage[0].get() + 4096 + 2 * 256;
  auto data = files[1].Data();
  EXPECT_TRUE(std::equal(data.begin(), data.begin() + 100, second));
  EXPECT_TRUE(std::all_of(second + 100, second + 1024, [](uint8_t b) { return b == 0; }));
}

// The catalogue, system sector and data of the disk built here against the
// TRD that Debian's scl2trd makes from the same SCL.
TEST_F(SclTest, MatchesTheDiskScl2trdBuilds) {
  if (!kvtest::HaveTool("scl2trd"))
    GTEST_SKIP() << "scl2trd (fuse-emulator-utils) is not installed";
  std::vector<SclFile> files;
  // The sizes mix files within one track with files that cross tracks. At 250 bytes a sector the
  // largest length is 50000, which still fits in 16 bits.
  const uint8_t sizes[] = {1, 16, 17, 3, 200, 2, 33, 8, 15, 64, 5, 120};
  const char types[] = "BCD#";
  for (int i = 0; i < 12; i++)
    files.push_back({Numbered("file", i), types[i % 4], static_cast<uint16_t>(1000 * i),
                     static_cast<uint16_t>(sizes[i] * 250), sizes[i], static_cast<uint8_t>(i * 21)});
  std::string scl = Write("cross.scl", MakeScl(files));
  std::string trd = (tmp / "cross.trd").string();
  ASSERT_EQ(kvtest::RunCommand("scl2trd '" + scl + "' '" + trd + "' >/dev/null 2>&1"), 0);
  auto ref = kvtest::ReadFileBytes(trd);
  ASSERT_GE(ref.size(), 0x900u);

  OpenSCL(scl, 0);
  const uint8_t *img = DriveImage[0].get();
  for (int i = 0; i < 128; i++)
    EXPECT_TRUE(std::equal(ref.begin() + i * 16, ref.begin() + i * 16 + 16, img + i * 16)) << "entry " << i;
  // Only the free position, disk type, file count, free sectors and the byte at 0x8E7 are
  // compared. The rest of the system sector, label included, may differ between the two programs.
  for (uint32_t at : {0x8E1u, 0x8E2u, 0x8E3u, 0x8E4u, 0x8E5u, 0x8E6u, 0x8E7u})
    EXPECT_EQ(img[at], ref[at]) << std::hex << at;
  for (size_t i = 0; i < files.size(); i++) {
    uint32_t at = Entry(0, static_cast<int>(i))[15] * 4096 + Entry(0, static_cast<int>(i))[14] * 256;
    uint32_t n = files[i].sectors * 256u;
    // Keeps the comparison below from reading past the end of the reference file.
    ASSERT_LE(at + n, ref.size());
    EXPECT_TRUE(std::equal(ref.begin() + at, ref.begin() + at + n, img + at)) << "data of file " << i;
  }
}

} // namespace
