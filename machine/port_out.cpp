// PortOut: the OUT side of the port bus, one decoder per machine family. The
// tests of each decoder run in the order the devices act; one write may reach
// several of them.
#include "machine/port_bus.h"

#include "debugger/port_log.h"
#include "machine/beeper_writers.h"
#include "machine/cmos_clock.h"
#include "machine/gui_bridge.h"
#include "machine/ide_disk.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "media/beta_disk.h"
#include "sound/general_sound.h"

uint8_t SounDriveArmed;
uint8_t VideoMode;

namespace {

constexpr uint8_t BankRomDisk = 37;

bool Bit(uint8_t v, int n) { return (v >> n) & 1; }

// General Sound latches: only the low byte counts.
void GSRule(uint8_t lo, uint8_t v) {
  if (lo == 0xBB) {
    GSCommand = v;
    GSStatus |= 0x01;
  }
  if (lo == 0xB3) {
    GSDataIn = v;
    GSStatus |= 0x80;
  }
}

// SounDrive channels A-D; they wait while the TR-DOS ROM is in.
void SounDriveChannels(uint8_t lo, uint8_t v) {
  if (TrdosActive)
    return;
  switch (lo) {
  case 0x1F: SounDriveWrite(v); break;
  case 0x5F: SounDriveWriteB(v); break;
  case 0x0F: SounDriveWriteC(v); break;
  case 0x4F: SounDriveWriteD(v); break;
  default: break;
  }
}

// Arming on port 3F (or 7F outside TR-DOS): the Pentagon disarms on any other
// value, the later machines only ever set it.
void SounDriveArming(uint8_t lo, uint8_t v, bool valueDisarms) {
  if (lo == 0x3F || (lo == 0x7F && !TrdosActive)) {
    bool arm = SounDriveOn && v == 0x80;
    if (arm)
      SounDriveArmed = 1;
    else if (valueDisarms)
      SounDriveArmed = 0;
  }
}

// CMOS index and data, EFF7 and the Covox: the devices every family after the
// Sinclair has on its odd ports.
void CmosEff7Covox(uint16_t p, uint8_t lo, uint8_t hi, uint8_t v) {
  if (CmosOn) {
    if (p == 0xDFF7)
      CmosIndex = v & 0x3F;
    else if (p == 0xBFF7)
      CmosRam[CmosIndex & 0x3F] = v;
  }
  if (lo == 0xF7 && hi == 0xEF)
    WritePortEFF7(v);
  if (lo == CovoxPort && CovoxOn)
    CovoxWrite(v);
}

// Beta 128 on the Sinclair and Pentagon: ports with bits 0 and 1 set.
void BetaBitRule(uint16_t p, uint8_t v) {
  if (p & 0x80) {
    BetaSysWrite(v);
    return;
  }
  switch (p & 0x60) {
  case 0x00: WDCommand(v); break;
  case 0x20: WDTrackWrite(v); break;
  case 0x40: WDSectorWrite(v); break;
  default: WDDataWrite(v); break;
  }
}

// Beta 128 on the Profi and KAY1024: full low byte.
void BetaLowByteRule(uint8_t lo, uint8_t v) {
  switch (lo) {
  case 0x1F: WDCommand(v); break;
  case 0x3F: WDTrackWrite(v); break;
  case 0x5F: WDSectorWrite(v); break;
  case 0x7F: WDDataWrite(v); break;
  case 0xFF: BetaSysWrite(v); break;
  default: break;
  }
}

void BetaScorpionRule(uint16_t p, uint8_t v) {
  switch (p & 0xE3) {
  case 0x03: WDCommand(v); break;
  case 0x23: WDTrackWrite(v); break;
  case 0x43: WDSectorWrite(v); break;
  case 0x63: WDDataWrite(v); break;
  default: break;
  }
  if ((p & 0x83) == 0x83)
    BetaSysWrite(v);
}

void ScorpionPagingRule(uint16_t p, uint8_t v) {
  if ((p & 0x23) != 0x21)
    return;
  switch (p & 0xC000) {
  case 0x0000: OutPort1FFDScorpion(v); break;
  case 0x4000:
    if (PagingEnabled)
      OutPort7FFDScorpion(v);
    break;
  case 0x8000: OutAYDataScorpion(v); break;
  default: OutAYSelect(v); break;
  }
}

void PortOutSinclair(uint16_t p, uint8_t hi, uint8_t v) {
  if (!(p & 1)) {
    WritePortFE(v);
  } else if (SinclairModel == Model128K) {
    if (!(p & 0x8002) && PagingEnabled)
      OutPort7FFD(v, hi);
    if (!(p & 0x4002))
      OutAYData(v);
    if ((p & 0xC002) == 0xC000)
      OutAYSelect(v);
  } else {
    switch (p & 0xC002) {
    case 0x0000: OutPort1FFD(v); break;
    case 0x4000:
      if (PagingEnabled)
        OutPort7FFD(v, hi);
      break;
    case 0x8000: OutAYData(v); break;
    case 0xC000: OutAYSelect(v); break;
    default: break;
    }
  }
  if (BetaEnabled && TrdosActive && (p & 3) == 3)
    BetaBitRule(p, v);
}

void PortOutPentagon(uint16_t p, uint8_t lo, uint8_t hi, uint8_t v) {
  if (GSEnabled)
    GSRule(lo, v);
  if (!(p & 1))
    WritePortFE(v);
  CmosEff7Covox(p, lo, hi, v);
  SounDriveArming(lo, v, true);
  if (SounDriveArmed)
    SounDriveChannels(lo, v);
  if ((p & 0x8002) == 0) {
    if (PagingEnabled)
      OutPort7FFD(v, hi);
  } else if ((p & 0x8002) == 0x8000) {
    if (!(p & 0x4000))
      OutAYData(v);
    else
      OutAYSelect(v);
  }
  if (TrdosActive && (p & 3) == 3)
    BetaBitRule(p, v);
}

void PortOutProfi(uint16_t p, uint8_t lo, uint8_t hi, uint8_t v) {
  if (GSEnabled)
    GSRule(lo, v);
  if (!(p & 1)) {
    WritePortFE(v);
    return;
  }
  CmosEff7Covox(p, lo, hi, v);
  SounDriveArming(lo, v, false);
  if (SounDriveArmed)
    SounDriveChannels(lo, v);
  if (lo == 0xFD) {
    switch (hi >> 6) {
    case 0:
    case 1:
      if (PagingEnabled) {
        Port7FFD = v;
        OutPort7FFD(v, hi);
      }
      break;
    case 2: OutAYData(v); break;
    default:
      if (hi == 0xDF)
        OutPortDFFD(v);
      else
        OutAYSelect(v);
      break;
    }
  }
  if (TrdosActive)
    BetaLowByteRule(lo, v);
}

void PortOutKay(uint16_t p, uint8_t lo, uint8_t hi, uint8_t v) {
  if (HddOn && !RealHdd)
    IdeWriteRegister(lo, v);
  if (GSEnabled)
    GSRule(lo, v);
  if (!(p & 1)) {
    // The IDE ports have bits 1 and 2 clear and so never reach the border.
    if (lo & 6)
      WritePortFE(v);
    return;
  }
  CmosEff7Covox(p, lo, hi, v);
  SounDriveArming(lo, v, false);
  if (SounDriveArmed)
    SounDriveChannels(lo, v);
  switch (p & 0xC0FF) {
  case 0x00FD: OutPort1FFD(v); break;
  case 0x40FD:
    if (PagingEnabled)
      OutPort7FFD(v, hi);
    break;
  case 0x80FD: OutAYData(v); break;
  case 0xC0FD: OutAYSelect(v); break;
  default: break;
  }
  if (TrdosActive)
    BetaLowByteRule(lo, v);
}

void PortOutScorpion(uint16_t p, uint8_t lo, uint8_t hi, uint8_t v) {
  if (GSEnabled)
    GSRule(lo, v);
  if (TrdosActive) {
    // Only the disk ports and the paging ports while the TR-DOS ROM is in.
    BetaScorpionRule(p, v);
    ScorpionPagingRule(p, v);
    return;
  }
  CmosEff7Covox(p, lo, hi, v);
  SounDriveArming(lo, v, false);
  if (SounDriveArmed)
    SounDriveChannels(lo, v);
  if ((p & 0x23) == 0x22)
    WritePortFE(v);
  ScorpionPagingRule(p, v);
}

} // namespace

void PortOut(uint16_t port, uint8_t value) {
  if (PortLogActive && !PortLogPaused)
    PortLogRecordWrite(port);
  uint8_t lo = static_cast<uint8_t>(port);
  uint8_t hi = static_cast<uint8_t>(port >> 8);
  switch (MachineFamily) {
  case FamilySinclair: PortOutSinclair(port, hi, value); break;
  case FamilyPentagon: PortOutPentagon(port, lo, hi, value); break;
  case FamilyProfi: PortOutProfi(port, lo, hi, value); break;
  case FamilyKay1024: PortOutKay(port, lo, hi, value); break;
  case FamilyScorpion: PortOutScorpion(port, lo, hi, value); break;
  default: break;
  }
}

void WritePortEFF7(uint8_t value) {
  uint8_t old = PortEFF7;
  if (Bit(value, 0))
    VideoMode = 2;
  else if (Bit(old, 0))
    VideoMode = 0;
  if (RomDiskLoaded) {
    if (Bit(value, 6)) {
      if (!CacheMapped) {
        MapReadPage(0, BankRomDisk);
        MapWritePage(0, BankWriteSink);
        RomDiskMapped = 1;
      }
    } else if (RomDiskMapped) {
      MapReadPage(0, Bit(Port7FFD, 4) ? 9 : 8);
      MapWritePage(0, BankWriteSink);
      RomDiskMapped = 0;
    }
  }
  if (Eff7Mono512 && Bit(value, 1) != Bit(old, 1)) {
    if (Bit(value, 1)) {
      VideoMode = 1;
      if (!HiResActive) {
        if (Gui)
          Gui->SetMainWindowSize(1024, 768); // 192 lines of 512 pixels, doubled
        HiResActive = 1;
      }
    } else if (HiResActive) {
      VideoMode = 0;
      if (Gui)
        Gui->ApplyVideoSize();
      HiResActive = 0;
    }
  }
  PortEFF7 = value;
}
