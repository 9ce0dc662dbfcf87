// Filled in when the disassembler is built: every byte reads as one unknown
// instruction until then.
#include "debugger/disassembler.h"

void Disassemble(uint16_t, bool, CpuSource, DisasmLine &line) {
  line.Text = "?";
  line.Bytes = "?? ";
  line.Length = 1;
}
