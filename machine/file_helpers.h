// Untyped record files as the loaders use them: a file is assigned a name,
// opened with a record size and read or written in whole records. The open
// mode is read-write except while OpenForRead or TryOpenForRead opens a file.
// Emulation thread, or the GUI thread while the emulation is paused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

struct RecordFile {
  std::FILE *Handle = nullptr;
  std::string Name;         // the path given to AssignFile
  int32_t RecordSize = 128; // bytes per record of BlockRead and BlockWrite
};

enum FileOpenModeKind : uint8_t {
  FileModeReadOnly = 0,
  FileModeReadWrite = 2,
};
extern uint8_t FileOpenMode; // FileOpenModeKind used by ResetFile

// A regular file opened for reading, or null with errno set. A folder, a
// pipe or a device is refused at once (a pipe is never waited on), as a
// missing file is.
std::FILE *OpenRegularForRead(const std::string &name);
// The name is a regular file that can be opened for reading.
bool ReadableRegularFile(const std::string &name);

void AssignFile(RecordFile &f, const std::string &name);
// Opens the assigned file from its start in FileOpenMode; false on failure.
bool ResetFile(RecordFile &f, int32_t recsize);
void CloseFile(RecordFile &f);
// Whole records read (a short last record is not counted, its bytes are read).
int32_t BlockRead(RecordFile &f, void *buf, int32_t records);
// Whole records written.
int32_t BlockWrite(RecordFile &f, const void *buf, int32_t records);
int64_t FileSizeBytes(RecordFile &f);

// What every loader says of a file it cannot load: " Can't load " + name.
std::string CantLoadText(const std::string &name);

// Opens read-only (regular files only); a file that cannot be opened ends the program with
// " Can't load " + name. The assigned path is used, else name.
void OpenForRead(RecordFile &f, int32_t recsize, const std::string &name);
// The same, but a failure shows the message in an "ERROR" box and gives false.
bool TryOpenForRead(RecordFile &f, int32_t recsize, const std::string &name);
// The same, but a failure goes through RefuseFile: fatal only on the command line.
bool OpenForReadOrRefuse(RecordFile &f, int32_t recsize, const std::string &name);
// Creates or truncates the assigned file read-write; a failure is fatal.
void CreateForWrite(RecordFile &f, int32_t recsize);
// Reads up to count bytes for the snapshot loaders, from the ZIP browser's
// memory copy while ZipMemberExt is set, else from the file. Returns the
// bytes delivered; never reads past the end of either source.
uint32_t SnapRead(RecordFile &f, void *buf, uint32_t count);
// Positions the file at a byte offset; the record size stays.
bool SeekByte(RecordFile &f, int64_t offset);

// Every byte to the descriptor, resuming after signals; false with errno set.
bool WriteAllBytes(int fd, const void *data, size_t size);
// The one atomic save behind every file written for the user: the bytes go
// to a fresh file beside the file the target names (through any links, so a
// link stays and its file takes the new contents), which takes that file's
// place only when every write, the flush to the disk and the close have
// succeeded. A failure at any step removes the fresh file, so the old file
// stays whole and nothing is left behind. The new file keeps the old one's
// permissions; a new name gets 0666 less the umask. One dropped unfinished is
// abandoned.
struct ReplacementFile {
  int Fd = -1;        // the fresh file, -1 when none is being written
  std::string Target; // the name it replaces, as given
  std::string Final;  // the file Target names through its links: what the rename replaces
  std::string Temp;   // its own name beside Final

  ReplacementFile() = default;
  ReplacementFile(const ReplacementFile &) = delete;
  ReplacementFile &operator=(const ReplacementFile &) = delete;
  ~ReplacementFile();
};
// Makes the fresh file; false with errno set (ELOOP for links that never
// end in a file).
bool BeginReplacement(ReplacementFile &f, const std::string &target);
// Every byte appended; false with errno set (the file is then to be abandoned).
bool AppendToReplacement(ReplacementFile &f, const void *data, size_t size);
// Flush, close, rename over the target; false with errno set, and then the
// fresh file is gone and the target as it was.
bool FinishReplacement(ReplacementFile &f);
// Closes and removes the fresh file; the target stays as it was.
void AbandonReplacement(ReplacementFile &f);

// The bytes as target's new contents through the steps above. False with
// errno set on failure, and then nothing is left behind.
bool ReplaceFileWith(const std::string &target, const void *data, size_t size);
