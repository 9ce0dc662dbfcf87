// ZIP extraction on minizip: the first member of an archive into memory for
// the disk loaders, and one named member into a fixed file of the private
// temporary folder for the ZIP browser. A member's own name is only matched
// (without regard to case), never used as a path. Runs in the caller's
// thread: the emulation thread (TR-DOS menu) or the GUI thread while the
// emulation is paused (ZIP browser).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t ZipImageBufferSize = 700001; // the largest disk member taken
constexpr uint32_t ZipCopyUnit = 8192;          // bytes per member read
constexpr uint64_t ZipFileLimit = 64u << 20;    // largest member written to a file

extern uint8_t ZipImageBuffer[ZipImageBufferSize]; // disk member waiting for OpenTRD/OpenSCL
extern uint32_t ZipImageWritePos; // next byte written while extracting
extern uint32_t ZipImageReadPos;  // next byte the disk loaders read
extern std::string ZipImageExt;   // ".TRD", ".SCL", another extension, or empty: no member waiting
extern uint32_t ZipMemberSize;    // uncompressed size of that member

// A snapshot member unpacked by the ZIP browser; SnapRead reads it while
// ZipMemberExt is not empty.
extern std::string ZipMemberExt;          // ".SNA", ".Z80" or empty
extern std::vector<uint8_t> ZipSnapBuffer; // the member's bytes
extern uint32_t ZipSnapSize;              // bytes held in ZipSnapBuffer
extern uint32_t ZipSnapReadPos;           // next byte SnapRead delivers

// The private temporary folder that extracted files go to (set by the front
// end at start-up, by tests to a TempDir). Empty: nothing is extracted.
void SetZipTempFolder(const std::string &folder);
const std::string &ZipTempFolder();
// The full path of a fixed file name ("temp.tap", ...) in that folder.
std::string ZipTempPath(const std::string &fileName);

// Takes the first member of the archive (name, else name + ".zip") into
// ZipImageBuffer when it is a TRD or SCL; true when that disk is waiting
// there. A first member of another kind leaves its extension in ZipImageExt.
// An archive that cannot be opened and a refused member (too large,
// encrypted, failing its check) give a message (standard error and a box)
// and leave ZipImageExt empty.
bool UnzipImage(const std::string &archive);

// What ZipFolderMain does with an output file that already exists.
enum class ZipExisting : uint8_t { Keep, Replace };

// Writes the member (matched without regard to case) to the fixed file name
// outputName in the temporary folder, with the member's date as its
// modification time. The file is created without following links and
// replaces the old one only once the copy is complete. True when this call
// wrote the file, or when Keep found it already there.
bool ZipFolderMain(ZipExisting existing, const std::string &archive, const std::string &member,
                   const std::string &outputName);

// One member of an archive as the ZIP browser lists it.
struct ZipMemberInfo {
  std::string Name;   // as stored, for display and lookup only
  uint64_t Size;      // uncompressed bytes
  bool IsFolder;      // the name ends in "/" or "\"
  bool Encrypted;
};
// Every member in archive order; false (with a message) when it cannot be opened.
bool ZipListMembers(const std::string &archive, std::vector<ZipMemberInfo> &members);
// Reads the member (matched without regard to case) into out, refusing one
// larger than limit bytes, encrypted or failing its check, with a message.
bool ZipReadMember(const std::string &archive, const std::string &member, std::vector<uint8_t> &out,
                   uint64_t limit);
