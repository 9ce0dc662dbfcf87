// Drawing the map and the picture into the Creator's images, and the
// redraw requests between the two windows.
#include "border/border_creator.h"

#include <QMetaObject>
#include <QPainter>

#include "border/border_zoom.h"

namespace {

void DrawLines(QPainter &p, int first, int last) {
  for (int line = first; line <= last; ++line) {
    const uint8_t *cells = &BorderMap[line * BorderTacts];
    // Tacts 200 to 223 lie beyond the image's 800 pixels: only the zoom grid shows them.
    for (int t = 0; t < 200; ++t)
      p.fillRect(4 * t, 2 * line, 4, 2, QColor(BorderSlotScreenColor(cells[t])));
  }
}

// The edges of the visible border (tacts 8 and 191) and the paper's outline.
void DrawGuideLines(QPainter &p) {
  p.setPen(QPen(QColor(0x80, 0x00, 0x80), 1));
  p.drawLine(32, 0, 32, 604);
  p.drawLine(764, 0, 764, 604);
  const QPoint outline[] = {{143, 127}, {143, 512}, {656, 512}, {656, 127}, {143, 127}};
  p.drawPolyline(outline, 5);
}

void DrawInto(int first, int last) {
  if (!FBorder)
    return;
  QPainter p(&FBorder->UpBorderImage->Picture);
  DrawLines(p, first, last);
  DrawGuideLines(p);
  p.end();
  FBorder->UpBorderImage->update();
}

} // namespace

void DrawBorder(bool queueGridRefresh) {
  DrawInto(0, BorderLines - 1);
  if (queueGridRefresh)
    QueueBorderGridUpdate();
}

void DrawBorderLine(int line) {
  if (line >= 0 && line < BorderLines)
    DrawInto(line, line);
}

void DrawBorderScr() {
  if (!FBorder)
    return;
  QImage &image = FBorder->Image1->Picture;
  for (int y = 0; y < 192; ++y) {
    auto *row0 = reinterpret_cast<QRgb *>(image.scanLine(2 * y));
    auto *row1 = reinterpret_cast<QRgb *>(image.scanLine(2 * y + 1));
    for (int x = 0; x < 32; ++x) {
      const uint8_t pixels = BorderScr[(((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2)) + x];
      const uint8_t attr = BorderScr[BorderScrPixels + (y / 8) * 32 + x];
      int ink = attr & 7, paper = (attr >> 3) & 7;
      if (attr & 0x40) { // bright; flash is not shown
        ink += 8;
        paper += 8;
      }
      for (int i = 0; i < 8; ++i) {
        const QRgb c = BorderScreenPalette[(pixels & (0x80 >> i)) ? ink : paper];
        const int px = 16 * x + 2 * i;
        row0[px] = row0[px + 1] = row1[px] = row1[px + 1] = c;
      }
    }
  }
  FBorder->Image1->update();
}

void QueueBorderGridUpdate() {
  if (FBorder)
    QMetaObject::invokeMethod(FBorder, &TFBorder::updategrid, Qt::QueuedConnection);
}

void RepaintBorderZoom() {
  if (FZoom)
    FZoom->RepaintGrid();
}
