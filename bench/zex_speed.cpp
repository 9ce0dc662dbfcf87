// ZEXDOC as a speed benchmark: the main Z80 with its timed handlers
// installed, frames wrapping at 71680 T-states and the beam capture running
// on every write, against the z80ex library on the same program, one after
// the other in one run. Prints emulated T-states per second of each and the
// ratio. Not a test.
//
//   zex_speed [path/to/zexdoc.com] [T-state budget, 0 = the whole program]
//             [kv|z80ex|kv-portlog|kv-memlog]
// The third argument runs one core alone (for profiling); kv-portlog and
// kv-memlog run ours with that access log recording (no report is written).
#include <z80ex/z80ex.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "cpu/z80_core.h"
#include "debugger/mem_log.h"
#include "debugger/port_log.h"
#include "frontend/emulation_thread.h"
#include "machine/beam_capture.h"
#include "machine/frame_worker.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/settings.h"
#include "sound/gs_sync.h"

namespace {

constexpr int32_t kFrame = 71680;

struct Result {
  uint64_t tstates = 0;
  double seconds = 0;
  std::string output;
  bool finished = false;
};

std::vector<uint8_t> ReadFile(const std::string &path) {
  std::vector<uint8_t> bytes;
  if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
    uint8_t buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
      bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
  }
  return bytes;
}

// A CP/M machine: the program at 0x0100, BDOS at 0x0005 served outside the
// core, the warm boot at 0x0000 ends the run.
void LoadCpm(uint8_t *memory, const std::vector<uint8_t> &program) {
  std::memset(memory, 0, 65536);
  std::memcpy(memory + 0x100, program.data(), std::min<size_t>(program.size(), 65536 - 0x100));
  memory[5] = 0xC9;
  memory[6] = 0x00;
  memory[7] = 0xFE;
}

// BDOS functions 2 and 9; returns to the caller through SP.
template <class Read> void Bdos(uint8_t c, uint16_t de, Read read, std::string &out) {
  if (c == 2) {
    out += static_cast<char>(de & 0xFF);
  } else if (c == 9) {
    for (uint16_t a = de; read(a) != '$'; ++a)
      out += static_cast<char>(read(a));
  }
}

enum class Log { None, Port, Mem };

// The steps; Mark adds the emulation loop's mark of the executed bytes, as
// the loop does while the memory log runs.
template <bool Mark> void RunLoop(Result &r, uint64_t budget, uint64_t &frames) {
  for (;;) {
    const uint16_t pc = static_cast<uint16_t>(MainCpu.PC);
    if (pc == 0x0000) {
      r.finished = true;
      break;
    }
    if (pc == 0x0005) {
      Bdos(RegLo(MainCpu.BC), static_cast<uint16_t>(MainCpu.DE), MemReadByte, r.output);
      MainCpu.PC = MemReadWordBytes(static_cast<uint16_t>(MainCpu.SP));
      MainCpu.SP = (MainCpu.SP + 2) & 0xFFFF;
      continue;
    }
    if constexpr (Mark)
      MarkExecutedInstruction();
    Z80OpMain[MemoryBanks[ReadPageMap[pc >> 11] + (pc & 0x7FF)]]();
    if (MainCpu.Tacts >= kFrame) {
      MainCpu.Tacts -= kFrame;
      SyncAccumulator = 0;
      ++frames;
      if (budget && frames * kFrame >= budget)
        break;
    }
  }
}


Result RunKestrivane(const std::vector<uint8_t> &program, uint64_t budget, Log log = Log::None) {
  BuildFlagTables();
  TurboOn = 0;
  BuildTactCostTable();
  FrameLength = kFrame;
  for (uint8_t w = 0; w < 4; ++w) {
    MapReadPage(w, w);
    MapWritePage(w, w);
  }
  LoadCpm(MemoryBanks, program);
  LayDownZ80Tables();
  MachineFamily = FamilyPentagon;
  InstallTimedHandlers();
  BuildBeamTables();
  ScreenIsBank5 = 1;
  SkipFrames = 0;
  FrameSkipCounter = 0;
  MemLogOn = 0;
  MainCpu = Z80Regs{};
  MainCpu.PC = 0x100;
  MainCpu.SP = 0xFFFE;
  RCounter = 0;
  SyncAccumulator = 0;
  BuildInstructionLengthTable();
  if (log == Log::Port)
    PortLogStart();
  if (log == Log::Mem)
    MemLogStart();

  Result r;
  uint64_t frames = 0;
  const auto start = std::chrono::steady_clock::now();
  if (log == Log::Mem)
    RunLoop<true>(r, budget, frames);
  else
    RunLoop<false>(r, budget, frames);
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.tstates = frames * kFrame + static_cast<uint64_t>(MainCpu.Tacts);
  PortLogActive = 0;
  MemLogOn = 0;
  return r;
}

uint8_t gMemory[65536];

Z80EX_BYTE ReadMem(Z80EX_CONTEXT *, Z80EX_WORD a, int, void *) { return gMemory[a]; }
void WriteMem(Z80EX_CONTEXT *, Z80EX_WORD a, Z80EX_BYTE v, void *) { gMemory[a] = v; }
Z80EX_BYTE ReadPort(Z80EX_CONTEXT *, Z80EX_WORD, void *) { return 0xFF; }
void WritePort(Z80EX_CONTEXT *, Z80EX_WORD, Z80EX_BYTE, void *) {}
Z80EX_BYTE ReadVector(Z80EX_CONTEXT *, void *) { return 0xFF; }

Result RunZ80ex(const std::vector<uint8_t> &program, uint64_t budget) {
  LoadCpm(gMemory, program);
  Z80EX_CONTEXT *cpu =
      z80ex_create(ReadMem, nullptr, WriteMem, nullptr, ReadPort, nullptr, WritePort, nullptr, ReadVector, nullptr);
  z80ex_set_reg(cpu, regPC, 0x100);
  z80ex_set_reg(cpu, regSP, 0xFFFE);
  Result r;
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const uint16_t pc = z80ex_get_reg(cpu, regPC);
    if (pc == 0x0000) {
      r.finished = true;
      break;
    }
    if (pc == 0x0005 && z80ex_last_op_type(cpu) == 0) {
      Bdos(static_cast<uint8_t>(z80ex_get_reg(cpu, regBC)), z80ex_get_reg(cpu, regDE),
           [](uint16_t a) { return gMemory[a]; }, r.output);
      const uint16_t sp = z80ex_get_reg(cpu, regSP);
      z80ex_set_reg(cpu, regPC, static_cast<Z80EX_WORD>(gMemory[sp] | gMemory[(sp + 1) & 0xFFFF] << 8));
      z80ex_set_reg(cpu, regSP, static_cast<Z80EX_WORD>(sp + 2));
      continue;
    }
    r.tstates += static_cast<uint64_t>(z80ex_step(cpu));
    if (budget && r.tstates >= budget)
      break;
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  z80ex_destroy(cpu);
  return r;
}

int Groups(const std::string &output) {
  int ok = 0;
  for (size_t at = output.find("OK"); at != std::string::npos; at = output.find("OK", at + 2))
    ++ok;
  return ok;
}

void Print(const char *name, const Result &r) {
  std::printf("%-11s %14llu T-states in %8.2f s: %8.1f million T-states per second, %d groups OK%s\n", name,
              static_cast<unsigned long long>(r.tstates), r.seconds, r.tstates / r.seconds / 1e6, Groups(r.output),
              r.finished ? "" : " (stopped at the budget)");
}

} // namespace

int main(int argc, char **argv) {
  const std::string path = argc > 1 ? argv[1] : std::string(KV_SHARED_TESTDATA) + "/zexdoc.com";
  const uint64_t budget = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 0;
  const std::vector<uint8_t> program = ReadFile(path);
  if (program.empty()) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return 1;
  }
  const std::string only = argc > 3 ? argv[3] : "";
  if (!only.empty()) {
    if (only == "kv")
      Print("kestrivane", RunKestrivane(program, budget));
    else if (only == "kv-portlog")
      Print("kv portlog", RunKestrivane(program, budget, Log::Port));
    else if (only == "kv-memlog")
      Print("kv memlog", RunKestrivane(program, budget, Log::Mem));
    else
      Print("z80ex", RunZ80ex(program, budget));
    return 0;
  }
  const Result ours = RunKestrivane(program, budget);
  Print("kestrivane", ours);
  const Result theirs = RunZ80ex(program, budget);
  Print("z80ex", theirs);
  if (ours.finished && theirs.finished && ours.output != theirs.output)
    std::printf("the two runs printed different text\n");
  std::printf("ratio (kestrivane / z80ex, T-states per second): %.2f\n",
              (ours.tstates / ours.seconds) / (theirs.tstates / theirs.seconds));
  return 0;
}
