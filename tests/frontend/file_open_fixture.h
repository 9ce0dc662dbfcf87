// Fixtures for the file-opening, ZIP browser, saving and recent-file tests:
// a Qt application for the chooser window, a scripted file chooser in place
// of the dialogs, a recording main-window bridge, and a machine state that
// every test starts from (empty drives, nothing pending, a blank screen).
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "cpu/z80_core.h"
#include "frontend/file_opening.h"
#include "frontend/list_chooser.h"
#include "frontend/outside_assembler.h"
#include "frontend/recent_files.h"
#include "frontend/window_caption.h"
#include "machine/frame_end.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "media/beta_fixtures.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "media/zip_extract.h"
#include "support/qt_application.h"
#include "support/test_support.h"

namespace fotest {

using betatest::MakeScl;
using betatest::MakeTrd;
using betatest::MakeZip;
using betatest::ZipEntry;

// Answers the dialogs from a script and keeps the error boxes.
class ScriptedChooser : public FileChooser {
public:
  // The kind is logged before the answer is taken, so a cancelled dialog still shows up in opened.
  std::string OpenFileName(FileDialogKind kind) override {
    opened.push_back(kind);
    return Next();
  }
  std::string SaveFileName(FileDialogKind kind, int &filterIndex) override {
    opened.push_back(kind);
    // With no scripted filter left, filterIndex keeps whatever value the caller put in it.
    if (!filters.empty()) {
      filterIndex = filters.front();
      filters.pop_front();
    }
    return Next();
  }
  void ShowError(const std::string &text) override { errors.push_back(text); }

  std::deque<std::string> names; // answers in order; none left: cancelled
  std::deque<int> filters;       // filter chosen in each save dialog
  std::vector<FileDialogKind> opened;
  std::vector<std::string> errors;

private:
  // An empty string stands for a cancelled dialog, so a test that queues no name tests the cancel
  // path.
  std::string Next() {
    if (names.empty())
      return {};
    std::string n = names.front();
    names.pop_front();
    return n;
  }
};

// The main window at (100, 200), recording captions, boxes and size changes.
class WindowGui : public betatest::RecordingGui {
public:
  bool GetMainWindowPosition(int &left, int &top) override {
    left = 100;
    top = 200;
    return true;
  }
  void ApplyVideoSize() override { videoSizes++; }
  int videoSizes = 0;
};

// Fills n bytes from position and seed. The first term alone would repeat every 256 bytes, because
// 7 * 256 is 0 in a byte; the XOR with i >> 8 makes neighbouring pages differ. With seed 3, byte 0
// is 3, byte 1 is 10 and byte 256 is 3 ^ 1 = 2.
inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; i++)
    v[i] = static_cast<uint8_t>((i * 7 + seed) ^ (i >> 8));
  return v;
}

// ScreenIsBank5 is read at each call, so it must still have the value it had when the picture was
// loaded.
inline uint8_t *ScreenBank() { return &MemoryBanks[(ScreenIsBank5 ? 5 : 7) * BankSize]; }

// An empty picture counts as not held, because comparing zero bytes would match any memory. Bytes
// of the bank beyond bytes.size() are not looked at.
inline bool ScreenHolds(const std::vector<uint8_t> &bytes) {
  return !bytes.empty() && std::memcmp(ScreenBank(), bytes.data(), bytes.size()) == 0;
}

// A missing file gives an empty vector, so the caller's comparison with the expected contents
// fails instead of the read itself.
inline std::vector<uint8_t> ReadIfThere(const std::string &path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec))
    return {};
  return kvtest::ReadFileBytes(path);
}

class FileOpenTest : public ::testing::Test {
protected:
  // Static because the lambda in SetUp captures nothing and so has no fixture object to write to.
  static std::vector<std::string> assembled;

  void SetUp() override {
    kvtest::EnsureQtApplication();
    savedProgramDir = ProgramDir;
    ProgramDir = tmp.path().string() + "/";
    std::filesystem::create_directory(PrivateDir());
    SetZipTempFolder(PrivateDir());
    // From here on the globals point into this fixture, so TearDown has to detach both before the
    // members are destroyed.
    Gui = &gui;
    SetFileChooser(&chooser);
    assembled.clear();
    AssembleSourceCall = [](const std::string &name) { assembled.push_back(name); };
    LoadRecentFiles(RecentFilesPath());
    ResetMachine();
  }

  void TearDown() override {
    HideListChooser();
    TapClose();
    for (uint8_t d = 0; d < 4; d++)
      ReleaseDriveImage(d);
    PendingFile.clear();
    FileExtUpper.clear();
    ZipDisplayName.clear();
    TapeLoaded = 0;
    TapePlaying = 0;
    AssembleSourceCall = &AssembleSource;
    SetFileChooser(nullptr);
    Gui = nullptr;
    SetZipTempFolder("");
    ProgramDir = savedProgramDir;
  }

  // The state each case starts from.
  void ResetMachine() {
    for (uint8_t d = 0; d < 4; d++) {
      ReleaseDriveImage(d);
      DriveFileName[d].clear();
      DriveArchive[d].clear();
      DriveBufferReady[d] = 0;
    }
    PendingFile.clear();
    FileExtUpper.clear();
    ZipImageExt.clear();
    ZipMemberExt.clear();
    ZipDisplayName.clear();
    DiskFileName.clear();
    CurrentDrive = 0;
    ScreenIsBank5 = 1;
    // Either bank can be the screen, so both are blanked; otherwise ScreenHolds could match a
    // picture left by the previous case.
    std::memset(&MemoryBanks[5 * BankSize], 0, BankSize);
    std::memset(&MemoryBanks[7 * BankSize], 0, BankSize);
    // Check reads a zero in this register as the sign of a direct load, so the start value must
    // not be zero.
    AYRegs[8] = 0x0F; // a direct load resets the chips
    TapeLoaded = 0;
    TapePlaying = 0;
    TapeEndedLeaveMaxSpeed = 0;
    TrdosAutoBoot = 0;
    CaptionFileTitle.clear();
    // The logs emptied here are the ones Check reads. chooser.opened, chooser.names, gui.captions
    // and RecentFiles keep their contents, so a test that calls this between cases must allow for
    // them.
    assembled.clear();
    gui.messages.clear();
    chooser.errors.clear();
    HideListChooser();
  }

  std::string PrivateDir() const { return (tmp / "private").string(); }
  std::string Path(const std::string &name) const { return (tmp / name).string(); }
  std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) {
    std::string p = Path(name);
    kvtest::WriteFileBytes(p, bytes);
    return p;
  }
  std::string Zip(const std::string &name, const std::vector<ZipEntry> &entries) {
    std::string p = Path(name);
    MakeZip(p, entries);
    return p;
  }

  kvtest::TempDir tmp;
  ScriptedChooser chooser;
  WindowGui gui;
  std::string savedProgramDir;
};

// Being inline, this definition can sit in a header that several test sources include.
inline std::vector<std::string> FileOpenTest::assembled;

} // namespace fotest
