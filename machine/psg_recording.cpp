#include "machine/psg_recording.h"

#include <cerrno>
#include <cstring>

#include "cpu/z80_core.h"
#include "machine/fatal_error.h"
#include "machine/gui_bridge.h"
#include "machine/machine_state.h"
#include "machine/settings.h"

uint8_t PsgRecording = 0;
ReplacementFile PsgFile;
uint8_t PsgBuffer[PsgBufferSize];
int32_t PsgBufferLength = 0;
int32_t PsgFrameBytes = 0;
std::string StartupDir;

namespace {

std::string PsgIoError(const char *what, const std::string &name) {
  return std::string("I/O error: can't ") + what + " " + name + " (" + std::strerror(errno) + ")";
}

// The one write of the dump: the buffered records go to the file. A dump
// that cannot be written is dropped: the older file under its name stays as
// it was, the box says why, and the emulation goes on. False when nothing is
// recorded (any more).
bool PsgWriteBuffer() {
  if (!PsgRecording)
    return false;
  if (PsgBufferLength > 0 && !AppendToReplacement(PsgFile, PsgBuffer, static_cast<size_t>(PsgBufferLength))) {
    const std::string message = PsgIoError("write", PsgFile.Target);
    AbandonReplacement(PsgFile);
    PsgRecording = 0;
    PsgFrameBytes = 0;
    ShowMessageBox("ERROR", message);
  }
  PsgBufferLength = 0;
  return PsgRecording != 0;
}

// Room for size more bytes in the buffer, writing it out when full; false
// when the dump has been dropped.
bool PsgRoomFor(int32_t size) { return PsgBufferLength + size <= PsgBufferSize || PsgWriteBuffer(); }

// Bytes that are no records (header, frame marker) into the buffer.
bool PsgPut(const uint8_t *bytes, int32_t size) {
  if (!PsgRoomFor(size))
    return false;
  std::memcpy(PsgBuffer + PsgBufferLength, bytes, static_cast<size_t>(size));
  PsgBufferLength += size;
  return true;
}

// The dump takes its name: a stop, or the end of the program.
void PsgFinish() {
  PsgRecording = 0;
  const std::string name = PsgFile.Target;
  if (!FinishReplacement(PsgFile))
    ShowMessageBox("ERROR", PsgIoError("write", name));
}

void OverflowCheck() {
  if (PsgFrameBytes <= PsgOverflowLimit)
    return;
  // The records written so far are kept under the dump's name.
  PsgFinish();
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
  if (!PsgRoomFor(size))
    return;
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

void PsgFlush() { PsgWriteBuffer(); }

void PsgFrameEnd() {
  if (!PsgRecording)
    return;
  static const uint8_t marker[5] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  if (!PsgPut(marker, ExtPsg ? 5 : 1) || !PsgWriteBuffer())
    return;
  OverflowCheck();
  PsgFrameBytes = 0;
}

void PsgStart(const std::string &path, PsgHeaderKind kind) {
  PsgBufferLength = 0;
  PsgFrameBytes = 0;
  if (!BeginReplacement(PsgFile, path)) {
    ShowMessageBox("ERROR", PsgIoError("create", path));
    return;
  }
  PsgRecording = 1;
  uint8_t header[16];
  PsgBuildHeader(kind, header);
  if (PsgPut(header, sizeof header))
    PsgWriteBuffer();
}

void PsgStop() {
  if (!PsgWriteBuffer())
    return;
  OverflowCheck();
  PsgFrameBytes = 0;
  PsgFinish();
}

void PsgTrapStart() {
  PsgStop();
  PsgStart(StartupDir + "dump.psg", PsgHeaderTrap);
}
