// The Border Zoom window: the map as a grid of one cell per tact and one row
// per line, each cell coloured like the border and showing its slot digit,
// with line commands and Click Mode. Every change redraws the line in the
// Creator. GUI thread only.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>

#include <vector>

#include "border/border_editor.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

// The grid's cells: model row r is grid row r + 1 (line r), model column c
// grid column c + 1 (tact c); the headers are the fixed row and column.
class BorderGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  using QAbstractTableModel::QAbstractTableModel;
  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role) override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  void CellsChanged(int firstRow, int lastRow);
  void HeaderChanged(Qt::Orientation orientation, int section);

  bool Editable = true;       // cells take typing (Click Mode off)
  int CurrentRow = 0;         // model row and column of the selected cell
  int CurrentColumn = 0;
};

class TFZoom : public QWidget {
  Q_OBJECT
public:
  TFZoom();

  void FormCreate();
  // Writes the window's place and size to [BORDER].
  void FormDestroy();

  void ClearButtonClick();
  void FillButtonClick();
  void FillPolygonButtonClick();
  void FillCellsClick();
  void MoveLeftButtonClick();
  void MoveRightButtonClick();
  void CopyButtonClick();
  void PasteButtonClick();
  void ClickModeBoxChange();
  void CurColorComboBoxChange();
  void gridClick();
  // Typing ended in grid column col, row row (the cell that was edited).
  void gridEditingDone(int col, int row);
  void FormKeyPress() {}

  // The selected cell in grid coordinates (column 1..224, row 1..302).
  int Col() const;
  int Row() const;
  void SelectCell(int col, int row);
  // Cell texts in grid coordinates.
  const QString &CellText(int col, int row) const;
  void SetCellText(int col, int row, const QString &text);
  // What TFBorder::updategrid does: every cell text from the map.
  void LoadTextsFromMap();
  // Repaints the cells (their colours follow the map).
  void RepaintGrid();

  QTableView *grid;
  BorderGridModel *GridModel;
  QPushButton *ClearButton, *FillButton, *FillPolygonButton, *FillCells, *MoveLeftButton, *MoveRightButton,
      *CopyButton, *PasteButton;
  QCheckBox *ClickModeBox;
  QSpinBox *PixsSpin;
  QComboBox *CurColorComboBox;
  QLabel *Label8;

private:
  // Fills the run of old cells through tact t of a line with the current
  // slot, texts and Creator line too; first and last get the run's tacts.
  void FillPolygonRun(int line, int t, uint8_t old, int &first, int &last);
  // The first tact of first..last in that line holding old, or -1.
  int FindPolygonSeed(int line, int first, int last, uint8_t old) const;
  // N cells from the selected one with the current slot (Click Mode, Fill Cells).
  void FillFromSelection();
  void LineTextsFromMap(int line);
  void ApplyClickMode();
};

// The line Copy took and its cell texts.
extern uint8_t BorderLineBuffer[BorderTacts];
extern QString BorderLineTexts[BorderTacts];
extern bool BorderClickMode; // "Click Mode" ticked
// The decimal digit text of a map value's slot.
const QString &BorderSlotText(uint8_t value);
