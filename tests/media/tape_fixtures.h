// Small tape images built byte by byte, and a player harness that records
// the signal as (level, T-states) pieces.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "media/tape.h"

namespace tapetest {

struct Bytes {
  std::vector<uint8_t> b;
  Bytes &U8(uint32_t v) { b.push_back(static_cast<uint8_t>(v)); return *this; }
  Bytes &U16(uint32_t v) { return U8(v).U8(v >> 8); }
  Bytes &U24(uint32_t v) { return U16(v).U8(v >> 16); }
  Bytes &U32(uint32_t v) { return U16(v).U16(v >> 16); }
  Bytes &Raw(std::initializer_list<uint8_t> v) { b.insert(b.end(), v); return *this; }
  Bytes &Raw(const std::vector<uint8_t> &v) { b.insert(b.end(), v.begin(), v.end()); return *this; }
  Bytes &Text(const std::string &s) { b.insert(b.end(), s.begin(), s.end()); return *this; }
  uint32_t size() const { return static_cast<uint32_t>(b.size()); }
};

inline Bytes Tzx() { return Bytes{}.Text("ZXTape!").Raw({0x1A, 1, 20}); }
inline Bytes Pzx() { return Bytes{}.Text("PZXT").U32(2).Raw({1, 0}); }
inline Bytes &PzxBlock(Bytes &t, const std::string &tag, const Bytes &body) {
  return t.Text(tag).U32(body.size()).Raw(body.b);
}

inline bool ParseTzx(const Bytes &t) { return ParseTZX(t.b.data(), t.size()); }
inline bool ParsePzx(const Bytes &t) { return ParsePZX(t.b.data(), t.size()); }

// One stretch of constant level: the level while it lasts and its length.
struct Piece {
  uint8_t level;
  uint64_t length;
  bool operator==(const Piece &o) const { return level == o.level && length == o.length; }
};

// Plays the loaded tape to its end one pulse at a time, each pulse taken at
// its nominal length; records every pulse, zero-length ones included.
inline std::vector<Piece> PlayPulses(size_t limit = 4000000) {
  std::vector<Piece> out;
  TapePlaying = 1;
  while (TapePlaying && out.size() < limit) {
    out.push_back({TapePlayer.EarLevel, TapePlayer.PulseLength});
    TapePlayer.Clock = TapePlayer.PulseLength + 1;
    TapeEdge();
  }
  return out;
}

// The signal as an engineer sees it: runs of one level merged, empty runs gone.
inline std::vector<Piece> Signal(const std::vector<Piece> &pulses) {
  std::vector<Piece> out;
  for (const Piece &p : pulses) {
    if (p.length == 0)
      continue;
    if (!out.empty() && out.back().level == p.level)
      out.back().length += p.length;
    else
      out.push_back(p);
  }
  return out;
}

inline std::vector<uint64_t> Lengths(const std::vector<Piece> &pieces) {
  std::vector<uint64_t> out;
  for (const Piece &p : pieces)
    out.push_back(p.length);
  return out;
}

} // namespace tapetest
