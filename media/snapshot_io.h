// The file side of the snapshot formats: the whole file read into memory
// through SnapRead (so a ZIP member in ZipSnapBuffer serves as well), a
// bounds-checked view for parsing it, and the temporary-file-and-rename
// write every saver uses. Emulation thread, or the GUI thread while paused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/file_helpers.h"
#include "media/snapshots.h"

// A read-only window on a file image; bytes past its end read as 0.
struct SnapView {
  const uint8_t *Data = nullptr;
  size_t Size = 0;

  SnapView() = default;
  SnapView(const std::vector<uint8_t> &v) : Data(v.data()), Size(v.size()) {}
  SnapView(const uint8_t *d, size_t n) : Data(d), Size(n) {}

  bool Has(size_t offset, size_t count) const { return offset <= Size && count <= Size - offset; }
  uint8_t U8(size_t offset) const { return offset < Size ? Data[offset] : 0; }
  uint16_t U16(size_t offset) const { return static_cast<uint16_t>(U8(offset) | U8(offset + 1) << 8); }
  uint32_t U32(size_t offset) const {
    return static_cast<uint32_t>(U16(offset)) | static_cast<uint32_t>(U16(offset + 2)) << 16;
  }
  // Copies count bytes from offset, zero-filling what lies past the end.
  void Copy(size_t offset, uint8_t *out, size_t count) const;
};

// Little-endian writers into a file image being built.
inline void PutU16(std::vector<uint8_t> &b, size_t at, uint32_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void AppendU8(std::vector<uint8_t> &b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); }
inline void AppendU16(std::vector<uint8_t> &b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// Reads the open file (or the ZIP member while ZipMemberExt is set) from its
// current position to its end, at most limit bytes; false when there is more.
bool SnapReadAll(RecordFile &f, std::vector<uint8_t> &out, size_t limit);
// The same from the file alone.
bool FileReadAll(RecordFile &f, std::vector<uint8_t> &out, size_t limit);

// Writes the image to a temporary file in the target's folder and renames it
// over the target, so a failed save leaves the old file whole. A failure
// shows "Can't save <name>: <reason>" in an "ERROR" box and gives false.
bool WriteSnapshotFile(const std::string &name, const std::vector<uint8_t> &image);

// A non-fatal "ERROR" box (nothing is shown without a window).
void SnapshotMessage(const std::string &text);

// " - " + the file-name part of name into the caption.
void SetSnapshotCaption(const std::string &name);
// The file-name part of a path (after the last '/' or '\').
std::string SnapshotFilePart(const std::string &name);

// Every snapshot load passes here once its file has been found good, before
// it changes the machine: the binaries that wait for the ROM's start-up are
// written first (the wait ends), so the snapshot lands over them; then the
// caller's preparation.
void StartSnapshotLoad(const SnapshotPrepare &prepare);

// A port write replayed as OUT (C),r would make it: BC holds the port for
// the decoders that look at it, and is put back afterwards.
void ReplayPortOut(uint16_t port, uint8_t value);
