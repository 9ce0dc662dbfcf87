// The WD1793 registers, its commands and byte-by-byte transfers, and the
// Beta 128 system register.
#include "media/beta_disk.h"

#include "cpu/z80_core.h"
#include "machine/memory_banks.h"
#include "machine/settings.h"
#include "sound/gs_sync.h"

WD1793Regs WD1793;
uint16_t IndexCounter;
uint16_t IndexPeriod = 300;
uint16_t IndexWidth = 5;

namespace {

// The TR-DOS ROM addresses the trap mode watches (PC of the port access).
constexpr uint32_t TrapSectorPc = 0x3F25; // OUT of a single-sector read or write
constexpr uint32_t TrapSectorDonePc = 0x3F36;
constexpr uint32_t TrapWaitLoopPc = 0x3DB5; // status read of the wait loop
constexpr uint32_t TrapNoDiskPc = 0x3EE5;
constexpr uint32_t ImageTracks = DriveImageSize / 4096;

WD1793Regs &W = WD1793;

bool HasDisk(uint8_t d) { return DriveInserted[d] && DriveImage[d]; }
bool SelectedHasDisk() { return HasDisk(W.Drive & 3); }
bool DoubleSided(uint8_t d) { return DriveDiskType[d] < DiskType80x1; }

// Image track of the next type II/III command, from the track register and
// the drive's side latch; beyond the disk it is 0 with NotFound set.
void LocateTrack() {
  uint8_t d = W.Drive & 3;
  W.NotFound = 0;
  uint32_t track, last;
  if (DoubleSided(d)) {
    track = W.Track * 2u + (W.Side[d] ? 0u : 1u);
    last = static_cast<uint32_t>(DriveLastCylinder[d]) * 2 + 1;
  } else {
    track = W.Track;
    last = static_cast<uint32_t>(DriveLastCylinder[d]);
  }
  if (track > last || track >= ImageTracks) {
    W.NotFound = 1;
    track = 0;
    W.Data = 0;
  }
  W.ImageTrack = track;
}

bool SectorValid(uint8_t sector) { return sector >= 1 && sector <= 16; }

// The image byte at pos of the addressed sector, or null when nothing is
// there (not found, no disk, a sector register changed to no sector).
uint8_t *SectorByte(uint32_t pos) {
  uint8_t d = W.Drive & 3;
  if (W.NotFound || !HasDisk(d) || !SectorValid(W.Sector) || pos > 255)
    return nullptr;
  uint32_t offset = W.ImageTrack * 4096 + (W.Sector - 1u) * 256 + pos;
  if (offset >= DriveImageSize)
    return nullptr;
  return &DriveImage[d][offset];
}

// Track 0, write protection and the head-load bit of a finished type I command.
void TypeOneCommonBits(uint8_t command) {
  if (W.Track == 0)
    W.Status |= 0x04;
  if (DriveWriteProtect[W.Drive & 3])
    W.Status |= 0x40;
  if (command & 0x08)
    W.Status |= 0x20;
}

void EndTransfer() {
  W.SysStatus = 0x80;
  W.Status = 0;
  W.StatusCountdown = 0;
}

void MoreToCome() {
  W.SysStatus = 0x40;
  W.Status = 0x01;
}

uint16_t PopWord() {
  uint16_t value = MemReadWord(static_cast<uint16_t>(MainCpu.SP));
  MainCpu.SP = (MainCpu.SP + 2) & 0xFFFF;
  return value;
}

// A whole sector between memory at HL and the image in one step; the ROM
// then returns through the RET the trap mode patched in at 0x3F38.
void SectorShortcut(bool write) {
  if (W.Sector == 0)
    W.Sector = 1;
  uint8_t d = W.Drive & 3;
  uint16_t hl = static_cast<uint16_t>(MainCpu.HL);
  uint8_t *sector = &DriveImage[d][W.ImageTrack * 4096 + (W.Sector - 1u) * 256];
  for (int i = 0; i < 256; i++) {
    uint16_t address = static_cast<uint16_t>(hl + i);
    if (write)
      sector[i] = MemReadByte(address);
    else
      MemWriteByte(address, sector[i]);
  }
  if (write) {
    DriveModified[d] = 1;
    if (W.Sector < 16)
      W.Sector++;
  }
  MainCpu.PC = TrapSectorDonePc;
  W.SysStatus = 0x80;
  W.Status = 0;
  RegLo(MainCpu.AF) = 0;
  RegHi(MainCpu.AF) = write ? 0x80 : 0x40;
  MainCpu.DE = PopWord();
  MainCpu.HL = (hl + 256u) & 0xFFFF;
  MainCpu.IFF1 = 1;
  MainCpu.IFF2 = 1;
  RegHi(MainCpu.BC) = 0;
}

bool TrapShortcutDue(bool multi) { return !multi && TrdosTrap && MainCpu.PC == TrapSectorPc; }

// A sector the trap shortcut can take (it turns sector 0 into 1); otherwise
// 1-16, so that no transfer reaches outside its track.
bool SectorAddressable(bool multi) {
  if (TrapShortcutDue(multi) && W.Sector == 0)
    return true;
  return SectorValid(W.Sector);
}

void TypeTwoRead(bool multi) {
  LocateTrack();
  if (W.NotFound || !SelectedHasDisk() || !SectorAddressable(multi)) {
    if (!multi)
      W.StatusZeroOnce = 0;
    W.Status = 0x10;
    W.SysStatus = 0x80;
    return;
  }
  W.StatusZeroOnce = 1;
  if (TrapShortcutDue(multi)) {
    SectorShortcut(false);
    return;
  }
  W.Reading = 1;
  W.BytePos = 0;
  W.Status = 0x01;
  W.SysStatus = 0x40;
  W.MultiRead = multi ? 1 : 0;
}

void TypeTwoWrite(bool multi) {
  LocateTrack();
  if (!multi) {
    W.StatusZeroOnce = 0;
    W.Writing = 0;
  }
  uint8_t d = W.Drive & 3;
  if (W.NotFound || DriveWriteProtect[d] || !HasDisk(d)) {
    W.Status = multi ? 0x30 : 0x20;
    W.SysStatus = 0x80;
    return;
  }
  if (!SectorAddressable(multi)) {
    W.Status = 0x10;
    W.SysStatus = 0x80;
    return;
  }
  W.StatusZeroOnce = 1;
  if (TrapShortcutDue(multi)) {
    SectorShortcut(true);
    return;
  }
  W.Writing = 1;
  W.WritePos = 0;
  W.Status = 0x01;
  W.SysStatus = 0x40;
  W.MultiWrite = multi ? 1 : 0;
}

void ReadAddress() {
  W.StatusZeroOnce = 1;
  LocateTrack();
  if (W.NotFound || !SelectedHasDisk()) {
    for (uint8_t &b : W.IdField)
      b = 0;
    W.SysStatus = 0x80;
    W.Status = 0x14;
    return;
  }
  W.IdField[0] = W.Track;
  W.IdField[1] = W.Side[W.Drive & 3];
  W.IdField[2] = W.Sector;
  W.IdField[3] = 1; // 256-byte sectors
  W.IdField[4] = 0;
  W.IdField[5] = 0;
  W.ReadingId = 1;
  W.BytePos = 0;
  W.SysStatus = 0x40;
  W.Status = 0x01;
}

// Restore, seek and the three step commands.
void TypeOne(uint8_t value) {
  uint8_t d = W.Drive & 3;
  uint8_t kind = value >> 4;
  W.SysStatus = 0x80;
  if (kind == 0)
    W.StatusZeroOnce = 1;
  else if (kind == 1)
    W.StatusOverride = 0;
  if (!HasDisk(d)) {
    W.Status = 0x91;
    return;
  }
  int32_t last = DriveLastCylinder[d];
  switch (kind) {
  case 0x0: // restore
    if (W.Track > 79)
      W.StatusOverride = 1;
    W.Track = 0;
    W.StepDir[d] = -1;
    W.Status = 0x04;
    break;
  case 0x1: // seek to the data register
    if (W.Data < W.Track)
      W.StepDir[d] = -1;
    else if (W.Data > W.Track)
      W.StepDir[d] = 1;
    if (W.Data <= last) {
      W.Track = W.Data;
      W.Status = 0;
      if (W.Track == 0 && W.StatusCountdown == 0)
        W.StatusCountdown = 2;
    } else {
      W.Status = 0x10;
      return;
    }
    break;
  case 0x2:
  case 0x3: // step in the last direction; one cylinder past the last is reachable
    W.Status = 0;
    if (W.StepDir[d] > 0) {
      if (W.Track < last + 1)
        W.Track++;
      else
        W.Status = 0x10;
    } else {
      if (W.Track > 0)
        W.Track--;
      else
        W.Status = 0x10;
    }
    break;
  case 0x4:
  case 0x5: // step in
    W.Status = 0;
    if (W.Track == last)
      W.Status = 0x10;
    else
      W.Track++;
    W.StepDir[d] = 1;
    break;
  default: // 0x6, 0x7: step out
    W.Status = 0;
    if (W.Track == 0)
      W.Status = 0x10;
    else
      W.Track--;
    W.StepDir[d] = -1;
    break;
  }
  TypeOneCommonBits(value);
}

// Ends a running transfer as a disk leaves the drive under it.
void AbortTransfer() {
  W.Reading = 0;
  W.ReadingId = 0;
  W.Writing = 0;
  W.MultiRead = 0;
  W.MultiWrite = 0;
  W.BytePos = 0;
  W.WritePos = 0;
  W.SysStatus = 0x80;
  W.Status = 0x80;
  W.StatusCountdown = 0;
}

} // namespace

void WDReset() {
  W = WD1793Regs{};
  W.Sector = 1;
  W.SysStatus = 0x80;
  for (int32_t &dir : W.StepDir)
    dir = -1;
  IndexCounter = 0;
}

void BetaSysWrite(uint8_t value) {
  if (!(value & 0x04)) { // the controller's reset line
    W.Sector = 1;
    W.Track = 0;
    W.SysStatus = 0x80;
  }
  // The side latch belongs to the drive selected before this write.
  uint8_t old = W.Drive & 3;
  W.Side[old] = (DoubleSided(old) && (value & 0x10)) ? 1 : 0;
  W.Drive = value & 3;
}

uint8_t BetaSysRead() { return W.SysStatus; }

void WDCommand(uint8_t value) {
  W.Command = value;
  W.Reading = 0;
  switch (value >> 4) {
  case 0x8: TypeTwoRead(false); break;
  case 0x9: TypeTwoRead(true); break;
  case 0xA: TypeTwoWrite(false); break;
  case 0xB: TypeTwoWrite(true); break;
  case 0xC: ReadAddress(); break;
  case 0xD: // force interrupt
    W.SysStatus = 0x80;
    W.Status = 0;
    break;
  case 0xE: // read track: no data is delivered
    W.Status = 0;
    W.SysStatus = 0x80;
    break;
  case 0xF: // write track: the image is not formatted
    W.Status = DriveWriteProtect[W.Drive & 3] ? 0x60 : 0;
    W.SysStatus = 0x80;
    break;
  default: TypeOne(value); break;
  }
}

uint8_t WDStatusRead() {
  uint8_t index = (SelectedHasDisk() && IndexCounter < IndexWidth) ? 0x02 : 0;
  if (TrdosTrap)
    W.Status ^= 0x02;
  else
    W.Status |= index;
  uint8_t value = W.Status;
  if (W.StatusZeroOnce) {
    value = 0;
    W.StatusZeroOnce = 0;
  }
  if (W.StatusCountdown > 0) {
    value = W.StatusCountdown == 2 ? 0x02 : 0;
    W.StatusCountdown--;
  }
  if (W.StatusOverride) {
    value = 0x64;
    W.StatusOverride = 0;
  }
  if (TrdosTrap && MainCpu.PC == TrapWaitLoopPc) {
    // Skip the wait loop: return to its caller (or to the no-disk exit)
    // once the two-byte IN has advanced PC.
    RegHi(MainCpu.BC) = 0;
    if (SelectedHasDisk()) {
      RegLo(MainCpu.AF) = 2;
      MainCpu.PC = (PopWord() - 2u) & 0xFFFF;
    } else {
      RegLo(MainCpu.AF) = 0;
      MainCpu.PC = TrapNoDiskPc;
    }
  }
  return value;
}

void WDTrackWrite(uint8_t value) {
  if (!(W.Status & 0x01))
    W.Track = value;
}
uint8_t WDTrackRead() { return W.Track; }

void WDSectorWrite(uint8_t value) {
  if (!(W.Status & 0x01))
    W.Sector = value;
}
uint8_t WDSectorRead() { return W.Sector; }

uint8_t WDDataRead() {
  if (W.Reading) {
    const uint8_t *byte = SectorByte(W.BytePos);
    W.Data = byte ? *byte : 0;
    W.BytePos++;
    if (ReadSlower) {
      MainCpu.Tacts += 120;
      SyncAccumulator -= static_cast<int32_t>(TactCostTable[120]);
    }
    if (W.BytePos >= 256 && W.MultiRead && W.Sector < 16) {
      W.Sector++;
      W.BytePos = 0;
    }
    if (W.BytePos >= 256) {
      EndTransfer();
      W.Reading = 0;
    } else {
      MoreToCome();
    }
  } else if (W.ReadingId) {
    W.Data = (!W.NotFound && W.BytePos < 6) ? W.IdField[W.BytePos] : 0;
    W.BytePos++;
    if (W.BytePos >= 6) {
      EndTransfer();
      W.ReadingId = 0;
    } else {
      MoreToCome();
    }
  }
  return W.Data;
}

void WDDataWrite(uint8_t value) {
  W.Data = value;
  if (!W.Writing)
    return;
  DriveModified[W.Drive & 3] = 1;
  if (uint8_t *byte = SectorByte(W.WritePos))
    *byte = value;
  W.WritePos++;
  if (W.WritePos >= 256 && W.MultiWrite && W.Sector < 16) {
    W.Sector++;
    W.WritePos = 0;
  }
  if (W.WritePos >= 256) {
    EndTransfer();
    W.Writing = 0;
  } else {
    MoreToCome();
  }
}

void ReleaseDriveImage(uint8_t drive) {
  drive &= 3;
  if (drive == (W.Drive & 3) && (W.Reading || W.ReadingId || W.Writing))
    AbortTransfer();
  DriveImage[drive].reset();
  DriveInserted[drive] = 0;
}

void ApplyTrdosTrap(bool on, bool restoreRom) {
  if (on) {
    MemoryBanks[TrdosRomPatchA] = 0xC9;
    MemoryBanks[TrdosRomPatchB] = 0xC9;
    IndexPeriod = 3;
    IndexWidth = 2;
  } else {
    if (restoreRom) {
      MemoryBanks[TrdosRomPatchA] = 0x0D;
      MemoryBanks[TrdosRomPatchB] = 0xC8;
    }
    IndexPeriod = 300;
    IndexWidth = 5;
  }
}
