// Settings read from "kstv.ini" at start-up, one global per key, in the
// order LoadSettings reads the sections. Section and key are given with each.
// Keys whose state belongs to another topic live there: [DEBUG] MASKEDPORT*
// (debugger/port_log.h), [JOYSTICK] j1b*/j2b* and *ANYBUTTONISFIRE
// (frontend/gamepads.h), [SOUND] MUSCHIP/STEREO (sound/ay_chip.h) and
// WINSOUNDRATE (machine/audio_format.h), [ZXMODEL] TURBO
// (machine/machine_state.h), [TAPE]/[TRDOS] boot names and [SCORPION]
// PROF512 (machine/rom_sets.h), [TRDOS] WR_PROT (media/beta_disk.h).
#pragma once

#include <cstdint>
#include <string>

class IniFile;

// The one settings object on ProgramDir + "kstv.ini", opened by the main
// program and used by every subsystem for the program's life.
extern IniFile *SettingsIni;

// Reads every machine key of SettingsIni into the globals below, sets the
// matching menu check marks, loads the configured model's ROM set and ends
// with SetStereoMode. Once, at start-up, before the emulation thread exists.
void LoadSettings();
// HexToInt of the key's text; the default's value when that is no number.
int32_t ReadHexSetting(const std::string &section, const std::string &key, const std::string &def);

// [JOYSTICK]
extern uint8_t Sinclair1Mapping; // SINCLAIR1 0..3: what drives Sinclair joystick 1 (2, 3: a gamepad)
extern uint8_t Sinclair2Mapping; // SINCLAIR2 0..3
extern uint8_t KempstonJoy;      // KEMPSTON: the Kempston joystick port answers
extern uint8_t Sinclair1Joy;     // SINCLAIR1JOY: Sinclair joystick 1 presses keys 6-0
extern uint8_t Sinclair2Joy;     // SINCLAIR2JOY: Sinclair joystick 2 presses keys 1-5

// [SOUND]
extern uint8_t GSEnabled;    // GS: General Sound ports BB and B3 decoded
extern uint8_t GSResetOnReset; // GSRESET: a machine reset also resets the General Sound card
extern int32_t GSMemSize;      // GSMEM: General Sound RAM in KB, 128, 512, 1024 or 2048
extern uint8_t CovoxOn;      // COVOX
extern uint8_t CovoxPort;    // COV_P: low byte of the Covox port (0xFB by default)
extern uint8_t SounDriveOn;  // S_DRIVE: SounDrive ports decoded
extern uint8_t TurboSound;   // TURBO_SOUND: second AY chip selected by 0xFE/0xFF
extern uint8_t NoSound;      // NOSOUND: no pacing by the audio device
extern uint8_t MicOut;       // MIC_OUT: port FE bit 3 heard as the tape MIC output
extern uint8_t DigiReset;    // DIGI_RES: ResetAY switches the tone and noise outputs off
extern uint8_t ExtPsg;       // EXTPSG: PSG dumps in the extended form (records with T-states)
extern uint8_t PsgTrapOn;    // PSGTRAP: the ED F9 / ED FA dump traps are installed
// [ZXMODEL]
extern uint8_t Pent512;         // PENT_512: Pentagon 512 KB extension
extern uint8_t Pent1024;        // PENT_1024: Pentagon 1024 KB extension
extern uint8_t Paging512If7FFD; // 512IF7FFD: the extension needs the high byte 0x7F
extern uint8_t Z84;             // Z84: OUT (C),0 sends 0xFF; set for good once a KAY1024 runs
// [VIDEO]
extern uint8_t VideoFilter;    // FILTER 0..2: 0 colour, 1 greyscale, 2 not drawn
extern uint8_t ScreenSizeMode; // BORDER 0..2: capture layout of the standard screen
extern uint8_t SkipFrames;     // SKIP_FRAMES 0..2: frames not presented between two shown
extern uint8_t BrightBorder;   // BRIGHTBORDER
extern uint8_t ScanlinesOn;    // SCANLINES
extern uint8_t ScanlineLevel;  // SCANLINES_BRIGHTNESS 2/4/6/8 as 1..4
extern uint8_t FlickDetect;    // FLICKDETECT: the frame worker switches the anti-flicker display itself
// [TAPE]
extern uint8_t InstantTapeBoot; // INSTANTTAPEBOOT: an opened tape starts through the boot snapshot
// [SDL]
extern uint8_t SdlFullScreen;   // SDL_STARTFULLSCREEN: the program is in full-screen mode
// [TRDOS]
extern uint8_t BetaEnabled; // BETA128: Beta 128 on the Sinclair family
extern uint8_t TrdosTrap;   // TRDOSTRAP: TR-DOS sector shortcut and wait-loop skip
extern uint8_t ReadSlower;  // READSLOWER: 120 T-states per data byte read
extern uint8_t TrdosAutoBoot; // AUTOBOOT: a reset boots TR-DOS from the boot snapshot
// [MOUSE]
extern uint8_t KMouseOn;  // KMOUSE: the Kempston mouse ports answer
extern uint8_t MouseSwap; // M_SWAP: left and right buttons exchanged
// [PROFI]
extern uint8_t ProfiBanks[8]; // PROFIBANK1..7: RAM group n (pages 8n..8n+7) exists; entry 0 always 1
// [SCORPION]
extern uint8_t Scorpion1FFDOnly; // BC_ONLY_1FFD: 1FFD pages only with BC = 0x1FFD
extern uint8_t ScorpionMemBits;  // SCORPMEM: 7 for "1024", else 5 (extension bit mask)
// [MISC]
extern uint8_t MaxSpeed; // MAXSPEED: run without pacing and without sound
// [HDD]
extern uint8_t HddOn;              // HDD: KAY1024 IDE disk present
extern uint8_t RealHdd;            // REALHDD: a real drive (the emulated ports are off)
extern std::string HddFileName;    // HDDFILE: the raw disk image
extern std::string HddIdFileName;  // HDDIDFILE: its 512-byte identify block
extern uint8_t HddSectors;         // HDDSECS: sectors per track (0: 63)
extern uint8_t HddHeads;           // HDDHEADS: heads (0: 16)
// [ZXDEVICES]
extern uint8_t JoyType;          // JOYTYPE 0..3: joystick type stored in .Z80 snapshots
extern uint8_t JoyAtDF;          // JOYATDF: Kempston joystick also at port DF
extern uint8_t CmosOn;           // CMOS: clock ports DFF7 and BFF7
extern uint8_t CacheOn;          // CACHE: Pentagon cache at ports FB/7B
extern uint8_t CacheSize;        // CACHESIZE: 2, 4, 8, 16 or 32 KB
extern uint8_t Eff7Mono512;      // EFF7_512BW: EFF7 bit 1 gives the 512 x 192 mode
extern uint8_t Port7FFDReadable; // 7FFD_READ
extern uint8_t PortEFF7Readable; // EFF7_READ
// Window keys, read by the main program and the main window set-up.
extern uint8_t OpenGLVSync; // [VIDEO] OPENGLVSYNC: the OpenGL swap waits for vertical sync
extern uint8_t ShowToolbar; // [GUI] TOOLBAR: the toolbar is shown
