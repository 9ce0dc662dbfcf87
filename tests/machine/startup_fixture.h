// A machine started the way the program starts it: a copy of the staged
// program folder, its kstv.ini adjusted per test, EmulatorInit and the
// menu part of ApplyModel, audio through SDL's disk driver into the test's
// folder. Frames then run through CpuStep.
#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "frontend/gamepads.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/ide_disk.h"
#include "machine/ini_file.h"
#include "machine/machine.h"
#include "machine/model_switch.h"
#include "settings_fixture.h"
#include "sound/ay_chip.h"
#include "sound/gs_frame.h"

namespace kvtest {

struct IniKey {
  std::string section, key, value;
};

class StartedMachine {
public:
  // A 48K unless the keys say otherwise; Beta 128 and General Sound are off,
  // since their ROMs are not free.
  explicit StartedMachine(const std::vector<IniKey> &keys = {}) : stage(dir.CopyStage()) {
    savedProgramDir_ = ProgramDir;
    ProgramDir = stage.string() + "/";
    ini = std::make_unique<IniFile>((stage / "kstv.ini").string());
    ini->WriteString("TRDOS", "BETA128", "0");
    ini->WriteString("SOUND", "GS", "0");
    for (const IniKey &k : keys)
      ini->WriteString(k.section, k.key, k.value);
    SettingsIni = ini.get();
    Gui = &gui;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    setenv("SDL_DISKAUDIOFILE", (dir / "audio.raw").c_str(), 1);
    CommandLineArgs = {"kestrivane"};
  }
  ~StartedMachine() {
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    GamepadShutdown();
    HddCloseImage();
    if (SettingsIni == ini.get())
      SettingsIni = nullptr;
    if (Gui == &gui)
      Gui = nullptr;
    CommandLineArgs.clear();
    ProgramDir = savedProgramDir_;
  }
  StartedMachine(const StartedMachine &) = delete;
  StartedMachine &operator=(const StartedMachine &) = delete;

  // What the main window does at its creation.
  void Start() {
    EmulatorInit();
    ApplyModel(true);
  }

  void RunFrames(int n) {
    const uint32_t target = FrameTick + static_cast<uint32_t>(n);
    for (uint64_t steps = 0; FrameTick != target; ++steps) {
      if (steps > static_cast<uint64_t>(n + 1) * 80000)
        throw std::runtime_error("frames do not end");
      CpuStep();
    }
  }

  // The 24 character rows of the screen in bank 5, read against the ROM's
  // character set ('?' for a cell that matches none).
  std::string ScreenText() const {
    const uint8_t *screen = &MemoryBanks[5 * BankSize];
    const uint16_t chars = static_cast<uint16_t>(MemReadWordBytes(23606) + 256); // CHARS + 256: the space
    std::string text;
    for (int row = 0; row < 24; ++row) {
      for (int col = 0; col < 32; ++col) {
        uint8_t cell[8];
        for (int k = 0; k < 8; ++k) {
          const int y = row * 8 + k;
          cell[k] = screen[((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | col];
        }
        char found = '?';
        for (int ch = 0x20; ch < 0x80 && found == '?'; ++ch) {
          bool same = true;
          for (int k = 0; k < 8 && same; ++k)
            same = MemReadByte(static_cast<uint16_t>(chars + (ch - 0x20) * 8 + k)) == cell[k];
          if (same)
            found = static_cast<char>(ch);
        }
        text += found;
      }
      text += '\n';
    }
    return text;
  }

  TempDir dir;
  std::filesystem::path stage;
  std::unique_ptr<IniFile> ini;
  RecordingGui gui;

private:
  std::string savedProgramDir_;
};

// Every table built on the frame length, for a frame of that many T-states
// whose first line event is at line0.
inline void ExpectFrameTables(int32_t length, int32_t line0) {
  EXPECT_EQ(FrameLength, length);
  EXPECT_EQ(GSPeriodTacts, static_cast<uint32_t>(3 * length));
  EXPECT_EQ(FrameTablesLength, length);
  EXPECT_DOUBLE_EQ(TactsPerSample, length / 881.0);
  for (const aychip &chip : AYChips)
    EXPECT_EQ(chip.StepOfTact[35000], 35000 * 4410 / length) << "AY steps";
  EXPECT_EQ(SampleIndexTable[35000], std::nearbyint(35000.0 * 80 * 882 / (length + 1)));
  EXPECT_EQ(LineTimes[0], line0);
  EXPECT_EQ(NextLineEvent, line0);
}

// What the free ROM prints once it has started.
constexpr char StartedRomText[] = "Nine Tiles Networks";

} // namespace kvtest
