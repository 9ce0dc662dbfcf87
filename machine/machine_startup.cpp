// Filled in when machine start-up is built.
#include "machine/machine_startup.h"

std::string SnapshotSelectorDir;
std::string DiskSelectorDir;
std::string SaveDir;

void EmulatorInit() {}
