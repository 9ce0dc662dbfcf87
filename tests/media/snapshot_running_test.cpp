// A 48K machine running the free ROM, saved in each format, disturbed, and
// loaded back: it runs on, with the ROM's frame counter (FRAMES, 23672)
// taking up where the snapshot left it.
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/z80_core.h"
#include "machine/memory_banks.h"
#include "media/snapshots.h"
#include "support/headless_machine.h"

namespace {

uint32_t Frames() { return MemReadByte(23672) | MemReadByte(23673) << 8 | MemReadByte(23674) << 16; }

TEST(SnapshotRunning, FortyEightKSnapshotRunsOnAfterReload) {
  kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::NoSound);
  m.RunFrames(150);
  struct Format {
    const char *file;
    void (*save)(const std::string &);
    bool (*load)(const std::string &, const SnapshotPrepare &);
  } formats[] = {
      {"run.sna", SaveSNA, LoadSNA},
      {"run.z80", [](const std::string &n) { SaveZ80(n, false); }, LoadZ80},
      {"run.sp", SaveSP, LoadSP},
      {"run.sit", SaveSIT, LoadSIT},
      {"run.ach", SaveACH, LoadACH},
  };
  for (const Format &f : formats) {
    SCOPED_TRACE(f.file);
    const uint32_t atSave = Frames();
    ASSERT_GT(atSave, 100u);
    const std::string path = (m.dir / f.file).string();
    f.save(path);
    m.RunFrames(20);
    // Wreck the running machine: RAM cleared, PC in the middle of nowhere.
    for (int bank : {0, 2, 5})
      std::memset(&MemoryBanks[static_cast<size_t>(bank) * BankSize], 0, BankSize);
    MainCpu.PC = 0x8000;
    EXPECT_TRUE(f.load(path, {}));
    EXPECT_EQ(Frames(), atSave);
    m.RunFrames(50);
    const uint32_t ran = Frames() - atSave;
    EXPECT_GE(ran, 49u);
    EXPECT_LE(ran, 51u);
  }
}

} // namespace
