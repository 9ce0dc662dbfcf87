// Painting on the Creator's image with the mouse: blocks of 12, 4 and one
// cell by the cells around the press, only once per press.
#include "border_fixture.h"

#include <QTableView>

namespace {

using kvtest::BorderWindows;

class BorderPainting : public BorderWindows {};

struct PaintCase {
  const char *what;
  std::vector<std::pair<int, uint8_t>> before; // runs of the line from tact 0
  int tact;
  Qt::MouseButton button;
  uint8_t current;
  int first, count; // the cells that change to the paint slot; count 0: none
};

TEST_F(BorderPainting, PressPaintsTheCellsTheRuleGives) {
  const PaintCase cases[] = {
      {"all Color 1: a block of 12", {{224, 1}}, 50, Qt::LeftButton, 2, 50, 12},
      {"again on the block: nothing", {{50, 1}, {12, 2}, {162, 1}}, 50, Qt::LeftButton, 2, 0, 0},
      {"beside the block: it grows by 4", {{50, 1}, {12, 2}, {162, 1}}, 62, Qt::LeftButton, 2, 62, 4},
      {"before a run of c: 4 in front of it", {{50, 1}, {12, 2}, {162, 1}}, 46, Qt::LeftButton, 2, 46, 4},
      {"after a run of c: one cell", {{30, 1}, {20, 2}, {174, 1}}, 50, Qt::LeftButton, 2, 50, 1},
      {"before a run of c: one cell", {{51, 1}, {20, 2}, {153, 1}}, 50, Qt::LeftButton, 2, 50, 1},
      {"the right button paints Background", {{224, 3}}, 100, Qt::RightButton, 2, 100, 12},
      {"Background current", {{224, 4}}, 20, Qt::LeftButton, 0, 20, 12},
      {"no condition holds", {{40, 1}, {3, 2}, {5, 3}, {176, 1}}, 41, Qt::LeftButton, 4, 0, 0},
      {"the middle button", {{224, 1}}, 50, Qt::MiddleButton, 2, 0, 0},
  };
  const int line = 40;
  for (const PaintCase &c : cases) {
    SCOPED_TRACE(c.what);
    ResetEditorState();
    std::vector<std::pair<int, uint8_t>> runs = c.before;
    int t = 0;
    for (const auto &[n, slot] : runs)
      for (int i = 0; i < n; ++i)
        BorderMap[line * BorderTacts + t++] = slot;
    DrawBorder(false);
    FBorder->CurColorComboBox->setCurrentIndex(c.current);
    std::vector<uint8_t> expected(BorderMap, BorderMap + BorderMapSize);
    const uint8_t paint = c.button == Qt::RightButton ? 0 : c.current;
    for (int i = 0; i < c.count; ++i)
      expected[static_cast<size_t>(line * BorderTacts + c.first + i)] = paint;
    PressOnImage(c.button, 4 * c.tact + 2, 2 * line + 1);
    EXPECT_EQ(std::vector<uint8_t>(BorderMap, BorderMap + BorderMapSize), expected);
    // The image shows the painted cells in the paint slot's colour, the rest as before.
    for (int tact = 0; tact < 200; ++tact)
      ASSERT_EQ(CellPixel(line, tact), BorderSlotScreenColor(expected[static_cast<size_t>(line * BorderTacts + tact)]))
          << "tact " << tact;
  }
}

TEST_F(BorderPainting, HoldingAndDraggingPaintsOnlyAtThePress) {
  SetLine(10, {{224, 1}});
  SetLine(11, {{224, 1}});
  DrawBorder(false);
  FBorder->CurColorComboBox->setCurrentIndex(3);
  PressOnImage(Qt::LeftButton, 4 * 20, 2 * 10, 4 * 150, 2 * 11);
  for (int t = 0; t < BorderTacts; ++t) {
    EXPECT_EQ(Cell(10, t), t >= 20 && t < 32 ? 3 : 1) << t;
    EXPECT_EQ(Cell(11, t), 1) << t;
  }
}

TEST_F(BorderPainting, QuickPressesDownAColumnEachPaintTheirLine) {
  // Qt delivers the second of two quick presses as a double click, the third
  // as a press again.
  for (int line = 10; line <= 12; ++line)
    SetLine(line, {{224, 1}});
  DrawBorder(false);
  FBorder->CurColorComboBox->setCurrentIndex(2);
  QWidget *w = FBorder->UpBorderImage;
  const QEvent::Type presses[] = {QEvent::MouseButtonPress, QEvent::MouseButtonDblClick, QEvent::MouseButtonPress};
  for (int i = 0; i < 3; ++i) {
    const QPointF at(4 * 50 + 2, 2 * (10 + i) + 1);
    QMouseEvent press(presses[i], at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }
  for (int line = 10; line <= 12; ++line)
    for (int t = 0; t < 200; ++t) {
      const uint8_t slot = t >= 50 && t < 62 ? 2 : 1;
      ASSERT_EQ(Cell(line, t), slot) << "line " << line << " tact " << t;
      ASSERT_EQ(CellPixel(line, t), BorderSlotScreenColor(slot)) << "line " << line << " tact " << t;
    }
  // A double click on the picture still opens one SCR dialog and paints nothing.
  const std::vector<uint8_t> before(BorderMap, BorderMap + BorderMapSize);
  const QPointF onPicture(10, 10);
  QMouseEvent dbl(QEvent::MouseButtonDblClick, onPicture, FBorder->Image1->mapToGlobal(onPicture), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(FBorder->Image1, &dbl);
  EXPECT_EQ(dialogs.Filters.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(BorderMap, BorderMap + BorderMapSize), before);
}

TEST_F(BorderPainting, EarlyTactsLookAtThePreviousLineEnd) {
  // Tact 5 of line 21 compares cells back to tact 208 of line 20: a short
  // run at that line's end stops the block.
  for (const uint8_t previousEnd : {uint8_t{1}, uint8_t{5}}) {
    SCOPED_TRACE(int(previousEnd));
    ResetEditorState();
    SetLine(20, {{213, 1}, {11, previousEnd}});
    SetLine(21, {{224, 1}});
    FBorder->CurColorComboBox->setCurrentIndex(2);
    PressOnImage(Qt::LeftButton, 4 * 5, 2 * 21);
    EXPECT_EQ(Cell(21, 5), previousEnd == 1 ? 2 : 1);
  }
  // Line 0 has nothing before it: those cells equal nothing, so no block there.
  ResetEditorState();
  SetLine(0, {{224, 1}});
  FBorder->CurColorComboBox->setCurrentIndex(2);
  PressOnImage(Qt::LeftButton, 4 * 5, 0);
  EXPECT_EQ(Cell(0, 5), 1);
  PressOnImage(Qt::LeftButton, 4 * 16, 0);
  EXPECT_EQ(Cell(0, 16), 2) << "from tact 16 on the line itself decides";
}

// A press (or the double click Qt makes of a quick second press) and its
// release at a point of the Creator's image, fractions of a pixel kept.
void ClickImageAt(QEvent::Type press, QPointF at) {
  QWidget *w = FBorder->UpBorderImage;
  QMouseEvent down(press, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(w, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &up);
}

TEST_F(BorderPainting, ClicksDownAColumnOfAFreshMapPaintLineZeroOnlyFromTact16) {
  // A block of 12 at tact t needs m(t-13) = m(t-16). Below tact 16 those are
  // the previous line's last cells; line 0 has none, and a cell before the
  // map equals nothing, so no step paints there. Line 0 may not start with a
  // short run, and no colour before it can be relied on.
  const struct {
    int tact;
    bool lineZero;
  } cases[] = {{0, false}, {11, false}, {12, false}, {15, false}, {16, true}, {180, true}, {199, true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.tact);
    ResetEditorState();
    DrawBorder(false);
    FBorder->CurColorComboBox->setCurrentIndex(1);
    for (int line = 0; line < BorderLines; ++line)
      ClickImageAt(line % 2 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress,
                   QPointF(4 * c.tact + 2, 2 * line + 1));
    for (int line = 0; line < BorderLines; ++line) {
      const bool painted = line > 0 || c.lineZero;
      for (int t = 0; t < BorderTacts; ++t) {
        const uint8_t slot = painted && t >= c.tact && t < c.tact + 12 ? 1 : 0;
        ASSERT_EQ(Cell(line, t), slot) << "line " << line << " tact " << t;
        // The pressed cells show on the image (the others may carry the guide lines).
        if (t >= c.tact && t < c.tact + 12 && t < 200) {
          ASSERT_EQ(CellPixel(line, t), BorderSlotScreenColor(slot)) << "line " << line << " tact " << t;
        }
      }
    }
  }
}

TEST_F(BorderPainting, APressAnywhereInsideACellPaintsFromThatCell) {
  // Scaled screens give positions in fractions of a pixel; a cell's last
  // fraction still belongs to it, at the image's edges too.
  const struct {
    int line, tact;
  } cells[] = {{0, 180}, {1, 20}, {150, 199}, {301, 199}, {301, 0}};
  const QPointF inside[] = {{0, 0}, {2, 1}, {3.5, 1.5}, {3.99, 1.99}};
  for (const auto &cell : cells)
    for (const QPointF &d : inside) {
      SCOPED_TRACE(testing::Message() << "line " << cell.line << " tact " << cell.tact << " + " << d.x() << ","
                                      << d.y());
      std::fill(std::begin(BorderMap), std::end(BorderMap), 3);
      DrawBorder(false);
      FBorder->CurColorComboBox->setCurrentIndex(2);
      ClickImageAt(QEvent::MouseButtonPress, QPointF(4 * cell.tact, 2 * cell.line) + d);
      for (int line = 0; line < BorderLines; ++line)
        for (int t = 0; t < BorderTacts; ++t)
          ASSERT_EQ(Cell(line, t), line == cell.line && t >= cell.tact && t < cell.tact + 12 ? 2 : 3)
              << "line " << line << " tact " << t;
    }
}

TEST_F(BorderPainting, ThePaintShowsInTheZoomGridColours) {
  SetLine(30, {{224, 1}});
  FBorder->CurColorComboBox->setCurrentIndex(4);
  PressOnImage(Qt::LeftButton, 4 * 60, 2 * 30);
  const QModelIndex painted = FZoom->GridModel->index(30, 65);
  EXPECT_EQ(FZoom->GridModel->data(painted, Qt::BackgroundRole).value<QColor>().rgb(), BorderSlotColor[4]);
  // Mouse painting leaves the zoom texts as they were.
  EXPECT_EQ(FZoom->CellText(66, 31).toStdString(), "0");
}

TEST_F(BorderPainting, LeftAndRightPressesAskTheZoomGridToRepaintTheMiddleDoesNot) {
  ShowBorderWindows();
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override {
      paints += e->type() == QEvent::Paint;
      return false;
    }
  } counter;
  QWidget *cells = FZoom->grid->viewport();
  cells->installEventFilter(&counter);
  FBorder->CurColorComboBox->setCurrentIndex(0);
  const struct {
    Qt::MouseButton button;
    bool repaint;
  } cases[] = {{Qt::LeftButton, true}, {Qt::RightButton, true}, {Qt::MiddleButton, false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.button);
    Settle();
    counter.paints = 0;
    // A press that changes no cell: all are Background, and so is the paint.
    PressOnImage(c.button, 4 * 50, 2 * 200);
    Settle();
    EXPECT_EQ(counter.paints > 0, c.repaint);
  }
  EXPECT_TRUE(std::all_of(std::begin(BorderMap), std::end(BorderMap), [](uint8_t v) { return v == 0; }));
  cells->removeEventFilter(&counter);
}

} // namespace
