// Fixtures for the disk tests: generated TRD and SCL images, ZIP archives
// written at test time with minizip, a recording GUI bridge and a clean
// controller and drive state for every test.
#pragma once

#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "machine/gui_bridge.h"
#include "machine/settings.h"
#include "media/beta_disk.h"
#include "support/test_support.h"

namespace betatest {

// "name" followed by the number, built by appending.
inline std::string Numbered(const char *name, int n) {
  std::string s(name);
  s += std::to_string(n);
  return s;
}

// A byte that differs with every image offset, so a misplaced sector shows.
inline uint8_t PatternByte(uint32_t offset) {
  uint32_t x = offset * 2654435761u;
  return static_cast<uint8_t>((x >> 24) ^ (offset >> 8) ^ 0x5A);
}

// A TRD of the given size with the pattern everywhere and the type byte set.
inline std::vector<uint8_t> MakeTrd(uint32_t size, uint8_t type) {
  std::vector<uint8_t> trd(size);
  for (uint32_t i = 0; i < size; i++)
    trd[i] = PatternByte(i);
  if (size > 0x8E3)
    trd[0x8E3] = type;
  return trd;
}

// One file of an SCL archive: its 14-byte catalogue head and its data.
struct SclFile {
  std::string name; // up to 8 characters, blank-padded
  char type;
  uint16_t start;
  uint16_t length;
  uint8_t sectors;
  uint8_t fill; // data byte i of the file is fill + i

  std::vector<uint8_t> Head() const {
    std::vector<uint8_t> h(14, ' ');
    for (size_t i = 0; i < name.size() && i < 8; i++)
      h[i] = static_cast<uint8_t>(name[i]);
    h[8] = static_cast<uint8_t>(type);
    h[9] = static_cast<uint8_t>(start);
    h[10] = static_cast<uint8_t>(start >> 8);
    h[11] = static_cast<uint8_t>(length);
    h[12] = static_cast<uint8_t>(length >> 8);
    h[13] = sectors;
    return h;
  }
  std::vector<uint8_t> Data() const {
    std::vector<uint8_t> d(sectors * 256u);
    for (size_t i = 0; i < d.size(); i++)
      d[i] = static_cast<uint8_t>(fill + i + i / 256);
    return d;
  }
};

// "SINCLAIR", the count, the heads, the data and a 4-byte checksum.
inline std::vector<uint8_t> MakeScl(const std::vector<SclFile> &files, int countByte = -1) {
  std::vector<uint8_t> scl = {'S', 'I', 'N', 'C', 'L', 'A', 'I', 'R'};
  scl.push_back(static_cast<uint8_t>(countByte < 0 ? files.size() : countByte));
  for (const SclFile &f : files) {
    auto h = f.Head();
    scl.insert(scl.end(), h.begin(), h.end());
  }
  for (const SclFile &f : files) {
    auto d = f.Data();
    scl.insert(scl.end(), d.begin(), d.end());
  }
  uint32_t sum = 0;
  for (uint8_t b : scl)
    sum += b;
  for (int i = 0; i < 4; i++)
    scl.push_back(static_cast<uint8_t>(sum >> (8 * i)));
  return scl;
}

// One member of a test archive.
struct ZipEntry {
  std::string name;
  std::vector<uint8_t> data;
  bool deflate = true;
  const char *password = nullptr;
};

// Writes the archive with minizip; members dated 2021-03-04 05:06:08.
inline void MakeZip(const std::string &path, const std::vector<ZipEntry> &entries) {
  zipFile zf = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zf, nullptr) << path;
  for (const ZipEntry &e : entries) {
    zip_fileinfo zi{};
    zi.tmz_date = {8, 6, 5, 4, 2, 2021};
    uLong crc = crc32(0L, e.data.data(), static_cast<uInt>(e.data.size()));
    ASSERT_EQ(zipOpenNewFileInZip3(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                   e.deflate ? Z_DEFLATED : 0, e.deflate ? Z_DEFAULT_COMPRESSION : 0, 0,
                                   -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, e.password, crc),
              ZIP_OK);
    if (!e.data.empty()) {
      ASSERT_EQ(zipWriteInFileInZip(zf, e.data.data(), static_cast<unsigned>(e.data.size())), ZIP_OK);
    }
    ASSERT_EQ(zipCloseFileInZip(zf), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zf, nullptr), ZIP_OK);
}

// Records what the media code asks of the main window.
class RecordingGui : public GuiBridge {
public:
  void SetMenuCaption(const std::string &item, const std::string &caption) override {
    captions.push_back(item + "=" + caption);
  }
  void UpdateCaption() override { captionUpdates++; }
  void ShowMessage(const std::string &caption, const std::string &text) override {
    messages.push_back(caption + ": " + text);
  }
  bool Said(const std::string &part) const {
    for (const std::string &m : messages)
      if (m.find(part) != std::string::npos)
        return true;
    return false;
  }
  std::vector<std::string> captions;
  std::vector<std::string> messages;
  int captionUpdates = 0;
};

// Every test starts with empty drives, a reset controller and no ZIP member
// waiting, and gets a recording GUI and a temporary folder.
class DiskTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (uint8_t d = 0; d < 4; d++) {
      ReleaseDriveImage(d);
      DriveWriteProtect[d] = 0;
      DriveModified[d] = 0;
      DriveDiskType[d] = 0;
      DriveLastCylinder[d] = 79;
      DriveFileName[d].clear();
      DriveArchive[d].clear();
      DriveOwnsFile[d] = 0;
    }
    WDReset();
    IndexCounter = 100; // clear of the index pulse unless a test wants it
    TrdosTrap = 0;
    ReadSlower = 0;
    ZipImageExt.clear();
    SetZipTempFolder(tmp.path().string());
    Gui = &gui;
  }
  void TearDown() override { Gui = nullptr; }

  std::string Write(const std::string &name, const std::vector<uint8_t> &bytes) {
    std::string p = (tmp / name).string();
    kvtest::WriteFileBytes(p, bytes);
    return p;
  }

  kvtest::TempDir tmp;
  RecordingGui gui;
};

} // namespace betatest
