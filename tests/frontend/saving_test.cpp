// The save commands: screenshots as PNG, BMP and .scr (the picture or the
// screen memory they hold), with OpenGL output too, failed saves, and a
// snapshot of a running machine saved and loaded back.
#include "file_open_fixture.h"

#include <QImage>

#include <random>

#include "frontend/renderers.h"
#include "frontend/saving.h"
#include "machine/beam_capture.h"
#include "machine/frame_worker.h"
#include "machine/palette_file.h"
#include "support/headless_machine.h"

using namespace fotest;
namespace fs = std::filesystem;

namespace {

// Fixture for the save commands. The output rows and ScreenBitmapPixels are global pointers into
// vectors this class owns, so a picture test calls MakeBitmap before it takes a screenshot, and
// TearDown drops the pointers before the vectors go. Dialog answers are queued in chooser ahead of
// each command.
class Saving : public FileOpenTest {
protected:
  std::vector<uint32_t> bitmap;
  std::vector<uint32_t> glRows; // stands for the OpenGL pixel buffer

  void SetUp() override {
    FileOpenTest::SetUp();
    BuildRendererTables();
    BuildColourTable();
    // Sixteen different opaque colours: entry 0 is 0xFF112233. From entry 14 on the product
    // carries into the top byte (15 * 0x112233 is 0x10100FD), which the OR with 0xFF000000 hides.
    for (int i = 0; i < 16; ++i)
      PaletteColours[i] = 0xFF000000u | (0x00112233u * static_cast<uint32_t>(i + 1));
    // These settings are globals that outlive a test, so each one is set here and not taken as
    // left by the test before.
    ScanlinesOn = 0;
    AntiFlickOn = 0;
    AntiFlickShow = 0;
    VideoFilter = 0;
    ScreenSizeMode = 2;
    UseOpenGL = 0;
    VideoMode = 0;
  }
  void TearDown() override {
    UseOpenGL = 0;
    ScreenBitmapPixels = nullptr;
    ScreenBitmapWidth = ScreenBitmapHeight = 0;
    RowCount = RowPixels = 0; // the rows pointed into this test's bitmap
    FileOpenTest::TearDown();
  }

  // Scale 2 gives 736 x 600 pixels. The resize can move the storage, so the pixel pointer is taken
  // after it and the rows are pointed at the bitmap again on each call.
  void MakeBitmap(int scale) {
    VideoScale = static_cast<uint8_t>(scale);
    FullBorder = 0;
    ScreenBitmapWidth = 368 * scale;
    ScreenBitmapHeight = 300 * scale;
    bitmap.resize(static_cast<size_t>(ScreenBitmapWidth) * ScreenBitmapHeight);
    // Neighbouring pixels get unrelated colours, so a picture shifted by a column or a row does
    // not compare equal. Pixel 0 is 0xFF000000, pixel 1 is 0xFF9E3779.
    for (size_t i = 0; i < bitmap.size(); i++)
      bitmap[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    ScreenBitmapPixels = bitmap.data();
    PointRowsAtBitmap();
  }

  // Queues one answer for the dialog and runs the command. Filters count from 1: PNG, BMP, .scr.
  // The returned path is the name as given, without an extension the command adds.
  std::string Screenshot(int filter, const std::string &name) {
    chooser.filters.push_back(filter);
    chooser.names.push_back(Path(name));
    SaveScreenshotCommand();
    return Path(name);
  }

  // Goes row by row because a QImage has its own row stride. All four bytes count, so the image
  // must be in a 32-bit format with 0xFF on top, at least width pixels wide, and pixels must hold
  // image.height() rows.
  static bool SamePixels(const QImage &image, const std::vector<uint32_t> &pixels, int width) {
    for (int y = 0; y < image.height(); y++)
      if (std::memcmp(image.constScanLine(y), pixels.data() + static_cast<size_t>(y) * width,
                      static_cast<size_t>(width) * 4) != 0)
        return false;
    return true;
  }
};

// Both banks are filled, each from its own pattern, so that saving the hidden bank would show as a
// difference.
TEST_F(Saving, ScrScreenshotIsTheDisplayedScreenBank) {
  for (uint8_t bank5 : {1, 0}) {
    SCOPED_TRACE(bank5 ? "bank 5" : "bank 7");
    ScreenIsBank5 = bank5;
    const auto five = Pattern(BankSize, 1), seven = Pattern(BankSize, 2);
    std::memcpy(&MemoryBanks[5 * BankSize], five.data(), BankSize);
    std::memcpy(&MemoryBanks[7 * BankSize], seven.data(), BankSize);
    // The third filter with no extension typed: ".scr" is added.
    Screenshot(3, "screen");
    const auto saved = kvtest::ReadFileBytes(Path("screen.scr"));
    const auto &bank = bank5 ? five : seven;
    // A .scr file is the first 6912 bytes of the bank: 6144 of pixels and 768 of attributes.
    EXPECT_EQ(saved, std::vector<uint8_t>(bank.begin(), bank.begin() + 6912));
  }
  EXPECT_TRUE(chooser.errors.empty());
}

TEST_F(Saving, PictureScreenshotsHaveTheWindowsPictureAndSize) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE(scale);
    MakeBitmap(scale);
    Screenshot(1, "shot");
    QImage png(QString::fromStdString(Path("shot.png")), "PNG");
    ASSERT_FALSE(png.isNull());
    EXPECT_EQ(png.size(), QSize(368 * scale, 300 * scale));
    EXPECT_TRUE(SamePixels(png.convertToFormat(QImage::Format_RGB32), bitmap, ScreenBitmapWidth));
  }
  // The bitmap still holds the scale 3 picture of the last pass.
  Screenshot(2, "shot");
  const auto bmpBytes = kvtest::ReadFileBytes(Path("shot.bmp"));
  ASSERT_GE(bmpBytes.size(), 2u);
  EXPECT_EQ(bmpBytes[0], 'B');
  EXPECT_EQ(bmpBytes[1], 'M');
  QImage bmp(QString::fromStdString(Path("shot.bmp")), "BMP");
  EXPECT_TRUE(SamePixels(bmp.convertToFormat(QImage::Format_RGB32), bitmap, ScreenBitmapWidth));

  // The filter chooses between picture and screen memory; a typed extension stays.
  Screenshot(1, "typed.bmp");
  // Filter 1 is the PNG one, yet the typed .bmp decides the format written.
  EXPECT_EQ(kvtest::ReadFileBytes(Path("typed.bmp"))[0], 'B');
  Screenshot(3, "typed.dat");
  EXPECT_EQ(fs::file_size(Path("typed.dat")), 6912u);
  EXPECT_TRUE(chooser.errors.empty());
}

// With OpenGL the frame bitmap holds nothing new: the screenshot is the
// current frame drawn again, and the output rows stay where they were.
TEST_F(Saving, OpenGLScreenshotShowsTheCurrentFrame) {
  MakeBitmap(2);
  std::mt19937 rng(5);
  for (int i = 0; i < CellBufferSize; ++i)
    CellBufferLive[i] = static_cast<uint8_t>(rng());
  // Drawn through the rows MakeBitmap set up; the copy taken next is the picture the screenshot
  // has to match.
  RenderScreen();
  const std::vector<uint32_t> frame = bitmap;
  std::fill(bitmap.begin(), bitmap.end(), 0xFF0000FFu); // stale

  glRows.assign(bitmap.size(), 0);
  for (int r = 0; r < ScreenBitmapHeight; r++)
    RowStart[r] = glRows.data() + static_cast<size_t>(r) * ScreenBitmapWidth;
  UseOpenGL = 1;
  Screenshot(1, "gl.png");
  QImage png(QString::fromStdString(Path("gl.png")), "PNG");
  ASSERT_EQ(png.size(), QSize(ScreenBitmapWidth, ScreenBitmapHeight));
  EXPECT_TRUE(SamePixels(png.convertToFormat(QImage::Format_RGB32), frame, ScreenBitmapWidth));
  // The command may switch the output while it draws the frame again, but has to put the flag, the
  // row pointers and the row length back. The rows still being zero shows that nothing was drawn
  // into them on the way.
  EXPECT_EQ(UseOpenGL, 1);
  EXPECT_EQ(RowStart[0], glRows.data());
  EXPECT_EQ(RowPixels, ScreenBitmapWidth);
  EXPECT_TRUE(std::all_of(glRows.begin(), glRows.end(), [](uint32_t p) { return p == 0; }));
}

TEST_F(Saving, FailedSaveGivesAnErrorAndKeepsTheOldFile) {
  MakeBitmap(1);
  // The folder "missing" was not created, so the file cannot be opened; the error has to name the
  // path.
  Screenshot(1, "missing/shot.png");
  ASSERT_EQ(chooser.errors.size(), 1u);
  EXPECT_NE(chooser.errors[0].find("missing/shot.png"), std::string::npos);

  // A folder standing where the file should go: the save fails, the folder stays.
  fs::create_directory(Path("taken.scr"));
  Screenshot(3, "taken.scr");
  EXPECT_EQ(chooser.errors.size(), 2u);
  EXPECT_TRUE(fs::is_directory(Path("taken.scr")));

  // Cancelled dialogs write nothing.
  SaveScreenshotCommand();
  // No name is queued for either command, which counts as a cancelled dialog: the error count
  // stays at 2.
  SaveSnapshotCommand();
  EXPECT_EQ(chooser.errors.size(), 2u);
}

// Registers and the 48K of RAM of a running machine.
struct MachinePicture {
  Z80Regs regs;
  std::vector<uint8_t> ram;
  // FoldRCounter runs before MainCpu is copied, as R is among the registers compared. Banks 5, 2
  // and 0 are the order in which a 48K machine sees its RAM from 0x4000 up.
  static MachinePicture Take() {
    FoldRCounter();
    MachinePicture m{MainCpu, {}};
    for (int bank : {5, 2, 0})
      m.ram.insert(m.ram.end(), &MemoryBanks[bank * BankSize], &MemoryBanks[bank * BankSize] + BankSize);
    return m;
  }
  bool SameAs(const MachinePicture &o) const {
    const Z80Regs &a = regs, &b = o.regs;
    return a.AF == b.AF && a.BC == b.BC && a.DE == b.DE && a.HL == b.HL && a.BCAlt == b.BCAlt && a.DEAlt == b.DEAlt &&
           a.HLAlt == b.HLAlt && a.IX == b.IX && a.IY == b.IY && a.SP == b.SP && a.PC == b.PC &&
           (a.I & 0xFF) == (b.I & 0xFF) && (a.R & 0xFF) == (b.R & 0xFF) && a.IM == b.IM && a.IFF1 == b.IFF1 &&
           a.IFF2 == b.IFF2 && ram == o.ram;
  }
};

TEST_F(Saving, SnapshotOfARunningMachineLoadsBackTheSame) {
  kvtest::HeadlessMachine machine(kvtest::HeadlessMachine::Audio::NoSound);
  Gui = &gui;
  machine.RunFrames(100);
  const MachinePicture saved = MachinePicture::Take();

  chooser.names.push_back(Path("running"));
  SaveSnapshotCommand();
  ASSERT_TRUE(fs::exists(Path("running.z80"))) << "\".z80\" added to a name without one";
  EXPECT_TRUE(MachinePicture::Take().SameAs(saved)) << "saving leaves the machine alone";

  machine.RunFrames(30);
  // Address 0x8064. Flipping it makes the RAM differ even if the 30 frames left memory as it was,
  // so the load has something to restore.
  MemoryBanks[2 * BankSize + 100] ^= 0xFF;
  ASSERT_FALSE(MachinePicture::Take().SameAs(saved));

  // The comparison follows before another frame runs, since running would change the registers
  // again.
  DropFiles({Path("running.z80")});
  EXPECT_TRUE(MachinePicture::Take().SameAs(saved));
  EXPECT_TRUE(gui.messages.empty());
  machine.RunFrames(10); // and it runs on
}

} // namespace
