// The cheats window and the tables it reads from "poke.ini".
#include "frontend/cheats_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "cpu/z80_memory.h"
#include "frontend/emulation_thread.h"
#include "frontend/main_window.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"

int CheatCount = 0;
// Cheats and their pokes are numbered from 1, hence the extra element in each dimension. Index 0
// holds nothing, and CheatCount and PokeCount are also the last indexes in use.
std::string CheatNames[MaxCheats + 1];
int PokeCount[MaxCheats + 1] = {};
uint16_t PokeAddr[MaxCheats + 1][MaxPokesPerCheat + 1] = {};
uint8_t PokeValue[MaxCheats + 1][MaxPokesPerCheat + 1] = {};
uint8_t PokeAsk[MaxCheats + 1][MaxPokesPerCheat + 1] = {};
int CheatsLeftOut = 0;
int PokesLeftOut = 0;
// One value shared by all pokes marked "x", whichever cheat they belong to. It outlives a change
// of game.
uint8_t XPokeValue = 255;
std::unique_ptr<IniFile> PokeIni;
TForm4 *Form4 = nullptr;

namespace {

// The value of a digit string modulo m: addresses and values of any length wrap.
uint32_t DigitsModulo(const std::string &digits, uint32_t m) {
  // Reducing after each digit keeps v below m, so a long string cannot overflow. "300" modulo 256
  // goes 3, 30, 44, and "65537" modulo 65536 gives 1.
  uint32_t v = 0;
  for (char c : digits)
    v = (v * 10 + static_cast<uint32_t>(c - '0')) % m;
  return v;
}

std::string Plural(int n, const char *word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

// The list's last line when the game did not fit the tables; empty when it did.
std::string LeftOutText() {
  // Returns an empty string rather than a line of zeros, and the caller adds no list line for it.
  if (CheatsLeftOut == 0 && PokesLeftOut == 0)
    return {};
  std::string text = "(left out: ";
  if (CheatsLeftOut > 0)
    text += Plural(CheatsLeftOut, "cheat") + " past the first " + std::to_string(MaxCheats);
  if (CheatsLeftOut > 0 && PokesLeftOut > 0)
    text += "; ";
  if (PokesLeftOut > 0)
    text += Plural(PokesLeftOut, "poke") + " past " + std::to_string(MaxPokesPerCheat) + " in a cheat";
  return text + ")";
}

} // namespace

// The empty string is refused, so an entry with nothing after the equals sign does not count as a
// poke of 0.
bool IsDigits(const std::string &text) {
  if (text.empty())
    return false;
  for (char c : text)
    if (c < '0' || c > '9')
      return false;
  return true;
}

// Compares with ASCII ranges only, so accented letters and spaces make the answer false whatever
// the locale.
bool IsAlnum(const std::string &text) {
  if (text.empty())
    return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
      return false;
  return true;
}

// Every slot is cleared, not just those in use, because PokeCheckListBoxClick looks through all
// PokeAsk slots of a cheat without regard to PokeCount.
void ClearPokes() {
  for (int k = 0; k <= MaxCheats; ++k) {
    CheatNames[k].clear();
    PokeCount[k] = 0;
    for (int p = 0; p <= MaxPokesPerCheat; ++p) {
      PokeAddr[k][p] = 0;
      PokeValue[k][p] = 0;
      PokeAsk[k][p] = 0;
    }
  }
  CheatCount = 0;
  CheatsLeftOut = 0;
  PokesLeftOut = 0;
}

// Goes through the section's entries in order: a key that is not all digits opens a new cheat, and
// the digit keys after it are that cheat's addresses. The entries "Lives", "35000" with value "0"
// and "35001" with value "x" give one cheat of two pokes, the second asking for its value. The
// tables are cleared even when no file is loaded.
void ReadGamePokes(const std::string &game) {
  ClearPokes();
  if (!PokeIni)
    return;
  int cheat = 0; // the cheat pokes go to; 0 before the first, -1 for one left out
  for (const auto &[key, value] : PokeIni->SectionEntries(game)) {
    if (!IsDigits(key)) {
      if (CheatCount == MaxCheats) {
        ++CheatsLeftOut;
        // Makes the pokes that follow be skipped. Otherwise they would be added to the last cheat
        // that did fit.
        cheat = -1;
      } else {
        cheat = ++CheatCount;
        CheatNames[cheat] = key;
      }
      continue;
    }
    const bool ask = value == "x";
    // Pokes before the first cheat and values that are neither digits nor a lower-case "x" are
    // dropped without being counted as left out.
    if (cheat <= 0 || (!ask && !IsDigits(value)))
      continue;
    if (PokeCount[cheat] == MaxPokesPerCheat) {
      ++PokesLeftOut;
      continue;
    }
    const int p = ++PokeCount[cheat];
    PokeAddr[cheat][p] = static_cast<uint16_t>(DigitsModulo(key, 65536));
    PokeValue[cheat][p] = ask ? XPokeValue : static_cast<uint8_t>(DigitsModulo(value, 256));
    PokeAsk[cheat][p] = ask ? 1 : 0;
  }
}

TForm4::TForm4(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("Form4");
  setWindowTitle(CheatsCaption);
  auto *layout = new QVBoxLayout(this);
  auto *gameLabel = new QLabel("Game List", this);
  GameListBox = new QListWidget(this);
  GameListBox->setObjectName("GameListBox");
  auto *pokesLabel = new QLabel("Pokes", this);
  PokeCheckListBox = new QListWidget(this);
  PokeCheckListBox->setObjectName("PokeCheckListBox");
  XPokeLabel = new QLabel("Enter val (0-255)", this);
  XPokeEdit = new QLineEdit("255", this);
  XPokeEdit->setObjectName("XPokeEdit");
  XPokeLabel->setBuddy(XPokeEdit);
  ApplyButton = new QPushButton("Apply selected cheats", this);
  ApplyButton->setObjectName("ApplyButton");

  layout->addWidget(gameLabel);
  layout->addWidget(GameListBox);
  layout->addWidget(pokesLabel);
  layout->addWidget(PokeCheckListBox);
  auto *valueRow = new QHBoxLayout;
  valueRow->addWidget(XPokeLabel);
  valueRow->addWidget(XPokeEdit);
  layout->addLayout(valueRow);
  layout->addWidget(ApplyButton);
  XPokeLabel->hide();
  XPokeEdit->hide();
  resize(320, 420);

  connect(GameListBox, &QListWidget::itemSelectionChanged, this, [this] { GameListBoxSelectionChange(); });
  // The click signal also covers a click on the row that is already current, and the row signal
  // covers the keyboard. Both lead to the same handler, which may safely run twice.
  connect(PokeCheckListBox, &QListWidget::itemClicked, this,
          [this](QListWidgetItem *item) { PokeCheckListBoxClick(PokeCheckListBox->row(item)); });
  connect(PokeCheckListBox, &QListWidget::currentRowChanged, this, [this](int row) { PokeCheckListBoxClick(row); });
  connect(XPokeEdit, &QLineEdit::editingFinished, this, [this] { XPokeEditEditingDone(); });
  connect(ApplyButton, &QPushButton::clicked, this, [this] { ApplyButtonClick(); });
  FormCreate();
}

void TForm4::GameListBoxSelectionChange() {
  XPokeLabel->hide();
  XPokeEdit->hide();
  QListWidgetItem *game = GameListBox->currentItem();
  // An item can be current without being selected, so both are checked. With no selection the
  // tables are emptied along with the list.
  if (game && game->isSelected())
    ReadGamePokes(game->data(Qt::UserRole).toByteArray().toStdString()); // clears the tables first
  else
    ClearPokes();
  PokeCheckListBox->clear();
  for (int k = 1; k <= CheatCount; ++k) {
    auto *item = new QListWidgetItem(QString::fromStdString(CheatNames[k]), PokeCheckListBox);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  const std::string leftOut = LeftOutText();
  if (!leftOut.empty()) {
    auto *item = new QListWidgetItem(QString::fromStdString(leftOut), PokeCheckListBox);
    // Without the selectable and checkable flags this line is only a notice. It must stay after
    // the cheats, since a list row plus 1 is the cheat's number.
    item->setFlags(Qt::ItemIsEnabled);
  }
}

// Row -1, sent when the list has no current row, becomes cheat 0, and the left-out notice becomes
// CheatCount + 1. Both fall outside the range and hide the value field.
void TForm4::PokeCheckListBoxClick(int row) {
  const int k = row + 1;
  bool asks = false;
  if (k >= 1 && k <= CheatCount)
    for (int p = 1; p <= MaxPokesPerCheat; ++p)
      asks = asks || PokeAsk[k][p] != 0;
  XPokeLabel->setVisible(asks);
  XPokeEdit->setVisible(asks);
}

void TForm4::XPokeEditEditingDone() {
  const std::string text = XPokeEdit->text().toStdString();
  uint32_t value = 0;
  for (char c : text)
    value = std::min<uint32_t>(value * 10 + static_cast<uint32_t>(c - '0'), 256); // 256: too big
  // The digit check also discards whatever the loop above made of other characters. "300" stops at
  // 256 and is refused, and the field then shows the last accepted value again.
  if (IsDigits(text) && value < 256)
    XPokeValue = static_cast<uint8_t>(value);
  else
    XPokeEdit->setText(QString::number(XPokeValue));
}

void TForm4::ApplyButtonClick() {
  // A value typed but not yet confirmed counts, as the user sees it.
  if (!XPokeEdit->isHidden())
    XPokeEditEditingDone();
  // The pokes write into the memory of the running machine, so emulation is held until all of them
  // are in place. A return added between here and ResumeEmulation would leave it paused.
  PauseEmulation();
  // Bounded by CheatCount, so the left-out notice is never taken for a cheat. Cheats are applied
  // from the top down, and where two write the same address the lower one wins.
  for (int i = 0; i < CheatCount && i < PokeCheckListBox->count(); ++i) {
    if (PokeCheckListBox->item(i)->checkState() != Qt::Checked)
      continue;
    const int k = i + 1;
    for (int p = 1; p <= PokeCount[k]; ++p)
      MemWriteByte(PokeAddr[k][p], PokeAsk[k][p] ? XPokeValue : PokeValue[k][p]);
  }
  ResumeEmulation();
  hide();
}

void CheatMenuClick() {
  // Loaded anew at each opening, so changes made to the file while the program runs are picked up.
  PokeIni = std::make_unique<IniFile>(ProgramDir + "poke.ini");
  if (!Form4)
    Form4 = new TForm4;
  Form4->GameListBox->clear();
  // The section name goes along as it is spelt: the file need not be UTF-8.
  for (const std::string &game : PokeIni->SectionNames()) {
    auto *item = new QListWidgetItem(QString::fromStdString(game), Form4->GameListBox);
    item->setData(Qt::UserRole, QByteArray::fromStdString(game));
  }
  if (Form1)
    MoveCheatsWindow(Form1->x(), Form1->y());
  Form4->show();
  Form4->raise();
  Form4->activateWindow();
}

// Does nothing until the window has been made. A main window at 100, 100 puts this one at 108,
// 150.
void MoveCheatsWindow(int mainLeft, int mainTop) {
  if (Form4)
    Form4->move(mainLeft + 8, mainTop + 50);
}
