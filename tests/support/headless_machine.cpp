/*
 * Sets up a 48K machine in the program's own global state and steps it from a test. The
 * constructor stages a private folder, loads its settings, chooses the audio path and resets the
 * CPU, sound and frame state. RunFrames steps the CPU until the global frame counter reaches a
 * target, and PressKeys uses it to give held keys time to be seen. Two machines standing at once
 * would share that state.
 */
#include "support/headless_machine.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "cpu/z80_core.h"
#include "frontend/keyboard_bindings.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/machine.h"
#include "media/beta_disk.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"
#include "sound/general_sound.h"

#include <SDL2/SDL.h>

namespace kvtest {

HeadlessMachine::HeadlessMachine(Audio audio) : audio_(audio) {
  const std::filesystem::path stage = dir.CopyStage();
  ProgramDir = stage.string() + "/";
  ini_ = std::make_unique<IniFile>((stage / "kstv.ini").string());
  SettingsIni = ini_.get();
  Gui = nullptr;

  MainCpu = Z80Regs{};
  MainCpu.IM = 1;
  BorderColour = 7;
  PagedWindow = 3;
  BuildFlagTables();
  AYReset(AYChips[0]);
  AYReset(AYChips[1]);
  WDReset();
  LoadSettings();
  // Assigned after LoadSettings, so the constructor's argument prevails over the loaded settings.
  NoSound = audio == Audio::NoSound ? 1 : 0;
  MaxSpeed = 0;
  if (audio == Audio::Disk) {
    // SDL reads the driver name when its audio starts, so the environment must be set before
    // OpenAudio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", AudioFile().c_str(), 1);
    OpenAudio(SampleRate);
  } else if (audio == Audio::NoDevice) {
    setenv("SDL_AUDIODRIVER", "kv-no-such-driver", 1);
    OpenAudio(SampleRate);
  } else if (audio == Audio::Host) {
    OpenAudio(SampleRate);
  }
  AudioRingStart();
  LayDownZ80Tables();
  SetStereoMode(AYChips[0].StereoName);
  SetAudioBufferSizes();
  SetMap48K();
  LoadKeyboardConfig();
  FrameLength = 69888;
  IndexPeriod = 300;
  IndexWidth = 5;
  SetBorderColour(BorderColour);
  for (uint8_t &row : KeyMatrix)
    row = 0xFF;
  BeeperHighSince = -1;
  MicHighSince = -1;
  SetFrameBufferSizes();
  MixerCallback = MixSound;
  RebuildFrameTables(); // sample index, AY steps, line times
  ResetSoundFrame();
  ResetAY();
  BuildTactCostTable();
  BuildBeamTables();
  FrameSkipCounter = 0;
  FrameTick = 0;
  FlashCounter = 0;
  FlashPhase = 0;
  IntCounter = 0;
  LastAudioCount = AudioCallbackCount.load();
}

HeadlessMachine::~HeadlessMachine() {
  // NoSound and Stalled never called OpenAudio, so they have nothing to close.
  if (audio_ != Audio::NoSound && audio_ != Audio::Stalled) {
    SDL_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  AudioDeviceOpen = 0;
  AudioDeviceMissing = 0;
  if (SettingsIni == ini_.get())
    SettingsIni = nullptr;
}

void HeadlessMachine::RunFrames(int n) {
  const uint32_t target = FrameTick + static_cast<uint32_t>(n);
  // A frame is about 70,000 T-states, at least one per instruction.
  for (uint64_t steps = 0; FrameTick != target; ++steps) {
    // Turns a machine that never ends its frames into an exception instead of a hang: for n = 4 it
    // throws past 400,000 steps.
    if (steps > static_cast<uint64_t>(n + 1) * 80000)
      throw std::runtime_error("frames do not end");
    CpuStep();
  }
}

void HeadlessMachine::PressKeys(const std::vector<uint8_t> &keys) {
  for (uint8_t k : keys)
    HostKeyState[k] = 0x80;
  RunFrames(4);
  for (uint8_t k : keys)
    HostKeyState[k] = 0;
  RunFrames(4);
}

std::string HeadlessMachine::ScreenRow(int row) const {
  const uint8_t *screen = &MemoryBanks[5 * BankSize];
  const uint16_t chars = static_cast<uint16_t>(MemReadWordBytes(23606) + 256); // CHARS + 256: the space
  std::string text;
  for (int col = 0; col < 32; ++col) {
    uint8_t cell[8];
    for (int k = 0; k < 8; ++k) {
      const int y = row * 8 + k;
      // The screen's lines are interleaved: row 10, k 3 gives y = 83, so 0x800 + 0x300 + 0x40 =
      // 0xB40, plus the column.
      cell[k] = screen[((y & 0xC0) << 5) | ((y & 7) << 8) | ((y & 0x38) << 2) | col];
    }
    char found = '?';
    // The first glyph equal in all eight bytes wins, so an inverted character stays '?'.
    for (int ch = 0x20; ch < 0x80 && found == '?'; ++ch) {
      bool same = true;
      for (int k = 0; k < 8 && same; ++k)
        same = MemReadByte(static_cast<uint16_t>(chars + (ch - 0x20) * 8 + k)) == cell[k];
      if (same)
        found = static_cast<char>(ch);
    }
    text += found;
  }
  return text;
}

} // namespace kvtest
