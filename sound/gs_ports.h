// The card's sixteen I/O ports, its paging and its reset.
#pragma once

#include <cstdint>

using GSPortHandler = void (*)();

// Port state, twelve bytes in snapshot order: page, command, data in, data
// out, status, spare, volumes 1-4, two spare. GSReset clears them together.
extern uint8_t GSPortState[12];
inline uint8_t &GSPage = GSPortState[0];    // last value written to port 0
inline uint8_t &GSCommand = GSPortState[1]; // written by the Spectrum (BB), read by port 1
inline uint8_t &GSDataIn = GSPortState[2];  // written by the Spectrum (B3), read by port 2
inline uint8_t &GSDataOut = GSPortState[3]; // written by port 3, read by the Spectrum (B3)
inline uint8_t &GSStatus = GSPortState[4];  // bit 7 data flag, bit 0 command flag
inline uint8_t *const GSVolume = GSPortState + 5; // GSVolume[1..4]: 0-63 per DAC channel

constexpr uint8_t GSIdleByte = 0x40; // what idle port reads return
constexpr uint8_t GSStatusData = 0x80;
constexpr uint8_t GSStatusCommand = 0x01;

// IN A,(n) / OUT (n),A handlers by port byte; they use A of GSCpu.
extern GSPortHandler GSInTable[256];
extern GSPortHandler GSOutTable[256];
// The sixteen handlers the tables repeat (by port byte AND 15).
extern const GSPortHandler GSInTemplate[16];
extern const GSPortHandler GSOutTemplate[16];

extern uint8_t GSRomKnown; // 1 when GSRomCheck found the expected ROM
// GSRomCheck's sum for the ROM image the card is known to run.
constexpr uint32_t GSRomCheckValue = 0x2E7A61C5u;

// Page-port handlers per RAM size; the settings loader puts one into the
// entries 0x00, 0x10, .., 0xF0 of GSOutTable.
void GSOutPage128();
void GSOutPage512();
void GSOutPage1024();
void GSOutPage2048();
// Slots 2 and 3 read the absent chunk and write the sink.
void GSPageAbsent();
// Installs the page handler of a RAM size (KB) into GSOutTable; other sizes
// change nothing.
void GSInstallPageHandler(int32_t sizeKB);

// OUT (C),r and the block outputs; the port is BC AND 15.
void GSPortOut(uint16_t bc, uint8_t value);
// IN r,(C) and the block inputs; the port is C AND 15.
uint8_t GSPortIn(uint8_t b, uint8_t c);

void GSReset();
void GSInit();
void GSRomCheck();
