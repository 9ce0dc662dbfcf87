// PortIn: the IN side of the port bus. Each decoder starts from 0xFF and
// every matching device replaces the byte, so the last test that matches
// wins. A few reads have side effects: the Pentagon cache switch and the
// Scorpion turbo switch.
#include "machine/port_bus.h"

#include "cpu/z80_core.h"
#include "debugger/port_log.h"
#include "frontend/keyboard_bindings.h"
#include "machine/beam_capture.h"
#include "machine/cmos_clock.h"
#include "machine/frame_worker.h"
#include "machine/ide_disk.h"
#include "machine/kempston_mouse.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/settings.h"
#include "media/beta_disk.h"
#include "media/tape.h"
#include "sound/ay_chip.h"
#include "sound/general_sound.h"

// Filled in when the issue 2 keyboard is built.
uint8_t Issue2Keyboard = 0;

namespace {

// Numbers of the 16 KB banks behind the cache. The 32 KB size uses both, one at a time; the
// smaller sizes live in the low bank alone.
constexpr uint8_t BankCacheLow = 36;
constexpr uint8_t BankCacheHigh = 52;
constexpr int32_t PictureFirstTact = 14364; // first T-state of picture line 0
// Last T-state of the last line: 58139 - 14364 + 1 = 43776 = 192 lines of 228.
constexpr int32_t PictureLastTact = 58139;
constexpr int32_t PictureLineTacts = 228;

// The AY register mirror as the chip would return it: a YM answers 0xFF for
// registers 14 and up, an AY mirrors them modulo 16.
uint8_t AYRegisterRead() {
  if (AYChips[0].YMSelected)
    return AYRegSelect < 14 ? AYRegs[AYRegSelect] : 0xFF;
  return AYRegs[AYRegSelect & 0x0F];
}

// Reading BB gives status bits 7 and 0 with the other six forced to 1, so a GSStatus of 0 reads as
// 0x7E. Reading B3 takes the card's byte and clears bit 7, the same bit that a write to B3 sets on
// the OUT side.
void GSRule(uint8_t lo, uint8_t &r) {
  if (!GSEnabled)
    return;
  if (lo == 0xBB) {
    r = static_cast<uint8_t>((GSStatus & 0x81) | 0x7E);
  } else if (lo == 0xB3) {
    r = GSDataOut;
    GSStatus &= 0x7F;
  }
}

// Callers have checked that bits 0 and 1 of lo are set. Bit 7 picks the system port, where bits
// 0-5 read as 0; otherwise bits 5 and 6 pick the controller register, so 0x3F reads the track.
void BetaBitRule(uint8_t lo, uint8_t &r) {
  if (lo & 0x80) {
    r = BetaSysRead() & 0xC0;
    return;
  }
  switch (lo & 0x60) {
  case 0x00: r = WDStatusRead(); break;
  case 0x20: r = WDTrackRead(); break;
  case 0x40: r = WDSectorRead(); break;
  default: r = WDDataRead(); break;
  }
}


void EFF7ReadBack(uint8_t hi, uint8_t lo, uint8_t &r) {
  if (PortEFF7Readable && lo == 0xF7 && hi == 0xEF)
    r = PortEFF7;
}

// Cache of 2-32 KB at 0000 for reads and writes; the small sizes repeat
// inside the window.
void MapCache() {
  // Eight entries of 2 KB cover the 16 KB window. With a 4 KB cache, entry 5 gets base + 2048, the
  // same memory as entries 1, 3 and 7. Read and write maps must get the same offset, or a program
  // would not read back what it stored. CacheMapped also keeps WritePortEFF7 from laying the ROM
  // disk over the cache.
  CacheMapped = 1;
  uint32_t base = BankCacheLow * BankSize;
  for (int k = 0; k < 8; ++k) {
    uint32_t offset;
    switch (CacheSize) {
    case 2: offset = base; break;
    case 4: offset = base + (k & 1) * 2048; break;
    case 8: offset = base + (k & 3) * 2048; break;
    case 32:
      offset = (Port7FFD & 0x10 ? BankCacheHigh : BankCacheLow) * BankSize + k * 2048;
      break;
    default: offset = base + k * 2048; break;
    }
    ReadPageMap[k] = offset;
    WritePageMap[k] = offset;
  }
}

// Puts back the ROM that bit 4 of 7FFD selects, bank 9 when set and 8 when clear, and sends writes
// to the sink bank so they cannot change it.
void UnmapCache() {
  CacheMapped = 0;
  TrdosActive = 0;
  MapReadPage(0, Port7FFD & 0x10 ? 9 : 8);
  MapWritePage(0, BankWriteSink);
}

// Scorpion turbo switch and AY read on the ports with low bits 0x21.
void ScorpionReadRule(uint8_t hi, uint8_t lo, uint8_t &r) {
  // Only bits 0, 1 and 5 of lo count, so 0xFD matches. With it, hi 0x1F switches turbo off, 0x7F
  // switches it on and 0xFF reads the AY; the two switches leave r as it was.
  if ((lo & 0x23) != 0x21)
    return;
  // A factor of 0 counts as 2, which also keeps the divisions below from dividing by zero.
  uint8_t factor = TurboFactor ? TurboFactor : 2;
  switch (hi & 0xC0) {
  case 0x00:
    // The clock and the next line event are rescaled together so that both keep their place in the
    // frame. TurboOn is tested before it is changed, so a repeated read does not scale them twice.
    // With factor 2, T-state 1001 becomes 501.
    if (TurboOn) {
      MainCpu.Tacts = (MainCpu.Tacts + 1) / factor;
      NextLineEvent /= factor;
    }
    TurboOn = 0;
    FrameLength = 69888;
    BuildTactCostTable();
    break;
  case 0x40:
    if (!TurboOn) {
      MainCpu.Tacts *= factor;
      NextLineEvent *= factor;
    }
    TurboOn = 1;
    FrameLength = factor * 69888;
    BuildTactCostTable();
    break;
  case 0xC0: r = InAYData(hi); break;
  default: break;
  }
}

uint8_t ScorpionKempston() { return static_cast<uint8_t>(InKempston() | (BetaSysRead() & 0xC0)); }

uint8_t PortInSinclair(uint8_t hi, uint8_t lo) {
  uint8_t r = 0xFF;
  if (lo == 0xFE) {
    int32_t t = MainCpu.Tacts;
    // The wait is looked up at the T-state of the read; a clock outside the table adds none.
    if (t >= 0 && t < static_cast<int32_t>(sizeof ContentionTable))
      MainCpu.Tacts += ContentionTable[t];
    r = InPortFE(hi);
  } else if (lo == 0xFF) {
    r = InPortFF();
  }
  if ((lo & 0xE0) == 0 || (lo == 0xDF && JoyAtDF))
    r = InKempston();
  if (!(lo & 2))
    r = InAYData(hi);
  // Placed after the joystick test so that with TR-DOS in, port 1F gives the disk status and not
  // the joystick.
  if (BetaEnabled && TrdosActive && (lo & 3) == 3)
    BetaBitRule(lo, r);
  if (SinclairModel == ModelKom && lo == 0xFC)
    r = 0xFF;
  return r;
}

uint8_t PortInPentagon(uint8_t hi, uint8_t lo) {
  uint8_t r = 0xFF;
  // The IN itself is the switch: FB maps the cache, 7B takes it out, and the byte returned is 0xFF
  // in both cases.
  if (CacheOn && !TrdosActive) {
    if (lo == 0xFB)
      MapCache();
    else if (lo == 0x7B)
      UnmapCache();
  }
  if (!(lo & 1))
    r = InPortFE(hi);
  if (!(lo & 2))
    r = InAYData(hi);
  if (lo == 0x1F)
    r = InKempston();
  else if (lo == 0xF7 && hi == 0xBF && CmosOn)
    r = CmosRead();
  else if (lo == 0xFF)
    r = InPortFF();
  if (TrdosActive && (lo & 3) == 3)
    BetaBitRule(lo, r);
  // Matches low bytes with bits 7 and 0 set and bit 5 clear, such as 0xDF. Coming after the Beta
  // test, it also wins there while TR-DOS is in.
  if ((lo & 0xA1) == 0x81)
    r = MouseRead(hi);
  EFF7ReadBack(hi, lo, r);
  GSRule(lo, r);
  return r;
}

uint8_t PortInProfiKay(uint8_t hi, uint8_t lo) {
  uint8_t r;
  switch (lo) {
  case 0x1F: r = InKempston(); break;
  case 0xF7: r = (hi == 0xBF && CmosOn) ? CmosRead() : 0xFF; break;
  case 0xFD: r = InAYData(hi); break;
  case 0xFE: r = InPortFE(hi); break;
  case 0xFF: r = InPortFF(); break;
  default: r = 0xFF; break;
  }
  // Port FF needs no case here, since InPortFF already returns the Beta status while TR-DOS is in.
  if (TrdosActive) {
    switch (lo) {
    case 0x1F: r = WDStatusRead(); break;
    case 0x3F: r = WDTrackRead(); break;
    case 0x5F: r = WDSectorRead(); break;
    case 0x7F: r = WDDataRead(); break;
    default: break;
    }
  }
  if ((lo & 0xA1) == 0x81)
    r = MouseRead(hi);
  EFF7ReadBack(hi, lo, r);
  if (MachineFamily == FamilyKay1024 && HddOn && !RealHdd) {
    switch (lo) {
    case 0x10:
    case 0x11:
    case 0x50:
    case 0x70:
    case 0xF0: r = IdeReadRegister(lo); break;
    default: break;
    }
  }
  GSRule(lo, r);
  return r;
}

uint8_t PortInScorpion(uint8_t hi, uint8_t lo) {
  uint8_t r = 0xFF;
  // While TR-DOS is in, the keyboard, mouse and CMOS ports do not answer. The mask 0xE3 ignores
  // bits 2-4, so 0x1F reads the status register.
  if (TrdosActive) {
    switch (lo & 0xE3) {
    case 0x03: r = WDStatusRead(); break;
    case 0x23: r = WDTrackRead(); break;
    case 0x43: r = WDSectorRead(); break;
    case 0x63: r = WDDataRead(); break;
    default: break;
    }
    if ((lo & 0x83) == 0x83)
      r = ScorpionKempston();
    ScorpionReadRule(hi, lo, r);
  } else {
    if ((lo & 0x23) == 0x03)
      r = ScorpionKempston();
    ScorpionReadRule(hi, lo, r);
    // Bit 5 is forced to 0 and bit 7 to 1 on this family: 0xFF from InPortFE is returned as 0xDF.
    if ((lo & 0x23) == 0x22)
      r = static_cast<uint8_t>((InPortFE(hi) & 0x5F) | 0x80);
    if ((lo & 0x23) == 0x23)
      r = InPortFF();
    if ((lo & 0xA1) == 0x81)
      r = MouseRead(hi);
    if (lo == 0xF7 && CmosOn && hi == 0xBF)
      r = CmosRead();
  }
  EFF7ReadBack(hi, lo, r);
  GSRule(lo, r);
  return r;
}

} // namespace

uint8_t PortIn(uint8_t hi, uint8_t lo) {
  if (PortLogActive && !PortLogPaused)
    PortLogRecordRead(static_cast<uint16_t>(hi << 8 | lo));
  switch (MachineFamily) {
  case FamilySinclair: return PortInSinclair(hi, lo);
  case FamilyPentagon: return PortInPentagon(hi, lo);
  case FamilyProfi:
  case FamilyKay1024: return PortInProfiKay(hi, lo);
  case FamilyScorpion: return PortInScorpion(hi, lo);
  default: return 0xFF;
  }
}

uint8_t InPortFE(uint8_t hi) {
  uint8_t r = 0xFF;
  // Half-rows are ANDed, so a 0 in one selected row shows in the result. A hi of 0xFE reads
  // KeyMatrix[0] alone, 0x00 reads all eight rows, and 0xFF reads none.
  for (int k = 0; k < 8; ++k)
    if (!((hi >> k) & 1))
      r &= KeyMatrix[k];
  if (TapePlayer.EarLevel)
    r |= 0x40;
  else
    r &= static_cast<uint8_t>(~0x40);
  return r;
}

uint8_t InKempston() {
  // The Profi's start ROM polls here and wants no joystick.
  if (MachineFamily == FamilyProfi && MainCpu.PC == 0x0797)
    return 0x01;
  return KempstonJoyState;
}

uint8_t InAYData(uint8_t hi) {
  switch (MachineFamily) {
  case FamilyProfi:
    switch (hi) {
    case 0x7F: return Port7FFD;
    case 0xDF: return PortDFFD;
    case 0xFF: return AYRegisterRead();
    default: return 0xFF;
    }
  case FamilyScorpion:
    if ((hi >> 6) != 3)
      return 0xFF;
    // Register 14 reads back the paging: bit 4 of 7FFD moves to bit 5, bit 4 of 1FFD stays in
    // place, and the low four bits of 7FFD follow. With 7FFD = 0x13 and 1FFD = 0x10 the result is
    // 0xF3.
    if (AYRegSelect == 14)
      return static_cast<uint8_t>(0xC0 | ((Port7FFD & 0x10) << 1) | (Port1FFD & 0x10) | (Port7FFD & 0x0F));
    return AYRegisterRead();
  default:
    switch (hi >> 6) {
    case 0:
    case 1: return Port7FFDReadable ? Port7FFD : 0xFF;
    case 3: return AYRegisterRead();
    default: return 0xFF;
    }
  }
}

uint8_t InPortFF() {
  if (TrdosActive)
    return BetaSysRead();
  int32_t t = MainCpu.Tacts;
  if (t >= PictureFirstTact && t <= PictureLastTact)
    return static_cast<uint8_t>((t - PictureFirstTact) / PictureLineTacts);
  return 0xFF;
}
