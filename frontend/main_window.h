// The front end: the main program, the main window TForm1 with its frame
// bitmaps and OpenGL view, the emulation thread and its pause gate, the
// renderers, the keyboard bindings, gamepads and text menus.
// Not done here: real full-screen output (BORDER 0 and 1 are drawn like 2),
// a system beep switch (the X11 desktop has none).
// The windows belong to the GUI thread; the emulation thread reaches them only
// through the synchronous-call queue (frontend/emulation_thread.h) and the
// GuiBridge the main window installs.
#pragma once

#include <map>
#include <string>

#include <QImage>
#include <QMainWindow>

#include "frontend/emulation_thread.h"
#include "frontend/gamepads.h"
#include "frontend/gl_output.h"
#include "frontend/outside_assembler.h"
#include "frontend/platform.h"
#include "frontend/single_instance.h"
#include "frontend/window_caption.h"

class QAction;
class QToolBar;
class QToolButton;
class QWidget;

// The main window.
class TForm1 : public QMainWindow {
  Q_OBJECT
public:
  TForm1();
  ~TForm1() override;

  void FormCreate();
  // Stores the position and ends the logs; part of the shutdown.
  void FormDestroy();
  // Paints the area of the frame view: re-renders first while the emulation
  // is paused; draws the bitmap under FrameBitmapLock.
  void FormPaint(const QRect &area);
  // Caption from MainCaption, CaptionFileTitle, CaptionAntiFlick and CaptionNoSound.
  void UpdateCaption();
  // The window size for VideoScale and FullBorder; the bitmaps stay as they are.
  void ApplyVideoSize();
  // The frame bitmaps and RowStart for VideoScale and FullBorder.
  void ResizeFrameBitmaps();
  // Creates the OpenGL view the first time; afterwards shows or hides it.
  void ShowGLControl(bool visible);
  // Asks for ScreenBitmap (0) or BackBitmap (1) to be drawn at the next
  // paint: rows first..last of it, or all of it when the bitmap changes.
  void PresentBitmap(int which, int first, int last);
  // The window to this size, fixed.
  void SetClientSize(int width, int height);
  // The window to show a picture of this size under its menu bar and toolbar.
  void SetPictureSize(int width, int rows);
  // What the window's layout gives the toolbar (0 while hidden) and the menu
  // bar at a window width; the style and the fonts decide both.
  int ToolbarHeight() const;
  int MenuBarHeight(int width) const;

  QImage ScreenBitmap;   // the frame rows of bitmap output
  QImage BackBitmap;     // greyscale copy of ScreenBitmap
  QToolBar *ToolBar1 = nullptr;
  QWidget *FrameView = nullptr; // the area under the toolbar the picture is drawn on
  // Menu items by their control name, filled by the menus.
  std::map<std::string, QAction *> MenuItems;
  int ShownBitmap = 0;          // the bitmap the paint draws

protected:
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;
  // Files dropped on the window open as the Open command does (the first one).
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;
};

extern TForm1 *Form1; // the main window; null before the main program makes it

// Window size of the frame size rule for a scale (1..3): as wide as the
// picture, and as high as its rows under a menu bar and a toolbar of the
// heights given.
int FrameWindowWidth(int scale, bool fullBorder);
int FrameWindowHeight(int scale, int menuBarHeight, int toolbarHeight);
int FrameBitmapRows(int scale);
// [VIDEO] SIZE as a scale: "1", "2" or "3"; anything else 3.
int VideoScaleFromText(const std::string &text);

// The folder of the executable ending in "/".
std::string GetProgramDir();
std::string AddTrailingBackslash(const std::string &dir);

// Points Gui at the main window's bridge (before any window exists).
void InstallGuiBridge();
// The emulation's seams into the main window, installed by FormCreate: the
// OpenGL frame steps, the bitmap presentation, the SCREENSHOT hotkey's save
// and the OpenGL view hidden around a text menu. The window's destructor
// takes them back.
void InstallFrameHooks();

// Runs the program; returns its exit code.
int KestrivaneMain(int argc, char **argv);
