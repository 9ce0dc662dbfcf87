// A bare machine for the CPU tests.
#include "cpu_test_machine.h"

#include "cpu/z80_core.h"
#include "machine/machine_state.h"
#include "sound/gs_sync.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

namespace cputest {

// Turns a text case into a machine state, runs it and compares the outcome. Register items are
// parsed into a State, a copy of the CPU globals, while memory items collect in a map. The order
// matters: reset first, then memory, then the code bytes, which win where they overlap, and last
// Restore, which puts the parsed registers into the live CPU. RunCases steps the CPU from there
// and compares it with a second State built from the expected text; Prepare stops before the first
// step.
void ResetMachine() {
  // The comma expression runs BuildFlagTables during the first call and yields true; later resets
  // skip it, as a local static is initialised once.
  static const bool tables = (BuildFlagTables(), true);
  (void)tables;
  TurboOn = 0;
  BuildTactCostTable();
  FrameLength = 69888;
  for (uint8_t w = 0; w < 4; ++w) {
    MapReadPage(w, w);
    MapWritePage(w, w);
  }
  std::memset(MemoryBanks, 0, 4 * BankSize);
  // Bank 9 is what window 0 reads after MapRomAtZero, so an untouched ROM address reads 0.
  std::memset(&MemoryBanks[9 * BankSize], 0, BankSize);
  MainCpu = Z80Regs{};
  RCounter = 0;
  WZ = 0;
  NoIntNextStep = 0;
  SyncAccumulator = 0;
  PortLog.clear();
  std::memset(PortAnswer, 0xFF, sizeof PortAnswer);
}

void MapRomAtZero() {
  MapReadPage(0, 9);
  MapWritePage(0, BankWriteSink);
}

// Drops everything but hex digits, then takes them in pairs; an odd last digit is ignored. The
// address wraps from FFFF to 0000, which lets a case place an instruction across the top of
// memory.
void PokeHex(uint16_t address, std::string_view hex) {
  std::string digits;
  for (char ch : hex)
    if (std::isxdigit(static_cast<unsigned char>(ch)))
      digits += ch;
  for (size_t i = 0; i + 1 < digits.size(); i += 2)
    MemWriteByte(address++, static_cast<uint8_t>(std::stoul(digits.substr(i, 2), nullptr, 16)));
}

namespace {

struct State {
  Z80Regs r{};
  uint32_t rc = 0;
  uint16_t wz = 0;
  uint32_t noint = 0;
};

State Capture() { return {MainCpu, RCounter, WZ, NoIntNextStep}; }

void Restore(const State &s) {
  MainCpu = s.r;
  RCounter = s.rc;
  WZ = s.wz;
  NoIntNextStep = s.noint;
}

// Replaces one byte of a cell and keeps the others: F=45 with shift 8 turns 0x0012 into 0x4512.
void SetByte(uint32_t &cell, int shift, uint32_t v) { cell = (cell & ~(0xFFu << shift)) | (v & 0xFF) << shift; }

// Applies one KEY=VALUE; memory items go to `memory` instead.
void Apply(State &s, const std::string &key, const std::string &value, std::map<uint16_t, uint8_t> *memory) {
  // Acts on the live memory map at once, whatever the value, while other items wait in `s` or
  // `memory`. Later pokes into window 0 therefore go to the sink.
  if (key == "ROM") { // window 0 as ROM, so that writes there change nothing
    MapRomAtZero();
    return;
  }
  if (key[0] == 'M' && key.size() > 1) {
    uint16_t a = static_cast<uint16_t>(std::stoul(key.substr(1), nullptr, 16));
    std::stringstream parts(value);
    std::string byte;
    while (std::getline(parts, byte, ','))
      (*memory)[a++] = static_cast<uint8_t>(std::stoul(byte, nullptr, 16));
    return;
  }
  const bool decimal = key == "T" || key == "RC";
  const uint32_t v = static_cast<uint32_t>(std::stoul(value, nullptr, decimal ? 10 : 16));
  Z80Regs &r = s.r;
  static const std::map<std::string, uint32_t Z80Regs::*> pairs = {
      {"BC", &Z80Regs::BC},     {"DE", &Z80Regs::DE},     {"HL", &Z80Regs::HL}, {"BC'", &Z80Regs::BCAlt},
      {"DE'", &Z80Regs::DEAlt}, {"HL'", &Z80Regs::HLAlt}, {"SP", &Z80Regs::SP}, {"IX", &Z80Regs::IX},
      {"IY", &Z80Regs::IY},     {"PC", &Z80Regs::PC},     {"I", &Z80Regs::I},   {"R", &Z80Regs::R}};
  struct ByteKey {
    uint32_t Z80Regs::*cell;
    int shift;
  };
  // AF is laid out the other way round from the other pairs: A is the low byte, F the next one,
  // and A' and F' fill the upper half. So "AF=4512" means F=45 and A=12.
  static const std::map<std::string, ByteKey> bytes = {
      {"A", {&Z80Regs::AF, 0}},   {"F", {&Z80Regs::AF, 8}},  {"A'", {&Z80Regs::AF, 16}}, {"F'", {&Z80Regs::AF, 24}},
      {"B", {&Z80Regs::BC, 8}},   {"C", {&Z80Regs::BC, 0}},  {"D", {&Z80Regs::DE, 8}},   {"E", {&Z80Regs::DE, 0}},
      {"H", {&Z80Regs::HL, 8}},   {"L", {&Z80Regs::HL, 0}},  {"IXH", {&Z80Regs::IX, 8}}, {"IXL", {&Z80Regs::IX, 0}},
      {"IYH", {&Z80Regs::IY, 8}}, {"IYL", {&Z80Regs::IY, 0}}};
  if (auto it = pairs.find(key); it != pairs.end())
    r.*(it->second) = v;
  else if (auto b = bytes.find(key); b != bytes.end())
    SetByte(r.*(b->second.cell), b->second.shift, v);
  else if (key == "AF")
    r.AF = (r.AF & 0xFFFF0000u) | (v & 0xFFFF);
  else if (key == "T")
    r.Tacts = static_cast<int32_t>(v);
  else if (key == "IM")
    r.IM = static_cast<uint8_t>(v);
  else if (key == "IFF1")
    r.IFF1 = static_cast<uint8_t>(v);
  else if (key == "IFF2")
    r.IFF2 = static_cast<uint8_t>(v);
  else if (key == "WZ")
    s.wz = static_cast<uint16_t>(v);
  else if (key == "RC")
    s.rc = v;
  else if (key == "NOINT")
    s.noint = v;
  else
    ADD_FAILURE() << "unknown key " << key;
}

// Items apply from left to right, so a later one overrides an earlier one. A failed ASSERT leaves
// this function but not its caller.
void ApplyText(State &s, std::string_view text, std::map<uint16_t, uint8_t> *memory) {
  std::stringstream in{std::string(text)};
  std::string item;
  while (in >> item) {
    const size_t eq = item.find('=');
    ASSERT_NE(eq, std::string::npos) << item;
    Apply(s, item.substr(0, eq), item.substr(eq + 1), memory);
  }
}

// Register cells other than AF are printed unmasked; %04X is a minimum width, so a value that
// outgrew 16 bits shows a fifth digit and fails the comparison.
std::string Describe(const State &s) {
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "AF=%04X BC=%04X DE=%04X HL=%04X AF'=%04X BC'=%04X DE'=%04X HL'=%04X SP=%04X IX=%04X IY=%04X "
                "PC=%04X I=%02X R=%02X T=%d IM=%d IFF1=%d IFF2=%d WZ=%04X RC=%u NOINT=%u",
                s.r.AF & 0xFFFF, s.r.BC, s.r.DE, s.r.HL, s.r.AF >> 16, s.r.BCAlt, s.r.DEAlt, s.r.HLAlt, s.r.SP, s.r.IX,
                s.r.IY, s.r.PC, s.r.I, s.r.R, s.r.Tacts, s.r.IM, s.r.IFF1, s.r.IFF2, s.wz, s.rc, s.noint);
  return buf;
}

} // namespace

void Prepare(std::string_view code, std::string_view in) {
  ResetMachine();
  State start = Capture();
  std::map<uint16_t, uint8_t> memory;
  ApplyText(start, in, &memory);
  for (auto [a, v] : memory)
    MemWriteByte(a, v);
  PokeHex(static_cast<uint16_t>(start.r.PC), code);
  Restore(start);
}

void RunCases(const std::vector<Case> &cases) {
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ResetMachine();
    State start = Capture();
    std::map<uint16_t, uint8_t> memoryIn, memoryOut;
    ApplyText(start, c.in, &memoryIn);
    for (auto [a, v] : memoryIn)
      MemWriteByte(a, v);
    PokeHex(static_cast<uint16_t>(start.r.PC), c.code);
    Restore(start);
    for (int i = 0; i < c.steps; ++i) {
      const int32_t before = MainCpu.Tacts, syncBefore = SyncAccumulator;
      Z80ExecuteInstruction();
      const int32_t spent = MainCpu.Tacts - before;
      // Guards the table index below. A failure returns from RunCases, so the remaining cases do
      // not run.
      ASSERT_TRUE(spent > 0 && spent < 256) << spent;
      EXPECT_EQ(syncBefore - SyncAccumulator, static_cast<int32_t>(TactCostTable[spent])) << "step " << i;
    }
    // Starting from the input state makes WZ, RC and NOINT subject to the same must-not-change
    // rule as the registers.
    State want = start;
    ApplyText(want, c.out, &memoryOut);
    EXPECT_EQ(Describe(Capture()), Describe(want));
    for (auto [a, v] : memoryOut)
      EXPECT_EQ(MemReadByte(a), v) << "memory at " << std::hex << a;
  }
}

} // namespace cputest
