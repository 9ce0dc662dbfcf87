// SNA snapshots: round trips on every family the layouts serve, the 48K
// stacked PC, the size table and the page-count check, the TR-DOS byte,
// the caption rule and the file paths (missing file, ZIP member, failed save).
#include <filesystem>

#include "frontend/window_caption.h"
#include "machine/fatal_error.h"
#include "machine/line_events.h"
#include "snapshot_fixture.h"
#include "support/test_support.h"

using namespace snaptest;
using porttest::ReadBank;
using porttest::ResetMachine;

namespace {

struct SnaCase {
  const char *name;
  uint8_t family, model;
  uint8_t port7FFD, port1FFD;
  uint32_t size;
};

const SnaCase SnaCases[] = {
    {"128K page 3", FamilySinclair, Model128K, 0x13, 0, SnaSize128},
    {"128K page 5 at C000", FamilySinclair, Model128K, 0x05, 0, SnaSize128Rep},
    {"48K model", FamilySinclair, Model48K, 0x30, 0, SnaSize128},
    {"Pentagon page 7, second screen", FamilyPentagon, Model128K, 0x0F, 0, SnaSize128},
    {"Scorpion page 11", FamilyScorpion, Model128K, 0x03, 0x10, SnaSize256},
    {"Scorpion page 2", FamilyScorpion, Model128K, 0x02, 0x00, SnaSize256Rep},
};

class SnaTest : public SnapshotTest {};

void SetUpMachine(const SnaCase &c, uint32_t seed) {
  ResetMachine(c.family, c.model);
  FillBanks({0, 1, 2, 3, 4, 5, 6, 7, 13, 14, 15, 16, 17, 18, 19, 20}, seed);
  if (c.family == FamilyScorpion)
    ReplayPortOut(0x1FFD, c.port1FFD);
  PortOut(0x7FFD, c.port7FFD);
  SetRegisters(seed);
}

TEST_F(SnaTest, RoundTripsKeepRegistersPagingAndMemory) {
  for (const SnaCase &c : SnaCases) {
    SCOPED_TRACE(c.name);
    SetUpMachine(c, 1);
    MainCpu.IFF2 = c.family == FamilyScorpion ? 0 : 1; // the Scorpion layout keeps them apart
    const RegisterSet regs = Registers();
    const uint8_t p7 = Port7FFD, p1 = Port1FFD;
    const std::string map = porttest::MapText();
    std::vector<Bytes> banks;
    for (int b = 0; b <= 20; ++b)
      banks.push_back(BankBytes(b));

    Bytes file = SaveSNAImage();
    ASSERT_EQ(file.size(), c.size);

    SetUpMachine({c.name, c.family, c.model, 0x00, 0x00, 0}, 2);
    ASSERT_EQ(LoadSNAImage(file), "");
    EXPECT_EQ(Registers(), regs);
    EXPECT_EQ(Port7FFD, p7);
    EXPECT_EQ(Port1FFD, p1);
    EXPECT_EQ(porttest::MapText(), map);
    const int last = c.family == FamilyScorpion ? 20 : 7;
    for (int b = 0; b <= last; ++b) {
      if (b < 8 || b >= 13) {
        EXPECT_TRUE(BankBytes(b) == banks[b]) << "bank " << b;
      }
    }
  }
}

TEST_F(SnaTest, PageAtC000ComesTwiceInTheRepeatedLayout) {
  SetUpMachine(SnaCases[1], 3);
  Bytes file = SaveSNAImage();
  ASSERT_EQ(file.size(), SnaSize128Rep);
  const Bytes bank5 = BankBytes(5);
  EXPECT_TRUE(std::equal(bank5.begin(), bank5.end(), file.begin() + 27));
  EXPECT_TRUE(std::equal(bank5.begin(), bank5.end(), file.begin() + 32795));
  // Then pages 0, 1, 3, 4, 6, 7.
  const int order[] = {0, 1, 3, 4, 6, 7};
  for (int i = 0; i < 6; ++i) {
    const Bytes b = BankBytes(order[i]);
    EXPECT_TRUE(std::equal(b.begin(), b.end(), file.begin() + 49183 + i * BankSize)) << "page " << order[i];
  }
}

// A 48K file: PC is popped from the loaded RAM through the 48K map.
TEST_F(SnaTest, FortyEightKLayoutPopsPcFromTheLoadedStack) {
  struct Case {
    uint16_t sp;
    uint16_t pc, spAfter;
  } cases[] = {
      {0x8000, 0x4321, 0x8002}, // file offsets 16411 and 16412
      {0xFFFF, 0xC3F0, 0x0001}, // low byte at FFFF, high byte from the ROM at 0000
      {0x3FFF, 0x21C3, 0x4001}, // low byte from the ROM, high byte at 4000
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.sp);
    ResetMachine(FamilySinclair, Model128K);
    std::memset(&MemoryBanks[9 * BankSize], 0xC3, BankSize);
    Bytes f(SnaSize48, 0);
    f[23] = static_cast<uint8_t>(c.sp);
    f[24] = static_cast<uint8_t>(c.sp >> 8);
    f[19] = 0x01;
    f[25] = 2;
    f[26] = 0xFA; // border 2 once masked
    f[27 + 0x4000] = 0x21;    // 8000 in the image
    f[27 + 0x4001] = 0x43;
    f[27 + 0xBFFF] = 0xF0;    // FFFF
    f[27] = 0x21;             // 4000
    ASSERT_EQ(LoadSNAImage(f), "");
    EXPECT_EQ(MainCpu.PC, c.pc);
    EXPECT_EQ(MainCpu.SP, c.spAfter);
    EXPECT_EQ(MainCpu.IM, 2);
    EXPECT_EQ(MainCpu.IFF1 + MainCpu.IFF2, 2);
    EXPECT_EQ(BorderColour, 2);
    EXPECT_EQ(PagingEnabled, 0);
    EXPECT_EQ(ReadBank(0), 9);
    EXPECT_EQ(MainCpu.Tacts, 0);
  }
}

TEST_F(SnaTest, SizesAndPageCountsOutsideTheLayoutsAreCorrupted) {
  ResetMachine(FamilySinclair, Model128K);
  for (size_t size : {size_t{0}, size_t{27}, size_t{SnaSize48 - 1}, size_t{SnaSize48 + 1}, size_t{SnaSize128 + 1},
                      size_t{SnaSize256Rep + 1}})
    EXPECT_EQ(LoadSNAImage(Bytes(size)), "SNA file is corrupted") << size;

  // 131103 bytes hold five pages, but page 5 at C000 asks for six.
  SetRegisters(7);
  Bytes f(SnaSize128, 0);
  f[49181] = 0x05;
  EXPECT_EQ(LoadSNAImage(f), "SNA file is corrupted");
  EXPECT_EQ(Registers().BC, 0x1234u ^ 7); // nothing was loaded
  // The same on the Scorpion for 262175 bytes without 1FFD bit 4.
  ResetMachine(FamilyScorpion);
  Bytes s(SnaSize256, 0);
  s[49181] = 0x02;
  EXPECT_EQ(LoadSNAImage(s), "SNA file is corrupted");
  s[49182] = 0x10; // page 10 at C000: thirteen pages are enough
  EXPECT_EQ(LoadSNAImage(s), "");
}

TEST_F(SnaTest, TrdosByteMapsTheTrdosRomOnlyOutsideTheSinclairFamily) {
  std::memset(&MemoryBanks[10 * BankSize], 0x3D, BankSize);
  Bytes f(SnaSize128, 0);
  f[19] = 0x04; // any non-zero value enables interrupts
  f[49181] = 0x10;
  f[49182] = 1;
  ResetMachine(FamilyPentagon);
  ASSERT_EQ(LoadSNAImage(f), "");
  EXPECT_EQ(ReadBank(0), 10);
  EXPECT_EQ(TrdosActive, 1);
  EXPECT_EQ(MainCpu.IFF1 + MainCpu.IFF2, 2);

  ResetMachine(FamilySinclair, Model128K);
  ASSERT_EQ(LoadSNAImage(f), "");
  EXPECT_EQ(ReadBank(0), 9); // 7FFD bit 4: the 48K ROM
  EXPECT_EQ(TrdosActive, 0);
}

TEST_F(SnaTest, FilePathsCaptionMissingFileAndZipMember) {
  kvtest::TempDir dir;
  ResetMachine(FamilySinclair, Model128K);
  SetRegisters(1);
  const Bytes image = SaveSNAImage();
  for (const char *n : {"boot.sna", "BOOT.SNA", "game.sna"})
    kvtest::WriteFileBytes(dir / n, image);

  CaptionFileTitle = "old";
  LoadSNA((dir / "boot.sna").string());
  EXPECT_EQ(CaptionFileTitle, "old");
  LoadSNA((dir / "BOOT.SNA").string());
  EXPECT_EQ(CaptionFileTitle, " - BOOT.SNA");

  // A file that does not open: a box, and the machine as it was.
  SetRegisters(9);
  const std::string missing = (dir / "none.sna").string();
  LoadSNA(missing);
  ASSERT_EQ(gui.messages.size(), 1u);
  EXPECT_EQ(gui.messages[0], "ERROR| Can't load " + missing);
  EXPECT_EQ(MainCpu.BC, 0x1234u ^ 9);

  // A ZIP member: read from the buffer, the archive only has to open.
  ZipSnapBuffer = image;
  ZipSnapSize = static_cast<uint32_t>(image.size());
  ZipSnapReadPos = 77;
  ZipMemberExt = ".SNA";
  kvtest::WriteFileBytes(dir / "a.zip", Bytes(10));
  LoadSNA((dir / "a.zip").string());
  EXPECT_EQ(ZipMemberExt, "");
  EXPECT_EQ(MainCpu.BC, 0x1234u ^ 1);
}

TEST_F(SnaTest, SaveReplacesTheFileWholeOrLeavesItAlone) {
  kvtest::TempDir dir;
  ResetMachine(FamilySinclair, Model128K);
  SetRegisters(4);
  const auto target = dir / "s.sna";
  kvtest::WriteFileText(target, "old");
  namespace fs = std::filesystem;
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  SaveSNA(target.string());
  EXPECT_EQ(kvtest::ReadFileBytes(target), SaveSNAImage());
  // A private snapshot stays private.
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  size_t entries = 0;
  for (auto &e : std::filesystem::directory_iterator(dir.path()))
    entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u); // no temporary file left behind
  EXPECT_TRUE(gui.messages.empty());

  const std::string bad = (dir / "no" / "s.sna").string();
  SaveSNA(bad);
  ASSERT_EQ(gui.messages.size(), 1u);
  EXPECT_EQ(gui.messages[0].rfind("ERROR|Can't save " + bad + ": ", 0), 0u) << gui.messages[0];
  EXPECT_EQ(MainCpu.BC, 0x1234u ^ 4);
}

using SnaDeathTest = SnaTest;

// While the command line is taken; a running machine only gets the box.
TEST_F(SnaDeathTest, WrongSizeEndsTheProgram) {
  kvtest::TempDir dir;
  kvtest::WriteFileBytes(dir / "short.sna", Bytes(1000));
  const std::string name = (dir / "short.sna").string();
  EXPECT_EXIT(
      {
        CommandLineLoading = 1;
        LoadSNA(name);
      },
      ::testing::ExitedWithCode(1), "SNA file is corrupted");
}

} // namespace
