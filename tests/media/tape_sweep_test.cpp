// Truncated and mutated tape files: every parser and the player must stay
// inside their buffers (the sanitizer build checks) and keep the player
// within the list.
#include <gtest/gtest.h>

#include "cpu/z80_core.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "media/tape.h"
#include "support/test_support.h"
#include "tape_fixtures.h"

using namespace tapetest;

namespace {

Bytes EveryTzxBlock() {
  Bytes gen;
  gen.U16(5).U32(3).U8(2).U8(3).U32(13).U8(2).U8(2);
  gen.U8(0).U16(620).U16(0).U8(1).U16(190).U16(210).U8(3).U16(0).U16(0);
  gen.U8(0).U16(9).U8(1).U16(1).U8(2).U16(1);
  gen.U8(0).U16(300).U16(300).U8(1).U16(600).U16(0);
  gen.Raw({0xC3, 0x28});
  Bytes t = Tzx();
  t.U8(0x10).U16(1).U16(3).Raw({0, 1, 2});
  t.U8(0x11).U16(900).U16(200).U16(210).U16(220).U16(440).U16(3).U8(5).U16(1).U24(2).Raw({0xAA, 0x55});
  t.U8(0x12).U16(333).U16(4);
  t.U8(0x13).U8(2).U16(111).U16(222);
  t.U8(0x14).U16(250).U16(500).U8(8).U16(0).U24(1).U8(0x81);
  t.U8(0x15).U16(77).U16(1).U8(6).U24(2).Raw({0xF0, 0x0F});
  t.U8(0x19).U32(gen.size()).Raw(gen.b);
  t.U8(0x20).U16(2);
  t.U8(0x21).U8(2).Text("g1").U8(0x22);
  t.U8(0x24).U16(2).U8(0x12).U16(100).U16(1).U8(0x25);
  // The call runs the block two further on, the 150 tone, and the return brings play back to the
  // jump. The jump's 3 then lands past the return, so the tone sounds once.
  t.U8(0x26).U16(1).U16(2).U8(0x23).U16(3).U8(0x12).U16(150).U16(1).U8(0x27);
  t.U8(0x28).U16(3).Raw({1, 0, 0});
  t.U8(0x2A).U32(0);
  t.U8(0x30).U8(3).Text("abc").U8(0x31).U8(1).U8(2).Text("hi");
  t.U8(0x32).U16(2).Raw({0, 0}).U8(0x33).U8(1).Raw({0, 1, 2});
  t.U8(0x35).Text("0123456789ABCDEF").U32(1).U8(7);
  t.U8(0x5A).Raw({'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20});
  return t;
}

Bytes EveryPzxBlock() {
  Bytes t = Pzx();
  // 0x8010 is a repeat count of 16 for the 2168 pulse. 0x8000 starts a duration in two words, here
  // with no high bits, so with 0x0001 it gives a pulse of 1.
  PzxBlock(t, "PULS", Bytes{}.U16(0x8010).U16(2168).U16(667).U16(735).U16(0x8000).U16(0x0001).U16(0x0000));
  PzxBlock(t, "DATA", Bytes{}.U32(0x80000013).U16(945).U8(2).U8(2).U16(855).U16(855).U16(1710).U16(1710).Raw({1, 2, 3}));
  PzxBlock(t, "PAUS", Bytes{}.U32(7000));
  PzxBlock(t, "BRWS", Bytes{}.Text("side"));
  PzxBlock(t, "STOP", Bytes{}.U16(1));
  PzxBlock(t, "XYZW", Bytes{}.U8(1));
  return t;
}

Bytes SomeTap() {
  Bytes t;
  t.U16(19).U8(0).Raw(std::vector<uint8_t>(17, 0x20)).U8(0x20);
  // The last byte of a block is the XOR of its flag and data. For the block above, 17 times 0x20
  // gives 0x20; here the XOR is 0xFE, which the stored 0 does not match.
  t.U16(7).U8(0xFF).Raw({1, 2, 3, 4, 5}).U8(0);
  t.U16(1).U8(0);
  return t;
}

Bytes SomeWav() {
  Bytes w;
  w.Text("RIFF").U32(40).Text("WAVE").Text("fmt ").U32(16).U16(1).U16(2).U32(22050).U32(88200).U16(4).U16(16);
  return w.Text("data").U32(8).Raw({1, 2, 3, 4, 5, 6, 7, 8});
}

Bytes SomeVoc() {
  Bytes v = Bytes{}.Text("Creative Voice File").Raw({0x1A, 0x1A, 0, 0x0A, 0x01, 0x29, 0x11});
  v.U8(1).U24(5).Raw({0xA6, 0, 1, 2, 3});
  v.U8(8).U24(4).U16(0xD2A6).U8(0).U8(1);
  v.U8(9).U24(14).U32(8000).U8(8).U8(1).U16(0).U32(0).Raw({4, 5});
  v.U8(2).U24(2).Raw({6, 7});
  return v.U8(0);
}

// Deterministic variants: every prefix, then copies with a few bytes changed.
std::vector<std::vector<uint8_t>> Variants(const Bytes &base, int mutations) {
  std::vector<std::vector<uint8_t>> out;
  // The bounds take in both the empty file and the whole base. Each prefix has a buffer of its own
  // length, so a read past the cut also leaves the buffer, where a sanitizer can see it.
  for (size_t n = 0; n <= base.b.size(); ++n)
    out.emplace_back(base.b.begin(), base.b.begin() + static_cast<long>(n));
  uint32_t seed = 12345;
  auto next = [&] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of this generator repeat quickly, the lowest one simply alternating, and the
    // loop below takes small remainders, so the low eight are dropped.
    return seed >> 8;
  };
  for (int i = 0; i < mutations; ++i) {
    std::vector<uint8_t> v = base.b;
    int changes = 1 + static_cast<int>(next() % 4);
    for (int k = 0; k < changes; ++k) {
      // The base must not be empty, as this divides by its size. A place can be picked twice or
      // get the byte it had, so a copy may differ in fewer places than were changed.
      size_t at = next() % v.size();
      uint32_t kind = next() % 3;
      v[at] = kind == 0 ? static_cast<uint8_t>(next()) : kind == 1 ? 0xFF : 0x00;
    }
    out.push_back(std::move(v));
  }
  return out;
}

// Returns void because fatal assertions need it. A failed one leaves only this function, so the
// caller has to check for it.
void PlayWithin(size_t pulses) {
  TapePlaying = 1;
  for (size_t i = 0; i < pulses && TapePlaying; ++i) {
    ASSERT_LT(TapePlayer.Block, TapeBlockCount);
    // TapeEdge moves on only when the clock is above the pulse length, so one more than the length
    // crosses one boundary per turn.
    TapePlayer.Clock = TapePlayer.PulseLength + 1;
    TapeEdge();
  }
  ASSERT_LT(TapePlayer.Block, TapeBlockCount);
}

class TapeSweepTest : public ::testing::Test {
protected:
  void SetUp() override {
    MachineFamily = FamilySinclair;
    SinclairModel = Model48K;
    TapeFree();
  }
};

TEST_F(TapeSweepTest, PulseTapes) {
  for (bool pzx : {false, true}) {
    const Bytes base = pzx ? EveryPzxBlock() : EveryTzxBlock();
    ASSERT_TRUE(pzx ? ParsePzx(base) : ParseTzx(base)) << TapeParseError;
    for (const auto &v : Variants(base, 1500)) {
      bool ok = pzx ? ParsePZX(v.data(), static_cast<uint32_t>(v.size()))
                    : ParseTZX(v.data(), static_cast<uint32_t>(v.size()));
      if (!ok) {
        // A wrong signature keeps the tape before; anything else drops it.
        if (TapeLoaded) {
          ASSERT_GT(TapeBlockCount, 0u);
        }
        continue;
      }
      ASSERT_EQ(TapeBlockList[TapeBlockCount - 1].Kind, TapeKindEnd);
      PlayWithin(3000);
      if (HasFatalFailure())
        return;
    }
  }
}

TEST_F(TapeSweepTest, TapFiles) {
  kvtest::TempDir dir;
  SetMap48K();
  for (const auto &v : Variants(SomeTap(), 400)) {
    kvtest::WriteFileBytes(dir / "s.tap", v);
    OpenTAP((dir / "s.tap").string());
    for (int call = 0; call < 6; ++call) {
      MainCpu.AF = static_cast<uint32_t>(call % 2 ? 0xFF : 0x00) << 16;
      MainCpu.DE = call < 3 ? 17 : 0xFFFF;
      // Eight bytes below the top of memory, so a load of 17 has to wrap: 0xFFF8 plus 17 is
      // 0x10009, which becomes 0x0009. All three registers are set again before each call.
      MainCpu.IX = 0xFFF8;
      TapeLoadTrap();
      ASSERT_LE(MainCpu.IX, 0xFFFFu);
    }
  }
  TapClose();
}

TEST_F(TapeSweepTest, SampledFiles) {
  std::string error;
  for (bool voc : {false, true}) {
    const Bytes base = voc ? SomeVoc() : SomeWav();
    ASSERT_TRUE(voc ? ParseVOC(base.b, "x", error) : ParseWAV(base.b, "x", error)) << error;
    for (const auto &v : Variants(base, 1500)) {
      if (!(voc ? ParseVOC(v, "x", error) : ParseWAV(v, "x", error)))
        continue;
      uint64_t total = 0;
      for (uint32_t i = 1; i <= SampledBlockCount; ++i) {
        // Blocks count from 1. For VOC the whole block must fit; for WAV only its start is
        // checked. The sum is made in 64 bits so that a huge offset cannot wrap and pass.
        ASSERT_LE(static_cast<uint64_t>(SampledBlocks[i].Offset) + (voc ? SampledBlocks[i].Size : 0),
                  SampleTapeData.size());
        total += voc ? SampledBlocks[i].Size : 0;
      }
      if (voc) {
        ASSERT_EQ(total, SampleTapeDataSize);
      }
      ASSERT_EQ(SampleTapeData.size(), SampleTapeDataSize);
    }
  }
}

} // namespace
