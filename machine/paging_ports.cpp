/*
 * Turns writes to the paging and AY ports into page map entries, latches and sound chip updates.
 * OutPort7FFD stores the latch and passes the value to the handler of the current family, while
 * the Scorpion has entry points of its own. Several map helpers decode the stored latches and not
 * the written value, so a latch must be stored before they run; this is also how a 7FFD write
 * keeps to the RAM group chosen earlier through 1FFD or DFFD. The handlers clear PagingEnabled but
 * do not test it, so the lock has to be honoured before they are called.
 */
#include "machine/paging_ports.h"

#include "cpu/z80_core.h"
#include "machine/audio_format.h"
#include "machine/beam_capture.h"
#include "machine/frame_worker.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/psg_recording.h"
#include "machine/settings.h"
#include "sound/ay_chip.h"

uint8_t AYRegSelect;
uint8_t AYRegs[256];
uint8_t AYChipIndex;

uint8_t HiResActive;
uint8_t ProfiLongFrame;
uint32_t LastScreenSwitchFrame;
uint32_t ScreenSwitchCount;

const uint8_t KayRomTable[8] = {8, 12, 9, 10, 12, 8, 10, 9};
const uint8_t ScorpionRomBanks[4] = {8, 9, 12, 10};
const uint8_t Plus3SpecialLayouts[4][4] = {
    {0, 1, 2, 3},
    {4, 5, 6, 7},
    {4, 5, 6, 3},
    {4, 7, 6, 3},
};

namespace {

constexpr uint8_t BankRom128 = 8;
constexpr uint8_t BankRom48 = 9;
constexpr uint8_t BankTrdos = 10;
constexpr uint8_t BankPlus3Rom1 = 12;
constexpr uint8_t BankPlus3Rom2 = 13;
constexpr uint8_t BankCacheLow = 36;
constexpr uint8_t BankCacheHigh = 52;

// Both maps of the window on one bank.
void MapWindow(uint8_t window, uint8_t bank) {
  MapReadPage(window, bank);
  MapWritePage(window, bank);
}

// A ROM in window 0: reads the bank, writes into the sink.
void MapRom0(uint8_t bank) {
  MapReadPage(0, bank);
  MapWritePage(0, BankWriteSink);
}

bool Bit(uint8_t v, int n) { return (v >> n) & 1; }

uint8_t WindowZeroReadBank() { return static_cast<uint8_t>(ReadPageMap[0] / BankSize); }

// RAM page 8 and up of the Profi, KAY1024 and Scorpion: group n (1-7) holds
// pages 8n..8n+7 at bank page + 5.
uint8_t ExtendedRamBank(uint8_t group, uint8_t page) {
  // Group 1 page 0 is RAM page 8 in bank 13, and group 7 page 7 is RAM page 63 in bank 68. Group 0
  // uses banks 0-7 directly.
  return group == 0 ? page : static_cast<uint8_t>((group - 1) * 8 + page + 13);
}

void SetScreenFromBit3(uint8_t v) { ScreenIsBank5 = Bit(v, 3) ? 0 : 1; }

// +3 ROM by (1FFD bit 2, 7FFD bit 4).
void Plus3Rom0() {
  static const uint8_t roms[2][2] = {{BankRom128, BankPlus3Rom1}, {BankPlus3Rom2, BankRom48}};
  MapRom0(roms[Plus3RomHigh ? 1 : 0][Bit(Port7FFD, 4)]);
}

void Plus3Special() {
  // A 1FFD value of 5 gives index 2, which is banks 4, 5, 6 and 3. All four windows become
  // writable, window 0 included.
  const uint8_t *layout = Plus3SpecialLayouts[(Port1FFD >> 1) & 3];
  for (uint8_t w = 0; w < 4; ++w)
    MapWindow(w, layout[w]);
}

// Profi: the 7FFD page into PagedWindow, by RAM group n; a group switched
// off in the settings reads 0xFF and swallows writes.
void ProfiMapPage(uint8_t group) {
  // The page comes from the latch, so a DFFD write can move the page last chosen through 7FFD to
  // another group.
  uint8_t page = Port7FFD & 7;
  if (group == 0 || ProfiBanks[group]) {
    MapWindow(PagedWindow, ExtendedRamBank(group, page));
  } else {
    MapReadPage(PagedWindow, BankEmpty);
    MapWritePage(PagedWindow, BankWriteSink);
  }
}

// KAY1024: TR-DOS follows PC while the ROM is in, then the ROM table.
void KayTrdosAndRom() {
  uint16_t pc = static_cast<uint16_t>(MainCpu.PC);
  // TR-DOS comes in only with PC in 3D00-3DFF and the 48K ROM selected. Once in, it stays until PC
  // is at 4000 or above.
  if (TrdosActive) {
    if (pc >= 0x4000)
      TrdosActive = 0;
  } else {
    TrdosActive = ((pc >> 8) == 0x3D && KayRom7FFDBit != 0) ? 1 : 0;
  }
  // With TR-DOS in, 7FFD bit 4 set and 1FFD bit 3 clear, the index is 1 + 2 + 0 = 3, which is bank
  // 10, TR-DOS.
  MapRom0(KayRomTable[(TrdosActive + KayRom7FFDBit + KayRom1FFDBit) & 7]);
}

void KayMapPage() { MapWindow(3, ExtendedRamBank(KayExtBits & 7, Port7FFD & 7)); }

void ScorpionRomAndTrdos() {
  RamAtZero = Bit(Port1FFD, 0);
  ScorpionRom2Forced = Bit(Port1FFD, 1);
  ScorpionRom48Bit = Bit(Port7FFD, 4);
  if (RamAtZero) {
    MapWindow(0, 0);
    TrdosActive = 0;
    return;
  }
  uint16_t pc = static_cast<uint16_t>(MainCpu.PC);
  if ((pc >> 8) == 0x3D && ScorpionRom48Bit)
    TrdosActive = 1;
  // Tested after the entry condition, so a set HoldPc keeps TR-DOS out even with PC in 3D00-3DFF.
  if (HoldPc || pc >= 0x4000)
    TrdosActive = 0;
  ScorpionRomIndex = (ScorpionRom2Forced || TrdosActive) ? 2 : 0;
  if (ScorpionRom48Bit && !ScorpionRom2Forced)
    ScorpionRomIndex += 1;
  // 7FFD bit 4 with TR-DOS in gives index 3, bank 10; with group offset 63 that becomes bank 73.
  // 1FFD bit 1 forces index 2 whatever the other bits say.
  MapRom0(static_cast<uint8_t>(ScorpionRomGroup + ScorpionRomBanks[ScorpionRomIndex & 3]));
}

void ScorpionMapPage() {
  // 1FFD bit 4 becomes group bit 0 and bits 6-7 become group bits 1-2. A value of 0x50 gives group
  // 3, if ScorpionMemBits lets those bits through, and page 0 then lies in bank 29.
  uint8_t group = static_cast<uint8_t>((Bit(Port1FFD, 4) + 2 * ((Port1FFD >> 6) & 3)) & ScorpionMemBits & 7);
  MapWindow(3, ExtendedRamBank(group, Port7FFD & 7));
}

void OutPort7FFDSinclair(uint8_t v, uint8_t page) {
  if (Bit(v, 5))
    PagingEnabled = 0;
  if (SinclairModel != Model128K && SinclairModel != ModelPlus2 && SinclairModel != ModelPlus3)
    return;
  MapWindow(3, page);
  CurrentRamPage = page;
  SetScreenFromBit3(v);
  if (SinclairModel == ModelPlus3) {
    // The page just mapped into window 3 has replaced part of the all-RAM layout, so the layout is
    // set again.
    if (RamAtZero)
      Plus3Special();
    else
      Plus3Rom0();
  } else {
    // The write map of window 0 stays as it is.
    MapReadPage(0, !Bit(v, 4) ? BankRom128 : (BetaEnabled && TrdosActive) ? BankTrdos : BankRom48);
  }
}

void OutPort7FFDPentagon(uint8_t v, uint8_t hi, uint8_t page) {
  // With Pent1024 on, bit 5 is a memory bit and does not lock paging.
  if (Bit(v, 5) && !Pent1024) {
    PagingEnabled = 0;
    MapRom0(BankRom48);
    MapWindow(3, 0);
  }
  PentExtension = Pent1024 ? (v >> 5) : (v >> 6);
  if (Bit(PortEFF7, 2) || (Paging512If7FFD && Pent512 && hi != 0x7F))
    PentExtension = 0;
  // In 512 mode a value of 0xC1 gives extension 3 and page 1, so bank 3 * 8 + 1 + 4 = 29, which is
  // RAM page 25.
  if (Pent512 && PentExtension != 0)
    MapWindow(3, static_cast<uint8_t>((PentExtension & 7) * 8 + page + 4));
  else
    MapWindow(3, page);
  CurrentRamPage = page;
  // A flip of the shown screen feeds the automatic anti-flicker.
  bool wantBank7 = Bit(v, 3);
  // The two sides are equal when the wanted screen differs from the shown one. A flip one or two
  // frames after the last one adds to the count, another in the same frame leaves it, and a longer
  // gap restarts it at 1: after a long pause, flips in frames 100, 101 and 103 count 1, 2, 3.
  if (wantBank7 == (ScreenIsBank5 != 0)) {
    if (LastScreenSwitchFrame + 1 == FrameCounter || LastScreenSwitchFrame + 2 == FrameCounter)
      ScreenSwitchCount += 1;
    else if (FrameCounter != LastScreenSwitchFrame)
      ScreenSwitchCount = 1;
    LastScreenSwitchFrame = FrameCounter;
  }
  ScreenIsBank5 = wantBank7 ? 0 : 1;
  if (CacheMapped && CacheSize == 32)
    MapWindow(0, Bit(v, 4) ? BankCacheHigh : BankCacheLow);
  if (!CacheMapped)
    MapReadPage(0, !Bit(v, 4) ? BankRom128 : TrdosActive ? BankTrdos : BankRom48);
}

void OutPort7FFDProfi(uint8_t v, uint8_t page) {
  if (Bit(v, 5) && !ProfiRamAt0) {
    PagingEnabled = 0;
    MapRom0(BankRom48);
    MapWindow(3, 0);
  }
  ProfiMapPage(PortDFFD & 7);
  CurrentRamPage = page;
  SetScreenFromBit3(v);
  if (!Bit(PortDFFD, 4)) {
    if (Bit(v, 4)) {
      MapReadPage(0, TrdosActive ? BankTrdos : BankRom48);
    } else if (!(WindowZeroReadBank() == BankProfiStartRom && MainCpu.PC < 0x4000)) {
      // The start ROM stays while it runs from window 0.
      MapReadPage(0, BankRom128);
    }
  }
}

void OutPort7FFDKay(uint8_t v, uint8_t page) {
  KayRom7FFDBit = Bit(v, 4) ? 2 : 0;
  if (!RamAtZero)
    KayTrdosAndRom();
  // The group number is shared by two ports: 7FFD bit 7 supplies bit 2, and 1FFD bits 4 and 7
  // supply bits 0 and 1. Each port keeps the other's part, so 1FFD = 0x90 and then 7FFD bit 7 set
  // give group 7.
  KayExtBits = static_cast<uint8_t>((KayExtBits & 3) | (Bit(v, 7) << 2));
  if (Bit(v, 5)) {
    PagingEnabled = 0;
    MapRom0(BankRom48);
    MapWindow(3, 0);
  }
  KayMapPage();
  CurrentRamPage = page;
  SetScreenFromBit3(v);
}

// One AY data write: into the chip (when sound is rendered) and the mirror.
void AYDataWrite(uint8_t v, bool maskIndexWhenQuiet) {
  bool ym = AYChips[0].YMSelected != 0;
  // Unless YMSelected is set, only the low four bits count, so a select value of 0x12 addresses
  // register 2.
  uint8_t index = ym ? AYRegSelect : static_cast<uint8_t>(AYRegSelect & 0x0F);
  // With no audio format or at maximum speed the chip is not touched; only the mirror and the PSG
  // recording take the value.
  if (AudioFormat == 0 || MaxSpeed) {
    AYRegs[maskIndexWhenQuiet ? index : AYRegSelect] = v;
    PsgAppendRecord(AYRegSelect, v);
    return;
  }
  PsgAppendRecord(AYRegSelect, v);
  aychip &chip = AYChips[AYChipIndex & 1];
  chip.PendingReg = AYRegSelect;
  chip.PendingValue = v;
  int32_t tact = MainCpu.Tacts;
  // A turbo frame has TurboFactor times as many T-states, so the time is scaled back to normal
  // speed: 30000 at factor 3 becomes 10000. The test of TurboFactor prevents a division by zero.
  if (TurboOn && TurboFactor)
    tact /= TurboFactor;
  chip.PendingTact = static_cast<uint32_t>(tact);
  AYRenderToNow(chip);
  AYRegs[index] = v;
}

} // namespace

void OutPort7FFD(uint8_t value, uint8_t hi) {
  // Called while the screen flag and the maps still hold their old values.
  CaptureToNow();
  Port7FFD = value;
  uint8_t page = value & 7;
  switch (MachineFamily) {
  case FamilySinclair:
    OutPort7FFDSinclair(value, page);
    break;
  case FamilyPentagon:
    OutPort7FFDPentagon(value, hi, page);
    break;
  case FamilyProfi:
    OutPort7FFDProfi(value, page);
    break;
  case FamilyKay1024:
    OutPort7FFDKay(value, page);
    break;
  default:
    break;
  }
}

void OutPort1FFD(uint8_t value) {
  Port1FFD = value;
  if (MachineFamily == FamilySinclair && SinclairModel == ModelPlus3) {
    RamAtZero = Bit(value, 0);
    Plus3RomHigh = Bit(value, 2);
    if (RamAtZero)
      Plus3Special();
    else
      Plus3Rom0();
  } else if (MachineFamily == FamilyKay1024) {
    KayRom1FFDBit = Bit(value, 3) ? 4 : 0;
    if (Bit(value, 0)) {
      TrdosActive = 0;
      RamAtZero = 1;
      MapWindow(0, 0);
    } else if (RamAtZero) {
      RamAtZero = 0;
      MapWritePage(0, BankWriteSink);
    }
    // Skipped while RAM page 0 is in window 0, because KayTrdosAndRom would map a ROM over it.
    if (!RamAtZero)
      KayTrdosAndRom();
    KayExtBits = static_cast<uint8_t>((KayExtBits & 4) | Bit(value, 4) | (Bit(value, 7) << 1));
    KayMapPage();
  }
}

void OutPortDFFD(uint8_t value) {
  PortDFFD = value;
  int32_t turbo = TurboOn ? TurboFactor : 1;
  // Acts only when the mode changes, so repeated writes with bit 7 set do not shift LineTimes by
  // 10000 again.
  if (Bit(value, 7) && !HiResActive) {
    HiResActive = 1;
    ProfiLongFrame = 1;
    FrameLength = 64000 * turbo;
    for (int32_t &t : LineTimes)
      t -= 10000;
  } else if (!Bit(value, 7) && HiResActive) {
    // HiResActive can also be on for the 512-wide window; the frame length and line times are put
    // back only if the Profi frame changed them.
    if (ProfiLongFrame) {
      FrameLength = 71680 * turbo;
      for (int32_t &t : LineTimes)
        t += 10000;
    }
    HiResActive = 0;
    ProfiLongFrame = 0;
  }
  if (Bit(value, 3) && PagedWindow == 3) {
    MapWindow(3, 7);
    PagedWindow = 1;
  } else if (!Bit(value, 3) && PagedWindow == 1) {
    MapWindow(1, 5);
    PagedWindow = 3;
  }
  if (Bit(value, 4)) {
    ProfiRamAt0 = 1;
    MapWindow(0, 0);
  } else if (ProfiRamAt0) {
    ProfiRamAt0 = 0;
    MapRom0(BankRom48);
  }
  MapWindow(2, Bit(value, 6) ? 6 : 2);
  // Must come after PagedWindow is settled and the fixed banks are mapped, since it maps into that
  // window.
  ProfiMapPage(value & 7);
}

void OutPort7FFDScorpion(uint8_t value) {
  CaptureToNow();
  Port7FFD = value;
  SetScreenFromBit3(value);
  ScorpionMapPage();
  if (Bit(value, 5))
    PagingEnabled = 0;
  CurrentRamPage = value & 7;
  ScorpionRomAndTrdos();
}

void OutPort1FFDScorpion(uint8_t value) {
  // With Scorpion1FFDOnly set, a write counts as 1FFD only when BC is exactly 1FFD; at another
  // address it is handled as a 7FFD write.
  if (Scorpion1FFDOnly && (MainCpu.BC & 0xFFFF) != 0x1FFD) {
    OutPort7FFDScorpion(value);
    return;
  }
  Port1FFD = value;
  ScorpionRomAndTrdos();
  ScorpionMapPage();
}

void OutAYSelect(uint8_t value) {
  AYRegSelect = value;
  // The select latch takes 0xFE and 0xFF in any case, but the chip changes only with TurboSound on
  // and sound being rendered.
  if (AudioFormat != 0 && !MaxSpeed && TurboSound) {
    if (value == 0xFE)
      AYChipIndex = 0;
    else if (value == 0xFF)
      AYChipIndex = 1;
  }
}

void OutAYData(uint8_t value) { AYDataWrite(value, true); }

void OutAYDataScorpion(uint8_t value) { AYDataWrite(value, false); }
