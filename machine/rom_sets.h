// ROM sets of every model, the ROM disk, the boot snapshot names and two
// small file helpers. ROM images and "cmos.dat" live in the program folder
// (ProgramDir); "romdisk.rom" is looked up in the current folder.
// GUI thread at start-up; the emulation thread on a model change.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>

extern uint32_t ScorpionRomKB;      // size of scorpion.rom in KB: 64, 128, 256 or 512
extern uint8_t *ScorpionRomImage;   // 512 KB holding scorpion.rom until SplitScorpionRom; null otherwise
extern uint8_t ScorpionRomBank;     // [SCORPION] PROF512: 256 KB half of a 512 KB scorpion.rom in use
extern uint8_t RomDiskLoaded;       // "romdisk.rom" is in bank 37
extern std::string BootSnaName;     // [TRDOS] BOOT as a full path; empty: none
extern std::string BootSna2Name;    // [TRDOS] BOOT2
extern std::string BootTapeName;    // [TAPE] BOOTTAPE
extern std::string BootTape48Name;  // [TAPE] BOOTTAPE48

enum RomFailureKind : uint8_t {
  RomsFatal = 0,   // start-up: a missing ROM ends the program
  RomsRefuse = 1,  // model switch: a message, nothing changes, the machine goes on
};

// Loads the files of the model named ModelName ("KAY", "128K", "48K", "KOM~",
// "16K", "+2", "+3", "PENT", "SCORP", "PROF"; exact case) into their banks and
// sets MachineFamily (and SinclairModel for the Sinclair family). Every file
// is checked before any bank changes. With [TRDOS] BETA128 off (BetaEnabled)
// a missing "beta128.rom"/"trdos.rom" leaves bank 10 filled with 0xFF, and
// with GS off (GSEnabled) a missing "gs104.rom" leaves the card's ROM 0xFF.
// "cmos.dat" is created with 64 zero bytes when missing. An unknown name
// reports FailureText, or a text naming the model when that is empty.
// Returns false only in RomsRefuse mode, when the model was refused.
bool LoadModelRoms(const std::string &modelName, const std::string &failureText,
                   RomFailureKind failure = RomsFatal);
// Copies a 256 KB half of ScorpionRomImage into the Scorpion ROM banks and
// releases the image. Bank 2 or more copies nothing.
void SplitScorpionRom(uint8_t bank);
// "romdisk.rom" from the current folder into bank 37; missing is fatal.
void LoadRomDisk();
// "cmos.dat" of 64 zero bytes in the program folder when none is there.
void CreateCmosFileIfMissing();

// Boot snapshot setters: an empty name changes nothing; otherwise the file
// must be readable in the program folder, and its full path is kept.
void SetBootSna(const std::string &name);
void SetBoot2Sna(const std::string &name);
void SetBootTapeSna(const std::string &name);
void SetBootTape48Sna(const std::string &name);

// A regular file that can be opened for reading.
bool FileReadable(const std::string &name);
// Opens a text file for reading in full (binary, so 0x1A is data); fatal
// " Can't load " + name when it cannot be opened.
void OpenTextForRead(std::ifstream &file, const std::string &name);
