// A CP/M program runner for Z80 cores.
#include <algorithm>
#include "cpm_runner.h"

#include "cpu/z80_core.h"
#include "machine/machine_state.h"
#include "sound/gs_sync.h"

#include <climits>
#include <cstring>

namespace kvtest {

namespace {

constexpr int32_t kTactsBase = 1000;    // kept clear of the interrupt window at the frame start
constexpr int32_t kTactsFold = 1 << 30; // folded into the total well before the counter overflows
// The balance is a signed 32-bit counter; clearing it at 2^30 in either direction leaves as much
// room again before overflow.
constexpr int32_t kBalanceLimit = 1 << 30;

// The high byte's address wraps, so a word at FFFF takes its high byte from 0000.
uint16_t ReadWord(const CpmCpu &cpu, uint16_t a) {
  return static_cast<uint16_t>(cpu.read(a) | cpu.read(static_cast<uint16_t>(a + 1)) << 8);
}

void Emit(CpmRun &run, const std::function<void(char)> &onChar, char ch) {
  run.output += ch;
  if (onChar)
    onChar(ch);
}

// Serves the BDOS call and returns to the caller.
void Bdos(const CpmCpu &cpu, CpmRun &run, const std::function<void(char)> &onChar) {
  Z80Regs &r = *cpu.regs;
  const uint8_t function = RegLo(r.BC);
  if (function == 2) {
    Emit(run, onChar, static_cast<char>(RegLo(r.DE)));
  } else if (function == 9) {
    uint16_t a = static_cast<uint16_t>(r.DE);
    // The count ends a string that has no '$' after one pass through the 64 KB, since the address
    // itself wraps.
    for (int n = 0; n < 65536; ++n, ++a) {
      const char ch = static_cast<char>(cpu.read(a));
      if (ch == '$')
        break;
      Emit(run, onChar, ch);
    }
  }
  // Does the work of a RET here, because the caller catches PC 0005 before the C9 there is
  // executed. Other function numbers just return.
  r.PC = ReadWord(cpu, static_cast<uint16_t>(r.SP));
  r.SP = (r.SP + 2) & 0xFFFF;
}

} // namespace

// A run finishes when PC reaches 0000; if the instruction budget runs out first, finished is not
// set. BDOS calls cost neither instructions nor T-states.
CpmRun RunCpmProgram(const CpmCpu &cpu, const std::vector<uint8_t> &program, uint64_t maxInstructions,
                     const std::function<void(char)> &onChar) {
  CpmRun run;
  for (uint32_t a = 0; a < 0x10000; ++a)
    cpu.write(static_cast<uint16_t>(a), 0);
  for (size_t i = 0; i < program.size() && 0x100 + i < 0x10000; ++i)
    cpu.write(static_cast<uint16_t>(0x100 + i), program[i]);
  // BDOS entry and the top of the program area that CP/M keeps at 0x0006.
  cpu.write(0x0005, 0xC9);
  cpu.write(0x0006, 0x00);
  cpu.write(0x0007, 0xFE);
  Z80Regs &r = *cpu.regs;
  r = Z80Regs{};
  r.PC = 0x0100;
  // Memory was zeroed, so the word at FFFE is 0000 and a program's final RET with this stack ends
  // the run.
  r.SP = 0xFFFE;
  r.Tacts = kTactsBase;
  while (run.instructions < maxInstructions) {
    const uint16_t pc = static_cast<uint16_t>(r.PC);
    if (pc == 0x0000) {
      run.finished = true;
      break;
    }
    if (pc == 0x0005) {
      Bdos(cpu, run, onChar);
      continue;
    }
    cpu.step();
    ++run.instructions;
    if (r.Tacts > kTactsFold) {
      // Subtracting the base keeps it out of the total: a counter at 1000 + N adds exactly N.
      run.tstates += static_cast<uint64_t>(r.Tacts - kTactsBase);
      r.Tacts = kTactsBase;
    }
    if (SyncAccumulator > kBalanceLimit || SyncAccumulator < -kBalanceLimit)
      SyncAccumulator = 0;
  }
  run.tstates += static_cast<uint64_t>(r.Tacts - kTactsBase);
  return run;
}

CpmCpu MainCpuForCpm() {
  BuildFlagTables();
  BuildTactCostTable();
  // Folding keeps the counter near 2^30 at most, well short of this frame end.
  FrameLength = INT32_MAX;
  for (uint8_t w = 0; w < 4; ++w) {
    MapReadPage(w, w);
    MapWritePage(w, w);
  }
  RCounter = 0;
  WZ = 0;
  SyncAccumulator = 0;
  return {&MainCpu, [] { Z80ExecuteInstruction(); }, [](uint16_t a) { return MemReadByte(a); },
          [](uint16_t a, uint8_t v) { MemWriteByte(a, v); }};
}

} // namespace kvtest
