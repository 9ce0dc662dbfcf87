// The Beta 128 interface's automatic ROM switching: TR-DOS comes in when the
// program runs into 3Dxx of the 48K ROM and goes when execution leaves the
// ROM area. Each family has its own rule.
#include "cpu/z80_core.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/settings.h"
#include "sound/gs_sync.h"

namespace {

constexpr uint8_t BankRom128 = 8;
constexpr uint8_t BankRom48 = 9;
constexpr uint8_t BankTrdos = 10;

inline bool PcIn3Dxx() { return (MainCpu.PC & 0xFF00) == 0x3D00; }
inline bool PcInRam() { return (MainCpu.PC & 0xFFFF) >= 0x4000; }

// The Sinclair rule: in from bank 9 at 3Dxx, out to bank 9 at 4000 or above.
inline void PageLike48K() {
  const uint32_t bank = Window0Bank();
  if (bank == BankTrdos) {
    if (PcInRam()) {
      MapReadPage(0, BankRom48);
      TrdosActive = 0;
    }
  } else if (PcIn3Dxx() && bank == BankRom48) {
    MapReadPage(0, BankTrdos);
    TrdosActive = 1;
  }
}

inline void HoldPcAtZero() {
  if (HoldPc)
    MainCpu.PC = 0;
}

} // namespace

uint32_t Window0Bank() { return ReadPageMap[0] / BankSize; }

void TrdosAutoPageSinclair() {
  if (BetaEnabled)
    PageLike48K();
}

void TrdosAutoPage() {
  HoldPcAtZero();
  if (CacheMapped) {
    // The cache stays at 0000; only the Beta ports follow PC.
    if (!PcInRam())
      TrdosActive = PcIn3Dxx() ? 1 : 0;
    return;
  }
  PageLike48K();
}

void TrdosAutoPageProfi() {
  HoldPcAtZero();
  const uint32_t bank = Window0Bank();
  if (bank == BankTrdos) {
    if (PcInRam()) {
      MapReadPage(0, ProfiRamAt0 ? 0 : static_cast<uint8_t>(BankRom128 + ((Port7FFD & 0x10) ? 1 : 0)));
      TrdosActive = 0;
    }
  } else if (PcIn3Dxx() && bank == (ProfiRamAt0 ? 0u : BankRom48)) {
    MapReadPage(0, BankTrdos);
    TrdosActive = 1;
  }
}

void TrdosAutoPageKay() {
  HoldPcAtZero();
  if (RamAtZero)
    return;
  if (TrdosActive) {
    if (PcInRam())
      TrdosActive = 0;
  } else {
    TrdosActive = PcIn3Dxx() && KayRom7FFDBit ? 1 : 0;
  }
  MapReadPage(0, KayRomTable[(TrdosActive + KayRom7FFDBit + KayRom1FFDBit) & 7]);
  MapWritePage(0, BankWriteSink);
}

void TrdosAutoPageScorpion() {
  HoldPcAtZero();
  if (PcInRam()) {
    // Execution from RAM keeps the T-state count even.
    if (MainCpu.Tacts & 1) {
      MainCpu.Tacts += 1;
      SyncAccumulator -= static_cast<int32_t>(TactCostTable[1]);
    }
    if (TrdosActive) {
      TrdosActive = 0;
      MapReadPage(0, static_cast<uint8_t>(ScorpionRomGroup + (ScorpionRom2Forced ? 12 : 8 + ScorpionRom48Bit)));
      MapWritePage(0, BankWriteSink);
    }
  } else if (PcIn3Dxx() && !RamAtZero && ScorpionRom48Bit) {
    TrdosActive = 1;
    if (!ScorpionRom2Forced) {
      MapReadPage(0, static_cast<uint8_t>(ScorpionRomGroup + BankTrdos));
      MapWritePage(0, BankWriteSink);
    }
  }
}

const TrdosPagingHook TrdosPagingHooks[5] = {
    TrdosAutoPageSinclair, // Sinclair
    TrdosAutoPage,         // Pentagon
    TrdosAutoPageProfi,    // Profi
    TrdosAutoPageKay,      // KAY1024
    TrdosAutoPageScorpion, // Scorpion
};
