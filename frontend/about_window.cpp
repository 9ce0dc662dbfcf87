// The About window.
#include "frontend/about_window.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "frontend/main_menu.h"
#include "frontend/main_window.h"
#include "frontend/version.h"

// PlaceAboutWindow tests this pointer and does nothing while it is null, so moves of the main
// window need no check of their own.
TForm5 *Form5 = nullptr;

namespace {

const char *const kAboutLines =
    " ZX Spectrum Emulator\n"
    "\n"
    "Written by the Kestrivane developers.\n"
    "Thanks to everyone who tested it and sent reports,\n"
    "to the authors of the sound chip emulation\n"
    "and to the contributors to the border editor.";

} // namespace

// CustomizeWindowHint drops the default window decorations and only the title is asked for again,
// so the ways out offered here are the OK button and the keys.
TForm5::TForm5(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("Form5");
  setWindowTitle(AboutCaption);
  auto *layout = new QVBoxLayout(this);
  StaticText1 = new QLabel(QString(ProgramTitle) + "\n" + kAboutLines, this);
  StaticText1->setObjectName("StaticText1");
  StaticText1->setTextFormat(Qt::PlainText);
  StaticText1->setAlignment(Qt::AlignCenter);
  Button1 = new QPushButton("OK", this);
  Button1->setObjectName("Button1");
  // Keys go to the window itself, so Space and Enter end the program too.
  Button1->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(StaticText1);
  layout->addWidget(Button1, 0, Qt::AlignHCenter);
  connect(Button1, &QPushButton::clicked, this, &TForm5::Button1Click);
}

void TForm5::Button1Click() { hide(); }

// Takes a Qt::Key value, not a modifier mask. Key_Shift gives false, while Key_Escape, Key_Space
// or a function key falls to the default and gives true.
bool AboutKeyEndsProgram(int qtKey) {
  switch (qtKey) {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_AltGr:
  case Qt::Key_Meta:
  case Qt::Key_Super_L:
  case Qt::Key_Super_R:
    return false;
  default:
    return true;
  }
}

void TForm5::keyPressEvent(QKeyEvent *event) {
  if (AboutKeyEndsProgram(event->key()))
    ProgramExit(0);
  event->accept();
}

// The window is a child of Form1 and goes when its parent is deleted. The destroyed handler then
// resets the pointer, so a later call builds a new window instead of returning a dangling one.
TForm5 &AboutWindow() {
  if (!Form5) {
    Form5 = new TForm5(Form1);
    QObject::connect(Form5, &QObject::destroyed, [] { Form5 = nullptr; });
  }
  return *Form5;
}

void PlaceAboutWindow(int mainLeft, int mainTop) {
  if (Form5)
    Form5->move(mainLeft + 200, mainTop + 200);
}

// The window must exist before it is placed, because PlaceAboutWindow skips a null Form5. With the
// main window at 100, 50 it appears at 300, 250.
void ShowAboutWindow(int mainLeft, int mainTop) {
  AboutWindow();
  PlaceAboutWindow(mainLeft, mainTop);
  Form5->show();
  Form5->raise();
  Form5->activateWindow();
}
