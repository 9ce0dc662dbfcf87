// Installation of the timed handlers at start-up and the model's slots 6E,
// D3 and ED 71 at every model change.
#include "cpu/timed_op_names.h"
#include "cpu/z80_core.h"
#include "cpu/z80_op_names.h"
#include "machine/machine_state.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

class Install : public ::testing::Test {
protected:
  void SetUp() override {
    LayDownZ80Tables();
    MachineFamily = FamilyPentagon;
    Z84 = 0;
    ScorpionRomKB = 0;
    Scorpion1FFDOnly = 0;
    PsgTrapOn = 0;
  }
  void TearDown() override {
    LayDownZ80Tables();
    MachineFamily = FamilySinclair;
    Z84 = 0;
    ScorpionRomKB = 0;
    Scorpion1FFDOnly = 0;
    PsgTrapOn = 0;
  }
};

TEST_F(Install, StartUpReplacesTheTimedSlotsAndNothingElse) {
  const OpcodeTable *tables[] = {&Z80OpMain, &Z80OpCB, &Z80OpDD, &Z80OpFD, &Z80OpED};
  OpcodeTable before[5];
  for (int i = 0; i < 5; ++i)
    before[i] = *tables[i];
  const XYCBTable xycb = Z80OpXYCB;
  InstallTimedHandlers();
  std::set<std::pair<const OpcodeTable *, int>> listed;
  for (const TimedSlot &s : TimedSlots)
    EXPECT_TRUE(listed.insert({s.table, s.slot}).second) << "slot " << int{s.slot} << " listed twice";
  int changed = 0;
  for (int i = 0; i < 5; ++i)
    for (int op = 0; op < 256; ++op) {
      const bool isListed = listed.count({tables[i], op}) != 0;
      if ((*tables[i])[op] != before[i][op]) {
        ++changed;
        EXPECT_TRUE(isListed) << "table " << i << " slot " << op;
      } else {
        EXPECT_FALSE(isListed) << "table " << i << " slot " << op << " kept its default";
      }
    }
  EXPECT_EQ(changed, 192);
  EXPECT_EQ(Z80OpXYCB, xycb);
  EXPECT_EQ(Z80OpMain[0xFB], Z80OpEiDelayed);
  EXPECT_EQ(Z80OpMain[0xCD], Z80OpCallTimed);
  EXPECT_EQ(Z80OpED[0x7D], Z80OpRetnTimed);
  EXPECT_EQ(Z80OpCB[0xFE], Z80OpSet7IndHLTimed);
  EXPECT_EQ(Z80OpFD[0x21], Z80OpLdIYnn); // LD IY,nn stays untimed
  EXPECT_EQ(Z80OpED[0xFB], Z80OpSltLevelTrap);
}

TEST_F(Install, PsgTrapsOnlyWithTheSetting) {
  InstallPsgTraps();
  EXPECT_EQ(Z80OpED[0xF9], Z80OpEDNone);
  EXPECT_EQ(Z80OpED[0xFA], Z80OpEDNone);
  PsgTrapOn = 1;
  InstallPsgTraps();
  EXPECT_EQ(Z80OpED[0xF9], Z80OpPsgTrapStart);
  EXPECT_EQ(Z80OpED[0xFA], Z80OpPsgTrapStop);
}

// A run of model changes: each row applies a model after the previous one,
// so that what a model leaves behind shows in the next row.
TEST_F(Install, ModelSlotsFollowEveryModelChange) {
  struct Row {
    const char *name;
    uint8_t family, z84;
    uint32_t romKB;
    uint8_t only1FFD;
    OpcodeHandler ed71, slot6E, d3;
  };
  const OpcodeHandler plain6E = Z80OpLdLIndHLTimed, trap6E = Z80OpLdLIndHLTimedRomTrap;
  const OpcodeHandler outC0 = Z80OpOutIndC0Timed, outFF = Z80OpOutIndCFF;
  const OpcodeHandler timedD3 = Z80OpOutIndnATimed, copyD3 = Z80OpOutIndnACopy;
  const Row rows[] = {
      {"Pentagon", FamilyPentagon, 0, 0, 0, outC0, plain6E, timedD3},
      {"KAY1024 with BC_ONLY_1FFD", FamilyKay1024, 0, 0, 1, outFF, plain6E, copyD3},
      {"Pentagon after the KAY1024", FamilyPentagon, 0, 0, 1, outC0, plain6E, timedD3},
      {"Scorpion without BC_ONLY_1FFD leaves D3", FamilyScorpion, 0, 64, 0, outC0, plain6E, timedD3},
      {"Scorpion, 128 KB ROM", FamilyScorpion, 0, 128, 1, outC0, trap6E, copyD3},
      {"KAY1024 without BC_ONLY_1FFD leaves D3", FamilyKay1024, 0, 0, 0, outFF, plain6E, copyD3},
      {"Sinclair with Z84", FamilySinclair, 1, 0, 0, outFF, plain6E, timedD3},
      {"Scorpion, 64 KB ROM", FamilyScorpion, 0, 64, 1, outC0, plain6E, copyD3},
  };
  InstallTimedHandlers();
  for (const Row &r : rows) {
    MachineFamily = r.family;
    Z84 = r.z84;
    ScorpionRomKB = r.romKB;
    Scorpion1FFDOnly = r.only1FFD;
    ApplyModelOpcodeSlots();
    EXPECT_EQ(Z80OpED[0x71], r.ed71) << r.name;
    EXPECT_EQ(Z80OpMain[0x6E], r.slot6E) << r.name;
    EXPECT_EQ(Z80OpMain[0xD3], r.d3) << r.name;
  }
}

// The start-up makes the same choice as a model change: a Scorpion with a
// 64 KB ROM gets the plain LD L,(HL), one with a larger ROM the trap form.
TEST_F(Install, StartUpChoosesTheModelSlotsAsAModelChangeDoes) {
  for (uint32_t kb : {64u, 256u}) {
    LayDownZ80Tables();
    MachineFamily = FamilyScorpion;
    ScorpionRomKB = kb;
    Scorpion1FFDOnly = 1;
    InstallTimedHandlers();
    EXPECT_EQ(Z80OpMain[0x6E], kb > 64 ? Z80OpLdLIndHLTimedRomTrap : Z80OpLdLIndHLTimed) << kb;
    EXPECT_EQ(Z80OpMain[0xD3], Z80OpOutIndnACopy);
    EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndC0Timed);
  }
  LayDownZ80Tables();
  MachineFamily = FamilyKay1024;
  Scorpion1FFDOnly = 0;
  InstallTimedHandlers();
  EXPECT_EQ(Z80OpED[0x71], Z80OpOutIndCFF);
  EXPECT_EQ(Z80OpMain[0xD3], Z80OpOutIndnATimed); // left as step 4 put it
}

} // namespace
