// The port access log: recording from the port bus, and the report.
#include "debugger/port_log.h"

#include "cpu/byte_text.h"
#include "cpu/z80_core.h"
#include "debugger/disassembler.h"
#include "debugger/log_files.h"
#include "machine/memory_banks.h"

// Set as the last act of the start and cleared first by the report, so while it is 1 both lists
// have their full 65536 entries.
uint8_t PortLogActive = 0;
uint8_t PortLogPaused = 0;

int32_t MaskedPortCount = 0;
MaskedPortTable MaskedPorts;

// The counters stay allocated and keep their values after a report until the next start zeroes
// them; the far larger lists are released.
uint32_t PortLogReadCount[65536];
uint32_t PortLogWriteCount[65536];
std::vector<PortLogEntry> PortLogReadLists;
std::vector<PortLogEntry> PortLogWriteLists;

namespace {

constexpr const char *PortLogName = "_portlog_.txt";
std::string PortLogFileName; // fixed by the start: the working folder then

// The configured count may be negative or exceed the patterns actually present, so it is limited
// to both: a count of 5 with 3 texts gives 3. Mask and Value are indexed by the same number and
// must be as long as Text.
size_t PatternCount() {
  const size_t n = MaskedPortCount > 0 ? static_cast<size_t>(MaskedPortCount) : 0;
  return n < MaskedPorts.Text.size() ? n : MaskedPorts.Text.size();
}

// One direction's tables as a bundle of references to the globals, so recording and reporting need
// no separate code for reads and writes. A const Side still allows the tables to be changed.
struct Side {
  uint32_t *Count;
  std::vector<PortLogEntry> &Lists;
  std::vector<uint32_t> &PatternCounts;
  const char *Name; // "read " or "write", as the count lines spell it
};

Side ReadSide() { return {PortLogReadCount, PortLogReadLists, MaskedPorts.ReadCount, "read "}; }
Side WriteSide() { return {PortLogWriteCount, PortLogWriteLists, MaskedPorts.WriteCount, "write"}; }

void Record(const Side &side, uint16_t port) {
  ++side.Count[port];
  // The lists are empty unless a log is running, and indexing them by PC would then go out of
  // bounds. The port is still counted.
  if (side.Lists.size() != 65536)
    return;
  // PC still holds the address of the instruction making the access.
  const uint16_t at = static_cast<uint16_t>(MainCpu.PC);
  PortLogEntry &e = side.Lists[at];
  const std::string t = HexWord(port);
  // The bank is stored together with a new port only, so Banks runs parallel to Ports and its
  // first item is the bank at the first access.
  if (!ListHasText(e.Ports, t)) {
    e.Ports.push_back(t);
    e.Banks.push_back(BankName(at));
  }
  DisasmLine line;
  Disassemble(at, true, CpuSourceMain, line);
  // One address can show several texts when its code is rewritten or another bank is paged in;
  // each different text is kept once.
  if (!ListHasText(e.Code, line.Text))
    e.Code.push_back(line.Text);
  const size_t n = PatternCount();
  // The counters were sized at the start of the log, so their own length is checked as well as the
  // number of patterns.
  for (size_t i = 0; i < n && i < side.PatternCounts.size(); ++i) {
    if (!MaskedPortMatch(port, MaskedPorts.Mask[i], MaskedPorts.Value[i]))
      continue;
    // Every matching access counts, and one access can count for several patterns; only the list
    // of pattern texts leaves out repeats.
    ++side.PatternCounts[i];
    if (!ListHasText(e.Masked, MaskedPorts.Text[i]))
      e.Masked.push_back(MaskedPorts.Text[i]);
  }
}

// "Address 8000 (OUT (#FE),A  )[RAM2]  write port(s): [00FE]"
void AddressLines(std::string &out, const std::vector<PortLogEntry> &lists, const char *side, bool masked) {
  for (size_t a = 0; a < lists.size(); ++a) {
    const PortLogEntry &e = lists[a];
    const std::vector<std::string> &items = masked ? e.Masked : e.Ports;
    if (items.empty())
      continue;
    out += "Address " + HexWord(static_cast<uint16_t>(a));
    for (const std::string &code : e.Code)
      out += " (" + LogPadRight(code, 12) + ")";
    // Only the bank of the first recorded access is printed, even if later ones came from another
    // bank.
    if (!e.Banks.empty())
      out += e.Banks.front();
    out += "  ";
    out += side;
    out += " port(s):";
    for (const std::string &item : items)
      out += " [" + item + "]";
    out += '\n';
  }
}

std::string ReportText() {
  std::string out;
  out += "===================== PORTS I/O ACCESS COUNT =====================\n";
  for (const Side &side : {ReadSide(), WriteSide()})
    for (unsigned p = 0; p < 65536; ++p)
      if (side.Count[p])
        out += "Port " + HexWord(static_cast<uint16_t>(p)) + " " + side.Name +
               " count=" + std::to_string(side.Count[p]) + "\n";
  out += "===================== MASKED PORTS I/O ACCESS COUNT =====================\n";
  const size_t n = PatternCount();
  // The number in brackets holds just the pattern's 1 bits: "XXXXXXXX11111110" is followed by
  // [#00FE#]. Patterns without a hit are left out.
  for (const Side &side : {ReadSide(), WriteSide()})
    for (size_t i = 0; i < n && i < side.PatternCounts.size(); ++i)
      if (side.PatternCounts[i])
        out += MaskedPorts.Text[i] + " [#" + HexWord(static_cast<uint16_t>(Bin16ToInt(MaskedPorts.Text[i]))) +
               "#] " + side.Name + " count=" + std::to_string(side.PatternCounts[i]) + "\n";
  out += "===================== ADDRESSES OF OPCODES ACCESSING PORTS =====================\n";
  AddressLines(out, PortLogReadLists, "read", false);
  AddressLines(out, PortLogWriteLists, "write", false);
  out += "===================== ADDRESSES OF OPCODES ACCESSING MASKED PORTS =====================\n";
  AddressLines(out, PortLogReadLists, "read", true);
  AddressLines(out, PortLogWriteLists, "write", true);
  return out;
}

} // namespace

// Neither entry tests the active or paused flag; the port bus has to do that before calling.
void PortLogRecordWrite(uint16_t port) { Record(WriteSide(), port); }
void PortLogRecordRead(uint16_t port) { Record(ReadSide(), port); }

// The caller has the emulation thread parked, or it has not started yet:
// everything is ready before the flag is set.
void PortLogStart() {
  // Starting again while a log runs drops what it had collected without writing a report.
  PortLogActive = 0;
  PortLogReadLists.assign(65536, PortLogEntry{});
  PortLogWriteLists.assign(65536, PortLogEntry{});
  PortLogFileName = LogReportPath(PortLogName);
  for (uint32_t &c : PortLogReadCount)
    c = 0;
  for (uint32_t &c : PortLogWriteCount)
    c = 0;
  MaskedPorts.ReadCount.assign(MaskedPorts.Text.size(), 0);
  MaskedPorts.WriteCount.assign(MaskedPorts.Text.size(), 0);
  PortLogActive = 1;
}

// Every caller runs this with the emulation thread parked (the menu item and
// the main window's close pause it around the call) or on that thread itself
// (a reset by hotkey or model change), so no port access is under way.
void PortLogReport(bool /*fromMenu*/) {
  // A second call finds the flag clear and returns, so it can't overwrite the finished report with
  // an empty one.
  if (!PortLogActive)
    return;
  PortLogActive = 0;
  WriteLogReport(PortLogFileName, ReportText());
  // clear() alone would keep the memory of 65536 entries, so the capacity is given back too. The
  // report text must be built before this.
  PortLogReadLists.clear();
  PortLogReadLists.shrink_to_fit();
  PortLogWriteLists.clear();
  PortLogWriteLists.shrink_to_fit();
}

bool ListHasText(const std::vector<std::string> &list, const std::string &text) {
  for (const std::string &s : list)
    if (s == text)
      return true;
  return false;
}

bool IsBin16Pattern(const std::string &text) {
  if (text.empty() || text.size() > 16)
    return false;
  for (char c : text)
    if (c != '0' && c != '1' && c != 'X' && c != 'x')
      return false;
  return true;
}

void ParseBin16Pattern(const std::string &text, uint16_t &mask, uint16_t &value) {
  mask = 0;
  value = 0;
  // Bits are counted from the right end, so a short pattern leaves the upper port bits free: "1X0"
  // gives mask 5 and value 4, and both 0004 and FF06 match. Value bits always lie within the mask,
  // as the match test requires.
  const size_t n = text.size() > 16 ? 16 : text.size();
  for (size_t i = 0; i < n; ++i) {
    const uint16_t bit = static_cast<uint16_t>(1u << (n - 1 - i));
    if (text[i] == '0') {
      mask |= bit;
    } else if (text[i] == '1') {
      mask |= bit;
      value |= bit;
    }
  }
}

int32_t Bin16ToInt(const std::string &text) {
  const size_t n = text.size() > 16 ? 16 : text.size();
  int32_t value = 0;
  // Uses the same right alignment as the parser, with 0 and X both adding nothing: "1X0" gives 4.
  for (size_t i = 0; i < n; ++i)
    if (text[i] == '1')
      value |= 1 << (n - 1 - i);
  return value;
}
