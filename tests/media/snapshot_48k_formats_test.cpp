// SP, SIT, ACH and PRG: round trips of registers and RAM, what each format
// cannot keep (interrupt modes), the SP memory block, the PRG stack frame
// and its limits, and files without their signature.
#include <filesystem>

#include "frontend/text_screen.h"
#include "snapshot_fixture.h"
#include "support/test_support.h"

using namespace snaptest;
using porttest::ResetMachine;

namespace {

class SmallFormatTest : public SnapshotTest {};

Bytes Ram() {
  Bytes r;
  for (uint32_t a = 0x4000; a <= 0xFFFF; ++a)
    r.push_back(MemReadByte(static_cast<uint16_t>(a)));
  return r;
}

void SetUp48K(uint32_t seed) {
  ResetMachine(FamilySinclair, Model48K);
  FillBanks({0, 2, 5}, seed);
  SetRegisters(seed);
  MainCpu.SP = 0x8000;
  BorderColour = 5;
}

struct FormatCase {
  const char *name;
  Bytes (*save)();
  std::string (*load)(const Bytes &);
  size_t size;
  uint8_t imSaved, imLoaded; // an interrupt mode and what comes back
};

Bytes SavePrgNamed() { return SavePRGImage("GAME"); }

const FormatCase Formats[] = {
    {"SP IM 2", SaveSPImage, LoadSPImage, 49190, 2, 2},
    {"SP IM 1", SaveSPImage, LoadSPImage, 49190, 1, 1},
    {"SP IM 0 is not marked", SaveSPImage, LoadSPImage, 49190, 0, 1},
    {"SIT IM 2", SaveSITImage, LoadSITImage, 65564, 2, 2},
    {"SIT IM 1 comes back as 0", SaveSITImage, LoadSITImage, 65564, 1, 0},
    {"ACH IM 1", SaveACHImage, LoadACHImage, 65792, 1, 1},
    {"PRG, PC in RAM gives IM 2", SavePrgNamed, LoadPRGImage, 49408, 1, 2},
};

TEST_F(SmallFormatTest, RoundTripsKeepRegistersAndRam) {
  for (const FormatCase &c : Formats) {
    SCOPED_TRACE(c.name);
    SetUp48K(1);
    MainCpu.IM = c.imSaved;
    RegisterSet regs = Registers();
    const Bytes ram = Ram();
    const Bytes file = c.save();
    ASSERT_EQ(file.size(), c.size);
    EXPECT_TRUE(Ram() == ram); // saving leaves the machine's stack alone
    SetUp48K(2);
    ResetMachine(FamilySinclair, Model128K); // every loader goes to the 48K map
    BorderColour = 2;
    ASSERT_EQ(c.load(file), "");
    regs.IM = c.imLoaded;
    EXPECT_EQ(Registers(), regs);
    Bytes expected = ram;
    if (c.save == SavePrgNamed) // the frame below SP comes in with the RAM
      std::copy(file.begin() + 256 + 0x4000 - 6, file.begin() + 256 + 0x4000, expected.begin() + 0x4000 - 6);
    EXPECT_TRUE(Ram() == expected);
    EXPECT_EQ(PagingEnabled, 0);
    EXPECT_EQ(porttest::ReadBank(0), 9);
    EXPECT_EQ(BorderColour, c.save == SavePrgNamed ? 2 : 5); // PRG leaves the border
  }
}

TEST_F(SmallFormatTest, SpBlockStatusAndSignature) {
  SetUp48K(3);
  const Bytes before = Ram();
  Bytes f(38 + 0x1B00, 0x5A);
  f[0] = 'S', f[1] = 'P';
  f[2] = 0x00, f[3] = 0x1B; // the screen only
  f[4] = 0x00, f[5] = 0x40;
  f[36] = 0x0A, f[37] = 0x00; // IM 2 and IM 0 bits: IM 0 wins
  f[34] = 3;
  ASSERT_EQ(LoadSPImage(f), "");
  EXPECT_EQ(MainCpu.IM, 0);
  EXPECT_EQ(MainCpu.IFF1, 0);
  EXPECT_EQ(BorderColour, 3);
  const Bytes after = Ram();
  EXPECT_TRUE(std::all_of(after.begin(), after.begin() + 0x1B00, [](uint8_t b) { return b == 0x5A; }));
  EXPECT_TRUE(std::equal(after.begin() + 0x1B00, after.end(), before.begin() + 0x1B00));

  // No signature: nothing changes and no box appears.
  SetRegisters(8);
  f[0] = 'X';
  kvtest::TempDir dir;
  kvtest::WriteFileBytes(dir / "x.sp", f);
  LoadSP((dir / "x.sp").string());
  EXPECT_EQ(MainCpu.BC, 0x1234u ^ 8);
  EXPECT_TRUE(gui.messages.empty());
}

TEST_F(SmallFormatTest, PrgFrameSitsOnTheStackImage) {
  SetUp48K(4);
  MainCpu.PC = 0x1234;
  LastSnapName = "ABCDEFGHIJKLMN";
  kvtest::TempDir dir;
  const auto path = dir / "g.prg";
  SavePRG(path.string());
  const Bytes f = kvtest::ReadFileBytes(path);
  ASSERT_EQ(f.size(), 49408u);
  EXPECT_EQ(std::string(f.begin(), f.begin() + 10), "ABCDEFGHIJ");
  EXPECT_EQ(f[10], 0);
  EXPECT_EQ(f[240] | f[241] << 8, 0x8000 - 6);
  const uint8_t frame[6] = {4, static_cast<uint8_t>(MainCpu.R), static_cast<uint8_t>(MainCpu.AF >> 8),
                            static_cast<uint8_t>(MainCpu.AF), 0x34, 0x12};
  EXPECT_TRUE(std::equal(frame, frame + 6, f.begin() + 16634));
  SetUp48K(5);
  ASSERT_EQ(LoadPRGImage(f), "");
  EXPECT_EQ(MainCpu.SP, 0x8000u);
  EXPECT_EQ(MainCpu.PC, 0x1234u);
  EXPECT_EQ(MainCpu.IM, 1); // PC in the ROM

  // A frame that would leave RAM is refused both ways.
  for (uint16_t sp : {uint16_t{0x4005}, uint16_t{0x0003}}) {
    SetUp48K(6);
    MainCpu.SP = sp;
    SavePRG((dir / "bad.prg").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "bad.prg"));
  }
  EXPECT_EQ(gui.messages.size(), 2u);
  for (uint16_t stored : {uint16_t{0x3FFF}, uint16_t{0xFFFB}}) {
    Bytes bad = f;
    bad[240] = static_cast<uint8_t>(stored);
    bad[241] = static_cast<uint8_t>(stored >> 8);
    SetUp48K(7);
    EXPECT_NE(LoadPRGImage(bad), "");
    EXPECT_EQ(MainCpu.BC, 0x1234u ^ 7);
  }
  Bytes unsigned_ = f;
  unsigned_[12] = 0;
  EXPECT_EQ(LoadPRGImage(unsigned_), SnapSignatureMissing);
}

TEST_F(SmallFormatTest, ShortFilesReadAsZerosLongOnesStopAtTheFormat) {
  kvtest::TempDir dir;
  SetUp48K(9);
  Bytes sit = SaveSITImage();
  Bytes longer = sit;
  longer.insert(longer.end(), 1000, 0xEE);
  kvtest::WriteFileBytes(dir / "l.sit", longer);
  const Bytes ram = Ram();
  SetUp48K(10);
  LoadSIT((dir / "l.sit").string());
  EXPECT_EQ(Ram(), ram);

  sit.resize(16412 + 100); // 100 bytes of RAM
  kvtest::WriteFileBytes(dir / "s.sit", sit);
  LoadSIT((dir / "s.sit").string());
  const Bytes after = Ram();
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 100, ram.begin()));
  EXPECT_TRUE(std::all_of(after.begin() + 100, after.end(), [](uint8_t b) { return b == 0; }));
}

} // namespace
