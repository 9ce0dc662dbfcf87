// The KAY1024's IDE hard disk, read-only from a raw image of 512-byte
// sectors: the task-file registers, read sectors (0x20/0x21) and identify
// (0xEC), data one 16-bit word at a time through ports 10 (low byte) and 11
// (high byte). No writes, no real drive, no timing. Emulation thread only.
#pragma once

#include <cstdint>
#include <string>

#include "machine/file_helpers.h"

constexpr uint8_t IdeStatusReady = 0x50;    // ready, seek complete
constexpr uint8_t IdeStatusTransfer = 0x58; // ... and data request
constexpr uint8_t IdeStatusError = 0x51;    // ready, seek complete, error: no such sector
constexpr int IdeSectorBytes = 512;
constexpr int IdeMaxSectors = 256; // a count of 0 asks for 256

struct IdeRegisters {
  uint8_t Sector;       // 1-based sector number
  uint8_t LastSector;   // Sector at the end of the running read
  uint8_t Count;        // sector count as the program reads it back
  uint8_t CountLatched; // sector count as written
  uint16_t Cylinder;    // 0-1023
  uint8_t Head;         // 0-15
  uint8_t Status;       // IdeStatus*
  uint8_t Command;      // last command, 0xFF before the first
  uint32_t DataPos;     // words transferred since the command
  uint8_t DataHigh;     // high byte of the last word read
  uint32_t DataWords;   // words the running command offers; reads past them give 0xFF
};

extern IdeRegisters IdeRegs;
extern uint8_t HddIdentify[IdeSectorBytes];                     // identify block from HDDIDFILE
extern uint8_t HddSectorBuffer[IdeMaxSectors * IdeSectorBytes]; // sectors of the running read
extern RecordFile HddFile;      // the open image, 512-byte records; no handle when none
extern uint32_t HddRecordCount; // whole 512-byte sectors in the image

// Opens HddFileName and reads the identify block from HddIdFileName; a file
// that cannot be read ends the program with " Can't load " and its name.
void HddOpenImages();
// Closes the image (tests, shutdown).
void HddCloseImage();

// Task-file writes by the port's low byte: 50 count, 70 sector, 90/B0
// cylinder low/high, D0 head, F0 command. A cylinder above 1023 is fatal.
void IdeWriteRegister(uint8_t lo, uint8_t value);
// Task-file reads: 10 data low, 11 data high, 50 count, 70 sector, F0 status.
uint8_t IdeReadRegister(uint8_t lo);
