#include "media/snapshot_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cpu/z80_core.h"
#include "frontend/window_caption.h"
#include "machine/gui_bridge.h"
#include "machine/port_bus.h"

void SnapView::Copy(size_t offset, uint8_t *out, size_t count) const {
  size_t have = offset < Size ? std::min(count, Size - offset) : 0;
  if (have)
    std::memcpy(out, Data + offset, have);
  if (have < count)
    std::memset(out + have, 0, count - have);
}

namespace {

template <typename Reader> bool ReadAllWith(std::vector<uint8_t> &out, size_t limit, Reader read) {
  out.clear();
  std::vector<uint8_t> chunk(65536);
  for (;;) {
    size_t n = read(chunk.data(), chunk.size());
    if (n == 0)
      return true;
    if (n > limit - out.size()) {
      out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(limit - out.size()));
      return false;
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
  }
}

} // namespace

bool SnapReadAll(RecordFile &f, std::vector<uint8_t> &out, size_t limit) {
  return ReadAllWith(out, limit, [&](uint8_t *buf, size_t n) { return SnapRead(f, buf, static_cast<uint32_t>(n)); });
}

bool FileReadAll(RecordFile &f, std::vector<uint8_t> &out, size_t limit) {
  return ReadAllWith(out, limit, [&](uint8_t *buf, size_t n) -> size_t {
    return f.Handle ? std::fread(buf, 1, n, f.Handle) : 0;
  });
}

void SnapshotMessage(const std::string &text) {
  if (Gui)
    Gui->ShowMessage("ERROR", text);
}

std::string SnapshotFilePart(const std::string &name) {
  size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

void SetSnapshotCaption(const std::string &name) {
  CaptionFileTitle = " - " + SnapshotFilePart(name);
  UpdateCaption();
}

void ReplayPortOut(uint16_t port, uint8_t value) {
  uint32_t bc = MainCpu.BC;
  MainCpu.BC = port;
  PortOut(port, value);
  MainCpu.BC = bc;
}

namespace {

bool WriteAll(int fd, const uint8_t *p, size_t left) {
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// A fresh name beside the target, created exclusively with the usual
// permissions (0666 less the umask).
int CreateTemporary(const std::string &target, std::string &tmp) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    tmp = target + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  errno = EEXIST;
  return -1;
}

} // namespace

bool WriteSnapshotFile(const std::string &name, const std::vector<uint8_t> &image) {
  std::string tmp;
  int fd = CreateTemporary(name, tmp);
  if (fd < 0) {
    SnapshotMessage("Can't save " + name + ": " + std::strerror(errno));
    return false;
  }
  bool ok = WriteAll(fd, image.data(), image.size());
  int err = errno;
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && ::rename(tmp.c_str(), name.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    SnapshotMessage("Can't save " + name + ": " + std::strerror(err));
  }
  return ok;
}
