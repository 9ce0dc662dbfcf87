// A freshly initialised card with a recognisable ROM and RAM pattern.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "machine/settings.h"
#include "machine/machine_state.h"
#include "sound/general_sound.h"

namespace gstest {

// ROM byte a = a * 7 + 1 (low byte); RAM chunk c filled with c.
inline void FillPattern() {
  for (int a = 0; a < 2 * GSChunkSize; ++a)
    GSMemoryBanks[a] = static_cast<uint8_t>(a * 7 + 1);
  for (int c = 2; c < 128; ++c)
    std::memset(&GSMemoryBanks[c * GSChunkSize], c, GSChunkSize);
  std::memset(&GSMemoryBanks[GSChunkSink * GSChunkSize], 0, GSChunkSize);
}

inline uint8_t RomByte(int a) { return static_cast<uint8_t>(a * 7 + 1); }

class GSCard : public ::testing::Test {
protected:
  void SetUp() override {
    GSMemSize = 512;
    FrameLength = 71680;
    GSPeriodTacts = 3 * FrameLength;
    GSInit();
    GSInstallPageHandler(GSMemSize);
    FillPattern();
    GSSoundInit(882);
  }
  static uint8_t &A() { return RegLo(GSCpu.AF); }
};

} // namespace gstest
