// The port bus of the main Z80: every OUT goes through PortOut and every IN
// through PortIn, decoded by the address rules of the current machine family.
// A write may reach several devices; a read starts from 0xFF and the last
// matching device wins. Emulation thread only.
#pragma once

#include <cstdint>

// One OUT of the main Z80, or a port write replayed by a loader or the reset.
void PortOut(uint16_t port, uint8_t value);
// One IN of the main Z80: hi is A for IN A,(n) and B for IN r,(C).
uint8_t PortIn(uint8_t hi, uint8_t lo);
