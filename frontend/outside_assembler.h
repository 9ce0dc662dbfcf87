// The outside assembler front end: a Z80 source is assembled by "sjasmplus"
// and its snapshot or binary loaded.
//
// The source's own save directives say what the assembler will write: the
// last line whose first word is "savesna" (a snapshot, which replaces the
// running machine) or "savebin" (a binary written into memory at the third
// word's address) decides. "sjasmplus" is looked up in the program folder,
// then in the absolute folders of PATH (never the current or the source's
// folder), and started with an argument list, the source's absolute path, in
// the source's folder. While it runs the GUI keeps serving events (once the
// emulation runs) and the emulation goes on; the load is made with the
// emulation paused. Failures end the command with a message through the
// file chooser's error box; the machine is left as it was. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

enum class AsmOutputKind : uint8_t { None, Snapshot, Binary };

// What a source will make the assembler write.
struct AsmOutput {
  AsmOutputKind Kind = AsmOutputKind::None;
  std::string Name;    // as in the directive, double quotes removed
  int32_t Offset = -1; // savebin load address; -1 = none
};

// The load address of a "savebin" third word: decimal digits as decimal,
// else with every "$", "#" and "x" removed and letters and digits left, as
// hexadecimal; -1 otherwise.
int32_t SavebinOffset(const std::string &word);
// Folds one source line into out: a directive line replaces what was there.
void ScanAsmLine(const std::string &line, AsmOutput &out);

// The assembler program to run; empty when there is none.
std::string FindAssembler();

// When a binary product goes into memory: at once, or (a source named on the
// command line) once the ROM's start-up is over (WriteAfterRomStartUp).
enum class BinaryWrite : uint8_t { AtOnce, AfterRomStartUp };

// Assembles the source and loads what the assembler produced.
void AssembleSource(const std::string &fileName, BinaryWrite when);
void AssembleSource(const std::string &fileName); // a binary at once
// The toolbar's assembler button and Tools > "Compile ASM and load sna/binary".
void AsmToolButtonClick();
