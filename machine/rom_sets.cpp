/*
 * Turns a model name into a loaded machine. LoadModelRoms finds the name in a table, checks the
 * model's files, copies them into the memory banks, the General Sound memory and the CMOS, and
 * only then sets the machine family. The Scorpion ROM takes two steps: loading keeps the whole
 * image on the heap, and SplitScorpionRom must follow to deal one half into the banks and free it.
 * The ROM disk and the boot file names are handled apart from the models, and a file missing there
 * is fatal.
 */
#include "machine/rom_sets.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/cmos_clock.h"
#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/settings.h"
#include "sound/gs_memory.h"

uint32_t ScorpionRomKB = 0;
// Allocated by LoadPiece at the full 512 KB whatever the file size, freed and set to null by
// SplitScorpionRom.
uint8_t *ScorpionRomImage = nullptr;
uint8_t ScorpionRomBank = 0;
// WritePortEFF7 maps the ROM disk only while this is set.
uint8_t RomDiskLoaded = 0;
std::string BootSnaName;
std::string BootSna2Name;
std::string BootTapeName;
std::string BootTape48Name;

namespace {

constexpr int32_t ScorpionImageBytes = 512 * 1024;
constexpr int32_t GSRomBytes = 32768;
constexpr int32_t CmosBytes = 64;

enum PieceKind : uint8_t {
  PieceRom,      // 16 KB pages into the listed banks
  PieceTrdosRom, // the same, optional while BETA128 is off
  PieceGsRom,    // 32 KB into the card's memory, optional while GS is off
  PieceCmos,     // 64 bytes into the CMOS clock, created when missing
  PieceScorpion, // scorpion.rom, 64 to 512 KB, held until SplitScorpionRom
};

struct RomPiece {
  PieceKind kind;
  const char *file;
  // The order is that of the file, not of the banks: profi.rom puts its first 16 KB into bank 70
  // and its last into bank 9.
  int8_t banks[4]; // 16 KB pages of the file in order; -1 ends the list
};

struct ModelRoms {
  const char *name;
  uint8_t family;
  int16_t sinclairModel; // -1: left as it is
  RomPiece pieces[4];    // file null ends the list
};

const RomPiece kGs = {PieceGsRom, "gs104.rom", {-1, -1, -1, -1}};
const RomPiece kCmos = {PieceCmos, "cmos.dat", {-1, -1, -1, -1}};
const RomPiece kBeta = {PieceTrdosRom, "beta128.rom", {10, -1, -1, -1}};
const RomPiece kEnd = {PieceRom, nullptr, {-1, -1, -1, -1}};

// In the order the names are compared; files in the order they are read.
const ModelRoms kModels[] = {
    {"KAY", FamilyKay1024, -1, {{PieceRom, "kay1024.rom", {8, 9, 10, 12}}, kGs, kCmos, kEnd}},
    {"128K", FamilySinclair, Model128K, {{PieceRom, "128.rom", {8, 9, -1, -1}}, kBeta, kEnd, kEnd}},
    {"48K", FamilySinclair, Model48K, {{PieceRom, "48.rom", {9, -1, -1, -1}}, kBeta, kEnd, kEnd}},
    {"KOM~", FamilySinclair, ModelKom, {{PieceRom, "k_v2_5.rom", {9, -1, -1, -1}}, kEnd, kEnd, kEnd}},
    {"16K", FamilySinclair, Model16K, {{PieceRom, "48.rom", {9, -1, -1, -1}}, kBeta, kEnd, kEnd}},
    {"+2", FamilySinclair, ModelPlus2, {{PieceRom, "plus2.rom", {8, 9, -1, -1}}, kBeta, kEnd, kEnd}},
    {"+3", FamilySinclair, ModelPlus3, {{PieceRom, "plus3.rom", {8, 12, 13, 9}}, kBeta, kEnd, kEnd}},
    {"PENT", FamilyPentagon, -1,
     {{PieceRom, "pentagon.rom", {8, 9, -1, -1}}, {PieceTrdosRom, "trdos.rom", {10, -1, -1, -1}}, kGs, kCmos}},
    {"SCORP", FamilyScorpion, -1, {kGs, {PieceScorpion, "scorpion.rom", {-1, -1, -1, -1}}, kCmos, kEnd}},
    {"PROF", FamilyProfi, -1, {{PieceRom, "profi.rom", {70, 10, 8, 9}}, kGs, kCmos, kEnd}},
};

// {8, 9, -1, -1} counts 2. The General Sound, CMOS and Scorpion pieces count 0, so their sizes
// have to come from elsewhere.
int PageCount(const RomPiece &p) {
  int n = 0;
  while (n < 4 && p.banks[n] >= 0)
    ++n;
  return n;
}

// Size of a regular file, -1 when it cannot be read.
int64_t ReadableSize(const std::string &path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || !FileReadable(path))
    return -1;
  return st.st_size;
}

// A file shorter than count is a failure, though dest may already be partly overwritten; bytes
// beyond count are ignored.
bool ReadBytes(const std::string &path, uint8_t *dest, size_t count) {
  std::FILE *f = std::fopen(path.c_str(), "rb");
  if (!f)
    return false;
  size_t got = std::fread(dest, 1, count, f);
  std::fclose(f);
  return got == count;
}

void Refuse(const std::string &text, RomFailureKind failure) {
  if (failure == RomsFatal)
    FatalError(text);
  ShowMessageBox("ERROR", text);
}

// Depends on the settings at the time of the call, so BetaEnabled and GSEnabled must be final
// before a model is loaded.
bool Optional(const RomPiece &p) {
  return (p.kind == PieceTrdosRom && !BetaEnabled) || (p.kind == PieceGsRom && !GSEnabled);
}

// Every file of the model is checked before anything is loaded, so a refused
// switch leaves the running machine as it was. Empty text: all is well.
std::string CheckPieces(const ModelRoms &m) {
  for (const RomPiece &p : m.pieces) {
    if (!p.file)
      break;
    // The clock file is never a reason to refuse: LoadPiece creates it when missing and accepts a
    // short one.
    if (p.kind == PieceCmos)
      continue;
    const std::string path = ProgramDir + p.file;
    const int64_t size = ReadableSize(path);
    if (size < 0) {
      // Only absence is forgiven. An optional file that is there but too short still refuses the
      // model.
      if (Optional(p))
        continue;
      return CantLoadText(path);
    }
    int64_t need = p.kind == PieceGsRom ? GSRomBytes : int64_t{BankSize} * PageCount(p);
    if (p.kind == PieceScorpion) {
      // Rounds down, so a file of 65600 bytes counts as 64 KB and its last 64 bytes are not read.
      const int64_t kb = size / 1024;
      if (kb != 64 && kb != 128 && kb != 256 && kb != 512)
        return " Unknow size of scorpion.rom: should be 64K,128K,256K or 512K";
      need = kb * 1024;
    }
    if (size < need)
      return CantLoadText(path) + ": shorter than " + std::to_string(need) + " bytes";
  }
  return {};
}

// Each successful case returns true; a break means a failed read and falls through to the error
// text at the end.
bool LoadPiece(const RomPiece &p, std::string &failed) {
  const std::string path = ProgramDir + p.file;
  switch (p.kind) {
  case PieceRom:
  case PieceTrdosRom: {
    const int n = PageCount(p);
    if (ReadableSize(path) < 0) { // optional and absent
      // Filled with 0xFF so that no ROM of the previous model stays in these banks.
      for (int i = 0; i < n; ++i)
        std::memset(&MemoryBanks[p.banks[i] * BankSize], 0xFF, BankSize);
      return true;
    }
    // Read into a buffer first because the banks need not be neighbours (plus3.rom goes to 8, 12,
    // 13, 9), and so that a failed read leaves them untouched.
    std::vector<uint8_t> data(static_cast<size_t>(n) * BankSize);
    if (!ReadBytes(path, data.data(), data.size()))
      break;
    for (int i = 0; i < n; ++i)
      std::memcpy(&MemoryBanks[p.banks[i] * BankSize], &data[static_cast<size_t>(i) * BankSize], BankSize);
    return true;
  }
  case PieceGsRom:
    if (ReadableSize(path) < 0) {
      std::memset(GSMemoryBanks, 0xFF, GSRomBytes);
      return true;
    }
    if (!ReadBytes(path, GSMemoryBanks, GSRomBytes))
      break;
    return true;
  case PieceCmos: {
    CreateCmosFileIfMissing();
    uint8_t cmos[CmosBytes] = {};
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
      // A short or unreadable file leaves the rest of the clock at zero.
      (void)std::fread(cmos, 1, sizeof cmos, f);
      std::fclose(f);
    }
    std::memcpy(CmosRam, cmos, sizeof cmos);
    return true;
  }
  case PieceScorpion: {
    // Should the file have vanished since the check, -1 / 1024 gives 0 and the read below fails on
    // opening it.
    const int64_t kb = ReadableSize(path) / 1024;
    // An image that was loaded but not yet split is reused, which the fixed size allows.
    if (!ScorpionRomImage)
      ScorpionRomImage = new uint8_t[ScorpionImageBytes];
    // Beyond a smaller file the image reads as zeros.
    std::memset(ScorpionRomImage, 0, ScorpionImageBytes);
    if (!ReadBytes(path, ScorpionRomImage, static_cast<size_t>(kb) * 1024))
      break;
    ScorpionRomKB = static_cast<uint32_t>(kb);
    return true;
  }
  }
  failed = CantLoadText(path);
  return false;
}

} // namespace

bool FileReadable(const std::string &name) {
  struct stat st;
  // Directories are turned away first, since opening one for reading can succeed on some systems.
  if (stat(name.c_str(), &st) != 0 || S_ISDIR(st.st_mode))
    return false;
  std::FILE *f = std::fopen(name.c_str(), "rb");
  if (!f)
    return false;
  std::fclose(f);
  return true;
}

void OpenTextForRead(std::ifstream &file, const std::string &name) {
  file.open(name, std::ios::in | std::ios::binary);
  if (!file.is_open() || !FileReadable(name))
    FatalError(CantLoadText(name));
}

// The name must match exactly, case included. failureText replaces only the message for an unknown
// name; file problems keep their own text. False means that nothing has been loaded or switched.
bool LoadModelRoms(const std::string &modelName, const std::string &failureText, RomFailureKind failure) {
  const ModelRoms *model = nullptr;
  for (const ModelRoms &m : kModels)
    if (modelName == m.name) {
      model = &m;
      break;
    }
  if (!model) {
    Refuse(failureText.empty() ? "Unknown model \"" + modelName +
                                     "\": use one of KAY, 128K, 48K, KOM~, 16K, +2, +3, PENT, SCORP, PROF"
                               : failureText,
           failure);
    return false;
  }
  std::string problem = CheckPieces(*model);
  if (!problem.empty()) {
    Refuse(problem, failure);
    return false;
  }
  for (const RomPiece &p : model->pieces) {
    if (!p.file)
      break;
    // Only a file changed or removed since the check can fail here.
    if (!LoadPiece(p, problem))
      FatalError(problem);
  }
  // Set last, once all the pieces are in. Families other than the Sinclair leave SinclairModel
  // alone.
  MachineFamily = model->family;
  if (model->sinclairModel >= 0)
    SinclairModel = static_cast<uint8_t>(model->sinclairModel);
  return true;
}

// bank selects the 256 KB half, 0 or 1. A larger value copies nothing but still frees the image,
// and a second call finds no image and does nothing.
void SplitScorpionRom(uint8_t bank) {
  if (bank < 2 && ScorpionRomImage) {
    // Files under 512 KB have only zeros in the upper half, so the lower one is used.
    if (ScorpionRomKB < 512)
      bank = 0;
    const uint8_t *half = ScorpionRomImage + bank * 256 * 1024;
    static const int kBase[4] = {8, 71, 76, 81};
    // The third page of a group goes to offset 4 and the fourth to offset 2. Group 0 thus fills
    // banks 8, 9, 12 and 10, and bank 11 is not written.
    static const int kPageOffset[4] = {0, 1, 4, 2}; // page 3 of a group is skipped
    for (int g = 0; g < 4; ++g)
      for (int page = 0; page < 4; ++page)
        std::memcpy(&MemoryBanks[(kBase[g] + kPageOffset[page]) * BankSize],
                    half + (g * 4 + page) * BankSize, BankSize);
  }
  delete[] ScorpionRomImage;
  ScorpionRomImage = nullptr;
}

void LoadRomDisk() {
  const std::string name = "romdisk.rom";
  if (!FileReadable(name))
    FatalError(CantLoadText(name));
  // Bank 37 is the one WritePortEFF7 maps at 0000. The flag is set only after a full read, so a
  // partly filled bank is never announced.
  if (!ReadBytes(name, &MemoryBanks[37 * BankSize], BankSize))
    FatalError(CantLoadText(name) + ": shorter than " + std::to_string(BankSize) + " bytes");
  RomDiskLoaded = 1;
}

void CreateCmosFileIfMissing() {
  const std::string path = ProgramDir + "cmos.dat";
  if (FileReadable(path))
    return;
  // Where it cannot be made the clock simply starts from zeros.
  if (std::FILE *f = std::fopen(path.c_str(), "wbx")) {
    // The x in the mode makes the open fail when the file exists, so one that is there but
    // unreadable is not overwritten with zeros.
    const uint8_t zeros[CmosBytes] = {};
    std::fwrite(zeros, 1, sizeof zeros, f);
    std::fclose(f);
  }
}

namespace {

// An empty name leaves the target as it was. Otherwise the target receives the full path, and only
// after the file has proved readable.
void SetBootName(const std::string &name, std::string &target, const char *what) {
  if (name.empty())
    return;
  const std::string path = ProgramDir + name;
  if (!FileReadable(path))
    FatalError(std::string("Error: Incorrect file name of SNA ") + what + " file or file dosent exist");
  target = path;
}

} // namespace

void SetBootSna(const std::string &name) { SetBootName(name, BootSnaName, "boot"); }
void SetBoot2Sna(const std::string &name) { SetBootName(name, BootSna2Name, "boot2"); }
void SetBootTapeSna(const std::string &name) { SetBootName(name, BootTapeName, "boottape"); }
void SetBootTape48Sna(const std::string &name) { SetBootName(name, BootTape48Name, "boottape48"); }
