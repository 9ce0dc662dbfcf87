// The two processors' balance and the main processor's cost table.
#include "sound/gs_sync.h"

#include "machine/machine_state.h"

int32_t SyncAccumulator = 0;
uint32_t TactCostTable[256];

void BuildTactCostTable() {
  uint32_t factor = 1440;
  if (TurboOn) {
    switch (TurboFactor) {
    case 3: factor = 480; break;
    case 4: factor = 360; break;
    default: factor = 720; break;
    }
  }
  for (uint32_t t = 0; t < 256; ++t)
    TactCostTable[t] = t * factor;
}
