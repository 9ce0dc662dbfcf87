// Bank array, page maps, the standard maps and bank names.
#include "cpu/z80_core.h"
#include "machine/machine.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks how addresses reach banks through two separate tables of offsets into MemoryBanks,
// ReadPageMap and WritePageMap. Each 16K window takes eight 2K entries, so window 3 is entries 24
// to 31, and an entry divided by BankSize gives its bank. Because the tables are separate, ROM can
// be read from one bank while writes to it land in BankWriteSink. The tests fill banks with known
// bytes first, then set a map and look at both sides.
void FillBank(int bank, uint8_t value) { std::memset(&MemoryBanks[bank * BankSize], value, BankSize); }

TEST(StandardMaps, Map48KKeepsRomReadOnly) {
  FillBank(9, 0xAA);
  FillBank(5, 0);
  SetMap48K();
  MemWriteByte(0x0000, 0x12);
  EXPECT_EQ(MemReadByte(0x0000), 0xAA);
  EXPECT_EQ(MemoryBanks[BankWriteSink * BankSize], 0x12);
  MemWriteByte(0x4000, 0x34);
  EXPECT_EQ(MemoryBanks[5 * BankSize], 0x34);
  EXPECT_EQ(PagingEnabled, 0);
  EXPECT_EQ(Port7FFD, 0x30);
}

TEST(StandardMaps, Map16KHasNothingAbove8000) {
  FillBank(BankEmpty, 0xFF);
  FillBank(2, 0);
  SetMap16K();
  MemWriteByte(0x8000, 0x55);
  MemWriteByte(0xFFFF, 0x55);
  EXPECT_EQ(MemReadByte(0x8000), 0xFF);
  EXPECT_EQ(MemReadByte(0xFFFF), 0xFF);
  // Bank 2 sits at 0x8000 in the 48K map; its zero shows that the write did not slip through to
  // it.
  EXPECT_EQ(MemoryBanks[2 * BankSize], 0);
}

// The latches start non-zero, so a reset that skipped one of them would show.
TEST(StandardMaps, Map128KResetsPagingState) {
  Port1FFD = 7;
  PortDFFD = 9;
  KayExtBits = 3;
  PentExtension = 8;
  SetMap128K();
  EXPECT_EQ(ReadPageMap[0] / BankSize, 8u);
  EXPECT_EQ(ReadPageMap[31] / BankSize, 0u);
  EXPECT_EQ(WritePageMap[0] / BankSize, static_cast<uint32_t>(BankWriteSink));
  EXPECT_EQ(PagingEnabled, 1);
  EXPECT_EQ(Port7FFD | Port1FFD | PortDFFD | KayExtBits, 0);
  EXPECT_EQ(PentExtension, 0u);
}

TEST(PageMaps, BankPastTheArrayNeverMapsOutside) {
  MapReadPage(3, 200);
  MapWritePage(3, 200);
  EXPECT_EQ(ReadPageMap[24] / BankSize, static_cast<uint32_t>(BankEmpty));
  EXPECT_EQ(WritePageMap[31] / BankSize, static_cast<uint32_t>(BankWriteSink));
}

struct NameCase {
  uint8_t family;
  // Goes into PagedWindow and can change the name: Profi bank 14 in window 3 is RAM9 when this is
  // 3, but unknown when it is 1.
  uint8_t pagedWindow;
  uint8_t window;
  uint8_t bank;
  uint16_t address;
  const char *expected;
};

TEST(BankName, NamesByFamilyAndWindow) {
  const NameCase cases[] = {
      {FamilySinclair, 3, 3, 3, 0xC000, "[RAM3]"},
      {FamilySinclair, 3, 0, 9, 0x0000, "[B48]"},
      {FamilySinclair, 3, 0, 10, 0x1234, "[TRDOS]"},
      {FamilySinclair, 3, 3, 12, 0xC000, "[???]"},
      {FamilyPentagon, 3, 3, 21, 0xC000, "[RAM17]"},
      {FamilyPentagon, 3, 3, 36, 0xC000, "[???]"},
      {FamilyPentagon, 3, 0, 52, 0x0000, "[CACHE]"},
      {FamilyPentagon, 3, 0, 37, 0x0000, "[ROMDSK]"},
      {FamilyProfi, 3, 3, 14, 0xC000, "[RAM9]"},
      {FamilyProfi, 3, 3, 17, 0xC000, "[RAM12]"},
      {FamilyProfi, 1, 1, 69, 0x4000, "[NoBANK]"},
      {FamilyProfi, 1, 3, 14, 0xC000, "[???]"},
      {FamilyProfi, 3, 0, 70, 0x0000, "[Test]"},
      {FamilyKay1024, 3, 0, 12, 0x0000, "[KRAMIS]"},
      {FamilyKay1024, 3, 3, 68, 0xC000, "[RAM63]"},
      {FamilyScorpion, 3, 0, 74, 0x0000, "[???74]"},
      {FamilyScorpion, 3, 0, 85, 0x0000, "[ROM14]"},
      {FamilyScorpion, 3, 0, 12, 0x0000, "[MON]"},
  };
  for (const NameCase &c : cases) {
    MachineFamily = c.family;
    PagedWindow = c.pagedWindow;
    // Puts the other windows back, so that a row sees only its own MapReadPage change.
    SetMap128K();
    MapReadPage(c.window, c.bank);
    EXPECT_EQ(BankName(c.address), c.expected)
        << "family " << int(c.family) << " window " << int(c.window) << " bank " << int(c.bank);
  }
  MachineFamily = 7;
  EXPECT_EQ(BankName(0), "[]");
  MachineFamily = FamilySinclair;
  PagedWindow = 3;
}

} // namespace
