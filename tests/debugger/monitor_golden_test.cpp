// The monitor's screen as pictures: the whole screen in hex and in decimal,
// and a word box over it, each compared pixel by pixel with a golden PNG in
// tests/debugger/monitor_golden/ (KV_UPDATE_GOLDEN=1 rewrites them); the
// screen under the box comes back exactly when it closes.
#include "monitor_fixture.h"

#include <vector>

#include "support/golden_image.h"
#include "support/test_support.h"

using namespace montest;

namespace {

void ExpectGolden(const std::string &name) {
  kvtest::ExpectTextScreenGolden(kvtest::TestSourceDir() / "debugger" / "monitor_golden" / (name + ".png"));
}

} // namespace

TEST_F(MonitorMachine, GoldenScreensInHexAndDecimalAndAWordBox) {
  // Every register the panels show, fixed.
  MainCpu.BC = 0x1234;
  MainCpu.DE = 0x5678;
  MainCpu.HL = 0x9ABC;
  MainCpu.AF = 0x00FF01A5; // A A5, F 01, A' FF, F' 00
  MainCpu.BCAlt = 0x0102;
  MainCpu.DEAlt = 0x0304;
  MainCpu.HLAlt = 0x0506;
  MainCpu.IX = 0xDEAD;
  MainCpu.IY = 0x5C3A;
  MainCpu.I = 0x3F;
  MainCpu.IM = 1;
  MemWriteWordBytes(StackTop - 4, 0xC0DE);
  Breakpoints[LoadA] = 1;
  Breakpoints[Sub] = 1;
  std::vector<uint8_t> cellsBefore(TextScreenBytes), cellsAfter(TextScreenBytes);
  std::vector<uint32_t> pixelsBefore, pixelsAfter;
  OnRead = [&](int read) {
    if (read == 0) {
      MainCpu.Tacts = 12345; // the frame position is the machine's; the picture wants a fixed one
      StoreR(0x42);
      MainCpu.IFF1 = MainCpu.IFF2 = 0;
    }
    switch (read) {
    case 1: ExpectGolden("monitor_hex"); break;
    case 2: ExpectGolden("monitor_decimal"); break;
    case 3:
      std::memcpy(cellsBefore.data(), TextScreen, TextScreenBytes);
      pixelsBefore.assign(MenuPixels, MenuPixels + MenuPixelWidth * MenuPixelHeight);
      break;
    case 6: ExpectGolden("monitor_word_box"); break;
    case 7:
      std::memcpy(cellsAfter.data(), TextScreen, TextScreenBytes);
      pixelsAfter.assign(MenuPixels, MenuPixels + MenuPixelWidth * MenuPixelHeight);
      Breakpoints[Sub] = 0;
      break;
    default: break;
    }
  };
  MenuScript script;
  // A read to redraw with the fixed values, F4 to decimal and back, then
  // Ctrl+G's word box with "#1F" typed, closed with Esc.
  script.Press(VkDown).Press(VkF(4)).Press(VkF(4)).Press({VkCtrl, 'G'}).Press('1').Press('F').Press(VkEsc);
  script.Press(VkEsc);
  Session(script);
  EXPECT_TRUE(cellsBefore == cellsAfter) << "the cells under the box came back";
  EXPECT_TRUE(pixelsBefore == pixelsAfter) << "the picture under the box came back";
}
