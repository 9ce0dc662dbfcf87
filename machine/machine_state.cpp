/*
 * Gives the shared machine state its start values: a Sinclair 128K, turbo off.
 */
#include "machine/machine_state.h"

uint8_t MachineFamily = 0;
uint8_t SinclairModel = 0;
int32_t FrameLength = 0;
uint8_t TurboOn = 0;
uint8_t TurboFactor = 2;
uint8_t BorderColour = 7;
std::string ProgramDir;
