// The globals behind the "kstv.ini" keys.
#include "machine/settings.h"

// Stays null until the main program opens the file; both LoadSettings and ReadHexSetting need it
// set.
IniFile *SettingsIni = nullptr;

// Globals without an initialiser start at zero, so a switch reads as off before LoadSettings has
// run.
uint8_t Sinclair1Mapping;
uint8_t Sinclair2Mapping;
uint8_t KempstonJoy;
uint8_t Sinclair1Joy;
uint8_t Sinclair2Joy;

uint8_t VideoFilter;
uint8_t ScreenSizeMode;
uint8_t SkipFrames;
uint8_t BrightBorder;
uint8_t ScanlinesOn;
// Zero lies outside the levels 1..4 and remains if no valid brightness is read.
uint8_t ScanlineLevel;
uint8_t FlickDetect;

uint8_t GSEnabled;
uint8_t GSResetOnReset;
int32_t GSMemSize;
uint8_t CovoxOn;
uint8_t CovoxPort;
uint8_t SounDriveOn;
uint8_t TurboSound;
uint8_t NoSound;
uint8_t MicOut;
uint8_t DigiReset;
uint8_t ExtPsg;
uint8_t PsgTrapOn;
uint8_t Pent512;
uint8_t Pent1024;
uint8_t Paging512If7FFD;
uint8_t Z84;
// Starts on, matching the default that ReadTapeAndSdl uses for its key.
uint8_t InstantTapeBoot = 1;
uint8_t SdlFullScreen;
uint8_t BetaEnabled;
uint8_t TrdosTrap;
uint8_t ReadSlower;
uint8_t TrdosAutoBoot;
uint8_t KMouseOn;
uint8_t MouseSwap;
uint8_t ProfiBanks[8];
uint8_t Scorpion1FFDOnly;
uint8_t ScorpionMemBits;
uint8_t MaxSpeed;
uint8_t HddOn;
uint8_t RealHdd;
std::string HddFileName;
std::string HddIdFileName;
uint8_t HddSectors;
uint8_t HddHeads;
uint8_t JoyType;
uint8_t JoyAtDF;
uint8_t CmosOn;
uint8_t CacheOn;
uint8_t CacheSize;
uint8_t Eff7Mono512;
uint8_t Port7FFDReadable;
uint8_t PortEFF7Readable;
uint8_t OpenGLVSync;
uint8_t ShowToolbar;
