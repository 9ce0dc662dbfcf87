// ".brd" border files and ".scr" pictures.
#include "border/border_editor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "machine/file_helpers.h"

namespace {

// The error number is a parameter, so a caller can save errno before a later call changes it.
std::string ErrorText(const char *what, const std::string &name, int error) {
  return std::string(what) + " \"" + name + "\". " + std::strerror(error);
}

// Up to limit bytes of a regular file; a pipe or a device is refused rather
// than waited on. size gets the whole file's size.
bool ReadRegularFile(const std::string &name, size_t limit, std::vector<uint8_t> &bytes, int64_t &size,
                     std::string &error) {
  // O_NONBLOCK lets the open of a pipe without a writer return at once; the type check after it
  // then refuses the pipe.
  const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrorText("Cannot open file", name, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // Opening a directory for reading succeeds, so its error is chosen here. If fstat failed, st
    // is still all zero and the result is EINVAL.
    const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    error = ErrorText("Cannot open file", name, e);
    return false;
  }
  size = st.st_size;
  bytes.assign(std::min<size_t>(limit, static_cast<size_t>(st.st_size)), 0);
  size_t got = 0;
  // A read may deliver less than asked for, so the loop goes on until the buffer is full or the
  // file ends.
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0) {
      // Saved before close, which may overwrite errno.
      const int e = errno;
      ::close(fd);
      error = ErrorText("Cannot read file", name, e);
      return false;
    }
    if (n == 0)
      break;
    got += static_cast<size_t>(n);
  }
  // Drops the unread rest if the file shrank after fstat, so callers can trust bytes.size().
  bytes.resize(got);
  ::close(fd);
  return true;
}

} // namespace

bool LoadBorderFile(const std::string &name, std::string &error) {
  std::vector<uint8_t> bytes;
  int64_t size = 0;
  if (!ReadRegularFile(name, BorderMapSize, bytes, size, error))
    return false;
  // Tests the bytes really read and not the file's reported size. BorderMap is written only after
  // this, which keeps the old map on failure.
  if (bytes.size() < static_cast<size_t>(BorderMapSize)) {
    error = "Cannot read file \"" + name + "\": a border map has " + std::to_string(BorderMapSize) +
            " bytes, the file " + std::to_string(bytes.size()) + ".";
    return false;
  }
  for (int i = 0; i < BorderMapSize; ++i)
    BorderMap[i] = bytes[static_cast<size_t>(i)] == 0xFF ? static_cast<uint8_t>(SlotColor1) : bytes[static_cast<size_t>(i)];
  return true;
}

bool SaveBorderFile(const std::string &name, std::string &error) {
  if (ReplaceFileWith(name, BorderMap, sizeof BorderMap))
    return true;
  error = ErrorText("Cannot write file", name, errno);
  return false;
}

// Clears error first, because an empty text together with false is how a caller recognises a wrong
// size.
bool LoadBorderScr(const std::string &name, std::string &error) {
  error.clear();
  std::vector<uint8_t> bytes;
  int64_t size = 0;
  if (!ReadRegularFile(name, BorderScrSize, bytes, size, error))
    return false;
  // size is that of the whole file, so a file of 7000 bytes is refused although only 6912 were
  // read.
  if (size != BorderScrPixels && size != BorderScrSize)
    return false;
  if (bytes.size() != static_cast<size_t>(size)) {
    error = "Cannot read file \"" + name + "\". The file changed while it was read.";
    return false;
  }
  // A file of 6144 bytes replaces the pixels alone; the 768 attribute bytes keep their earlier
  // values.
  std::memcpy(BorderScr, bytes.data(), bytes.size());
  BorderScrName = name;
  return true;
}
