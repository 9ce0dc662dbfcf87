// Painting with the mouse: a press paints a block of 12, of 4 or one cell,
// as the cells around it in its line decide.
#include "border/border_creator.h"

#include <QMouseEvent>
#include <QPainter>

#include "border/border_zoom.h"

namespace {

// A map cell relative to the pressed line; x may reach back into the
// previous line's last cells. Before the first cell there is nothing.
struct MapCell {
  bool Valid;
  uint8_t Value;
};

class LineView {
public:
  explicit LineView(int line) : base_(line * BorderTacts) {}
  MapCell operator()(int x) const {
    const int i = base_ + x;
    if (i < 0 || i >= BorderMapSize)
      return {false, 0};
    return {true, BorderMap[i]};
  }

private:
  int base_;
};

// A cell outside the map equals nothing and differs from everything.
bool Same(MapCell a, MapCell b) { return a.Valid && b.Valid && a.Value == b.Value; }
bool Is(MapCell a, uint8_t c) { return a.Valid && a.Value == c; }

void Fill(int line, int first, int count, uint8_t c) {
  for (int i = 0; i < count && first + i < BorderTacts; ++i)
    BorderMap[line * BorderTacts + first + i] = c;
}

} // namespace

int BorderPaintAt(int line, int t, uint8_t c, BorderPaintBlock out[3]) {
  if (line < 0 || line >= BorderLines || t < 0)
    return 0;
  if (t > BorderTacts - 1)
    t = BorderTacts - 1;
  const LineView m(line);
  int painted = 0;
  // Block of 12.
  if (Same(m(t - 1), m(t - 12)) && Same(m(t - 13), m(t - 16)) && Same(m(t + 12), m(t + 23)) &&
      Same(m(t + 11), m(t)) && !Is(m(t), c) && (!Is(m(t - 1), c) || Same(m(t - 1), m(t + 12)))) {
    Fill(line, t, 12, c);
    out[painted++] = {line, t, 12};
  }
  // Block of 4.
  if ((Same(m(t - 1), m(t - 12)) && Same(m(t + 4), m(t + 15)) && !Is(m(t - 13), c) && Is(m(t - 1), c)) ||
      (Same(m(t + 3), m(t)) && Same(m(t + 4), m(t + 15)) && !Is(m(t + 3), c) && Is(m(t + 4), c))) {
    Fill(line, t, 4, c);
    out[painted++] = {line, t, 4};
  }
  // One cell.
  if ((Same(m(t - 1), m(t - 16)) && Same(m(t + 1), m(t + 12)) && Is(m(t - 1), c)) ||
      (Same(m(t - 1), m(t - 12)) && Same(m(t + 1), m(t + 16)) && Is(m(t + 1), c))) {
    Fill(line, t, 1, c);
    out[painted++] = {line, t, 1};
  }
  return painted;
}

void TFBorder::UpBorderImageMouseDown(Qt::MouseButton button, int x, int y) {
  uint8_t c;
  if (button == Qt::LeftButton)
    c = BorderCurrentSlot;
  else if (button == Qt::RightButton)
    c = SlotBackground;
  else
    return;
  BorderPaintBlock blocks[3];
  const int n = BorderPaintAt(y / 2, x / 4, c, blocks);
  if (n > 0) {
    QPainter p(&UpBorderImage->Picture);
    for (int i = 0; i < n; ++i)
      p.fillRect(4 * blocks[i].First, 2 * blocks[i].Line, 4 * blocks[i].Count, 2, QColor(BorderSlotScreenColor(c)));
    p.end();
    UpBorderImage->update();
  }
  RepaintBorderZoom();
}
