// The "-DOOPS" timed run and its state dump "!opsdump!.bin"; the byte layout
// is written down in docs/oops-dump.md.
#include <cstdio>
#include <cstring>

#include "cpu/z80_core.h"
#include "debugger/mem_log.h"
#include "frontend/emulation_thread.h"
#include "frontend/platform.h"
#include "machine/command_line.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/port_bus.h"
#include "sound/general_sound.h"

namespace {

// Thirteen four-byte register cells, the four-byte Tacts and four single bytes: 13 * 4 + 4 + 4 =
// 60. PutRegs fills exactly this many, so a new field changes this number too.
constexpr int RegRecordBytes = 60;
constexpr int StateBytes = 12;

void Put16(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t *p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

// A register record in the dump's little-endian form.
void PutRegs(uint8_t *p, const Z80Regs &r) {
  // Each register takes a four-byte cell whatever its own width, which is why Tacts starts at byte
  // 52.
  const uint32_t cells[13] = {r.BC, r.DE, r.HL, r.AF, r.BCAlt, r.DEAlt, r.HLAlt, r.SP, r.IX, r.IY, r.PC, r.I, r.R};
  for (int i = 0; i < 13; ++i)
    Put32(p + 4 * i, cells[i]);
  Put32(p + 52, static_cast<uint32_t>(r.Tacts));
  p[56] = r.IM;
  p[57] = r.IFF1;
  p[58] = r.IFF2;
  p[59] = 0;
}

bool WriteAll(std::FILE *file, const void *data, size_t n) { return std::fwrite(data, 1, n, file) == n; }

void RunFailed(const std::string &what) {
  ShowMessageBox("ERROR", what);
}

} // namespace

// Writes both CPU blocks and then RCounter; false for a null file or when a write fails, since ok
// stops the later ones. The file stays open: OpsTimedRun closes it.
bool WriteOpsDump(std::FILE *file) {
  if (!file)
    return false;
  uint8_t head[RegRecordBytes + StateBytes] = {};
  PutRegs(head, MainCpu);
  uint8_t *state = head + RegRecordBytes;
  Put16(state, WZ);
  state[2] = MachineFamily;
  state[3] = SinclairModel;
  state[4] = Port7FFD;
  state[5] = Port1FFD;
  state[6] = PortDFFD;
  state[7] = PortEFF7;
  state[8] = BorderColour;
  state[9] = TurboOn;
  state[10] = CurrentRamPage;
  state[11] = PagingEnabled;
  bool ok = WriteAll(file, head, sizeof head) && WriteAll(file, MemoryBanks, sizeof MemoryBanks);

  std::memset(head, 0, sizeof head);
  PutRegs(head, GSCpu);
  std::memcpy(head + RegRecordBytes, GSPortState, StateBytes);
  ok = ok && WriteAll(file, head, sizeof head) && WriteAll(file, GSMemoryBanks, sizeof GSMemoryBanks);

  uint8_t r[4];
  Put32(r, RCounter);
  ok = ok && WriteAll(file, r, sizeof r);
  // fwrite may only have filled the stream's buffer, so a full disk can show first at the flush.
  return ok && std::fflush(file) == 0;
}

static_assert(RegRecordBytes + StateBytes + sizeof MemoryBanks == OpsDumpBlock1Bytes);
static_assert(RegRecordBytes + StateBytes + sizeof GSMemoryBanks == OpsDumpBlock2Bytes);

void OpsTimedRun() {
  std::FILE *timer = std::fopen("kstv_timer_pas.txt", "w");
  if (!timer) {
    RunFailed("Cannot create kstv_timer_pas.txt");
    return;
  }
  const uint32_t start = TickCountMs();
  for (uint32_t i = 0; i < DoOpsCount; ++i) {
    if (MemLogOn)
      MarkExecutedInstruction();
    CpuStep();
  }
  // Unsigned subtraction gives the right span across a wrap of the tick: from 0xFFFFFFF0 to 0x10
  // is 32 ms.
  const int32_t elapsed = static_cast<int32_t>(TickCountMs() - start);
  const bool written = std::fprintf(timer, "%d\nINTS=%u\n", elapsed, IntCounter) > 0;
  // fclose stands first in the test so the file is closed even when the print failed.
  if (std::fclose(timer) != 0 || !written) {
    RunFailed("Cannot write kstv_timer_pas.txt");
    return;
  }
  const bool dumped = WriteOpsDump(OpsDumpFile);
  // Closed whether or not the dump was written, and the pointer cleared so nothing uses the closed
  // stream. A null OpsDumpFile makes both results false and ends in the message.
  const bool closed = OpsDumpFile && std::fclose(OpsDumpFile) == 0;
  OpsDumpFile = nullptr;
  if (!dumped || !closed) {
    RunFailed("Cannot write !opsdump!.bin");
    return;
  }
  EndProgram(0);
}
