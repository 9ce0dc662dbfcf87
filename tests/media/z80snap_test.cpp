// Z80 snapshots: the run-length code, round trips of version 2 (Sinclair)
// and the own variant (every other family, with and without the General
// Sound card), the checks on the own variant's state block, version 1 and 3
// files made here, the limits on page numbers and block sizes, and files
// that end before the pages their layout reads.
#include <array>

#include "frontend/window_caption.h"
#include "machine/frame_end.h"
#include "machine/frame_loop.h"
#include "machine/line_events.h"
#include "machine/paging_ports.h"
#include "machine/settings.h"
#include "snapshot_fixture.h"
#include "support/test_support.h"

using namespace snaptest;
using porttest::ReadBank;
using porttest::ResetMachine;

namespace {

class Z80SnapTest : public SnapshotTest {};

// ---- The run-length code ----

Bytes Repeat(std::initializer_list<uint8_t> unit, int times) {
  Bytes b;
  for (int i = 0; i < times; ++i)
    b.insert(b.end(), unit);
  return b;
}

Bytes Join(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(Z80SnapTest, PackerWritesRunsByTheFormatsRules) {
  struct Case {
    const char *name;
    Bytes page; // the first bytes; the rest of the 16 KB is 0x01
    Bytes packedStart;
  };
  Bytes eds(BankSize, 0xED), zeros(BankSize, 0x00);
  const Bytes allEd = [] {
    Bytes b = Repeat({0xED, 0xED, 0xFF, 0xED}, 64);
    b.insert(b.end(), {0xED, 0xED, 0x40, 0xED});
    return b;
  }();
  const Bytes allZero = [] {
    Bytes b = Repeat({0xED, 0xED, 0xFF, 0x00}, 64);
    b.insert(b.end(), {0xED, 0xED, 0x40, 0x00});
    return b;
  }();
  EXPECT_EQ(PackZ80Page(eds.data()), allEd);
  EXPECT_EQ(PackZ80Page(zeros.data()), allZero);

  const Case cases[] = {
      {"four equal bytes stay literal", {7, 7, 7, 7, 1}, {7, 7, 7, 7}},
      {"five equal bytes make a run", {7, 7, 7, 7, 7, 2}, {0xED, 0xED, 5, 7, 2}},
      {"two EDs make a run", {0xED, 0xED, 2}, {0xED, 0xED, 2, 0xED, 2}},
      {"a single ED stays literal", {0xED, 3, 2}, {0xED, 3, 2}},
      {"a run after a single ED starts literally", {0xED, 9, 9, 9, 9, 9, 2}, {0xED, 9, 0xED, 0xED, 4, 9, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes page(BankSize, 0x01);
    std::copy(c.page.begin(), c.page.end(), page.begin());
    Bytes packed = PackZ80Page(page.data());
    ASSERT_GE(packed.size(), c.packedStart.size());
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + static_cast<long>(c.packedStart.size())), c.packedStart);
  }
}

TEST_F(Z80SnapTest, UnpackerDecodesRunsAndStopsAtSixteenK) {
  std::array<uint8_t, BankSize + 64> out{};
  size_t produced = 0;
  const Bytes run0 = {0xED, 0xED, 0x00, 0x41};
  ASSERT_TRUE(UnpackZ80Data(run0.data(), run0.size(), out.data(), produced));
  EXPECT_EQ(produced, 256u);
  EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 256, [](uint8_t b) { return b == 0x41; }));

  // 65 runs of 256: the decoder fills 16 KB and refuses the rest.
  out.fill(0x99);
  const Bytes over = Repeat({0xED, 0xED, 0x00, 0xAA}, 65);
  EXPECT_FALSE(UnpackZ80Data(over.data(), over.size(), out.data(), produced));
  EXPECT_EQ(produced, size_t{BankSize});
  EXPECT_EQ(out[BankSize], 0x99);
  // A run cut after its ED ED fails without reading on.
  const Bytes cut = {1, 2, 0xED, 0xED, 5};
  EXPECT_FALSE(UnpackZ80Data(cut.data(), cut.size(), out.data(), produced));
  EXPECT_EQ(produced, 2u);

  // Pack and unpack give the page back for pages full of runs and EDs.
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    FillBank(40, seed);
    const Bytes page = BankBytes(40);
    const Bytes packed = PackZ80Page(page.data());
    ASSERT_LT(packed.size(), size_t{0xFFFF});
    ASSERT_TRUE(UnpackZ80Data(packed.data(), packed.size(), out.data(), produced));
    ASSERT_EQ(produced, size_t{BankSize});
    ASSERT_TRUE(std::equal(page.begin(), page.end(), out.begin())) << "seed " << seed;
  }
}

// ---- Round trips ----

struct Z80Case {
  const char *name;
  uint8_t family, model;
  bool card;
  uint8_t port7FFD, portExtra; // 1FFD or DFFD
};

const Z80Case Z80Cases[] = {
    {"48K", FamilySinclair, Model48K, false, 0x30, 0},
    {"128K page 4", FamilySinclair, Model128K, false, 0x14, 0},
    {"Pentagon, no card", FamilyPentagon, Model128K, false, 0x0B, 0},
    {"Pentagon with the card", FamilyPentagon, Model128K, true, 0x16, 0},
    {"Scorpion with the card, page 9", FamilyScorpion, Model128K, true, 0x01, 0x10},
    {"Profi with the card, DFFD", FamilyProfi, Model128K, true, 0x03, 0x41},
    {"KAY1024 with the card, 1FFD", FamilyKay1024, Model128K, true, 0x05, 0x10},
};

void SetCard(uint32_t seed) {
  GSMemSize = 512;
  GSCpu = Z80Regs{};
  GSCpu.AF = 0x11223344 ^ seed;
  GSCpu.BC = 0x0102 ^ seed;
  GSCpu.HL = 0x0304;
  GSCpu.PC = 0x1234 ^ seed;
  GSCpu.SP = 0x7FF0;
  GSCpu.IX = 0x5566;
  GSCpu.IY = 0x7788;
  GSCpu.I = 0x9A;
  GSCpu.R = 0x33;
  GSRSteps = 0;
  GSCpu.IM = 1;
  GSCpu.IFF1 = 1;
  GSPortOut(0, static_cast<uint8_t>(3 + seed % 4));
  GSCommand = static_cast<uint8_t>(0x20 + seed);
  GSStatus = 0x81;
  for (int ch = 1; ch <= 4; ++ch)
    GSVolume[ch] = static_cast<uint8_t>(10 * ch + seed % 3);
  for (int n = 0; n < GSChunkCount; n += 7)
    std::memset(&GSMemoryBanks[static_cast<size_t>(n) * GSChunkSize], static_cast<int>(n + seed), GSChunkSize);
}

void SetUpMachine(const Z80Case &c, uint32_t seed) {
  ResetMachine(c.family, c.model, c.card ? uint32_t{porttest::OptGS} : 0u);
  for (int b = 0; b < BankCount; ++b)
    if (b != BankWriteSink)
      FillBank(b, seed);
  if (c.family == FamilyProfi)
    PortOut(0xDFFD, c.portExtra);
  else if (c.family == FamilyScorpion || c.family == FamilyKay1024)
    ReplayPortOut(0x1FFD, c.portExtra);
  PortOut(0x7FFD, c.port7FFD);
  SetRegisters(seed);
  BorderColour = static_cast<uint8_t>(seed & 7);
  Issue2Keyboard = seed & 1;
  JoyType = static_cast<uint8_t>(seed & 3);
  AYRegSelect = static_cast<uint8_t>(seed + 5);
  for (int r = 0; r < 16; ++r)
    AYRegs[r] = static_cast<uint8_t>(r * 16 + seed);
  NmiSimple = static_cast<uint8_t>(seed & 1);
  CacheOn = 0;
  if (c.card)
    SetCard(seed);
}

// What a round trip must give back.
struct Machine {
  RegisterSet regs;
  uint8_t port7FFD, border, issue2, joy, aySelect;
  std::array<uint8_t, 16> ay;
  std::string map;
  std::vector<Bytes> banks;
  RegisterSet card;
  std::array<uint8_t, 12> cardPorts;
  Bytes cardMemory;
  uint8_t nmiSimple;
};

Machine Capture(const Z80Case &c) {
  Machine m{};
  m.regs = Registers();
  m.port7FFD = Port7FFD;
  m.border = BorderColour;
  m.issue2 = Issue2Keyboard;
  m.joy = JoyType;
  m.aySelect = AYRegSelect;
  std::copy(AYRegs, AYRegs + 16, m.ay.begin());
  m.map = porttest::MapText();
  const bool own = c.family != FamilySinclair;
  // The 48K model keeps banks 5, 2 and 0 only; the write sink holds nothing.
  const bool saved48 = !own && c.model == Model48K;
  for (int b = 0; b < (own ? BankCount : 8); ++b)
    m.banks.push_back(b == BankWriteSink || (saved48 && b != 0 && b != 2 && b != 5) ? Bytes() : BankBytes(b));
  if (c.card) {
    const Z80Regs &g = GSCpu;
    m.card = RegisterSet{g.AF, g.BC, g.DE, g.HL, g.BCAlt, g.DEAlt, g.HLAlt, g.IX, g.IY, g.SP, g.PC, g.I, g.R, g.IM, g.IFF1, g.IFF2};
    std::copy(GSPortState, GSPortState + 12, m.cardPorts.begin());
    m.cardMemory.assign(GSMemoryBanks, GSMemoryBanks + sizeof GSMemoryBanks);
    m.nmiSimple = NmiSimple;
  }
  return m;
}

void ExpectSame(const Machine &a, const Machine &b, const Z80Case &c) {
  EXPECT_EQ(a.regs, b.regs);
  EXPECT_EQ(a.port7FFD, b.port7FFD);
  EXPECT_EQ(a.border, b.border);
  EXPECT_EQ(a.issue2, b.issue2);
  EXPECT_EQ(a.joy, b.joy);
  EXPECT_EQ(a.aySelect, b.aySelect);
  EXPECT_EQ(a.ay, b.ay);
  EXPECT_EQ(a.map, b.map);
  ASSERT_EQ(a.banks.size(), b.banks.size());
  for (size_t i = 0; i < a.banks.size(); ++i)
    EXPECT_TRUE(a.banks[i] == b.banks[i]) << "bank " << i;
  if (c.card) {
    EXPECT_EQ(a.card, b.card);
    EXPECT_EQ(a.cardPorts, b.cardPorts);
    EXPECT_TRUE(a.cardMemory == b.cardMemory);
    EXPECT_EQ(a.nmiSimple, b.nmiSimple);
  }
}

TEST_F(Z80SnapTest, RoundTripsOnEveryFamily) {
  for (const Z80Case &c : Z80Cases) {
    SCOPED_TRACE(c.name);
    SetUpMachine(c, 3);
    const Machine before = Capture(c);
    const Bytes file = SaveZ80Image();

    const bool own = c.family != FamilySinclair;
    EXPECT_EQ(file[6] | file[7] << 8, own ? 0xFFFF : 0);
    EXPECT_EQ(file[30] | file[31] << 8, own ? 128 : 23);
    EXPECT_EQ(file[34], own ? 16 : (c.model == Model48K ? 0 : 3));

    SetUpMachine({c.name, c.family, c.model, c.card, 0x00, 0x00}, 6);
    ASSERT_EQ(LoadZ80Image(file), "");
    EXPECT_EQ(RestorePortsPending, c.card ? 1 : 0);
    if (RestorePortsPending) {
      RestoreExtPorts();
      RestorePortsPending = 0;
    }
    ExpectSame(before, Capture(c), c);
  }
}

TEST_F(Z80SnapTest, SinclairPagesAreNumberedByTheirRole) {
  auto pageNumbers = [](const Bytes &f) {
    std::vector<int> pages;
    for (size_t p = 55; p + 3 <= f.size(); p += 3 + (f[p] | f[p + 1] << 8))
      pages.push_back(f[p + 2]);
    return pages;
  };
  SetUpMachine(Z80Cases[0], 1);
  EXPECT_EQ(pageNumbers(SaveZ80Image()), (std::vector<int>{4, 5, 8}));
  SetUpMachine(Z80Cases[1], 1);
  EXPECT_EQ(pageNumbers(SaveZ80Image()), (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 10}));
}

// ---- The own variant's state block ----

TEST_F(Z80SnapTest, OwnVariantWithBadStateIsRefusedBeforeAnyChange) {
  SetUpMachine(Z80Cases[4], 2);
  const Bytes good = SaveZ80Image();
  constexpr size_t state = 55;
  struct Bad {
    const char *name;
    size_t offset;
    uint8_t value;
  } bads[] = {
      {"read map entry not on a 2 KB boundary", state + 41, 0x01},
      {"write map entry past the banks", state + 169 + 3, 0x01},
      {"paged window 2", state + 314, 2},
      {"Scorpion ROM selector 4", state + 306, 4},
      {"Scorpion ROM bank 2", state + 323, 2},
      {"card volume 64", state + 29 + 7, 64},
  };
  for (const Bad &b : bads) {
    SCOPED_TRACE(b.name);
    Bytes f = good;
    f[b.offset] = b.value;
    SetUpMachine({"", FamilyScorpion, Model128K, true, 0, 0}, 9);
    const Machine before = Capture(Z80Cases[4]);
    EXPECT_NE(LoadZ80Image(f), "");
    ExpectSame(before, Capture(Z80Cases[4]), Z80Cases[4]);
    EXPECT_EQ(RestorePortsPending, 0);
  }
}

// ---- Files made here: version 1 and 3, odd page numbers and blocks ----

Bytes Header(uint16_t pc, uint8_t flags) {
  Bytes f(30, 0);
  f[0] = 0x5A;         // A
  f[6] = static_cast<uint8_t>(pc);
  f[7] = static_cast<uint8_t>(pc >> 8);
  f[8] = 0x00, f[9] = 0x80; // SP
  f[11] = 0x12;
  f[12] = flags;
  f[29] = 0x42; // IM 2, joystick 1
  return f;
}

void AppendExtra(Bytes &f, uint16_t length, uint8_t hardware, uint8_t port7FFD) {
  Bytes e(2 + length, 0);
  e[0] = static_cast<uint8_t>(length);
  e[1] = static_cast<uint8_t>(length >> 8);
  e[2] = 0x00, e[3] = 0x90; // PC
  e[4] = hardware;
  e[5] = port7FFD;
  f.insert(f.end(), e.begin(), e.end());
}

void AppendBlock(Bytes &f, uint8_t page, const Bytes &packed, int length = -1) {
  const uint32_t n = length < 0 ? static_cast<uint32_t>(packed.size()) : static_cast<uint32_t>(length);
  f.insert(f.end(), {static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), page});
  f.insert(f.end(), packed.begin(), packed.end());
}

TEST_F(Z80SnapTest, VersionOneBodies) {
  ResetMachine(FamilySinclair, Model48K);
  std::memset(&MemoryBanks[0], 0x77, 8 * BankSize);
  // Packed: 0x4000 bytes of 0x11, three literals, the end mark, then bytes
  // that must not be read as data.
  Bytes f = Header(0x8000, 0x20 | (3 << 1) | 1);
  for (int i = 0; i < 64; ++i)
    f.insert(f.end(), {0xED, 0xED, 0x00, 0x11});
  f.insert(f.end(), {1, 2, 3, 0x00, 0xED, 0xED, 0x00, 0xEE, 0xEE});
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(MainCpu.PC, 0x8000u);
  EXPECT_EQ(MainCpu.R & 0xFF, 0x92u);
  EXPECT_EQ(BorderColour, 3);
  EXPECT_EQ(MainCpu.IM, 2);
  EXPECT_EQ(JoyType, 1);
  EXPECT_EQ(MemReadByte(0x7FFF), 0x11);
  EXPECT_EQ(MemReadByte(0x8000), 1);
  EXPECT_EQ(MemReadByte(0x8002), 3);
  EXPECT_EQ(MemReadByte(0x8003), 0x77);

  // A run that would pass the top of memory stops there.
  ResetMachine(FamilySinclair, Model48K);
  f = Header(0x8000, 0x20);
  for (int i = 0; i < 200; ++i)
    f.insert(f.end(), {0xED, 0xED, 0x00, 0x22});
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(MemReadByte(0xFFFF), 0x22);

  // Packed runs that fill the 48 KB exactly need no end mark.
  ResetMachine(FamilySinclair, Model48K);
  f = Header(0x8000, 0x20);
  for (int i = 0; i < 192; ++i)
    f.insert(f.end(), {0xED, 0xED, 0x00, static_cast<uint8_t>(i)});
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(MemReadByte(0x4000), 0);
  EXPECT_EQ(MemReadByte(0xFFFF), 191);

  // Cut before the 48 KB are filled, packed (also inside a run) or not:
  // refused, memory and registers as they were.
  Bytes runs = Header(0x8000, 0x20);
  for (int i = 0; i < 100; ++i)
    runs.insert(runs.end(), {0xED, 0xED, 0x00, 0x44});
  Bytes insideRun = runs;
  insideRun.insert(insideRun.end(), {0xED, 0xED, 0x00});
  Bytes unpacked = Header(0x8000, 0x00);
  unpacked.insert(unpacked.end(), 3 * BankSize - 1, 0x33);
  for (const Bytes *cut : {&runs, &insideRun, &unpacked}) {
    ResetMachine(FamilySinclair, Model48K);
    std::memset(&MemoryBanks[0], 0x77, 8 * BankSize);
    const RegisterSet regs = Registers();
    EXPECT_EQ(LoadZ80Image(*cut), "Z80 file is corrupted: the memory is cut short");
    EXPECT_EQ(MemReadByte(0x4000), 0x77);
    EXPECT_EQ(Registers(), regs);
  }
  // Unpacked and whole: banks 5, 2 and 0.
  unpacked.push_back(0x34);
  ASSERT_EQ(LoadZ80Image(unpacked), "");
  EXPECT_EQ(MemoryBanks[5 * BankSize], 0x33);
  EXPECT_EQ(MemoryBanks[BankSize - 1], 0x34);
}

TEST_F(Z80SnapTest, VersionThreeRawPagesAndUnknownHeaderLength) {
  ResetMachine(FamilySinclair, Model128K);
  std::memset(&MemoryBanks[0], 0x77, 8 * BankSize);
  Bytes f = Header(0, 0x20);
  AppendExtra(f, 54, 4, 0x13);
  AppendBlock(f, 3, Bytes(BankSize, 0x44), 0xFFFF);                   // RAM 0 stored raw
  AppendBlock(f, 11, Repeat({0xED, 0xED, 0x00, 0x55}, 64));            // no RAM page 8: passed over
  AppendBlock(f, 2, Repeat({0xED, 0xED, 0x00, 0x55}, 64));             // a ROM number: passed over
  Bytes page6 = {0xED, 0xED, 0x00, 0x66, 0xED, 0xED, 0x10, 0x67};      // RAM 6
  const Bytes cutAfter = f;
  AppendBlock(f, 9, Join(page6, Join(Repeat({0xED, 0xED, 0x00, 0x68}, 62), {0xED, 0xED, 0xF0, 0x68})));
  for (uint8_t rom : {0, 1, 0, 1}) // the rest of the eight: passed over
    AppendBlock(f, rom, Repeat({0xED, 0xED, 0x00, 0x56}, 64));
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(MainCpu.PC, 0x9000u);
  EXPECT_EQ(Port7FFD, 0x13);
  EXPECT_EQ(ReadBank(3), 3);
  EXPECT_EQ(MemoryBanks[0], 0x44);
  EXPECT_EQ(MemoryBanks[BankSize - 1], 0x44);
  EXPECT_EQ(MemoryBanks[6 * BankSize + 255], 0x66);
  EXPECT_EQ(MemoryBanks[6 * BankSize + 256 + 15], 0x67);
  EXPECT_EQ(MemoryBanks[6 * BankSize + 256 + 16], 0x68);
  EXPECT_EQ(MemoryBanks[7 * BankSize - 1], 0x68);
  for (int b : {1, 2, 3, 4, 5, 7})
    EXPECT_EQ(MemoryBanks[b * BankSize], 0x77) << "bank " << b;

  // The last page cut: packed data ending 272 bytes into the page, a length
  // field past the file's end, a raw page short of 16 KB, a block header cut
  // inside. Each is refused with the machine as it was.
  Bytes shortData = cutAfter, pastEnd = cutAfter, shortRaw = cutAfter, cutHeader = cutAfter;
  AppendBlock(shortData, 9, page6);
  AppendBlock(pastEnd, 9, page6, 300);
  AppendBlock(shortRaw, 9, Bytes(BankSize - 1, 0x69), 0xFFFF);
  cutHeader.insert(cutHeader.end(), {0x08, 0x00});
  for (const Bytes *cut : {&shortData, &pastEnd, &shortRaw, &cutHeader}) {
    ResetMachine(FamilySinclair, Model128K);
    std::memset(&MemoryBanks[0], 0x77, 8 * BankSize);
    const RegisterSet regs = Registers();
    EXPECT_EQ(LoadZ80Image(*cut), "Z80 file is corrupted: a page block is cut short");
    EXPECT_EQ(Registers(), regs);
    EXPECT_EQ(Port7FFD, 0);
    for (int b = 0; b < 8; ++b)
      EXPECT_EQ(MemoryBanks[b * BankSize], 0x77) << "bank " << b;
  }
  // Cut where a block would begin, before the eight the 128K reads: refused.
  ResetMachine(FamilySinclair, Model128K);
  std::memset(&MemoryBanks[0], 0x77, 8 * BankSize);
  EXPECT_EQ(LoadZ80Image(cutAfter), "Z80 file is corrupted: a page is missing");
  EXPECT_EQ(MemoryBanks[0], 0x77);

  // The 55-byte form (1FFD after the header) loads like 54.
  f = Header(0, 0x20);
  AppendExtra(f, 55, 4, 0x13);
  AppendBlock(f, 3, Bytes(BankSize, 0x45), 0xFFFF);
  for (uint8_t page = 4; page <= 10; ++page)
    AppendBlock(f, page, Repeat({0xED, 0xED, 0x00, page}, 64));
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(MemoryBanks[0], 0x45);
  EXPECT_EQ(MemoryBanks[7 * BankSize], 10);

  // Another extra header length: registers only, PC stays 0.
  std::memset(&MemoryBanks[0], 0x77, 8 * BankSize);
  f = Header(0, 0x20);
  AppendExtra(f, 56, 4, 0x13);
  AppendBlock(f, 3, Bytes(BankSize, 0x44), 0xFFFF);
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(MainCpu.PC, 0u);
  EXPECT_EQ(MainCpu.AF & 0xFF, 0x5Au);
  EXPECT_EQ(MemoryBanks[0], 0x77);

  // 48K pages: a block that decodes past 16 KB writes its own page only.
  ResetMachine(FamilySinclair, Model48K);
  std::memset(&MemoryBanks[0], 0x77, 8 * BankSize);
  f = Header(0, 0x20);
  AppendExtra(f, 54, 0, 0x30);
  AppendBlock(f, 8, Repeat({0xED, 0xED, 0x00, 0xAA}, 65));
  AppendBlock(f, 0, Repeat({0xED, 0xED, 0x00, 0x55}, 64)); // the ROM's number: passed over
  AppendBlock(f, 11, Repeat({0xED, 0xED, 0x00, 0x56}, 64)); // not 48K RAM: passed over
  ASSERT_EQ(LoadZ80Image(f), "");
  EXPECT_EQ(MemReadByte(0x7FFF), 0xAA);
  EXPECT_EQ(MemReadByte(0x8000), 0x77);
  EXPECT_EQ(MemReadByte(0xC000), 0x77);
}

// Where each block of a file begins, from the first one on.
std::vector<size_t> BlockStarts(const Bytes &f, size_t first) {
  std::vector<size_t> at;
  for (size_t p = first; p + 3 <= f.size(); p += 3 + (f[p] | f[p + 1] << 8))
    at.push_back(p);
  return at;
}

// A version 2 or 3 file of raw pages, each filled with its number.
Bytes RawPages(uint16_t extra, uint8_t hardware, std::initializer_list<uint8_t> pages, uint8_t byte37 = 0) {
  Bytes f = Header(0, 0x20);
  AppendExtra(f, extra, hardware, 0x30);
  f[37] = byte37;
  for (uint8_t page : pages)
    AppendBlock(f, page, Bytes(BankSize, page), 0xFFFF);
  return f;
}

Bytes Cut(const Bytes &f, size_t size) { return Bytes(f.begin(), f.begin() + static_cast<long>(size)); }

TEST_F(Z80SnapTest, FilesEndingBeforeTheirPagesAreRefusedBeforeAnyChange) {
  const Z80Case on48{"", FamilySinclair, Model48K, false, 0x30, 0};
  const Z80Case on128{"", FamilySinclair, Model128K, false, 0x00, 0};
  const Z80Case onPentagon{"", FamilyPentagon, Model128K, true, 0x00, 0};
  SetUpMachine(onPentagon, 4);
  const Bytes own = SaveZ80Image();
  const std::vector<size_t> ownBlocks = BlockStarts(own, 32 + 23 + MachineStateBlockSize);
  ASSERT_EQ(ownBlocks.size(), size_t{BankCount + GSChunkCount});
  const struct {
    const char *name;
    Bytes file;
    const Z80Case &machine;
  } cuts[] = {
      {"version 3 48K with pages 8 and 4", RawPages(54, 0, {8, 4}), on48},
      {"version 2 48K with page 8, no 16K mark", RawPages(23, 0, {8}), on48},
      {"the 16K mark on a 128K", RawPages(54, 4, {3}, 0x80), on128},
      {"version 3 128K with seven pages", RawPages(54, 4, {3, 4, 5, 6, 7, 8, 9}), on128},
      {"version 2 128K with no page", RawPages(23, 3, {}), on128},
      {"version 3 +3 with seven pages", RawPages(54, 7, {3, 4, 5, 6, 7, 8, 9}), on128},
      {"version 2 hardware 2 with four of its five", RawPages(23, 2, {8, 4, 0, 1}), on48},
      {"own variant without its last bank", Cut(own, ownBlocks[BankCount - 1]), onPentagon},
      {"own variant without its last card chunk", Cut(own, ownBlocks.back()), onPentagon},
  };
  for (const auto &c : cuts) {
    SCOPED_TRACE(c.name);
    SetUpMachine(c.machine, 9);
    const Machine before = Capture(c.machine);
    EXPECT_EQ(LoadZ80Image(c.file), "Z80 file is corrupted: a page is missing");
    ExpectSame(before, Capture(c.machine), c.machine);
    EXPECT_EQ(RestorePortsPending, 0);
  }

  // What stored files rely on still loads: the 16K mark on a 48K-mode file
  // with page 8 only, blocks after those the layout reads (even a cut one:
  // it is not read), hardware whose pages are not read, a failed block where
  // a failure ends the load.
  Bytes extra = RawPages(54, 0, {4, 5, 8});
  AppendBlock(extra, 9, Bytes(100, 0x99), 0xFFFF);
  Bytes failedFirst = Header(0, 0x20);
  AppendExtra(failedFirst, 23, 2, 0x30);
  AppendBlock(failedFirst, 8, Repeat({0xED, 0xED, 0x00, 0xAA}, 65));
  const struct {
    const char *name;
    Bytes file;
    uint8_t at4000; // 0: not looked at
  } kept[] = {
      {"16K, version 2 hardware 1", RawPages(23, 1, {8}, 0x80), 8},
      {"16K, version 3 hardware 0", RawPages(54, 0, {8}, 0x80), 8},
      {"16K, version 3 hardware 3", RawPages(54, 3, {8}, 0x80), 8},
      {"16K with all three pages", RawPages(54, 0, {4, 5, 8}, 0x80), 8},
      {"48K with a fourth block", extra, 8},
      {"version 3 hardware 10", RawPages(54, 10, {}), 0},
      {"hardware 2 whose first block fails", failedFirst, 0xAA},
  };
  for (const auto &k : kept) {
    SCOPED_TRACE(k.name);
    SetUpMachine(on48, 9);
    EXPECT_EQ(LoadZ80Image(k.file), "");
    if (k.at4000) {
      EXPECT_EQ(MemReadByte(0x4000), k.at4000);
    }
  }
}

} // namespace
