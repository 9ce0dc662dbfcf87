// TR-DOS disk images: TRD files taken as they are, SCL and Hobeta files built
// into a fresh type-22 disk, and the raw save of a drive.
#include "media/beta_disk.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frontend/window_caption.h"
#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"

// Turns disk files into the in-memory image of one of four drives and writes that image back out.
// A loader first wraps its input, a plain file or the unpacked ZIP member, in an ImageSource, so
// the same bounded reads serve both. TRD bytes are copied as they stand, while SCL and Hobeta
// input is laid out as a catalogue, a system sector and file data. The per-drive arrays carry
// type, last cylinder, target path and ownership from the load to the save, which takes its length
// and its right to overwrite from them.
std::unique_ptr<uint8_t[]> DriveImage[4];
uint8_t DriveInserted[4];
uint8_t DriveBufferReady[4];
uint8_t DriveModified[4];
int32_t DriveLastCylinder[4] = {79, 79, 79, 79};
uint8_t DriveDiskType[4];
uint8_t DriveWriteProtect[4];
std::string DriveFileName[4];
std::string DriveShowName[4];
std::string DriveLabel[4];
uint8_t DriveOwnsFile[4];
std::string DriveArchive[4];

const char *const DriveMenuItem[4] = {"trdos_drive_a", "trdos_drive_b", "trdos_drive_c", "trdos_drive_d"};

namespace fs = std::filesystem;

namespace {

// TR-DOS structures on image track 0.
constexpr uint32_t SysFirstFreeSector = 0x8E1;
constexpr uint32_t SysFirstFreeTrack = 0x8E2;
constexpr uint32_t SysDiskType = 0x8E3;
constexpr uint32_t SysFileCount = 0x8E4;
constexpr uint32_t SysFreeSectors = 0x8E5;
constexpr uint32_t SysTrdosId = 0x8E7;
constexpr uint32_t SysDeletedFiles = 0x8F4;
constexpr uint32_t SysLabel = 0x8F5;
// 0xA0000 / 256 = 2560, counted from track 0, so the 16 sectors of the system track are included.
constexpr uint32_t DiskSectors = TrdFullSize / 256; // logical sectors of a type-22 disk
// 127 entries of 16 bytes end at 0x7F0, which leaves a zero entry after the last one and stays
// clear of the system fields from 0x8E1 on.
constexpr uint32_t SclFileLimit = 127;
constexpr uint64_t SclReadCap = 1u << 20; // nothing past this can reach the disk

// Where a loader's bytes come from: the file read into memory, or the ZIP
// member waiting in ZipImageBuffer. Every read is bounded by the source.
struct ImageSource {
  std::vector<uint8_t> fileBytes;
  const uint8_t *data = nullptr;
  uint64_t available = 0; // bytes held in data
  uint64_t size = 0;      // the image size the loaders use (file or member size)
  // Serves plain files only; the position in a ZIP member lives in the global ZipImageReadPos.
  uint64_t pos = 0;
  bool fromZip = false;
};

// count bytes to dst from the current position; what lies past the source
// stays as dst held it. Returns the bytes copied.
uint64_t ImageBlockRead(ImageSource &src, uint8_t *dst, uint64_t count) {
  // A position at or past the end gives n = 0, which also keeps the subtraction below from
  // wrapping.
  uint64_t pos = src.fromZip ? ZipImageReadPos : src.pos;
  uint64_t n = pos < src.available ? std::min(count, src.available - pos) : 0;
  if (n)
    std::memcpy(dst, src.data + pos, n);
  // The position moves by the full request even when fewer bytes were copied, so later reads keep
  // their intended offsets.
  pos += count;
  if (src.fromZip)
    ZipImageReadPos = static_cast<uint32_t>(std::min<uint64_t>(pos, UINT32_MAX));
  else
    src.pos = pos;
  return n;
}

void ImageSeek(ImageSource &src, uint64_t pos) {
  if (src.fromZip)
    ZipImageReadPos = static_cast<uint32_t>(std::min<uint64_t>(pos, UINT32_MAX));
  else
    src.pos = pos;
}

// The file, or the ZIP member while ZipImageExt is set; at most cap bytes
// are held. False (through RefuseFile) when the file cannot be read.
bool OpenImageSource(const std::string &name, uint64_t cap, ImageSource &src) {
  // The ZIP member is borrowed, not copied: data points into ZipImageBuffer, which has to stay
  // unchanged while the loader runs.
  if (!ZipImageExt.empty()) {
    src.fromZip = true;
    src.data = ZipImageBuffer;
    src.size = ZipMemberSize;
    src.available = std::min<uint64_t>({ZipMemberSize, ZipImageBufferSize, cap});
    return true;
  }
  std::error_code ec;
  const bool readable = ReadableRegularFile(name); // before the stream, which would wait on a pipe
  uint64_t size = readable ? fs::file_size(name, ec) : 0;
  std::ifstream in;
  if (readable && !ec)
    in.open(name, std::ios::binary);
  if (!readable || ec || !in) {
    RefuseFile(CantLoadText(name));
    return false;
  }
  // size keeps the true file length even when cap cuts the bytes held, because the loaders choose
  // formats by it.
  src.size = size;
  src.fileBytes.resize(static_cast<size_t>(std::min(size, cap)));
  in.read(reinterpret_cast<char *>(src.fileBytes.data()), static_cast<std::streamsize>(src.fileBytes.size()));
  // Shrinks to what was really read, so available never covers bytes the stream did not deliver.
  src.fileBytes.resize(static_cast<size_t>(in.gcount()));
  src.data = src.fileBytes.data();
  src.available = src.fileBytes.size();
  return true;
}

std::string UpperAscii(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string FilePart(const std::string &name) { return fs::path(name).filename().string(); }

// Makes the path absolute, so a later save does not depend on the current directory. The file need
// not exist; on an error the name is returned unchanged.
std::string FullPath(const std::string &name) {
  std::error_code ec;
  fs::path p = fs::absolute(name, ec);
  return ec ? name : p.lexically_normal().string();
}

void DiskMessage(const std::string &text) {
  ShowMessageBox("ERROR", text);
}

void SetShowName(uint8_t drive, const std::string &name) {
  // The cut to 30 counts bytes and drops the directory first. Only a-z change case, so other byte
  // values pass through.
  DriveShowName[drive] = UpperAscii(FilePart(name).substr(0, 30));
  if (Gui) {
    std::string caption = std::string("TRDOS Drive ") + static_cast<char>('A' + drive) + ": " + DriveShowName[drive];
    Gui->SetMenuCaption(DriveMenuItem[drive], caption);
  }
}

void SetMainCaption(uint8_t drive, const std::string &name) {
  if (drive != 0)
    return;
  CaptionFileTitle = " - " + FilePart(name);
  if (Gui)
    Gui->UpdateCaption();
}

// Replaces whatever the drive held with a zero-filled image marked inserted and unmodified.
// DriveImage keeps ownership; the returned pointer is valid only until the drive's image is
// released.
uint8_t *FreshImage(uint8_t drive) {
  ReleaseDriveImage(drive);
  DriveImage[drive] = std::make_unique<uint8_t[]>(DriveImageSize); // zero-filled
  DriveInserted[drive] = 1;
  DriveModified[drive] = 0;
  return DriveImage[drive].get();
}

uint16_t Word(const uint8_t *p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

} // namespace

// Types 22-25 load at any size. Types 26-31 are refused at any size, and every other value passes
// only with exactly 0xA0000 bytes: type 0 loads at 655360 bytes, but at 400000 the text ends in
// "00".
std::string TrdFormatError(uint8_t type, uint64_t size) {
  if (type >= DiskType80x2 && type <= DiskType40x1)
    return {};
  if (type < 26 || type > 31) {
    if (size == TrdFullSize)
      return {};
  }
  static const char hex[] = "0123456789ABCDEF";
  return std::string("Disk format not supported :") + hex[type >> 4] + hex[type & 15];
}

// Reads the type byte and settles any refusal before touching drive state, which is why a refused
// file leaves the old disk in place. After that it sets names, ownership and geometry, then
// rewinds and copies the image.
bool OpenTRD(const std::string &name, uint8_t drive) {
  drive &= 3;
  ImageSource src;
  if (!OpenImageSource(name, DriveImageSize, src))
    return false;
  // Stays 0 when the source ends before offset 0x8E3, so such a short file is refused as type 00.
  uint8_t type = 0;
  ImageSeek(src, SysDiskType);
  ImageBlockRead(src, &type, 1);
  std::string error = TrdFormatError(type, src.size);
  if (!error.empty()) {
    if (src.fromZip)
      ZipImageReadPos = 0;
    RefuseFile(error + "\n" + name);
    return false;
  }

  bool fromZip = src.fromZip;
  SetShowName(drive, name);
  if (fromZip) {
    // No file of its own: saved beside the archive under the archive's
    // name with ".trd", and never over the archive itself.
    DriveArchive[drive] = FullPath(name);
    DriveFileName[drive] = fs::path(DriveArchive[drive]).replace_extension(".trd").string();
    DriveOwnsFile[drive] = 0;
  } else {
    DriveArchive[drive].clear();
    DriveFileName[drive] = FullPath(name);
    DriveOwnsFile[drive] = 1;
  }
  switch (type) {
  // An image larger than 0xA0000 gets the full 83 cylinders: 0xA6000 / (2 x 4096) = 83, numbered 0
  // to 82.
  case DiskType80x2: DriveLastCylinder[drive] = src.size > TrdFullSize ? 82 : 79; break;
  case DiskType40x2:
  case DiskType40x1: DriveLastCylinder[drive] = 39; break;
  case DiskType80x1: DriveLastCylinder[drive] = 79; break;
  default: // an unmarked full-size image
    type = DiskType80x2;
    DriveLastCylinder[drive] = 79;
    break;
  }
  DriveDiskType[drive] = type;
  ImageSeek(src, 0);
  SetMainCaption(drive, name);
  uint8_t *image = FreshImage(drive);
  // A source shorter than the image leaves the remainder at the zeros FreshImage put there.
  ImageBlockRead(src, image, std::min<uint64_t>(src.size, DriveImageSize));
  DriveLabel[drive].assign(reinterpret_cast<const char *>(image + SysLabel), 8);
  if (fromZip)
    ZipImageReadPos = 0;
  return true;
}

// Builds the disk in passes: gather the directory entries, place them in the catalogue, copy the
// file data, then fill in the system fields. The passes share one read position, so their order
// must follow the order of the source.
bool OpenSCL(const std::string &name, uint8_t drive) {
  drive &= 3;
  ImageSource src;
  if (!OpenImageSource(name, SclReadCap, src))
    return false;
  SetMainCaption(drive, name);
  ImageSeek(src, 0);
  // The save target is scl.trd in the source's directory. Since the drive does not own it, the
  // first save over an existing scl.trd needs confirmation.
  DriveFileName[drive] = (fs::path(FullPath(name)).parent_path() / "scl.trd").string();
  DriveOwnsFile[drive] = 0;
  DriveArchive[drive] = src.fromZip ? FullPath(name) : std::string();
  SetShowName(drive, name);
  uint8_t *image = FreshImage(drive);
  DriveDiskType[drive] = DiskType80x2;
  DriveLastCylinder[drive] = 79;
  DriveLabel[drive] = "SCL     ";
  // Input of 16 bytes or fewer stops here, with the zero-filled image already in the drive.
  if (src.size <= 16)
    return true;

  uint8_t header[17] = {};
  ImageBlockRead(src, header, 8);
  bool hobeta = false;
  uint32_t count;
  if (std::memcmp(header, "SINCLAIR", 8) == 0) {
    ImageBlockRead(src, header + 8, 1);
    count = header[8];
  } else {
    ImageBlockRead(src, header + 8, 9);
    // The word at offset 13 must be the data length: 5 sectors give 0x0500 = 1280, and with the
    // 17-byte header the file must be 1297 bytes long.
    hobeta = Word(header + 13) + 17u == src.size;
    if (hobeta) {
      count = 1;
    } else {
      uint8_t c = 0;
      ImageBlockRead(src, &c, 1);
      count = c;
    }
  }
  count = std::min(count, SclFileLimit);

  for (uint32_t i = 0x8EA; i <= 0x8F2; i++)
    image[i] = 0x20;
  for (uint32_t i = SysLabel; i <= 0x8FF; i++)
    image[i] = 0x20;

  // Catalogue: the files in order from track 1, up to the first that would
  // not fit on the disk.
  uint8_t entries[SclFileLimit][14] = {};
  for (uint32_t i = 0; i < count; i++) {
    if (hobeta) {
      std::memcpy(entries[i], header, 13);
      // The high byte of that length is the sector count, which is where an SCL entry carries it
      // too.
      entries[i][13] = header[14];
    } else {
      ImageBlockRead(src, entries[i], 14);
    }
  }
  uint32_t next = 16; // logical sector: track 1, sector 0
  uint32_t catalogued = 0;
  for (; catalogued < count; catalogued++) {
    uint8_t sectors = entries[catalogued][13];
    // Stopping at the first misfit, rather than skipping it, keeps the catalogued files a leading
    // run, so their data can be read in sequence below.
    if (next + sectors > DiskSectors)
      break;
    uint8_t *entry = image + catalogued * 16;
    std::memcpy(entry, entries[catalogued], 14);
    // With a first file of 5 sectors, next goes from 16 to 21, so the second file starts at sector
    // 5 of track 1.
    entry[14] = static_cast<uint8_t>(next % 16);
    entry[15] = static_cast<uint8_t>(next / 16);
    next += sectors;
  }
  uint32_t total = next - 16;

  for (uint32_t i = 0; i < catalogued; i++) {
    const uint8_t *entry = image + i * 16;
    // A track is 16 x 256 = 4096 bytes, so track 1, sector 5 gives offset 4096 + 1280 = 5376.
    uint32_t offset = entry[15] * 4096u + entry[14] * 256u;
    ImageBlockRead(src, image + offset, entries[i][13] * 256u);
  }

  // The +1 skips the system track: 25 used sectors give sector 9 of track 2. A full disk of 2544
  // sectors gives sector 0 of track 160.
  image[SysFirstFreeSector] = static_cast<uint8_t>(total % 16);
  image[SysFirstFreeTrack] = static_cast<uint8_t>(total / 16 + 1);
  image[SysDiskType] = DiskType80x2;
  image[SysFileCount] = static_cast<uint8_t>(catalogued);
  // With 25 sectors used, 2560 - 16 - 25 = 2519 = 0x09D7 is stored low byte first.
  uint16_t free = static_cast<uint16_t>(DiskSectors - 16 - total);
  image[SysFreeSectors] = static_cast<uint8_t>(free);
  image[SysFreeSectors + 1] = static_cast<uint8_t>(free >> 8);
  image[SysTrdosId] = 0x10;
  image[SysDeletedFiles] = 0;
  for (uint32_t i = SysLabel + 1; i <= 0x8FF; i++)
    image[i] = 0;
  if (src.fromZip)
    ZipImageReadPos = 0;
  return true;
}

// Counts 4096-byte tracks: 0x50000 is 80 of them, for 40 cylinders with two sides or 80 with one,
// and 0x28000 is 40.
uint32_t TrdSaveSize(uint8_t drive) {
  drive &= 3;
  switch (DriveDiskType[drive]) {
  case DiskType80x2: return DriveLastCylinder[drive] > 79 ? DriveImageSize : TrdFullSize;
  case DiskType40x2:
  case DiskType80x1: return 0x50000;
  case DiskType40x1: return 0x28000;
  default: return TrdFullSize;
  }
}

bool SaveDriveImage(uint8_t drive, ConfirmReplaceFn confirm) {
  drive &= 3;
  const std::string target = DriveFileName[drive];
  if (!DriveImage[drive] || target.empty())
    return false;
  std::error_code ec;
  // Compares the files themselves rather than their path texts, so a link to the archive is caught
  // as well. A target that does not exist yet cannot be the archive.
  if (!DriveArchive[drive].empty() && fs::exists(target, ec) && fs::equivalent(target, DriveArchive[drive], ec)) {
    DiskMessage("The disk came from " + DriveArchive[drive] + " and is not saved over it");
    return false;
  }
  struct stat st {};
  bool exists = ::stat(target.c_str(), &st) == 0;
  // Tests the write bits of owner, group and others together: mode 0444 stops here, while 0644
  // goes on.
  if (exists && (st.st_mode & 0222) == 0) { // read-only: left alone
    DriveModified[drive] = 0;
    return false;
  }
  // A null confirm counts as a refusal, so an unowned file is then never replaced.
  if (exists && !DriveOwnsFile[drive] && !(confirm && confirm(target)))
    return false;

  if (!ReplaceFileWith(target, DriveImage[drive].get(), TrdSaveSize(drive))) {
    DiskMessage("Can't save " + target + ": " + std::strerror(errno));
    return false;
  }
  // Reached only after the replacement succeeded. Ownership passes to the drive, so the next save
  // to this file does not ask again.
  DriveModified[drive] = 0;
  DriveOwnsFile[drive] = 1;
  return true;
}
