// Every row of the picture reaches the window: the whole program, started
// under an X server with a snapshot whose 300 frame lines all differ, shows
// each row of its frame at its place in the window as the X server has it,
// at every scale, through the frame bitmap and through OpenGL. The frame
// itself comes from the program's own F12 screenshot. Run under xvfb-run
// (QT_QPA_PLATFORM=xcb); skipped on the offscreen platform.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "frontend/main_window.h"
#include "main_window_child.h"
#include "under_x.h"

namespace fs = std::filesystem;

namespace {

using kvtest::ProgramChild;
using kvtest::TempDir;
using kvtest::UnderX;

// A 48K snapshot for a machine of 224 T-states a line and 320 lines (the
// Pentagon): after each interrupt the program writes three border colours
// in every line, 64, 68 and 92 T-states apart, from a table that counts the
// lines in base 8, so no two border lines look alike; each paper row holds
// its own number. No memory contention on that machine, so the loop keeps
// to the beam.
//
//         org 0x8000
//         di
//         ld sp,0xff00
//         ld a,0x90
//         ld i,a            ; vectors 0x9000..0x9100 all 0x91: handler 0x9191
//         im 2
// frame:  ei
//         halt
//         ld a,(0x8000)     ; 13: from one interrupt to the next a multiple
//                           ; of 4 T-states, so HALT wakes at the same point
//         ld hl,0xa000      ; three colours a line
//         ld de,316
// line:   ld a,(hl)         ; 7
//         out (0xfe),a      ; 11
//         inc hl            ; 6
//         nop x 10          ; 40
//         ld a,(hl)
//         out (0xfe),a
//         inc hl
//         nop x 11          ; 44
//         ld a,(hl)
//         out (0xfe),a
//         inc hl
//         nop x 11
//         dec de            ; 6
//         ld a,d            ; 4
//         or e              ; 4
//         jp nz,line        ; 10: 224 in all
//         jp frame
// 0x9191: ret
std::vector<uint8_t> StripesProgram() {
  std::vector<uint8_t> code = {0xF3, 0x31, 0x00, 0xFF, 0x3E, 0x90, 0xED, 0x47, 0xED, 0x5E,
                               0xFB, 0x76, 0x3A, 0x00, 0x80, 0x21, 0x00, 0xA0, 0x11, 0x3C, 0x01};
  for (int nops : {10, 11, 11}) {
    code.insert(code.end(), {0x7E, 0xD3, 0xFE, 0x23});
    code.insert(code.end(), static_cast<size_t>(nops), 0x00);
  }
  code.insert(code.end(), {0x1B, 0x7A, 0xB3, 0xC2, 0x15, 0x80, 0xC3, 0x0A, 0x80});
  return code;
}

std::vector<uint8_t> StripesSna() {
  constexpr uint16_t kOrigin = 0x8000, kSp = 0xFEFE;
  std::vector<uint8_t> sna(27 + 49152, 0);
  sna[23] = kSp & 0xFF;
  sna[24] = kSp >> 8;
  sna[25] = 1;
  auto at = [&](int addr) -> uint8_t & { return sna[27 + addr - 0x4000]; };
  for (int y = 0; y < 192; ++y) {
    const int row = 0x4000 | ((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2);
    for (int c = 0; c < 32; ++c)
      at(row + c) = static_cast<uint8_t>(c & 1 ? ~y : y);
  }
  for (int a = 0x5800; a < 0x5B00; ++a)
    at(a) = 0x38; // black ink on white paper
  const std::vector<uint8_t> code = StripesProgram();
  for (size_t i = 0; i < code.size(); ++i)
    at(kOrigin + static_cast<int>(i)) = code[i];
  for (int a = 0x9000; a <= 0x9100; ++a)
    at(a) = 0x91;
  at(0x9191) = 0xC9;
  for (int n = 0; n < 316; ++n) {
    at(0xA000 + 3 * n) = static_cast<uint8_t>(n & 7);
    at(0xA000 + 3 * n + 1) = static_cast<uint8_t>((n >> 3) & 7);
    at(0xA000 + 3 * n + 2) = static_cast<uint8_t>((n >> 6) & 7);
  }
  at(kSp) = kOrigin & 0xFF;
  at(kSp + 1) = kOrigin >> 8;
  return sna;
}

std::vector<size_t> RowHashes(const QImage &image) {
  std::vector<size_t> hashes;
  for (int y = 0; y < image.height(); ++y)
    hashes.push_back(qHash(QByteArray(reinterpret_cast<const char *>(image.constScanLine(y)), image.width() * 4)));
  return hashes;
}

// The frame lines (every scale-th row) that differ from all the others.
int DistinctLines(const QImage &frame, int scale) {
  std::set<QByteArray> lines;
  for (int y = 0; y < frame.height(); y += scale)
    lines.insert(QByteArray(reinterpret_cast<const char *>(frame.constScanLine(y)), frame.width() * 4));
  return static_cast<int>(lines.size());
}

// The most rows of frame found at their place in shot, over every place of
// the frame's top; best gets that top.
int RowsInPlace(const QImage &shot, const QImage &frame, int &best) {
  const std::vector<size_t> s = RowHashes(shot), f = RowHashes(frame);
  int most = 0;
  best = -1;
  for (int top = 0; top < shot.height(); ++top) {
    int n = 0;
    for (int y = 0; y < frame.height() && top + y < shot.height(); ++y)
      n += s[top + y] == f[y];
    if (n > most) {
      most = n;
      best = top;
    }
  }
  return most;
}

// The newest PNG in the folder, or none.
fs::path NewestPng(const fs::path &folder) {
  fs::path newest;
  for (const auto &e : fs::directory_iterator(folder))
    if (e.path().extension() == ".png" && (newest.empty() || e.path().filename() > newest.filename()))
      newest = e.path();
  return newest;
}

struct RowsCase {
  int scale;
  bool openGL;
  bool toolbar = true;
};

class WindowRowsUnderX : public ::testing::TestWithParam<RowsCase> {};

TEST_P(WindowRowsUnderX, EveryRowOfThePictureIsInTheWindow) {
  if (!UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run)";
  if (!kvtest::HaveTool("xdotool"))
    GTEST_SKIP() << "needs xdotool to find the window and press F12";
  kvtest::EnsureGuiApp();
  const RowsCase c = GetParam();
  TempDir tmp;
  const auto stage = kvtest::StageWithSettings(tmp, {{"VIDEO", "SIZE", std::to_string(c.scale)},
                                                     {"VIDEO", "OPENGL", c.openGL ? "1" : "0"},
                                                     {"GUI", "TOOLBAR", c.toolbar ? "1" : "0"},
                                                     {"ZXMODEL", "MODEL", "PENT"}});
  kvtest::WriteFileBytes(stage / "stripes.sna", StripesSna());
  ProgramChild child;
  child.Start(stage, {(stage / "stripes.sna").string()});
  const unsigned long wid = kvtest::FindProgramWindow(child.Pid());
  ASSERT_NE(wid, 0u) << kvtest::ReadFileText(stage / "stderr.txt");
  const std::string focus = "xdotool windowfocus --sync " + std::to_string(wid) + " sleep 0.3";
  ASSERT_EQ(kvtest::RunCommand(focus), 0);

  // F12 until a screenshot shows the program's frame: 300 lines, all different.
  QImage frame;
  int distinct = 0;
  fs::path png;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (distinct != 300 && std::chrono::steady_clock::now() < until) {
    ASSERT_TRUE(child.Running()) << kvtest::ReadFileText(stage / "stderr.txt");
    const fs::path before = NewestPng(stage);
    ASSERT_EQ(kvtest::RunCommand("xdotool keydown F12 sleep 0.2 keyup F12"), 0);
    for (int i = 0; i < 200 && NewestPng(stage) == before; ++i)
      usleep(50000);
    png = NewestPng(stage);
    if (png.empty() || png == before)
      continue;
    frame = QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    distinct = frame.isNull() ? 0 : DistinctLines(frame, c.scale);
  }
  ASSERT_EQ(distinct, 300) << "the screenshot " << png << " shows no frame of 300 different lines\n"
                           << kvtest::ReadFileText(stage / "stderr.txt");
  ASSERT_EQ(frame.size(), QSize(FrameWindowWidth(c.scale, false), FrameBitmapRows(c.scale)));

  // The window shows each of its rows, in order, under the menu bar and the toolbar.
  QImage shot;
  int found = 0, top = -1;
  for (int attempt = 0; attempt < 150 && found != frame.height(); ++attempt) {
    if (attempt)
      usleep(200000);
    ASSERT_TRUE(child.Running()) << kvtest::ReadFileText(stage / "stderr.txt");
    shot = QGuiApplication::primaryScreen()->grabWindow(wid).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.width() != frame.width())
      continue;
    found = RowsInPlace(shot, frame, top);
  }
  if (found != frame.height()) {
    const std::string keep = "/tmp/kestrivane-rows-" + std::to_string(c.scale) + (c.openGL ? "-gl" : "") +
                             (c.toolbar ? "" : "-notoolbar");
    shot.save(QString::fromStdString(keep + "-window.png"));
    frame.save(QString::fromStdString(keep + "-frame.png"));
    FAIL() << found << " of " << frame.height() << " rows of the picture in the " << shot.width() << " x "
           << shot.height() << " window (picture top at " << top << "); see " << keep << "-*.png";
  }
  EXPECT_EQ(top + frame.height(), shot.height()) << "the picture ends at the window's bottom edge";
}

INSTANTIATE_TEST_SUITE_P(ScalesAndOutputs, WindowRowsUnderX,
                         ::testing::Values(RowsCase{1, false}, RowsCase{2, false}, RowsCase{3, false},
                                           RowsCase{1, true}, RowsCase{2, true}, RowsCase{3, true},
                                           RowsCase{2, false, false}),
                         [](const auto &info) {
                           return std::to_string(info.param.scale) + "x" + (info.param.openGL ? "OpenGL" : "Bitmap") +
                                  (info.param.toolbar ? "" : "NoToolbar");
                         });

} // namespace
