// The shared map, the colour slots and their screen colours.
#include "border/border_editor.h"

#include <cstdio>

uint8_t BorderMap[BorderMapSize] = {};

const uint32_t BorderPalette[16] = {
    0x000000, 0x0000C8, 0xC80000, 0xFF00FF, 0x00C800, 0x00C8C8, 0xC8C800, 0xC8C8C8, // normal
    0x000000, 0x0000FF, 0xFF0000, 0xFF7CFF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0xFFFFFF, // bright
};
QRgb BorderScreenPalette[16] = {};

uint8_t BorderSlotPalette[7] = {0, 1, 2, 3, 4, 5, 6};
QRgb BorderSlotColor[7] = {};
uint8_t BorderBackgroundSlot = SlotBlack;
QRgb BorderBackgroundColor = qRgb(0, 0, 0);
uint8_t BorderCurrentSlot = SlotColor1;
const char *BorderRegisterNames[8] = {"0", "a", "b", "d", "e", "h", "l", "0"};

uint8_t BorderScr[BorderScrSize] = {};
std::string BorderScrName;

TFBorder *FBorder = nullptr;
TFZoom *FZoom = nullptr;

void SwapBorderPalette() {
  // Qt's colours are red, green, blue already: the turn only adds the opaque
  // alpha, so making the window twice cannot turn the table back.
  for (int i = 0; i < 16; ++i)
    BorderScreenPalette[i] = qRgb((BorderPalette[i] >> 16) & 0xFF, (BorderPalette[i] >> 8) & 0xFF,
                                  BorderPalette[i] & 0xFF);
}

QRgb BorderSlotScreenColor(uint8_t value) {
  const uint8_t slot = BorderEffectiveSlot(value);
  if (slot == SlotBackground)
    return BorderBackgroundColor;
  if (slot == SlotBlack)
    return qRgb(0, 0, 0);
  return BorderSlotColor[slot];
}

const char *BackgroundRegisterFor(uint8_t backgroundSlot) {
  return backgroundSlot >= SlotColor1 && backgroundSlot <= SlotColor6 ? BorderRegisterNames[backgroundSlot] : "0";
}

std::string BorderPaletteText() {
  std::string text = std::string("palitra = ") + BorderRegisterNames[0];
  for (int k = 1; k <= 6; ++k)
    text += " " + std::to_string(BorderSlotPalette[k]);
  return text;
}
