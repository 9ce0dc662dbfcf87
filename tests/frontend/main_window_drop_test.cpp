// Files dropped on the main window open as the Open command opens them.
#include "menu_tree_fixture.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "frontend/main_window.h"
#include "machine/memory_banks.h"

namespace {

class MainWindowDrop : public kvtest::MainWindowFixture {};

TEST_F(MainWindowDrop, DroppedScreenFileLoadsIntoTheShownScreen) {
  std::vector<uint8_t> screen(6912);
  // The pattern runs 3, 10, 17 and on, and since 7 is odd it meets all 256 byte values before it
  // repeats, so a copy shifted by a few bytes can't match.
  for (size_t i = 0; i < screen.size(); ++i)
    screen[i] = static_cast<uint8_t>(i * 7 + 3);
  const auto file = dir_ / "picture.scr";
  kvtest::WriteFileBytes(file, screen);
  ScreenIsBank5 = 1;
  // Zeroed first, so the comparison further down can hold only if the drop itself filled the bank.
  std::fill_n(&MemoryBanks[5 * BankSize], 6912, 0);

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
  QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form1, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(Form1, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(std::equal(screen.begin(), screen.end(), &MemoryBanks[5 * BankSize]));

  QMimeData text;
  text.setText("no file");
  QDragEnterEvent refused(QPoint(20, 20), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  // Cleared by hand, so an accepted flag after the send could come only from the window taking
  // plain text.
  refused.setAccepted(false);
  QApplication::sendEvent(Form1, &refused);
  EXPECT_FALSE(refused.isAccepted());
}

} // namespace
