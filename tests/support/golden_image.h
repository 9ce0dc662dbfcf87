// Pictures compared pixel by pixel with golden PNGs kept in the source tree;
// KV_UPDATE_GOLDEN=1 rewrites the golden file from the picture first.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "frontend/text_screen.h"
#include "support/test_support.h"

namespace kvtest {

// Two pictures alike pixel by pixel, the fourth byte aside; a null one is
// like nothing.
inline bool SamePicture(const QImage &a, const QImage &b) {
  if (a.isNull() || a.size() != b.size())
    return false;
  const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
  for (int r = 0; r < x.height(); ++r) {
    const auto *p = reinterpret_cast<const uint32_t *>(x.constScanLine(r));
    const auto *q = reinterpret_cast<const uint32_t *>(y.constScanLine(r));
    for (int c = 0; c < x.width(); ++c)
      if ((p[c] & 0xFFFFFF) != (q[c] & 0xFFFFFF))
        return false;
  }
  return true;
}

// The RGB of every pixel must match; the first difference is reported.
inline void ExpectGoldenImage(const QImage &shot, const std::filesystem::path &golden) {
  if (std::getenv("KV_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(golden.parent_path());
    ASSERT_TRUE(shot.save(QString::fromStdString(golden.string()), "PNG"));
  }
  const QImage want = QImage(QString::fromStdString(golden.string())).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(want.isNull()) << golden << " is missing";
  ASSERT_EQ(want.size(), shot.size());
  int differing = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if ((shot.pixel(x, y) & 0xFFFFFF) != (want.pixel(x, y) & 0xFFFFFF) && differing++ == 0) {
        firstX = x;
        firstY = y;
      }
  EXPECT_EQ(differing, 0) << golden.stem().string() << ": first difference at (" << firstX << ", " << firstY
                          << ")";
}

// MenuPixels written to a PNG through QImage and read back, then compared.
inline void ExpectTextScreenGolden(const std::filesystem::path &golden) {
  TempDir dir;
  const std::string written = (dir / golden.filename().string()).string();
  QImage shot(reinterpret_cast<const uchar *>(MenuPixels), MenuPixelWidth, MenuPixelHeight, QImage::Format_RGB32);
  ASSERT_TRUE(shot.save(QString::fromStdString(written), "PNG"));
  const QImage back = QImage(QString::fromStdString(written)).convertToFormat(QImage::Format_RGB32);
  ExpectGoldenImage(back, golden);
}

} // namespace kvtest
