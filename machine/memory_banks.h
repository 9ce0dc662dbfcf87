// Memory banks and page maps: every RAM page and ROM image of every model in
// one flat array of 16 KB banks, seen by the Z80 through two maps of 2 KB
// granularity (reads/fetches and writes). Paging only rewrites map entries.
// Owned by the emulation thread; the GUI touches it only while paused.
#pragma once

#include <cstdint>
#include <string>

constexpr int BankCount = 86;       // banks of MemoryBanks
constexpr int BankSize = 16384;     // bytes per bank
constexpr int BankWriteSink = 11;   // write entries of ROM and absent windows
constexpr int BankEmpty = 69;       // filled with 0xFF, read in absent windows
constexpr int BankProfiStartRom = 70;

// Bank b occupies bytes b*16384 .. b*16384+16383.
extern uint8_t MemoryBanks[BankCount * BankSize];
// Byte offsets into MemoryBanks, entry i covering addresses i*2048..i*2048+2047.
extern uint32_t ReadPageMap[32];
extern uint32_t WritePageMap[32];

// Paging state, changed by the paging ports and reset by the standard maps.
extern uint8_t Port7FFD;          // last value written to the 128K paging port
extern uint8_t Port1FFD;          // last value written to 1FFD (+3, KAY1024, Scorpion)
extern uint8_t PortDFFD;          // last value written to the Profi DFFD port
extern uint8_t PortEFF7;          // last value written to EFF7
extern uint8_t PagingEnabled;     // 7FFD writes are honoured
extern uint8_t ScreenIsBank5;     // 1: screen in page 5; 0: page 7
extern uint8_t CurrentRamPage;    // page 0-7 from 7FFD bits 0-2
extern uint8_t PagedWindow;       // window of the 7FFD page: 3, or 1 with Profi DFFD bit 3
extern uint32_t PentExtension;    // Pentagon 512/1024 extension from 7FFD's upper bits
extern uint8_t KayExtBits;        // KAY1024 extension bits
extern uint8_t RamAtZero;         // +3 special mode; KAY1024/Scorpion RAM page 0 at 0000
extern uint8_t Plus3RomHigh;      // +3: 1FFD bit 2
extern uint8_t ProfiRamAt0;       // Profi: DFFD bit 4
extern uint8_t KayRom1FFDBit;     // 4 when 1FFD bit 3 is set
extern uint8_t KayRom7FFDBit;     // 2 when 7FFD bit 4 is set
extern uint8_t ScorpionRom2Forced; // 1FFD bit 1
extern uint8_t ScorpionRom48Bit;  // 7FFD bit 4
extern uint8_t ScorpionRomIndex;  // ROM page 0-3 in window 0
extern uint8_t ScorpionRomGroup;  // ROM group offset: 0, 63, 68 or 73
extern uint8_t CacheMapped;       // the Pentagon cache is at 0000
extern uint8_t RomDiskMapped;     // the ROM disk is at 0000

void MapReadPage(uint8_t window, uint8_t bank);
void MapWritePage(uint8_t window, uint8_t bank);
void SetMap16K();
void SetMap48K();
void SetMap128K();
// "[RAM5]", "[B48]", "[???]", ... for the bank mapped at the address.
std::string BankName(uint16_t address);
void ReserveMemory(int32_t size);
bool MemoryAvailable(int32_t size);
