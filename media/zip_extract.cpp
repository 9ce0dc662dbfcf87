// ZIP members into memory or into a fixed file of the private temporary folder.
#include "media/zip_extract.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <minizip/unzip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>

#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"

// Each extraction opens the archive, picks a member, checks its header with MemberAcceptable and
// then streams it through CopyCurrentMember, whose sink decides where the bytes land. UnzipImage
// sinks the archive's first member into the global image buffer, ZipFolderMain a named member into
// a file, and ZipReadMember a named member into the caller's vector; ZipListMembers only walks the
// headers. SetZipTempFolder has to run before ZipFolderMain, which refuses to work while the
// folder is empty. The helpers report their failures in a message box as they occur, so callers
// just pass the false result on.
uint8_t ZipImageBuffer[ZipImageBufferSize];
uint32_t ZipImageWritePos;
uint32_t ZipImageReadPos;
std::string ZipImageExt;
uint32_t ZipMemberSize;

std::string ZipMemberExt;
std::vector<uint8_t> ZipSnapBuffer;
uint32_t ZipSnapSize = 0;
uint32_t ZipSnapReadPos = 0;

namespace {

std::string TempFolder;

void ZipMessage(const std::string &text) {
  ShowMessageBox("ERROR", text);
}

std::string MinizipError(int status, const char *where) {
  return "error " + std::to_string(status) + " with zipfile in " + where;
}

// An open archive, closed when it goes.
struct Archive {
  unzFile file = nullptr;
  ~Archive() {
    if (file)
      unzClose(file);
  }
  // The name as given, else with ".zip" appended, as the design looks it up.
  bool Open(const std::string &name) {
    // The bare name wins when both exist: "games" is tried first, then "games.zip", and the
    // message appears only if neither opens.
    file = unzOpen(name.c_str());
    if (!file)
      file = unzOpen((name + ".zip").c_str());
    if (!file)
      ZipMessage("Cannot open " + name + " or " + name + ".zip");
    return file != nullptr;
  }
};

struct MemberInfo {
  unz_file_info info{};
  std::string name;
};

bool CurrentMember(unzFile file, MemberInfo &m) {
  char name[1024];
  // One byte of the buffer is held back because minizip adds no terminator to a name that fills
  // the space it was given. The zero stored below then ends the string, and a longer name is cut
  // to 1023 characters.
  int status = unzGetCurrentFileInfo(file, &m.info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
  if (status != UNZ_OK) {
    ZipMessage(MinizipError(status, "unzGetCurrentFileInfo"));
    return false;
  }
  name[sizeof name - 1] = 0;
  m.name = name;
  return true;
}

bool IsFolderName(const std::string &name) {
  return !name.empty() && (name.back() == '/' || name.back() == '\\');
}

// ".TRD" for "games/Elite.trd"; empty when the last name part has no dot.
std::string UpperExtension(const std::string &name) {
  size_t sep = name.find_last_of("/\\");
  // A dot before the last separator belongs to a folder: in "a.b/file" the dot is at 1 and the
  // separator at 3, so the result is empty.
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
    return {};
  std::string ext = name.substr(dot);
  for (char &c : ext)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return ext;
}

// Refuses a member that cannot be taken whole: a folder, an encrypted one,
// or one declared larger than the room for it.
bool MemberAcceptable(const MemberInfo &m, uint64_t limit) {
  if (IsFolderName(m.name)) {
    ZipMessage(m.name + " is a folder");
    return false;
  }
  // Bit 0 of the general purpose flags marks an encrypted member in the ZIP format.
  if (m.info.flag & 1) {
    ZipMessage(m.name + " is encrypted and is not extracted");
    return false;
  }
  // This tests only the size the header declares; CopyCurrentMember counts the real bytes against
  // the same limit.
  if (m.info.uncompressed_size > limit) {
    ZipMessage(m.name + " is larger than " + std::to_string(limit) + " bytes and is not extracted");
    return false;
  }
  return true;
}

// Reads the current member in copy units into sink, at most limit bytes.
// The copy is good only when it ends where the header says and the check
// value matches.
bool CopyCurrentMember(unzFile file, const MemberInfo &m, uint64_t limit,
                       const std::function<bool(const uint8_t *, size_t)> &sink) {
  int status = unzOpenCurrentFile(file);
  if (status != UNZ_OK) {
    ZipMessage(MinizipError(status, "unzOpenCurrentFile"));
    return false;
  }
  std::vector<uint8_t> piece(ZipCopyUnit);
  uint64_t total = 0;
  bool ok = true;
  for (;;) {
    int n = unzReadCurrentFile(file, piece.data(), ZipCopyUnit);
    if (n == 0)
      break;
    if (n < 0) {
      ZipMessage(MinizipError(n, "unzReadCurrentFile"));
      ok = false;
      break;
    }
    // Checked before the sink sees the piece, so a sink never receives more than limit bytes in
    // total. With a limit of 1000 and 900 bytes copied, a piece of 200 is refused, while one of
    // 100 just fits.
    if (total + static_cast<uint64_t>(n) > limit) {
      ZipMessage(m.name + " is larger than " + std::to_string(limit) + " bytes and is not extracted");
      ok = false;
      break;
    }
    if (!sink(piece.data(), static_cast<size_t>(n))) {
      ok = false;
      break;
    }
    total += static_cast<uint64_t>(n);
  }
  // Closing comes before the verdict because minizip reports a check value mismatch only here. It
  // also runs after a failed copy, but then ok is already false and no second message is shown.
  status = unzCloseCurrentFile(file);
  if (ok && (status == UNZ_CRCERROR || total != m.info.uncompressed_size)) {
    ZipMessage(m.name + " is damaged: it fails its check");
    return false;
  }
  if (ok && status != UNZ_OK) {
    ZipMessage(MinizipError(status, "unzCloseCurrentFile"));
    return false;
  }
  return ok;
}

bool LocateMember(Archive &archive, const std::string &archiveName, const std::string &member, MemberInfo &m) {
  // The 2 asks minizip for a comparison that ignores case. A successful search also makes the
  // member current, which CurrentMember and CopyCurrentMember depend on.
  if (member.empty() || unzLocateFile(archive.file, member.c_str(), 2) != UNZ_OK) {
    ZipMessage(member + " is not in " + archiveName);
    return false;
  }
  return CurrentMember(archive.file, m);
}

// Keeps the output directly inside the temporary folder: a slash, "." or ".." could name another
// place.
bool PlainFileName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The member's DOS date and time, taken as local time.
time_t MemberTime(const MemberInfo &m) {
  std::tm t{};
  t.tm_sec = static_cast<int>(m.info.tmu_date.tm_sec);
  t.tm_min = static_cast<int>(m.info.tmu_date.tm_min);
  t.tm_hour = static_cast<int>(m.info.tmu_date.tm_hour);
  t.tm_mday = static_cast<int>(m.info.tmu_date.tm_mday);
  t.tm_mon = static_cast<int>(m.info.tmu_date.tm_mon);
  // minizip gives the full year while std::tm counts from 1900, so 1994 becomes 94. The month is
  // zero-based in both and needs no shift.
  t.tm_year = static_cast<int>(m.info.tmu_date.tm_year) - 1900;
  // A negative value leaves it to mktime to work out whether daylight saving time applied on that
  // date.
  t.tm_isdst = -1;
  return std::mktime(&t);
}

} // namespace

void SetZipTempFolder(const std::string &folder) { TempFolder = folder; }

const std::string &ZipTempFolder() { return TempFolder; }

std::string ZipTempPath(const std::string &fileName) {
  // Without this, an unset folder would yield "/name", a path in the root directory.
  if (TempFolder.empty())
    return {};
  return TempFolder + "/" + fileName;
}

bool UnzipImage(const std::string &archiveName) {
  // Everything from an earlier image is dropped before the archive is even opened, so a failed
  // call leaves ZipMemberSize at 0.
  std::memset(ZipImageBuffer, 0, sizeof ZipImageBuffer);
  ZipImageWritePos = 0;
  ZipImageReadPos = 0;
  ZipImageExt.clear();
  ZipMemberSize = 0;
  Archive archive;
  if (!archive.Open(archiveName))
    return false;
  unz_global_info global{};
  int status = unzGetGlobalInfo(archive.file, &global);
  if (status != UNZ_OK) {
    ZipMessage(MinizipError(status, "unzGetGlobalInfo "));
    return false;
  }
  // Only the first member is looked at.
  MemberInfo m;
  if (global.number_entry == 0 || !CurrentMember(archive.file, m))
    return false;
  if (IsFolderName(m.name))
    return false;
  ZipImageExt = UpperExtension(m.name);
  // Any other extension stays in ZipImageExt although the call returns false; it is cleared only
  // when the copy itself fails.
  if (ZipImageExt != ".TRD" && ZipImageExt != ".SCL")
    return false;
  bool ok = MemberAcceptable(m, ZipImageBufferSize) &&
            CopyCurrentMember(archive.file, m, ZipImageBufferSize, [](const uint8_t *p, size_t n) {
              // The write position starts at 0 and grows in step with the copy's own total, so the
              // limit of ZipImageBufferSize keeps this inside the buffer.
              std::memcpy(ZipImageBuffer + ZipImageWritePos, p, n);
              ZipImageWritePos += static_cast<uint32_t>(n);
              return true;
            });
  if (!ok) {
    ZipImageExt.clear();
    return false;
  }
  ZipMemberSize = ZipImageWritePos;
  return true;
}

bool ZipFolderMain(ZipExisting existing, const std::string &archiveName, const std::string &member,
                   const std::string &outputName) {
  if (TempFolder.empty() || !PlainFileName(outputName)) {
    ZipMessage("No place to extract " + member + " to");
    return false;
  }
  const std::string out = ZipTempPath(outputName);
  struct stat st {};
  // With Keep, an existing regular file counts as success without opening the archive. lstat does
  // not follow links, so a symbolic link or a folder under that name gives false.
  if (existing == ZipExisting::Keep && ::lstat(out.c_str(), &st) == 0)
    return S_ISREG(st.st_mode);

  Archive archive;
  MemberInfo m;
  if (!archive.Open(archiveName) || !LocateMember(archive, archiveName, member, m) ||
      !MemberAcceptable(m, ZipFileLimit))
    return false;

  // A fresh file (never an existing name or link), renamed over the output
  // once the copy is complete.
  std::string tmp = TempFolder + "/." + outputName + ".XXXXXX";
  // mkstemp replaces the six X characters in tmp itself, so the later rename and unlink use the
  // real name. Being in the same folder as the output, the file can be renamed without crossing
  // file systems.
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    ZipMessage("Can't create " + out + ": " + std::strerror(errno));
    return false;
  }
  bool ok = CopyCurrentMember(archive.file, m, ZipFileLimit, [&](const uint8_t *p, size_t n) {
    if (WriteAllBytes(fd, p, n))
      return true;
    ZipMessage("Can't write " + out + ": " + std::strerror(errno));
    return false;
  });
  if (ok) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // last access stays
    times[1].tv_sec = MemberTime(m);
    times[1].tv_nsec = 0;
    ::futimens(fd, times);
  }
  // A delayed write error may surface only at close, so its result is checked before the rename
  // lets the new file replace the old one.
  if (::close(fd) != 0)
    ok = false;
  if (ok && ::rename(tmp.c_str(), out.c_str()) != 0) {
    ZipMessage("Can't create " + out + ": " + std::strerror(errno));
    ok = false;
  }
  // Whichever step failed, the temporary file is removed and an earlier output stays as it was.
  if (!ok)
    ::unlink(tmp.c_str());
  return ok;
}

bool ZipListMembers(const std::string &archiveName, std::vector<ZipMemberInfo> &members) {
  members.clear();
  Archive archive;
  if (!archive.Open(archiveName))
    return false;
  for (int status = unzGoToFirstFile(archive.file); status == UNZ_OK; status = unzGoToNextFile(archive.file)) {
    MemberInfo m;
    // Members listed before an unreadable header remain in the vector when this returns false.
    if (!CurrentMember(archive.file, m))
      return false;
    members.push_back({m.name, m.info.uncompressed_size, IsFolderName(m.name), (m.info.flag & 1) != 0});
  }
  return true;
}

bool ZipReadMember(const std::string &archiveName, const std::string &member, std::vector<uint8_t> &out,
                   uint64_t limit) {
  out.clear();
  Archive archive;
  MemberInfo m;
  if (!archive.Open(archiveName) || !LocateMember(archive, archiveName, member, m) || !MemberAcceptable(m, limit))
    return false;
  bool ok = CopyCurrentMember(archive.file, m, limit, [&](const uint8_t *p, size_t n) {
    out.insert(out.end(), p, p + n);
    return true;
  });
  // Pieces may have arrived before the failure, and the caller must not get a partial member. An
  // empty result with true means the member has zero length.
  if (!ok)
    out.clear();
  return ok;
}
