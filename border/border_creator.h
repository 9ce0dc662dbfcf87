// The Border Creator window: the map drawn 4 x 2 pixels a cell with the SCR
// picture over its paper area, the colour choosers, the file commands and a
// status bar. GUI thread only.
#pragma once

#include <QImage>
#include <QWidget>

#include "border/border_editor.h"

class QComboBox;
class QLabel;
class QPushButton;

// An image with a drawing surface, shown at its own size.
class BorderImage : public QWidget {
  Q_OBJECT
public:
  BorderImage(int width, int height, QWidget *parent);
  QImage Picture; // what is shown, Format_RGB32

signals:
  void MouseDown(Qt::MouseButton button, int x, int y);
  void DoubleClick();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
};

constexpr const char *BorderCreatorCaption = "Border Creator v0.7";

class TFBorder : public QWidget {
  Q_OBJECT
public:
  TFBorder();

  void FormCreate();
  // Writes the window's place to [BORDER] MWINX and MWINY.
  void FormDestroy();

  void OpenButton1Click();   // "Open Border"
  void SaveButton1Click();   // "Save Border"
  void OpenButton2Click();   // "Open SCR", also a double click on the picture
  void SaveButton2Click();   // "Save Asm"
  void OpenButton3Click();   // "Clear"
  void btnCloseClick();      // "Close"
  void BgrndComboBoxChange();
  void CurColorComboBoxChange();
  // Shared by the six colour boxes; box is 1..6 for Color 1..6.
  void UpColor1BoxChange(int box);
  // A press on the border image at pixel (x, y).
  void UpBorderImageMouseDown(Qt::MouseButton button, int x, int y);
  // Every zoom-grid text from the map; runs only queued (QueueBorderGridUpdate).
  void updategrid();

  // The colour boxes of Color 1..6 by slot number.
  QComboBox *ColorBox(int slot) const { return colorBoxes_[slot - 1]; }

  QComboBox *BgrndComboBox;
  QComboBox *CurColorComboBox;
  QComboBox *UpColor1Box, *UpColor1Box1, *UpColor1Box2, *UpColor1Box3, *UpColor1Box4, *UpColor1Box5;
  QLabel *Label1; // "Background"
  QLabel *Label8; // "Current Color"
  QPushButton *OpenButton1, *OpenButton2, *SaveButton1, *SaveButton2, *OpenButton3, *btnClose;
  BorderImage *UpBorderImage; // 800 x 604
  BorderImage *Image1;        // 512 x 384 at (144, 128) over the border image
  QWidget *StatusBar1;
  QLabel *StatusPanels[3]; // widths 300, 300, 50

protected:
  void closeEvent(QCloseEvent *event) override;

private:
  QComboBox *colorBoxes_[6];
};

// A label showing a colour with white text.
void ShowColourLabel(QLabel *label, QRgb colour);
// A box whose own background shows a colour.
void ShowColourBox(QComboBox *box, QRgb colour);
// The colour a "Current Color" label shows for a slot (0-6).
QRgb CurrentSlotLabelColour(uint8_t slot);
// The current colour slot chosen in either window (0-6, else ignored):
// both windows' "Current Color" labels and boxes follow.
void SelectCurrentBorderSlot(int index);
