// The outside assembler front end: a Z80 source is assembled by "sjasmplus"
// and its snapshot or binary loaded.
#pragma once

#include <string>

// Assembles the source and loads what the assembler produced.
void AssembleSource(const std::string &fileName);
