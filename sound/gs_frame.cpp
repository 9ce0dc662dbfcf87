// The card's step, its interrupt with the DAC mixer, the output ring and the
// frame copies.
#include "sound/general_sound.h"

#include <algorithm>
#include <cstring>

int32_t GSIntPeriod = 320;
uint32_t GSIntCount = 0;

uint16_t GSRing[2 * GSMaxFrameSamples * 2];
uint32_t GSRingPos = 0;
uint32_t GSRingEnd = 2 * 882;
uint8_t GSRingHalf = 1;
uint32_t GSMixStep = 882 * 280;
uint32_t GSMixAcc = 0;
uint32_t GSPeriodTacts = 0;
uint16_t GSFrame[GSMaxFrameSamples * 2];

namespace {

// Channel level: s x v plus a bias that keeps silence near the middle at any
// volume; left = channels 1 + 2, right = 3 + 4.
template <typename Sample> void MixChannels(Sample sample, uint16_t &left, uint16_t &right) {
  uint32_t c[5];
  for (int k = 1; k <= 4; ++k) {
    uint32_t v = GSVolume[k];
    c[k] = (sample(k) * v + (((63 - v) >> 1) << 8)) & 0xFFFF;
  }
  left = static_cast<uint16_t>(c[1] + c[2]);
  right = static_cast<uint16_t>(c[3] + c[4]);
}

} // namespace

void GSMixFrame(uint16_t &left, uint16_t &right) {
  MixChannels([](int k) { return uint32_t{GSChannelSample[k]}; }, left, right);
}

void GSRestFrame(uint16_t &left, uint16_t &right) {
  MixChannels([](int) { return uint32_t{128}; }, left, right);
}

void GSSoundInit(uint32_t n) {
  n = std::clamp<uint32_t>(n, 1, GSMaxFrameSamples);
  GSRingHalf = 1;
  uint16_t left, right;
  GSMixFrame(left, right);
  for (uint32_t i = 0; i < 2 * n; ++i) {
    GSRing[2 * i] = left;
    GSRing[2 * i + 1] = right;
  }
  GSMixAcc = 0;
  GSRingPos = 0;
  GSMixStep = n * 280;
  GSRingEnd = 2 * n;
}

namespace {
void GSCopyHalf(uint32_t n) {
  std::memcpy(GSFrame, &GSRing[GSRingHalf * n * 2], n * 2 * sizeof(uint16_t));
  GSRingHalf = static_cast<uint8_t>(1 - GSRingHalf);
}
} // namespace

void GSCopyFrame44100() { GSCopyHalf(882); }
void GSCopyFrame88200() { GSCopyHalf(1764); }
void GSCopyFrame113700() { GSCopyHalf(2274); }

void GSInterrupt() {
  ++GSIntCount;
  GSMixAcc += GSMixStep;
  if (GSPeriodTacts != 0 && GSMixAcc >= GSPeriodTacts) {
    uint16_t left, right;
    GSMixFrame(left, right);
    do {
      GSMixAcc -= GSPeriodTacts;
      GSRing[2 * GSRingPos] = left;
      GSRing[2 * GSRingPos + 1] = right;
      if (++GSRingPos >= GSRingEnd) {
        GSRingPos = 0;
        GSRingHalf = 1;
      }
    } while (GSMixAcc >= GSPeriodTacts);
  }

  // A counter loaded from outside may lie anywhere; bring it back to the
  // period's end so the next period has its normal length.
  if (static_cast<uint32_t>(GSCpu.Tacts) >= static_cast<uint32_t>(2 * GSIntPeriod))
    GSCpu.Tacts = GSIntPeriod;
  GSCpu.Tacts -= GSIntPeriod;

  if (!GSCpu.IFF1)
    return;
  int32_t ack = GSCpu.IM == 2 ? 19 : GSCpu.IM == 0 ? 12 : 13;
  GSCpu.Tacts += ack;
  SyncAccumulator += ack * 420;
  GSCpu.IFF1 = GSCpu.IFF2 = 0;
  uint16_t sp = static_cast<uint16_t>(GSCpu.SP - 2);
  GSCpu.SP = sp;
  uint16_t pc = static_cast<uint16_t>(GSCpu.PC);
  if (GSReadByte(pc) == 0x76)
    ++pc; // the return address lies past the HALT
  GSWriteByte(sp, static_cast<uint8_t>(pc));
  GSWriteByte(static_cast<uint16_t>(sp + 1), static_cast<uint8_t>(pc >> 8));
  GSCpu.PC = GSCpu.IM == 2 ? GSReadWord(static_cast<uint16_t>((GSCpu.I & 0xFF) << 8 | 0xFF)) : 0x0038;
}

void GSStep() {
  // Unsigned, so a negative counter from a snapshot also ends the period.
  if (static_cast<uint32_t>(GSCpu.Tacts) >= static_cast<uint32_t>(GSIntPeriod))
    GSInterrupt();
  GSOpMain[GSReadByteFast(static_cast<uint16_t>(GSCpu.PC))]();
}
