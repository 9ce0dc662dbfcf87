// The Beta 128 interface with its WD1793 controller, four drives and TR-DOS
// images. The controller is emulated at the level of its registers: a command
// acts on the selected drive's in-memory image at once, sector data moves
// through the data register one byte per access, and the status register is
// shaped by a few one-shot rules and an index pulse counted in line events.
// No rotating disk, no bit stream, no CRC, lost-data or timing errors, and no
// per-command timing (the READSLOWER charge aside). An optional trap mode lets
// the TR-DOS ROM skip its wait loops and move whole sectors in one step.
// Owned by the emulation thread; the GUI changes the drives (insert, eject,
// write protection) only while the emulation is paused.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "machine/memory_banks.h"
#include "media/zip_extract.h"

// ---- Controller and interface latch ----

struct WD1793Regs {
  uint8_t Status;       // bit 0 busy, 1 index, 2 track 0, 4 seek error/RNF, 5 head/write fault, 6 WP, 7 not ready
  uint8_t Command;      // last value written to the command register
  uint8_t Track;        // track register; also the head position of every drive
  uint8_t Sector;       // sector register, 1-16 addresses a sector
  uint8_t Data;         // data register; also the target of a seek
  uint8_t SysStatus;    // system port read: 0x80 INTRQ, 0x40 DRQ, other bits 0
  uint8_t Side[4];      // per drive: 1 = image side 0 (cylinder*2), 0 = image side 1
  uint8_t Drive;        // selected drive 0-3 (A-D)
  int32_t StepDir[4];   // per drive: direction of the last step, +1 or -1
  uint8_t Reading;      // a sector read transfer runs
  uint8_t ReadingId;    // a read-address transfer (6 bytes) runs
  uint8_t MultiRead;    // the running read came from a multi-sector command
  uint32_t BytePos;     // next byte of the running read: 0-255, or 0-5 for an address
  uint8_t Writing;      // a sector write transfer runs
  uint8_t MultiWrite;   // the running write came from a multi-sector command
  uint32_t WritePos;    // next byte of the running write, 0-255
  uint8_t NotFound;     // the addressed image track lies beyond the disk; transfers read 0
  uint32_t ImageTrack;  // image track of the running type II or III command
  uint8_t IdField[6];   // result of read address: track, side latch, sector, 1, 0, 0
  uint8_t StatusZeroOnce;  // the next status read returns 0
  uint8_t StatusCountdown; // 2: the next two status reads return 2 then 0
  uint8_t StatusOverride;  // the next status read returns 0x64
};

extern WD1793Regs WD1793;

extern uint16_t IndexCounter; // counts line events down from IndexPeriod, then reloads
extern uint16_t IndexPeriod;  // reload value: 300, or 3 in trap mode
extern uint16_t IndexWidth;   // the pulse shows while IndexCounter < IndexWidth: 5, or 2 in trap mode

// One line event's step of the index pulse (called by LineEvent). A counter
// at 0 (as WDReset leaves it) reloads too, so the pulse always runs.
inline void StepIndexCounter() {
  if (IndexCounter > 0)
    IndexCounter--;
  if (IndexCounter == 0)
    IndexCounter = IndexPeriod;
}

// The two TR-DOS ROM bytes (bank 10) that trap mode turns into RET.
constexpr uint32_t TrdosRomPatchA = 10 * BankSize + 0x3E01;
constexpr uint32_t TrdosRomPatchB = 10 * BankSize + 0x3F38;

// ---- Drives A-D ----

constexpr uint32_t DriveImageSize = 0xA6000;  // 166 image tracks of 16 x 256 bytes
constexpr uint32_t TrdFullSize = 0xA0000;     // an 80-cylinder double-sided TRD
constexpr uint8_t DiskType80x2 = 22;          // TR-DOS disk types (byte 0x8E3)
constexpr uint8_t DiskType40x2 = 23;
constexpr uint8_t DiskType80x1 = 24;
constexpr uint8_t DiskType40x1 = 25;

extern std::unique_ptr<uint8_t[]> DriveImage[4]; // DriveImageSize bytes, null when empty
extern uint8_t DriveInserted[4];       // an image is in the drive
extern uint8_t DriveBufferReady[4];    // managed by the TR-DOS menu before the first insert
extern uint8_t DriveModified[4];       // set by sector writes, cleared by load and save
extern int32_t DriveLastCylinder[4];   // highest cylinder: 79, 82 or 39
extern uint8_t DriveDiskType[4];       // 22-25
extern uint8_t DriveWriteProtect[4];   // writes are refused at the command
extern std::string DriveFileName[4];   // where a save writes the image
extern std::string DriveShowName[4];   // name shown in menus, at most 30 characters
extern std::string DriveLabel[4];      // disk label, 8 characters
// DriveFileName may be replaced without asking: it is the TRD this disk was
// loaded from, or a file the drive itself saved. 0 for SCL and ZIP disks.
extern uint8_t DriveOwnsFile[4];
// The archive a disk was taken from, empty for a plain file; never saved over.
extern std::string DriveArchive[4];

// Control names of the drive items in the main window's menu; their captions
// are "TRDOS Drive A: " + DriveShowName (B, C, D likewise).
extern const char *const DriveMenuItem[4];

// ---- Port registers ----

// Controller reset: registers, latch, side latches, one-shots; images stay.
void WDReset();
void BetaSysWrite(uint8_t value);
uint8_t BetaSysRead();
void WDCommand(uint8_t value);
uint8_t WDStatusRead();
void WDTrackWrite(uint8_t value);
uint8_t WDTrackRead();
void WDSectorWrite(uint8_t value);
uint8_t WDSectorRead();
void WDDataWrite(uint8_t value);
uint8_t WDDataRead();

// Frees the drive's image and empties it; a transfer running on the drive
// ends with INTRQ and status "not ready". EjectDisk and the loaders use it.
void ReleaseDriveImage(uint8_t drive);

// Trap mode's ROM patches and index pulse. on: the TR-DOS ROM bytes at 0x3E01
// and 0x3F38 become RET, the pulse 3/2. off: 300/5, and with restoreRom the
// bytes go back to 0x0D and 0xC8 (start-up leaves the ROM as loaded).
void ApplyTrdosTrap(bool on, bool restoreRom);

// ---- Disk images ----

// Loads a TRD into the drive (from ZipImageBuffer while ZipImageExt is set,
// name then being the archive); true once the disk is in. A file that cannot
// be read or holds an unsupported type byte goes through RefuseFile (fatal
// only on the command line) and the drive keeps what it held.
bool OpenTRD(const std::string &name, uint8_t drive);
// Builds a type-22 disk from an SCL or Hobeta file (or ZipImageBuffer); the
// same for a file that cannot be read.
bool OpenSCL(const std::string &name, uint8_t drive);
// The refusal text for a TRD of that type byte and size, empty when it loads.
std::string TrdFormatError(uint8_t type, uint64_t size);

// Bytes a save writes for the drive's disk type and last cylinder.
uint32_t TrdSaveSize(uint8_t drive);
// Asked before a save replaces a file the drive does not own; true = replace.
using ConfirmReplaceFn = bool (*)(const std::string &path);
// Writes the image's first TrdSaveSize bytes to DriveFileName through a
// temporary file and a rename, and clears DriveModified. A read-only file is
// left alone; a file the drive does not own is replaced only when confirm
// says so; the archive the disk came from is never written. True when saved.
bool SaveDriveImage(uint8_t drive, ConfirmReplaceFn confirm);
