// The card's Z80: register record, refresh counter and dispatch tables.
#include "sound/general_sound.h"

Z80Regs GSCpu;
uint32_t GSRSteps = 0;

GSOpHandler GSOpMain[256];
GSOpHandler GSOpCB[256];
GSOpHandler GSOpED[256];
GSOpHandler GSOpDD[256];
GSOpHandler GSOpFD[256];
GSXYHandler GSOpXYCB[256];

void GSFoldR() {
  if (GSRSteps != 0) {
    GSCpu.R = (GSCpu.R & 0x80) | (((GSCpu.R & 0x7F) + GSRSteps) & 0x7F);
    GSRSteps = 0;
  }
}
