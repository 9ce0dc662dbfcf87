// WAV and VOC loading: formats and block lists from files made by sox and
// tape2wav and from hand-made ones, and the messages of malformed files.
#include <gtest/gtest.h>

#include "machine/fatal_error.h"
#include "media/tape.h"
#include "support/test_support.h"
#include "tape_fixtures.h"

using namespace tapetest;

namespace {

// Builds the 44 bytes in front of the samples. dataBytes is merely declared, so the caller has to
// append that many bytes itself; for 1000000 the RIFF size is 1000036 and the whole file 1000044
// bytes.
Bytes WavHeader(uint32_t channels, uint32_t rate, uint32_t bits, uint32_t dataBytes) {
  Bytes h;
  h.Text("RIFF").U32(36 + dataBytes).Text("WAVE").Text("fmt ").U32(16).U16(1).U16(channels).U32(rate);
  h.U32(rate * channels * bits / 8).U16(channels * bits / 8).U16(bits).Text("data").U32(dataBytes);
  return h;
}

// The 19 characters and 7 bytes make 26, which is why the messages for a bad first block name
// offset 26.
Bytes VocHeader() { return Bytes{}.Text("Creative Voice File").Raw({0x1A, 0x1A, 0, 0x0A, 0x01, 0x29, 0x11}); }

// Appends to v in place and returns the same object. The length comes from the body; a terminator
// has no length field, so the tests write it by hand.
Bytes &VocBlock(Bytes &v, uint8_t type, const Bytes &body) { return v.U8(type).U24(body.size()).Raw(body.b); }

Bytes Samples(size_t n, uint8_t value = 0x80) { return Bytes{}.Raw(std::vector<uint8_t>(n, value)); }

class SampledTapeTest : public ::testing::Test {
protected:
  kvtest::TempDir dir;
  // Gives back the path as a string because the loaders take one. The directory belongs to the
  // fixture, so file names can repeat between tests.
  std::string Write(const std::string &name, const Bytes &b) {
    auto p = dir / name;
    kvtest::WriteFileBytes(p, b.b);
    return p.string();
  }
};

TEST_F(SampledTapeTest, WavMadeBySox) {
  if (!kvtest::HaveTool("sox"))
    GTEST_SKIP() << "sox is not installed";
  struct Case {
    uint32_t rate, channels, bits;
  };
  // The integer division in the size check below gives 1102 for a rate of 11025, half a sample
  // less than 0.1 s, which its tolerance of one frame plus a byte absorbs. 22050 in 8-bit mono
  // gives 2205 bytes, an odd size.
  for (const Case &c : {Case{22050, 1, 8}, Case{44100, 2, 8}, Case{11025, 1, 16}, Case{48000, 2, 16}}) {
    auto path = dir / "s.wav";
    ASSERT_EQ(kvtest::RunCommand("sox -n -r " + std::to_string(c.rate) + " -c " + std::to_string(c.channels) +
                                 " -b " + std::to_string(c.bits) + " '" + path.string() + "' synth 0.1 square 1000 vol 0.5"),
              0);
    const uint32_t size = static_cast<uint32_t>(std::filesystem::file_size(path));
    LoadWAV(path.string());
    EXPECT_EQ(SampleTapeRate, c.rate);
    EXPECT_EQ(SampleTapeChannels, c.channels);
    EXPECT_EQ(SampleTapeBytes, c.bits / 8);
    // Holds as long as the file has a plain 44-byte header with the data chunk last.
    EXPECT_EQ(SampleTapeDataSize, size - 44);
    EXPECT_EQ(SampleTapeData.size(), size - 44u);
    // 0.1 s of samples (and the pad byte of an odd-sized chunk).
    EXPECT_NEAR(SampleTapeDataSize, c.rate / 10 * c.channels * c.bits / 8, c.channels * c.bits / 8 + 1);
    // Entries are numbered from 1, so the first recording is SampledBlocks[1]. Its Size is that of
    // the whole file, header included, while SampleTapeDataSize counts the samples.
    ASSERT_EQ(SampledBlockCount, 1u);
    EXPECT_EQ(SampledBlocks[1].Name, "WAVE FILE");
    EXPECT_EQ(SampledBlocks[1].Size, size);
    EXPECT_EQ(SampledBlocks[1].Offset, 0u);
    EXPECT_EQ(SampledFileName, "s.wav");
  }
}

TEST_F(SampledTapeTest, WavMadeByTape2wavHoldsTheTapeSignal) {
  if (!kvtest::HaveTool("tape2wav") || !kvtest::HaveTool("zmakebas"))
    GTEST_SKIP() << "tape2wav or zmakebas is not installed";
  kvtest::WriteFileText(dir / "p.bas", "10 PRINT 1\n");
  ASSERT_EQ(kvtest::RunCommand("cd '" + dir.path().string() + "' && zmakebas -o p.tap p.bas && tape2wav -r 44100 p.tap p.wav"), 0);
  LoadWAV((dir / "p.wav").string());
  EXPECT_EQ(SampleTapeRate, 44100u);
  EXPECT_EQ(SampleTapeChannels, 1);
  EXPECT_EQ(SampleTapeBytes, 1);
  // The pilot tone is a square wave: both extremes occur, nothing between.
  ASSERT_GT(SampleTapeData.size(), 10000u);
  bool low = false, high = false;
  // At 44100 samples a second this covers about 0.23 s, well inside a header pilot of about 5 s,
  // so the pilot has time to show both levels.
  for (size_t i = 0; i < 10000; ++i) {
    low |= SampleTapeData[i] < 0x40;
    high |= SampleTapeData[i] > 0xC0;
  }
  EXPECT_TRUE(low && high);
}

TEST_F(SampledTapeTest, LargeStereoWavIsOneBlock) {
  Bytes w = WavHeader(2, 44100, 16, 1000000).Raw(std::vector<uint8_t>(1000000, 3));
  LoadWAV(Write("big.wav", w));
  EXPECT_EQ(SampledBlocks[1].Size, 1000044u);
  EXPECT_EQ(SampleTapeDataSize, 1000000u);
  // The buffer has to reserve at least 16 bytes beyond the file size, so a change to the
  // allocation must keep that slack.
  EXPECT_GE(SampleTapeData.capacity(), 1000044u + 16);
  EXPECT_EQ(TapePlayOffset, 0u);
}

TEST_F(SampledTapeTest, VocMadeBySox) {
  if (!kvtest::HaveTool("sox"))
    GTEST_SKIP() << "sox is not installed";
  struct Case {
    std::string args;
    uint32_t rate;
    uint8_t channels, bytes;
    uint32_t samples;
  };
  // Stereo comes as an extended block whose rate counts both channels. (The
  // 16-bit files sox writes give their blocks a wrong size; they are refused.)
  for (const Case &c : {Case{"-r 11111 -c 1 -b 8", 11111, 1, 1, 556}, Case{"-r 22050 -c 2 -b 8", 44100, 1, 1, 2205}}) {
    auto path = dir / "s.voc";
    ASSERT_EQ(kvtest::RunCommand("sox -n " + c.args + " '" + path.string() + "' synth 0.05 sine 500"), 0);
    LoadVOC(path.string());
    EXPECT_EQ(SampleTapeRate, c.rate) << c.args;
    EXPECT_EQ(SampleTapeChannels, c.channels);
    EXPECT_EQ(SampleTapeBytes, c.bytes);
    ASSERT_GE(SampledBlockCount, 1u);
    EXPECT_EQ(SampledBlocks[1].Name, "VOC_BLOCK1");
    EXPECT_NEAR(SampleTapeDataSize, c.samples * c.bytes, 8u);
  }
}

TEST_F(SampledTapeTest, VocBlocksAreListedInOrder) {
  Bytes v = VocHeader();
  // The two bytes in front of the samples are fields and do not count in Size. The rate is 1000000
  // / (256 - 0xA6) = 1000000 / 90 = 11111.
  VocBlock(v, 1, Bytes{}.U8(0xA6).U8(0).Raw(Samples(10000, 1).b));
  VocBlock(v, 2, Samples(5000, 2));
  VocBlock(v, 8, Bytes{}.U16(0).U8(0).U8(0));
  VocBlock(v, 2, Bytes{}); // no samples: no entry
  // Its 12 bytes of fields are left out, so 7 samples remain. Its rate of 8000 does not replace
  // the 11111 of the first block.
  VocBlock(v, 9, Bytes{}.U32(8000).U8(8).U8(1).U16(0).U32(0).Raw(Samples(7, 3).b));
  // Were reading to go on here, these bytes would look like another block that is cut short, and
  // the load would fail.
  v.U8(0).Raw({1, 2, 3}); // past the terminator
  LoadVOC(Write("blocks.voc", v));
  EXPECT_EQ(SampleTapeRate, 11111u);
  ASSERT_EQ(SampledBlockCount, 3u);
  EXPECT_EQ(SampledBlocks[1].Name, "VOC_BLOCK1");
  EXPECT_EQ(SampledBlocks[1].Size, 10000u);
  EXPECT_EQ(SampledBlocks[1].Offset, 0u);
  EXPECT_EQ(SampledBlocks[2].Name, "VOC_BLOCK2");
  EXPECT_EQ(SampledBlocks[2].Size, 5000u);
  EXPECT_EQ(SampledBlocks[2].Offset, 10000u);
  // Names count the entries, not the blocks in the file: this is the fifth block but the third
  // entry. Offsets add up the sizes before it, 10000 + 5000 = 15000.
  EXPECT_EQ(SampledBlocks[3].Name, "VOC_BLOCK3");
  EXPECT_EQ(SampledBlocks[3].Offset, 15000u);
  EXPECT_EQ(SampleTapeDataSize, 15007u);
  // Each block is filled with its own value, so these reads on both sides of a border show that
  // the samples are joined without a gap.
  EXPECT_EQ(SampleTapeData[9999], 1);
  EXPECT_EQ(SampleTapeData[10000], 2);
  EXPECT_EQ(SampleTapeData[15006], 3);
}

TEST_F(SampledTapeTest, VocRateFromTheFirstBlock) {
  struct Case {
    uint8_t type;
    Bytes body;
    uint32_t rate;
    uint8_t channels, bytes;
  };
  // The type 8 rate is 256000000 / (65536 - 0xD2A6) = 22049.96, so 22050 needs rounding. The first
  // type 9 case keeps the low 16 bits of its rate, and 12 bits a sample come out as one byte.
  std::vector<Case> cases = {
      {1, Bytes{}.U8(0xA6).U8(0).U8(1), 11111, 1, 1},
      {1, Bytes{}.U8(0x00).U8(0).U8(1), 3906, 1, 1},  // 1e6 / 256 = 3906.25
      {8, Bytes{}.U16(0xD2A6).U8(0).U8(0), 22050, 1, 1},
      {9, Bytes{}.U32(0x12AC44).U8(16).U8(2).U16(4).U32(0).U16(0), 0xAC44, 2, 2},
      {9, Bytes{}.U32(8000).U8(12).U8(1).U16(0).U32(0).U8(0), 8000, 1, 1},
  };
  for (Case &c : cases) {
    Bytes v = VocHeader();
    VocBlock(v, c.type, c.body);
    LoadVOC(Write("r.voc", v));
    EXPECT_EQ(SampleTapeRate, c.rate) << int(c.type);
    EXPECT_EQ(SampleTapeChannels, c.channels);
    EXPECT_EQ(SampleTapeBytes, c.bytes);
  }
}

TEST_F(SampledTapeTest, LoadingARecordingLeavesThePulseTapeAlone) {
  Bytes t = Tzx().U8(0x12).U16(100).U16(1);
  // Pulse tape and recording have separate state. The pulse tape is loaded first and played after
  // the WAV load, so a loader that cleared it would lose the 100-long pulse.
  ASSERT_TRUE(ParseTzx(t));
  LoadWAV(Write("x.wav", WavHeader(1, 8000, 8, 4).Raw({1, 2, 3, 4})));
  EXPECT_EQ(TapeLoaded, 1);
  EXPECT_EQ(Lengths(PlayPulses()), (std::vector<uint64_t>{100}));
}

TEST_F(SampledTapeTest, ReleaseDropsTheBufferOnly) {
  LoadWAV(Write("x.wav", WavHeader(1, 8000, 8, 4).Raw({1, 2, 3, 4})));
  SampleTapeRelease();
  EXPECT_EQ(SampleTapePresent, 0);
  // Capacity and not size is tested, since clearing the vector would keep its memory. The block
  // list and file name stay for display.
  EXPECT_EQ(SampleTapeData.capacity(), 0u);
  EXPECT_EQ(SampledBlockCount, 1u);
  EXPECT_EQ(SampledFileName, "x.wav");
}

// Malformed files are fatal with their own message while the command line is
// taken; a running machine only gets the box.
TEST_F(SampledTapeTest, MalformedFilesAreFatal) {
  Bytes many = VocHeader();
  for (int i = 0; i < 1025; ++i)
    VocBlock(many, 2, Samples(1));
  // The lambda returns by value, so the reference from VocBlock is copied before the local v goes
  // away.
  auto voc = [](uint8_t type, const Bytes &body) {
    Bytes v = VocHeader();
    return VocBlock(v, type, body);
  };
  // The three are cut at different points: 10 of 100 body bytes, two of the three length bytes,
  // and 2 of the 4 bytes of an extended block.
  Bytes cutBody = VocHeader().U8(2).U24(100).Raw(Samples(10).b);
  Bytes cutHead = VocHeader().U8(1).U16(3);
  Bytes cutExtended = VocHeader().U8(8).U24(4).U16(1);
  struct Case {
    const char *file;
    Bytes bytes;
    const char *message;
  };
  // "Cut short" means the file ends before the declared length. "Shorter than its fields" means
  // the length is met but too small: 1 byte where type 1 needs 2, and 5 where type 9 needs 12.
  std::vector<Case> cases = {
      {"a.wav", WavHeader(1, 8000, 24, 3).Raw({0, 0, 0}), "Unknown value of bits/sample"},
      {"b.wav", WavHeader(3, 8000, 8, 3).Raw({0, 0, 0}), "Unknown value of channels"},
      {"c.wav", Bytes{}.Text("RIFF").U32(0), "WAV file is shorter than its header"},
      {"d.voc", voc(5, Bytes{}.Text("text")), "Unknown VOC block type: 05"},
      {"e.voc", many, "Too many blocks in VOC"},
      {"f.voc", Bytes{}.Text("Creative"), "VOC file is shorter than its header"},
      {"g.voc", cutBody, "VOC block at offset 26 is cut short"},
      {"h.voc", cutHead, "VOC block at offset 26 is cut short"},
      {"i.voc", voc(1, Bytes{}.U8(1)), "VOC block at offset 26 is shorter than its fields"},
      {"j.voc", voc(9, Bytes{}.U32(8000).U8(8)), "VOC block at offset 26 is shorter than its fields"},
      {"k.voc", cutExtended, "VOC block at offset 26 is cut short"},
  };
  for (const Case &c : cases) {
    // The file is written in the parent process, before the child that loads it is started.
    std::string path = Write(c.file, c.bytes);
    bool wav = std::string(c.file).ends_with(".wav");
    EXPECT_EXIT(
        {
          CommandLineLoading = 1;
          wav ? LoadWAV(path) : LoadVOC(path);
        },
        ::testing::ExitedWithCode(1), c.message)
        << c.file;
  }
  EXPECT_EXIT(
      {
        CommandLineLoading = 1;
        LoadWAV((dir / "absent.wav").string());
      },
      ::testing::ExitedWithCode(1), " Can't load ");
  EXPECT_EXIT(
      {
        CommandLineLoading = 1;
        LoadVOC((dir / "absent.voc").string());
      },
      ::testing::ExitedWithCode(1), " Can't load ");
}

} // namespace
