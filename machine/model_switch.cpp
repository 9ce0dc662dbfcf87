// Filled in when model switching is built.
#include "machine/model_switch.h"

void ApplyModel(bool) {}
