#include "machine/psg_recording.h"

#include <cerrno>
#include <cstring>

#include "cpu/z80_core.h"
#include "machine/fatal_error.h"
#include "machine/machine_state.h"
#include "machine/settings.h"

uint8_t PsgRecording = 0;
RecordFile PsgFile;
uint8_t PsgBuffer[PsgBufferSize];
int32_t PsgBufferLength = 0;
int32_t PsgFrameBytes = 0;
std::string StartupDir;

namespace {

void PsgWrite(const void *bytes, size_t n) {
  if (n && (!PsgFile.Handle || std::fwrite(bytes, 1, n, PsgFile.Handle) != n))
    FatalError("I/O error: can't write " + PsgFile.Name + " (" + std::strerror(errno) + ")");
}

void OverflowCheck() {
  if (PsgFrameBytes > PsgOverflowLimit)
    FatalError("Internal error \"PSG buffer overflow\"");
}

// T-states of the write as one normal-speed frame counts them.
uint32_t RecordTact() {
  int32_t t = MainCpu.Tacts;
  if (TurboOn && TurboFactor > 1)
    t /= TurboFactor;
  return static_cast<uint32_t>(t);
}

} // namespace

void PsgBuildHeader(PsgHeaderKind kind, uint8_t header[16]) {
  std::memset(header, 0, 16);
  if (!ExtPsg) {
    std::memcpy(header, "PSG\x1A", 4);
    return;
  }
  std::memcpy(header, "EPSG\x1A", 5);
  if (kind == PsgHeaderTrap) {
    header[5] = MachineFamily == FamilySinclair ? 0 : 1;
    return;
  }
  header[5] = 0xFF;
  uint32_t length = static_cast<uint32_t>(FrameLength);
  if (TurboOn && TurboFactor > 1)
    length /= TurboFactor;
  for (int i = 0; i < 4; ++i)
    header[6 + i] = static_cast<uint8_t>(length >> (8 * i));
}

void PsgAppendRecord(uint8_t reg, uint8_t value) {
  if (!PsgRecording)
    return;
  // The TurboSound chip selections are not registers in the plain form.
  if (!ExtPsg && reg >= 0xFE)
    return;
  const int32_t size = ExtPsg ? 5 : 2;
  // A frame with many writes is written out as the buffer fills.
  if (PsgBufferLength + size > PsgBufferSize)
    PsgFlush();
  uint8_t *r = PsgBuffer + PsgBufferLength;
  r[0] = reg;
  r[1] = value;
  if (ExtPsg) {
    const uint32_t t = RecordTact();
    r[2] = static_cast<uint8_t>(t);
    r[3] = static_cast<uint8_t>(t >> 8);
    r[4] = static_cast<uint8_t>(t >> 16);
  }
  PsgBufferLength += size;
  PsgFrameBytes += size;
}

void PsgFlush() {
  if (PsgBufferLength > 0)
    PsgWrite(PsgBuffer, static_cast<size_t>(PsgBufferLength));
  PsgBufferLength = 0;
}

void PsgFrameEnd() {
  if (!PsgRecording)
    return;
  static const uint8_t marker[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  PsgFlush();
  PsgWrite(marker, ExtPsg ? 5 : 1);
  if (PsgFile.Handle)
    std::fflush(PsgFile.Handle);
  OverflowCheck();
  PsgFrameBytes = 0;
}

void PsgStart(const std::string &path, PsgHeaderKind kind) {
  AssignFile(PsgFile, path);
  CreateForWrite(PsgFile, 1);
  uint8_t header[16];
  PsgBuildHeader(kind, header);
  PsgWrite(header, sizeof header);
  PsgRecording = 1;
  PsgBufferLength = 0;
  PsgFrameBytes = 0;
}

void PsgStop() {
  if (!PsgRecording)
    return;
  PsgFlush();
  if (PsgFile.Handle)
    std::fflush(PsgFile.Handle);
  OverflowCheck();
  PsgFrameBytes = 0;
  CloseFile(PsgFile);
  PsgRecording = 0;
}

void PsgTrapStart() {
  PsgStop();
  PsgStart(StartupDir + "dump.psg", PsgHeaderTrap);
}
