// The Border Creator window: its controls, start-up, colour choices and the
// file commands.
#include "border/border_creator.h"

#include <cmath>

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include "border/border_zoom.h"
#include "machine/ini_file.h"
#include "machine/settings.h"

namespace {

// Turns choices made in the window into the shared border state (slot palette, slot colours,
// background slot, current slot) and then has the pictures redrawn from that state. The
// constructor only builds the controls and their defaults; FormCreate must follow to copy those
// defaults into the shared state and draw the first picture. After that each colour handler stores
// its new value first and redraws second. File commands ask the dialogs for a name, and an empty
// name ends the command with nothing changed.
const char *const kZxColourNames[8] = {"Black", "Blue", "Red", "Magenta", "Green", "Cyan", "Yellow", "White"};

constexpr int ImageLeft = 49; // where the border image sits in the window
constexpr int ImageTop = 24;

// Names from dialogs are already in the system's encoding (UTF-8 file names).
std::string ChosenName(const std::string &name) { return name; }

} // namespace

// The widget is fixed at the picture's own size, so a mouse position in the widget is also a pixel
// position in Picture.
BorderImage::BorderImage(int width, int height, QWidget *parent)
    : QWidget(parent), Picture(width, height, QImage::Format_RGB32) {
  // A new QImage holds uninitialised memory, so it is filled before the first paint can show it.
  Picture.fill(Qt::black);
  setFixedSize(width, height);
}

// Only copies Picture to the screen. Code that draws into Picture must call update() afterwards,
// or the change stays unseen.
void BorderImage::paintEvent(QPaintEvent *) {
  QPainter p(this);
  p.drawImage(0, 0, Picture);
}

void BorderImage::mousePressEvent(QMouseEvent *event) {
  // Scaled screens and XInput give fractions of a pixel: the pixel is the one
  // the pointer is inside, so round down, never to the nearest (that would
  // reach the next line or tact in a cell's last half pixel).
  const QPointF at = event->position();
  // floor and a plain cast differ below zero: -0.3 becomes -1 here, outside the image, where the
  // cast alone would give 0, a real column.
  emit MouseDown(event->button(), static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
}

// Qt hands over the second of two quick presses as a double click, in place
// of its press: it is a press all the same.
void BorderImage::mouseDoubleClickEvent(QMouseEvent *event) {
  // The press goes out before DoubleClick, so a listener to both signals sees MouseDown first.
  mousePressEvent(event);
  emit DoubleClick();
}

void ShowColourLabel(QLabel *label, QRgb colour) {
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, QColor(colour));
  pal.setColor(QPalette::WindowText, QColor(0xFF, 0xFF, 0xFF));
  // Without this a label does not paint its own background, and the Window colour set above would
  // not show.
  label->setAutoFillBackground(true);
  label->setPalette(pal);
}

void ShowColourBox(QComboBox *box, QRgb colour) {
  QPalette pal = box->palette();
  pal.setColor(QPalette::Button, QColor(colour));
  pal.setColor(QPalette::Base, QColor(colour));
  // qGray weighs red, green and blue 11:16:5 out of 32. Full green gives 255 * 16 / 32 = 127 and
  // so still gets white text; full yellow gives 215 and gets black.
  const bool dark = qGray(colour) < 128;
  pal.setColor(QPalette::ButtonText, dark ? Qt::white : Qt::black);
  pal.setColor(QPalette::Text, dark ? Qt::white : Qt::black);
  box->setPalette(pal);
}

TFBorder::TFBorder() {
  setObjectName("FBorder");
  setWindowTitle(BorderCreatorCaption);
  setFixedSize(898, 782);

  auto *left = new QLabel("|<- Visible Border", this);
  left->move(ImageLeft + 32, 4);
  auto *right = new QLabel(" Visible Border ->|", this);
  // The label needs its final size before width() is used below to end it at the right guide line,
  // x = 764 in the image.
  right->adjustSize();
  right->move(ImageLeft + 764 - right->width(), 4);

  UpBorderImage = new BorderImage(800, 604, this);
  UpBorderImage->setObjectName("UpBorderImage");
  UpBorderImage->move(ImageLeft, ImageTop);
  Image1 = new BorderImage(512, 384, UpBorderImage);
  Image1->setObjectName("Image1");
  Image1->move(144, 128);
  connect(UpBorderImage, &BorderImage::MouseDown, this, &TFBorder::UpBorderImageMouseDown);
  connect(Image1, &BorderImage::DoubleClick, this, &TFBorder::OpenButton2Click);

  const int row1 = ImageTop + 604 + 12, row2 = row1 + 20;
  auto combo = [this](const char *name, int x, int y, int w) {
    auto *box = new QComboBox(this);
    box->setObjectName(name);
    box->setGeometry(x, y, w, 24);
    return box;
  };
  Label1 = new QLabel("Background", this);
  Label1->setObjectName("Label1");
  Label1->setGeometry(10, row1, 100, 18);
  BgrndComboBox = combo("BgrndComboBox", 10, row2, 100);
  for (int k = 1; k <= 6; ++k)
    BgrndComboBox->addItem(QString("Color %1").arg(k));
  // Index 6 here becomes slot 7, since this box's slots are index + 1. In the "Current Color" box
  // the index is the slot itself, with 0 for the background.
  BgrndComboBox->addItem("Black");
  BgrndComboBox->setCurrentIndex(6);

  Label8 = new QLabel("Current Color", this);
  Label8->setObjectName("Label8");
  Label8->setGeometry(120, row1, 100, 18);
  CurColorComboBox = combo("CurColorComboBox", 120, row2, 100);
  CurColorComboBox->addItem("Background");
  for (int k = 1; k <= 6; ++k)
    CurColorComboBox->addItem(QString("Color %1").arg(k));
  CurColorComboBox->setCurrentIndex(1);

  static const char *const kBoxNames[6] = {"UpColor1Box",  "UpColor1Box1", "UpColor1Box2",
                                           "UpColor1Box3", "UpColor1Box4", "UpColor1Box5"};
  for (int k = 0; k < 6; ++k) {
    const int x = 240 + k * 108;
    auto *label = new QLabel(QString("Color %1").arg(k + 1), this);
    label->setGeometry(x, row1, 100, 18);
    QComboBox *box = combo(kBoxNames[k], x, row2, 100);
    for (const char *name : kZxColourNames)
      box->addItem(name);
    // Color 1 starts as Blue (index 1) and Color 6 as Yellow (index 6); Black and White are left
    // out of the defaults.
    box->setCurrentIndex(k + 1);
    colorBoxes_[k] = box;
  }
  // The named members point to the same six boxes as colorBoxes_, which ColorBox() indexes by slot
  // - 1.
  UpColor1Box = colorBoxes_[0];
  UpColor1Box1 = colorBoxes_[1];
  UpColor1Box2 = colorBoxes_[2];
  UpColor1Box3 = colorBoxes_[3];
  UpColor1Box4 = colorBoxes_[4];
  UpColor1Box5 = colorBoxes_[5];

  const int row3 = row2 + 40;
  auto button = [this, row3](const char *name, const char *text, int i, void (TFBorder::*click)()) {
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    b->setGeometry(10 + i * 110, row3, 100, 30);
    connect(b, &QPushButton::clicked, this, click);
    return b;
  };
  OpenButton1 = button("OpenButton1", "Open Border", 0, &TFBorder::OpenButton1Click);
  SaveButton1 = button("SaveButton1", "Save Border", 1, &TFBorder::SaveButton1Click);
  OpenButton2 = button("OpenButton2", "Open SCR", 2, &TFBorder::OpenButton2Click);
  SaveButton2 = button("SaveButton2", "Save Asm", 3, &TFBorder::SaveButton2Click);
  OpenButton3 = button("OpenButton3", "Clear", 4, &TFBorder::OpenButton3Click);
  btnClose = button("btnClose", "Close", 5, &TFBorder::btnCloseClick);

  StatusBar1 = new QWidget(this);
  StatusBar1->setObjectName("StatusBar1");
  StatusBar1->setGeometry(0, 782 - 22, 898, 22);
  static const int kPanelWidths[3] = {300, 300, 50};
  int x = 0;
  for (int i = 0; i < 3; ++i) {
    StatusPanels[i] = new QLabel(StatusBar1);
    StatusPanels[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The last panel takes the rest of the bar, as a status bar's last panel does.
    StatusPanels[i]->setGeometry(x, 0, i == 2 ? 898 - x : kPanelWidths[i], 22);
    x += kPanelWidths[i];
  }

  // Handlers only after the defaults are in place: setting them runs nothing.
  connect(BgrndComboBox, &QComboBox::currentIndexChanged, this, &TFBorder::BgrndComboBoxChange);
  connect(CurColorComboBox, &QComboBox::currentIndexChanged, this, &TFBorder::CurColorComboBoxChange);
  // The array counts from 0 and the handler from 1, hence k + 1. The lambda copies k, because the
  // loop variable is gone when the signal arrives.
  for (int k = 0; k < 6; ++k)
    connect(colorBoxes_[k], &QComboBox::currentIndexChanged, this, [this, k] { UpColor1BoxChange(k + 1); });
}

// FBorder must already point to this window, because DrawBorder neither draws nor queues the grid
// update while it is null.
void TFBorder::FormCreate() {
  if (SettingsIni)
    move(SettingsIni->ReadInteger("BORDER", "MWINX", 0), SettingsIni->ReadInteger("BORDER", "MWINY", 0));
  SwapBorderPalette();
  for (int k = 1; k <= 6; ++k) {
    BorderSlotPalette[k] = static_cast<uint8_t>(ColorBox(k)->currentIndex());
    BorderSlotColor[k] = BorderScreenPalette[BorderSlotPalette[k]];
    ShowColourBox(ColorBox(k), BorderSlotColor[k]);
  }
  // The default index 6 gives slot 7, the "Black" entry.
  BorderBackgroundSlot = static_cast<uint8_t>(BgrndComboBox->currentIndex() + 1);
  BorderBackgroundColor = BorderSlotScreenColor(BorderBackgroundSlot);
  BorderRegisterNames[0] = BackgroundRegisterFor(BorderBackgroundSlot);
  ShowColourLabel(Label1, BorderBackgroundColor);
  BorderCurrentSlot = static_cast<uint8_t>(CurColorComboBox->currentIndex());
  ShowColourLabel(Label8, BorderSlotScreenColor(BorderCurrentSlot));
  DrawBorder(true);
}

void TFBorder::FormDestroy() {
  if (!SettingsIni)
    return;
  // x() and y() include the window frame just as move() does, so the saved place comes back
  // unchanged in FormCreate.
  SettingsIni->WriteInteger("BORDER", "MWINX", x());
  SettingsIni->WriteInteger("BORDER", "MWINY", y());
}

void TFBorder::closeEvent(QCloseEvent *event) {
  // Hidden, not destroyed: the map, colours and picture stay to the end.
  if (FZoom)
    FZoom->hide();
  event->accept();
}

void TFBorder::btnCloseClick() {
  // hide() sends no close event, so closeEvent does not run and the zoom window has to be hidden
  // here as well.
  if (FZoom)
    FZoom->hide();
  hide();
}

void TFBorder::UpColor1BoxChange(int k) {
  if (k < 1 || k > 6)
    return;
  // The index is -1 when a box has no selection, which must not reach the palette lookup. Choosing
  // Green for Color 2 gives k = 2 and index 4, so BorderSlotPalette[2] becomes 4.
  const int index = ColorBox(k)->currentIndex();
  if (index < 0 || index > 7)
    return;
  BorderSlotColor[k] = BorderScreenPalette[index];
  BorderSlotPalette[k] = static_cast<uint8_t>(index);
  ShowColourBox(ColorBox(k), BorderSlotColor[k]);
  StatusPanels[2]->setText(QString::fromStdString(BorderPaletteText()));
  DrawBorder(true);
  RepaintBorderZoom();
}

void TFBorder::BgrndComboBoxChange() {
  const int index = BgrndComboBox->currentIndex();
  if (index < 0 || index > 6)
    return;
  BorderBackgroundSlot = static_cast<uint8_t>(index + 1);
  BorderBackgroundColor = BorderSlotScreenColor(BorderBackgroundSlot);
  BorderRegisterNames[0] = BackgroundRegisterFor(BorderBackgroundSlot);
  ShowColourLabel(Label1, BorderBackgroundColor);
  DrawBorder(true);
  RepaintBorderZoom();
  StatusPanels[2]->setText(QString::fromStdString(BorderPaletteText()));
}

QRgb CurrentSlotLabelColour(uint8_t slot) {
  // Background shows black here, whatever colours the background cells.
  return slot == SlotBackground ? qRgb(0, 0, 0) : BorderSlotColor[slot];
}

void SelectCurrentBorderSlot(int index) {
  if (index < 0 || index > 6)
    return;
  BorderCurrentSlot = static_cast<uint8_t>(index);
  const QRgb colour = CurrentSlotLabelColour(BorderCurrentSlot);
  auto show = [&](QLabel *label, QComboBox *box) {
    ShowColourLabel(label, colour);
    // setCurrentIndex would otherwise emit currentIndexChanged and call back into this function
    // while it is still bringing the two windows into line.
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(index);
  };
  if (FBorder)
    show(FBorder->Label8, FBorder->CurColorComboBox);
  if (FZoom)
    show(FZoom->Label8, FZoom->CurColorComboBox);
}

void TFBorder::CurColorComboBoxChange() { SelectCurrentBorderSlot(CurColorComboBox->currentIndex()); }

void TFBorder::OpenButton1Click() {
  BorderDialogs &dialogs = ActiveBorderDialogs();
  const std::string name = ChosenName(dialogs.OpenFileName("Border (*.brd *.BRD)"));
  if (name.empty())
    return;
  std::string error;
  // On failure the message is shown and the redraw is skipped.
  if (!LoadBorderFile(name, error)) {
    dialogs.ShowMessage(error);
    return;
  }
  DrawBorder(true);
}

void TFBorder::SaveButton1Click() {
  BorderDialogs &dialogs = ActiveBorderDialogs();
  const std::string name = ChosenName(dialogs.SaveFileName("Border (*.brd *.BRD)"));
  if (name.empty())
    return;
  std::string error;
  if (!SaveBorderFile(name, error))
    dialogs.ShowMessage(error);
}

void TFBorder::OpenButton2Click() {
  BorderDialogs &dialogs = ActiveBorderDialogs();
  const std::string name = ChosenName(dialogs.OpenFileName("ZX Screen (*.scr *.SCR)"));
  if (name.empty())
    return;
  std::string error;
  // A false result with an empty error shows no message and goes on to draw whatever BorderScr
  // then holds.
  if (!LoadBorderScr(name, error) && !error.empty()) {
    dialogs.ShowMessage(error);
    return;
  }
  DrawBorderScr();
}

void TFBorder::OpenButton3Click() {
  // A background of Color 1 to 6 is written into the cells as that colour. "Black" (slot 7) is
  // outside the range, so the cells get SlotBackground instead.
  const uint8_t fill = BorderBackgroundSlot >= SlotColor1 && BorderBackgroundSlot <= SlotColor6
                           ? BorderBackgroundSlot
                           : static_cast<uint8_t>(SlotBackground);
  std::fill(std::begin(BorderMap), std::end(BorderMap), fill);
  DrawBorder(false);
  // BorderScr and its name stay: the export still names the picture.
  Image1->Picture.fill(Qt::black);
  Image1->update();
  RepaintBorderZoom();
}

// Runs from the event loop some time after it was queued, so FZoom is checked here and not when
// the request is made.
void TFBorder::updategrid() {
  if (FZoom)
    FZoom->LoadTextsFromMap();
}
