// TAP files, served one block per call of the ROM loader by the CALL trap.
#include "media/tape.h"

#include "cpu/z80_core.h"
#include "machine/fatal_error.h"
#include "machine/file_helpers.h"

std::FILE *TapFile = nullptr;
uint8_t TapOpen = 0;

namespace {

uint8_t TapBuffer[65536]; // one block's data on its way into memory
long TapSize = 0;         // bytes of the open file

} // namespace

void TapClose() {
  if (TapOpen && TapFile)
    std::fclose(TapFile);
  TapFile = nullptr;
  TapOpen = 0;
}

bool OpenTAP(const std::string &name) {
  std::FILE *f = OpenRegularForRead(name);
  if (!f) {
    // The open TAP stays, and so does the caption.
    ZipDisplayName.clear();
    RefuseFile(CantLoadText(name));
    return false;
  }
  TapClose();
  TapFile = f;
  std::fseek(f, 0, SEEK_END);
  TapSize = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  TapOpen = 1;
  TapeCaption(name);
  return true;
}

bool TapRead(uint8_t *buffer, uint32_t n) {
  if (!TapOpen || n == 0)
    return n == 0;
  return std::fread(buffer, 1, n, TapFile) == n;
}

bool TapLoadBytes(uint32_t n) {
  if (!TapOpen)
    return false;
  n = n > sizeof TapBuffer ? static_cast<uint32_t>(sizeof TapBuffer) : n;
  // Only the bytes the file still holds are stored.
  size_t got = n == 0 ? 0 : std::fread(TapBuffer, 1, n, TapFile);
  uint16_t ix = static_cast<uint16_t>(MainCpu.IX);
  for (size_t i = 0; i < got; ++i) {
    MemWriteByte(ix, TapBuffer[i]);
    ix = static_cast<uint16_t>(ix + 1);
  }
  MainCpu.IX = ix;
  return got == n;
}

bool TapSkipBytes(uint32_t n) {
  if (!TapOpen)
    return false;
  if (n == 0)
    return true;
  long at = std::ftell(TapFile);
  long left = TapSize - at;
  if (left < 0)
    left = 0;
  if (static_cast<long>(n) > left) {
    std::fseek(TapFile, 0, SEEK_END);
    return false;
  }
  std::fseek(TapFile, static_cast<long>(n), SEEK_CUR);
  return true;
}

bool TapeLoadTrap() {
  if (!TapOpen)
    return false;
  // At the end of the file the tape rewinds by itself.
  if (std::ftell(TapFile) >= TapSize)
    std::fseek(TapFile, 0, SEEK_SET);
  uint8_t head[2];
  if (!TapRead(head, 2)) {
    std::fseek(TapFile, 0, SEEK_END);
    return false;
  }
  const uint16_t length = static_cast<uint16_t>(head[0] | (head[1] << 8));
  // Too short to hold a flag and a checksum: passed over as a failed load.
  if (length < 2) {
    TapSkipBytes(length);
    return false;
  }
  const uint32_t n = length - 2u;
  uint8_t flag;
  if (!TapRead(&flag, 1))
    return false;
  const uint8_t expected = static_cast<uint8_t>(MainCpu.AF >> 16);
  const uint32_t wanted = MainCpu.DE & 0xFFFF;
  if (flag != expected) {
    TapSkipBytes(n + 1);
    return false;
  }
  // The checksum byte is read but not compared; a block cut short by the end
  // of the file fails after storing what it held.
  bool whole;
  if (n >= wanted) {
    whole = TapLoadBytes(wanted);
    whole = TapSkipBytes(n - wanted + 1) && whole;
  } else {
    TapLoadBytes(n);
    TapSkipBytes(1);
    whole = false;
  }
  MainCpu.DE = 0;
  return whole;
}
