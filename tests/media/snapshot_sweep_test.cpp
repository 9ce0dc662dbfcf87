// Every snapshot format cut short at every byte (or, for the large own Z80
// variant, at every byte of its headers and around every block boundary)
// and with bytes flipped: under the sanitizer build each load must end in a
// clean load or the format's error, never a read or write outside a buffer.
#include <random>

#include "machine/settings.h"
#include "snapshot_fixture.h"

using namespace snaptest;
using porttest::ResetMachine;

namespace {

using Loader = std::string (*)(const Bytes &);

// Fixtures() builds an intact file for each entry, and the sweep loads it whole, then cut, then
// with flipped bytes, on a machine of the given family. An empty cuts list costs one load per byte
// of the file, so some large files list theirs instead.
struct Fixture {
  const char *name;
  uint8_t family;
  Bytes file;
  Loader load;
  std::vector<size_t> cuts; // empty: every length
};

// Mostly empty memory with a few patterns: small packed files.
void QuietMemory() {
  std::memset(MemoryBanks, 0, sizeof MemoryBanks);
  std::memset(GSMemoryBanks, 0, sizeof GSMemoryBanks);
  // Every fifth bank gets 64 bytes spaced 97 apart, the last at offset 6111. Values start at 0xE0
  // and wrap past 0xFF; i = 13 gives a lone ED, the byte that Z80 packing uses as its escape.
  for (int b = 0; b < BankCount; b += 5)
    for (int i = 0; i < 64; ++i)
      MemoryBanks[static_cast<size_t>(b) * BankSize + static_cast<size_t>(i) * 97] = static_cast<uint8_t>(0xE0 + i);
}

Bytes WithSlt(Bytes f) {
  // The two 8-byte entries after the SLT mark give lengths 20 and 9, which add up to the 29 data
  // bytes at the end; eight zero bytes close the table.
  f.insert(f.end(), {0, 0, 0, 'S', 'L', 'T', 1, 0, 0, 0, 20, 0, 0, 0, 1, 0, 1, 0, 9, 0, 0, 0});
  f.insert(f.end(), 8, 0);
  f.insert(f.end(), 29, 0x5A);
  return f;
}

std::vector<Fixture> Fixtures() {
  std::vector<Fixture> out;
  auto machine = [](uint8_t family, uint8_t model, uint32_t options = 0) {
    ResetMachine(family, model, options);
    QuietMemory();
    SetRegisters(1);
    // Must follow SetRegisters, which sets its own SP.
    MainCpu.SP = 0x9000;
  };
  machine(FamilySinclair, Model48K);
  {
    Bytes sna48 = SaveSNAImage();
    sna48.resize(SnaSize48);
    out.push_back({"SNA 48K", FamilySinclair, sna48, LoadSNAImage, {}});
  }
  machine(FamilySinclair, Model128K);
  PortOut(0x7FFD, 0x05);
  out.push_back({"SNA 128K", FamilySinclair, SaveSNAImage(), LoadSNAImage, {}});
  machine(FamilyScorpion, Model128K);
  ReplayPortOut(0x1FFD, 0x10);
  out.push_back({"SNA Scorpion", FamilyScorpion, SaveSNAImage(), LoadSNAImage, {}});
  machine(FamilySinclair, Model48K);
  out.push_back({"Z80 48K", FamilySinclair, SaveZ80Image(), LoadZ80Image, {}});
  out.push_back({"SLT 48K", FamilySinclair, WithSlt(SaveZ80Image()), LoadZ80Image, {}});
  machine(FamilySinclair, Model128K);
  PortOut(0x7FFD, 0x03);
  out.push_back({"Z80 128K", FamilySinclair, SaveZ80Image(), LoadZ80Image, {}});
  {
    Bytes v1(30, 0);
    // A nonzero PC at offset 6 marks the file as version 1, and bit 5 of byte 12 says that the
    // memory is packed.
    v1[6] = 0x00, v1[7] = 0x80, v1[12] = 0x20;
    // Each round adds a run with a count of zero and then a single ED that starts no run.
    for (int i = 0; i < 40; ++i)
      v1.insert(v1.end(), {0xED, 0xED, 0x00, static_cast<uint8_t>(i), 1, 0xED, 2});
    v1.insert(v1.end(), {0x00, 0xED, 0xED, 0x00});
    out.push_back({"Z80 version 1", FamilySinclair, v1, LoadZ80Image, {}});
  }
  machine(FamilyPentagon, Model128K, porttest::OptGS);
  GSMemSize = 512;
  {
    Fixture own{"Z80 own variant with the card", FamilyPentagon, SaveZ80Image(), LoadZ80Image, {}};
    const size_t blocks = 55 + MachineStateBlockSize;
    for (size_t n = 0; n <= blocks + 64; ++n)
      own.cuts.push_back(n);
    // A block opens with a two-byte length, low byte first, and one more byte, so the next lies 3
    // + length further on: 10 01 means 272 and a step of 275. Cuts fall before, inside and just
    // after that head.
    for (size_t p = blocks; p + 3 <= own.file.size(); p += 3 + (own.file[p] | own.file[p + 1] << 8))
      for (size_t d = 0; d < 5; ++d)
        own.cuts.push_back(p + d);
    for (size_t n = blocks; n < own.file.size(); n += 211)
      own.cuts.push_back(n);
    out.push_back(own);
  }
  machine(FamilySinclair, Model48K);
  std::vector<size_t> sparse;
  for (size_t n = 0; n < 300; ++n)
    sparse.push_back(n);
  // The largest of the four files is 65792 bytes, so one list reaches the end of each; the sweep
  // skips lengths past a shorter file's end.
  for (size_t n = 300; n < 66000; n += 509)
    sparse.push_back(n);
  out.push_back({"SP", FamilySinclair, SaveSPImage(), LoadSPImage, sparse});
  out.push_back({"SIT", FamilySinclair, SaveSITImage(), LoadSITImage, sparse});
  out.push_back({"ACH", FamilySinclair, SaveACHImage(), LoadACHImage, sparse});
  out.push_back({"PRG", FamilySinclair, SavePRGImage("SWEEP"), LoadPRGImage, sparse});
  return out;
}

// A clean load gives ""; a refusal names its format.
void ExpectKnownResult(const std::string &result, const char *name) {
  if (result.empty())
    return;
  const bool known = result.rfind("SNA file is corrupted", 0) == 0 || result.rfind("Z80 file is corrupted", 0) == 0 ||
                     result.rfind("PRG file is corrupted", 0) == 0 || result == SnapSignatureMissing;
  EXPECT_TRUE(known) << name << ": " << result;
}

TEST(SnapshotSweep, CutAndFlippedFilesEndCleanly) {
  const std::vector<Fixture> fixtures = Fixtures();
  std::mt19937 rng(12345);
  for (const Fixture &f : fixtures) {
    SCOPED_TRACE(f.name);
    ResetMachine(f.family, Model128K);
    GSMemSize = 512;
    // The full file loads.
    ASSERT_EQ(f.load(f.file), "");
    Bytes cut = f.file;
    if (f.cuts.empty()) {
      while (!cut.empty()) {
        // Runs down to the empty file. The machine is not reset between loads, so each starts from
        // what the last one left.
        cut.pop_back();
        ExpectKnownResult(f.load(cut), f.name);
      }
    } else {
      for (size_t n : f.cuts) {
        if (n >= f.file.size())
          continue;
        cut.assign(f.file.begin(), f.file.begin() + static_cast<long>(n));
        ExpectKnownResult(f.load(cut), f.name);
      }
    }
    for (int round = 0; round < 150; ++round) {
      Bytes flipped = f.file;
      const int flips = 1 + static_cast<int>(rng() % 3);
      for (int k = 0; k < flips; ++k) {
        // Half the flips land in the first 1 KB, where the headers are.
        size_t span = (rng() & 1) ? std::min<size_t>(1024, flipped.size()) : flipped.size();
        // The XOR value is 1 to 255, so a flip changes the byte, though a second flip on the same
        // spot can undo it.
        flipped[rng() % span] ^= static_cast<uint8_t>(1 + rng() % 255);
      }
      ExpectKnownResult(f.load(flipped), f.name);
    }
    EXPECT_TRUE(porttest::MapsWellFormed());
  }
}

} // namespace
