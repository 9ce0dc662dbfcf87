// The program's arguments, taken once at start-up after the settings, the
// ROM set, the audio device and the memory map are in place: the timing run
// ("-DOOPS=n"), the logs ("-LOGPORT", "-LOGMEM") and files loaded by their
// extension. Anything else ends the program with "Invalid option - ", and
// so does a file that its loader refuses (CommandLineLoading is set meanwhile).
// GUI thread, before the emulation thread runs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern uint32_t DoOpsCount;            // CPU steps of the timing run; 0 = normal operation
extern std::FILE *OpsDumpFile;         // "!opsdump!.bin" in the current folder, created by -DOOPS; null otherwise
extern std::vector<std::string> CommandLineArgs; // argv as given; element 0 is the program

// What one argument asks for, by its text alone.
enum CommandLineArgKind : uint8_t {
  ArgInvalid,
  ArgTimingRun, // -DOOPS=n, n a decimal number above 0
  ArgLogPort,   // -LOGPORT
  ArgLogMem,    // -LOGMEM
  ArgTRD, ArgSCL, ArgWAV, ArgVOC, ArgSNA, ArgASM, ArgPRG, ArgACH, ArgSIT, ArgSP, ArgZ80, ArgSLT,
  ArgTAP, ArgTZX, ArgPZX,
};
// Options in any letter case; files by their last four characters (three
// for ".SP"), which must not be the whole argument.
CommandLineArgKind ClassifyArgument(const std::string &arg);

// Takes the arguments in CommandLineArgs.
void ParseCommandLine();
// Takes args (element 0, the program, is not examined): the same steps.
void ParseCommandLine(const std::vector<std::string> &args);
