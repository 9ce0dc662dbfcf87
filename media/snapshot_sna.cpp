// SNA snapshots: the 48K layout with PC on the stack, the 128K layout with
// its paging byte and remaining pages, and our Scorpion 256K layout.
#include <cstring>

#include "cpu/z80_core.h"
#include "machine/fatal_error.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "media/snapshot_io.h"
#include "media/snapshots.h"
#include "media/zip_extract.h"

namespace {

constexpr size_t SnaHeader = 27;
// The header and three 16 KB blocks come first: 27 + 3 * 16384 = 49179. The 48K layout ends there;
// the others add PC, the two port bytes and the remaining pages.
constexpr size_t SnaPc = 49179;
constexpr size_t Sna7FFD = 49181;
constexpr size_t SnaExtra = 49182; // TR-DOS byte, or 1FFD in the Scorpion layout
constexpr size_t SnaPages = 49183;

// Pages after the header block, in file order, before the page at C000 is
// left out: the 128K layout stops after the first six.
constexpr uint8_t SnaPageOrder[] = {0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
constexpr int SnaPageOrder128 = 6;

bool SizeAccepted(int64_t size) {
  return size == SnaSize48 || size == SnaSize128 || size == SnaSize128Rep || size == SnaSize256 ||
         size == SnaSize256Rep;
}

// Once SizeAccepted has passed, a size above SnaSize128Rep can only be one of the two 256K sizes.
// On other machines such a file is loaded as 128K and its further pages are not used.
bool ScorpionLayout(uint32_t size) { return MachineFamily == FamilyScorpion && size > SnaSize128Rep; }

// RAM page 0-7 in its own bank, Scorpion pages 8-15 in banks 13-20.
uint8_t SnaPageBank(uint8_t page) { return page < 8 ? page : static_cast<uint8_t>(page + 5); }

// The page a file puts at C000, from its 7FFD and extra bytes.
uint8_t FilePageAtC000(const SnapView &v, uint32_t size) {
  // Bits 0-2 of 7FFD give the page, and bit 4 of the extra byte adds 8 in the Scorpion layout.
  // 7FFD = 13 and 1FFD = 10 (hex) give page 3 + 8 = 11.
  uint8_t p = v.U8(Sna7FFD) & 7;
  if (ScorpionLayout(size) && (v.U8(SnaExtra) & 0x10))
    p = static_cast<uint8_t>(p + 8);
  return p;
}

// Counts the pages stored after the port bytes. Pages 2 and 5 aren't in the order list, since the
// first 48 KB has them already. So page 0 at C000 leaves five in a 128K file, while page 5 leaves
// all six.
int RemainingPageCount(bool scorpion, uint8_t pageAtC000) {
  int n = scorpion ? static_cast<int>(sizeof SnaPageOrder) : SnaPageOrder128;
  for (int i = 0; i < n; ++i)
    if (SnaPageOrder[i] == pageAtC000)
      return n - 1;
  return n;
}

// Leaves IFF1, IFF2 and PC to the caller, because the layouts keep them differently.
void HeaderToCpu(const SnapView &v) {
  MainCpu.I = v.U8(0);
  MainCpu.HLAlt = v.U16(1);
  MainCpu.DEAlt = v.U16(3);
  MainCpu.BCAlt = v.U16(5);
  MainCpu.HL = v.U16(9);
  MainCpu.DE = v.U16(11);
  MainCpu.BC = v.U16(13);
  MainCpu.IY = v.U16(15);
  MainCpu.IX = v.U16(17);
  StoreR(v.U8(20));
  // Packs A, F and the alternate A and F from the lowest byte up, the order CellByte relies on in
  // the small formats.
  MainCpu.AF = static_cast<uint32_t>(v.U8(22)) | static_cast<uint32_t>(v.U8(21)) << 8 |
               static_cast<uint32_t>(v.U8(8)) << 16 | static_cast<uint32_t>(v.U8(7)) << 24;
  MainCpu.SP = v.U16(23);
  MainCpu.IM = v.U8(25);
  BorderColour = v.U8(26) & 7;
}

// Goes straight to the bank array, so paging has no effect on where the data lands.
void CopyToBank(const SnapView &v, size_t offset, uint8_t bank) {
  v.Copy(offset, &MemoryBanks[static_cast<size_t>(bank) * BankSize], BankSize);
}

// Sinclair models without 7FFD paging keep their own map: the 128K map
// would put the absent 128K ROM at 0000.
bool UnpagedSinclair() {
  return MachineFamily == FamilySinclair && SinclairModel != Model128K && SinclairModel != ModelPlus2 &&
         SinclairModel != ModelPlus3;
}

// These names load without changing the caption. The comparison is exact, so upper-case letters
// don't match.
bool IsBootSnapshot(const std::string &part) {
  return part == "boottape.sna" || part == "boottape48.sna" || part == "boot.sna" || part == "boot2.sna";
}

} // namespace

void LoadSNA48(const std::vector<uint8_t> &file) {
  SnapView v(file);
  SetMap48K();
  HeaderToCpu(v);
  MainCpu.IFF1 = MainCpu.IFF2 = v.U8(19) != 0 ? 1 : 0;
  // The blocks at 4000, 8000 and C000 are banks 5, 2 and 0 of the 48K map.
  CopyToBank(v, SnaHeader, 5);
  CopyToBank(v, SnaHeader + BankSize, 2);
  CopyToBank(v, SnaHeader + 2 * BankSize, 0);
  // The return address is popped through the map once RAM is in, so any SP
  // gives a defined PC.
  PopPC();
  MainCpu.Tacts = 0;
}

void LoadSNA128(const std::vector<uint8_t> &file, uint32_t size) {
  SnapView v(file);
  const bool scorpion = ScorpionLayout(size);
  if (UnpagedSinclair())
    SetMap48K();
  else
    SetMap128K();
  HeaderToCpu(v);
  uint8_t ints = v.U8(19);
  if (scorpion) {
    // The Scorpion layout keeps the flip-flops apart: a value of 1 sets IFF1 alone. In the 128K
    // layout any non-zero value sets both.
    MainCpu.IFF1 = ints & 1;
    MainCpu.IFF2 = (ints >> 1) & 1;
  } else {
    MainCpu.IFF1 = MainCpu.IFF2 = ints != 0 ? 1 : 0;
  }
  // PC has its own field here, so nothing is popped and SP stays as loaded.
  MainCpu.PC = v.U16(SnaPc);
  ReplayPortOut(0x7FFD, v.U8(Sna7FFD));
  uint8_t atC000 = v.U8(Sna7FFD) & 7;
  if (scorpion) {
    ReplayPortOut(0x1FFD, v.U8(SnaExtra));
    if (Port1FFD & 0x10)
      atC000 = static_cast<uint8_t>(atC000 + 8);
  } else if (MachineFamily != FamilySinclair) {
    // Sinclair machines ignore this byte; on the others it decides whether bank 10 is mapped for
    // reading at 0000.
    if (v.U8(SnaExtra) != 0) {
      MapReadPage(0, 10);
      TrdosActive = 1;
    } else {
      TrdosActive = 0;
    }
  }
  CopyToBank(v, SnaHeader, 5);
  CopyToBank(v, SnaHeader + BankSize, 2);
  // With page 2 or 5 at C000 this fills the same bank a second time, and the later copy stays.
  CopyToBank(v, SnaHeader + 2 * BankSize, SnaPageBank(atC000));
  size_t offset = SnaPages;
  int n = scorpion ? static_cast<int>(sizeof SnaPageOrder) : SnaPageOrder128;
  for (int i = 0; i < n; ++i) {
    uint8_t page = SnaPageOrder[i];
    // This page came with the first 48 KB and isn't repeated in the file, so offset must not
    // advance for it.
    if (page == atC000)
      continue;
    CopyToBank(v, offset, SnaPageBank(page));
    offset += BankSize;
  }
}

std::string LoadSNAImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare) {
  const int64_t size = static_cast<int64_t>(file.size());
  if (!SizeAccepted(size))
    return "SNA file is corrupted";
  // The pages the paging bytes ask for must all be in the file.
  SnapView v(file);
  const uint32_t usize = static_cast<uint32_t>(size);
  if (size != SnaSize48) {
    // Page 5 at C000 needs six more pages, 49183 + 6 * 16384 = 147487 bytes. A shorter file is
    // refused here, before StartSnapshotLoad, so the running machine is untouched.
    int pages = RemainingPageCount(ScorpionLayout(usize), FilePageAtC000(v, usize));
    if (SnaPages + static_cast<size_t>(pages) * BankSize > file.size())
      return "SNA file is corrupted";
  }
  StartSnapshotLoad(prepare);
  if (size == SnaSize48)
    LoadSNA48(file);
  else
    LoadSNA128(file, usize);
  return "";
}

bool LoadSNA(const std::string &name, const SnapshotPrepare &prepare) {
  // Makes SnapRead start at the beginning of an unpacked ZIP member.
  ZipSnapReadPos = 0;
  RecordFile f;
  AssignFile(f, name);
  if (!TryOpenForRead(f, 1, name)) {
    ZipMemberExt.clear();
    return false;
  }
  int64_t size = ZipMemberExt.empty() ? FileSizeBytes(f) : static_cast<int64_t>(ZipSnapSize);
  std::vector<uint8_t> file;
  // The size is tested first, so a file of a wrong size isn't read at all; a read that ends early
  // fails the last comparison.
  bool whole = SizeAccepted(size) && SnapReadAll(f, file, SnaSize256Rep) && static_cast<int64_t>(file.size()) == size;
  CloseFile(f);
  std::string error = whole ? LoadSNAImage(file, prepare) : "SNA file is corrupted";
  // Cleared on every way out, or the next load would be taken for a ZIP member. It must stay set
  // until SnapReadAll is done.
  ZipMemberExt.clear();
  if (!error.empty()) {
    RefuseFile(error + ": " + name);
    return false;
  }
  std::string part = SnapshotFilePart(name);
  if (!IsBootSnapshot(part))
    SetSnapshotCaption(name);
  return true;
}

std::vector<uint8_t> SaveSNAImage() {
  FoldRCounter();
  const bool scorpion = MachineFamily == FamilyScorpion;
  const uint8_t page = CurrentRamPage & 7;
  const bool high = scorpion && (Port1FFD & 0x10);
  // Page 2 or 5 at C000 is already in the fixed blocks, so none of the listed pages is left out
  // and the file grows by 16 KB. High pages are never repeated: page 2 with the 1FFD bit is page
  // 10, which is in the list.
  const bool repeated = !high && (page == 2 || page == 5);
  uint32_t size = scorpion ? (repeated ? SnaSize256Rep : SnaSize256) : (repeated ? SnaSize128Rep : SnaSize128);
  std::vector<uint8_t> f(size, 0);
  f[0] = static_cast<uint8_t>(MainCpu.I);
  PutU16(f, 1, MainCpu.HLAlt);
  PutU16(f, 3, MainCpu.DEAlt);
  PutU16(f, 5, MainCpu.BCAlt);
  f[7] = static_cast<uint8_t>(MainCpu.AF >> 24);
  f[8] = static_cast<uint8_t>(MainCpu.AF >> 16);
  PutU16(f, 9, MainCpu.HL);
  PutU16(f, 11, MainCpu.DE);
  PutU16(f, 13, MainCpu.BC);
  PutU16(f, 15, MainCpu.IY);
  PutU16(f, 17, MainCpu.IX);
  f[19] = scorpion ? static_cast<uint8_t>((MainCpu.IFF1 & 1) + 2 * (MainCpu.IFF2 & 1)) : (MainCpu.IFF1 ? 0xFF : 0x00);
  f[20] = static_cast<uint8_t>(MainCpu.R);
  f[21] = static_cast<uint8_t>(MainCpu.AF >> 8);
  f[22] = static_cast<uint8_t>(MainCpu.AF);
  PutU16(f, 23, MainCpu.SP);
  f[25] = MainCpu.IM;
  f[26] = BorderColour & 7;
  // Read through the map, so the third block is the page now at C000.
  for (uint32_t a = 0x4000; a <= 0xFFFF; ++a)
    f[SnaHeader + a - 0x4000] = MemReadByte(static_cast<uint16_t>(a));
  PutU16(f, SnaPc, MainCpu.PC);
  f[Sna7FFD] = Port7FFD;
  f[SnaExtra] = scorpion ? Port1FFD : (TrdosActive ? 1 : 0);
  const uint8_t atC000 = static_cast<uint8_t>(page + (high ? 8 : 0));
  size_t offset = SnaPages;
  int n = scorpion ? static_cast<int>(sizeof SnaPageOrder) : SnaPageOrder128;
  for (int i = 0; i < n; ++i) {
    uint8_t p = SnaPageOrder[i];
    // Must skip the same page as the loader does; the size chosen above counts on it.
    if (p == atC000)
      continue;
    std::memcpy(&f[offset], &MemoryBanks[static_cast<size_t>(SnaPageBank(p)) * BankSize], BankSize);
    offset += BankSize;
  }
  return f;
}

void SaveSNA(const std::string &name) { WriteSnapshotFile(name, SaveSNAImage()); }
