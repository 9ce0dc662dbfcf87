// The CMOS clock of the Pentagon-type machines on ports DFF7 (index) and
// BFF7 (data): registers 0-9 give the host's local time, 10-13 fixed status
// bits, the rest is 64 bytes of RAM from "cmos.dat" that is never written
// back. No alarm, no update cycle, no interrupts. Emulation thread only.
#pragma once

#include <cstdint>

extern uint8_t CmosIndex;   // selected register, 0-63
extern uint8_t CmosRam[64]; // CMOS RAM; 10-13 hold the mode bits the clock reads

// One reading of the clock.
struct CmosDateTime {
  int Year;    // e.g. 2024
  int Month;   // 1-12
  int Day;     // 1-31
  int Weekday; // 0 = Sunday .. 6
  int Hour;    // 0-23
  int Minute;
  int Second;
};

// Where the clock takes its time from: the host's local time unless a test
// installs a fixed one.
using CmosTimeSource = CmosDateTime (*)();
extern CmosTimeSource CmosClock;
CmosDateTime CmosLocalTime();

// The data port's byte for CmosIndex: the clock for 0-13, the RAM above.
uint8_t CmosRead();
// BCD unless register 11 bit 2 asks for binary.
uint8_t CmosToBcd(uint8_t value);
