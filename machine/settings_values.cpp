// The globals behind the "kstv.ini" keys.
#include "machine/settings.h"

uint8_t VideoFilter;
uint8_t ScreenSizeMode;
uint8_t SkipFrames;
uint8_t BrightBorder;
uint8_t ScanlinesOn;
uint8_t ScanlineLevel;
