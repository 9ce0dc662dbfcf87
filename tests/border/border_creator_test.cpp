// The Creator window: start-up, the colour choices, the drawing, Clear, the
// ".brd" and ".scr" files and the window's place in the settings.
#include "border_fixture.h"

#include <QComboBox>
#include <QLabel>

namespace {

using kvtest::BorderWindows;
namespace fs = std::filesystem;

// Cell and CellPixel take the line first and then the tact, both counted from 0, while CellText
// takes the grid's column first and then its row, both counted from 1. CellPixel(2, 53),
// CellText(54, 3) and BorderMap[2 * 224 + 53], that is BorderMap[501], therefore all look at the
// same cell.
class BorderCreator : public BorderWindows {};

// The colour is read from the palette's Window role, so a label need not be shown or rendered for
// its colour to be tested.
QRgb LabelColour(QLabel *label) { return label->palette().color(QPalette::Window).rgb(); }
QRgb LabelText(QLabel *label) { return label->palette().color(QPalette::WindowText).rgb(); }

TEST_F(BorderCreator, StartsWithTheDefaultSlotsAndAnAllBackgroundMap) {
  EXPECT_EQ(FBorder->windowTitle().toStdString(), "Border Creator v0.7");
  EXPECT_EQ(FBorder->size(), QSize(898, 782));
  EXPECT_FALSE(FBorder->isVisible());
  // Entry 0 only holds the background's place: the loop below runs from 1 to 6, so the index stays
  // equal to the slot number.
  const QRgb expected[7] = {0, qRgb(0, 0, 0xC8), qRgb(0xC8, 0, 0), qRgb(0xFF, 0, 0xFF),
                            qRgb(0, 0xC8, 0), qRgb(0, 0xC8, 0xC8), qRgb(0xC8, 0xC8, 0)};
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(BorderSlotPalette[k], k);
    EXPECT_EQ(BorderSlotColor[k], expected[k]) << k;
    EXPECT_EQ(FBorder->ColorBox(k)->palette().color(QPalette::Button).rgb(), expected[k]);
  }
  EXPECT_EQ(BorderBackgroundSlot, SlotBlack);
  EXPECT_STREQ(BorderRegisterNames[0], "0");
  EXPECT_EQ(BorderCurrentSlot, SlotColor1);
  // Label1 follows the background and Label8 the current slot, so at start-up one is black and the
  // other has slot 1's blue.
  EXPECT_EQ(LabelColour(FBorder->Label1), qRgb(0, 0, 0));
  EXPECT_EQ(LabelColour(FBorder->Label8), expected[1]);
  EXPECT_EQ(LabelText(FBorder->Label8), qRgb(0xFF, 0xFF, 0xFF));
  // The map in the background's black, under the guide lines.
  EXPECT_EQ(CellPixel(0, 0), qRgb(0, 0, 0));
  for (const QPoint p : {QPoint(32, 300), QPoint(764, 10), QPoint(143, 200), QPoint(400, 512), QPoint(656, 127)})
    EXPECT_EQ(ImagePixel(p.x(), p.y()), qRgb(0x80, 0, 0x80)) << p.x() << "," << p.y();
  // The picture's area (tacts 36 to 163 of lines 64 to 255) is the picture's own.
  EXPECT_EQ(FBorder->Image1->geometry(), QRect(144, 128, 512, 384));
}

TEST_F(BorderCreator, ColourSlotChangesRecolourTheirCellsAndReportThePalette) {
  // Tacts 0 to 99 get slot 3, 100 to 159 the background and 160 to 223 black, so the later probes
  // at tacts 10, 150 and 199 each meet another kind of cell.
  SetLine(5, {{100, 3}, {60, 0}, {64, 7}});
  DrawBorder(false);
  FBorder->ColorBox(3)->setCurrentIndex(7); // Color 3 white
  EXPECT_EQ(BorderSlotPalette[3], 7);
  EXPECT_EQ(CellPixel(5, 10), qRgb(0xC8, 0xC8, 0xC8));
  // The text gives the background's register and then the palette numbers of slots 1 to 6, so
  // changing slot 3 alters only the fourth item, from 3 to 7.
  EXPECT_EQ(FBorder->StatusPanels[2]->text().toStdString(), "palitra = 0 1 2 7 4 5 6");
  EXPECT_TRUE(FBorder->StatusPanels[0]->text().isEmpty());

  const struct {
    int index; // of the "Background" box
    const char *reg;
    QRgb colour;
    const char *status;
  } backgrounds[] = {
      {2, "d", qRgb(0xC8, 0xC8, 0xC8), "palitra = d 1 2 7 4 5 6"},
      {0, "a", qRgb(0, 0, 0xC8), "palitra = a 1 2 7 4 5 6"},
      {6, "0", qRgb(0, 0, 0), "palitra = 0 1 2 7 4 5 6"},
  };
  for (const auto &b : backgrounds) {
    SCOPED_TRACE(b.reg);
    // Index n of this box picks slot n + 1: index 2 is slot 3 with register d, white because of
    // the change above, and index 0 is slot 1 with register a. Index 6 is black, whose register
    // text is "0".
    FBorder->BgrndComboBox->setCurrentIndex(b.index);
    EXPECT_STREQ(BorderRegisterNames[0], b.reg);
    EXPECT_EQ(LabelColour(FBorder->Label1), b.colour);
    EXPECT_EQ(LabelText(FBorder->Label1), qRgb(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(CellPixel(5, 150), b.colour) << "Background cells";
    // This cell holds slot 7, which must stay black whichever background is chosen, while slot 0
    // follows the choice.
    EXPECT_EQ(CellPixel(5, 199), qRgb(0, 0, 0)) << "Black cells";
    EXPECT_EQ(FBorder->StatusPanels[2]->text().toStdString(), b.status);
  }
}

TEST_F(BorderCreator, CurrentColourBoxesAndLabelsAgreeInBothWindows) {
  // Both windows share BorderCurrentSlot. The test changes it once from each side, since each box
  // has to update the variable, its twin and the other window's label.
  FBorder->CurColorComboBox->setCurrentIndex(4);
  EXPECT_EQ(BorderCurrentSlot, 4);
  EXPECT_EQ(FZoom->CurColorComboBox->currentIndex(), 4);
  EXPECT_EQ(LabelColour(FZoom->Label8), BorderSlotColor[4]);
  FZoom->CurColorComboBox->setCurrentIndex(6);
  EXPECT_EQ(BorderCurrentSlot, 6);
  EXPECT_EQ(FBorder->CurColorComboBox->currentIndex(), 6);
  EXPECT_EQ(LabelColour(FBorder->Label8), BorderSlotColor[6]);
  // Background shows black in both labels, whatever the background is.
  FBorder->BgrndComboBox->setCurrentIndex(1);
  // The background is slot 2's red at this point, so black labels show that they do not simply
  // take the background's colour.
  FBorder->CurColorComboBox->setCurrentIndex(0);
  EXPECT_EQ(BorderCurrentSlot, SlotBackground);
  for (QLabel *label : {FBorder->Label8, FZoom->Label8}) {
    EXPECT_EQ(LabelColour(label), qRgb(0, 0, 0));
    EXPECT_EQ(LabelText(label), qRgb(0xFF, 0xFF, 0xFF));
  }
}

TEST_F(BorderCreator, TactsBeyondTheImageShowOnlyInTheZoomGrid) {
  // The QImage copy shares its pixels until one side is drawn on, so later drawing cannot change
  // what is compared here.
  const QImage before = FBorder->UpBorderImage->Picture;
  // Tacts 0 to 199 keep the value 0 they start with. Only 200 to 223 get a new slot, so a change
  // in the picture could come from nowhere else.
  SetLine(7, {{200, 0}, {24, 2}});
  DrawBorder(true);
  EXPECT_EQ(FBorder->UpBorderImage->Picture, before);
  Settle();
  EXPECT_EQ(FZoom->CellText(224, 8).toStdString(), "2");
}

TEST_F(BorderCreator, ClearFillsWithTheBackgroundsSlotAndBlanksThePicture) {
  // With pixel byte 0 clear, this attribute makes the top left of the picture white, so the black
  // found after the first Clear is really Clear's doing.
  BorderScr[6144] = 0x38; // white paper
  DrawBorderScr();
  BorderScrName = "/some/where/pic.scr";
  const struct {
    int background; // "Background" box index
    uint8_t fill;
  } cases[] = {{1, 2}, {6, 0}, {4, 5}};
  // A coloured background is filled in as its own slot, index + 1: index 1 gives 2 and index 4
  // gives 5. The black background, index 6, gives 0 instead of 7.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.background);
    SetLine(3, {{224, 6}});
    FBorder->BgrndComboBox->setCurrentIndex(c.background);
    Settle();
    FBorder->OpenButton3->click();
    EXPECT_TRUE(std::all_of(std::begin(BorderMap), std::end(BorderMap), [&](uint8_t v) { return v == c.fill; }));
    EXPECT_EQ(CellPixel(3, 0), BorderSlotScreenColor(c.fill));
    EXPECT_EQ(FBorder->Image1->Picture.pixel(0, 0), qRgb(0, 0, 0));
    Settle();
    EXPECT_EQ(FZoom->CellText(1, 4).toStdString(), "6") << "Clear leaves the texts";
    // Clear blanks only the image on show. The screen bytes stay, and so does the name, which the
    // assembler export puts in its incbin line.
    EXPECT_EQ(BorderScrName, "/some/where/pic.scr");
    EXPECT_EQ(BorderScr[6144], 0x38);
  }
}

TEST_F(BorderCreator, SavedBorderOpensAsTheSameMap) {
  // As 224 is a multiple of 8, i * 7 alone would repeat the same values in every line. Adding the
  // line number shifts each line by one, so swapped or displaced lines are noticed, and all eight
  // slots occur.
  for (int i = 0; i < BorderMapSize; ++i)
    BorderMap[i] = static_cast<uint8_t>((i * 7 + i / 224) % 8);
  const std::vector<uint8_t> drawn(BorderMap, BorderMap + BorderMapSize);
  const fs::path file = dir / "fx.brd";
  dialogs.Names = {file.string()};
  FBorder->SaveButton1->click();
  EXPECT_EQ(dialogs.Filters.back(), "Border (*.brd *.BRD)");
  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_EQ(kvtest::ReadFileBytes(file), drawn);

  // Clearing first makes sure that the map compared below comes from the file and is not the one
  // left in memory.
  FBorder->OpenButton3->click();
  dialogs.Names = {file.string()};
  FBorder->OpenButton1->click();
  EXPECT_EQ(std::vector<uint8_t>(BorderMap, BorderMap + BorderMapSize), drawn);
  EXPECT_EQ(CellPixel(0, 1), BorderSlotScreenColor(drawn[1]));
  EXPECT_EQ(CellPixel(301, 199), BorderSlotScreenColor(drawn[301 * 224 + 199]));
  Settle();
  EXPECT_EQ(FZoom->CellText(2, 1).toStdString(), std::to_string(drawn[1]));
  EXPECT_EQ(FZoom->CellText(224, 302).toStdString(), std::to_string(drawn[BorderMapSize - 1]));
}

TEST_F(BorderCreator, OpenBorderTakesOnlyWholeMaps) {
  const fs::path file = dir / "in.brd";
  std::vector<uint8_t> map(BorderMapSize, 3);
  map[0] = 0xFF;
  map[500] = 0xFF;
  map[501] = 9; // no slot: shown and exported as the background
  struct Case {
    const char *what;
    std::vector<uint8_t> bytes;
    bool loads;
  };
  std::vector<uint8_t> longer = map;
  longer.insert(longer.end(), 1000, 5);
  const Case cases[] = {
      {"a whole map", map, true},
      {"a longer file: its first 67648 bytes", longer, true},
      {"one byte short", std::vector<uint8_t>(map.begin(), map.end() - 1), false},
      {"empty", {}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // The value 6 occurs in none of the test files, so each cell tells whether it was loaded or
    // left alone. Drawing it at once gives the image the same starting state, which the refused
    // cases check as well.
    std::fill(std::begin(BorderMap), std::end(BorderMap), 6);
    DrawBorder(false);
    dialogs.Messages.clear();
    kvtest::WriteFileBytes(file, c.bytes);
    dialogs.Names = {file.string()};
    FBorder->OpenButton1->click();
    if (c.loads) {
      EXPECT_TRUE(dialogs.Messages.empty());
      EXPECT_EQ(Cell(0, 0), 1) << "0xFF reads as Color 1";
      EXPECT_EQ(BorderMap[500], 1);
      EXPECT_EQ(BorderMap[501], 9);
      EXPECT_EQ(Cell(301, 223), 3);
      EXPECT_EQ(CellPixel(2, 53), BorderBackgroundColor) << "a value above 7 shows as the background";
      EXPECT_EQ(CellPixel(0, 0), BorderSlotColor[1]);
    } else {
      ASSERT_EQ(dialogs.Messages.size(), 1u);
      EXPECT_NE(dialogs.Messages[0].find(file.string()), std::string::npos) << dialogs.Messages[0];
      EXPECT_TRUE(std::all_of(std::begin(BorderMap), std::end(BorderMap), [](uint8_t v) { return v == 6; }))
          << "the map stays as it was";
      EXPECT_EQ(CellPixel(0, 0), BorderSlotColor[6]);
    }
  }
  // A value above 7 is kept for the file and shown as "0" in the grid.
  dialogs.Names = {file.string()};
  // The last case left this file empty, so the whole map is written again. Reading turns 0xFF into
  // 1 in the map itself, which is why the save below gives 1, while 9 passes through unchanged.
  kvtest::WriteFileBytes(file, map);
  FBorder->OpenButton1->click();
  Settle();
  EXPECT_EQ(FZoom->CellText(54, 3).toStdString(), "0");
  const fs::path out = dir / "out.brd";
  dialogs.Names = {out.string()};
  FBorder->SaveButton1->click();
  const std::vector<uint8_t> saved = kvtest::ReadFileBytes(out);
  ASSERT_EQ(saved.size(), static_cast<size_t>(BorderMapSize));
  EXPECT_EQ(saved[0], 1) << "0xFF was saved as 1";
  EXPECT_EQ(saved[501], 9);
}

TEST_F(BorderCreator, FileCommandsThatCannotWorkSayWhyAndChangeNothing) {
  SetLine(0, {{224, 4}});
  // A cancelled dialog does nothing at all.
  for (QPushButton *b : {FBorder->OpenButton1, FBorder->SaveButton1, FBorder->OpenButton2, FBorder->SaveButton2})
    b->click();
  EXPECT_TRUE(dialogs.Messages.empty());
  EXPECT_EQ(Cell(0, 0), 4);
  // The folder "no" does not exist, so one path makes both the reading and the writing fail.
  const std::string missing = (dir / "no" / "such.brd").string();
  for (QPushButton *b : {FBorder->OpenButton1, FBorder->SaveButton1}) {
    dialogs.Messages.clear();
    dialogs.Names = {missing};
    b->click();
    ASSERT_EQ(dialogs.Messages.size(), 1u);
    EXPECT_NE(dialogs.Messages[0].find(missing), std::string::npos);
    EXPECT_EQ(Cell(0, 0), 4);
  }
  // A save over an existing file replaces it whole, and leaves nothing beside it.
  const fs::path target = dir / "keep.brd";
  kvtest::WriteFileText(target, "old");
  dialogs.Names = {target.string()};
  FBorder->SaveButton1->click();
  EXPECT_EQ(fs::file_size(target), static_cast<uintmax_t>(BorderMapSize));
  int files = 0;
  // Every name that begins with "keep.brd" is counted, so a temporary or backup file such as
  // keep.brd.tmp would raise the count to 2.
  for (const auto &e : fs::directory_iterator(dir.path()))
    files += e.path().filename().string().rfind("keep.brd", 0) == 0;
  EXPECT_EQ(files, 1);
}

// A picture of two pixel rows: row 0 of third 0 and row 9 (the second cell row).
std::vector<uint8_t> Picture(size_t size, uint8_t pixels, uint8_t attr) {
  std::vector<uint8_t> scr(size, 0);
  scr[0] = pixels;                   // y 0, x 0
  // The screen's rows are interleaved: bits 8 to 10 hold the pixel row within a cell and bits 5 to
  // 7 the cell row. For y 9 both are 1, so the index is 256 + 32 + 3 = 291.
  scr[(1 << 8) | (1 << 5) | 3] = 0x0F; // y 9, x 3
  // A 6144-byte file ends where the attributes would begin, so writing them there would run past
  // the vector.
  if (size == 6912) {
    scr[6144] = attr;
    scr[6144 + 32 + 3] = 0x78 | 0x02; // bright white paper, red ink
  }
  return scr;
}

TEST_F(BorderCreator, BothScreenSizesDrawAndOtherSizesKeepThePicture) {
  // This is a reference, not a copy, so pixel() sees what each later command draws.
  const QImage &shown = FBorder->Image1->Picture;
  auto pixel = [&](int x, int y) { return shown.pixel(x, y); };
  const fs::path full = dir / "full.scr";
  kvtest::WriteFileBytes(full, Picture(6912, 0xF0, 0x75)); // bright yellow paper, bright cyan ink
  dialogs.Names = {full.string()};
  FBorder->OpenButton2->click();
  EXPECT_EQ(dialogs.Filters.back(), "ZX Screen (*.scr *.SCR)");
  EXPECT_EQ(BorderScrName, full.string());
  // Every screen pixel is shown as 2 by 2. The byte 0xF0 sets its left four pixels, so x 0 to 7
  // are ink and 8 to 15 paper, on y 0 and 1 alike.
  EXPECT_EQ(pixel(0, 0), qRgb(0, 0xFF, 0xFF)) << "ink";
  EXPECT_EQ(pixel(7, 1), qRgb(0, 0xFF, 0xFF));
  EXPECT_EQ(pixel(8, 0), qRgb(0xFF, 0xFF, 0)) << "paper";
  EXPECT_EQ(pixel(15, 1), qRgb(0xFF, 0xFF, 0));
  // The byte 0x0F sets the right half of cell 3, which starts at x 48 + 8 = 56. Screen row 9 is
  // shown at y 18 and 19.
  EXPECT_EQ(pixel(16 * 3 + 8, 18), qRgb(0xFF, 0, 0)) << "bright red ink, second cell row";
  EXPECT_EQ(pixel(16 * 3, 19), qRgb(0xFF, 0xFF, 0xFF)) << "bright white paper";
  EXPECT_EQ(pixel(16 * 4, 0), qRgb(0, 0, 0)) << "attribute 0: black on black";

  // 6144 bytes: new pixels over the attributes already there.
  const fs::path pixelsOnly = dir / "pix.scr";
  kvtest::WriteFileBytes(pixelsOnly, Picture(6144, 0x0F, 0));
  dialogs.Names = {pixelsOnly.string()};
  // Gray is no colour of the picture, so the pixels checked below must have been drawn anew.
  FBorder->Image1->Picture.fill(Qt::gray);
  // A double click on the picture opens it as the button does.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
  QApplication::sendEvent(FBorder->Image1, &dbl);
  EXPECT_EQ(BorderScrName, pixelsOnly.string());
  EXPECT_EQ(pixel(0, 0), qRgb(0xFF, 0xFF, 0)) << "now paper";
  EXPECT_EQ(pixel(8, 0), qRgb(0, 0xFF, 0xFF)) << "now ink";
  EXPECT_EQ(BorderScr[6144], 0x75);

  // Any other size reads nothing and shows the picture held.
  for (size_t size : {size_t{0}, size_t{6143}, size_t{6145}, size_t{6913}}) {
    SCOPED_TRACE(size);
    const fs::path odd = dir / "odd.scr";
    // If bytes of these files were taken, BorderScr[0] would become 0xFF and the first pixel ink,
    // instead of the 0x0F and the paper checked below.
    kvtest::WriteFileBytes(odd, std::vector<uint8_t>(size, 0xFF));
    dialogs.Names = {odd.string()};
    FBorder->Image1->Picture.fill(Qt::gray);
    FBorder->OpenButton2->click();
    EXPECT_TRUE(dialogs.Messages.empty());
    EXPECT_EQ(BorderScrName, pixelsOnly.string());
    EXPECT_EQ(pixel(0, 0), qRgb(0xFF, 0xFF, 0));
    EXPECT_EQ(BorderScr[0], 0x0F);
  }
}

TEST_F(BorderCreator, WindowPlacesComeFromAndGoToTheBorderSection) {
  EXPECT_EQ(FBorder->pos(), QPoint(0, 0));
  EXPECT_EQ(FZoom->pos(), QPoint(200, 200));
  EXPECT_EQ(FZoom->size(), QSize(1227, 773));
  ini_->WriteInteger("BORDER", "MWINX", 37);
  ini_->WriteInteger("BORDER", "MWINY", 41);
  ini_->WriteInteger("BORDER", "ZOOMWINX", 300);
  ini_->WriteInteger("BORDER", "ZOOMWINY", 310);
  ini_->WriteInteger("BORDER", "ZOOMWIDTH", 900);
  ini_->WriteInteger("BORDER", "ZOOMHEIGHT", 600);
  // The places are read when the windows are created, so they must be built again after the
  // settings change. FBorder and FZoom then point to new objects, and no widget pointer may be
  // kept across this step.
  DestroyBorderWindows();
  CreateBorderWindows();
  EXPECT_EQ(FBorder->pos(), QPoint(37, 41));
  EXPECT_EQ(FZoom->pos(), QPoint(300, 310));
  EXPECT_EQ(FZoom->size(), QSize(900, 600));
  FBorder->move(120, 130);
  FZoom->move(140, 150);
  FZoom->resize(800, 500);
  StoreBorderWindows();
  // A second IniFile reads the values from disk, which proves that they were saved and not just
  // held by ini_. The default of -1 makes a missing key fail.
  IniFile reread((dir / "kstv.ini").string());
  EXPECT_EQ(reread.ReadInteger("BORDER", "MWINX", -1), 120);
  EXPECT_EQ(reread.ReadInteger("BORDER", "MWINY", -1), 130);
  EXPECT_EQ(reread.ReadInteger("BORDER", "ZOOMWINX", -1), 140);
  EXPECT_EQ(reread.ReadInteger("BORDER", "ZOOMWINY", -1), 150);
  EXPECT_EQ(reread.ReadInteger("BORDER", "ZOOMWIDTH", -1), 800);
  EXPECT_EQ(reread.ReadInteger("BORDER", "ZOOMHEIGHT", -1), 500);
}

TEST_F(BorderCreator, CloseHidesBothWindowsAndKeepsTheWork) {
  ShowBorderWindows();
  EXPECT_TRUE(FZoom->isVisible());
  EXPECT_TRUE(FBorder->isVisible());
  SetLine(9, {{224, 5}});
  FBorder->btnClose->click();
  EXPECT_FALSE(FZoom->isVisible());
  EXPECT_FALSE(FBorder->isVisible());
  ShowBorderWindows();
  FBorder->close(); // the window's own close box
  EXPECT_FALSE(FZoom->isVisible());
  EXPECT_FALSE(FBorder->isVisible());
  EXPECT_EQ(Cell(9, 100), 5);
}

} // namespace
