// The Border Zoom window: the grid, its colours and headers, typing, Click
// Mode and the line commands.
#include "border/border_zoom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "border/border_creator.h"
#include "machine/ini_file.h"
#include "machine/settings.h"

// The line Copy stored for Paste. FormCreate fills it with 0, so Paste before any Copy turns a
// line into background.
uint8_t BorderLineBuffer[BorderTacts] = {};
// The cell texts that belong to BorderLineBuffer, kept so that typed text naming no slot travels
// with the line.
QString BorderLineTexts[BorderTacts];
// The checkbox's state; ApplyClickMode has to run after each change to bring the grid into line
// with it.
bool BorderClickMode = false;

namespace {

// Kept apart from BorderMap because a cell may show text that names no slot. Code that changes the
// map must therefore refresh the texts too, at once or through QueueBorderGridUpdate.
QString GridTexts[BorderMapSize]; // cell texts by map index; "0".."7" unless typed otherwise

const QColor kYellow(0xFF, 0xFF, 0x00);

// Line and tact count from 0 and are not checked. The window's own methods count col and row from
// 1 and subtract 1 before coming here.
QString &TextAt(int line, int tact) { return GridTexts[line * BorderTacts + tact]; }

// The panel's buttons from left to right.
struct ZoomButton {
  const char *Name;
  const char *Caption;
  const char *Hint;
  void (TFZoom::*Click)();
};
// The order must match the array of button pointers in the constructor, which is filled by
// position.
const ZoomButton kZoomButtons[] = {
    {"ClearButton", "Clear Line", "Fill line with border color", &TFZoom::ClearButtonClick},
    {"FillButton", "Fill Segment", "Fill part of the line with current color", &TFZoom::FillButtonClick},
    {"FillPolygonButton", "Fill Polygon", "Fill polygon with current color", &TFZoom::FillPolygonButtonClick},
    {"FillCells", "Fill Cells", "Fill N tacts (cells) with current color", &TFZoom::FillCellsClick},
    {"MoveLeftButton", "<<", "Shift line 1 tact left", &TFZoom::MoveLeftButtonClick},
    {"MoveRightButton", ">>", "Shift line 1 tact right", &TFZoom::MoveRightButtonClick},
    {"CopyButton", "Copy", "Copy current line to buffer", &TFZoom::CopyButtonClick},
    {"PasteButton", "Paste", "Paste 1 line from buffer", &TFZoom::PasteButtonClick},
};

} // namespace

// Returns a reference to a static string, so it stays valid after the call. A map value above 7
// reads "0", like the background it is shown as.
const QString &BorderSlotText(uint8_t value) {
  static const QString digits[8] = {"0", "1", "2", "3", "4", "5", "6", "7"};
  return digits[BorderEffectiveSlot(value)];
}

// ---- The grid's model ----

int BorderGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : BorderLines; }
// A table's cells have no children, so a valid parent gets no columns, and likewise no rows.
int BorderGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : BorderTacts; }

// Text comes from GridTexts and colours from BorderMap, so the two can differ for a while after a
// change to only one of them.
QVariant BorderGridModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid())
    return {};
  const int line = index.row(), tact = index.column();
  switch (role) {
  case Qt::DisplayRole:
  case Qt::EditRole:
    return TextAt(line, tact);
  case Qt::BackgroundRole:
    // The colour always comes from the map, never from the text.
    return QColor(BorderSlotScreenColor(BorderMap[line * BorderTacts + tact]));
  case Qt::ForegroundRole:
    // White text on dark cells, black on light ones. Normal blue has a grey value of 31 and gets
    // white; normal magenta has 127 and gets black.
    return qGray(BorderSlotScreenColor(BorderMap[line * BorderTacts + tact])) < 100 ? QColor(Qt::white)
                                                                                    : QColor(Qt::black);
  case Qt::TextAlignmentRole:
    return Qt::AlignCenter;
  default:
    return {};
  }
}

// Stores the text first, because gridEditingDone reads it back from the cell to decide whether the
// map changes. Any text is accepted, so the result is true even when the map stays as it was.
bool BorderGridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
  if (!index.isValid() || role != Qt::EditRole)
    return false;
  TextAt(index.row(), index.column()) = value.toString();
  emit dataChanged(index, index);
  // FZoom is null until the window's constructor has returned. The column and row are raised by 1
  // for the window's counting.
  if (FZoom)
    FZoom->gridEditingDone(index.column() + 1, index.row() + 1);
  return true;
}

// Numbers start at 0, so a line number in the export check's message can be looked up here
// directly.
QVariant BorderGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  switch (role) {
  case Qt::DisplayRole:
    return section; // the line or the tact number
  case Qt::TextAlignmentRole:
    return Qt::AlignCenter;
  case Qt::BackgroundRole: {
    const int current = orientation == Qt::Horizontal ? CurrentColumn : CurrentRow;
    return section == current ? QVariant(kYellow) : QVariant();
  }
  default:
    return {};
  }
}

Qt::ItemFlags BorderGridModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (Editable)
    f |= Qt::ItemIsEditable;
  return f;
}

// Announces whole rows, from tact 0 to 223. Both row numbers count from 0 and belong to the range.
void BorderGridModel::CellsChanged(int firstRow, int lastRow) {
  emit dataChanged(index(firstRow, 0), index(lastRow, BorderTacts - 1));
}

void BorderGridModel::HeaderChanged(Qt::Orientation orientation, int section) {
  emit headerDataChanged(orientation, section, section);
}

// ---- The window ----

TFZoom::TFZoom() {
  setObjectName("FZoom");
  setWindowTitle("Border Zoom");
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto *panel = new QWidget(this);
  panel->setObjectName("Panel1");
  panel->setFixedHeight(88);
  auto *row = new QHBoxLayout(panel);
  // Same order as kZoomButtons: the loop stores its n-th button through the n-th pointer, so a new
  // button needs a place in both.
  QPushButton **buttons[] = {&ClearButton, &FillButton, &FillPolygonButton, &FillCells,
                             &MoveLeftButton, &MoveRightButton, &CopyButton, &PasteButton};
  int i = 0;
  for (const ZoomButton &b : kZoomButtons) {
    auto *button = new QPushButton(b.Caption, panel);
    button->setObjectName(b.Name);
    button->setToolTip(b.Hint);
    button->setFixedSize(75, 44);
    // Without focus on the buttons, the grid keeps the keyboard while they are used.
    button->setFocusPolicy(Qt::NoFocus);
    connect(button, &QPushButton::clicked, this, b.Click);
    row->addWidget(button);
    *buttons[i++] = button;
  }
  ClickModeBox = new QCheckBox("Click Mode", panel);
  ClickModeBox->setObjectName("ClickModeBox");
  ClickModeBox->setToolTip("Fill border with current color (number of tacts is selected below) by mouse click "
                           "instead of typing values into cells");
  ClickModeBox->setFocusPolicy(Qt::NoFocus);
  PixsSpin = new QSpinBox(panel);
  PixsSpin->setObjectName("PixsSpin");
  PixsSpin->setRange(1, BorderTacts);
  PixsSpin->setValue(1);
  PixsSpin->setToolTip("Number of tacts (cells) to use then in click mode or fill cells button");
  PixsSpin->setFocusPolicy(Qt::ClickFocus);
  auto *clickColumn = new QVBoxLayout();
  clickColumn->addWidget(ClickModeBox);
  clickColumn->addWidget(PixsSpin);
  row->addLayout(clickColumn);

  Label8 = new QLabel("Current Color", panel);
  Label8->setObjectName("Label8");
  CurColorComboBox = new QComboBox(panel);
  CurColorComboBox->setObjectName("CurColorComboBox");
  CurColorComboBox->setFocusPolicy(Qt::NoFocus);
  // An item's index is its slot number, 0 to 6, and is used as such when the selection changes.
  // Black, slot 7, is not offered here.
  CurColorComboBox->addItem("Background");
  for (int k = 1; k <= 6; ++k)
    CurColorComboBox->addItem(QString("Color %1").arg(k));
  CurColorComboBox->setCurrentIndex(1);
  auto *colourColumn = new QVBoxLayout();
  colourColumn->addWidget(Label8);
  colourColumn->addWidget(CurColorComboBox);
  row->addLayout(colourColumn);
  row->addStretch(1);
  outer->addWidget(panel);

  GridModel = new BorderGridModel(this);
  grid = new QTableView(this);
  grid->setObjectName("grid");
  grid->setModel(GridModel);
  grid->horizontalHeader()->setMinimumSectionSize(8);
  grid->verticalHeader()->setMinimumSectionSize(8);
  grid->horizontalHeader()->setDefaultSectionSize(28);
  grid->verticalHeader()->setDefaultSectionSize(14);
  grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid->horizontalHeader()->setHighlightSections(false);
  grid->verticalHeader()->setHighlightSections(false);
  grid->setShowGrid(true);
  grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid->setTabKeyNavigation(false);
  grid->setFocusPolicy(Qt::ClickFocus); // no tab stop
  QPalette pal = grid->palette();
  pal.setColor(QPalette::Highlight, kYellow);
  pal.setColor(QPalette::HighlightedText, Qt::black);
  grid->setPalette(pal);
  outer->addWidget(grid, 1);

  // Filling hangs on the click signal and not on the change of the current cell, so moving by
  // keyboard or by SelectCell paints nothing.
  connect(grid, &QTableView::clicked, this, &TFZoom::gridClick);
  // Must come after setModel, which gives the view a new selection model; a connection to an
  // earlier one would not see the grid's changes.
  connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex &now, const QModelIndex &before) {
            // Keeps the yellow header marks on the selected column and row.
            const int oldColumn = GridModel->CurrentColumn, oldRow = GridModel->CurrentRow;
            GridModel->CurrentColumn = now.isValid() ? now.column() : 0;
            GridModel->CurrentRow = now.isValid() ? now.row() : 0;
            // Both the section that loses the mark and the one that gains it need a repaint. A
            // move within one column leaves the column header alone.
            if (oldColumn != GridModel->CurrentColumn) {
              GridModel->HeaderChanged(Qt::Horizontal, oldColumn);
              GridModel->HeaderChanged(Qt::Horizontal, GridModel->CurrentColumn);
            }
            if (oldRow != GridModel->CurrentRow) {
              GridModel->HeaderChanged(Qt::Vertical, oldRow);
              GridModel->HeaderChanged(Qt::Vertical, GridModel->CurrentRow);
            }
            (void)before;
          });
  connect(ClickModeBox, &QCheckBox::toggled, this, &TFZoom::ClickModeBoxChange);
  connect(CurColorComboBox, &QComboBox::currentIndexChanged, this, &TFZoom::CurColorComboBoxChange);
  // Done after the connection above, so the header marks follow this first selection too.
  grid->setCurrentIndex(GridModel->index(0, 0));
}

// Needs the Creator's start-up to have run, since it takes over BorderCurrentSlot. The numbers
// below serve when there are no settings or a key is absent.
void TFZoom::FormCreate() {
  std::fill(std::begin(BorderLineBuffer), std::end(BorderLineBuffer), 0);
  for (QString &t : BorderLineTexts)
    t = BorderSlotText(0);
  for (QString &t : GridTexts)
    t = BorderSlotText(0);
  int left = 200, top = 200, width = 1227, height = 773;
  bool clickMode = false;
  if (SettingsIni) {
    left = SettingsIni->ReadInteger("BORDER", "ZOOMWINX", 200);
    top = SettingsIni->ReadInteger("BORDER", "ZOOMWINY", 200);
    width = SettingsIni->ReadInteger("BORDER", "ZOOMWIDTH", 1227);
    height = SettingsIni->ReadInteger("BORDER", "ZOOMHEIGHT", 773);
    clickMode = SettingsIni->ReadBool("BORDER", "CLICKMODE", false);
  }
  move(left, top);
  resize(width, height);
  BorderClickMode = clickMode;
  {
    // With signals on, setChecked could run ClickModeBoxChange, which writes the setting back and
    // moves the focus. ApplyClickMode is called directly instead.
    const QSignalBlocker quiet(ClickModeBox);
    ClickModeBox->setChecked(clickMode);
  }
  ApplyClickMode();
  {
    // Blocked so that showing the slot already chosen does not run the change handler and select
    // it again.
    const QSignalBlocker quiet(CurColorComboBox);
    CurColorComboBox->setCurrentIndex(BorderCurrentSlot);
  }
  ShowColourLabel(Label8, CurrentSlotLabelColour(BorderCurrentSlot));
}

// Only stores the window's place and size; nothing is freed. Click Mode is absent because
// ClickModeBoxChange writes it at each change.
void TFZoom::FormDestroy() {
  if (!SettingsIni)
    return;
  SettingsIni->WriteInteger("BORDER", "ZOOMWINX", x());
  SettingsIni->WriteInteger("BORDER", "ZOOMWINY", y());
  SettingsIni->WriteInteger("BORDER", "ZOOMWIDTH", width());
  SettingsIni->WriteInteger("BORDER", "ZOOMHEIGHT", height());
}

// Counts from 1, as Row does, and gives 1 when no cell is current, so callers can use the result
// as an index after subtracting 1.
int TFZoom::Col() const { return grid->currentIndex().isValid() ? grid->currentIndex().column() + 1 : 1; }
int TFZoom::Row() const { return grid->currentIndex().isValid() ? grid->currentIndex().row() + 1 : 1; }

// Out-of-range values go to the nearest cell: column 0 becomes 1 and row 400 becomes 302.
void TFZoom::SelectCell(int col, int row) {
  col = std::clamp(col, 1, BorderTacts);
  row = std::clamp(row, 1, BorderLines);
  grid->setCurrentIndex(GridModel->index(row - 1, col - 1));
}

const QString &TFZoom::CellText(int col, int row) const { return TextAt(row - 1, col - 1); }

// Changes the shown text alone; the map and the Creator's image stay as they are.
void TFZoom::SetCellText(int col, int row, const QString &text) {
  TextAt(row - 1, col - 1) = text;
  GridModel->CellsChanged(row - 1, row - 1);
}

// Replaces every text by its cell's slot digit, so typed text that named no slot is lost.
void TFZoom::LoadTextsFromMap() {
  for (int t = 0; t < BorderTacts; ++t)
    for (int l = 0; l < BorderLines; ++l)
      TextAt(l, t) = BorderSlotText(BorderMap[l * BorderTacts + t]);
  GridModel->CellsChanged(0, BorderLines - 1);
}

void TFZoom::RepaintGrid() { grid->viewport()->update(); }

// The same for one line, counted from 0, leaving typed text in the other lines alone.
void TFZoom::LineTextsFromMap(int line) {
  for (int t = 0; t < BorderTacts; ++t)
    TextAt(line, t) = BorderSlotText(BorderMap[line * BorderTacts + t]);
  GridModel->CellsChanged(line, line);
}

// Sets the model's flag and the view's triggers together, so that in Click Mode neither a key nor
// a double click opens an editor.
void TFZoom::ApplyClickMode() {
  GridModel->Editable = !BorderClickMode;
  grid->setEditTriggers(BorderClickMode ? QAbstractItemView::NoEditTriggers
                                        : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                              QAbstractItemView::AnyKeyPressed);
}

void TFZoom::gridEditingDone(int col, int row) {
  if (col < 1 || col > BorderTacts || row < 1 || row > BorderLines)
    return;
  // Only a slot digit changes the cell; any other text stays as typed alone.
  const QString text = CellText(col, row).trimmed();
  // Typing " 3 " sets the cell to slot 3 because the blanks are trimmed for this test; "8" or "12"
  // leaves the map alone.
  if (text.size() != 1 || text[0] < QChar('0') || text[0] > QChar('7'))
    return;
  BorderMap[(row - 1) * BorderTacts + col - 1] = static_cast<uint8_t>(text[0].unicode() - '0');
  DrawBorderLine(row - 1);
  GridModel->CellsChanged(row - 1, row - 1);
}

// Starts at the current cell, not at the whole selection, and writes map and texts side by side so
// that they agree.
void TFZoom::FillFromSelection() {
  const int c = Col(), r = Row();
  int n = PixsSpin->value();
  // Cuts the run at the line's end, so it cannot spill into the next line of the map. At column
  // 220 with 10 cells, 229 exceeds 224 and n becomes 5, for columns 220 to 224.
  if (c + n - 1 > BorderTacts)
    n = BorderTacts + 1 - c;
  for (int i = 0; i < n; ++i) {
    BorderMap[(r - 1) * BorderTacts + c - 1 + i] = BorderCurrentSlot;
    TextAt(r - 1, c - 1 + i) = BorderSlotText(BorderCurrentSlot);
  }
  GridModel->CellsChanged(r - 1, r - 1);
  DrawBorderLine(r - 1);
  QueueBorderGridUpdate();
}

void TFZoom::gridClick() {
  if (BorderClickMode)
    FillFromSelection();
}

// Fills whether Click Mode is on or off, unlike gridClick.
void TFZoom::FillCellsClick() {
  FillFromSelection();
  grid->setFocus();
}

// Empties the current line and steps down one, so repeated presses clear line after line. On the
// last line the selection stays.
void TFZoom::ClearButtonClick() {
  const int r = Row();
  for (int t = 0; t < BorderTacts; ++t) {
    BorderMap[(r - 1) * BorderTacts + t] = SlotBackground;
    TextAt(r - 1, t) = BorderSlotText(SlotBackground);
  }
  GridModel->CellsChanged(r - 1, r - 1);
  DrawBorderLine(r - 1);
  // Moving the selection is no click: it paints nothing in Click Mode.
  if (r < BorderLines)
    SelectCell(Col(), r + 1);
  grid->setFocus();
}

// Paints the unbroken run of old around t in one line and returns its ends, both included. The
// cell at t is painted without a test, so the caller must pass a t that holds old. Raw values are
// compared: a 9 does not match a 0, though both show the background.
void TFZoom::FillPolygonRun(int line, int t, uint8_t old, int &first, int &last) {
  uint8_t *cells = &BorderMap[line * BorderTacts];
  const uint8_t now = BorderCurrentSlot;
  const QString &digit = BorderSlotText(now);
  // To the right from t, then to the left of it, while the cells hold old.
  int right = t;
  for (;;) {
    cells[right] = now;
    TextAt(line, right) = digit;
    // The line's end is tested before the next cell is read, since that cell would belong to the
    // next line.
    if (right + 1 > BorderTacts - 1 || cells[right + 1] != old)
      break;
    ++right;
  }
  int left = t;
  while (left - 1 >= 0 && cells[left - 1] == old) {
    --left;
    cells[left] = now;
    TextAt(line, left) = digit;
  }
  first = left;
  last = right;
  GridModel->CellsChanged(line, line);
  DrawBorderLine(line);
}

// Gives the leftmost cell holding old between first and last, both included, or -1. This decides
// which run FillPolygonButtonClick follows when several touch.
int TFZoom::FindPolygonSeed(int line, int first, int last, uint8_t old) const {
  for (int t = first; t <= last; ++t)
    if (BorderMap[line * BorderTacts + t] == old)
      return t;
  return -1;
}

void TFZoom::FillButtonClick() {
  const int line = Row() - 1, t = Col() - 1;
  int first, last;
  // The old value is read before the call, as the run overwrites the cell it came from.
  FillPolygonRun(line, t, BorderMap[line * BorderTacts + t], first, last);
  grid->setFocus();
}

// Fills the run at the current cell, then goes up and down one line at a time, each time looking
// for old only within the span just painted. It follows one run per line. With 50 to 80 painted
// and old cells at 70 to 90 in the next line, the seed is 70, 70 to 90 is painted, and the line
// after is searched from 70 to 90.
void TFZoom::FillPolygonButtonClick() {
  const int line = Row() - 1, t = Col() - 1;
  const uint8_t old = BorderMap[line * BorderTacts + t];
  int first, last;
  FillPolygonRun(line, t, old, first, last);
  for (int step : {-1, 1}) {
    // Each direction starts again from the first line's span, as the walk upwards has changed its
    // own copy.
    int spanFirst = first, spanLast = last;
    for (int l = line + step; l >= 0 && l < BorderLines; l += step) {
      const int seed = FindPolygonSeed(l, spanFirst, spanLast, old);
      // The first line without a touching cell ends this direction, even if old cells turn up
      // farther on.
      if (seed < 0)
        break;
      FillPolygonRun(l, seed, old, spanFirst, spanLast);
    }
  }
  grid->setFocus();
}

void TFZoom::MoveLeftButtonClick() {
  uint8_t *cells = &BorderMap[(Row() - 1) * BorderTacts];
  // Goes upwards so that each cell is read before it is overwritten. Tact 223 keeps its value and
  // is not filled from tact 0: 1 2 3 at the end becomes 2 3 3.
  for (int t = 0; t < BorderTacts - 1; ++t)
    cells[t] = cells[t + 1];
  DrawBorderLine(Row() - 1);
  // Shows the moved colours from the map; the texts have not moved yet and follow with the queued
  // update.
  RepaintGrid();
  QueueBorderGridUpdate();
  grid->setFocus();
}

void TFZoom::MoveRightButtonClick() {
  uint8_t *cells = &BorderMap[(Row() - 1) * BorderTacts];
  // Goes downwards, or tact 0 would be copied along the whole line. Tact 0 keeps its value, so it
  // ends up in tact 1 as well.
  for (int t = BorderTacts - 1; t > 0; --t)
    cells[t] = cells[t - 1];
  DrawBorderLine(Row() - 1);
  RepaintGrid();
  QueueBorderGridUpdate();
  grid->setFocus();
}

// Takes slots and texts of the whole line, whatever part of it is selected. The buffer holds one
// line, so each Copy replaces the last.
void TFZoom::CopyButtonClick() {
  const int line = Row() - 1;
  for (int t = 0; t < BorderTacts; ++t) {
    BorderLineBuffer[t] = BorderMap[line * BorderTacts + t];
    BorderLineTexts[t] = TextAt(line, t);
  }
  grid->setFocus();
}

// Overwrites the whole current line. The selection stays, and the buffer is kept for further
// pastes.
void TFZoom::PasteButtonClick() {
  const int line = Row() - 1;
  for (int t = 0; t < BorderTacts; ++t) {
    BorderMap[line * BorderTacts + t] = BorderLineBuffer[t];
    TextAt(line, t) = BorderLineTexts[t];
  }
  GridModel->CellsChanged(line, line);
  DrawBorderLine(line);
  grid->setFocus();
}

// The setting is written at once, so it does not depend on FormDestroy. The flag has to be set
// before ApplyClickMode, which reads it.
void TFZoom::ClickModeBoxChange() {
  BorderClickMode = ClickModeBox->isChecked();
  if (SettingsIni)
    SettingsIni->WriteBool("BORDER", "CLICKMODE", BorderClickMode);
  ApplyClickMode();
  grid->setFocus();
}

void TFZoom::CurColorComboBoxChange() { SelectCurrentBorderSlot(CurColorComboBox->currentIndex()); }
