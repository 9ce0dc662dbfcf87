// The emulator traps inside the main Z80's instruction set.
#include "cpu/emulator_traps.h"

#include <cstring>

#include "cpu/z80_core.h"
#include "machine/file_helpers.h"
#include "machine/frame_worker.h"
#include "machine/machine_startup.h"
#include "machine/memory_banks.h"
#include "machine/psg_recording.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "sound/gs_sync.h"
#include "media/snapshots.h"
#include "media/tape.h"

namespace {

constexpr uint32_t BankStart(uint32_t bank) { return bank * BankSize; }

constexpr uint32_t Rom48Bank = 9;
constexpr uint32_t ScorpionRomBankFirst = 12; // group 0; the groups lie at offsets 0, 63, 68, 73
constexpr uint8_t ScorpionRomGroups = 4;
constexpr uint32_t SltClearedBytes = 61440;   // of WorkBuffer, before a level is read

bool IsScorpionRomBank(uint32_t entry) {
  return entry == BankStart(12) || entry == BankStart(75) || entry == BankStart(80) || entry == BankStart(85);
}

// PC += 2, 8 T-states, 2 refresh steps: the rest of every trap opcode.
void FinishAsEDNone() {
  MainCpu.PC = (MainCpu.PC + 2) & 0xFFFF;
  MainCpu.Tacts += 8;
  SyncAccumulator -= static_cast<int32_t>(TactCostTable[8]);
  RCounter += 2;
}

} // namespace

bool CallTapeTrap() {
  if (ReadPageMap[0] != BankStart(Rom48Bank))
    return false;
  if (TapeLoaded) {
    TapePlaying = 1;
    if (InstantTapeBoot && !BootTapeName.empty()) {
      MaxSpeed = 1;
      SkipFrames = 30;
    }
    return false;
  }
  // F' keeps its other bits: Z set on success, Z and C cleared on failure.
  uint8_t fAlt = static_cast<uint8_t>(MainCpu.AF >> 24);
  if (TapeLoadTrap())
    fAlt |= FlagZ;
  else
    fAlt &= static_cast<uint8_t>(~(FlagZ | FlagC));
  MainCpu.AF = (MainCpu.AF & 0x00FFFFFFu) | uint32_t{fAlt} << 24;
  MainCpu.AF = MainCpu.AF << 16 | MainCpu.AF >> 16;
  MainCpu.PC = TapeTrapReturn;
  return true;
}

void RomBankTrap() {
  if (!IsScorpionRomBank(ReadPageMap[0]))
    return;
  uint8_t n = static_cast<uint8_t>(RegLo(MainCpu.HL) - 0x10);
  if (ScorpionRomKB == 128)
    n &= 1;
  // Only the four groups that have banks; any other value leaves the ROM as it is.
  if (n >= ScorpionRomGroups)
    return;
  ScorpionRomGroup = n == 0 ? 0 : static_cast<uint8_t>((n - 1) * 5 + 63);
  MapReadPage(0, static_cast<uint8_t>(ScorpionRomGroup + ScorpionRomBankFirst));
}

bool SltLoadLevel(RecordFile &f) {
  const uint8_t level = RegLo(MainCpu.AF);
  const uint32_t len = SltLevelSize[level] & 0xFFFF;
  SeekByte(f, SltLevelOffset[level]);
  std::memset(WorkBuffer, 0, SltClearedBytes);
  // Bytes the file did not deliver, and every byte past the level, read as 0.
  const uint32_t got = SnapRead(f, WorkBuffer, len);
  const auto at = [&](uint32_t i) -> uint8_t { return i < got ? WorkBuffer[i] : 0; };
  uint32_t pos = 0;
  uint16_t dest = static_cast<uint16_t>(MainCpu.HL);
  const auto store = [&](uint8_t v) {
    MemWriteByte(dest, v);
    dest = static_cast<uint16_t>(dest + 1);
  };
  while (pos < len) {
    const uint8_t b = at(pos++);
    if (b == 0xED) {
      const uint8_t b2 = at(pos++);
      if (b2 == 0xED) {
        const uint32_t n = at(pos) == 0 ? 256 : at(pos);
        const uint8_t v = at(pos + 1);
        pos += 2;
        for (uint32_t i = 0; i < n; ++i)
          store(v);
      } else {
        store(0xED);
        store(b2);
      }
    } else {
      store(b);
    }
    if (at(pos) == 0x00 && at(pos + 1) == 0xED && at(pos + 2) == 0xED && at(pos + 3) == 0x00)
      return true;
    if (dest >= 0x0001 && dest <= 0x3FFF)
      return false;
  }
  return true;
}

void Z80OpPsgTrapStart() {
  PsgTrapStart();
  FinishAsEDNone();
}

void Z80OpPsgTrapStop() {
  if (PsgRecording) {
    PsgStop();
    ExitRequest = 1;
  }
  FinishAsEDNone();
}

void Z80OpSltLevelTrap() {
  if (SltMode && MainCpu.PC > 0x3FFF) {
    RecordFile f;
    OpenForRead(f, 1, SltFileName);
    SltLoadLevel(f);
    CloseFile(f);
  }
  FinishAsEDNone();
}
