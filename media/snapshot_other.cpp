// The small 48K formats: SP, SIT, ACH and PRG. Each is a fixed header of
// registers (described by a field table) followed by memory.
#include <cstring>

#include "cpu/z80_core.h"
#include "frontend/text_screen.h"
#include "machine/beeper_writers.h"
#include "machine/file_helpers.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "media/snapshot_io.h"
#include "media/snapshots.h"

// Returned by the SP and PRG loaders before they touch the machine. LoadWith compares by content
// and stays silent on this text, giving just false, while other errors get a message box.
const char *const SnapSignatureMissing = "the file does not carry the format's signature";

namespace {

// Register fields of the headers: single registers are bytes, pairs words.
enum class Field : uint8_t {
  A, F, B, C, D, E, H, L, AAlt, FAlt, BAlt, CAlt, DAlt, EAlt, HAlt, LAlt, R, I, // bytes
  BC, DE, HL, BCAlt, DEAlt, HLAlt, IX, IY, SP, PC,                             // words
};

struct FieldAt {
  uint16_t Offset;
  Field What;
};

// Picks byte n of a cell in host memory order. AF packs four registers into one cell: A is byte 0,
// F byte 1, and the alternate A and F bytes 2 and 3. On a little-endian host this agrees with the
// shifts in the SNA code.
uint8_t &CellByte(uint32_t &cell, int n) { return reinterpret_cast<uint8_t *>(&cell)[n]; }

// Gives the address of a single register inside MainCpu, or null for the word fields and for R. R
// has no entry because loading it must go through StoreR, so callers have to handle R and the
// words before they dereference the result.
uint8_t *ByteField(Field f) {
  switch (f) {
  case Field::A: return &CellByte(MainCpu.AF, 0);
  case Field::F: return &CellByte(MainCpu.AF, 1);
  case Field::AAlt: return &CellByte(MainCpu.AF, 2);
  case Field::FAlt: return &CellByte(MainCpu.AF, 3);
  case Field::B: return &RegHi(MainCpu.BC);
  case Field::C: return &RegLo(MainCpu.BC);
  case Field::D: return &RegHi(MainCpu.DE);
  case Field::E: return &RegLo(MainCpu.DE);
  case Field::H: return &RegHi(MainCpu.HL);
  case Field::L: return &RegLo(MainCpu.HL);
  case Field::BAlt: return &RegHi(MainCpu.BCAlt);
  case Field::CAlt: return &RegLo(MainCpu.BCAlt);
  case Field::DAlt: return &RegHi(MainCpu.DEAlt);
  case Field::EAlt: return &RegLo(MainCpu.DEAlt);
  case Field::HAlt: return &RegHi(MainCpu.HLAlt);
  case Field::LAlt: return &RegLo(MainCpu.HLAlt);
  case Field::I: return &RegLo(MainCpu.I);
  default: return nullptr;
  }
}

// Null here means "not a word": LoadFields and SaveFields use it to tell two-byte fields from
// one-byte ones. A new pair in Field needs a case here, or it would fall through to ByteField and
// its null.
uint32_t *WordField(Field f) {
  switch (f) {
  case Field::BC: return &MainCpu.BC;
  case Field::DE: return &MainCpu.DE;
  case Field::HL: return &MainCpu.HL;
  case Field::BCAlt: return &MainCpu.BCAlt;
  case Field::DEAlt: return &MainCpu.DEAlt;
  case Field::HLAlt: return &MainCpu.HLAlt;
  case Field::IX: return &MainCpu.IX;
  case Field::IY: return &MainCpu.IY;
  case Field::SP: return &MainCpu.SP;
  case Field::PC: return &MainCpu.PC;
  default: return nullptr;
  }
}

// Copies each table entry from the header into the CPU. A word replaces the whole 32-bit cell and
// so clears its upper half, while a byte changes only its own part of a cell. Fields beyond the
// end of a short file load as 0, because SnapView reads them so.
template <size_t N> void LoadFields(const SnapView &v, const FieldAt (&table)[N]) {
  for (const FieldAt &e : table) {
    if (e.What == Field::R)
      StoreR(v.U8(e.Offset));
    else if (uint32_t *w = WordField(e.What))
      *w = v.U16(e.Offset);
    else
      *ByteField(e.What) = v.U8(e.Offset);
  }
}

template <size_t N> void SaveFields(std::vector<uint8_t> &f, const FieldAt (&table)[N]) {
  for (const FieldAt &e : table) {
    if (e.What == Field::R)
      f[e.Offset] = static_cast<uint8_t>(MainCpu.R);
    else if (uint32_t *w = WordField(e.What))
      PutU16(f, e.Offset, *w);
    else
      f[e.Offset] = *ByteField(e.What);
  }
}

// Offsets 0-5 hold the signature, length and start address, 34 the border and 36 the status word;
// the load and save code handles those itself. Words are low byte first, so BC = 0x1234 is stored
// as 34 at offset 6 and 12 at offset 7.
constexpr FieldAt SpFields[] = {
    {6, Field::BC},     {8, Field::DE},     {10, Field::HL},    {12, Field::F},   {13, Field::A},   {14, Field::IX},
    {16, Field::IY},    {18, Field::BCAlt}, {20, Field::DEAlt}, {22, Field::HLAlt}, {24, Field::FAlt}, {25, Field::AAlt},
    {26, Field::R},     {27, Field::I},     {28, Field::SP},    {30, Field::PC},
};
// Bytes 26 (interrupt mode and enable) and 27 (border) are left to the load and save code.
constexpr FieldAt SitFields[] = {
    {0, Field::BC},  {2, Field::DE},  {4, Field::HL},     {6, Field::F},      {7, Field::A},      {8, Field::IX},
    {10, Field::IY}, {12, Field::SP}, {14, Field::PC},    {16, Field::R},     {17, Field::I},     {18, Field::BCAlt},
    {20, Field::DEAlt}, {22, Field::HLAlt}, {24, Field::FAlt}, {25, Field::AAlt},
};
// ACH keeps its 8-bit registers in 4-byte slots.
constexpr FieldAt AchFields[] = {
    {0, Field::A},      {4, Field::F},      {8, Field::B},      {12, Field::C},     {16, Field::D},   {20, Field::E},
    {24, Field::H},     {28, Field::L},     {32, Field::PC},    {40, Field::SP},    {148, Field::R},  {190, Field::I},
    {236, Field::AAlt}, {237, Field::FAlt}, {240, Field::BAlt}, {241, Field::CAlt}, {244, Field::DAlt}, {245, Field::EAlt},
    {246, Field::HAlt}, {247, Field::LAlt}, {248, Field::IX},   {252, Field::IY},
};
// PRG: AF, R and PC live in the stack frame, not here.
constexpr FieldAt PrgFields[] = {
    {220, Field::IY},    {222, Field::IX}, {224, Field::DEAlt}, {226, Field::BCAlt}, {228, Field::HLAlt}, {230, Field::FAlt},
    {231, Field::AAlt},  {232, Field::DE}, {234, Field::BC},    {236, Field::HL},    {239, Field::I},     {240, Field::SP},
};

constexpr size_t SpHeader = 38;
// The length field has 16 bits, so no SP file can use more than 38 + 65535 = 65573 bytes.
constexpr size_t SpLimit = SpHeader + 0xFFFF;
constexpr size_t SpSaveSize = SpHeader + 0xC000;
constexpr size_t SitRom = 28;
// The RAM follows a 16 KB ROM copy: 28 + 16384 = 16412, and 49152 bytes of RAM bring the file to
// 65564.
constexpr size_t SitRam = 16412;
constexpr size_t SitSize = 65564;
constexpr size_t AchRom = 256;
// Same scheme as SIT after a 256-byte header: 256 + 16384 = 16640, plus 49152 gives 65792.
constexpr size_t AchRam = 16640;
constexpr size_t AchSize = 65792;
constexpr size_t PrgRam = 256;
constexpr size_t PrgSize = 49408;
constexpr uint8_t PrgSignature[3] = {0x61, 0x35, 0x03};
constexpr uint16_t PrgFrameLow = 0x4000; // the six-byte frame lies in 4000-FFFF
// A frame at FFFA covers FFFA-FFFF, so its sixth byte is the last one of RAM.
constexpr uint16_t PrgFrameHigh = 0xFFFA;

// Writes through the current memory map, so SetMap48K has to come first. The counter is 32 bits
// wide because a 16-bit one would wrap from FFFF to 0 and the loop would never end.
void RamFrom(const SnapView &v, size_t offset) {
  for (uint32_t a = 0x4000; a <= 0xFFFF; ++a)
    MemWriteByte(static_cast<uint16_t>(a), v.U8(offset + a - 0x4000));
}

// Reads through the map, so the image holds what the CPU sees at 4000-FFFF at this moment,
// whichever pages are there. f must hold offset + 49152 bytes.
void RamTo(std::vector<uint8_t> &f, size_t offset) {
  for (uint32_t a = 0x4000; a <= 0xFFFF; ++a)
    f[offset + a - 0x4000] = MemReadByte(static_cast<uint16_t>(a));
}

// Copies bank 9 directly from the bank array, so the ROM area of the file doesn't depend on what
// is mapped at 0000. The SIT and ACH loaders skip this area.
void Rom48To(std::vector<uint8_t> &f, size_t offset) {
  std::memcpy(&f[offset], &MemoryBanks[9 * BankSize], BankSize);
}

void SetIff(bool on) { MainCpu.IFF1 = MainCpu.IFF2 = on ? 1 : 0; }

// Reads at most limit bytes; the rest of a longer file is not looked at.
// False (through RefuseFile) when the file does not open.
bool ReadWhole(const std::string &name, size_t limit, std::vector<uint8_t> &file) {
  RecordFile f;
  AssignFile(f, name);
  if (!OpenForReadOrRefuse(f, 1, name))
    return false;
  FileReadAll(f, file, limit);
  CloseFile(f);
  return true;
}

using ImageLoader = std::string (*)(const std::vector<uint8_t> &, const SnapshotPrepare &);

// The loaders report success as an empty string. The name is added to the message here, since they
// see only the bytes.
bool LoadWith(const std::string &name, size_t limit, ImageLoader load, const SnapshotPrepare &prepare) {
  std::vector<uint8_t> file;
  if (!ReadWhole(name, limit, file))
    return false;
  std::string error = load(file, prepare);
  if (!error.empty() && error != SnapSignatureMissing)
    SnapshotMessage(error + ": " + name);
  return error.empty();
}

} // namespace

std::string LoadSPImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare) {
  const SnapView v(file);
  if (v.U8(0) != 'S' || v.U8(1) != 'P')
    return SnapSignatureMissing;
  StartSnapshotLoad(prepare);
  // The map is set before the memory loop below, which writes through it.
  SetMap48K();
  LoadFields(v, SpFields);
  const uint16_t status = v.U16(36);
  SetIff(status & 1);
  // Bit 1 chooses between IM 2 and IM 1, then bit 3 overrides both with IM 0. Status 3 gives
  // interrupts on and IM 2; status 8 gives interrupts off and IM 0.
  MainCpu.IM = (status & 2) ? 2 : 1;
  if (status & 8)
    MainCpu.IM = 0;
  SetBorderColour(v.U8(34));
  const uint16_t length = v.U16(2);
  const uint16_t start = v.U16(4);
  // The address wraps at 64 KB: with start FFFF, the second byte goes to 0000. A length of 0
  // writes nothing, and bytes missing from the file are written as 0.
  for (uint32_t k = 0; k < length; ++k)
    MemWriteByte(static_cast<uint16_t>(start + k), v.U8(SpHeader + k));
  MainCpu.Tacts = 0;
  return "";
}

// SIT has no signature to test, so no input gives an error here. The ROM copy in the file is not
// read; the machine keeps the ROM that SetMap48K selects.
std::string LoadSITImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare) {
  const SnapView v(file);
  StartSnapshotLoad(prepare);
  SetMap48K();
  LoadFields(v, SitFields);
  MainCpu.IM = v.U8(26) & 2;
  SetIff(v.U8(26) & 1);
  SetBorderColour(v.U8(27));
  RamFrom(v, SitRam);
  return "";
}

std::string LoadACHImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare) {
  const SnapView v(file);
  StartSnapshotLoad(prepare);
  SetMap48K();
  LoadFields(v, AchFields);
  MainCpu.IM = v.U8(164) & 3;
  // Any non-zero byte turns both flip-flops on; SaveACHImage writes FF.
  SetIff(v.U8(191) != 0);
  SetBorderColour(v.U8(156));
  RamFrom(v, AchRam);
  return "";
}

std::string LoadPRGImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare) {
  const SnapView v(file);
  for (size_t i = 0; i < 3; ++i)
    if (v.U8(11 + i) != PrgSignature[i])
      return SnapSignatureMissing;
  // Checked before StartSnapshotLoad so that a refused file leaves the machine as it was. The
  // range also keeps the frame inside the image: SP = FFFA gives frame offset 49402, and its last
  // byte, 49407, is the last of a full-size file.
  const uint16_t sp = v.U16(240);
  if (sp < PrgFrameLow || sp > PrgFrameHigh)
    return "PRG file is corrupted: its stack frame lies outside RAM";
  StartSnapshotLoad(prepare);
  SetMap48K();
  LoadFields(v, PrgFields);
  SetIff(v.U8(238) != 0);
  RamFrom(v, PrgRam);
  MainCpu.Tacts = 0;
  // The saved SP points at a six-byte frame in the RAM image. SP = 8000 gives 256 + 0x4000 =
  // 16640, so R is at 16641, F at 16642, A at 16643 and PC at 16644.
  const size_t frame = PrgRam + sp - 0x4000;
  StoreR(v.U8(frame + 1));
  CellByte(MainCpu.AF, 1) = v.U8(frame + 2);
  CellByte(MainCpu.AF, 0) = v.U8(frame + 3);
  MainCpu.PC = v.U16(frame + 4);
  // Steps over the frame, giving back the SP the program had before the save.
  MainCpu.SP = static_cast<uint16_t>(sp + 6);
  // No interrupt mode is read from the file, so it is inferred from PC: 1 when execution stands in
  // ROM, 2 when in RAM.
  MainCpu.IM = MainCpu.PC < 0x4000 ? 1 : 2;
  return "";
}

bool LoadSP(const std::string &name, const SnapshotPrepare &prepare) {
  return LoadWith(name, SpLimit, LoadSPImage, prepare);
}
bool LoadSIT(const std::string &name, const SnapshotPrepare &prepare) {
  return LoadWith(name, SitSize, LoadSITImage, prepare);
}
bool LoadACH(const std::string &name, const SnapshotPrepare &prepare) {
  return LoadWith(name, AchSize, LoadACHImage, prepare);
}
bool LoadPRG(const std::string &name, const SnapshotPrepare &prepare) {
  return LoadWith(name, PrgSize, LoadPRGImage, prepare);
}

std::vector<uint8_t> SaveSPImage() {
  FoldRCounter();
  std::vector<uint8_t> f(SpSaveSize, 0);
  f[0] = 'S';
  f[1] = 'P';
  PutU16(f, 2, 0xC000);
  PutU16(f, 4, 0x4000);
  SaveFields(f, SpFields);
  f[34] = BorderColour & 7;
  // With IFF1 set, bits 0 and 2 are written, though LoadSPImage tests only bit 0. Interrupts on in
  // IM 2 give 5 + 2 = 7.
  PutU16(f, 36, (MainCpu.IFF1 ? 5 : 0) + (MainCpu.IM == 2 ? 2 : 0));
  RamTo(f, SpHeader);
  return f;
}

std::vector<uint8_t> SaveSITImage() {
  FoldRCounter();
  std::vector<uint8_t> f(SitSize, 0);
  SaveFields(f, SitFields);
  f[26] = static_cast<uint8_t>((MainCpu.IM == 2 ? 2 : 0) + (MainCpu.IFF2 ? 1 : 0));
  f[27] = BorderColour & 7;
  Rom48To(f, SitRom);
  RamTo(f, SitRam);
  return f;
}

std::vector<uint8_t> SaveACHImage() {
  FoldRCounter();
  std::vector<uint8_t> f(AchSize, 0);
  SaveFields(f, AchFields);
  f[156] = BorderColour & 7;
  f[164] = MainCpu.IM;
  f[191] = MainCpu.IFF1 ? 0xFF : 0x00;
  Rom48To(f, AchRom);
  RamTo(f, AchRam);
  return f;
}

std::vector<uint8_t> SavePRGImage(const std::string &snapName) {
  FoldRCounter();
  // The subtraction wraps in 16 bits. SP = 0 gives FFFA, which fits below the top of memory, while
  // SP = 3 gives FFFD and SP = 4005 gives 3FFF, and both are refused with an empty image.
  const uint16_t frame = static_cast<uint16_t>(MainCpu.SP - 6);
  if (frame < PrgFrameLow || frame > PrgFrameHigh)
    return {};
  std::vector<uint8_t> f(PrgSize, 0);
  for (size_t i = 0; i < 10 && i < snapName.size(); ++i)
    f[i] = static_cast<uint8_t>(snapName[i]);
  std::memcpy(&f[11], PrgSignature, 3);
  SaveFields(f, PrgFields);
  // Must follow SaveFields, which has just put the real SP here; the file needs the address of the
  // frame.
  PutU16(f, 240, frame);
  f[238] = MainCpu.IFF1 ? 4 : 0;
  RamTo(f, PrgRam);
  // The frame goes into the file's RAM image only; the machine keeps its stack.
  const size_t at = PrgRam + frame - 0x4000;
  // Written after RamTo, which would otherwise overwrite the frame with the old RAM contents.
  // LoadPRGImage skips this first byte and takes the interrupt state from offset 238.
  f[at] = MainCpu.IFF2 ? 4 : 0;
  f[at + 1] = static_cast<uint8_t>(MainCpu.R);
  f[at + 2] = CellByte(MainCpu.AF, 1);
  f[at + 3] = CellByte(MainCpu.AF, 0);
  PutU16(f, at + 4, MainCpu.PC);
  return f;
}

// The result can be dropped here because WriteSnapshotFile has already shown any failure.
void SaveSP(const std::string &name) { WriteSnapshotFile(name, SaveSPImage()); }
void SaveSIT(const std::string &name) { WriteSnapshotFile(name, SaveSITImage()); }
void SaveACH(const std::string &name) { WriteSnapshotFile(name, SaveACHImage()); }

void SavePRG(const std::string &name) {
  std::vector<uint8_t> image = SavePRGImage(LastSnapName);
  // An empty image is the sign that the frame didn't fit; no file is written then.
  if (image.empty()) {
    SnapshotMessage("Can't save " + name + ": the stack frame would lie outside RAM");
    return;
  }
  WriteSnapshotFile(name, image);
}
