// Filled in when the memory log is built.
#include "debugger/mem_log.h"

void MemLogStart() {}
