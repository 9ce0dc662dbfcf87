/*
 * Turns 16 KB bank numbers into byte offsets and stores them in the read and write page maps,
 * eight 2 KB entries per window. The standard maps go through MapAll, which hands each window to
 * MapReadPage and MapWritePage, so the range check in BankBase covers them too. Reads and writes
 * are mapped apart, which lets a ROM be read while writes to it land in the sink bank. BankName
 * goes the other way, from a map entry back to a bank number and then to a name that depends on
 * MachineFamily.
 */
#include "machine/memory_banks.h"

#include "machine/machine_state.h"

uint8_t MemoryBanks[BankCount * BankSize];
uint32_t ReadPageMap[32];
uint32_t WritePageMap[32];

uint8_t Port7FFD;
uint8_t Port1FFD;
uint8_t PortDFFD;
uint8_t PortEFF7;
uint8_t PagingEnabled;
uint8_t ScreenIsBank5;
uint8_t CurrentRamPage;
uint8_t PagedWindow = 3;
uint32_t PentExtension;
uint8_t KayExtBits;
uint8_t RamAtZero;
uint8_t Plus3RomHigh;
uint8_t ProfiRamAt0;
uint8_t KayRom1FFDBit;
uint8_t KayRom7FFDBit;
uint8_t ScorpionRom2Forced;
uint8_t ScorpionRom48Bit;
uint8_t ScorpionRomIndex;
uint8_t ScorpionRomGroup;
uint8_t CacheMapped;
uint8_t RomDiskMapped;

// A bank number past the array (from a program's paging value or a file)
// reads the empty bank and writes into the sink, never outside MemoryBanks.
static uint32_t BankBase(uint8_t bank, bool forWrite) {
  if (bank >= BankCount)
    bank = forWrite ? BankWriteSink : BankEmpty;
  return static_cast<uint32_t>(bank) * BankSize;
}

void MapReadPage(uint8_t window, uint8_t bank) {
  uint32_t base = BankBase(bank, false);
  // Bank 5 in window 1 fills entries 8-15 with 81920, 83968 and so on up to 96256. Masking the
  // window to 0-3 keeps the index within the 32 entries.
  for (int k = 0; k < 8; ++k)
    ReadPageMap[(window & 3) * 8 + k] = base + k * 2048;
}

void MapWritePage(uint8_t window, uint8_t bank) {
  uint32_t base = BankBase(bank, true);
  for (int k = 0; k < 8; ++k)
    WritePageMap[(window & 3) * 8 + k] = base + k * 2048;
}

static void MapAll(const uint8_t (&read)[4], const uint8_t (&write)[4]) {
  for (uint8_t w = 0; w < 4; ++w) {
    MapReadPage(w, read[w]);
    MapWritePage(w, write[w]);
  }
}

// The 16K and 48K models: no paging, 7FFD reads as locked.
static void SetUnpagedState() {
  PagingEnabled = 0;
  ScreenIsBank5 = 1;
  // 0x30 has bit 5, the paging lock, and bit 4, the 48K ROM, set, so the latch agrees with the
  // map.
  Port7FFD = 0x30;
  CurrentRamPage = 0;
  PentExtension = 0;
}

void SetMap16K() {
  // Only window 1 holds RAM here; the upper 32 KB read the empty bank and their writes go to the
  // sink.
  MapAll({9, 5, BankEmpty, BankEmpty}, {BankWriteSink, 5, BankWriteSink, BankWriteSink});
  SetUnpagedState();
}

void SetMap48K() {
  MapAll({9, 5, 2, 0}, {BankWriteSink, 5, 2, 0});
  SetUnpagedState();
}

// PagedWindow and RamAtZero are left alone, so a caller that needs them reset does it itself, as
// ApplyModel does.
void SetMap128K() {
  MapAll({8, 5, 2, 0}, {BankWriteSink, 5, 2, 0});
  PagingEnabled = 1;
  ScreenIsBank5 = 1;
  Port7FFD = 0;
  PortDFFD = 0;
  Port1FFD = 0;
  KayExtBits = 0;
  CurrentRamPage = 0;
  PentExtension = 0;
}

namespace {

struct NamedBank {
  uint8_t bank;
  const char *name;
};

// Window 0 names per family: the ROMs and the few RAM banks that can sit there.
const NamedBank Window0Sinclair[] = {{8, "B128"}, {9, "B48"}, {10, "TRDOS"}};
const NamedBank Window0Pentagon[] = {{8, "B128"}, {9, "B48"}, {10, "TRDOS"}, {36, "CACHE"}, {52, "CACHE"}, {37, "ROMDSK"}};
const NamedBank Window0Profi[] = {{0, "RAM0"}, {8, "B128"}, {9, "B48"}, {10, "TRDOS"}, {70, "Test"}};
const NamedBank Window0Kay[] = {{0, "RAM0"}, {8, "B128"}, {9, "B48"}, {10, "TRDOS"}, {12, "KRAMIS"}};
const NamedBank Window0Scorpion[] = {
    {0, "RAM0"},   {8, "B128"},   {9, "B48"},    {10, "TRDOS"}, {12, "MON"},    {71, "ROM4"},
    {72, "ROM5"},  {75, "ROM6"},  {73, "ROM7"},  {76, "ROM8"},  {77, "ROM9"},   {80, "ROM10"},
    {78, "ROM11"}, {81, "ROM12"}, {82, "ROM13"}, {85, "ROM14"}, {83, "ROM15"}};

template <size_t N> std::string Lookup(const NamedBank (&table)[N], int bank) {
  for (const NamedBank &e : table)
    if (e.bank == bank)
      return e.name;
  return "";
}

std::string Ram(int page) { return "RAM" + std::to_string(page); }

// RAM pages 0-7 at their own banks, pages 8 and up at bank page + offset.
std::string RamRule(int bank, int firstHigh, int lastHigh, int offset) {
  // With offset 5, bank 13 is RAM8 and bank 68 is RAM63; with the Pentagon's offset 4, bank 12 is
  // RAM8. Banks between 7 and firstHigh hold no RAM page and get no name.
  if (bank <= 7)
    return Ram(bank);
  if (bank >= firstHigh && bank <= lastHigh)
    return Ram(bank - offset);
  return "";
}

std::string ProfiPagedRule(int bank) {
  // ProfiMapPage puts the empty bank here when the RAM group is switched off in the settings.
  if (bank == BankEmpty)
    return "NoBANK";
  return RamRule(bank, 13, 68, 5);
}

std::string WindowName(int window, int bank) {
  switch (MachineFamily) {
  case FamilySinclair:
    switch (window) {
    case 0: return Lookup(Window0Sinclair, bank);
    case 1: return bank == 5 ? "RAM5" : "";
    case 2: return bank == 2 ? "RAM2" : "";
    default: return bank <= 7 ? Ram(bank) : "";
    }
  case FamilyPentagon:
    switch (window) {
    case 0: return Lookup(Window0Pentagon, bank);
    case 1: return bank == 5 ? "RAM5" : "";
    case 2: return bank == 2 ? "RAM2" : "";
    default: return RamRule(bank, 12, 35, 4);
    }
  case FamilyProfi:
    switch (window) {
    case 0: return Lookup(Window0Profi, bank);
    // The paged bank shows up in window 1 or 3 as PagedWindow says; the other of the two holds its
    // fixed bank, 5 or 7.
    case 1: return PagedWindow == 1 ? ProfiPagedRule(bank) : (bank == 5 ? "RAM5" : "");
    case 2: return bank == 2 ? "RAM2" : (bank == 6 ? "RAM6" : "");
    default: return PagedWindow == 3 ? ProfiPagedRule(bank) : (bank == 7 ? "RAM7" : "");
    }
  case FamilyKay1024:
    switch (window) {
    case 0: return Lookup(Window0Kay, bank);
    case 1: return bank == 5 ? "RAM5" : "";
    case 2: return bank == 2 ? "RAM2" : "";
    default: return RamRule(bank, 13, 68, 5);
    }
  case FamilyScorpion:
    switch (window) {
    case 0: {
      std::string n = Lookup(Window0Scorpion, bank);
      if (n.empty()) {
        n = "???";
        n += std::to_string(bank);
      }
      return n;
    }
    case 1: return bank == 5 ? "RAM5" : "";
    case 2: return bank == 2 ? "RAM2" : "";
    default: return RamRule(bank, 13, 68, 5);
    }
  default:
    return "";
  }
}

} // namespace

std::string BankName(uint16_t address) {
  if (MachineFamily > FamilyScorpion)
    return "[]";
  int window = address >> 14;
  // Shifting right by 14 divides by the bank size. Only the first of the window's eight entries is
  // looked at, which is enough because the map functions set all eight from one bank.
  std::string n = WindowName(window, static_cast<int>(ReadPageMap[window * 8] >> 14));
  std::string r = "[";
  r += n.empty() ? "???" : n;
  r += ']';
  return r;
}

void ReserveMemory(int32_t) {}

bool MemoryAvailable(int32_t) { return true; }
