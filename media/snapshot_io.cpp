/*
 * Holds the file work shared by the snapshot formats. A loader reads the file into a vector under
 * a size limit, parses it through SnapView, and calls StartSnapshotLoad only once the image has
 * passed its checks. A saver builds a full image in memory and hands it to WriteSnapshotFile.
 * ReplayPortOut lets a loader set paging through the same port code a running program uses.
 */
#include "media/snapshot_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "cpu/z80_core.h"
#include "frontend/window_caption.h"
#include "machine/command_line.h"
#include "machine/gui_bridge.h"
#include "machine/port_bus.h"

void SnapView::Copy(size_t offset, uint8_t *out, size_t count) const {
  // Offset is tested first so that Size - offset can't wrap. With Size 10, offset 8 and count 4,
  // two bytes are copied and two zeroed.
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
    // Comparing with the room left avoids a sum that could overflow. A file of exactly limit bytes
    // passes, since the next read gives 0.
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
  ShowMessageBox("ERROR", text);
}

std::string SnapshotFilePart(const std::string &name) {
  size_t cut = name.find_last_of("/\\");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

void SetSnapshotCaption(const std::string &name) {
  CaptionFileTitle = " - " + SnapshotFilePart(name);
  UpdateCaption();
}

void StartSnapshotLoad(const SnapshotPrepare &prepare) {
  EndRomStartUpWait(); // binaries still waiting go under the snapshot
  if (prepare)
    prepare();
}

void ReplayPortOut(uint16_t port, uint8_t value) {
  uint32_t bc = MainCpu.BC;
  MainCpu.BC = port;
  PortOut(port, value);
  MainCpu.BC = bc;
}

bool WriteSnapshotFile(const std::string &name, const std::vector<uint8_t> &image) {
  if (ReplaceFileWith(name, image.data(), image.size()))
    return true;
  SnapshotMessage("Can't save " + name + ": " + std::strerror(errno));
  return false;
}
