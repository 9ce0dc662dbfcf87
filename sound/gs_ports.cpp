// The card's ports as its Z80 sees them, the paging rule and the reset.
#include "sound/general_sound.h"

#include <cstring>
#include <utility>

#include "machine/frame_loop.h"
#include "machine/settings.h"

// Carries port traffic between the card's Z80 and its status, data, volume and page state.
// Handlers in the 256-entry tables pass values through register A, while GSPortIn and GSPortOut
// take explicit arguments and share the same per-port code. Page writes end in GSMapPage, which
// remaps the two upper slots only. GSInit installs the 128 KB page handler, so
// GSInstallPageHandler has to run after it for another size.
uint8_t GSPortState[12];
GSPortHandler GSInTable[256];
GSPortHandler GSOutTable[256];
uint8_t GSRomKnown = 0;

namespace {

inline uint8_t &GSRegA() { return RegLo(GSCpu.AF); }

// Slots 2 and 3 by the page number (already masked); pages at or above
// `pages` are not fitted on the card.
void GSMapPage(uint8_t page, uint8_t pages) {
  if (page == 0) {
    GSMapRead(2, 0);
    GSMapRead(3, 1);
    // Page 0 shows the ROM, so writes go to the sink to keep it unaltered.
    GSMapWrite(2, GSChunkSink);
    GSMapWrite(3, GSChunkSink);
  } else if (page < pages) {
    // Page 1 gives chunks 2 and 3, page 63 chunks 126 and 127, the last before the sink.
    GSMapRead(2, 2 * page);
    GSMapRead(3, 2 * page + 1);
    GSMapWrite(2, 2 * page);
    GSMapWrite(3, 2 * page + 1);
  } else {
    GSPageAbsent();
  }
}

// Writes to ports 1-15; port 0 is the page port, handled per RAM size.
template <int P> void GSPortWrite(uint8_t value) {
  if constexpr (P == 2) {
    GSStatus &= static_cast<uint8_t>(~GSStatusData);
  } else if constexpr (P == 3) {
    GSDataOut = value;
    GSStatus |= GSStatusData;
  } else if constexpr (P == 5) {
    GSStatus &= static_cast<uint8_t>(~GSStatusCommand);
  } else if constexpr (P >= 6 && P <= 9) {
    GSVolume[P - 5] = value & 0x3F;
  } else if constexpr (P == 10) {
    // Bit 7 takes the inverse of page bit 0: page 2 gives 0x80, page 3 gives 0.
    GSStatus = static_cast<uint8_t>((GSStatus & ~GSStatusData) | ((~GSPage & 1) << 7));
  } else if constexpr (P == 11) {
    // Bit 0 takes bit 5 of channel 1's volume: 0x20 gives 1, 0x1F gives 0.
    GSStatus = static_cast<uint8_t>((GSStatus & ~GSStatusCommand) | ((GSVolume[1] >> 5) & 1));
  } else {
    (void)value; // 1, 4 and 12-15 have no write effect
  }
}

// Reads of ports 0-11 with their side effects; ports 12-15 answer nothing.
template <int P> uint8_t GSPortRead() {
  if constexpr (P == 1) {
    return GSCommand;
  } else if constexpr (P == 2) {
    GSStatus &= static_cast<uint8_t>(~GSStatusData);
    return GSDataIn;
  } else if constexpr (P == 3) {
    // A read raises the flag as a write does, but leaves GSDataOut as it was.
    GSStatus |= GSStatusData;
  } else if constexpr (P == 4) {
    // Bit 6 reads as 1 and only bits 7 and 0 pass through, so both set read as 0xC1.
    return static_cast<uint8_t>((GSStatus & 0x81) | 0x40);
  } else if constexpr (P == 5) {
    GSStatus &= static_cast<uint8_t>(~GSStatusCommand);
  } else if constexpr (P >= 6 && P <= 9) {
    GSVolume[P - 5] = 0;
  } else if constexpr (P == 10 || P == 11) {
    GSPortWrite<P>(0);
  }
  return GSIdleByte;
}

// Ports 12-15 leave A unchanged here, whereas GSPortIn returns GSIdleByte for them.
template <int P> void GSInPort() {
  if constexpr (P < 12)
    GSRegA() = GSPortRead<P>();
}
template <int P> void GSOutPort() { GSPortWrite<P>(GSRegA()); }

template <int... P> uint8_t GSPortReadBy(int p, std::integer_sequence<int, P...>) {
  static constexpr uint8_t (*readers[])() = {&GSPortRead<P>...};
  return readers[p]();
}
template <int... P> void GSPortWriteBy(int p, uint8_t v, std::integer_sequence<int, P...>) {
  static constexpr void (*writers[])(uint8_t) = {&GSPortWrite<P>...};
  writers[p](v);
}

} // namespace

const GSPortHandler GSInTemplate[16] = {
    GSInPort<0>, GSInPort<1>, GSInPort<2>,  GSInPort<3>,  GSInPort<4>,  GSInPort<5>,  GSInPort<6>,  GSInPort<7>,
    GSInPort<8>, GSInPort<9>, GSInPort<10>, GSInPort<11>, GSInPort<12>, GSInPort<13>, GSInPort<14>, GSInPort<15>};
// Port 0 starts with the 128 KB page handler.
const GSPortHandler GSOutTemplate[16] = {
    GSOutPage128,  GSOutPort<1>,  GSOutPort<2>,  GSOutPort<3>,  GSOutPort<4>,  GSOutPort<5>,
    GSOutPort<6>,  GSOutPort<7>,  GSOutPort<8>,  GSOutPort<9>,  GSOutPort<10>, GSOutPort<11>,
    GSOutPort<12>, GSOutPort<13>, GSOutPort<14>, GSOutPort<15>};

void GSPageAbsent() {
  GSMapRead(2, GSChunkAbsent);
  GSMapRead(3, GSChunkAbsent);
  GSMapWrite(2, GSChunkSink);
  GSMapWrite(3, GSChunkSink);
}

// A 128 KB card holds pages 1-4; the larger ones every page their mask gives.
void GSOutPage128() {
  // The full byte is kept and only the mapping is masked: 0x15 is stored but maps as page 5, which
  // this card lacks.
  GSPage = GSRegA();
  GSMapPage(GSPage & 0x0F, 5);
}
void GSOutPage512() {
  GSPage = GSRegA();
  GSMapPage(GSPage & 0x0F, 16);
}
void GSOutPage1024() {
  GSPage = GSRegA();
  GSMapPage(GSPage & 0x1F, 32);
}
void GSOutPage2048() {
  GSPage = GSRegA();
  GSMapPage(GSPage & 0x3F, 64);
}

void GSInstallPageHandler(int32_t sizeKB) {
  GSPortHandler h;
  switch (sizeKB) {
  case 128: h = GSOutPage128; break;
  case 512: h = GSOutPage512; break;
  case 1024: h = GSOutPage1024; break;
  case 2048: h = GSOutPage2048; break;
  default: return;
  }
  // Ports decode on their low four bits, so port 0 recurs at every sixteenth entry.
  for (int n = 0; n < 256; n += 16)
    GSOutTable[n] = h;
}

void GSPortOut(uint16_t bc, uint8_t value) {
  int p = bc & 15;
  if (p != 0) {
    GSPortWriteBy(p, value, std::make_integer_sequence<int, 16>{});
    return;
  }
  // The page limit follows GSMemSize, not the installed handler, so the two have to agree for both
  // paths to map alike.
  GSPage = value;
  switch (GSMemSize) {
  case 128: GSMapPage(value & 0x0F, 5); break;
  case 512: GSMapPage(value & 0x0F, 16); break;
  case 1024: GSMapPage(value & 0x1F, 32); break;
  case 2048: GSMapPage(value & 0x3F, 64); break;
  default: break; // an unknown size maps nothing
  }
}

uint8_t GSPortIn(uint8_t /*b*/, uint8_t c) {
  return GSPortReadBy(c & 15, std::make_integer_sequence<int, 16>{});
}

void GSReset() {
  GSCpu = Z80Regs{};
  GSCpu.IM = 1;
  GSRSteps = 0;
  GSMapRead(0, 0);
  GSMapWrite(0, GSChunkSink);
  // Slot 1 stays on chunk 3, the upper half of page 1, since paging never touches it; the DAC
  // reads at 0x6000-0x7FFF fall here.
  GSMapRead(1, 3);
  GSMapWrite(1, 3);
  GSMapRead(2, 0);
  GSMapWrite(2, GSChunkSink);
  GSMapRead(3, 1);
  GSMapWrite(3, GSChunkSink);
  std::memset(GSPortState, 0, sizeof GSPortState);
}

void GSInit() {
  SyncAccumulator = 0;
  GSResetOnReset = 1;
  GSResetPending = 0;
  for (int k = 1; k <= 4; ++k) {
    GSVolume[k] = 0;
    GSChannelSample[k] = 128;
  }
  GSBuildSlotCells();
  GSReset();
  GSIntPeriod = 320;
  std::memset(&GSMemoryBanks[GSChunkAbsent * GSChunkSize], GSIdleByte, GSChunkSize);
  GSDisabled = 0;
  GSIntCount = 0;
  GSBuildDacLatchMap();
  for (int n = 0; n < 256; ++n) {
    GSInTable[n] = GSInTemplate[n & 15];
    GSOutTable[n] = GSOutTemplate[n & 15];
  }
}

// Sum of products of neighbouring bytes over the first ROM chunk.
void GSRomCheck() {
  // Reads go through slot 0, so chunk 0 must be mapped there, as GSReset does. The last pair is
  // bytes 0x3FEA and 0x3FEB; the chunk's final 20 bytes stay out of the sum.
  uint32_t sum = 0;
  for (uint32_t a = 0; a <= 0x3FEA; ++a)
    sum += static_cast<uint32_t>(GSReadByte(static_cast<uint16_t>(a))) *
           GSReadByte(static_cast<uint16_t>(a + 1));
  GSRomKnown = sum == GSRomCheckValue ? 1 : 0;
}
