// The two windows' life: made at start-up, shown together, their places
// stored at the end; and the dialogs the commands ask through.
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

#include "border/border_creator.h"
#include "border/border_zoom.h"

namespace {

// A filter as "Border (*.brd *.BRD)" and names in the system's encoding.
class QtBorderDialogs : public BorderDialogs {
public:
  std::string OpenFileName(const std::string &filter) override {
    QFileDialog dialog(QApplication::activeWindow(), "Open");
    dialog.setNameFilter(QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return Run(dialog);
  }
  std::string SaveFileName(const std::string &filter) override {
    QFileDialog dialog(QApplication::activeWindow(), "Save");
    dialog.setNameFilter(QString::fromStdString(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    return Run(dialog);
  }
  void ShowMessage(const std::string &text) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    const QString platform = QGuiApplication::platformName();
    if (platform.isEmpty() || platform == "offscreen" || platform == "minimal")
      return;
    // No owner, the application's name as the title, one OK button.
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
  }

private:
  static std::string Run(QFileDialog &dialog) {
    // The dialog starts without a name each time.
    dialog.selectFile(QString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return {};
    return QFile::encodeName(dialog.selectedFiles().first()).toStdString();
  }
};

QtBorderDialogs QtDialogs;
BorderDialogs *InstalledDialogs = nullptr;

} // namespace

BorderDialogs &ActiveBorderDialogs() { return InstalledDialogs ? *InstalledDialogs : QtDialogs; }
void SetBorderDialogs(BorderDialogs *dialogs) { InstalledDialogs = dialogs; }

void CreateBorderWindows() {
  // Each variable is set before its window's start-up runs; the zoom
  // window's start-up reads what the Creator's has set.
  FBorder = new TFBorder();
  FBorder->FormCreate();
  FZoom = new TFZoom();
  FZoom->FormCreate();
}

void ShowBorderWindows() {
  if (!FBorder || !FZoom)
    return;
  FZoom->show();
  FBorder->show();
  FBorder->raise();
  FBorder->activateWindow();
}

void StoreBorderWindows() {
  if (FBorder)
    FBorder->FormDestroy();
  if (FZoom)
    FZoom->FormDestroy();
}

void DestroyBorderWindows() {
  delete FZoom;
  FZoom = nullptr;
  delete FBorder;
  FBorder = nullptr;
}
