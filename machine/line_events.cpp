// Filled in when the line events are built.
#include "machine/line_events.h"

uint8_t TrdosActive = 0;
uint8_t HoldPc = 0;
int32_t LineTimes[480];
int32_t NextLineEvent = 0;
