// The border editor's two windows as the program makes them, under the
// offscreen platform, on a copy of the staged "kstv.ini"; file dialogs and
// messages answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QMouseEvent>

#include "border/border_creator.h"
#include "border/border_editor.h"
#include "border/border_zoom.h"
#include "machine/ini_file.h"
#include "machine/settings.h"
#include "support/qt_application.h"
#include "support/test_support.h"

namespace kvtest {

// Names handed to the dialogs in turn ("" cancels) and the messages shown.
class ScriptedBorderDialogs : public BorderDialogs {
public:
  std::string OpenFileName(const std::string &filter) override { return Next(filter); }
  std::string SaveFileName(const std::string &filter) override { return Next(filter); }
  void ShowMessage(const std::string &text) override { Messages.push_back(text); }

  std::deque<std::string> Names;
  std::vector<std::string> Filters; // the filter of each dialog shown
  std::vector<std::string> Messages;

private:
  std::string Next(const std::string &filter) {
    Filters.push_back(filter);
    if (Names.empty())
      return {};
    std::string name = Names.front();
    Names.pop_front();
    return name;
  }
};

class BorderWindows : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQtApplication();
    ini_ = std::make_unique<IniFile>((dir / "kstv.ini").string());
    SettingsIni = ini_.get();
    SetBorderDialogs(&dialogs);
    ResetEditorState();
    CreateBorderWindows();
    Settle();
  }
  void TearDown() override {
    DestroyBorderWindows();
    SetBorderDialogs(nullptr);
    SettingsIni = nullptr;
  }

  // What a fresh program starts with.
  static void ResetEditorState() {
    std::fill(std::begin(BorderMap), std::end(BorderMap), 0);
    std::fill(std::begin(BorderScr), std::end(BorderScr), 0);
    BorderScrName.clear();
  }
  // Makes both windows again over the same settings file (a restart).
  void Restart() {
    StoreBorderWindows();
    DestroyBorderWindows();
    ini_ = std::make_unique<IniFile>((dir / "kstv.ini").string());
    SettingsIni = ini_.get();
    CreateBorderWindows();
    Settle();
  }
  // Runs the queued calls (the grid refresh).
  static void Settle() {
    for (int i = 0; i < 3; ++i)
      QCoreApplication::processEvents();
  }

  static uint8_t Cell(int line, int tact) { return BorderMap[line * BorderTacts + tact]; }
  static void SetLine(int line, const std::vector<std::pair<int, uint8_t>> &runs) {
    int t = 0;
    for (const auto &[n, slot] : runs)
      for (int i = 0; i < n; ++i)
        BorderMap[line * BorderTacts + t++] = slot;
  }
  // The Creator's border image at a pixel.
  static QRgb ImagePixel(int x, int y) { return FBorder->UpBorderImage->Picture.pixel(x, y); }
  static QRgb CellPixel(int line, int tact) { return ImagePixel(4 * tact + 1, 2 * line + 1); }

  // A mouse press at image pixel (x, y), optionally dragged to (toX, toY) and released.
  static void PressOnImage(Qt::MouseButton button, int x, int y, int toX = -1, int toY = -1) {
    QWidget *w = FBorder->UpBorderImage;
    const QPointF at(x, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QPointF end = at;
    if (toX >= 0) {
      for (int i = 1; i <= 4; ++i) {
        const QPointF p(x + (toX - x) * i / 4.0, y + (toY - y) * i / 4.0);
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(w, &move);
      }
      end = QPointF(toX, toY);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, end, w->mapToGlobal(end), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
  }

  TempDir dir;
  ScriptedBorderDialogs dialogs;
  std::unique_ptr<IniFile> ini_;
};

} // namespace kvtest
