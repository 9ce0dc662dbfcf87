// The text-mode file selector of the snapshot and TR-DOS menus. Its folder is
// a path variable (SnapshotSelectorDir or DiskSelectorDir); the process's
// current folder is never changed. Names are shown through DisplayName (one
// screen code per character) while the real name is kept for opening.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t DirAttrDirectory = 0x10;
constexpr uint32_t DirAttrTemporary = 0x100;
constexpr int SelectorVisibleLines = 14;
constexpr size_t SelectorSearchMax = 40;

struct SelectorEntry {
  std::string Name; // as the file system gives it (UTF-8 on Linux)
  uint32_t Attr;    // DirAttrDirectory for folders
  int64_t Time;     // modification time, seconds since 1970
  uint64_t Size;    // bytes
};

enum FileFilterKindValue : uint8_t {
  FilterSnapshots = 1, // snapshots, tapes and sound files
  FilterDisks = 2,     // disk images and ZIP archives
};

extern uint8_t FileFilterKind;                  // set by the caller before FileSelector
extern std::vector<SelectorEntry> SelectorList; // the filtered list in order
extern int SelectorCount;                       // entries in SelectorList
extern int SelectorLine;                        // entry under the cursor, from 1
extern int SnapshotSelectorLine;                // remembered for mode 1 (starts at 1)
extern int DiskSelectorLine;                    // remembered for mode 3 (starts at 1)
// The last folder each selector entered, by volume (mount point).
extern std::map<std::string, std::string> SnapshotDirByDrive;
extern std::map<std::string, std::string> DiskDirByDrive;
// The volumes the drive menu offers (mount points, "/" first).
extern std::vector<std::string> DriveList;
extern int DriveCount;
extern std::string SelectorSearchText; // the FAST line, up to 40 characters
extern std::string ReturnDirName;      // the folder just left with ".."

// Mode 1 from the snapshot menu, 3 from the TR-DOS menu. On a choice sets
// PendingFile to the full path and FileExtUpper to its last three characters
// upper-cased; on Esc leaves both alone.
void FileSelector(int mode);

// Entries of the folder, sorted (directories first) and filtered by
// FileFilterKind, with ".." unless the folder is the root. An unreadable
// folder gives an empty list.
std::vector<SelectorEntry> ListDirectory(const std::string &folder);
// a goes before b: directories first, then base names by SortKey, ties by the
// whole name, so the order never depends on the order the folder is read in.
bool DirEntryBefore(const SelectorEntry &a, const SelectorEntry &b);
uint8_t SortKey(uint8_t ch);
// The entry passes FileFilterKind (names of 5 or more characters by their
// last three characters).
bool SelectorKeeps(const SelectorEntry &e);
// Reads the selector's folder into SelectorList; the cursor goes to the entry
// named returnName (after "..") when there is one.
void ReadDirectory(const std::string &folder, const std::string &returnName);
void FreeSelectorList();
void DrawSelectorList(int line);
// Letters that agree from the start, without regard to case.
int CommonPrefixLength(const std::string &a, const std::string &b);
// Moves the cursor to the first entry with the longest common start with the
// search text; stays when none shares even one character.
void SelectorSearch();
// UTF-8 to the screen codes of PrintAtAlt: Cyrillic letters to Windows-1251,
// the rest to code page 437 where it has them, else "?".
std::string DisplayName(const std::string &utf8);

// The mounted volumes; true when the list could be read.
bool ScanDrives();
// Position (from 1) in DriveList of the volume holding the folder.
int CurrentDriveNumber(const std::string &folder);
// The drive menu: the chosen position in DriveList from 1, or 255 on Esc.
uint8_t DriveMenu(const std::string &folder);
