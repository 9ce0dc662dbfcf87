// Filled in when the outside assembler front end is built.
#include "frontend/outside_assembler.h"

void AssembleSource(const std::string &) {}
