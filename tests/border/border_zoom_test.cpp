// The zoom grid: typing, Click Mode, the line commands, and the two windows
// keeping in step.
#include "border_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>

namespace {

using kvtest::BorderWindows;

class BorderZoom : public BorderWindows {
protected:
  void SetUp() override {
    BorderWindows::SetUp();
    ShowBorderWindows();
  }
  static std::string Text(int col, int row) { return FZoom->CellText(col, row).toStdString(); }
  // The texts of a grid row as one string of digits (columns 1 to 224).
  static std::string RowTexts(int row) {
    std::string s;
    for (int c = 1; c <= BorderTacts; ++c)
      s += Text(c, row);
    return s;
  }
  static std::string LineDigits(int line) {
    std::string s;
    for (int t = 0; t < BorderTacts; ++t)
      s += static_cast<char>('0' + Cell(line, t));
    return s;
  }
  // Types text into the selected cell and ends the edit with Return; false
  // when no editor opened.
  static bool Type(int col, int row, const QString &text) {
    FZoom->SelectCell(col, row);
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, text.left(1));
    QApplication::sendEvent(FZoom->grid, &key);
    QLineEdit *editor = nullptr; // closed editors linger hidden until deleted
    for (QLineEdit *e : FZoom->grid->viewport()->findChildren<QLineEdit *>())
      if (e->isVisible())
        editor = e;
    if (!editor)
      return false;
    editor->setText(text);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    Settle(); // the delegate commits from a queued call
    return true;
  }
  // A mouse click on a grid cell.
  static void ClickCell(int col, int row) {
    const QModelIndex index = FZoom->GridModel->index(row - 1, col - 1);
    FZoom->grid->scrollTo(index);
    const QPointF at = FZoom->grid->visualRect(index).center();
    QWidget *vp = FZoom->grid->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
  }
  // Spoils one cell of the Creator's image, so a redraw of its line shows.
  static void SmudgeImage(int line, int tact) {
    FBorder->UpBorderImage->Picture.setPixel(4 * tact + 1, 2 * line + 1, qRgb(1, 2, 3));
  }
};

TEST_F(BorderZoom, TheGridShowsTheMapInItsColoursWithLineAndTactHeaders) {
  EXPECT_EQ(FZoom->windowTitle().toStdString(), "Border Zoom");
  EXPECT_EQ(FZoom->GridModel->rowCount(), 302);
  EXPECT_EQ(FZoom->GridModel->columnCount(), 224);
  EXPECT_EQ(FZoom->GridModel->headerData(301, Qt::Vertical, Qt::DisplayRole).toInt(), 301);
  EXPECT_EQ(FZoom->GridModel->headerData(223, Qt::Horizontal, Qt::DisplayRole).toInt(), 223);
  SetLine(12, {{100, 2}, {100, 0}, {24, 7}});
  FBorder->BgrndComboBox->setCurrentIndex(4); // Color 5
  Settle();
  auto colour = [](int col, int row) {
    return FZoom->GridModel->data(FZoom->GridModel->index(row - 1, col - 1), Qt::BackgroundRole).value<QColor>().rgb();
  };
  EXPECT_EQ(colour(1, 13), BorderSlotColor[2]);
  EXPECT_EQ(colour(150, 13), BorderSlotColor[5]) << "Background cells in the background's colour";
  EXPECT_EQ(colour(224, 13), qRgb(0, 0, 0));
  EXPECT_EQ(Text(1, 13) + Text(150, 13) + Text(224, 13), "207");
  // A colour change in the Creator recolours the grid.
  FBorder->ColorBox(2)->setCurrentIndex(4);
  EXPECT_EQ(colour(1, 13), qRgb(0, 0xC8, 0));
  // The selected column's and row's headers are marked.
  FZoom->SelectCell(30, 40);
  EXPECT_EQ(FZoom->GridModel->headerData(29, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_EQ(FZoom->GridModel->headerData(39, Qt::Vertical, Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
  EXPECT_FALSE(FZoom->GridModel->headerData(28, Qt::Horizontal, Qt::BackgroundRole).isValid());
}

TEST_F(BorderZoom, TypedDigitsSetTheCellAndRedrawTheCreatorsLine) {
  SetLine(20, {{224, 1}});
  DrawBorder(false);
  const struct {
    const char *typed;
    uint8_t cell; // what tact 9 of line 20 holds after
  } cases[] = {{"3", 3}, {"7", 7}, {"0", 0}, {"x", 0}, {"12", 0}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(Type(10, 21, c.typed));
    EXPECT_EQ(Cell(20, 9), c.cell);
    EXPECT_EQ(Text(10, 21), c.typed) << "the text stays as typed";
    EXPECT_EQ(CellPixel(20, 9), BorderSlotScreenColor(c.cell));
  }
  EXPECT_EQ(Cell(20, 8), 1);
  EXPECT_EQ(Cell(20, 10), 1);
}

TEST_F(BorderZoom, ClickModePaintsByClickInsteadOfTypingAndIsRemembered) {
  FZoom->PixsSpin->setValue(5);
  FBorder->CurColorComboBox->setCurrentIndex(4);
  ClickCell(10, 50);
  EXPECT_EQ(LineDigits(49), std::string(224, '0')) << "no painting while Click Mode is off";
  FZoom->ClickModeBox->setChecked(true);
  EXPECT_TRUE(IniFile((dir / "kstv.ini").string()).ReadBool("BORDER", "CLICKMODE", false));
  EXPECT_FALSE(Type(10, 50, "3")) << "no typing in Click Mode";

  ClickCell(10, 50);
  EXPECT_EQ(LineDigits(49), std::string(9, '0') + "44444" + std::string(210, '0'));
  EXPECT_EQ(RowTexts(50), LineDigits(49));
  EXPECT_EQ(CellPixel(49, 13), BorderSlotColor[4]);
  // Near the end the cells stop at tact 223.
  ClickCell(222, 50);
  EXPECT_EQ(LineDigits(49).substr(218), "000444");
  EXPECT_EQ(RowTexts(50).substr(218), "000444");

  // The setting survives a restart; turned off, typing works again.
  Restart();
  ShowBorderWindows();
  EXPECT_TRUE(FZoom->ClickModeBox->isChecked());
  EXPECT_TRUE(BorderClickMode);
  EXPECT_FALSE(Type(3, 3, "5"));
  FZoom->ClickModeBox->setChecked(false);
  EXPECT_FALSE(IniFile((dir / "kstv.ini").string()).ReadBool("BORDER", "CLICKMODE", true));
  EXPECT_TRUE(Type(3, 3, "5"));
  EXPECT_EQ(Cell(2, 2), 5);
}

TEST_F(BorderZoom, FillCellsWorksWithOrWithoutClickModeAndRefreshesTheTexts) {
  FZoom->PixsSpin->setValue(5);
  FBorder->CurColorComboBox->setCurrentIndex(2);
  FZoom->SelectCell(222, 7);
  FZoom->FillCells->click();
  EXPECT_EQ(LineDigits(6).substr(219), "00222");
  SetLine(100, {{224, 3}}); // a change the grid's texts have not seen yet
  Settle();                 // the queued refresh
  EXPECT_EQ(RowTexts(101), std::string(224, '3'));
}

TEST_F(BorderZoom, ShiftsKeepTheEdgeCell) {
  SetLine(30, {{1, 1}, {1, 2}, {220, 0}, {1, 3}, {1, 4}});
  FZoom->SelectCell(100, 31);
  FZoom->MoveLeftButton->click();
  EXPECT_EQ(LineDigits(30), "2" + std::string(220, '0') + "344");
  FZoom->MoveRightButton->click();
  EXPECT_EQ(LineDigits(30), "22" + std::string(220, '0') + "34");
  Settle();
  EXPECT_EQ(RowTexts(31), LineDigits(30));
}

TEST_F(BorderZoom, CopyAndPasteCarryTheLineAndItsTexts) {
  // Before any Copy the buffer is a line of Background.
  SetLine(40, {{224, 6}});
  FZoom->SelectCell(1, 41);
  FZoom->PasteButton->click();
  EXPECT_EQ(LineDigits(40), std::string(224, '0'));
  EXPECT_EQ(RowTexts(41), std::string(224, '0'));

  SetLine(50, {{100, 5}, {124, 2}});
  DrawBorder(true);
  Settle();
  ASSERT_TRUE(Type(1, 51, "x")); // a text that is no slot travels with the line
  FZoom->SelectCell(1, 51);
  FZoom->CopyButton->click();
  FZoom->SelectCell(7, 61);
  SmudgeImage(60, 3);
  FZoom->PasteButton->click();
  EXPECT_EQ(LineDigits(60), LineDigits(50));
  EXPECT_EQ(Text(1, 61), "x");
  EXPECT_EQ(Text(101, 61), "2");
  EXPECT_EQ(CellPixel(60, 3), BorderSlotColor[5]);
}

TEST_F(BorderZoom, ClearLineClearsAndMovesDownWithoutPainting) {
  FZoom->ClickModeBox->setChecked(true);
  FBorder->CurColorComboBox->setCurrentIndex(3);
  SetLine(9, {{224, 4}});
  FZoom->SelectCell(5, 10);
  FZoom->ClearButton->click();
  EXPECT_EQ(LineDigits(9), std::string(224, '0'));
  EXPECT_EQ(RowTexts(10), std::string(224, '0'));
  EXPECT_EQ(FZoom->Row(), 11);
  EXPECT_EQ(LineDigits(10), std::string(224, '0')) << "the move paints nothing";
  // On the last row the selection stays.
  SetLine(301, {{224, 2}});
  FZoom->SelectCell(5, 302);
  FZoom->ClearButton->click();
  EXPECT_EQ(LineDigits(301), std::string(224, '0'));
  EXPECT_EQ(FZoom->Row(), 302);
}

TEST_F(BorderZoom, FillSegmentFillsTheRunThroughTheSelectedCell) {
  const struct {
    const char *what;
    std::vector<std::pair<int, uint8_t>> runs;
    int tact;
    std::string after;
  } cases[] = {
      {"a run in the middle", {{10, 1}, {11, 2}, {203, 1}}, 15, std::string(10, '1') + std::string(11, '5') + std::string(203, '1')},
      {"the first run", {{6, 2}, {218, 1}}, 0, std::string(6, '5') + std::string(218, '1')},
      {"the last run", {{200, 1}, {24, 2}}, 223, std::string(200, '1') + std::string(24, '5')},
      {"a run of the current slot", {{50, 5}, {174, 1}}, 20, std::string(50, '5') + std::string(174, '1')},
  };
  FBorder->CurColorComboBox->setCurrentIndex(5);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditorState();
    SetLine(77, c.runs);
    DrawBorder(false);
    SmudgeImage(77, 100);
    FZoom->SelectCell(c.tact + 1, 78);
    FZoom->FillButton->click();
    EXPECT_EQ(LineDigits(77), c.after);
    EXPECT_NE(CellPixel(77, 100), qRgb(1, 2, 3)) << "the line is drawn again";
  }
  // The filled cells' texts follow at once.
  EXPECT_EQ(Text(21, 78), "5");
}

TEST_F(BorderZoom, FillPolygonFollowsOneRunPerLineUntilNoneIsUnderTheSpan) {
  std::fill(std::begin(BorderMap), std::end(BorderMap), 1);
  auto zeros = [](int line, int first, int last) {
    for (int t = first; t <= last; ++t)
      BorderMap[line * BorderTacts + t] = 0;
  };
  zeros(99, 0, 10);   // beside the span above: not reached
  zeros(100, 50, 60);
  zeros(101, 45, 70); // the selected line
  zeros(102, 58, 58); // narrows to one cell
  zeros(103, 55, 80); // widens again under it
  zeros(104, 90, 95); // nothing under the span 55..80: the fill stops here
  zeros(105, 60, 65); // beyond the stop: kept
  DrawBorder(false);
  FBorder->CurColorComboBox->setCurrentIndex(3);
  FZoom->SelectCell(48, 102);
  FZoom->FillPolygonButton->click();
  auto line = [](int first, int last, char inside, char outside = '1') {
    std::string s(224, outside);
    for (int t = first; t <= last; ++t)
      s[static_cast<size_t>(t)] = inside;
    return s;
  };
  EXPECT_EQ(LineDigits(99), line(0, 10, '0'));
  EXPECT_EQ(LineDigits(100), line(50, 60, '3'));
  EXPECT_EQ(LineDigits(101), line(45, 70, '3'));
  EXPECT_EQ(LineDigits(102), line(58, 58, '3'));
  EXPECT_EQ(LineDigits(103), line(55, 80, '3'));
  EXPECT_EQ(LineDigits(104), line(90, 95, '0'));
  EXPECT_EQ(LineDigits(105), line(60, 65, '0'));
  EXPECT_EQ(Text(56, 104), "3") << "each filled row's texts at once";
  EXPECT_EQ(CellPixel(103, 80), BorderSlotColor[3]) << "and its Creator line";
}

} // namespace
