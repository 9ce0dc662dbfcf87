// Z80 snapshots: version 1 with its packed 48 KB body, versions 2 and 3 with
// page blocks, our own variant with the whole bank array, the General Sound
// card and a block of machine state; the run-length packer; the SLT level
// table read after the pages.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cpu/z80_core.h"
#include "frontend/window_caption.h"
#include "machine/fatal_error.h"
#include "machine/frame_end.h"
#include "machine/frame_loop.h"
#include "machine/line_events.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/port_bus.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "media/snapshot_io.h"
#include "media/snapshots.h"
#include "media/zip_extract.h"
#include "sound/general_sound.h"

uint8_t SltMode = 0;
std::string SltFileName;
uint32_t SltLevelOffset[256];
uint32_t SltLevelSize[256];
uint32_t SltDataPos = 0;
uint8_t RestorePortsPending = 0;
uint8_t Z80Hardware = 0;

namespace {

constexpr size_t Z80FileLimit = 32u << 20; // far above the largest own-variant file
constexpr size_t HeaderV1 = 30;
constexpr size_t ExtraStart = 32;
constexpr uint16_t ExtraV2 = 23;
constexpr uint16_t ExtraV3 = 54;
constexpr uint16_t ExtraV3Port1FFD = 55; // version 3 with the last 1FFD write after it
constexpr uint16_t ExtraOwn = 128; // written although only 23 bytes follow
constexpr uint8_t HardwareOwn = 16;
constexpr uint16_t RawPageLength = 0xFFFF; // a page stored unpacked
constexpr uint8_t Ed = 0xED;

// ---- The run-length code ----

void EmitRun(std::vector<uint8_t> &out, uint32_t count, uint8_t value) {
  out.insert(out.end(), {Ed, Ed, static_cast<uint8_t>(count), value});
}

std::vector<uint8_t> PackPage(const uint8_t *page) {
  std::vector<uint8_t> out;
  out.reserve(BankSize / 4);
  bool afterSingleEd = false;
  size_t i = 0;
  while (i < BankSize) {
    const uint8_t v = page[i];
    size_t run = 1;
    while (i + run < BankSize && run < 255 && page[i + run] == v)
      ++run;
    if (run >= 2 && (v == Ed || run >= 5)) {
      if (afterSingleEd) {
        // ED ED right after a literal ED would read as a run.
        out.push_back(v);
        ++i;
        --run;
      }
      EmitRun(out, static_cast<uint32_t>(run), v);
      i += run;
      afterSingleEd = false;
    } else {
      out.push_back(v);
      afterSingleEd = v == Ed;
      ++i;
    }
  }
  return out;
}

// ---- Reading page blocks ----

// Version 3 hardware with the eight 128K pages: the 128K group (4-6), and
// the +3 (7, 8), Pentagon (9), +2 (12) and +2A (13) that other programs
// write for 128K machines.
bool IsVersion3Hardware128(uint8_t hw) { return (hw >= 4 && hw <= 9) || hw == 12 || hw == 13; }

// A cursor over the file image; past the end everything reads as absent.
struct BlockCursor {
  SnapView View;
  size_t Pos;
};

struct PageBlock {
  uint8_t Page = 0;
  size_t Produced = 0; // bytes decoded into Data
  bool Ok = false;     // the block decoded whole within 16 KB
  bool Short = false;  // its data ends before its length field or before 16 KB are decoded
  uint8_t Data[BankSize];
};

// The next block: false when the file holds no further block header.
bool ReadBlock(BlockCursor &c, PageBlock &b) {
  if (!c.View.Has(c.Pos, 3)) {
    c.Pos = c.View.Size;
    return false;
  }
  const uint16_t length = c.View.U16(c.Pos);
  b.Page = c.View.U8(c.Pos + 2);
  c.Pos += 3;
  const size_t left = c.View.Size - c.Pos;
  if (length == RawPageLength) {
    b.Produced = std::min<size_t>(BankSize, left);
    std::memcpy(b.Data, c.View.Data + c.Pos, b.Produced);
    b.Ok = b.Produced == BankSize;
    b.Short = !b.Ok;
    c.Pos += b.Produced;
    return true;
  }
  const size_t have = std::min<size_t>(length, left);
  b.Ok = UnpackZ80Data(c.View.Data + c.Pos, have, b.Data, b.Produced) && have == length;
  b.Short = have < length || b.Produced < BankSize;
  c.Pos += have;
  return true;
}

// How the pages of a version 2/3 or own-variant file are laid out, by its
// hardware byte: what the load reads and where the pages go.
enum class PageLayout : uint8_t { None, Pages48, Hardware2, Pages128, Own };

PageLayout LayoutOf(uint8_t hw, bool v3, bool own) {
  if (own && hw == HardwareOwn)
    return PageLayout::Own;
  if (own && hw > 4)
    return PageLayout::None;
  if (v3) {
    if (hw <= 3)
      return PageLayout::Pages48;
    return IsVersion3Hardware128(hw) ? PageLayout::Pages128 : PageLayout::None;
  }
  if (hw <= 1)
    return PageLayout::Pages48;
  if (hw == 2)
    return PageLayout::Hardware2;
  return hw <= 4 ? PageLayout::Pages128 : PageLayout::None;
}

// What a block the load reads is for.
enum class BlockUse : uint8_t { Page48, Passed, Page128, Bank, CardChunk };

// Blocks of one use in a row: Count of them are read, the file must hold the
// first Needed; with EndOnFailure a block that fails ends the load.
struct BlockRun {
  BlockUse Use;
  int Count;
  int Needed;
  bool EndOnFailure;
};

// The blocks a layout's load reads, in file order; what follows them (more
// pages, an SLT trailer) is not read as blocks.
struct BlockPlan {
  BlockRun Runs[3];
  int RunCount;
};

// A 16K file (a 48K-mode file with the 16K mark) holds page 8 only.
BlockPlan PlanOf(PageLayout layout, bool withCard, bool sixteenK) {
  switch (layout) {
  case PageLayout::None: break;
  case PageLayout::Pages48: return {{{BlockUse::Page48, 3, sixteenK ? 1 : 3, false}}, 1};
  case PageLayout::Hardware2:
    return {{{BlockUse::Page48, 2, 2, true}, {BlockUse::Passed, 2, 2, true}, {BlockUse::Page48, 1, 1, true}}, 3};
  case PageLayout::Pages128: return {{{BlockUse::Page128, 8, 8, false}}, 1};
  case PageLayout::Own:
    return {{{BlockUse::Bank, BankCount, BankCount, true}, {BlockUse::CardChunk, GSChunkCount, GSChunkCount, true}},
            withCard ? 2 : 1};
  }
  return {{}, 0};
}

// What the walk found.
struct Walked {
  bool Cut = false;     // a block is cut short
  bool Missing = false; // the file ends before a block it must hold
  int RunsDone = 0;     // runs read with no failed block ending the load
};

// The one walk of the page blocks, for the check (place does nothing) and
// for the load: each block read is given to place with its use; the walk
// stops at the first cut block, a missing one, or a failure that ends the
// load. A file may end after the needed blocks of a run.
template <typename Place> Walked WalkBlocks(BlockCursor &c, PageBlock &b, const BlockPlan &plan, Place place) {
  Walked w;
  for (int r = 0; r < plan.RunCount; ++r) {
    const BlockRun &run = plan.Runs[r];
    for (int i = 0; i < run.Count; ++i) {
      if (c.Pos >= c.View.Size) {
        w.Missing = i < run.Needed;
        if (w.Missing)
          return w;
        break;
      }
      if (!ReadBlock(c, b) || b.Short) { // cut inside its header or its data
        w.Cut = true;
        return w;
      }
      place(run.Use, b);
      if (!b.Ok && run.EndOnFailure)
        return w;
    }
    ++w.RunsDone;
  }
  return w;
}

// Produced bytes through the write map from address upwards.
void WriteThroughMap(uint16_t address, const PageBlock &b) {
  for (size_t k = 0; k < b.Produced; ++k)
    MemWriteByte(static_cast<uint16_t>(address + k), b.Data[k]);
}

// 1FFD and DFFD back to their plain state, so that 7FFD alone decides the
// page at C000; a 48K image on the +3 gets the 48K BASIC ROM.
void PlainExtendedPaging(bool for48K) {
  switch (MachineFamily) {
  case FamilySinclair:
    if (SinclairModel == ModelPlus3)
      ReplayPortOut(0x1FFD, for48K ? 0x04 : 0x00);
    break;
  case FamilyProfi:
    ReplayPortOut(0xDFFD, 0);
    break;
  case FamilyKay1024:
  case FamilyScorpion:
    ReplayPortOut(0x1FFD, 0);
    break;
  default:
    break;
  }
}

// Where a decoded block goes, by its number.

// 48K mode: pages 4, 5 and 8 at 8000, C000 and 4000; other numbers are
// not 48K RAM and are passed over.
void UnpackZ80Page48(const PageBlock &b) {
  ReplayPortOut(0x7FFD, 0x30);
  switch (b.Page) {
  case 4: WriteThroughMap(0x8000, b); break;
  case 5: WriteThroughMap(0xC000, b); break;
  case 8: WriteThroughMap(0x4000, b); break;
  default: break;
  }
}

// 128K mode: page n is RAM page n - 3, paged in at C000; other numbers
// would write paging bits into 7FFD and are passed over.
void UnpackZ80Page(const PageBlock &b) {
  if (b.Page >= 3 && b.Page <= 10) {
    ReplayPortOut(0x7FFD, static_cast<uint8_t>(b.Page - 3));
    WriteThroughMap(0xC000, b);
  }
}

// Own variant: block n straight into bank n of MemoryBanks.
void UnpackZ80PageExt(const PageBlock &b) {
  if (b.Page < BankCount)
    std::memcpy(&MemoryBanks[static_cast<size_t>(b.Page) * BankSize], b.Data, b.Produced);
}

// Own variant: block n into the card's 16 KB chunk n.
void UnpackZ80PageGS(const PageBlock &b) {
  if (b.Page < GSChunkCount)
    std::memcpy(&GSMemoryBanks[static_cast<size_t>(b.Page) * GSChunkSize], b.Data, b.Produced);
}

void PlaceBlock(BlockUse use, const PageBlock &b) {
  switch (use) {
  case BlockUse::Page48: UnpackZ80Page48(b); break;
  case BlockUse::Passed: break; // read and dropped
  case BlockUse::Page128: UnpackZ80Page(b); break;
  case BlockUse::Bank: UnpackZ80PageExt(b); break;
  case BlockUse::CardChunk: UnpackZ80PageGS(b); break;
  }
}

// Version 1 body: runs from 4000 upwards, each byte to put, until the
// 00 ED ED 00 end mark, the top of memory or 0xC000 source bytes. False
// when the file ends before any of these.
template <typename Put> bool DecodeV1(const SnapView &v, Put put) {
  const uint8_t *src = v.Data + HeaderV1;
  const size_t inFile = v.Size - HeaderV1;
  const size_t len = std::min<size_t>(inFile, 0xC000);
  uint32_t dest = 0x4000;
  size_t p = 0;
  while (p < len) {
    uint32_t count = 1;
    uint8_t value = src[p];
    if (src[p] == Ed && p + 1 < len && src[p + 1] == Ed) {
      if (p + 3 >= len)
        return dest > 0xFFFF || len < inFile; // ends inside a run
      count = src[p + 2] ? src[p + 2] : 256;
      value = src[p + 3];
      p += 4;
    } else {
      ++p;
    }
    for (uint32_t k = 0; k < count; ++k, ++dest) {
      if (dest > 0xFFFF)
        return true;
      put(static_cast<uint16_t>(dest), value);
    }
    if (p + 4 <= len && src[p] == 0 && src[p + 1] == Ed && src[p + 2] == Ed && src[p + 3] == 0)
      return true;
  }
  return dest > 0xFFFF || len < inFile;
}

bool V1BodyWhole(const SnapView &v, bool packed) {
  if (!packed)
    return v.Has(HeaderV1, 3 * BankSize);
  return DecodeV1(v, [](uint16_t, uint8_t) {});
}

void UnpackZ80v1(const SnapView &v) {
  PlainExtendedPaging(true);
  ReplayPortOut(0x7FFD, 0x30);
  DecodeV1(v, [](uint16_t address, uint8_t value) { MemWriteByte(address, value); });
}

void LoadUnpackedV1(const SnapView &v) {
  PlainExtendedPaging(true);
  ReplayPortOut(0x7FFD, 0x30);
  static const uint8_t banks[3] = {5, 2, 0};
  for (int i = 0; i < 3; ++i)
    v.Copy(HeaderV1 + static_cast<size_t>(i) * BankSize, &MemoryBanks[static_cast<size_t>(banks[i]) * BankSize],
           BankSize);
}

// ---- The header ----

void HeaderToCpu(const SnapView &v) {
  uint8_t flags = v.U8(12);
  if (flags == 0xFF)
    flags = 1;
  MainCpu.AF = static_cast<uint32_t>(v.U8(0)) | static_cast<uint32_t>(v.U8(1)) << 8 |
               static_cast<uint32_t>(v.U8(21)) << 16 | static_cast<uint32_t>(v.U8(22)) << 24;
  MainCpu.BC = v.U16(2);
  MainCpu.HL = v.U16(4);
  MainCpu.PC = v.U16(6);
  MainCpu.SP = v.U16(8);
  MainCpu.I = v.U8(10);
  StoreR(static_cast<uint8_t>((v.U8(11) & 0x7F) | ((flags & 1) << 7)));
  BorderColour = (flags >> 1) & 7;
  MainCpu.DE = v.U16(13);
  MainCpu.BCAlt = v.U16(15);
  MainCpu.DEAlt = v.U16(17);
  MainCpu.HLAlt = v.U16(19);
  MainCpu.IY = v.U16(23);
  MainCpu.IX = v.U16(25);
  MainCpu.IFF1 = v.U8(27) ? 1 : 0;
  MainCpu.IFF2 = v.U8(28) ? 1 : 0;
  const uint8_t modes = v.U8(29);
  MainCpu.IM = modes & 3;
  Issue2Keyboard = (modes >> 2) & 1;
  JoyType = modes >> 6;
}

void ExtraHeaderToMachine(const SnapView &v) {
  MainCpu.PC = v.U16(32);
  Z80Hardware = v.U8(34);
  Port7FFD = v.U8(35);
  AYRegSelect = v.U8(38);
  for (int r = 0; r < 16; ++r)
    AYRegs[r] = v.U8(39 + static_cast<size_t>(r));
}

// ---- The own variant's state block ----

constexpr size_t StateGSPorts = 29;
constexpr size_t StateReadMap = 41;
constexpr size_t StateWriteMap = 169;
constexpr size_t StateResetRequest = 312;
constexpr size_t StateProfiBanks = 315;

// Machine bytes of the state block by offset; the spare bytes have none.
struct StateByte {
  uint16_t Offset;
  uint8_t *Value;
};
const StateByte StateBytes[] = {
    {298, &RamAtZero},     {299, &ScorpionRom2Forced}, {300, &ScorpionRom48Bit}, {301, &HoldPc},
    {303, &NmiSimple},     {304, &KayRom1FFDBit},      {305, &KayRom7FFDBit},    {306, &ScorpionRomIndex},
    {307, &NmiRequest},    {308, &NmiWaitFrames},      {309, &CacheOn},          {310, &CacheMapped},
    {311, &CacheSize},     {313, &ProfiRamAt0},        {314, &PagedWindow},      {323, &ScorpionRomBank},
    {325, &Port1FFD},      {326, &PortDFFD},           {327, &PortEFF7},         {328, &Plus3RomHigh},
};

void RegsToState(uint8_t *s, const Z80Regs &r) {
  auto put16 = [&](size_t at, uint32_t v) {
    s[at] = static_cast<uint8_t>(v);
    s[at + 1] = static_cast<uint8_t>(v >> 8);
  };
  s[0] = static_cast<uint8_t>(r.AF);
  s[1] = static_cast<uint8_t>(r.AF >> 8);
  put16(2, r.BC);
  put16(4, r.HL);
  put16(6, r.PC);
  put16(8, r.SP);
  s[10] = static_cast<uint8_t>(r.I);
  s[11] = static_cast<uint8_t>(r.R);
  put16(12, r.DE);
  put16(14, r.BCAlt);
  put16(16, r.DEAlt);
  put16(18, r.HLAlt);
  s[20] = static_cast<uint8_t>(r.AF >> 16);
  s[21] = static_cast<uint8_t>(r.AF >> 24);
  put16(22, r.IY);
  put16(24, r.IX);
  s[26] = r.IFF1;
  s[27] = r.IFF2;
  s[28] = r.IM;
}

void StateToRegs(const SnapView &s, Z80Regs &r) {
  r.AF = static_cast<uint32_t>(s.U8(0)) | static_cast<uint32_t>(s.U8(1)) << 8 |
         static_cast<uint32_t>(s.U8(20)) << 16 | static_cast<uint32_t>(s.U8(21)) << 24;
  r.BC = s.U16(2);
  r.HL = s.U16(4);
  r.PC = s.U16(6);
  r.SP = s.U16(8);
  r.I = s.U8(10);
  r.R = s.U8(11);
  r.DE = s.U16(12);
  r.BCAlt = s.U16(14);
  r.DEAlt = s.U16(16);
  r.HLAlt = s.U16(18);
  r.IY = s.U16(22);
  r.IX = s.U16(24);
  r.IFF1 = s.U8(26) ? 1 : 0;
  r.IFF2 = s.U8(27) ? 1 : 0;
  r.IM = s.U8(28);
}

void FillStateBlock(uint8_t *s) {
  GSFoldR();
  RegsToState(s, GSCpu);
  std::memcpy(s + StateGSPorts, GSPortState, sizeof GSPortState);
  for (int i = 0; i < 32; ++i) {
    for (int k = 0; k < 4; ++k) {
      s[StateReadMap + i * 4 + k] = static_cast<uint8_t>(ReadPageMap[i] >> (8 * k));
      s[StateWriteMap + i * 4 + k] = static_cast<uint8_t>(WritePageMap[i] >> (8 * k));
    }
  }
  for (const StateByte &b : StateBytes)
    s[b.Offset] = *b.Value;
  s[StateResetRequest] = ResetRequest.load();
  std::memcpy(s + StateProfiBanks, ProfiBanks, 8);
}

// Every index the block carries must be usable as it stands.
std::string CheckStateBlock(const SnapView &s) {
  for (size_t map : {StateReadMap, StateWriteMap})
    for (size_t i = 0; i < 32; ++i) {
      uint32_t e = s.U32(map + i * 4);
      if (e % 2048 != 0 || e >= static_cast<uint32_t>(BankCount) * BankSize)
        return "a page map entry lies outside the memory banks";
    }
  const uint8_t window = s.U8(314);
  if (window != 1 && window != 3)
    return "the paged window is not 1 or 3";
  if (s.U8(306) > 3 || s.U8(323) > 1)
    return "the Scorpion ROM selection is out of range";
  if ((s.U8(304) != 0 && s.U8(304) != 4) || (s.U8(305) != 0 && s.U8(305) != 2))
    return "a ROM latch is out of range";
  for (size_t ch = 1; ch <= 4; ++ch)
    if (s.U8(StateGSPorts + 5 + ch) > 63)
      return "a General Sound volume is above 63";
  return "";
}

void ApplyStateBlock(const SnapView &s) {
  StateToRegs(s, GSCpu);
  GSRSteps = 0;
  s.Copy(StateGSPorts, GSPortState, sizeof GSPortState);
  GSPortOut(0, GSPage);
  for (size_t i = 0; i < 32; ++i) {
    ReadPageMap[i] = s.U32(StateReadMap + i * 4);
    WritePageMap[i] = s.U32(StateWriteMap + i * 4);
  }
  for (const StateByte &b : StateBytes)
    *b.Value = s.U8(b.Offset);
  ResetRequest.store(s.U8(StateResetRequest));
  s.Copy(StateProfiBanks, ProfiBanks, 8);
}

// ---- The SLT trailer ----

void ReadSltTable(const SnapView &v, size_t trailer) {
  SltDataPos = static_cast<uint32_t>(trailer);
  std::memset(SltLevelOffset, 0, sizeof SltLevelOffset);
  std::memset(SltLevelSize, 0, sizeof SltLevelSize);
  size_t p = trailer + 6;
  uint64_t data = 0;
  while (v.Has(p, 8)) {
    const uint16_t type = v.U16(p);
    const uint16_t level = v.U16(p + 2);
    const uint32_t length = v.U32(p + 4);
    p += 8;
    if (type == 0 && level == 0 && length == 0)
      break;
    if (type == 1 && level < 256) {
      SltLevelOffset[level] = static_cast<uint32_t>(std::min<uint64_t>(data, UINT32_MAX));
      SltLevelSize[level] = length;
    }
    data += length;
  }
  // A level whose data is not wholly in the file is dropped.
  for (int l = 0; l < 256; ++l) {
    uint64_t at = uint64_t{SltLevelOffset[l]} + std::min<uint64_t>(p, v.Size);
    if (at + SltLevelSize[l] > v.Size) {
      at = std::min<uint64_t>(p, v.Size);
      SltLevelSize[l] = 0;
    }
    SltLevelOffset[l] = static_cast<uint32_t>(at);
  }
}

// ---- Loading ----

void LoadOwnPages(BlockCursor &c, PageBlock &b, const BlockPlan &plan, const SnapView &v, const SnapView &state) {
  const uint8_t flags = v.U8(36);
  PagingEnabled = 1;
  TrdosActive = flags & 1;
  Pent512 = (flags >> 2) & 1;
  const int done = WalkBlocks(c, b, plan, PlaceBlock).RunsDone;
  if (done >= 1) // the banks
    ReplayPortOut(0x7FFD, Port7FFD);
  if (done == 2) { // the card's chunks
    ApplyStateBlock(state);
    RestorePortsPending = 1;
  }
}

// The pages by their layout, with the port writes around them.
void LoadPages(BlockCursor &c, PageBlock &b, PageLayout layout, const BlockPlan &plan, const SnapView &v,
               const SnapView &state) {
  switch (layout) {
  case PageLayout::None: break;
  case PageLayout::Pages48:
    PlainExtendedPaging(true);
    WalkBlocks(c, b, plan, PlaceBlock);
    break;
  case PageLayout::Hardware2:
    // Then the port write the format's loader has always made.
    PlainExtendedPaging(true);
    if (WalkBlocks(c, b, plan, PlaceBlock).RunsDone == plan.RunCount)
      PortOut(0x7FFC, 0x30);
    break;
  case PageLayout::Pages128: {
    const uint8_t saved7FFD = Port7FFD; // from the header; the page writes change it
    PagingEnabled = 1;
    PlainExtendedPaging(false);
    WalkBlocks(c, b, plan, PlaceBlock);
    ReplayPortOut(0x7FFD, saved7FFD);
    break;
  }
  case PageLayout::Own: LoadOwnPages(c, b, plan, v, state); break;
  }
}

} // namespace

bool UnpackZ80Data(const uint8_t *src, size_t len, uint8_t *out, size_t &produced) {
  produced = 0;
  size_t p = 0;
  while (p < len) {
    size_t count = 1;
    uint8_t value = src[p];
    if (src[p] == Ed && p + 1 < len && src[p + 1] == Ed) {
      if (p + 3 >= len)
        return false;
      count = src[p + 2] ? src[p + 2] : 256;
      value = src[p + 3];
      p += 4;
    } else {
      ++p;
    }
    if (count > BankSize - produced) {
      std::memset(out + produced, value, BankSize - produced);
      produced = BankSize;
      return false;
    }
    std::memset(out + produced, value, count);
    produced += count;
  }
  return true;
}

std::vector<uint8_t> PackZ80Page(const uint8_t *page) { return PackPage(page); }
std::vector<uint8_t> PackGSPage(const uint8_t *chunk) { return PackPage(chunk); }

std::string LoadZ80Image(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare) {
  const SnapView v(file);
  const std::string cut = "Z80 file is corrupted: the header is cut short";
  if (!v.Has(0, HeaderV1))
    return cut;
  // PC field 0: versions 2 and 3; 0xFFFF: ours, or a version 3 header.
  const uint16_t pcField = v.U16(6);
  const bool paged = pcField == 0 || pcField == 0xFFFF;
  uint16_t extra = 0;
  if (paged) {
    if (!v.Has(HeaderV1, 2))
      return cut;
    extra = v.U16(HeaderV1);
  }
  const bool v2 = pcField == 0 && extra == ExtraV2;
  const bool v3 = paged && (extra == ExtraV3 || extra == ExtraV3Port1FFD);
  const bool own = pcField == 0xFFFF && extra == ExtraOwn;
  const size_t need = v2 ? ExtraV2 : v3 ? extra : own ? ExtraV2 + MachineStateBlockSize : 0;
  if (!v.Has(ExtraStart, need))
    return cut;
  const SnapView state(v.Data + std::min(v.Size, ExtraStart + ExtraV2), own ? MachineStateBlockSize : 0);
  const bool withCard = own && v.U8(34) == HardwareOwn && (v.U8(36) & 2);
  if (withCard) {
    std::string why = CheckStateBlock(state);
    if (!why.empty())
      return "Z80 file is corrupted: " + why;
  }
  // The memory the load will read must all be there.
  const bool packedV1 = v.U8(12) != 0xFF && (v.U8(12) & 0x20);
  const bool blocks = v2 || v3 || own;
  const PageLayout layout = blocks ? LayoutOf(v.U8(34), v3, own) : PageLayout::None;
  const bool sixteenK = layout == PageLayout::Pages48 && (v.U8(37) & 0x80); // the format's 16K mark
  const BlockPlan plan = PlanOf(layout, withCard, sixteenK);
  auto block = blocks ? std::make_unique<PageBlock>() : nullptr;
  const BlockCursor first{v, ExtraStart + need};
  if (!paged && !V1BodyWhole(v, packedV1))
    return "Z80 file is corrupted: the memory is cut short";
  if (blocks) {
    BlockCursor probe = first;
    const Walked w = WalkBlocks(probe, *block, plan, [](BlockUse, const PageBlock &) {});
    if (w.Cut)
      return "Z80 file is corrupted: a page block is cut short";
    if (w.Missing)
      return "Z80 file is corrupted: a page is missing";
  }

  StartSnapshotLoad(prepare);
  PentExtension = 0;
  HeaderToCpu(v);
  if (!paged) {
    if (packedV1)
      UnpackZ80v1(v);
    else
      LoadUnpackedV1(v);
  } else if (blocks) {
    BlockCursor c = first;
    ExtraHeaderToMachine(v);
    LoadPages(c, *block, layout, plan, v, state);
    if (!own && SltMode)
      ReadSltTable(v, std::min(c.Pos, v.Size));
  }
  PortOut(0xFE, BorderColour);
  return "";
}

bool LoadZ80(const std::string &name, const SnapshotPrepare &prepare) {
  ZipSnapReadPos = 0;
  RecordFile f;
  AssignFile(f, name);
  if (!OpenForReadOrRefuse(f, 1, name)) {
    ZipMemberExt.clear();
    return false;
  }
  std::vector<uint8_t> file;
  bool whole = SnapReadAll(f, file, Z80FileLimit);
  CloseFile(f);
  std::string error = whole ? LoadZ80Image(file, prepare) : "Z80 file is too large";
  ZipMemberExt.clear();
  if (!error.empty()) {
    SnapshotMessage(error + ": " + name);
    return false;
  }
  SetSnapshotCaption(name);
  return true;
}

void RestoreExtPorts() {
  ReplayPortOut(0xEFF7, PortEFF7);
  if (MachineFamily == FamilyKay1024 || MachineFamily == FamilyScorpion)
    ReplayPortOut(0x1FFD, Port1FFD);
  if (MachineFamily == FamilyProfi)
    ReplayPortOut(0xDFFD, PortDFFD);
}

// ---- Saving ----

namespace {

void AppendBlock(std::vector<uint8_t> &f, uint8_t number, const uint8_t *page) {
  std::vector<uint8_t> packed = PackPage(page);
  AppendU16(f, static_cast<uint32_t>(packed.size()));
  AppendU8(f, number);
  f.insert(f.end(), packed.begin(), packed.end());
}

const uint8_t *Bank(int n) { return &MemoryBanks[static_cast<size_t>(n) * BankSize]; }

} // namespace

std::vector<uint8_t> SaveZ80Image() {
  FoldRCounter();
  const bool own = MachineFamily != FamilySinclair;
  const uint8_t r = static_cast<uint8_t>(MainCpu.R);
  std::vector<uint8_t> f(ExtraStart + ExtraV2, 0);
  f[0] = static_cast<uint8_t>(MainCpu.AF);
  f[1] = static_cast<uint8_t>(MainCpu.AF >> 8);
  PutU16(f, 2, MainCpu.BC);
  PutU16(f, 4, MainCpu.HL);
  PutU16(f, 6, own ? 0xFFFF : 0);
  PutU16(f, 8, MainCpu.SP);
  f[10] = static_cast<uint8_t>(MainCpu.I);
  f[11] = r;
  f[12] = static_cast<uint8_t>(0x20 + (BorderColour & 7) * 2 + (r >> 7));
  PutU16(f, 13, MainCpu.DE);
  PutU16(f, 15, MainCpu.BCAlt);
  PutU16(f, 17, MainCpu.DEAlt);
  PutU16(f, 19, MainCpu.HLAlt);
  f[21] = static_cast<uint8_t>(MainCpu.AF >> 16);
  f[22] = static_cast<uint8_t>(MainCpu.AF >> 24);
  PutU16(f, 23, MainCpu.IY);
  PutU16(f, 25, MainCpu.IX);
  f[27] = MainCpu.IFF1 ? 1 : 0;
  f[28] = MainCpu.IFF2 ? 1 : 0;
  f[29] = static_cast<uint8_t>((MainCpu.IM & 3) | (Issue2Keyboard & 1) << 2 | (JoyType & 3) << 6);
  PutU16(f, 30, own ? ExtraOwn : ExtraV2);
  PutU16(f, 32, MainCpu.PC);
  f[34] = own ? HardwareOwn : (PagingEnabled ? 3 : 0);
  f[35] = Port7FFD;
  f[36] = static_cast<uint8_t>((TrdosActive & 1) | (GSEnabled & 1) << 1 | (Pent512 & 1) << 2);
  f[37] = 3;
  f[38] = AYRegSelect;
  std::memcpy(&f[39], AYRegs, 16);
  if (own) {
    uint8_t state[MachineStateBlockSize] = {};
    if (GSEnabled)
      FillStateBlock(state);
    f.insert(f.end(), state, state + MachineStateBlockSize);
    for (int n = 0; n < BankCount; ++n)
      AppendBlock(f, static_cast<uint8_t>(n), Bank(n));
    if (GSEnabled)
      for (int n = 0; n < GSChunkCount; ++n)
        AppendBlock(f, static_cast<uint8_t>(n), &GSMemoryBanks[static_cast<size_t>(n) * GSChunkSize]);
  } else if (PagingEnabled) {
    for (int n = 0; n < 8; ++n)
      AppendBlock(f, static_cast<uint8_t>(n + 3), Bank(n));
  } else {
    AppendBlock(f, 4, Bank(2));
    AppendBlock(f, 5, Bank(0));
    AppendBlock(f, 8, Bank(5));
  }
  return f;
}

void SaveZ80(const std::string &name, bool slt) {
  std::vector<uint8_t> image = SaveZ80Image();
  const uint32_t trailerAt = static_cast<uint32_t>(image.size());
  bool sameFile = false;
  if (slt && SltMode && !SltFileName.empty()) {
    // The levels come from the loaded file, read whole before anything is written.
    RecordFile src;
    AssignFile(src, SltFileName);
    std::vector<uint8_t> old;
    bool read = TryOpenForRead(src, 1, SltFileName) && FileReadAll(src, old, Z80FileLimit);
    CloseFile(src);
    if (!read || old.size() < SltDataPos) {
      SnapshotMessage("Can't save " + name + ": the levels of " + SltFileName + " can't be read");
      return;
    }
    image.insert(image.end(), old.begin() + SltDataPos, old.end());
    std::error_code ec;
    sameFile = std::filesystem::equivalent(name, SltFileName, ec);
  }
  if (!WriteSnapshotFile(name, image))
    return;
  if (sameFile) {
    // The file the levels are read from has changed: its trailer moved.
    const uint32_t shift = trailerAt - SltDataPos;
    for (uint32_t &o : SltLevelOffset)
      o += shift;
    SltDataPos = trailerAt;
  }
}
