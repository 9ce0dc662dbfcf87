// A busy 48K workload as a snapshot: a program at 0x8000 that never halts and
// keeps the CPU going through the whole frame, filling the 6912 bytes of the
// screen with a pattern that moves on at every pass and writing the border
// (and the beeper bit) after every 256 bytes. Used by the whole-machine
// benchmark and by the dump comparison test; the tone below by the audio
// pacing's test and benchmark.
//
//         org 0x8000
//         di
//         ld sp,0xff00
//         ld e,0
// frame:  ld hl,0x4000
//         ld bc,0x1b00
// fill:   ld a,l
//         add a,e
//         ld (hl),a
//         inc hl
//         dec c
//         jr nz,fill
//         ld a,b
//         add a,e
//         and 0x17
//         out (0xfe),a
//         djnz fill
//         inc e
//         jr frame
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kvtest {

inline const std::vector<uint8_t> &BusyProgramCode() {
  static const std::vector<uint8_t> code = {0xF3, 0x31, 0x00, 0xFF, 0x1E, 0x00, 0x21, 0x00, 0x40, 0x01,
                                            0x00, 0x1B, 0x7D, 0x83, 0x77, 0x23, 0x0D, 0x20, 0xF9, 0x78,
                                            0x83, 0xE6, 0x17, 0xD3, 0xFE, 0x10, 0xF1, 0x1C, 0x18, 0xE8};
  return code;
}

// A steady tone: interrupts off, the beeper bit toggled every 552 T-states,
// a square wave of 1104 T-states (3170 Hz; 13.93 samples at 44100 Hz).
//
//         org 0x8000
//         di
//         ld a,0
// loop:   xor 0x10
//         out (0xfe),a
//         ld b,40
// wait:   djnz wait
//         jr loop
constexpr int ToneProgramPeriod = 1104;
inline const std::vector<uint8_t> &ToneProgramCode() {
  static const std::vector<uint8_t> code = {0xF3, 0x3E, 0x00, 0xEE, 0x10, 0xD3, 0xFE,
                                            0x06, 0x28, 0x10, 0xFE, 0x18, 0xF6};
  return code;
}

// A 48K snapshot (49179 bytes) of code at 0x8000: interrupts off, IM 1,
// white border, PC 0x8000 on the stack at 0xFEFE.
inline std::vector<uint8_t> ProgramSna(const std::vector<uint8_t> &code) {
  constexpr uint16_t kOrigin = 0x8000, kSp = 0xFEFE;
  std::vector<uint8_t> sna(27 + 49152, 0);
  sna[23] = kSp & 0xFF;
  sna[24] = kSp >> 8;
  sna[25] = 1; // IM 1
  sna[26] = 7; // border
  auto at = [&](uint16_t addr) -> uint8_t & { return sna[27 + addr - 0x4000]; };
  for (size_t i = 0; i < code.size(); ++i)
    at(static_cast<uint16_t>(kOrigin + i)) = code[i];
  at(kSp) = kOrigin & 0xFF;
  at(kSp + 1) = kOrigin >> 8;
  return sna;
}

inline std::vector<uint8_t> BusyProgramSna() { return ProgramSna(BusyProgramCode()); }

// The rising edges of the left channel of signed 16-bit little-endian
// stereo, found half-way between its lowest and highest level, and how many
// of them come more than `tolerance` samples off `period` samples after the
// edge before.
struct ToneEdges {
  int edges = 0;
  int offPeriod = 0;
};
inline ToneEdges CountToneEdges(const std::vector<uint8_t> &stereo, double period, double tolerance = 1.0) {
  std::vector<int> left;
  for (size_t i = 0; i + 3 < stereo.size(); i += 4)
    left.push_back(static_cast<int16_t>(stereo[i] | stereo[i + 1] << 8));
  ToneEdges result;
  if (left.empty())
    return result;
  const auto [lo, hi] = std::minmax_element(left.begin(), left.end());
  const double threshold = (*lo + *hi) / 2.0;
  double last = -1;
  for (size_t i = 1; i < left.size(); ++i) {
    if (!(left[i - 1] < threshold && left[i] >= threshold))
      continue;
    const double at = static_cast<double>(i - 1) + (threshold - left[i - 1]) / (left[i] - left[i - 1]);
    if (last >= 0 && (at - last - period > tolerance || period - (at - last) > tolerance))
      ++result.offPeriod;
    last = at;
    ++result.edges;
  }
  return result;
}

} // namespace kvtest
