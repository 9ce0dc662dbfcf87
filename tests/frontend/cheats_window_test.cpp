// The cheats window on "poke.ini": the file rules, what does not fit the
// tables, the typed value, and the pokes written into a running machine.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <string>

#include "frontend/cheats_window.h"
#include "machine/machine_state.h"
#include "running_emulation.h"

namespace {

// Opens the cheats window on a "poke.ini" written into the stage folder and checks the lists it
// shows, the tables it fills and the bytes it writes. Choosing a game fills CheatCount and the
// poke tables, which count from 1 while the list rows count from 0; ticking rows and applying them
// writes the pokes into the machine. Tests that touch memory on the running machine hold it parked
// meanwhile, and let it go before they apply. The window and the typed value are globals shared
// between tests, so the fixture resets the value and hides the window.
const char *const kPokeIni = "; cheats\n"
                             "[Game One]\n"
                             "34000=1\n" // before the first cheat: ignored
                             "Infinite lives=\n"
                             "34567=0\n"
                             "34568=x\n"
                             "Start level=5\n"
                             "100000=300\n" // 100000 mod 65536 = 34464, 300 mod 256 = 44
                             "34570=abc\n"  // neither digits nor x: ignored
                             "34571=7\n"
                             "200=1\n" // a ROM window: the write goes to the sink
                             "34572=9\n"
                             "[Empty Game]\n"
                             "34567=9\n"
                             "[Game One]\n"
                             "34575=2\n"; // the section again: its keys follow

// 257 cheats, the first with 17 pokes, at 40000 + 100 x cheat + poke.
std::string BigGame() {
  std::string text = "[Big]\n";
  for (int k = 1; k <= 257; ++k) {
    // Cheat 1 pokes 40101 to 40117 with the values 1 to 17. Cheat 255 pokes 65501, still a 16-bit
    // address; cheats 256 and 257 would pass 65535, but they are the two that do not fit the
    // table.
    text += "Cheat " + std::to_string(k) + "=\n";
    for (int p = 1; p <= (k == 1 ? 17 : 1); ++p)
      text += std::to_string(40000 + 100 * k + p) + "=" + std::to_string(p) + "\n";
  }
  return text;
}

class Cheats : public ::testing::Test {
protected:
  void SetUp() override {
    // The typed value outlives a test, and the expectations below start from 255.
    XPokeValue = 255;
    // The file must be in place before the click, which opens the window and lists the games.
    kvtest::WriteFileText(run.machine.stage / "poke.ini", kPokeIni + BigGame());
    CheatMenuClick();
    ASSERT_NE(Form4, nullptr);
  }
  void TearDown() override {
    Form4->hide();
    // Drops the global file object, so this test's games are not carried into the next one.
    PokeIni.reset();
  }

  std::vector<std::string> Rows(QListWidget *list) {
    std::vector<std::string> rows;
    for (int i = 0; i < list->count(); ++i)
      rows.push_back(list->item(i)->text().toStdString());
    return rows;
  }
  // Goes through the list's current row, as a user's choice does. A name that is not listed leaves
  // the choice as it was.
  void ChooseGame(const std::string &name) {
    for (int i = 0; i < Form4->GameListBox->count(); ++i)
      if (Form4->GameListBox->item(i)->text().toStdString() == name)
        Form4->GameListBox->setCurrentRow(i);
  }
  // Sets the check mark only. The value edit follows PokeCheckListBoxClick, which tests call on
  // their own.
  void Tick(int row) { Form4->PokeCheckListBox->item(row)->setCheckState(Qt::Checked); }

  kvtest::RunningEmulation run;
};

TEST_F(Cheats, ListsEveryGameOnceInFileOrder) {
  EXPECT_EQ(Form4->windowTitle().toStdString(), "POKES");
  EXPECT_TRUE(Form4->isVisible());
  const std::vector<std::string> games = {"Game One", "Empty Game", "Big"};
  EXPECT_EQ(Rows(Form4->GameListBox), games);
  // Opening again must replace the rows, not add to them.
  CheatMenuClick();
  EXPECT_EQ(Rows(Form4->GameListBox), games) << "opened twice";
}

TEST_F(Cheats, ReadsCheatsByTheFileRules) {
  ChooseGame("Game One");
  EXPECT_EQ(Rows(Form4->PokeCheckListBox), (std::vector<std::string>{"Infinite lives", "Start level"}));
  ASSERT_EQ(CheatCount, 2);
  struct Poke {
    uint16_t addr;
    uint8_t value, ask;
  };
  const std::vector<std::vector<Poke>> expected = {
      {{34567, 0, 0}, {34568, 255, 1}},
      {{34464, 44, 0}, {34571, 7, 0}, {200, 1, 0}, {34572, 9, 0}, {34575, 2, 0}},
  };
  for (int k = 1; k <= 2; ++k) {
    ASSERT_EQ(PokeCount[k], static_cast<int>(expected[k - 1].size())) << k;
    for (int p = 1; p <= PokeCount[k]; ++p) {
      const Poke &e = expected[k - 1][p - 1];
      EXPECT_EQ(PokeAddr[k][p], e.addr) << k << "/" << p;
      EXPECT_EQ(PokeValue[k][p], e.value) << k << "/" << p;
      EXPECT_EQ(PokeAsk[k][p], e.ask) << k << "/" << p;
    }
  }
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(Form4->PokeCheckListBox->item(i)->checkState(), Qt::Unchecked);

  // The value edit shows only for a cheat with an "x" poke.
  EXPECT_TRUE(Form4->XPokeEdit->isHidden());
  // Row 0 has the poke 34568=x and so needs a typed value; row 1 has fixed values only.
  Form4->PokeCheckListBoxClick(0);
  EXPECT_FALSE(Form4->XPokeEdit->isHidden());
  Form4->PokeCheckListBoxClick(1);
  EXPECT_TRUE(Form4->XPokeEdit->isHidden());

  ChooseGame("Empty Game");
  EXPECT_EQ(CheatCount, 0);
  EXPECT_EQ(Form4->PokeCheckListBox->count(), 0);
}

TEST_F(Cheats, TickedCheatsWriteExactlyTheirBytesIntoTheRunningMachine) {
  run.Run();
  const uint16_t watched[] = {34000, 34464, 34567, 34568, 34570, 34571, 34572, 34575};
  uint8_t rom200 = 0;
  {
    kvtest::Parked parked;
    // 0xEE is a value no poke here writes, so a byte that still holds it was left alone. That is
    // what 34000 and 34570, the two ignored lines, must show at the end.
    for (uint16_t a : watched)
      MemWriteByte(a, 0xEE);
    rom200 = MemReadByte(200);
  }
  ChooseGame("Game One");
  Tick(0);
  Tick(1);
  Form4->PokeCheckListBoxClick(0);
  Form4->XPokeEdit->setText("9");
  // Takes the typed text into XPokeValue, so that 34568 receives 9 and not the 255 set at the
  // start.
  Form4->XPokeEditEditingDone();
  Form4->ApplyButton->click();
  EXPECT_FALSE(Form4->isVisible());
  // The inner Parked object is gone by now, so the emulation can run on before the bytes are read
  // back.
  run.RunPasses(3);
  kvtest::Parked parked;
  const std::pair<uint16_t, uint8_t> after[] = {{34000, 0xEE}, {34464, 44}, {34567, 0}, {34568, 9},
                                                {34570, 0xEE}, {34571, 7},  {34572, 9}, {34575, 2}};
  for (const auto &[addr, value] : after)
    EXPECT_EQ(MemReadByte(addr), value) << addr;
  EXPECT_EQ(MemReadByte(200), rom200) << "a poke into ROM has no effect";
}

TEST_F(Cheats, UntickedCheatsAndTheTypedValueRules) {
  ChooseGame("Game One");
  struct Typed {
    const char *text;
    uint8_t value;     // XPokeValue afterwards
    const char *shown; // the edit's text afterwards
  };
  // The rows run in order and each starts from the value the last one left. After "12", both "abc"
  // and the empty text put 12 back into the edit; "-1" brings back the 255 of "0255", and the long
  // row of nines the 1 before it. Accepted text stays as typed, leading zeros included.
  const Typed typed[] = {{"300", 255, "255"}, {"12", 12, "12"}, {"abc", 12, "12"}, {"", 12, "12"},
                         {"0255", 255, "0255"}, {"-1", 255, "255"}, {"00000000000001", 1, "00000000000001"},
                         {"99999999999999", 1, "1"}};
  for (const Typed &t : typed) {
    Form4->XPokeEdit->setText(t.text);
    Form4->XPokeEditEditingDone();
    EXPECT_EQ(XPokeValue, t.value) << t.text;
    EXPECT_EQ(Form4->XPokeEdit->text().toStdString(), t.shown) << t.text;
  }
  {
    kvtest::Parked parked;
    // 34567 belongs to cheat 1 and 34464 to cheat 2, so ticking only the second must change just
    // the second byte.
    MemWriteByte(34567, 0xEE);
    MemWriteByte(34464, 0xEE);
  }
  Tick(1);
  Form4->ApplyButtonClick();
  kvtest::Parked parked;
  EXPECT_EQ(MemReadByte(34567), 0xEE) << "cheat 1 was not ticked";
  EXPECT_EQ(MemReadByte(34464), 44);
}

TEST_F(Cheats, WhatDoesNotFitTheTablesIsLeftOutAndSaidSo) {
  ChooseGame("Big");
  // The file has 257 cheats for 255 places, and 17 pokes for 15 places in cheat 1, so 2 are left
  // out each time.
  EXPECT_EQ(CheatCount, MaxCheats);
  EXPECT_EQ(CheatsLeftOut, 2);
  EXPECT_EQ(PokeCount[1], MaxPokesPerCheat);
  EXPECT_EQ(PokesLeftOut, 2);
  ASSERT_EQ(Form4->PokeCheckListBox->count(), MaxCheats + 1);
  // The note is one row more than the cheats: rows 0 to 254 are cheats and row 255 is the note,
  // which has no check box of its own.
  QListWidgetItem *note = Form4->PokeCheckListBox->item(MaxCheats);
  EXPECT_EQ(note->text().toStdString(),
            "(left out: 2 cheats past the first 255; 2 pokes past 15 in a cheat)");
  EXPECT_FALSE(note->flags() & Qt::ItemIsUserCheckable);
  EXPECT_EQ(Form4->PokeCheckListBox->item(MaxCheats - 1)->text().toStdString(), "Cheat 255");

  {
    kvtest::Parked parked;
    // Marks all 17 target bytes, so that the two pokes left out can be told from the 15 written.
    for (int p = 1; p <= 17; ++p)
      MemWriteByte(static_cast<uint16_t>(40100 + p), 0xEE);
  }
  Tick(0);
  note->setCheckState(Qt::Checked); // cannot tick it in the window; still no cheat
  Form4->ApplyButtonClick();
  kvtest::Parked parked;
  // 40101 to 40115 hold 1 to 15, while 40116 and 40117 keep 0xEE.
  for (int p = 1; p <= 17; ++p)
    EXPECT_EQ(MemReadByte(static_cast<uint16_t>(40100 + p)), p <= 15 ? p : 0xEE) << p;
}

// Does without the fixture, whose SetUp would write the file. The window must still open, with
// both lists empty.
TEST(CheatsFile, MissingFileGivesAnEmptyList) {
  kvtest::RunningEmulation run;
  CheatMenuClick();
  ASSERT_NE(Form4, nullptr);
  EXPECT_EQ(Form4->GameListBox->count(), 0);
  EXPECT_EQ(Form4->PokeCheckListBox->count(), 0);
  Form4->hide();
}

TEST(CheatsFile, DigitAndLetterTests) {
  struct Case {
    const char *text;
    bool digits, alnum;
  };
  // Empty text fails both tests, so a caller need not check for it first. A sign, a space, an
  // underscore or the non-ASCII byte E9 fails both as well.
  const Case cases[] = {{"", false, false},    {"0123", true, true}, {"12a", false, true}, {"Az09", false, true},
                        {"1 2", false, false}, {"-1", false, false}, {"\xE9", false, false}, {"a_b", false, false}};
  for (const Case &c : cases) {
    EXPECT_EQ(IsDigits(c.text), c.digits) << c.text;
    EXPECT_EQ(IsAlnum(c.text), c.alnum) << c.text;
  }
}

} // namespace
