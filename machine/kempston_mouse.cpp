/*
 * Turns host mouse state into the bytes a program reads from the mouse ports. One gate decides
 * whether the ports answer: PublishMouseWanted hands its result to the GUI thread, and MouseRead
 * tests it before decoding anything.
 */
#include "machine/kempston_mouse.h"

#include "machine/machine_state.h"
#include "machine/settings.h"

std::atomic<int> MouseScreenX{0};
std::atomic<int> MouseScreenY{0};
std::atomic<uint8_t> MouseLeftDown{0};
std::atomic<uint8_t> MouseRightDown{0};
std::atomic<uint8_t> MouseMiddleDown{0};
std::atomic<uint8_t> MouseWheel{0};
uint8_t MouseCaptured = 1;
std::atomic<uint8_t> MouseWanted{0};

void MouseCursorPos(int &x, int &y) {
  x = MouseScreenX.load(std::memory_order_relaxed);
  y = -MouseScreenY.load(std::memory_order_relaxed);
}

namespace {
bool MousePortsAnswer() { return MachineFamily != FamilySinclair && MouseCaptured && KMouseOn; }
} // namespace

void PublishMouseWanted() { MouseWanted.store(MousePortsAnswer() ? 1 : 0, std::memory_order_relaxed); }

uint8_t MouseRead(uint8_t hi) {
  if (!MousePortsAnswer())
    return 0xFF;
  int x, y;
  // Only bits 0 and 2 of the upper byte count: FA gives 0, FB gives 1, FF gives 5.
  switch (hi & 5) {
  case 0: {
    uint8_t r = 0xFF;
    if (MouseLeftDown.load(std::memory_order_relaxed))
      r &= MouseSwap ? 0xFD : 0xFE;
    if (MouseRightDown.load(std::memory_order_relaxed))
      r &= MouseSwap ? 0xFE : 0xFD;
    if (MouseMiddleDown.load(std::memory_order_relaxed))
      r &= 0xFB;
    // Buttons are active low: left held with the wheel at 3 gives 3E, unswapped.
    return static_cast<uint8_t>((r & 0x0F) | ((MouseWheel.load(std::memory_order_relaxed) & 0x0F) << 4));
  }
  case 1:
    MouseCursorPos(x, y);
    return static_cast<uint8_t>(x);
  case 5:
    MouseCursorPos(x, y);
    return static_cast<uint8_t>(y);
  default:
    return 0xFF;
  }
}
