// The card's chunks, slot maps, slot cells and DAC latch map.
#include "sound/gs_memory.h"

// Turns the choice of a chunk for a slot into the two offset forms that the header's accessors
// use, and fills the per-address tables that spare those accessors a shift or a range test.
uint8_t GSMemoryBanks[GSChunkCount * GSChunkSize];
uint32_t GSReadMap[4];
uint32_t GSWriteMap[4];
int32_t GSReadBase[4];
int32_t GSWriteBase[4];
uint8_t GSReadSlotCell[65537];
uint8_t GSWriteSlotCell[65537];

uint8_t DacLatchMap[65536];
uint8_t GSChannelSample[5] = {128, 128, 128, 128, 128};
uint8_t *const GSChannelRefs[5] = {&GSChannelSample[0], &GSChannelSample[1], &GSChannelSample[2],
                                   &GSChannelSample[3], &GSChannelSample[4]};

void GSMapRead(int slot, int chunk) {
  GSReadMap[slot] = static_cast<uint32_t>(chunk) * GSChunkSize;
  // Signed, as it may fall below zero: chunk 0 in slot 2 gives -0x8000, and address 0x8123 then
  // indexes byte 0x0123.
  GSReadBase[slot] = chunk * GSChunkSize - slot * GSChunkSize;
}

void GSMapWrite(int slot, int chunk) {
  GSWriteMap[slot] = static_cast<uint32_t>(chunk) * GSChunkSize;
  GSWriteBase[slot] = chunk * GSChunkSize - slot * GSChunkSize;
}

void GSBuildSlotCells() {
  for (int a = 0; a < 65536; ++a) {
    GSReadSlotCell[a] = static_cast<uint8_t>(a >> 14);
    GSWriteSlotCell[a] = static_cast<uint8_t>(a >> 14);
  }
  GSReadSlotCell[65536] = 0;
  GSWriteSlotCell[65536] = 0;
}

// 0x6000-0x7FFF: channel ((address >> 8) & 3) + 1, repeating every 0x400.
void GSBuildDacLatchMap() {
  // Zero routes latched reads elsewhere to the dummy sample, so they need no branch.
  std::memset(DacLatchMap, 0, sizeof DacLatchMap);
  for (int a = 0x6000; a < 0x8000; ++a)
    DacLatchMap[a] = static_cast<uint8_t>(((a >> 8) & 3) + 1);
}
