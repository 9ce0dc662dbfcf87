// Save snapshot and Save screenshot.
#include "frontend/saving.h"

#include <QBuffer>
#include <QByteArray>

#include <cerrno>
#include <cstring>

#include "frontend/emulation_thread.h"
#include "frontend/file_opening.h"
#include "frontend/renderers.h"
#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"
#include "machine/memory_banks.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "media/snapshots.h"

namespace {

constexpr int ScreenFileSize = 6912; // bitmap and attributes

// The screenshot filters in dialog order: extension and picture format.
struct ScreenshotKind {
  const char *ext;
  const char *format; // null: the screen memory file
};
const ScreenshotKind ScreenshotKinds[3] = {{".png", "PNG"}, {".bmp", "BMP"}, {".scr", nullptr}};

// The bytes as name's new contents through the one atomic save.
bool WriteWhole(const std::string &name, const void *data, size_t size, std::string &error) {
  if (ReplaceFileWith(name, data, size))
    return true;
  error = "Cannot write file \"" + name + "\". " + std::strerror(errno);
  return false;
}

} // namespace

void SaveSnapshotCommand() {
  int filter = 1;
  std::string name = ActiveFileChooser().SaveFileName(FileDialogKind::SaveSnapshot, filter);
  if (name.empty())
    return;
  name = ToSystemCodepage(name);
  if (UpperExtension(name).empty())
    name += ".z80";
  PauseEmulation();
  SaveZ80(name, false);
  ResumeEmulation();
}

QImage CurrentFrameImage() {
  const int width = ScreenBitmapWidth, height = ScreenBitmapHeight;
  if (width <= 0 || height <= 0)
    return {};
  QImage image(width, height, QImage::Format_RGB32);
  if (!UseOpenGL) {
    if (!ScreenBitmapPixels)
      return {};
    for (int y = 0; y < height; ++y)
      std::memcpy(image.scanLine(y), ScreenBitmapPixels + static_cast<size_t>(y) * width,
                  static_cast<size_t>(width) * 4);
    return image;
  }
  // OpenGL rows go to the pixel buffer and never reach the bitmap, so the
  // frame is drawn once more into the picture, with nothing presented.
  image.fill(0);
  uint32_t *savedRows[MaxOutputRows];
  std::memcpy(savedRows, RowStart, sizeof savedRows);
  const int savedPixels = RowPixels, savedCount = RowCount;
  const uint8_t savedFilter = VideoFilter;
  void (*savedPresent)(int) = PresentBitmapHook;
  RowCount = height < MaxOutputRows ? height : MaxOutputRows;
  RowPixels = width;
  for (int r = 0; r < RowCount; ++r)
    RowStart[r] = reinterpret_cast<uint32_t *>(image.scanLine(r));
  UseOpenGL = 0;
  VideoFilter = 0;
  PresentBitmapHook = nullptr;
  switch (VideoMode) {
  case 1: RenderHiRes(); break;
  case 2: RenderPages(); break;
  default: RenderScreen(); break;
  }
  PresentBitmapHook = savedPresent;
  VideoFilter = savedFilter;
  UseOpenGL = 1;
  std::memcpy(RowStart, savedRows, sizeof savedRows);
  RowPixels = savedPixels;
  RowCount = savedCount;
  return image;
}

bool SaveScreenFile(const std::string &name, std::string &error) {
  char screen[ScreenFileSize];
  PauseEmulation();
  std::memcpy(screen, &MemoryBanks[(ScreenIsBank5 ? 5 : 7) * BankSize], sizeof screen);
  ResumeEmulation();
  return WriteWhole(name, screen, sizeof screen, error);
}

bool SaveScreenPicture(const std::string &name, const char *format, std::string &error) {
  PauseEmulation();
  const QImage image = CurrentFrameImage();
  ResumeEmulation();
  if (image.isNull()) {
    error = "There is no picture to save";
    return false;
  }
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format)) {
      error = "Cannot write file \"" + name + "\" as " + format;
      return false;
    }
  }
  return WriteWhole(name, bytes.constData(), static_cast<size_t>(bytes.size()), error);
}

void SaveScreenshotCommand() {
  FileChooser &chooser = ActiveFileChooser();
  int filter = 1;
  std::string name = chooser.SaveFileName(FileDialogKind::SaveScreenshot, filter);
  if (name.empty())
    return;
  if (filter < 1 || filter > 3)
    filter = 1;
  const ScreenshotKind &kind = ScreenshotKinds[filter - 1];
  const std::string ext = UpperExtension(name);
  if (ext.empty())
    name += kind.ext;
  name = ToSystemCodepage(name);
  std::string error;
  bool ok;
  if (!kind.format) {
    ok = SaveScreenFile(name, error);
  } else {
    // A picture filter writes PNG or BMP as the name says, else the filter's format.
    const char *format = ext == ".PNG" ? "PNG" : ext == ".BMP" ? "BMP" : kind.format;
    ok = SaveScreenPicture(name, format, error);
  }
  if (!ok)
    chooser.ShowError(error);
}

void SaveHotkeyScreenshot(const std::string &path) {
  // The emulation thread waits in the call, so the picture is the frame the
  // worker has just finished.
  SyncCall([&path] {
    std::string error;
    if (!SaveScreenPicture(path, "PNG", error))
      ShowMessageBox("Error", error);
  });
}
