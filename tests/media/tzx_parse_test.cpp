// TZX parsing: block fields, the generalized data expansion, the limits and
// what a failed parse leaves behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "frontend/window_caption.h"
#include "machine/fatal_error.h"
#include "machine/gui_bridge.h"
#include "media/tape.h"
#include "support/test_support.h"
#include "tape_fixtures.h"

using namespace tapetest;

namespace {

// Counts the boxes a parse shows.
struct MessageCounter : GuiBridge {
  int shown = 0;
  // The object registers itself in the global Gui and its destructor sets Gui back to null, so one
  // counter may exist at a time and boxes are counted while it is in scope.
  MessageCounter() { Gui = this; }
  ~MessageCounter() override { Gui = nullptr; }
  void ShowMessage(const std::string &, const std::string &) override { ++shown; }
};

class TzxParseTest : public ::testing::Test {
protected:
  // The parser keeps its block list, count and loaded flag in globals, so a tape left by an
  // earlier test has to be freed first.
  void SetUp() override { TapeFree(); }
};

// Takes the bytes by value and returns an extended copy, so a caller that adds to its own tape has
// to assign the result back, as in t = Tone(t, 1, 1).
Bytes Tone(Bytes t, uint16_t length, uint16_t count) { return t.U8(0x12).U16(length).U16(count); }

TEST_F(TzxParseTest, StandardBlockPilotCountFollowsTheFlagByte) {
  struct Case {
    std::vector<uint8_t> data;
    uint16_t pilot;
  };
  // A first byte of 0x00 gives the long pilot and 0xFF the short one. The empty block has no flag
  // byte to look at and gets 3220 as well.
  for (const Case &c : {Case{{0x00, 1, 2}, 8064}, Case{{0xFF, 1}, 3220}, Case{{}, 3220}}) {
    Bytes t = Tzx().U8(0x10).U16(1000).U16(static_cast<uint32_t>(c.data.size())).Raw(c.data);
    ASSERT_TRUE(ParseTzx(t));
    const TapeBlock &b = TapeBlockList[0];
    EXPECT_EQ(b.Kind, TapeKindStandard);
    EXPECT_EQ(b.PilotCount, c.pilot);
    EXPECT_EQ(b.DataLength, c.data.size());
    EXPECT_EQ(b.PauseMs, 1000);
    EXPECT_EQ(b.LastByteBits, 8);
    // The buffer holds at least one byte even when DataLength is 0, which the third case reaches.
    EXPECT_GE(b.Data.size(), 1u);
    // One block in the file makes two list entries, because the parser appends an end entry. The
    // counts in the other tests include it too.
    EXPECT_EQ(TapeBlockCount, 2u);
    EXPECT_EQ(TapeBlockList[1].Kind, TapeKindEnd);
    EXPECT_EQ(TapeLoaded, 1);
  }
}

TEST_F(TzxParseTest, TurboBlockWithThreeByteLength) {
  // 0x10000 is the smallest length that needs the third byte; a parser that read 16 bits would get
  // 0.
  Bytes t = Tzx().U8(0x11).U16(2000).U16(600).U16(700).U16(800).U16(1600).U16(4000).U8(6).U16(5).U24(0x10000);
  t.Raw(std::vector<uint8_t>(0x10000, 0x5A));
  ASSERT_TRUE(ParseTzx(t)) << TapeParseError;
  const TapeBlock &b = TapeBlockList[0];
  EXPECT_EQ(b.DataLength, 65536u);
  EXPECT_EQ(b.PilotPulse, 2000);
  EXPECT_EQ(b.OnePulse, 1600);
  EXPECT_EQ(b.PilotCount, 4000);
  EXPECT_EQ(b.LastByteBits, 6);
  EXPECT_EQ(b.PauseMs, 5);
}

TEST_F(TzxParseTest, InformationBlocksKeepTheirBodies) {
  Bytes t = Tzx();
  t.U8(0x21).U8(3).Text("grp").U8(0x22);
  t.U8(0x30).U8(4).Text("text");
  t.U8(0x32).U16(3).Raw({1, 2, 3});
  t.U8(0x33).U8(2).Raw({0, 1, 2, 3, 4, 5});
  t.U8(0x35).Text("0123456789ABCDEF").U32(2).Raw({9, 9});
  t.U8(0x28).U16(3).Raw({1, 0, 0});
  t.U8(0x5A).Raw({'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20});
  ASSERT_TRUE(ParseTzx(t)) << TapeParseError;
  // Eight blocks plus the end entry. The group end 0x22 has no body but still takes index 1, which
  // puts the text at index 2.
  ASSERT_EQ(TapeBlockCount, 9u);
  EXPECT_EQ(std::string(TapeBlockList[0].Data.begin(), TapeBlockList[0].Data.end()), "grp");
  EXPECT_EQ(TapeBlockList[2].DataLength, 4u);
  // This block gives its length in three-byte records, so a count of 2 makes 6 bytes. The custom
  // block after it counts its data alone, without the 16 name characters and the length field.
  EXPECT_EQ(TapeBlockList[4].DataLength, 6u);
  EXPECT_EQ(TapeBlockList[5].DataLength, 2u);
  EXPECT_EQ(TapeBlockList[6].Kind, TapeKindSelect);
  EXPECT_EQ(TapeBlockList[7].Kind, TapeKindGlue);
  // The checksum covers the text of the description.
  EXPECT_EQ(TapeBlockList[2].Crc, 0x3B8BA7C7u);
}

TEST_F(TzxParseTest, LoopEndPointsAfterItsLoopStart) {
  Bytes t = Tone(Tzx(), 1, 1).U8(0x25);  // 0, 1: no loop start before
  t.U8(0x24).U16(2);                     // 2
  t = Tone(t, 1, 1).U8(0x25);            // 3, 4
  ASSERT_TRUE(ParseTzx(t));
  // In a loop end, DataLength is the index of the entry to go to. With no start open that is the
  // next entry, 1 + 1 = 2; entry 4 belongs to the start at 2 and gets 2 + 1 = 3.
  EXPECT_EQ(TapeBlockList[1].DataLength, 2u);
  EXPECT_EQ(TapeBlockList[4].DataLength, 3u);
}

TEST_F(TzxParseTest, NestedLoopEndsPairWithTheirOwnStarts) {
  Bytes t = Tzx().U8(0x24).U16(2).U8(0x24).U16(2); // 0, 1
  t = Tone(t, 1, 1).U8(0x25);                      // 2, 3
  t = Tone(t, 1, 1).U8(0x25).U8(0x25);             // 4, 5, 6
  ASSERT_TRUE(ParseTzx(t));
  // Starts are closed innermost first: entry 3 takes the start at 1 and points to 2, entry 5 takes
  // the start at 0 and points to 1. Pairing entry 5 with the nearest start before it would wrongly
  // give 2.
  EXPECT_EQ(TapeBlockList[3].DataLength, 2u);
  EXPECT_EQ(TapeBlockList[5].DataLength, 1u);
  EXPECT_EQ(TapeBlockList[6].DataLength, 7u); // no open start: itself + 1
}

TEST_F(TzxParseTest, GeneralizedBlockBecomesFourEntries) {
  // Pilot: symbol 0 is one 2168 pulse repeated 8063 times, symbol 1 the two
  // sync pulses; data symbols of two pulses each; 12 data bits.
  Bytes body;
  // In order: pause, then entries, longest symbol and alphabet size of the pilot, then the same
  // three for the data. With two data symbols each one stands for a single bit.
  body.U16(900).U32(2).U8(2).U8(2).U32(12).U8(2).U8(2);
  body.U8(0).U16(2168).U16(0);
  body.U8(0).U16(667).U16(735);
  body.U8(0).U16(8063).U8(1).U16(1);
  body.U8(0).U16(855).U16(855).U8(0).U16(1710).U16(1710);
  body.Raw({0xAB, 0xC0});
  ASSERT_TRUE(ParseTzx(Tzx().U8(0x19).U32(body.size()).Raw(body.b))) << TapeParseError;
  ASSERT_EQ(TapeBlockCount, 5u);
  EXPECT_EQ(TapeBlockList[0].Kind, TapeKindGroupStart);
  const TapeBlock &seq = TapeBlockList[1];
  EXPECT_EQ(seq.Kind, TapeKindSequence);
  // 8063 pulses from the repeated symbol 0 plus the two of symbol 1. The 0 that pads symbol 0 to
  // two pulses is not counted.
  EXPECT_EQ(seq.DataLength, 8065u);
  EXPECT_EQ(seq.InitialLevel, 0);
  const TapeBlock &gen = TapeBlockList[2];
  EXPECT_EQ(gen.Kind, TapeKindGeneral);
  // Here ZeroPulse and OnePulse match the number of pulses in a symbol; the lengths themselves are
  // in the symbol, as Symbol1 shows below.
  EXPECT_EQ(gen.ZeroPulse, 2);
  EXPECT_EQ(gen.OnePulse, 2);
  EXPECT_EQ(gen.DataLength, 2u);
  // 12 bits fill one byte and leave 4 for the last.
  EXPECT_EQ(gen.LastByteBits, 4);
  EXPECT_EQ(gen.PauseMs, 900);
  EXPECT_EQ(gen.Symbol1.Pulses, (std::vector<uint16_t>{1710, 1710}));
  EXPECT_EQ(TapeBlockList[3].Kind, TapeKindGroupEnd);
}

TEST_F(TzxParseTest, PulseLengthsThatReadAsMarkersAreCut) {
  ASSERT_TRUE(ParseTzx(Tzx().U8(0x13).U8(3).U16(0xFFFD).U16(0xFFFF).U16(0x1234)));
  const auto &d = TapeBlockList[0].Data;
  // 0xFFFD and 0xFFFF both become 0xFFFC, stored low byte first, while 0x1234 passes unchanged.
  EXPECT_EQ(d, (std::vector<uint8_t>{0xFC, 0xFF, 0xFC, 0xFF, 0x34, 0x12}));
}

// Failures: every one leaves no tape, even when one was loaded before; the
// ones that do not fit the file or the limits also say so.
TEST_F(TzxParseTest, FailuresLeaveNoTape) {
  // Builds a generalized block with asp one-pulse pilot symbols and no data bits, so each case can
  // spoil one field while the block length stays right.
  auto gen = [](uint8_t asp, uint32_t totp, std::initializer_list<uint8_t> stream, uint8_t asd) {
    Bytes body;
    body.U16(0).U32(totp).U8(1).U8(asp).U32(0).U8(0).U8(asd);
    for (int i = 0; i < asp; ++i)
      body.U8(0).U16(100);
    body.Raw(stream);
    body.Raw({0, 0});
    return Tzx().U8(0x19).U32(body.size()).Raw(body.b);
  };
  // Four good blocks come first, so the parse fails after it has already taken entries that must
  // be dropped again.
  Bytes fifthUnknown = Tone(Tone(Tone(Tone(Tzx(), 1, 1), 1, 1), 1, 1), 1, 1).U8(0x16).U32(0);
  struct Case {
    const char *name;
    Bytes tape;
    bool loud;
  };
  // Most cut cases declare more than they hold, such as 5 data bytes with 2 present. The last
  // pilot repeats a one-pulse symbol 65535 times and then once more, which makes 65536.
  std::vector<Case> cases = {
      {"unknown id in fifth block", fifthUnknown, false},
      {"alphabet of 4", gen(1, 0, {}, 4), false},
      {"standard data cut", Tzx().U8(0x10).U16(0).U16(5).Raw({0, 1}), true},
      {"turbo header cut", Tzx().U8(0x11).U16(1), true},
      {"sequence cut", Tzx().U8(0x13).U8(2).U16(5), true},
      {"direct data cut", Tzx().U8(0x15).U16(1).U16(0).U8(8).U24(3).U8(1), true},
      {"call offsets cut", Tzx().U8(0x26).U16(3).U16(1), true},
      {"custom body cut", Tzx().U8(0x35).Text("0123456789ABCDEF").U32(100), true},
      {"generalized length past the file", Tzx().U8(0x19).U32(1000).U16(0), true},
      {"33 pilot symbols", gen(33, 0, {}, 2), true},
      {"undefined pilot symbol", gen(1, 1, {1, 1, 0}, 2), true},
      {"pilot of 65536 pulses", gen(1, 2, {0, 0xFF, 0xFF, 0, 1, 0}, 2), true},
  };
  MessageCounter gui;
  for (const Case &c : cases) {
    ASSERT_TRUE(ParseTzx(Tone(Tzx(), 100, 1)));
    // Emptied after the good parse, so that the text found below must come from the failing one.
    TapeParseError.clear();
    EXPECT_FALSE(ParseTzx(c.tape)) << c.name;
    EXPECT_EQ(TapeLoaded, 0) << c.name;
    EXPECT_EQ(TapeBlockCount, 0u) << c.name;
    EXPECT_FALSE(TapeParseError.empty()) << c.name;
    EXPECT_EQ(gui.shown, c.loud ? 1 : 0) << c.name << ": " << TapeParseError;
    gui.shown = 0;
  }
}

TEST_F(TzxParseTest, TooManyBlocksAreRefused) {
  Bytes fits = Tzx();
  // The end entry needs a place in the list, so TapeMaxBlocks - 1 blocks are the most that fit.
  for (uint32_t i = 0; i < TapeMaxBlocks - 1; ++i)
    fits.U8(0x22);
  ASSERT_TRUE(ParseTzx(fits));
  EXPECT_EQ(TapeBlockCount, TapeMaxBlocks);
  fits.U8(0x22);
  EXPECT_FALSE(ParseTzx(fits));
  EXPECT_EQ(TapeLoaded, 0);
  EXPECT_NE(TapeParseError.find("12288"), std::string::npos);
}

TEST_F(TzxParseTest, WrongSignatureKeepsTheTapeAndItsPlace) {
  ASSERT_TRUE(ParseTzx(Tone(Tone(Tzx(), 100, 1), 200, 1)));
  TapePlayer.Block = 1;
  Bytes bad = Tone(Tzx(), 5, 5);
  // A spoiled signature is refused before the loaded tape is touched, unlike the failures above,
  // which drop it.
  bad.b[0] = 'z';
  EXPECT_FALSE(ParseTzx(bad));
  EXPECT_EQ(TapeLoaded, 1);
  EXPECT_EQ(TapeBlockCount, 3u);
  EXPECT_EQ(TapePlayer.Block, 1);
}

TEST_F(TzxParseTest, OpenTzxSetsTheCaptionAndLoads) {
  kvtest::TempDir dir;
  auto path = dir / "game.tzx";
  kvtest::WriteFileBytes(path, Tone(Tzx(), 100, 1).b);
  ZipDisplayName.clear();
  OpenTZX(path.string());
  EXPECT_EQ(CaptionFileTitle, " - game.tzx");
  EXPECT_EQ(TapeLoaded, 1);
  // A name set here takes precedence over the path's file name and is used up by the open, so it
  // cannot label the next file.
  ZipDisplayName = "inside.tzx";
  OpenTZX(path.string());
  EXPECT_EQ(CaptionFileTitle, " - inside.tzx");
  EXPECT_TRUE(ZipDisplayName.empty());
}

TEST_F(TzxParseTest, OversizedFileIsRefusedAndTheTapeStays) {
  ASSERT_TRUE(ParseTzx(Tone(Tzx(), 100, 1)));
  kvtest::TempDir dir;
  auto path = dir / "big.tzx";
  Bytes big = Tzx().U8(0x10).U16(0).U16(0xFFFF).Raw(std::vector<uint8_t>(0xFFFF, 1));
  // Each block is well formed and adds 5 + 65535 bytes, so the size is the one reason to refuse
  // the file.
  while (big.size() <= TapeImageSize)
    big.U8(0x10).U16(0).U16(0xFFFF).Raw(std::vector<uint8_t>(0xFFFF, 1));
  kvtest::WriteFileBytes(path, big.b);
  OpenTZX(path.string());
  EXPECT_EQ(TapeLoaded, 1);
  EXPECT_EQ(TapeBlockCount, 2u);
  EXPECT_NE(TapeParseError.find("larger"), std::string::npos);
}

// While the command line is taken; a running machine only gets the box.
TEST(TzxOpenDeathTest, MissingFileIsFatal) {
  // The statement runs in a child process, so CommandLineLoading stays unchanged for the other
  // tests.
  EXPECT_EXIT(
      {
        CommandLineLoading = 1;
        OpenTZX("/nonexistent/x.tzx");
      },
      ::testing::ExitedWithCode(1), " Can't load /nonexistent/x.tzx");
}

} // namespace
