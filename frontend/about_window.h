// The About window: the product name, version and credits with an OK button.
// A key pressed while it has the focus ends the program, unless the key is a
// bare modifier (Shift, Ctrl, Alt, Super), so that switching windows with the
// keyboard does not close the program. GUI thread only.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

constexpr const char *AboutCaption = "About Kestrivane";

class TForm5 : public QWidget {
  Q_OBJECT
public:
  explicit TForm5(QWidget *parent = nullptr);

  QLabel *StaticText1;  // the centred lines of text
  QPushButton *Button1; // "OK"

  // Hides the window.
  void Button1Click();

protected:
  void keyPressEvent(QKeyEvent *event) override;
};

extern TForm5 *Form5; // the one About window; null until first shown

// The About window, made when it does not exist yet.
TForm5 &AboutWindow();
// Shown at the main window's left + 200, top + 200.
void ShowAboutWindow(int mainLeft, int mainTop);
// Follows the main window (shown or not).
void PlaceAboutWindow(int mainLeft, int mainTop);
// The key ends the program: every key but a bare modifier (Qt::Key).
bool AboutKeyEndsProgram(int qtKey);
