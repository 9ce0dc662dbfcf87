// The extension table behind Open, the drive Load items, drops and recent
// entries, and the direct opens it leads to.
#include "frontend/file_opening.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMimeData>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cpu/z80_core.h"
#include "frontend/emulation_thread.h"
#include "frontend/list_chooser.h"
#include "frontend/outside_assembler.h"
#include "frontend/platform.h"
#include "frontend/recent_files.h"
#include "machine/file_helpers.h"
#include "machine/frame_end.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "media/zip_extract.h"

// Path of the archive or image opened last. It is set before the file is read, so it keeps the new
// name even when the listing or the open then fails.
std::string DiskFileName;
// Stays in 0..3, because the functions here that write it mask the drive number first.
uint8_t CurrentDrive = 0;
// Where .ASM files go. A null pointer is allowed and makes OpenByRoute ignore them.
void (*AssembleSourceCall)(const std::string &fileName) = &AssembleSource;

namespace {

// ---- Dialog filters ----

struct FilterEntry {
  const char *description;
  std::vector<const char *> extensions; // lower case, without the dot
};

// The lists are function statics, so the returned reference outlives the call; SaveFileName relies
// on this while its dialog is open. The screenshot kind leaves the switch and takes the return at
// the end.
const std::vector<FilterEntry> &FiltersOf(FileDialogKind kind) {
  static const std::vector<FilterEntry> snapshots = {
      {"Snapshots/Tape", {"z80", "sna", "prg", "ach", "sit", "sp", "slt", "tap", "tzx", "zip"}}};
  static const std::vector<FilterEntry> drive = {
      {"Snapshot/Disk image/ZX Screen",
       {"trd", "scl", "zip", "z80", "sna", "prg", "ach", "sit", "sp", "slt", "tap", "tzx", "pzx", "scr"}}};
  static const std::vector<FilterEntry> assembler = {{"Assembler source", {"asm"}}};
  static const std::vector<FilterEntry> snapshot = {{"Snapshot", {"z80"}}};
  static const std::vector<FilterEntry> screenshot = {
      {"Screenshot", {"png"}}, {"Screenshot", {"bmp"}}, {"Screenshot", {"scr"}}};
  switch (kind) {
  case FileDialogKind::OpenSnapshot: return snapshots;
  case FileDialogKind::OpenDrive: return drive;
  case FileDialogKind::OpenAssembler: return assembler;
  case FileDialogKind::SaveSnapshot: return snapshot;
  case FileDialogKind::SaveScreenshot: break;
  }
  return screenshot;
}

// Gives each extension in both cases, for file systems that tell them apart: {"Assembler source",
// {"asm"}} becomes "Assembler source (*.asm *.ASM)".
std::string FilterText(const FilterEntry &e) {
  std::string text = std::string(e.description) + " (";
  bool first = true;
  for (const char *x : e.extensions) {
    std::string upper = x;
    for (char &c : upper)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    text += (first ? "*." : " *.") + std::string(x) + " *." + upper;
    first = false;
  }
  return text + ")";
}

QStringList FilterList(FileDialogKind kind) {
  QStringList list;
  for (const FilterEntry &e : FiltersOf(kind))
    list << QString::fromStdString(FilterText(e));
  return list;
}

// Converts to the byte encoding that the system's file calls use, so the name can go to C file
// functions unchanged.
std::string FromQtName(const QString &name) { return QFile::encodeName(name).toStdString(); }

// The dialogs used while no other chooser is installed. An empty name from either method means
// that the user cancelled, and the commands below then do nothing.
class QtFileChooser : public FileChooser {
public:
  std::string OpenFileName(FileDialogKind kind) override {
    QFileDialog dialog(QApplication::activeWindow(), "Open");
    dialog.setNameFilters(FilterList(kind));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return {};
    return FromQtName(dialog.selectedFiles().first());
  }

  // filterIndex counts from 1 and works both ways: the filter to start with goes in, the one the
  // user chose comes out. Cancelling leaves it unchanged. With 2 for a screenshot the dialog
  // starts at "Screenshot (*.bmp *.BMP)" with the suffix "bmp"; a value outside the list starts at
  // 1.
  std::string SaveFileName(FileDialogKind kind, int &filterIndex) override {
    const QStringList filters = FilterList(kind);
    const std::vector<FilterEntry> &entries = FiltersOf(kind);
    QFileDialog dialog(QApplication::activeWindow(), "Save");
    dialog.setNameFilters(filters);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The overwrite prompt sees the name the command will write.
    auto suffixFor = [&](const QString &filter) {
      // Finding the filter by its text works only while the texts differ. The three screenshot
      // filters share a description and are told apart by their extensions alone.
      int i = static_cast<int>(filters.indexOf(filter));
      dialog.setDefaultSuffix(i >= 0 ? QString(entries[static_cast<size_t>(i)].extensions[0]) : QString());
    };
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, suffixFor);
    int start = filterIndex >= 1 && filterIndex <= filters.size() ? filterIndex : 1;
    dialog.selectNameFilter(filters[start - 1]);
    // Called directly as well, so that the first filter has its suffix before the user has changed
    // any filter.
    suffixFor(filters[start - 1]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
      return {};
    filterIndex = static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    // A filter text that is not in the list gives -1 + 1 = 0, so the starting filter is reported
    // instead.
    if (filterIndex < 1)
      filterIndex = start;
    return FromQtName(dialog.selectedFiles().first());
  }

  void ShowError(const std::string &text) override { ShowMessageBox("Error", text); }
};

// Not owned here; whoever installs a chooser must keep it alive until it is replaced. Null selects
// the Qt dialogs.
FileChooser *InstalledChooser = nullptr;

// ---- The extension table ----

using A = FileAction;

struct ExtensionRow {
  const char *ext;
  FileAction action[4]; // by OpenRoute: drive Load, Open, drop, recent entry
};

// Extensions are compared exactly, so each row needs the dot and upper case. One kind can differ
// by route: a .TZX file is probed as a screen when dropped, but from the recent list it stops the
// tape and is handed over as pending.
const ExtensionRow ExtensionTable[] = {
    {".ZIP", {A::ZipDiskOrSnapshot, A::ZipSnapshot, A::ZipDiskOrSnapshot, A::ZipDiskOrSnapshot}},
    {".Z80", {A::Pending, A::Pending, A::DirectLoad, A::Pending}},
    {".SNA", {A::Pending, A::Pending, A::DirectLoad, A::Pending}},
    {".TAP", {A::Pending, A::Pending, A::Pending, A::Pending}},
    {".TZX", {A::Pending, A::Pending, A::ScreenProbe, A::TapeResetPending}},
    {".PZX", {A::Pending, A::Pending, A::ScreenProbe, A::Nothing}},
    {".TRD", {A::DiskImage, A::Pending, A::DiskImage, A::DiskImage}},
    {".SCL", {A::DiskImage, A::Pending, A::DiskImage, A::DiskImage}},
    {".SCR", {A::ScreenLoad, A::Pending, A::ScreenLoad, A::ScreenLoad}},
    {".ASM", {A::Assemble, A::Pending, A::Assemble, A::Assemble}},
};
// Every other extension, none included.
const FileAction OtherKinds[4] = {A::Nothing, A::Pending, A::ScreenProbe, A::Nothing};

// Kinds a drop records in the recent list.
const char *const DropRecorded[] = {".ZIP", ".Z80", ".TRD", ".SNA", ".SCR", ".SCL", ".ASM"};

std::string OpenErrorText(const std::string &name, int error) {
  return "Cannot open file \"" + name + "\". " + std::strerror(error);
}

// LoadZ80 or LoadSNA at once, as a drop does; a refused file changes nothing.
void DirectLoad(const std::string &name, const std::string &ext) {
  PauseEmulation();
  // Passed to the loader instead of being run here, because at this point it is not known yet
  // whether the file will be accepted.
  const SnapshotPrepare prepare = [] {
    ResetAY();
    // A stale level table must not be looked for in an ordinary snapshot.
    SltMode = 0;
    SltFileName.clear();
  };
  if (ext == ".Z80") {
    LoadZ80(name, prepare);
    // Done while the emulation is still paused, so the ports are restored before the machine runs
    // on. Clearing the flag keeps the restore from being repeated.
    if (RestorePortsPending) {
      RestoreExtPorts();
      RestorePortsPending = 0;
    }
  } else {
    LoadSNA(name, prepare);
  }
  ResumeEmulation();
}

// The pulse tape stops and may leave maximum speed, before a recent TZX.
void StopPulseTape() {
  PauseEmulation();
  TapeLoaded = 0;
  TapePlaying = 0;
  TapeEndedLeaveMaxSpeed = 1;
  ResumeEmulation();
}

// A regular file that can be opened for reading; else the chooser's error.
bool CheckReadable(const std::string &name) {
  std::FILE *f = OpenRegularForRead(name);
  if (!f) {
    ActiveFileChooser().ShowError(OpenErrorText(name, errno));
    return false;
  }
  std::fclose(f);
  return true;
}

// The archive's loadable members in archive order (folders left out), listed
// in the chooser with the first selected; false when it cannot be read.
bool ListArchive(const std::string &name, std::vector<std::string> &members) {
  // Emptied first, so a failed listing cannot leave names from an earlier archive in the caller's
  // list.
  members.clear();
  std::vector<ZipMemberInfo> infos;
  bool ok = ZipListMembers(name, infos);
  for (const ZipMemberInfo &m : infos)
    if (!m.IsFolder)
      members.push_back(m.Name);
  ListZipMembers(members);
  return ok;
}

// Expects the form UpperExtension returns, upper case with the dot.
bool IsDiskExt(const std::string &ext) { return ext == ".TRD" || ext == ".SCL"; }

// Set only when PrivateTempFolder made the folder itself. Destroying the object removes the folder
// from the disk.
std::unique_ptr<QTemporaryDir> OwnTempDir;

} // namespace

// Two semicolons are Qt's separator between name filters in a single string.
std::string DialogFilter(FileDialogKind kind) { return FilterList(kind).join(";;").toStdString(); }

FileChooser &ActiveFileChooser() {
  static QtFileChooser dialogs;
  return InstalledChooser ? *InstalledChooser : dialogs;
}

void SetFileChooser(FileChooser *chooser) { InstalledChooser = chooser; }

std::string ToSystemCodepage(const std::string &name) { return name; }

// Only a dot after the last slash counts: "/a.b/game" gives an empty string, "/a/game.tar.zip"
// gives ".ZIP" and "game." gives ".". Only ASCII letters are raised, so the result does not depend
// on the locale.
std::string UpperExtension(const std::string &name) {
  const size_t sep = name.find_last_of('/');
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
    return {};
  std::string ext = name.substr(dot);
  for (char &c : ext)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

// The route's number is the column index, so the order of OpenRoute and the order of the columns
// must change together.
FileAction FileActionFor(OpenRoute route, const std::string &extUpper) {
  const size_t column = static_cast<size_t>(route);
  for (const ExtensionRow &row : ExtensionTable)
    if (extUpper == row.ext)
      return row.action[column];
  return OtherKinds[column];
}

// The name and its extension belong together. Both are written under one pause, so the emulation
// thread cannot see the new extension with the old name or read a string while it changes.
void HandOverPending(const std::string &name) {
  PauseEmulation();
  FileExtUpper = UpperExtension(name);
  PendingFile = name;
  ResumeEmulation();
}

// Carries out what the table says, without touching the recent list; the callers do that. The
// drive matters only for disk images and for archives that may hold one.
void OpenByRoute(OpenRoute route, const std::string &name, uint8_t drive) {
  const std::string ext = UpperExtension(name);
  switch (FileActionFor(route, ext)) {
  case A::Nothing: break;
  case A::Pending: HandOverPending(name); break;
  case A::DirectLoad: DirectLoad(name, ext); break;
  // The result is dropped on purpose: a file that is unreadable or not the size of a screen is
  // passed over without a message. A dropped "pic.bin" of 6912 bytes still appears on the screen.
  case A::ScreenProbe: LoadScreenFile(name, true); break;
  case A::TapeResetPending:
    StopPulseTape();
    HandOverPending(name);
    break;
  case A::DiskImage: OpenDiskImage(name, drive); break;
  case A::ScreenLoad: LoadScreenFile(name); break;
  case A::Assemble:
    if (AssembleSourceCall)
      AssembleSourceCall(name);
    break;
  case A::ZipDiskOrSnapshot: OpenZipForDrive(name, drive); break;
  case A::ZipSnapshot: OpenZip(name); break;
  }
}

// OpenSnapshotCommand calls this directly, not through the table, so a change to the table's Open
// column must be repeated here. At present both agree: archives are listed, everything else
// becomes pending.
void OpenZip(const std::string &name) {
  if (UpperExtension(name) != ".ZIP") {
    HandOverPending(name);
    return;
  }
  DiskFileName = name;
  std::vector<std::string> members;
  if (!ListArchive(name, members))
    return;
  // Several members leave the choice to the user, a single one is extracted at once, and an
  // archive without loadable members opens nothing.
  if (members.size() > 1)
    ShowListChooser(ZipBrowserCaption);
  else if (members.size() == 1)
    ExtractZipEntry(members[0]);
}

// The drive is taken modulo 4, so 5 means drive 1. In an archive a single member is treated as a
// disk whatever its extension, unlike in OpenZipForDrive.
void OpenDiskImage(const std::string &name, uint8_t drive) {
  drive &= 3;
  CurrentDrive = drive;
  DiskFileName = name;
  const std::string ext = UpperExtension(name);
  if (ext == ".ZIP") {
    std::vector<std::string> members;
    if (!ListArchive(name, members))
      return;
    if (members.size() > 1)
      ShowListChooser(ZipBrowserCaption);
    else if (members.size() == 1)
      ExtractZipDisk(drive, members[0]);
    return;
  }
  if (!IsDiskExt(ext))
    return;
  // A vanished recent entry or a folder gets the dialogs' own error.
  if (!CheckReadable(name))
    return;
  // The pause starts only after the readability check, so its error box does not hold up the
  // emulation. It covers both the insertion and the boot request, so the machine cannot run
  // between the two.
  PauseEmulation();
  ZipImageExt.clear();
  DriveBufferReady[drive] = 1;
  // A refused image leaves the drive as it was, and the machine unbooted.
  if (ext == ".TRD" ? OpenTRD(DiskFileName, drive) : OpenSCL(DiskFileName, drive))
    TrdosBootAfterInsert();
  ResumeEmulation();
}

void OpenZipForDrive(const std::string &name, uint8_t drive) {
  drive &= 3;
  CurrentDrive = drive;
  DiskFileName = name;
  std::vector<std::string> members;
  if (!ListArchive(name, members))
    return;
  if (members.size() > 1) {
    ShowListChooser(ZipBrowserCaption);
  } else if (members.size() == 1) {
    // The member's own extension decides: "game.trd" goes into the drive, while "game.z80" is
    // extracted as an ordinary entry.
    if (IsDiskExt(UpperExtension(members[0])))
      ExtractZipDisk(drive, members[0]);
    else
      ExtractZipEntry(members[0]);
  }
}

// Call it with the emulation paused, as OpenDiskImage does, since it rewrites the program counter
// and the boot request together. It does nothing when automatic boot is off, or on a Sinclair
// machine without the Beta interface.
void TrdosBootAfterInsert() {
  if (!TrdosAutoBoot || (MachineFamily == FamilySinclair && !BetaEnabled))
    return;
  VideoMode = 0;
  if (Gui)
    Gui->ApplyVideoSize();
  TrdosBootRequest = 1;
  TrdosBootKind = 1;
  MainCpu.PC = 0;
  GSResetPending = GSResetOnReset;
}

void EjectDisk(uint8_t drive) {
  drive &= 3;
  PauseEmulation();
  // The image is released first, while the drive's name and ownership fields still describe it;
  // they are cleared afterwards.
  ReleaseDriveImage(drive);
  DriveInserted[drive] = 0;
  DriveFileName[drive].clear();
  DriveShowName[drive].clear();
  DriveArchive[drive].clear();
  DriveOwnsFile[drive] = 0;
  DriveModified[drive] = 0;
  // Shows the drive's letter with no file name after it; drive 1 becomes "TRDOS Drive B: ". Gui
  // can be null, and then there is no menu to change.
  if (Gui)
    Gui->SetMenuCaption(DriveMenuItem[drive], std::string("TRDOS Drive ") + static_cast<char>('A' + drive) + ": ");
  ResumeEmulation();
}

// With quiet set no error box appears. A wrong size is told only by the result, in either mode.
ScreenLoadResult LoadScreenFile(const std::string &name, bool quiet) {
  std::FILE *f = OpenRegularForRead(name);
  if (!f) {
    // Kept at once, because later calls may overwrite errno before the message is built.
    const int error = errno;
    if (!quiet)
      ActiveFileChooser().ShowError(OpenErrorText(name, error));
    return ScreenLoadResult::Unreadable;
  }
  // One byte more than a full screen, so that a longer file shows itself: a file of 10000 bytes
  // reads as 6913 and is refused, without being read to its end.
  uint8_t screen[6913];
  const size_t size = std::fread(screen, 1, sizeof screen, f);
  const bool readError = std::ferror(f) != 0;
  std::fclose(f);
  if (readError) {
    if (!quiet)
      ActiveFileChooser().ShowError("Read error on file \"" + name + "\".");
    return ScreenLoadResult::Unreadable;
  }
  if (size != 6144 && size != 6912)
    return ScreenLoadResult::WrongSize;
  PauseEmulation();
  // Goes to the bank on display, 5 or 7. A file of 6144 bytes holds only the pixels and leaves the
  // 768 attribute bytes in memory as they were.
  std::memcpy(&MemoryBanks[(ScreenIsBank5 ? 5 : 7) * BankSize], screen, size);
  ResumeEmulation();
  return ScreenLoadResult::Loaded;
}

// The name enters the recent list whatever came of opening it.
void OpenWithDialog(uint8_t drive) {
  std::string name = ActiveFileChooser().OpenFileName(FileDialogKind::OpenDrive);
  if (name.empty())
    return;
  name = ToSystemCodepage(name);
  OpenByRoute(OpenRoute::DriveLoad, name, drive & 3);
  AddRecentFile(name);
}

void OpenSnapshotCommand() {
  std::string name = ActiveFileChooser().OpenFileName(FileDialogKind::OpenSnapshot);
  if (name.empty())
    return;
  name = ToSystemCodepage(name);
  OpenZip(name);
  AddRecentFile(name);
}

// Only the first of several dropped files is opened, and disk images go to the first drive. Tape
// files and unknown kinds are opened without being recorded.
void DropFiles(const std::vector<std::string> &names, QWidget *window) {
  if (names.empty())
    return;
  const std::string name = ToSystemCodepage(names.front());
  const std::string ext = UpperExtension(name);
  for (const char *kept : DropRecorded)
    if (ext == kept)
      AddRecentFile(name);
  OpenByRoute(OpenRoute::Drop, name, 0);
  if (window) {
    window->raise();
    window->activateWindow();
  }
}

// Links that are not local files are skipped, so the list can be empty even when the drop carries
// URLs.
std::vector<std::string> DroppedFileNames(const QMimeData *mime) {
  std::vector<std::string> names;
  if (!mime)
    return names;
  for (const QUrl &url : mime->urls())
    if (url.isLocalFile())
      names.push_back(FromQtName(url.toLocalFile()));
  return names;
}

bool DropHasFiles(const QMimeData *mime) { return !DroppedFileNames(mime).empty(); }

void OpenRecentFile(const std::string &name) {
  // An entry whose file has gone gets the dialogs' own error, before
  // anything is handed over.
  const FileAction action = FileActionFor(OpenRoute::Recent, UpperExtension(name));
  // Kinds that the recent route ignores, such as .PZX, skip the check and so bring up no error box
  // either.
  if (action != A::Nothing && !CheckReadable(name))
    return;
  OpenByRoute(OpenRoute::Recent, name, 0);
}

// Makes the folder at the first call and returns the same one until it is closed. If it cannot be
// made the result is empty, and the next call tries again. A folder that was already set is used
// as it is and does not become ours to remove.
const std::string &PrivateTempFolder() {
  if (ZipTempFolder().empty()) {
    auto dir = std::make_unique<QTemporaryDir>();
    if (dir->isValid()) {
      // The TR-DOS menu's extraction reads the folder in the emulation thread.
      PauseEmulation();
      SetZipTempFolder(QFile::encodeName(dir->path()).toStdString());
      ResumeEmulation();
      OwnTempDir = std::move(dir);
    }
  }
  return ZipTempFolder();
}

// The path is withdrawn under the pause before the folder is deleted, so the emulation thread is
// not left with the name of a removed folder. A folder set by other code is left alone.
void CloseTempFolder() {
  if (OwnTempDir) {
    PauseEmulation();
    SetZipTempFolder("");
    ResumeEmulation();
    OwnTempDir.reset();
  }
}
