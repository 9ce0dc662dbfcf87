// Bringing files in from the main window: the open dialogs, drops and the
// recent-files list look at the upper-cased extension and either hand the
// file to the frame end (PendingFile) or open it here with the emulation
// paused: disk images go into a Beta 128 drive, screen files into screen
// memory, assembler sources to the outside assembler and ZIP archives to the
// list chooser. Dialogs and error boxes sit behind FileChooser so that every
// command runs without a window. GUI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QMimeData;
class QWidget;

// ---- Dialogs ----

enum class FileDialogKind : uint8_t {
  OpenSnapshot,   // "Open snapshot/tape"
  OpenDrive,      // the drive Load items and the toolbar's disk button
  OpenAssembler,  // the outside assembler's source
  SaveSnapshot,   // "Save snaphot"
  SaveScreenshot, // "Save Screenshot": filters 1 png, 2 bmp, 3 scr
};

// The Qt filter text of a dialog: each entry lists every extension in lower
// and upper case, since Linux names are case-sensitive. Entries are separated
// by ";;" as QFileDialog wants them.
std::string DialogFilter(FileDialogKind kind);

class FileChooser {
public:
  virtual ~FileChooser() = default;
  // The chosen name (in the system's encoding), empty when cancelled.
  virtual std::string OpenFileName(FileDialogKind kind) = 0;
  // filterIndex: the filter to start with on entry, the one chosen on return (from 1).
  virtual std::string SaveFileName(FileDialogKind kind, int &filterIndex) = 0;
  // The message that ends a failed command; the emulation goes on.
  virtual void ShowError(const std::string &text) = 0;
};

// The chooser the commands use: the installed one, else Qt's dialogs.
FileChooser &ActiveFileChooser();
// Installs a chooser (tests); null goes back to the dialogs.
void SetFileChooser(FileChooser *chooser);

// Names from dialogs and drops are already in the system's encoding (UTF-8
// file names), so this returns the name as it is.
std::string ToSystemCodepage(const std::string &name);

// ---- What each way in does with a file ----

enum class OpenRoute : uint8_t { DriveLoad, OpenMenu, Drop, Recent };

enum class FileAction : uint8_t {
  Nothing,
  Pending,          // FileExtUpper and PendingFile for the frame end
  DirectLoad,       // LoadZ80/LoadSNA at once, with the AY chips reset
  ScreenProbe,      // LoadScreenFile; a file that cannot be read is passed over
  TapeResetPending, // the pulse tape stopped, then pending
  DiskImage,        // OpenDiskImage into the route's drive
  ScreenLoad,       // LoadScreenFile
  Assemble,         // the outside assembler
  ZipDiskOrSnapshot, // the archive listed once for disk and snapshot members
  ZipSnapshot,      // the archive listed for snapshot, tape and screen members
};

FileAction FileActionFor(OpenRoute route, const std::string &extUpper);

// ".TZX" for "/a/b/game.tzx"; empty when the file name part has no dot.
std::string UpperExtension(const std::string &name);

extern std::string DiskFileName; // the disk image or ZIP archive being opened
extern uint8_t CurrentDrive;     // 0-3: the drive the last disk open was aimed at

// The outside assembler entry the table calls (AssembleSource unless a test replaces it).
extern void (*AssembleSourceCall)(const std::string &fileName);

// Acts on name by the table for that route; drive is the route's drive.
void OpenByRoute(OpenRoute route, const std::string &name, uint8_t drive);

// FileExtUpper, then PendingFile, published while the emulation is paused.
void HandOverPending(const std::string &name);

// Hands a non-ZIP file to the frame end, or lists a ZIP archive for its
// snapshot, tape and screen members.
void OpenZip(const std::string &name);
// Inserts a .TRD or .SCL image into the drive, or lists a ZIP archive for
// its disk members.
void OpenDiskImage(const std::string &name, uint8_t drive);
// Lists a ZIP for both kinds at once (drive Load, drops and recent entries):
// one member is taken by its kind, several open the list chooser once.
void OpenZipForDrive(const std::string &name, uint8_t drive);

// With AUTOBOOT on and a Beta 128 present: the standard screen, and TR-DOS
// booted from the boot snapshot at the next line event. Emulation paused.
void TrdosBootAfterInsert();

// Empties the drive and resets its menu caption.
void EjectDisk(uint8_t drive);

enum class ScreenLoadResult : uint8_t { Loaded, WrongSize, Unreadable };
// A file of exactly 6144 or 6912 bytes into the displayed screen bank; other
// sizes are left alone. An unreadable file gives the chooser's error unless
// quiet is set.
ScreenLoadResult LoadScreenFile(const std::string &name, bool quiet = false);

// ---- Entry points of the main window ----

// The drive Load items (drives 0-3) and the toolbar's disk button (drive 0).
void OpenWithDialog(uint8_t drive);
// "Open snapshot/tape".
void OpenSnapshotCommand();
// A drop: only the first name is used. window (may be null) is brought to the front.
void DropFiles(const std::vector<std::string> &names, QWidget *window = nullptr);
// The local files of a drag, in order; the drop handlers use these two.
std::vector<std::string> DroppedFileNames(const QMimeData *mime);
bool DropHasFiles(const QMimeData *mime);
// A recent-files entry, by the name as it was recorded.
void OpenRecentFile(const std::string &name);

// ---- The private temporary folder ----

// The folder the ZIP extractor writes to: the one the main program made at
// start-up, else one made here (mode 0700) on first use, which
// CloseTempFolder removes.
const std::string &PrivateTempFolder();
void CloseTempFolder();
