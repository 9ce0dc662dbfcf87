// The port writers that turn OUTs into sound and border colour: port FE
// (border, beeper on bit 4, MIC on bit 3), the Covox DAC and the four
// SounDrive channels. They record into the sound frame buffers at the
// position of the current T-state; the frame worker finishes the frame.
// Emulation thread only.
#pragma once

#include <cstdint>

void WritePortFE(uint8_t value);
void SetBorderColour(uint8_t colour);
void CovoxWrite(uint8_t value);
void SounDriveWrite(uint8_t value);  // channel A, port 1F
void SounDriveWriteB(uint8_t value); // channel B, port 5F
void SounDriveWriteC(uint8_t value); // channel C, port 0F
void SounDriveWriteD(uint8_t value); // channel D, port 4F
