// Shared set-up for the snapshot tests: a machine of a chosen family with
// known registers and a pattern in every RAM bank, register and bank
// comparisons, and a window stand-in that records message boxes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "cpu/z80_core.h"
#include "machine/gui_bridge.h"
#include "machine/memory_banks.h"
#include "machine/port_bus.h"
#include "machine/port_fixture.h"
#include "media/snapshot_io.h"
#include "media/snapshots.h"
#include "media/zip_extract.h"
#include "sound/general_sound.h"

namespace snaptest {

using Bytes = std::vector<uint8_t>;

// Bank b filled from a generator seeded by (seed, b): every bank differs, and
// a few runs and ED bytes give the packer real work.
inline void FillBank(int bank, uint32_t seed) {
  std::mt19937 rng(seed * 977u + static_cast<uint32_t>(bank));
  uint8_t *p = &MemoryBanks[static_cast<size_t>(bank) * BankSize];
  for (int i = 0; i < BankSize;) {
    uint8_t v = static_cast<uint8_t>(rng());
    int run = (rng() % 8 == 0) ? 1 + static_cast<int>(rng() % 300) : 1;
    if (rng() % 16 == 0)
      v = 0xED;
    for (int k = 0; k < run && i < BankSize; ++k)
      p[i++] = v;
  }
}

inline void FillBanks(std::initializer_list<int> banks, uint32_t seed) {
  for (int b : banks)
    FillBank(b, seed);
}

inline Bytes BankBytes(int bank) {
  const uint8_t *p = &MemoryBanks[static_cast<size_t>(bank) * BankSize];
  return Bytes(p, p + BankSize);
}

// Every main register at a distinct value.
inline void SetRegisters(uint32_t salt = 0) {
  MainCpu.AF = 0x1A2B3C4D ^ (salt * 0x01010101u);
  MainCpu.BC = 0x1234 ^ salt;
  MainCpu.DE = 0x2345 ^ salt;
  MainCpu.HL = 0x3456 ^ salt;
  MainCpu.BCAlt = 0x4567 ^ salt;
  MainCpu.DEAlt = 0x5678 ^ salt;
  MainCpu.HLAlt = 0x6789 ^ salt;
  MainCpu.IX = 0x789A ^ salt;
  MainCpu.IY = 0x89AB ^ salt;
  MainCpu.SP = 0x9ABC ^ salt;
  MainCpu.PC = 0xABCD ^ salt;
  MainCpu.I = 0x3F ^ (salt & 0xFF);
  StoreR(static_cast<uint8_t>(0xA5 ^ salt));
  MainCpu.IM = 1;
  MainCpu.IFF1 = MainCpu.IFF2 = 1;
}

struct RegisterSet {
  uint32_t AF, BC, DE, HL, BCAlt, DEAlt, HLAlt, IX, IY, SP, PC, I, R;
  uint8_t IM, IFF1, IFF2;
  bool operator==(const RegisterSet &) const = default;
};

inline RegisterSet Registers() {
  FoldRCounter();
  const Z80Regs &c = MainCpu;
  return {c.AF, c.BC, c.DE, c.HL, c.BCAlt, c.DEAlt, c.HLAlt, c.IX, c.IY, c.SP, c.PC, c.I & 0xFF, c.R & 0xFF,
          c.IM, c.IFF1, c.IFF2};
}

inline std::ostream &operator<<(std::ostream &os, const RegisterSet &r) {
  char text[200];
  std::snprintf(text, sizeof text,
                "AF=%08X BC=%04X DE=%04X HL=%04X BC'=%04X DE'=%04X HL'=%04X IX=%04X IY=%04X SP=%04X PC=%04X I=%02X "
                "R=%02X IM=%d IFF=%d/%d",
                r.AF, r.BC, r.DE, r.HL, r.BCAlt, r.DEAlt, r.HLAlt, r.IX, r.IY, r.SP, r.PC, r.I, r.R, r.IM, r.IFF1,
                r.IFF2);
  return os << text;
}

// Message boxes as "caption|text".
class MessageGui : public GuiBridge {
public:
  std::vector<std::string> messages;
  void ShowMessage(const std::string &caption, const std::string &text) override {
    messages.push_back(caption + "|" + text);
  }
};

// Installs a MessageGui for the life of a test.
class SnapshotTest : public ::testing::Test {
protected:
  MessageGui gui;
  void SetUp() override {
    Gui = &gui;
    ZipMemberExt.clear();
    SltMode = 0;
    RestorePortsPending = 0;
    GSEnabled = 0;
  }
  void TearDown() override { Gui = nullptr; }
};

} // namespace snaptest
