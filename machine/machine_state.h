// Machine-wide state that many parts of the emulator read: the model, the
// frame length and the turbo mode.
#pragma once

#include <cstdint>
#include <string>

enum MachineFamilyKind : uint8_t {
  FamilySinclair = 0,
  FamilyPentagon = 1,
  FamilyProfi = 2,
  FamilyKay1024 = 3,
  FamilyScorpion = 4,
};

enum SinclairModelKind : uint8_t {
  Model128K = 0,
  ModelPlus2 = 1,
  ModelPlus3 = 2,
  Model48K = 3,
  Model16K = 4,
  ModelKom = 25,
};

extern uint8_t MachineFamily;  // MachineFamilyKind
extern uint8_t SinclairModel;  // SinclairModelKind, within the Sinclair family
extern int32_t FrameLength;    // T-states of one frame (times TurboFactor in turbo)
extern uint8_t TurboOn;        // turbo mode is on
extern uint8_t TurboFactor;    // 2, 3 or 4
extern uint8_t BorderColour;   // border colour 0-7 (0-15 with BRIGHTBORDER) from port FE

// The program folder, ending in "/": data files, ROMs and settings are looked up there.
extern std::string ProgramDir;
