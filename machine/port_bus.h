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

extern uint8_t SounDriveArmed; // the SounDrive channel ports answer (armed by 0x80 to port 3F/7F)
extern uint8_t VideoMode;      // 0 standard screen, 1 the 512 x 192 mode, 2 the 16-colour mode

// Port EFF7: video modes, the ROM disk at 0000; bit 2 is read by the
// Pentagon 7FFD handler.
void WritePortEFF7(uint8_t value);

// Keyboard half-rows selected by the clear bits of hi, tape level in bit 6.
uint8_t InPortFE(uint8_t hi);
// 1: bits 3 or 4 of a port FE write feed the EAR bit of port FE reads (issue 2
// keyboard); carried in .Z80 snapshots.
extern uint8_t Issue2Keyboard;
uint8_t InKempston();
// AY register read-back and the paging read-backs of 7FFD and DFFD.
uint8_t InAYData(uint8_t hi);
// The Beta 128 status while TR-DOS is in, else the picture line being drawn.
uint8_t InPortFF();
