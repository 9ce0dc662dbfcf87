/*
 * Answers reads of the clock's data port: CmosRead takes the register in CmosIndex and gives
 * either a stored byte, a status byte or a part of the time from CmosClock. The time is fetched
 * anew for each register, so a second may pass between two reads.
 */
#include "machine/cmos_clock.h"

#include <ctime>

uint8_t CmosIndex = 0x3F;
// Start contents until "cmos.dat" is read over them: 24-hour BCD mode.
uint8_t CmosRam[64] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x27, 0x0E, 0x50, 0x80, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                       0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF};

CmosTimeSource CmosClock = CmosLocalTime;

CmosDateTime CmosLocalTime() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_wday, t.tm_hour, t.tm_min, t.tm_sec};
}

uint8_t CmosToBcd(uint8_t value) {
  if (CmosRam[11] & 0x04)
    return value;
  // With register 11 bit 2 clear, 59 becomes 5 * 16 + 9 = 0x59.
  return static_cast<uint8_t>(((value / 10) % 10) * 16 + value % 10);
}

uint8_t CmosRead() {
  uint8_t index = CmosIndex & 0x3F;
  if (index >= 14 || index == 1 || index == 3 || index == 5)
    return CmosRam[index];
  if (index >= 10) {
    switch (index) {
    // The low four bits come from the RAM, the high four are fixed at 2.
    case 10: return static_cast<uint8_t>((CmosRam[10] & 0x0F) | 0x20);
    case 11: return static_cast<uint8_t>((CmosRam[11] & 0x04) | 0x02);
    case 12: return 0;
    default: return 0x80;
    }
  }
  CmosDateTime now = CmosClock();
  switch (index) {
  case 0: return CmosToBcd(static_cast<uint8_t>(now.Second));
  case 2: return CmosToBcd(static_cast<uint8_t>(now.Minute));
  case 4: return CmosToBcd(static_cast<uint8_t>(now.Hour));
  // Sunday reads 1 and Saturday 7, which are the same in BCD and binary.
  case 6: return static_cast<uint8_t>(now.Weekday + 1);
  case 7: return CmosToBcd(static_cast<uint8_t>(now.Day));
  case 8: return CmosToBcd(static_cast<uint8_t>(now.Month));
  default: return CmosToBcd(static_cast<uint8_t>(now.Year % 100));
  }
}
