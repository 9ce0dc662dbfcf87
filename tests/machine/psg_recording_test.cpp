// PSG dumps written into a temporary folder, compared byte for byte.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <vector>

#include "cpu/z80_core.h"
#include "machine/audio_format.h"
#include "machine/gui_bridge.h"
#include "machine/machine_state.h"
#include "machine/port_bus.h"
#include "machine/psg_recording.h"
#include "machine/settings.h"
#include "support/test_support.h"

using Bytes = std::vector<uint8_t>;

namespace {

// Sets every global the recorder depends on before each test, since these outlive a test, and
// gives each test its own folder for the dumps.
class Psg : public ::testing::Test {
protected:
  void SetUp() override {
    ExtPsg = 0;
    MachineFamily = FamilyPentagon;
    FrameLength = 71680;
    TurboOn = 0;
    TurboFactor = 2;
    MainCpu = Z80Regs{};
    PsgRecording = 0;
    PsgBufferLength = 0;
    // Trap dumps are looked for in this folder as "dump.psg"; the trailing slash lets a file name
    // follow directly.
    StartupDir = dir.path().string() + "/";
  }
  void TearDown() override {
    // A test that leaves early through ASSERT may still be recording. Stopping here closes the
    // file before the fixture's folder is removed.
    if (PsgRecording)
      PsgStop();
  }

  // Records the frames (writes of register, value at T-state), then stops.
  Bytes Record(PsgHeaderKind kind, const std::vector<std::vector<std::array<int32_t, 3>>> &frames) {
    PsgStart(path(), kind);
    for (const auto &frame : frames) {
      for (const auto &w : frame) {
        // The recorder takes the T-state from MainCpu at the moment of the append, so it has to be
        // set first.
        MainCpu.Tacts = w[2];
        PsgAppendRecord(static_cast<uint8_t>(w[0]), static_cast<uint8_t>(w[1]));
      }
      // Called for empty frames too, because each frame must leave its own marker.
      PsgFrameEnd();
    }
    PsgStop();
    return kvtest::ReadFileBytes(path());
  }
  std::string path() const { return (dir / "tune.psg").string(); }

  // Destroyed with the fixture, after TearDown, so the folder still exists when a recording is
  // stopped there.
  kvtest::TempDir dir;
};

// The header is 16 bytes long, in the plain and the extended form alike; the sizes and offsets in
// the tests below build on that.
const Bytes PlainHeader = {0x50, 0x53, 0x47, 0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

// The first argument is taken by value, so the shared header constants are never changed.
Bytes Cat(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A plain frame is a run of two-byte records closed by one FF. Registers FE and FF are dropped
// from it, since FF in the register's place is the frame marker.
TEST_F(Psg, PlainRecordsAndFrameMarkers) {
  Bytes got = Record(PsgHeaderMenu, {{{0, 0x12, 100}, {7, 0x38, 2000}}, {}, {{0xFE, 5, 10}, {0xFF, 6, 20}, {13, 9, 30}}});
  EXPECT_EQ(got, Cat(PlainHeader, {0x00, 0x12, 0x07, 0x38, 0xFF, /* empty frame */ 0xFF,
                                   /* chip selections are not recorded */ 0x0D, 0x09, 0xFF}));
}

// Records grow to five bytes and the frame marker to five FFs. 70000 is 0x011170, stored as 70 11
// 01. The header holds the frame length in the same byte order: 71680 is 0x00011800, or 00 18 01
// 00.
TEST_F(Psg, ExtendedRecordsCarryTheTState) {
  ExtPsg = 1;
  Bytes got = Record(PsgHeaderMenu, {{{0xFE, 5, 0x012345}, {8, 15, 70000}}, {}});
  const Bytes header = {0x45, 0x50, 0x53, 0x47, 0x1A, 0xFF, 0x00, 0x18, 0x01, 0x00, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(got, Cat(header, {0xFE, 0x05, 0x45, 0x23, 0x01, 0x08, 0x0F, 0x70, 0x11, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// Both numbers are halved: the frame of 139776 becomes 69888, or 0x11100, in the header, and
// T-state 70000 becomes 35000, or 0x88B8, in the record.
TEST_F(Psg, TurboDividesTheTStateAndTheMenuHeaderFrameLength) {
  ExtPsg = 1;
  TurboOn = 1;
  TurboFactor = 2;
  FrameLength = 2 * 69888;
  Bytes got = Record(PsgHeaderMenu, {{{1, 2, 70000}}});
  const Bytes header = {0x45, 0x50, 0x53, 0x47, 0x1A, 0xFF, 0x00, 0x11, 0x01, 0x00, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(got, Cat(header, {0x01, 0x02, 0xB8, 0x88, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// In an extended trap dump the sixth byte is 1 for Pentagon and Scorpion and 0 for Sinclair. A
// plain dump has the same header for the family tried here.
TEST_F(Psg, TrapHeadersNameTheFamily) {
  struct Case {
    uint8_t Ext;
    uint8_t Family;
    Bytes Header;
  } cases[] = {
      {1, FamilyPentagon, {0x45, 0x50, 0x53, 0x47, 0x1A, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, FamilyScorpion, {0x45, 0x50, 0x53, 0x47, 0x1A, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {1, FamilySinclair, {0x45, 0x50, 0x53, 0x47, 0x1A, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {0, FamilyPentagon, PlainHeader},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Ext) << " " << int(c.Family));
    ExtPsg = c.Ext;
    MachineFamily = c.Family;
    PsgTrapStart();
    EXPECT_EQ(PsgRecording, 1);
    // Nothing was written and no frame ended, so the file must hold the header alone. All cases
    // reuse one file name, so this also shows that each start replaces the old contents.
    PsgStop();
    EXPECT_EQ(kvtest::ReadFileBytes(dir / "dump.psg"), c.Header);
  }
}

// The first dump ends right after its record, with no FF, because its frame never finished; the
// rest of the frame goes to "dump.psg".
TEST_F(Psg, TrapStartWhileRecordingClosesTheOldDumpWithoutAMarker) {
  PsgStart(path(), PsgHeaderMenu);
  PsgAppendRecord(1, 2);
  PsgTrapStart();
  PsgAppendRecord(3, 4);
  PsgFrameEnd();
  PsgStop();
  EXPECT_EQ(kvtest::ReadFileBytes(path()), Cat(PlainHeader, {0x01, 0x02}));
  EXPECT_EQ(kvtest::ReadFileBytes(dir / "dump.psg"), Cat(PlainHeader, {0x03, 0x04, 0xFF}));
}

TEST_F(Psg, NothingIsRecordedWhileIdle) {
  PsgAppendRecord(1, 2);
  PsgFrameEnd();
  EXPECT_EQ(PsgBufferLength, 0);
  EXPECT_FALSE(std::filesystem::exists(path()));
}

// Death tests run the recording in a child; the parent reads the file it left.
TEST_F(Psg, ExtendedFrameOf2000WritesIsWrittenWholeThenReportsTheOverflow) {
  ExtPsg = 1;
  EXPECT_EXIT(
      {
        PsgStart(path(), PsgHeaderMenu);
        for (int i = 0; i < 2000; ++i) {
          // The last T-state is 1999 * 35 = 69965, above 0xFFFF, so the third byte is exercised
          // while the value stays within the frame.
          MainCpu.Tacts = i * 35;
          PsgAppendRecord(static_cast<uint8_t>(i % 14), static_cast<uint8_t>(i));
        }
        PsgFrameEnd();
      },
      testing::ExitedWithCode(1), "Internal error \"PSG buffer overflow\"");
  Bytes got = kvtest::ReadFileBytes(path());
  ASSERT_EQ(got.size(), 16u + 2000 * 5 + 5);
  for (int i = 0; i < 2000; ++i) {
    const uint8_t *r = &got[16 + 5 * i];
    const uint32_t t = static_cast<uint32_t>(i * 35);
    // The record number wraps to a byte in the value. For i = 300 the record is 06 2C 04 29 00:
    // 300 % 14 is 6, 300 - 256 is 0x2C, and 10500 is 0x2904.
    ASSERT_EQ(Bytes(r, r + 5), (Bytes{uint8_t(i % 14), uint8_t(i), uint8_t(t), uint8_t(t >> 8), uint8_t(t >> 16)})) << i;
  }
  EXPECT_EQ(Bytes(got.end() - 5, got.end()), Bytes(5, 0xFF));
}

TEST_F(Psg, OverflowLimitIs4000BytesOfRecordsInOneFrame) {
  // 2000 plain records (4000 bytes) are fine, over two frames of 1500 too.
  PsgStart(path(), PsgHeaderMenu);
  for (int i = 0; i < 2000; ++i)
    PsgAppendRecord(1, 1);
  // Ending the frame starts the count anew, so the 3000 bytes that follow do not add up with these
  // 4000.
  PsgFrameEnd();
  for (int i = 0; i < 1500; ++i)
    PsgAppendRecord(2, 2);
  PsgFrameEnd();
  PsgStop();
  EXPECT_EQ(kvtest::ReadFileBytes(path()).size(), 16u + 4000 + 1 + 3000 + 1);

  // 2001 records make 4002 bytes, and here PsgStop writes them out, not a frame end. The recording
  // lives in the child process only, so the parent has nothing to stop.
  EXPECT_EXIT(
      {
        PsgStart(path(), PsgHeaderMenu);
        for (int i = 0; i < 2001; ++i)
          PsgAppendRecord(1, 1);
        PsgStop();
      },
      testing::ExitedWithCode(1), "PSG buffer overflow");
  EXPECT_EQ(kvtest::ReadFileBytes(path()).size(), 16u + 4002) << "the records are written first, no marker";
}

// A dump that cannot be made is said in the "ERROR" box and records nothing;
// the program goes on.
TEST_F(Psg, ADumpThatCannotBeCreatedIsSaidAndRecordsNothing) {
  // Collects the message boxes as "caption: text", so both their number and their wording can be
  // checked.
  struct : GuiBridge {
    std::vector<std::string> said;
    void ShowMessage(const std::string &caption, const std::string &text) override { said.push_back(caption + ": " + text); }
  } boxes;
  Gui = &boxes;
  PsgStart((dir / "missing" / "x.psg").string(), PsgHeaderMenu);
  PsgAppendRecord(1, 2);
  PsgFrameEnd();
  // Cleared before the checks because boxes is local and an ASSERT may return early.
  Gui = nullptr;
  ASSERT_EQ(boxes.said.size(), 1u);
  // rfind with position 0 tests for a prefix; the reason in brackets comes after it and is left
  // open.
  EXPECT_EQ(boxes.said[0].rfind("ERROR: I/O error: can't create " + (dir / "missing" / "x.psg").string() + " (", 0),
            0u)
      << boxes.said[0];
  EXPECT_EQ(PsgRecording, 0);
  EXPECT_EQ(PsgBufferLength, 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// The AY ports of a Pentagon: select on FFFD, data on BFFD.
TEST_F(Psg, WritesThroughTheAYPortsAreRecorded) {
  AudioFormat = AudioFormat44100;
  MaxSpeed = 0;
  for (uint8_t ext : {0, 1}) {
    SCOPED_TRACE(int(ext));
    ExtPsg = ext;
    PsgStart(path(), PsgHeaderMenu);
    MainCpu.Tacts = 1000;
    PortOut(0xFFFD, 0xFE);
    PortOut(0xBFFD, 5);
    PortOut(0xFFFD, 8);
    PortOut(0xBFFD, 15);
    PsgFrameEnd();
    PsgStop();
    Bytes got = kvtest::ReadFileBytes(path());
    // Guards the step over the header below, which needs at least 16 bytes.
    ASSERT_GE(got.size(), 16u);
    // T-state 1000 is 0x03E8, so extended records end in E8 03 00. The FE selection and its data
    // survive only in the extended body.
    Bytes body(got.begin() + 16, got.end());
    if (ext)
      EXPECT_EQ(body, (Bytes{0xFE, 5, 0xE8, 0x03, 0, 8, 15, 0xE8, 0x03, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    else
      EXPECT_EQ(body, (Bytes{8, 15, 0xFF}));
  }
}

} // namespace
