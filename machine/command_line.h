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

// A binary assembled from a source on the command line would be wiped by the
// ROM's start-up, which clears memory with interrupts off. So while the
// machine starts from reset, such a binary waits until the machine has
// accepted its first maskable interrupt and run StartUpSettleFrames frames
// more (the ROM's screen and menu set-up), or at the latest until
// StartUpMaxFrames frames from reset (a ROM that never takes an interrupt).
// Any snapshot load, from the command line or later by any way in, ends the
// wait first (StartSnapshotLoad), so the snapshot lands over what was named
// before it and what comes after it is written at once.
constexpr uint32_t StartUpSettleFrames = 50;
constexpr uint32_t StartUpMaxFrames = 500;
// Binaries wait for the ROM's start-up (and, while the command line is
// taken, any binary named there would): the frame end calls StartUpFrameEnd.
extern bool StartUpBinariesWaiting;
// Writes bytes from address on (wrapping at 0x10000) through the current
// memory map: kept for the end of the wait while the ROM starts up, else at
// once. The caller has the emulation paused or not yet running.
void WriteAfterRomStartUp(uint16_t address, std::vector<uint8_t> bytes);
// Writes the waiting binaries and ends the wait.
void EndRomStartUpWait();
// Emulation thread, at each frame end while binaries wait.
void StartUpFrameEnd();
