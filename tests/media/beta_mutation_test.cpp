// Mutated TRD, SCL and ZIP fixtures through the loaders and a random run of
// the controller over whatever they loaded. Run under the sanitizers, any
// read or write outside a buffer ends the test.
#include <gtest/gtest.h>

#include <random>

#include "beta_fixtures.h"
#include "cpu/z80_core.h"
#include "machine/memory_banks.h"

using namespace betatest;

namespace {

// Damages valid TRD, SCL and ZIP fixtures at random, hands them to the loaders and then sends
// random port traffic to the drives. Mutate makes the broken bytes and RunController exercises
// whatever the loader left in the drives. Few results are asserted, because getting through the
// rounds is the check. Drive contents carry over from round to round, so a failure can depend on
// the rounds before it.
class BetaMutationTest : public DiskTest {
protected:
  void SetUp() override {
    DiskTest::SetUp();
    SetMap48K();
    MainCpu = Z80Regs{};
  }
  void TearDown() override {
    // RunController can leave the trap flag set, and as a global it would reach the next test.
    TrdosTrap = 0;
    DiskTest::TearDown();
  }

  std::vector<uint8_t> Mutate(std::vector<uint8_t> bytes, const std::vector<uint32_t> &hot) {
    switch (rng() % 4) {
    case 0: // truncate
      // The + 1 lets the new size run from 0 to the full size, so an empty file and an uncut one
      // both occur.
      bytes.resize(rng() % (bytes.size() + 1));
      break;
    case 1: // extend with noise
      for (int i = rng() % 300; i > 0; i--)
        bytes.push_back(static_cast<uint8_t>(rng()));
      break;
    default: // flip bytes, often where the format keeps its numbers
      for (int i = 1 + rng() % 6; i > 0 && !bytes.empty(); i--) {
        // A hot offset is the start of a 16-byte window. Offsets beyond the data are wrapped by
        // the modulo on the next line.
        uint32_t at = (rng() % 2 && !hot.empty()) ? hot[rng() % hot.size()] + rng() % 16 : rng();
        bytes[at % bytes.size()] = static_cast<uint8_t>(rng());
      }
    }
    return bytes;
  }

  // Random port traffic over the drives, trap mode now and then.
  void RunController(int ops) {
    static const uint32_t pcs[] = {0x0000, 0x3F25, 0x3DB5, 0x1234};
    for (int i = 0; i < ops; i++) {
      uint8_t v = static_cast<uint8_t>(rng());
      switch (rng() % 12) {
      case 0: BetaSysWrite(v); break;
      case 1:
        TrdosTrap = rng() % 4 == 0;
        MainCpu.PC = pcs[rng() % 4];
        MainCpu.HL = rng() & 0xFFFF;
        MainCpu.SP = rng() & 0xFFFF;
        WDCommand(v);
        break;
      case 2: WDTrackWrite(v); break;
      // Gives sectors 0 to 19, so numbers outside the 1 to 16 of a TR-DOS track turn up too.
      case 3: WDSectorWrite(v % 20); break;
      case 4: WDStatusRead(); break;
      case 5:
      case 6:
        for (int n = rng() % 600; n > 0; n--)
          WDDataWrite(v);
        break;
      case 7:
      case 8:
        for (int n = rng() % 600; n > 0; n--)
          WDDataRead();
        break;
      case 9: WDSectorRead(); WDTrackRead(); BetaSysRead(); break;
      case 10: StepIndexCounter(); break;
      default:
        if (rng() % 8 == 0)
          ReleaseDriveImage(rng() % 4);
        break;
      }
    }
  }

  // The fixed seed makes a failing run repeatable, and each test starts the sequence afresh with
  // its own fixture object.
  std::mt19937 rng{20241};
};

TEST_F(BetaMutationTest, MutatedTrdImages) {
  auto base = MakeTrd(0x9000, 22);
  for (int round = 0; round < 150; round++) {
    auto trd = Mutate(base, {0x8E0, 0x8F0});
    uint8_t type = trd.size() > 0x8E3 ? trd[0x8E3] : 0;
    if (!TrdFormatError(type, trd.size()).empty())
      continue; // ends the program by design
    OpenTRD(Write("m.trd", trd), static_cast<uint8_t>(round & 3));
    RunController(200);
  }
}

TEST_F(BetaMutationTest, MutatedSclFiles) {
  std::vector<SclFile> files = {{"a", 'B', 0, 10, 3, 1}, {"b", 'C', 0, 10, 250, 2}, {"c", 'C', 0, 9, 17, 3}};
  auto base = MakeScl(files);
  for (int round = 0; round < 300; round++) {
    // An SCL has a 9-byte header and 14-byte entries, so 9, 23 and 37 start the three entries. The
    // window at 0 covers the signature and the count at offset 8.
    auto scl = Mutate(base, {0, 9, 23, 37});
    OpenSCL(Write(round % 5 ? "m.scl" : "m.$b", scl), static_cast<uint8_t>(round & 3));
    ASSERT_LE(DriveImage[round & 3][0x8E4], 127);
    RunController(100);
  }
}

TEST_F(BetaMutationTest, MutatedZipArchives) {
  std::string basePath = (tmp / "base.zip").string();
  MakeZip(basePath, {{"disk.trd", MakeTrd(0x9000, 22)}, {"x.scl", MakeScl({{"a", 'B', 0, 1, 2, 5}})},
                     {"t.tap", std::vector<uint8_t>(3000, 0x55), false}});
  auto base = kvtest::ReadFileBytes(basePath);
  for (int round = 0; round < 300; round++) {
    std::string path = Write("m.zip", Mutate(base, {0, 14, 18, 22, 26, static_cast<uint32_t>(base.size() - 46)}));
    if (UnzipImage(path)) {
      if (ZipImageExt == ".TRD" &&
          TrdFormatError(ZipMemberSize > 0x8E3 ? ZipImageBuffer[0x8E3] : 0, ZipMemberSize).empty())
        OpenTRD(path, 0);
      else if (ZipImageExt == ".SCL")
        OpenSCL(path, 0);
      // Cleared even when neither loader ran, so that no member stays pending in the next round.
      ZipImageExt.clear();
      RunController(50);
    }
    std::vector<ZipMemberInfo> members;
    ZipListMembers(path, members);
    ZipFolderMain(ZipExisting::Replace, path, "t.tap", "temp.tap");
    std::vector<uint8_t> out;
    ZipReadMember(path, "x.scl", out, 1000);
  }
}

} // namespace
