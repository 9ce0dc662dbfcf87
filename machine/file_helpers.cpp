/*
 * Reads and writes whole records through stdio for the loaders, hands out snapshot bytes from a
 * file or from the ZIP copy in memory, and saves files by replacing them in one step. A RecordFile
 * is named first, then opened by a call that closes whatever it held before; it has no destructor,
 * so CloseFile must end its use. The read-only openers share one helper and differ in what a
 * failure does. A replacement runs Begin, Append as often as needed, then Finish or Abandon, and
 * Fd tells whether one is under way.
 */
#include "machine/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>

#include "machine/fatal_error.h"
#include "machine/gui_bridge.h"
#include "media/zip_extract.h"

uint8_t FileOpenMode = FileModeReadWrite;

std::FILE *OpenRegularForRead(const std::string &name) {
  // O_NONBLOCK lets the open of a pipe without a writer return at once; otherwise the call would
  // hang before the type could be tested.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0)
    return nullptr;
  struct stat st {};
  // The type is tested on the open descriptor, not on the name, so the file cannot be exchanged
  // between the test and the reading.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = error;
    return nullptr;
  }
  std::FILE *f = ::fdopen(fd, "rb");
  if (!f) {
    // close may change errno, so the reason fdopen gave is kept across it.
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

bool ReadableRegularFile(const std::string &name) {
  std::FILE *f = OpenRegularForRead(name);
  if (f)
    std::fclose(f);
  return f != nullptr;
}

void AssignFile(RecordFile &f, const std::string &name) { f.Name = name; }

bool ResetFile(RecordFile &f, int32_t recsize) {
  CloseFile(f);
  // A record size of zero or less becomes 1, since BlockRead and BlockWrite divide by it.
  f.RecordSize = recsize > 0 ? recsize : 1;
  f.Handle = std::fopen(f.Name.c_str(), FileOpenMode == FileModeReadOnly ? "rb" : "r+b");
  return f.Handle != nullptr;
}

void CloseFile(RecordFile &f) {
  if (f.Handle)
    std::fclose(f.Handle);
  f.Handle = nullptr;
}

int32_t BlockRead(RecordFile &f, void *buf, int32_t records) {
  if (!f.Handle || records <= 0)
    return 0;
  size_t got = std::fread(buf, 1, static_cast<size_t>(records) * static_cast<size_t>(f.RecordSize), f.Handle);
  // With 128-byte records, 300 bytes got give 2; the other 44 are in buf too, and the file
  // position lies past them.
  return static_cast<int32_t>(got / static_cast<size_t>(f.RecordSize));
}

int32_t BlockWrite(RecordFile &f, const void *buf, int32_t records) {
  if (!f.Handle || records <= 0)
    return 0;
  size_t put = std::fwrite(buf, 1, static_cast<size_t>(records) * static_cast<size_t>(f.RecordSize), f.Handle);
  return static_cast<int32_t>(put / static_cast<size_t>(f.RecordSize));
}

int64_t FileSizeBytes(RecordFile &f) {
  if (!f.Handle)
    return -1;
  long here = std::ftell(f.Handle);
  if (std::fseek(f.Handle, 0, SEEK_END) != 0)
    return -1;
  long size = std::ftell(f.Handle);
  // The position is put back, so the size can be asked for in the middle of reading.
  std::fseek(f.Handle, here, SEEK_SET);
  return size;
}

std::string CantLoadText(const std::string &name) { return " Can't load " + name; }

// Opens read-only so that read-only files load; the open mode stays read-write.
static bool OpenReadOnly(RecordFile &f, int32_t recsize, const std::string &name) {
  // An assigned path wins; name is then used only in the callers' error text.
  if (f.Name.empty())
    f.Name = name;
  CloseFile(f);
  f.RecordSize = recsize > 0 ? recsize : 1;
  f.Handle = OpenRegularForRead(f.Name);
  return f.Handle != nullptr;
}

void OpenForRead(RecordFile &f, int32_t recsize, const std::string &name) {
  if (!OpenReadOnly(f, recsize, name))
    FatalError(CantLoadText(name));
}

bool TryOpenForRead(RecordFile &f, int32_t recsize, const std::string &name) {
  if (OpenReadOnly(f, recsize, name))
    return true;
  ShowMessageBox("ERROR", CantLoadText(name));
  return false;
}

bool OpenForReadOrRefuse(RecordFile &f, int32_t recsize, const std::string &name) {
  if (OpenReadOnly(f, recsize, name))
    return true;
  // RefuseFile does not return while CommandLineLoading is set, so false reaches the caller only
  // outside the command line's loading.
  RefuseFile(CantLoadText(name));
  return false;
}

void CreateForWrite(RecordFile &f, int32_t recsize) {
  CloseFile(f);
  f.RecordSize = recsize > 0 ? recsize : 1;
  // This empties an existing file at once, before anything is written; ReplaceFileWith keeps the
  // old contents until the new ones are complete.
  f.Handle = std::fopen(f.Name.c_str(), "w+b");
  if (!f.Handle)
    FatalError("I/O error: can't create " + f.Name + " (" + std::strerror(errno) + ")");
}

uint32_t SnapRead(RecordFile &f, void *buf, uint32_t count) {
  if (!ZipMemberExt.empty()) {
    size_t size = std::min<size_t>(ZipSnapSize, std::size(ZipSnapBuffer));
    // A position at or past the end gives 0 instead of wrapping the unsigned subtraction. With
    // size 100, position 90 and count 27, 10 bytes are delivered.
    size_t left = ZipSnapReadPos < size ? size - ZipSnapReadPos : 0;
    size_t n = std::min<size_t>(count, left);
    if (n)
      std::memcpy(buf, std::data(ZipSnapBuffer) + ZipSnapReadPos, n);
    ZipSnapReadPos += static_cast<uint32_t>(n);
    return static_cast<uint32_t>(n);
  }
  if (!f.Handle)
    return 0;
  return static_cast<uint32_t>(std::fread(buf, 1, count, f.Handle));
}

bool SeekByte(RecordFile &f, int64_t offset) {
  return f.Handle && offset >= 0 && std::fseek(f.Handle, static_cast<long>(offset), SEEK_SET) == 0;
}

bool WriteAllBytes(int fd, const void *data, size_t size) {
  const uint8_t *p = static_cast<const uint8_t *>(data);
  while (size > 0) {
    ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      return false;
    // A write that takes nothing would keep the loop going for ever, so it counts as an I/O error.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    // write may take fewer bytes than it was given; the loop goes on with the rest.
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

namespace {

// A fresh name beside the target, created exclusively and never through a link.
int CreateBeside(const std::string &target, std::string &tmp) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    tmp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    // Only a name already taken leads to the next number; any other error goes back at once with
    // open's errno.
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

// The contents of the link at name; false with errno set.
bool ReadLink(const std::string &name, std::string &to) {
  std::string buf(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(name.c_str(), buf.data(), buf.size());
    if (n < 0)
      return false;
    // readlink cuts long contents without saying so, so a full buffer may hold only a part: a
    // 256-byte link fills the first buffer and is read again with 512.
    if (static_cast<size_t>(n) < buf.size()) {
      to.assign(buf.data(), static_cast<size_t>(n));
      return true;
    }
    buf.resize(buf.size() * 2);
  }
}

constexpr int MaxLinkHops = 40; // as the kernel follows

// The file name finally names: each link's contents in turn, a relative one
// read from the link's own folder. A name that is not there (a link to a file
// not made yet) ends the walk. False with errno set.
bool FollowLinks(const std::string &name, std::string &file) {
  file = name;
  for (int hops = 0;; ++hops) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0)
      return errno == ENOENT;
    if (!S_ISLNK(st.st_mode))
      return true;
    // Forty links are followed; one more, as in a loop, gives ELOOP.
    if (hops == MaxLinkHops) {
      errno = ELOOP;
      return false;
    }
    std::string to;
    if (!ReadLink(file, to))
      return false;
    if (to.empty()) { // no link holds that; refused rather than read as the folder
      errno = ENOENT;
      return false;
    }
    if (to[0] != '/') {
      // A link /a/b/save holding ../c/x continues as /a/b/../c/x. A link named without a slash
      // lies in the current folder, so its contents serve as they are.
      const size_t slash = file.rfind('/');
      if (slash != std::string::npos)
        to = file.substr(0, slash + 1) + to;
    }
    file = std::move(to);
  }
}

} // namespace

ReplacementFile::~ReplacementFile() { AbandonReplacement(*this); }

bool BeginReplacement(ReplacementFile &f, const std::string &target) {
  AbandonReplacement(f);
  f.Target = target;
  if (!FollowLinks(target, f.Final))
    return false;
  // Lying in the same folder as Final, the fresh file can be renamed over it within one file
  // system.
  const int fd = CreateBeside(f.Final, f.Temp);
  if (fd < 0)
    return false;
  f.Fd = fd;
  struct stat old {};
  // fchmod ignores the umask, so an old mode of 0664 comes back whole even where the open gave
  // 0644.
  if (::stat(f.Final.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0) {
    const int err = errno;
    AbandonReplacement(f);
    errno = err;
    return false;
  }
  return true;
}

bool AppendToReplacement(ReplacementFile &f, const void *data, size_t size) {
  if (f.Fd < 0) {
    errno = EBADF;
    return false;
  }
  return WriteAllBytes(f.Fd, data, size);
}

bool FinishReplacement(ReplacementFile &f) {
  if (f.Fd < 0) {
    errno = EBADF;
    return false;
  }
  // A file system that cannot sync says so with EINVAL; the data is still there.
  bool ok = ::fsync(f.Fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  int err = errno;
  const int fd = f.Fd;
  // Cleared before the close, so that neither the destructor nor AbandonReplacement closes this
  // number again, when it could already belong to another file.
  f.Fd = -1;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(f.Temp.c_str(), f.Final.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(f.Temp.c_str());
    errno = err;
  }
  f.Temp.clear();
  return ok;
}

void AbandonReplacement(ReplacementFile &f) {
  if (f.Fd < 0)
    return;
  // The clean-up keeps errno, so the caller still sees why the earlier step failed.
  const int err = errno;
  ::close(f.Fd);
  f.Fd = -1;
  ::unlink(f.Temp.c_str());
  f.Temp.clear();
  errno = err;
}

bool ReplaceFileWith(const std::string &target, const void *data, size_t size) {
  ReplacementFile f;
  if (!BeginReplacement(f, target))
    return false;
  if (!AppendToReplacement(f, data, size)) {
    AbandonReplacement(f);
    return false;
  }
  return FinishReplacement(f);
}
