// Shared set-up for the port bus, paging, IDE, CMOS and mouse tests: a
// machine of a chosen family and model with every optional device off, the
// standard map in place and every device register at a known value.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "cpu/z80_core.h"
#include "frontend/keyboard_bindings.h"
#include "machine/beam_capture.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/machine.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "media/beta_disk.h"
#include "media/tape.h"
#include "sound/ay_chip.h"
#include "sound/general_sound.h"

namespace porttest {

// Settings switches a case turns on.
enum Option : uint32_t {
  OptTrdos = 1u << 0,  // TrdosActive
  OptBeta = 1u << 1,   // BetaEnabled
  OptGS = 1u << 2,     // GSEnabled
  OptCmos = 1u << 3,   // CmosOn
  OptCovox = 1u << 4,  // CovoxOn
  OptSDrive = 1u << 5, // SounDriveOn
  OptArmed = 1u << 6,  // SounDriveArmed already set
  OptHdd = 1u << 7,    // HddOn
  OptLocked = 1u << 8, // PagingEnabled clear
  OptJoyDF = 1u << 9,  // JoyAtDF
  Opt7FFDRead = 1u << 10,
  OptEFF7Read = 1u << 11,
  OptCache = 1u << 12, // CacheOn
  OptPent512 = 1u << 13,
  OptPent1024 = 1u << 14,
  Opt512If7FFD = 1u << 15,
  OptYM = 1u << 16,    // the first AY chip is a YM
  OptMouse = 1u << 17, // KMouseOn
};

// The machine of one family and model, standard map, every device quiet.
inline void ResetMachine(uint8_t family, uint8_t model = Model128K, uint32_t options = 0) {
  MachineFamily = family;
  SinclairModel = model;
  auto on = [&](Option o) -> uint8_t { return (options & o) ? 1 : 0; };
  BetaEnabled = on(OptBeta);
  GSEnabled = on(OptGS);
  CmosOn = on(OptCmos);
  CovoxOn = on(OptCovox);
  CovoxPort = 0xFB;
  SounDriveOn = on(OptSDrive);
  HddOn = on(OptHdd);
  RealHdd = 0;
  JoyAtDF = on(OptJoyDF);
  Port7FFDReadable = on(Opt7FFDRead);
  PortEFF7Readable = on(OptEFF7Read);
  CacheOn = on(OptCache);
  CacheSize = 16;
  Pent512 = on(OptPent512);
  Pent1024 = on(OptPent1024);
  Paging512If7FFD = on(Opt512If7FFD);
  for (uint8_t &b : ProfiBanks)
    b = 1;
  ScorpionMemBits = 7;
  Scorpion1FFDOnly = 0;
  TurboSound = 0;
  MaxSpeed = 0;
  KMouseOn = on(OptMouse);
  MouseSwap = 0;
  MouseCaptured = 1;
  Eff7Mono512 = 0;
  AudioFormat = AudioFormat44100;
  TactsPerSample = 81.0;
  BrightBorder = 0;

  if (family == FamilySinclair && model == Model16K)
    SetMap16K();
  else if (family == FamilySinclair && (model == Model48K || model == ModelKom))
    SetMap48K();
  else
    SetMap128K();
  if (options & OptLocked)
    PagingEnabled = 0;
  PagedWindow = 3;
  Port1FFD = PortDFFD = PortEFF7 = 0;
  RamAtZero = Plus3RomHigh = ProfiRamAt0 = 0;
  KayRom1FFDBit = KayRom7FFDBit = 0;
  ScorpionRom2Forced = ScorpionRom48Bit = ScorpionRomIndex = ScorpionRomGroup = 0;
  CacheMapped = RomDiskMapped = RomDiskLoaded = 0;
  HiResActive = ProfiLongFrame = 0;
  VideoMode = 0;
  SounDriveArmed = on(OptArmed);
  TrdosActive = on(OptTrdos);
  HoldPc = 0;

  MainCpu = Z80Regs{};
  MainCpu.PC = 0x8000; // outside the ROM: the TR-DOS checks stay quiet
  TurboOn = 0;
  TurboFactor = 2;
  FrameLength = 71680;
  for (int i = 0; i < 480; ++i)
    LineTimes[i] = 12544 + 112 * i;
  NextLineEvent = LineTimes[0];
  FrameCounter = 0;
  LastScreenSwitchFrame = 0;
  ScreenSwitchCount = 0;

  AYRegSelect = 3;
  std::memset(AYRegs, 0, sizeof AYRegs);
  AYChipIndex = 0;
  AYChips[0].YMSelected = on(OptYM);
  AYChips[0].Mode = 0; // renders nothing: the chip only takes the write
  AYChips[1].Mode = 0;

  BorderColour = 0xEE;
  WD1793.Command = 0xEE;
  WD1793.Track = 0x44;
  WD1793.Sector = 0x45;
  WD1793.Data = 0x46;
  WD1793.Status = 0;
  WD1793.SysStatus = 0xC3;
  WD1793.Drive = 2;
  WD1793.Reading = WD1793.Writing = 0;
  GSCommand = GSDataIn = GSDataOut = 0;
  GSStatus = 0;
  CmosIndex = 0x3F;
  std::memset(CmosRam, 0, sizeof CmosRam);
  IdeRegs = IdeRegisters{0, 0, 0, 0, 0, 0, IdeStatusReady, 0xFF, 0, 0, 0};
  CovoxLevel = 0;
  std::memset(SounDriveLevel, 0, sizeof SounDriveLevel);

  for (uint8_t &row : KeyMatrix)
    row = 0xFF;
  KempstonJoyState = 0;
  TapePlayer.EarLevel = 0;
  MouseScreenX = MouseScreenY = 0;
  MouseLeftDown = MouseRightDown = MouseMiddleDown = 0;
  MouseWheel = 0;
}

// The bank a window reads (first map entry) and writes.
inline int ReadBank(int window) { return static_cast<int>(ReadPageMap[window * 8] / BankSize); }
inline int WriteBank(int window) { return static_cast<int>(WritePageMap[window * 8] / BankSize); }

// "r,r,r,r/w,w,w,w": the banks of all four windows, for readable failures.
inline std::string MapText() {
  std::string s;
  for (int w = 0; w < 4; ++w)
    s += (w ? "," : "") + std::to_string(ReadBank(w));
  s += "/";
  for (int w = 0; w < 4; ++w)
    s += (w ? "," : "") + std::to_string(WriteBank(w));
  return s;
}

// Every entry of every window is the k-th 2 KB piece of one bank inside MemoryBanks.
inline bool MapsWellFormed() {
  for (const uint32_t *map : {ReadPageMap, WritePageMap})
    for (int w = 0; w < 4; ++w)
      for (int k = 0; k < 8; ++k) {
        uint32_t e = map[w * 8 + k];
        if (e + 2048 > static_cast<uint32_t>(BankCount) * BankSize)
          return false;
        if (e != map[w * 8] + k * 2048u)
          return false;
      }
  return true;
}

// A window-size request recorder in place of the main window.
class RecordingGui : public GuiBridge {
public:
  std::vector<std::string> calls;
  void SetMainWindowSize(int w, int h) override { calls.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); }
  void ApplyVideoSize() override { calls.push_back("normal"); }
};

} // namespace porttest
