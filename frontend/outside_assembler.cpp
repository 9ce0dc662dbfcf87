// The outside assembler front end: directives, the assembler run and the load.
#include "frontend/outside_assembler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "cpu/byte_text.h"
#include "cpu/z80_memory.h"
#include "frontend/cheats_window.h"
#include "frontend/emulation_thread.h"
#include "frontend/file_opening.h"
#include "frontend/recent_files.h"
#include "machine/command_line.h"
#include "machine/file_helpers.h"
#include "machine/machine_state.h"
#include "media/snapshot_io.h"
#include "media/snapshots.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *AssemblerName = "sjasmplus";
// One byte short of the 64K address space. ReadUpTo fetches one byte more than this, so a file of
// 65536 bytes or more is told from one of exactly 65535.
constexpr uintmax_t MaxBinaryBytes = 65535;

bool AssemblerRunning = false; // a run is under way (its wait serves events)

// The comma counts as a blank, so a line savebin "a.bin",$8000,100 splits into savebin, "a.bin"
// and $8000 when three words are asked for.
bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }

// The first n words of the line; runs of separators count as one.
std::vector<std::string> LineWords(const std::string &line, size_t n) {
  std::vector<std::string> words;
  size_t i = 0;
  while (words.size() < n) {
    while (i < line.size() && IsSeparator(line[i]))
      ++i;
    if (i == line.size())
      break;
    const size_t start = i;
    while (i < line.size() && !IsSeparator(line[i]))
      ++i;
    words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string Without(std::string text, const std::string &chars) {
  std::string kept;
  for (char c : text)
    if (chars.find(c) == std::string::npos)
      kept += c;
  return kept;
}

bool IsExecutableFile(const std::string &path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Empty for a missing file, a non-regular one or a failed query; AssembleSource treats all three
// as no output.
std::optional<fs::file_time_type> WriteTime(const fs::path &p) {
  std::error_code ec;
  if (!fs::is_regular_file(p, ec))
    return std::nullopt;
  const fs::file_time_type t = fs::last_write_time(p, ec);
  if (ec)
    return std::nullopt;
  return t;
}

// The whole file, at most limit + 1 bytes (so a longer file shows as longer).
std::optional<std::vector<uint8_t>> ReadUpTo(const fs::path &p, size_t limit) {
  std::ifstream in(p, std::ios::binary);
  if (!in)
    return std::nullopt;
  std::vector<uint8_t> bytes(limit + 1);
  in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A file shorter than the buffer sets eof and fail but not bad, so it is no error; gcount then
  // gives its real length.
  if (in.bad())
    return std::nullopt;
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

// The last lines of the assembler's output, for the message.
std::string OutputTail(const QByteArray &output) {
  QList<QByteArray> lines = output.trimmed().split('\n');
  while (lines.size() > 12)
    lines.removeFirst();
  return lines.join('\n').toStdString();
}

// Runs the assembler on the source in dir; empty when it ran to its end, else
// the message. output gets what it printed.
std::string RunAssembler(const std::string &program, const fs::path &source, const fs::path &dir,
                         QByteArray &output) {
  QProcess process;
  process.setProgram(QFile::decodeName(program.c_str()));
  process.setArguments({QFile::decodeName(source.c_str())});
  process.setWorkingDirectory(QFile::decodeName(dir.c_str()));
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardInputFile(QProcess::nullDevice());
  if (QCoreApplication::instance() && EmulationThreadRunning()) {
    // The window goes on with its events and the machine runs meanwhile.
    QEventLoop wait;
    QObject::connect(&process, &QProcess::finished, &wait, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &wait, [&](QProcess::ProcessError e) {
      // A crash is followed by finished, but a process that never started sends no finished and
      // would leave the loop running.
      if (e == QProcess::FailedToStart)
        wait.quit();
    });
    process.start();
    // A start can fail inside start() itself; its quit then comes before exec and is lost, and
    // exec would never return.
    if (process.state() != QProcess::NotRunning)
      wait.exec();
  } else {
    // Start-up (a source on the command line): no window is up yet.
    process.start();
    process.waitForFinished(-1);
  }
  output = process.readAll();
  // The exit code plays no part here: a run that started returns empty, and AssembleSource judges
  // it by the output file's time.
  if (process.error() == QProcess::FailedToStart)
    return std::string(AssemblerName) + " could not be started: " + process.errorString().toStdString();
  std::fwrite(output.constData(), 1, static_cast<size_t>(output.size()), stderr);
  return {};
}

void ShowError(const std::string &text) { ActiveFileChooser().ShowError(text); }

void LoadSnapshotOutput(const fs::path &path) {
  std::optional<std::vector<uint8_t>> file = ReadUpTo(path, SnaSize256Rep);
  if (!file) {
    ShowError(CantLoadText(path.string()));
    return;
  }
  // A broken snapshot from the assembler is reported; the machine runs on as it was.
  PauseEmulation();
  const std::string error = LoadSNAImage(*file);
  if (error.empty())
    SetSnapshotCaption(path.string());
  ResumeEmulation();
  // Shown after the resume, so the emulation is not held paused while the message is up.
  if (!error.empty())
    ShowError(error + ": " + path.string());
}

void LoadBinaryOutput(const fs::path &path, int32_t offset, const std::string &source, BinaryWrite when) {
  // -1 means no usable address was found; 0 is refused the same way.
  if (offset <= 0) {
    ShowError("The savebin directive of " + source + " has no load address: " + path.string() +
              " is not loaded.");
    return;
  }
  std::optional<std::vector<uint8_t>> file = ReadUpTo(path, MaxBinaryBytes);
  if (!file) {
    ShowError(CantLoadText(path.string()));
    return;
  }
  if (file->size() > MaxBinaryBytes) {
    ShowError(path.string() + " is longer than 65535 bytes and is not loaded.");
    return;
  }
  // Only the low 16 bits count: 98304 (0x18000) loads at 32768 (0x8000).
  const auto address = static_cast<uint16_t>(offset);
  if (when == BinaryWrite::AfterRomStartUp) {
    WriteAfterRomStartUp(address, std::move(*file));
    return;
  }
  PauseEmulation();
  // The address wraps at 64K: 32 bytes at 0xFFF0 put the last 16 at 0x0000 to 0x000F.
  for (size_t i = 0; i < file->size(); ++i)
    MemWriteByte(static_cast<uint16_t>(address + i), (*file)[i]);
  ResumeEmulation();
}

} // namespace

// Decimal is tried first, so 8000 is decimal 8000, while $8000, #8000 and 0x8000 all give 32768;
// the last is read as 08000 once the x is gone.
int32_t SavebinOffset(const std::string &word) {
  if (IsDigits(word))
    return DecToInt(word);
  const std::string hex = Without(word, "$#x");
  if (IsAlnum(hex))
    return HexToInt(hex);
  return -1;
}

void ScanAsmLine(const std::string &line, AsmOutput &out) {
  const std::vector<std::string> words = LineWords(line, 3);
  // A directive with no file name changes nothing, so an earlier one stays in out.
  if (words.size() < 2)
    return;
  // The word must match exactly and come first: an upper-case SAVESNA or a directive behind a
  // semicolon is passed over.
  if (words[0] == "savesna") {
    out = {AsmOutputKind::Snapshot, Without(words[1], "\""), -1};
  } else if (words[0] == "savebin") {
    out = {AsmOutputKind::Binary, Without(words[1], "\""), words.size() > 2 ? SavebinOffset(words[2]) : -1};
    std::fprintf(stderr, "binofs=%d\n", out.Offset);
  }
}

std::string FindAssembler() {
  // ProgramDir is joined without a separator, so it has to end in a slash.
  if (!ProgramDir.empty() && ProgramDir[0] == '/' && IsExecutableFile(ProgramDir + AssemblerName))
    return ProgramDir + AssemblerName;
  // Only absolute folders: an empty or relative PATH entry would mean the current folder.
  const char *path = std::getenv("PATH");
  std::string rest = path ? path : "";
  while (!rest.empty()) {
    const size_t colon = rest.find(':');
    const std::string dir = rest.substr(0, colon);
    rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    if (!dir.empty() && dir[0] == '/') {
      const std::string candidate = (fs::path(dir) / AssemblerName).string();
      if (IsExecutableFile(candidate))
        return candidate;
    }
  }
  return {};
}

// Scans the source for its last save directive, finds the program, notes the output's write time,
// runs the assembler, and loads the output only when that time has changed. Each failed step shows
// a message and returns before anything is loaded.
void AssembleSource(const std::string &fileName, BinaryWrite when) {
  // The event loop in RunAssembler keeps the toolbar live, so this can be entered again during a
  // run.
  if (AssemblerRunning) {
    ShowError(std::string(AssemblerName) + " is still running; " + fileName + " is not assembled.");
    return;
  }
  std::error_code ec;
  // The assembler starts in the source's folder, where a relative src/a.asm would be sought as
  // src/src/a.asm.
  const fs::path source = fs::absolute(fileName, ec);
  const fs::path sourceDir = source.parent_path();
  std::ifstream in(source, std::ios::binary);
  if (ec || !in) {
    ShowError(CantLoadText(fileName));
    return;
  }
  AsmOutput out;
  for (std::string line; std::getline(in, line);) {
    // In a CRLF file the carriage return would stick to the last word: an address would no longer
    // be alphanumeric and give -1, and a file name would not match.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    ScanAsmLine(line, out);
  }
  if (in.bad()) {
    ShowError(CantLoadText(fileName));
    return;
  }
  in.close();
  if (out.Kind == AsmOutputKind::None) {
    ShowError(fileName + " has no savesna or savebin directive: nothing is assembled or loaded.");
    return;
  }
  const std::string program = FindAssembler();
  if (program.empty()) {
    ShowError(std::string(AssemblerName) +
              " was not found in the program folder or on PATH. Install sjasmplus to assemble " + fileName +
              ".");
    return;
  }
  // A relative output name is the assembler's, in the source's folder.
  const fs::path output = sourceDir / out.Name;
  const std::optional<fs::file_time_type> before = WriteTime(output);

  AssemblerRunning = true;
  QByteArray printed;
  const std::string failed = RunAssembler(program, source, sourceDir, printed);
  AssemblerRunning = false;
  if (!failed.empty()) {
    ShowError(failed);
    return;
  }
  // An output the run did not write is an earlier run's, not this one's.
  const std::optional<fs::file_time_type> after = WriteTime(output);
  // No earlier file and one now counts as written; equal times before and after mean the run left
  // the old file alone.
  if (!after || (before && *before == *after)) {
    std::string text = std::string(AssemblerName) + " left no output file " + output.string() + ".";
    const std::string tail = OutputTail(printed);
    if (!tail.empty())
      text += "\n\n" + tail;
    ShowError(text);
    return;
  }
  if (out.Kind == AsmOutputKind::Snapshot)
    LoadSnapshotOutput(output);
  else
    LoadBinaryOutput(output, out.Offset, fileName, when);
}

void AssembleSource(const std::string &fileName) { AssembleSource(fileName, BinaryWrite::AtOnce); }

void AsmToolButtonClick() {
  std::string name = ActiveFileChooser().OpenFileName(FileDialogKind::OpenAssembler);
  if (name.empty())
    return;
  name = ToSystemCodepage(name);
  // Entered before the run, so the name is put in the list even when assembling fails.
  AddRecentFile(name);
  AssembleSource(name);
}
