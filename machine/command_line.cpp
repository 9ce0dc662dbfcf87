#include "machine/command_line.h"

#include <filesystem>

#include "debugger/mem_log.h"
#include "debugger/port_log.h"
#include "frontend/outside_assembler.h"
#include "machine/fatal_error.h"
#include "frontend/builtin_menus.h"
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

namespace {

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
  if ((InstantTapeBoot || TapeAutoStart) && !BootTapeName.empty()) {
    const bool is48 = MachineFamily == FamilySinclair && SinclairModel == Model48K;
    LoadSNA(is48 ? BootTape48Name : BootTapeName);
    MaxSpeed = 1;
    SkipFrames = 30;
    TapePlaying = 1;
  }
  TapeAutoStart = 0;
}

using FileLoader = void (*)(const std::string &name);

// Loaders taken by the last four characters of the argument; the snapshot
// loaders among them forget a loaded .SLT first.
struct ExtensionRule {
  const char *ext;
  FileLoader load;
  bool clearsSlt;
};

void LoadZ80Restoring(const std::string &name) {
  LoadZ80(name);
  if (RestorePortsPending) {
    RestoreExtPorts();
    RestorePortsPending = 0;
  }
}

void LoadSlt(const std::string &name) {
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

void OpenTapFile(const std::string &name) { OpenTAP(name); }
void LoadWavFile(const std::string &name) { LoadWAV(name); }
void LoadVocFile(const std::string &name) { LoadVOC(name); }
void LoadSnaFile(const std::string &name) { LoadSNA(name); }
void AssembleFile(const std::string &name) { AssembleSource(name); }
void LoadPrgFile(const std::string &name) { LoadPRG(name); }
void LoadAchFile(const std::string &name) { LoadACH(name); }
void LoadSitFile(const std::string &name) { LoadSIT(name); }

const ExtensionRule kFileRules[] = {
    {".WAV", LoadWavFile, true},     {".VOC", LoadVocFile, true},       {".SNA", LoadSnaFile, true},
    {".ASM", AssembleFile, true},    {".PRG", LoadPrgFile, true},       {".ACH", LoadAchFile, true},
    {".SIT", LoadSitFile, true},     {".Z80", LoadZ80Restoring, true},  {".SLT", LoadSlt, false},
    {".TAP", OpenTapFile, false},    {".TZX", OpenTzxStarting, false},  {".PZX", OpenPzxStarting, false},
};

} // namespace

void ParseCommandLine() { ParseCommandLine(CommandLineArgs); }

void ParseCommandLine(const std::vector<std::string> &args) {
  PortLogPaused = 1;
  size_t handled = 0;
  uint8_t drive = 0;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string &arg = args[i];
    const std::string a = Upper(arg);

    const std::vector<std::string> parts = Words(a, '=');
    if (parts.size() == 2 && parts[0] == "-DOOPS") {
      uint32_t count = 0;
      if (ParseStepCount(parts[1], count)) {
        DoOpsCount = count;
        if (OpsDumpFile)
          std::fclose(OpsDumpFile);
        OpsDumpFile = std::fopen("!opsdump!.bin", "wb");
        if (!OpsDumpFile)
          FatalError("Can't create !opsdump!.bin");
        ++handled;
        MaxSpeed = 1;
      }
    }

    if (Words(a, ' ').size() == 1) {
      if (a == "-LOGPORT") {
        PortLogStart();
        ++handled;
      } else if (a == "-LOGMEM") {
        MemLogStart();
        ++handled;
      }
    }

    const std::string ext4 = a.size() > 4 ? a.substr(a.size() - 4) : std::string();
    const std::string ext3 = a.size() > 3 ? a.substr(a.size() - 3) : std::string();
    if ((ext4 == ".TRD" || ext4 == ".SCL") && drive < 4) {
      ClearSlt();
      if (ext4 == ".TRD")
        OpenTRD(arg, drive);
      else
        OpenSCL(arg, drive);
      ++drive;
      ++handled;
    }
    for (const ExtensionRule &r : kFileRules) {
      if (ext4 != r.ext)
        continue;
      if (r.clearsSlt)
        ClearSlt();
      r.load(arg);
      ++handled;
    }
    if (ext3 == ".SP") {
      ClearSlt();
      LoadSP(arg);
      ++handled;
    }

    if (handled != i)
      FatalError("Invalid option - " + args[handled + 1]);
  }
  PortLogPaused = 0;
}
