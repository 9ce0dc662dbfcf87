// The main window's set-up, its frame bitmaps and OpenGL view, the paint
// handler, the caption and size routines, and the GuiBridge through which
// the emulation reaches the window.
#include "frontend/main_window.h"

#include <QDropEvent>
#include <QDragEnterEvent>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <climits>
#include <mutex>

#include "debugger/monitor.h"
#include "frontend/main_menu.h"
#include "frontend/file_opening.h"
#include "frontend/emulation_thread.h"
#include "frontend/gamepad_window.h"
#include "frontend/renderers.h"
#include "frontend/saving.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/frame_worker.h"
#include "machine/machine_startup.h"
#include "machine/model_switch.h"
#include "machine/port_bus.h"
#include "machine/settings.h"

TForm1 *Form1 = nullptr;

namespace {

// Rows of the frame bitmap the renderers finished since the window last
// asked for them to be drawn (first and last in one word, so the two go
// together), and which bitmap to draw; handed from the emulation thread to
// the GUI thread without waiting for the paint. Sequentially consistent:
// rows added before the emulation thread sees a call still queued are
// taken by that call.
constexpr uint64_t NoRows = (static_cast<uint64_t>(INT_MAX) << 32) | 0xFFFFFFFFu; // first INT_MAX, last -1
std::atomic<uint64_t> PendingRows{NoRows};
std::atomic<int> PendingShown{0};
std::atomic<bool> ShowPosted{false}; // a ShowPendingRows call is queued

uint64_t PackRows(int first, int last) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) | static_cast<uint32_t>(last);
}
int FirstOf(uint64_t rows) { return static_cast<int>(static_cast<uint32_t>(rows >> 32)); }
int LastOf(uint64_t rows) { return static_cast<int>(static_cast<uint32_t>(rows)); }

void AddPendingRows(int first, int last) {
  uint64_t old = PendingRows.load();
  for (;;) {
    const uint64_t joined = PackRows(std::min(first, FirstOf(old)), std::max(last, LastOf(old)));
    if (joined == old || PendingRows.compare_exchange_weak(old, joined))
      return;
  }
}

// GUI thread: the rows handed over so far go to the next paint.
void ShowPendingRows() {
  ShowPosted.store(false);
  const uint64_t rows = PendingRows.exchange(NoRows);
  if (Form1)
    Form1->PresentBitmap(PendingShown.load(), FirstOf(rows), LastOf(rows));
}

bool InFormPaint = false; // FormPaint is re-rendering: the renderers' present step draws nothing

// The area under the toolbar that shows the frame bitmap.
class FrameViewWidget : public QWidget {
public:
  explicit FrameViewWidget(QWidget *parent) : QWidget(parent) {
    setObjectName("FrameView");
    // Between two frames the last picture stays: expose events need no paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
  }

protected:
  void paintEvent(QPaintEvent *event) override {
    if (Form1)
      Form1->FormPaint(event->rect());
  }
};

// Carries each request out on the GUI thread.
class MainWindowBridge : public GuiBridge {
public:
  void SetMenuCheck(const std::string &item, bool checked) override {
    SyncCall([&] {
      if (QAction *a = Find(item)) {
        a->setCheckable(true);
        a->setChecked(checked);
      }
    });
  }
  void SetMenuEnabled(const std::string &item, bool enabled) override {
    SyncCall([&] {
      if (QAction *a = Find(item))
        a->setEnabled(enabled);
    });
  }
  void SetMenuCaption(const std::string &item, const std::string &caption) override {
    SyncCall([&] {
      if (QAction *a = Find(item))
        a->setText(QString::fromLocal8Bit(caption.c_str()));
    });
  }
  void SetMenuVisible(const std::string &item, bool visible) override {
    SyncCall([&] {
      if (QAction *a = Find(item))
        a->setVisible(visible);
    });
  }
  void UpdateCaption() override {
    SyncCall([] {
      if (Form1)
        Form1->UpdateCaption();
    });
  }
  void ShowMessage(const std::string &caption, const std::string &text) override {
    SyncCall([&] { ShowPlainMessageBox(caption, text); });
  }
  void ShowFatalError(const std::string &text) override {
    SyncCall([&] { ShowPlainMessageBox("ERROR", text); });
    // Files, audio and the temporary folder go the way of any other exit.
    EndProgram(1);
  }
  void SetMainWindowSize(int width, int rows) override {
    SyncCall([&] {
      if (Form1)
        Form1->SetPictureSize(width, rows);
    });
  }
  void ApplyVideoSize() override {
    SyncCall([] {
      if (Form1)
        Form1->ApplyVideoSize();
    });
  }
  bool GetMainWindowPosition(int &left, int &top) override {
    bool ok = false;
    SyncCall([&] {
      if (Form1) {
        left = Form1->x();
        top = Form1->y();
        ok = true;
      }
    });
    return ok;
  }
  void SetMainWindowPosition(int left, int top) override {
    SyncCall([&] {
      if (Form1)
        Form1->move(left, top);
    });
  }
  int ScreenCount() override {
    int n = 0;
    SyncCall([&] { n = static_cast<int>(QGuiApplication::screens().size()); });
    return n;
  }
  void FirstScreenSize(int &width, int &height) override {
    SyncCall([&] {
      const QList<QScreen *> screens = QGuiApplication::screens();
      if (!screens.isEmpty()) {
        width = screens.first()->geometry().width();
        height = screens.first()->geometry().height();
      }
    });
  }

private:
  static QAction *Find(const std::string &item) {
    if (!Form1)
      return nullptr;
    auto it = Form1->MenuItems.find(item);
    return it == Form1->MenuItems.end() ? nullptr : it->second;
  }
};

MainWindowBridge Bridge;

// The renderers' presentation seam: the finished rows are handed to the GUI
// thread, which draws them at its next paint; the renderer goes on at once.
// One call is queued at a time; rows finished meanwhile join it.
void PresentBitmapOnWindow(int which) {
  if (InFormPaint) {
    if (Form1)
      Form1->ShownBitmap = which;
    return;
  }
  const bool switched = PendingShown.exchange(which) != which;
  int first = ChangedRowFirst, last = ChangedRowLast;
  if (switched) {
    first = 0;
    last = MaxOutputRows - 1;
  }
  if (first > last)
    return;
  AddPendingRows(first, last);
  if (!ShowPosted.exchange(true))
    PostCall(ShowPendingRows);
}

// The frame end hides the OpenGL view while a text menu or the monitor is
// open, so the menu screen drawn into the frame bitmap shows, and shows the
// view again afterwards. Emulation thread; the view exists with OpenGL output.
void ShowGLViewForEmulation(bool visible) {
  SyncCall([visible] {
    if (Form1 && GLControlCreated)
      Form1->ShowGLControl(visible);
  });
}

// The toolbar's buttons with their hints; what they do comes with the menus.
struct ToolButtonInfo {
  const char *name;
  const char *text;
  const char *hint;
};
const ToolButtonInfo kToolButtons[] = {
    {"TRDOSToolButton", "Open", "Open Snapshot/TRDOS disk image/ZX Screen"},
    {"ResetToolButton", "Reset", "Reset"},
    {"PauseToolButton", "Pause", "Pause - Continue"},
    {"AsmToolButton", "Asm", "Compile ASM via sjasmplus and load sna/bin"},
    {"BorderToolButton", "Border", "Border Creator"},
};

} // namespace

int FrameWindowWidth(int scale, bool fullBorder) { return (fullBorder ? 384 : 368) * scale; }
int FrameBitmapRows(int scale) { return 300 * scale; }
int FrameWindowHeight(int scale, int menuBarHeight, int toolbarHeight) {
  return menuBarHeight + toolbarHeight + FrameBitmapRows(scale);
}

int VideoScaleFromText(const std::string &text) {
  if (text == "1")
    return 1;
  if (text == "2")
    return 2;
  return 3;
}

void InstallGuiBridge() { Gui = &Bridge; }

TForm1::TForm1() {
  setObjectName("Form1");
  setAcceptDrops(true);
  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName("ToolBar1");
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setIconSize(QSize(32, 32));
  for (const ToolButtonInfo &b : kToolButtons) {
    auto *button = new QToolButton(ToolBar1);
    button->setObjectName(b.name);
    button->setText(b.text);
    button->setToolTip(b.hint);
    button->setFixedSize(40, 32);
    ToolBar1->addWidget(button);
  }
  addToolBar(Qt::TopToolBarArea, ToolBar1);
  FrameView = new FrameViewWidget(this);
  setCentralWidget(FrameView);
  BuildMainMenu(this);
  // The emulation thread's first pass refreshes the gamepad window's rows.
  GamepadWindowRefreshHook = RefreshGamepadWindow;
}

TForm1::~TForm1() {
  GLFrameStartHook = nullptr;
  GLFrameEndHook = nullptr;
  PresentBitmapHook = nullptr;
  ScreenshotHook = nullptr;
  GLViewVisibleHook = nullptr;
  DetachRenderTarget();
}

void InstallFrameHooks() {
  GLFrameStartHook = GLFrameStart;
  GLFrameEndHook = GLFrameEnd;
  PresentBitmapHook = PresentBitmapOnWindow;
  ScreenshotHook = SaveHotkeyScreenshot;
  GLViewVisibleHook = ShowGLViewForEmulation;
}

int TForm1::ToolbarHeight() const {
  if (!ToolBar1 || ToolBar1->isHidden())
    return 0;
  return ToolBar1->sizeHint().height();
}

// As the main window's layout measures it: a menu bar too narrow for its
// items may take more than one line.
int TForm1::MenuBarHeight(int width) const {
  const QWidget *bar = menuWidget();
  if (!bar || bar->isHidden())
    return 0;
  int height = bar->hasHeightForWidth() ? bar->heightForWidth(std::max(width, bar->minimumWidth())) : -1;
  if (height < 0)
    height = bar->sizeHint().height();
  return std::min(std::max(height, bar->minimumSizeHint().height()), bar->maximumHeight());
}

void TForm1::SetClientSize(int width, int height) {
  setFixedSize(width, height);
}

void TForm1::SetPictureSize(int width, int rows) {
  SetClientSize(width, MenuBarHeight(width) + ToolbarHeight() + rows);
}

void TForm1::ApplyVideoSize() {
  if (VideoScale < 1 || VideoScale > 3)
    return;
  const int width = FrameWindowWidth(VideoScale, FullBorder);
  SetClientSize(width, FrameWindowHeight(VideoScale, MenuBarHeight(width), ToolbarHeight()));
}

void TForm1::ResizeFrameBitmaps() {
  const int w = FrameWindowWidth(VideoScale, FullBorder);
  const int h = FrameBitmapRows(VideoScale);
  std::lock_guard<std::mutex> lock(FrameBitmapLock);
  ScreenBitmap = QImage(w, h, QImage::Format_RGB32);
  ScreenBitmap.fill(0);
  BackBitmap = QImage(w, h, QImage::Format_RGB32);
  BackBitmap.fill(0);
  ScreenBitmapPixels = reinterpret_cast<uint32_t *>(ScreenBitmap.bits());
  BackBitmapPixels = reinterpret_cast<uint32_t *>(BackBitmap.bits());
  ScreenBitmapWidth = w;
  ScreenBitmapHeight = h;
  if (!UseOpenGL)
    PointRowsAtBitmap();
}

void TForm1::ShowGLControl(bool visible) {
  if (!GLControlCreated && visible) {
    GLControl = new MyOpenGLControl(FrameView);
    GLControlCreated = true;
    GLControl->setGeometry(0, 0, GLViewWidth, GLViewHeight);
    QSurfaceFormat format = GLControl->format();
    format.setSwapInterval(OpenGLVSync ? 1 : 0);
    GLControl->setFormat(format);
    // The view's set-up runs in its context when it first shows; until then
    // the rows go to the spare pixels.
    PointRowsAtGLPixels();
  }
  if (GLControl)
    GLControl->setVisible(visible);
}

void TForm1::FormCreate() {
  setWindowTitle(QString::fromLocal8Bit(MainCaption.c_str()));
  GuiSetCheck("oneinstanceMenu", OneInstance != 0);
  FlickDetect = SettingsIni->ReadBool("VIDEO", "FLICKDETECT", false);
  UseOpenGL = SettingsIni->ReadBool("VIDEO", "OPENGL", false);
  OpenGLVSync = SettingsIni->ReadBool("VIDEO", "OPENGLVSYNC", false);
  FullBorder = SettingsIni->ReadBool("VIDEO", "FULLBORDER", false);
  ShowToolbar = SettingsIni->ReadBool("GUI", "TOOLBAR", true);
  GuiSetCheck("FlickMenu", FlickDetect != 0);
  GuiSetCheck("OpenGLMenu", UseOpenGL != 0);
  GuiSetCheck("ShowToolbarMenu", ShowToolbar != 0);
  ToolBar1->setHidden(!ShowToolbar);
  SetClientSize(1104, FrameWindowHeight(3, MenuBarHeight(1104), ToolbarHeight()));
  VideoScale = 3;
  // The host keyboard's modifiers start released.
  for (auto &seen : ModifierSeen)
    seen.store(0, std::memory_order_relaxed);
  SetSystemBeep(false);
  VideoScale = static_cast<uint8_t>(VideoScaleFromText(SettingsIni->ReadString("VIDEO", "SIZE", "3")));
  GuiSetCheck("video1x", VideoScale == 1);
  GuiSetCheck("video2x", VideoScale == 2);
  GuiSetCheck("video3x", VideoScale == 3);
  ApplyVideoSize();
  ResizeFrameBitmaps();
  InstallFrameHooks();
  if (UseOpenGL)
    ShowGLControl(true);
  EmuThread = new TMyThread(true);
  EmulatorInit();
  ApplyModel(true);
  UpdateCaption(); // with the notice when no audio device could be opened
  EmuThread->Start();
}

void TForm1::FormDestroy() {
  if (SettingsIni) {
    SettingsIni->WriteInteger("GUI", "WINX", x());
    SettingsIni->WriteInteger("GUI", "WINY", y());
  }
  PortLogReport(false);
  MemLogReport(false);
  // The process ends without destructors: the ZIP browser's own folder goes here.
  CloseTempFolder();
}

void TForm1::FormPaint(const QRect &area) {
  // While the emulation runs its thread writes the bitmap; the drawing below
  // waits for a frame's rows to be complete (FrameBitmapLock).
  const bool parked = !EmulationThreadRunning() || EmulationParked();
  if (parked && EmulationPaused() && !UseOpenGL) {
    InFormPaint = true;
    switch (VideoMode) {
    case 0: RenderScreen(); break;
    case 1: RenderHiRes(); break;
    case 2: RenderPages(); break;
    default: break;
    }
    InFormPaint = false;
  }
  QPainter painter(FrameView);
  std::lock_guard<std::mutex> lock(FrameBitmapLock);
  painter.drawImage(area, ShownBitmap == 1 ? BackBitmap : ScreenBitmap, area);
}

void TForm1::PresentBitmap(int which, int first, int last) {
  if (which != ShownBitmap) {
    ShownBitmap = which;
    FrameView->update();
  } else if (first <= last) {
    FrameView->update(0, first, FrameView->width(), last - first + 1);
  }
}

void TForm1::UpdateCaption() {
  setWindowTitle(QString::fromLocal8Bit(MainCaption.c_str()) + QString::fromLocal8Bit(CaptionFileTitle.c_str()) +
                 QString::fromLocal8Bit(CaptionAntiFlick.c_str()) + QString::fromLocal8Bit(CaptionNoSound()));
}

void TForm1::dragEnterEvent(QDragEnterEvent *event) {
  if (DropHasFiles(event->mimeData()))
    event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event) {
  DropFiles(DroppedFileNames(event->mimeData()), this);
  event->acceptProposedAction();
}

void TForm1::closeEvent(QCloseEvent *event) {
  event->ignore();
  EndProgram(0);
}

void TForm1::changeEvent(QEvent *event) {
  if (event->type() == QEvent::ActivationChange) {
    MainWindowIsActive.store(isActiveWindow() ? 1 : 0, std::memory_order_relaxed);
    AppIsActive.store(QApplication::activeWindow() ? 1 : 0, std::memory_order_relaxed);
  }
  QMainWindow::changeEvent(event);
}
