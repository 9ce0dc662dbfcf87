/*
 * Turns the program's arguments into options and loaded files, in the order given.
 * ClassifyArgument judges an argument by its text, and ParseCommandLine then acts on the kind,
 * using the table of extensions to pick the loader. Binaries handed to WriteAfterRomStartUp during
 * the parse are queued, and StartUpFrameEnd counts frames until EndRomStartUpWait writes them to
 * memory. StartUpBinariesWaiting decides between queueing and writing at once, so it is set before
 * the first argument is taken.
 */
#include "machine/command_line.h"

#include <filesystem>

#include "cpu/z80_memory.h"
#include "debugger/mem_log.h"
#include "debugger/port_log.h"
#include "frontend/builtin_menus.h"
#include "frontend/outside_assembler.h"
#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/frame_loop.h"
#include "machine/machine_state.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"

uint32_t DoOpsCount = 0;
std::FILE *OpsDumpFile = nullptr;
std::vector<std::string> CommandLineArgs;
bool StartUpBinariesWaiting = false;

namespace {

struct WaitingBinary {
  uint16_t Address;
  std::vector<uint8_t> Bytes;
};
// Kept in the order they came, so where two overlap the later one wins.
std::vector<WaitingBinary> WaitingBinaries;
uint32_t IntsAtReset = 0;     // IntCounter when the command line was taken
uint32_t StartUpFrames = 0;   // frame ends since then
uint32_t FirstIntFrame = 0;   // the frame end that saw the first interrupt; 0 = none yet

void WriteBytes(uint16_t address, const std::vector<uint8_t> &bytes) {
  // The cast wraps the address: the byte after 0xFFFF goes to 0x0000.
  for (size_t i = 0; i < bytes.size(); ++i)
    MemWriteByte(static_cast<uint16_t>(address + i), bytes[i]);
}

std::string Upper(std::string s) {
  for (char &c : s)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Words of s between delimiters; runs of delimiters make no empty words.
std::vector<std::string> Words(const std::string &s, char delimiter) {
  std::vector<std::string> words;
  std::string w;
  for (char c : s) {
    if (c == delimiter) {
      if (!w.empty())
        words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty())
    words.push_back(w);
  return words;
}

// A step count of the timing run: decimal digits only, 1 .. 2^32-1.
bool ParseStepCount(const std::string &text, uint32_t &count) {
  // Ten digits hold the largest count, 4294967295, and keep v far from overflowing 64 bits;
  // leading zeros use up digits too. On failure count is left as it was.
  if (text.empty() || text.size() > 10)
    return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  if (v == 0 || v > UINT32_MAX)
    return false;
  count = static_cast<uint32_t>(v);
  return true;
}

void ClearSlt() {
  SltMode = 0;
  SltFileName.clear();
}

// After a TZX or PZX: the boot snapshot types the command that starts it.
void TapeAutoStartAfterOpen() {
  // Either flag starts the tape, but only with a boot snapshot name set. A 48K machine gets its
  // own snapshot in place of the general one.
  if ((InstantTapeBoot || TapeAutoStart) && !BootTapeName.empty()) {
    const bool is48 = MachineFamily == FamilySinclair && SinclairModel == Model48K;
    LoadSNA(is48 ? BootTape48Name : BootTapeName);
    MaxSpeed = 1;
    SkipFrames = 30;
    TapePlaying = 1;
  }
  // Cleared whether or not the tape was started, so the request holds for one file only.
  TapeAutoStart = 0;
}

void LoadZ80Restoring(const std::string &name) {
  LoadZ80(name);
  // The ports are restored after the load, and only if it is still pending then; clearing the flag
  // keeps it from happening twice.
  if (RestorePortsPending) {
    RestoreExtPorts();
    RestorePortsPending = 0;
  }
}

void LoadSlt(const std::string &name) {
  // The mode is set before the load. The name is made absolute so that it still finds the file if
  // the current folder changes; if that fails, the name is kept as given.
  SltMode = 1;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(name, ec);
  SltFileName = ec ? name : full.string();
  LoadZ80(name);
}

void OpenTzxStarting(const std::string &name) {
  OpenTZX(name);
  ResetAY();
  TapeAutoStartAfterOpen();
}

void OpenPzxStarting(const std::string &name) {
  OpenPZX(name);
  ResetAY();
  TapeAutoStartAfterOpen();
}

using FileLoader = void (*)(const std::string &name);

// Files by extension; the loaders before .SLT forget a loaded .SLT first.
struct ExtensionRule {
  const char *ext;
  CommandLineArgKind kind;
  FileLoader load; // null: a disk image, into the next drive
  bool clearsSlt;
};

// Each kind has one row here, which ParseCommandLine relies on to load a file once.
const ExtensionRule kFileRules[] = {
    {".TRD", ArgTRD, nullptr, true},
    {".SCL", ArgSCL, nullptr, true},
    {".WAV", ArgWAV, [](const std::string &n) { LoadWAV(n); }, true},
    {".VOC", ArgVOC, [](const std::string &n) { LoadVOC(n); }, true},
    {".SNA", ArgSNA, [](const std::string &n) { LoadSNA(n); }, true},
    {".ASM", ArgASM, [](const std::string &n) { AssembleSource(n, BinaryWrite::AfterRomStartUp); }, true},
    {".PRG", ArgPRG, [](const std::string &n) { LoadPRG(n); }, true},
    {".ACH", ArgACH, [](const std::string &n) { LoadACH(n); }, true},
    {".SIT", ArgSIT, [](const std::string &n) { LoadSIT(n); }, true},
    {".SP", ArgSP, [](const std::string &n) { LoadSP(n); }, true},
    {".Z80", ArgZ80, LoadZ80Restoring, true},
    {".SLT", ArgSLT, LoadSlt, false},
    {".TAP", ArgTAP, [](const std::string &n) { OpenTAP(n); }, false},
    {".TZX", ArgTZX, OpenTzxStarting, false},
    {".PZX", ArgPZX, OpenPzxStarting, false},
};

} // namespace

CommandLineArgKind ClassifyArgument(const std::string &arg) {
  const std::string a = Upper(arg);
  const std::vector<std::string> parts = Words(a, '=');
  if (parts.size() == 2 && parts[0] == "-DOOPS") {
    uint32_t count = 0;
    // A bad count is refused here and never tried as a file name, so "-DOOPS=A.TAP" is invalid.
    return ParseStepCount(parts[1], count) ? ArgTimingRun : ArgInvalid;
  }
  if (Words(a, ' ').size() == 1) {
    if (a == "-LOGPORT")
      return ArgLogPort;
    if (a == "-LOGMEM")
      return ArgLogMem;
  }
  for (const ExtensionRule &r : kFileRules) {
    const size_t n = std::char_traits<char>::length(r.ext);
    if (a.size() > n && a.compare(a.size() - n, n, r.ext) == 0)
      return r.kind;
  }
  return ArgInvalid;
}

void ParseCommandLine() { ParseCommandLine(CommandLineArgs); }

void ParseCommandLine(const std::vector<std::string> &args) {
  WaitingBinaries.clear();
  StartUpBinariesWaiting = true; // until the end: a binary named now waits
  // The present count is the mark to compare with, so interrupts taken before this point do not
  // end the wait.
  IntsAtReset = IntCounter;
  StartUpFrames = 0;
  FirstIntFrame = 0;
  PortLogPaused = 1;
  CommandLineLoading = 1; // a file its loader refuses ends the program here
  uint8_t drive = 0; // next drive for a disk image
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string &arg = args[i];
    const CommandLineArgKind kind = ClassifyArgument(arg);
    switch (kind) {
    case ArgInvalid:
      // This case has no break: it relies on FatalError not returning.
      FatalError("Invalid option - " + arg);
    case ArgTimingRun:
      // ClassifyArgument has already accepted the count, so the second word exists and parses. A
      // repeated option replaces the count and starts the dump file afresh.
      ParseStepCount(Words(Upper(arg), '=')[1], DoOpsCount);
      if (OpsDumpFile)
        std::fclose(OpsDumpFile);
      OpsDumpFile = std::fopen("!opsdump!.bin", "wb");
      if (!OpsDumpFile)
        FatalError("Can't create !opsdump!.bin");
      MaxSpeed = 1;
      break;
    case ArgLogPort:
      PortLogStart();
      break;
    case ArgLogMem:
      MemLogStart();
      break;
    default:
      // A file named here that is missing, a folder, a pipe or a device ends
      // the program, whatever its loader would do from the menus.
      if (!ReadableRegularFile(arg))
        FatalError(CantLoadText(arg));
      for (const ExtensionRule &r : kFileRules) {
        if (r.kind != kind)
          continue;
        // TRD and SCL images share one counter and fill drives 0 to 3 in argument order; the check
        // comes before the image is opened.
        if (!r.load && drive >= 4) // a fifth disk image
          FatalError("Invalid option - " + arg);
        // Done before the load, so the new file never runs with the name of an earlier .SLT still
        // set.
        if (r.clearsSlt)
          ClearSlt();
        if (r.load) {
          r.load(arg);
        } else {
          if (kind == ArgTRD)
            OpenTRD(arg, drive);
          else
            OpenSCL(arg, drive);
          ++drive;
        }
      }
      break;
    }
  }
  CommandLineLoading = 0;
  PortLogPaused = 0;
  if (WaitingBinaries.empty())
    EndRomStartUpWait(); // nothing to wait for
}

// The bytes are taken by value and moved into the queue, so the caller need not keep them.
void WriteAfterRomStartUp(uint16_t address, std::vector<uint8_t> bytes) {
  if (!StartUpBinariesWaiting) {
    WriteBytes(address, bytes);
    return;
  }
  WaitingBinaries.push_back({address, std::move(bytes)});
}

void EndRomStartUpWait() {
  // From here on new binaries are written at once. A second call finds the list empty and writes
  // nothing.
  StartUpBinariesWaiting = false;
  for (const WaitingBinary &b : WaitingBinaries)
    WriteBytes(b.Address, b.Bytes);
  WaitingBinaries.clear();
}

void StartUpFrameEnd() {
  ++StartUpFrames;
  // Frames are counted from 1, which leaves 0 free to mean no interrupt yet. If frame end 3 sees
  // the first one, the binaries are written at frame end 53; with none at all, at 500.
  if (FirstIntFrame == 0 && IntCounter != IntsAtReset)
    FirstIntFrame = StartUpFrames;
  if ((FirstIntFrame != 0 && StartUpFrames - FirstIntFrame >= StartUpSettleFrames) ||
      StartUpFrames >= StartUpMaxFrames)
    EndRomStartUpWait();
}
