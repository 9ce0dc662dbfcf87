// WAV and VOC recordings: loaded into memory and split into listed blocks.
// Every header and block is checked against the file before anything is
// kept, so a short or damaged file never reads past its buffer.
#include "media/tape.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "machine/fatal_error.h"
#include "machine/file_helpers.h"

// Loads WAV and VOC recordings into one shared sample buffer with a block list that gives each
// block's size and offset. LoadSampled reads the file and hands the bytes to a parser, which
// validates them before it changes any of the globals. A refused file therefore leaves the
// previous recording as it was. The format fields describe the whole buffer, so all blocks of a
// VOC share one rate, width and channel count.
std::vector<uint8_t> SampleTapeData;
uint8_t SampleTapePresent = 0;
uint32_t SampleTapeFileSize = 0;
uint32_t SampleTapeDataSize = 0;
uint32_t SampleTapeRate = 0;
uint8_t SampleTapeChannels = 0;
uint8_t SampleTapeBytes = 0;
// Blocks are numbered from 1, hence the extra element; the parsers never fill slot 0.
TapeBlockEntry SampledBlocks[SampledMaxBlocks + 1];
uint32_t SampledBlockCount = 0;
std::string SampledFileName;
uint32_t TapePlayOffset = 0;
uint32_t TapeBlockCursor = 1;

namespace {

constexpr uint32_t WavHeaderSize = 44;
constexpr uint32_t VocHeaderSize = 26;
constexpr uint64_t SampledFileLimit = 0x7FFFFFF0; // sizes and offsets stay 32-bit

uint32_t Le16(const uint8_t *p) { return p[0] | (p[1] << 8); }
uint32_t Le24(const uint8_t *p) { return p[0] | (p[1] << 8) | (static_cast<uint32_t>(p[2]) << 16); }
uint32_t Le32(const uint8_t *p) { return Le24(p) | (static_cast<uint32_t>(p[3]) << 24); }

std::string Hex2(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// Swapping with an empty vector frees the old recording's memory before the new reservation. The
// whole file size is reserved, so appending VOC runs later does not reallocate.
void FreshBuffer(uint32_t fileSize) {
  std::vector<uint8_t>().swap(SampleTapeData);
  SampleTapeData.reserve(static_cast<size_t>(fileSize) + 16);
  SampleTapePresent = 1;
}

std::string NameOf(const std::string &path) { return std::filesystem::path(path).filename().string(); }

// False when the file cannot be read whole.
bool ReadWhole(const std::string &name, std::vector<uint8_t> &bytes) {
  if (!ReadableRegularFile(name)) // before the stream, which would wait on a pipe
    return false;
  std::ifstream in(name, std::ios::binary);
  if (!in)
    return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal way out, so only a stream error counts as failure.
  return !in.bad();
}

using SampledParser = bool (*)(const std::vector<uint8_t> &, const std::string &, std::string &);

// Read, checked, and only then in place of the old recording.
bool LoadSampled(const std::string &name, SampledParser parse) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(name, bytes)) {
    RefuseFile(CantLoadText(name));
    return false;
  }
  std::string error;
  if (!parse(bytes, NameOf(name), error)) {
    RefuseFile(error + ": " + name);
    return false;
  }
  return true;
}

} // namespace

// Takes the fields from fixed offsets and treats everything after byte 44 as one block of samples.
// A file of exactly 44 bytes passes and gives an empty recording.
bool ParseWAV(const std::vector<uint8_t> &file, const std::string &fileName, std::string &error) {
  if (file.size() > SampledFileLimit) {
    error = "WAV file is too large";
    return false;
  }
  if (file.size() < WavHeaderSize) {
    error = "WAV file is shorter than its header";
    return false;
  }
  const uint8_t channels = file[22];
  const uint8_t bits = file[34];
  if (channels != 1 && channels != 2) {
    error = "Unknown value of channels";
    return false;
  }
  if (bits != 8 && bits != 16 && bits != 32) {
    error = "Unknown value of bits/sample";
    return false;
  }
  // From here on nothing is refused, so the globals may be overwritten.
  const uint32_t size = static_cast<uint32_t>(file.size());
  SampledFileName = fileName;
  SampleTapeFileSize = size;
  SampleTapeDataSize = size - WavHeaderSize;
  FreshBuffer(size);
  TapePlayOffset = 0;
  SampleTapeRate = Le32(&file[24]);
  SampleTapeChannels = channels;
  SampleTapeBytes = static_cast<uint8_t>(bits / 8);
  SampleTapeData.assign(file.begin() + WavHeaderSize, file.end());
  SampledBlockCount = 1;
  SampledBlocks[1] = {size, 0, "WAVE FILE"};
  return true;
}

// Works in two passes: the walk checks blocks and notes where samples lie, then the runs are
// joined into one buffer. Keeping the runs local lets an error in the last block still leave the
// old recording untouched.
bool ParseVOC(const std::vector<uint8_t> &file, const std::string &fileName, std::string &error) {
  if (file.size() > SampledFileLimit) {
    error = "VOC file is too large";
    return false;
  }
  if (file.size() <= VocHeaderSize) {
    error = "VOC file is shorter than its header";
    return false;
  }
  const uint32_t size = static_cast<uint32_t>(file.size());
  const uint8_t *p = file.data();

  // Walk and check every block first; keep only the sample runs.
  struct Run {
    uint32_t start;
    uint32_t count;
  };
  std::vector<Run> runs;
  uint32_t pos = VocHeaderSize;
  while (pos < size) {
    const uint8_t type = p[pos];
    // Type 0 ends the list, and bytes after it are not examined. A file that simply runs out at a
    // block boundary is accepted too.
    if (type == 0)
      break;
    const std::string where = "VOC block at offset " + std::to_string(pos);
    if (type != 1 && type != 2 && type != 8 && type != 9) {
      error = "Unknown VOC block type: " + Hex2(type);
      return false;
    }
    if (static_cast<uint64_t>(pos) + 4 > size) {
      error = where + " is cut short";
      return false;
    }
    const uint32_t body = Le24(p + pos + 1);
    // This block carries only format data and is stepped over as 8 fixed bytes, whatever its
    // length field says.
    if (type == 8) {
      if (static_cast<uint64_t>(pos) + 8 > size) {
        error = where + " is cut short";
        return false;
      }
      pos += 8;
      continue;
    }
    // Format bytes that precede the samples within the body. A type 1 block at offset 26 with body
    // 102 has 100 samples from offset 32, and the next block starts at 132.
    const uint32_t fields = type == 1 ? 2 : type == 9 ? 12 : 0;
    if (body < fields) {
      error = where + " is shorter than its fields";
      return false;
    }
    if (static_cast<uint64_t>(pos) + 4 + body > size) {
      error = where + " is cut short";
      return false;
    }
    const uint32_t count = body - fields;
    if (count != 0) {
      // Checked before the push, so the highest index used below is SampledMaxBlocks, the last
      // slot of the list.
      if (runs.size() == SampledMaxBlocks) {
        error = "Too many blocks in VOC";
        return false;
      }
      runs.push_back({pos + 4 + fields, count});
    }
    pos += 4 + body;
  }

  SampledFileName = fileName;
  SampledBlockCount = 0;
  SampleTapeFileSize = size;
  FreshBuffer(size);
  TapePlayOffset = 0;
  SampleTapeDataSize = 0;
  SampleTapeChannels = 1;
  SampleTapeBytes = 1;
  SampleTapeRate = 0;
  // The format comes from the first block, whose fields the walk checked.
  const uint8_t *first = p + VocHeaderSize;
  if (first[0] == 1) {
    // The byte is a time constant: 211 gives 1000000 / 45, rounded to 22222. The divisor cannot
    // reach 0, as the byte ends at 255.
    SampleTapeRate = static_cast<uint32_t>(std::nearbyint(1000000.0 / (256 - first[4])));
  } else if (first[0] == 8) {
    // The same scheme with a 16-bit constant: 60736 gives 256000000 / 4800, rounded to 53333.
    SampleTapeRate = static_cast<uint32_t>(std::nearbyint(256000000.0 / (65536 - Le16(first + 4))));
  } else if (first[0] == 9) {
    SampleTapeRate = Le32(first + 4) & 0xFFFF;
    SampleTapeChannels = first[9];
    const uint8_t bits = first[8];
    // Widths other than 16 and 32 bits are taken as one byte per sample.
    SampleTapeBytes = bits == 16 ? 2 : bits == 32 ? 4 : 1;
  }
  for (const Run &run : runs) {
    SampledBlockCount += 1;
    // The data size so far is the new block's offset: runs of 100 and 50 bytes are listed at 0 and
    // 100. It must grow only after the entry is written.
    SampledBlocks[SampledBlockCount] = {run.count, SampleTapeDataSize,
                                        "VOC_BLOCK" + std::to_string(SampledBlockCount)};
    SampleTapeData.insert(SampleTapeData.end(), p + run.start, p + run.start + run.count);
    SampleTapeDataSize += run.count;
  }
  return true;
}

bool LoadWAV(const std::string &name) { return LoadSampled(name, ParseWAV); }

bool LoadVOC(const std::string &name) { return LoadSampled(name, ParseVOC); }

// Frees the samples and clears the present flag; the sizes, format and block list keep their last
// values.
void SampleTapeRelease() {
  std::vector<uint8_t>().swap(SampleTapeData);
  SampleTapePresent = 0;
}
