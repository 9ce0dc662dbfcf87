#include "machine/ide_disk.h"

#include <cstdio>

#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/settings.h"

IdeRegisters IdeRegs = {0, 0, 0, 0, 0, 0, IdeStatusReady, 0xFF, 0, 0, 0};
uint8_t HddIdentify[IdeSectorBytes];
uint8_t HddSectorBuffer[IdeMaxSectors * IdeSectorBytes];
RecordFile HddFile;
uint32_t HddRecordCount;

namespace {

constexpr uint8_t CmdReadSectors = 0x20;
constexpr uint8_t CmdReadSectorsNoRetry = 0x21;
constexpr uint8_t CmdIdentify = 0xEC;

bool IsRead(uint8_t command) { return command == CmdReadSectors || command == CmdReadSectorsNoRetry; }

// Geometry of the image; a setting of 0 takes the usual translation.
uint32_t Heads() { return HddHeads ? HddHeads : 16; }
uint32_t Sectors() { return HddSectors ? HddSectors : 63; }

// Sectors the latched count asks for: 0 means 256.
uint32_t SectorsAsked() { return IdeRegs.CountLatched ? IdeRegs.CountLatched : IdeMaxSectors; }

void CheckCylinder() {
  if (IdeRegs.Cylinder > 1023) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", IdeRegs.Cylinder);
    FatalError(std::string("CYL>1023!!!=") + hex);
  }
}

// Reads the addressed sectors into the buffer; false when they do not all
// lie inside the image (sector numbers start at 1).
bool ReadSectors(uint32_t count) {
  if (IdeRegs.Sector == 0 || !HddFile.Handle)
    return false;
  uint64_t lba = (static_cast<uint64_t>(IdeRegs.Cylinder) * Heads() + IdeRegs.Head) * Sectors() + IdeRegs.Sector - 1;
  if (lba + count > HddRecordCount)
    return false;
  if (!SeekByte(HddFile, static_cast<int64_t>(lba) * IdeSectorBytes))
    return false;
  return BlockRead(HddFile, HddSectorBuffer, static_cast<int32_t>(count)) == static_cast<int32_t>(count);
}

void StartCommand(uint8_t command) {
  IdeRegs.Command = command;
  if (IsRead(command)) {
    uint32_t count = SectorsAsked();
    IdeRegs.DataPos = 0;
    IdeRegs.LastSector = static_cast<uint8_t>(IdeRegs.Sector + count - 1);
    if (ReadSectors(count)) {
      IdeRegs.Status = IdeStatusTransfer;
      IdeRegs.DataWords = count * 256;
    } else {
      IdeRegs.Status = IdeStatusError;
      IdeRegs.DataWords = 0;
    }
  } else if (command == CmdIdentify) {
    IdeRegs.DataPos = 0;
    IdeRegs.Status = IdeStatusTransfer;
    IdeRegs.DataWords = 256;
  }
}

// The next word of the running transfer: its low byte, the high byte kept
// for port 11. Past the transfer the data port reads 0xFF and stays put.
uint8_t ReadDataLow() {
  bool read = IsRead(IdeRegs.Command);
  if (!read && IdeRegs.Command != CmdIdentify)
    return 0xFF;
  if (IdeRegs.DataPos >= IdeRegs.DataWords)
    return 0xFF;
  const uint8_t *source = read ? HddSectorBuffer : HddIdentify;
  uint8_t low = source[2 * IdeRegs.DataPos];
  IdeRegs.DataHigh = source[2 * IdeRegs.DataPos + 1];
  IdeRegs.DataPos += 1;
  if (read) {
    // Count shows the sectors after the one being read.
    int32_t left = static_cast<int32_t>(SectorsAsked()) - 1 - static_cast<int32_t>(IdeRegs.DataPos >> 8);
    IdeRegs.Count = static_cast<uint8_t>(left < 0 ? 0 : left);
    if (IdeRegs.DataPos == IdeRegs.DataWords) {
      IdeRegs.Status = IdeStatusReady;
      IdeRegs.Sector = IdeRegs.LastSector;
    }
  } else if (IdeRegs.DataPos == IdeRegs.DataWords) {
    IdeRegs.Status = IdeStatusReady;
  }
  return low;
}

} // namespace

void HddOpenImages() {
  HddCloseImage();
  AssignFile(HddFile, HddFileName);
  OpenForRead(HddFile, IdeSectorBytes, HddFileName);
  int64_t size = FileSizeBytes(HddFile);
  HddRecordCount = size > 0 ? static_cast<uint32_t>(size / IdeSectorBytes) : 0;
  RecordFile id;
  AssignFile(id, HddIdFileName);
  OpenForRead(id, IdeSectorBytes, HddIdFileName);
  int32_t got = BlockRead(id, HddIdentify, 1);
  CloseFile(id);
  if (got != 1)
    FatalError(CantLoadText(HddIdFileName));
}

void HddCloseImage() {
  CloseFile(HddFile);
  HddRecordCount = 0;
}

void IdeWriteRegister(uint8_t lo, uint8_t value) {
  switch (lo) {
  case 0x50:
    IdeRegs.Count = value;
    IdeRegs.CountLatched = value;
    break;
  case 0x70: IdeRegs.Sector = value; break;
  case 0x90:
    IdeRegs.Cylinder = static_cast<uint16_t>((IdeRegs.Cylinder & 0xFF00) | value);
    CheckCylinder();
    break;
  case 0xB0:
    IdeRegs.Cylinder = static_cast<uint16_t>((IdeRegs.Cylinder & 0x00FF) | (value << 8));
    CheckCylinder();
    break;
  case 0xD0: IdeRegs.Head = value & 0x0F; break;
  case 0xF0: StartCommand(value); break;
  default: break;
  }
}

uint8_t IdeReadRegister(uint8_t lo) {
  switch (lo) {
  case 0x10: return ReadDataLow();
  case 0x11:
    return (IsRead(IdeRegs.Command) || IdeRegs.Command == CmdIdentify) ? IdeRegs.DataHigh : 0xFF;
  case 0x50:
    // Before the first word the count reads one less, as the drive has
    // already taken the first sector.
    if (IsRead(IdeRegs.Command) && IdeRegs.Count == IdeRegs.CountLatched)
      return static_cast<uint8_t>(IdeRegs.Count - 1);
    return IdeRegs.Count;
  case 0x70: return IdeRegs.Sector;
  case 0xF0: return IdeRegs.Status;
  default: return 0xFF;
  }
}
