#include "frontend/trdos_menu.h"

#include <string>

#include "frontend/file_selector.h"
#include "frontend/text_screen.h"
#include "machine/frame_end.h"
#include "machine/memory_banks.h"
#include "media/beta_disk.h"
#include "media/zip_extract.h"

uint8_t TrdosMenuDrive = 0;

namespace {

std::string Padded(std::string text, size_t n) {
  text.resize(n, ' ');
  return text;
}

// Asked before a save replaces a file this drive did not write.
bool ConfirmReplace(const std::string &) {
  const bool yes = ConfirmBox(1, "REPLACE FILE?");
  return yes;
}

void PrepareDriveBuffer(uint8_t drive) {
  if (MemoryAvailable(static_cast<int32_t>(DriveImageSize)))
    DriveBufferReady[drive] = 1;
}

// Enter: an image for the drive; true when the menu closes, which it does
// not for an image its loader refused (the drive keeps what it held).
bool InsertChosenImage(uint8_t drive) {
  FileFilterKind = FilterDisks;
  FileSelector(3);
  if (PendingFile.empty())
    return false;
  const std::string ext = FileExtUpper;
  bool inserted = true;
  if (ext == "SCL") {
    ZipImageExt.clear();
    FlushModifiedDisk(drive);
    PrepareDriveBuffer(drive);
    inserted = OpenSCL(PendingFile, drive);
  } else if (ext == "ZIP") {
    FlushModifiedDisk(drive);
    PrepareDriveBuffer(drive);
    if (UnzipImage(PendingFile)) {
      if (ZipImageExt == ".SCL")
        inserted = OpenSCL(PendingFile, drive);
      else if (ZipImageExt == ".TRD")
        inserted = OpenTRD(PendingFile, drive);
    }
    ZipImageExt.clear();
  } else if (ext == "TRD") {
    ZipImageExt.clear();
    FlushModifiedDisk(drive);
    PrepareDriveBuffer(drive);
    inserted = OpenTRD(PendingFile, drive);
  } else {
    return false;
  }
  if (!inserted)
    PendingFile.clear(); // so that an Esc in the next selector chooses nothing
  return inserted;
}

void DrawTrdosMenuScreen() {
  MenuBackground();
  DrawFrameBox(10, 4, 4, 74, 0x70, 1, ' ');
  DrawShadow(10, 4, 4, 74);
  PrintAt(25, 1, 0x20, "        F4 - Remove disk  F6 - Write Protection On/Off  F9 - Save disk          ");
}

} // namespace

void FlushModifiedDisk(uint8_t) {
  // A modified image that is replaced or removed is dropped; F9 saves it.
}

void DrawDriveLines(uint8_t drive) {
  for (int i = 0; i < 4; ++i) {
    const int row = 10 + i;
    PrintAt(row, 6, 0x70, std::string("DRIVE ") + static_cast<char>('A' + i) + ":");
    if (!DriveInserted[i]) {
      PrintAt(row, 16, 0x70, Padded("No disk", 62 - 16 + 1));
    } else {
      PrintAt(row, 16, 0x70, Padded(DriveLabel[i], 10));
      PrintAt(row, 26, 0x70, Padded(DisplayName(DriveShowName[i]).substr(0, 32), 33));
    }
    PrintAt(row, 59, 0x70, "Write Protect:");
    PrintAt(row, 74, 0x70, DriveWriteProtect[i] ? "On " : "Off");
  }
  RecolorRect(10, 4, 4, 74, 0x70);
  RecolorRect(10 + (drive & 3), 4, 1, 74, 0x1F);
  PresentMenuScreen();
}

void TrdosMenu() {
  DrawTrdosMenuScreen();
  uint8_t drive = TrdosMenuDrive & 3;
  for (;;) {
    DrawDriveLines(drive);
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    if (key == 0x1B && !ext)
      break;
    if (key == 0x0D && !ext) {
      if (InsertChosenImage(drive))
        break;
      DrawTrdosMenuScreen();
      continue;
    }
    if (ext && key == 0x48 && drive > 0)
      drive--;
    else if (ext && key == 0x50 && drive < 3)
      drive++;
    else if (ext && (key == 0x47 || key == 0x49))
      drive = 0;
    else if (ext && (key == 0x4F || key == 0x51))
      drive = 3;
    else if (key == 0x3E) { // F4; the F-keys are taken without the extended test
      if (DriveInserted[drive]) {
        FlushModifiedDisk(drive);
        ReleaseDriveImage(drive);
        DriveFileName[drive].clear();
      }
    } else if (key == 0x40) {
      DriveWriteProtect[drive] ^= 1;
    } else if (key == 0x43) {
      if (!DriveFileName[drive].empty()) {
        DriveModified[drive] = 0;
        SaveDriveImage(drive, ConfirmReplace);
        DrawTrdosMenuScreen();
      }
    }
  }
  TrdosMenuDrive = drive;
}
