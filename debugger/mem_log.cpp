// The memory access log: recording from the memory hooks, and the reports.
#include "debugger/mem_log.h"

#include <cstring>
#include <unordered_set>

#include "cpu/byte_text.h"
#include "debugger/disassembler.h"
#include "debugger/log_files.h"
#include "debugger/port_log.h"
#include "machine/memory_banks.h"

uint8_t MemLogOn = 0;
uint16_t MemLogPC = 0;
uint16_t MemLogWriteAddr = 0;
uint8_t MemLogWriteValue = 0;
uint16_t MemLogReadAddr = 0;
uint8_t MemLogFlags[65536];
uint32_t MemLogReadCount[65536];
uint32_t MemLogWriteCount[65536];
std::vector<MemLogEntry> MemLogReadLists;
std::vector<MemLogEntry> MemLogWriteLists;

namespace {

constexpr const char *MemLogName = "_Memlog_.txt";
constexpr const char *MemLogLayoutName = "_Memlog_layout_.txt";
std::string MemLogFileName, MemLogLayoutFileName; // fixed by the start

constexpr uint8_t FlagRead = 0x10;
constexpr uint8_t FlagWrite = 0x20;

// Instruction and data address pairs already in an Addrs list: one loop
// such as the ROM's memory clear puts thousands of addresses on one
// instruction, too many for a linear search per access.
std::unordered_set<uint32_t> ReadPairs, WritePairs;

void Record(uint16_t address, uint32_t *count, uint8_t flag, std::vector<MemLogEntry> &lists,
            std::unordered_set<uint32_t> &pairs) {
  ++count[address];
  MemLogFlags[address] |= flag;
  if (lists.size() != 65536)
    return;
  const uint16_t at = MemLogPC;
  MemLogEntry &e = lists[at];
  if (pairs.insert(static_cast<uint32_t>(at) << 16 | address).second)
    e.Addrs.push_back(HexWord(address));
  DisasmLine line;
  Disassemble(at, true, CpuSourceMain, line);
  if (!ListHasText(e.Code, line.Text)) {
    e.Code.push_back(line.Text);
    e.Banks.push_back(BankName(at));
  }
}

void AddressLines(std::string &out, const std::vector<MemLogEntry> &lists, const char *side) {
  for (size_t a = 0; a < lists.size(); ++a) {
    const MemLogEntry &e = lists[a];
    if (e.Addrs.empty())
      continue;
    out += "Address " + HexWord(static_cast<uint16_t>(a)) + " ";
    for (size_t j = 0; j < e.Code.size(); ++j)
      out += "(" + LogPadRight(e.Code[j], 15) + ")" + LogPadRight(j < e.Banks.size() ? e.Banks[j] : "", 10);
    out += side;
    out += " address(es):";
    for (const std::string &addr : e.Addrs)
      out += " [" + addr + "]";
    out += '\n';
  }
}

std::string ReportText() {
  std::string out;
  out += "===================== MEMORY ACCESS COUNT (READS OUTSIDE OF OPCODE)=====================\n";
  for (unsigned a = 0; a < 65536; ++a)
    if (MemLogReadCount[a])
      out += "Mem " + HexWord(static_cast<uint16_t>(a)) + " read  count=" + std::to_string(MemLogReadCount[a]) +
             "\n";
  for (unsigned a = 0; a < 65536; ++a)
    if (MemLogWriteCount[a])
      out += "Mem " + HexWord(static_cast<uint16_t>(a)) + " write count=" + std::to_string(MemLogWriteCount[a]) +
             "\n";
  out += "===================== ADDRESSES OF OPCODES ACCESSING MEMORY =====================\n";
  AddressLines(out, MemLogReadLists, "read ");
  AddressLines(out, MemLogWriteLists, "write");
  return out;
}

// One line per address used as code or data; an address never touched, and
// any mark with bit 6 (never set), has none.
void LayoutLines(std::string &out, unsigned from, unsigned to) {
  static const char *const Data[4] = {"", "DATA(READ)", "DATA(WRITE)", "DATA(READ/WRITE)"};
  for (unsigned a = from; a <= to; ++a) {
    const uint8_t f = MemLogFlags[a];
    const uint8_t high = f & 0xF0;
    if (high == 0 || (high & 0x40))
      continue;
    const int data = (high >> 4) & 3;
    out += HexWord(static_cast<uint16_t>(a)) + ": ";
    if (high & 0x80) {
      out += "CODE opcb" + HexByte(static_cast<uint8_t>(f & 0x0F));
      if (data)
        out += std::string("/") + Data[data];
    } else {
      out += Data[data];
    }
    out += '\n';
  }
}

std::string LayoutText() {
  std::string out;
  out += "===================== MEMORY LAYOUT (DATA READ/WRITE, CODE) =====================\n";
  LayoutLines(out, 0x0000, 0x3FFF);
  out += "======== VIDEO MEMORY (PIXELS) START ========\n";
  LayoutLines(out, 0x4000, 0x57FF);
  out += "======== VIDEO MEMORY (PIXELS) END ========\n";
  out += "======== VIDEO MEMORY (ATTRIBUTES) START ========\n";
  LayoutLines(out, 0x5800, 0x5AFF);
  out += "======== VIDEO MEMORY (ATTRIBUTES) END ========\n";
  LayoutLines(out, 0x5B00, 0xFFFF);
  return out;
}

void DropLists() {
  MemLogReadLists.clear();
  MemLogReadLists.shrink_to_fit();
  MemLogWriteLists.clear();
  MemLogWriteLists.shrink_to_fit();
  ReadPairs = {};
  WritePairs = {};
}

} // namespace

void LogMemoryRead() { Record(MemLogReadAddr, MemLogReadCount, FlagRead, MemLogReadLists, ReadPairs); }
void LogMemoryWrite() { Record(MemLogWriteAddr, MemLogWriteCount, FlagWrite, MemLogWriteLists, WritePairs); }

// The caller has the emulation thread parked, or it has not started yet:
// everything is ready before the flag is set.
void MemLogStart() {
  MemLogOn = 0;
  DropLists();
  MemLogReadLists.assign(65536, MemLogEntry{});
  MemLogWriteLists.assign(65536, MemLogEntry{});
  MemLogFileName = LogReportPath(MemLogName);
  MemLogLayoutFileName = LogReportPath(MemLogLayoutName);
  std::memset(MemLogReadCount, 0, sizeof MemLogReadCount);
  std::memset(MemLogWriteCount, 0, sizeof MemLogWriteCount);
  std::memset(MemLogFlags, 0, sizeof MemLogFlags);
  MemLogOn = 1;
}

// Every caller runs this with the emulation thread parked (the menu item and
// the main window's close pause it around the call).
void MemLogReport(bool /*fromMenu*/) {
  if (!MemLogOn)
    return;
  MemLogOn = 0;
  WriteLogReport(MemLogFileName, ReportText());
  WriteLogReport(MemLogLayoutFileName, LayoutText());
  DropLists();
}
