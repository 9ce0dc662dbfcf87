// Drives a private chip through register writes and frame ends and collects
// the rendered samples, as the port writers and the frame worker would.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/ay_chip.h"

namespace aytest {

constexpr int32_t FrameTacts = 71680; // a Pentagon frame

inline int SamplesOf(uint8_t mode) { return mode >= 20 ? 2274 : mode >= 14 ? 1764 : 882; }
inline int RateOf(uint8_t mode) { return mode >= 20 ? 113700 : mode >= 14 ? 88200 : 44100; }
// Chip steps a second at the rate of the mode.
inline double StepsPerSecond(uint8_t mode) { return (mode >= 20 ? 4548.0 : 4410.0) * 50; }

// Every mode that renders.
inline std::vector<uint8_t> RenderedModes() {
  std::vector<uint8_t> m;
  for (int i = 2; i <= 25; ++i)
    if (i < 8 || i > 13)
      m.push_back(static_cast<uint8_t>(i));
  return m;
}

struct Samples {
  std::vector<uint16_t> left, right;
  size_t size() const { return left.size(); }
};

class Chip {
public:
  explicit Chip(uint8_t mode, int32_t frameTacts = FrameTacts) : c_(AYCreate()) {
    AYReset(*c_);
    if (RateOf(mode) == 113700)
      AYBuildTables113700(*c_, frameTacts, 50);
    else
      AYBuildTables(*c_, frameTacts, 50);
    AYSetMode(*c_, mode);
  }
  aychip &operator*() { return *c_; }
  aychip *operator->() { return c_.get(); }

  // One data-port write at a frame T-state.
  void Write(uint8_t reg, uint8_t value, int32_t tact = 0) {
    c_->PendingReg = reg;
    c_->PendingValue = value;
    c_->PendingTact = tact;
    AYRenderToNow(*c_);
  }
  // Several writes at T-state 0 of the frame.
  void Setup(std::initializer_list<std::pair<uint8_t, uint8_t>> regs) {
    for (auto [r, v] : regs)
      Write(r, v, 0);
  }
  // The frame end: the frame's pairs are appended to out.
  void EndFrame(Samples &out) {
    AYRenderFrameEnd(*c_);
    const int n = SamplesOf(c_->Mode);
    for (int i = 0; i < n; ++i) {
      const uint8_t *p = c_->Ring + 4 * i;
      out.left.push_back(static_cast<uint16_t>(p[0] | p[1] << 8));
      out.right.push_back(static_cast<uint16_t>(p[2] | p[3] << 8));
    }
  }
  Samples Frames(int count) {
    Samples s;
    for (int i = 0; i < count; ++i)
      EndFrame(s);
    return s;
  }

private:
  std::unique_ptr<aychip> c_;
};

} // namespace aytest
