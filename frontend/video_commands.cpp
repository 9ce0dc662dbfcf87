// The Video and Sound menu commands.
#include "frontend/video_commands.h"

#include <SDL.h>

#include <QToolBar>

#include "frontend/emulation_thread.h"
#include "frontend/gl_output.h"
#include "frontend/list_chooser.h"
#include "frontend/main_window.h"
#include "frontend/renderers.h"
#include "frontend/window_caption.h"
#include "machine/audio_format.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"
#include "sound/gs_frame.h"

namespace {

void WriteString(const char *section, const char *key, const std::string &value) {
  if (SettingsIni)
    SettingsIni->WriteString(section, key, value);
}

void WriteBool(const char *section, const char *key, bool value) {
  if (SettingsIni)
    SettingsIni->WriteBool(section, key, value);
}

// The window and the frame bitmap for the current VideoScale.
void ResizeWindowAndBitmap() {
  if (!Form1 || VideoScale < 1 || VideoScale > 3)
    return;
  Form1->ApplyVideoSize();
  Form1->ResizeFrameBitmaps();
}

const char *const kScaleItems[3] = {"video1x", "video2x", "video3x"};
const char *const kScanlineItems[5] = {"Scanlines00Menu", "Scanlines25Menu", "Scanlines50Menu", "Scanlines75Menu",
                                       "Scanlines100Menu"};
const char *const kStereoNames[4] = {"", "ABC", "ACB", "BAC"};

// The check marks of the chip kind and the stereo layout.
void CheckKindAndLayout(int kind, int layout) {
  GuiSetCheck("ay_select", kind == 0);
  GuiSetCheck("ym_select", kind == 1);
  GuiSetCheck("abc_select", layout == 1);
  GuiSetCheck("acb_select", layout == 2);
  GuiSetCheck("bac_select", layout == 3);
}

// The General Sound card's frame for an audio format: samples and divisor.
struct GSFormatRow {
  uint8_t Format;
  uint32_t Samples;
  int32_t Divisor;
};
constexpr GSFormatRow kGSFormats[] = {
    {0, 441, 440},  {3, 441, 440},  {1, 882, 881},    {2, 882, 881},    {4, 882, 881},
    {6, 882, 881},  {8, 882, 881},  {32, 1764, 1763}, {64, 2274, 2273}, {128, 3978, 3977},
};

} // namespace

void SetVideoSize(int scale) {
  if (scale < 1 || scale > 3)
    return;
  WriteString("VIDEO", "SIZE", std::to_string(scale));
  PauseEmulation();
  VideoScale = static_cast<uint8_t>(scale);
  for (int i = 0; i < 3; ++i)
    GuiSetCheck(kScaleItems[i], i + 1 == scale);
  ResizeWindowAndBitmap();
  HideListChooser();
  ResumeEmulation();
}

void video1xClick() { SetVideoSize(1); }
void video2xClick() { SetVideoSize(2); }
void video3xClick() { SetVideoSize(3); }

void ShowToolbarMenuClick() {
  ShowToolbar = ShowToolbar == 0 ? 1 : 0;
  GuiSetCheck("ShowToolbarMenu", ShowToolbar != 0);
  WriteBool("GUI", "TOOLBAR", ShowToolbar != 0);
  PauseEmulation();
  if (Form1 && Form1->ToolBar1)
    Form1->ToolBar1->setVisible(ShowToolbar != 0);
  ResizeWindowAndBitmap();
  ResumeEmulation();
}

void OpenGLMenuClick() {
  PauseEmulation();
  SDL_PauseAudio(1);
  if (UseOpenGL) {
    UseOpenGL = 0;
    GuiSetCheck("OpenGLMenu", false);
    if (Form1)
      Form1->ShowGLControl(false);
    ResizeWindowAndBitmap(); // the rows go back to the bitmap
  } else {
    UseOpenGL = 1;
    GuiSetCheck("OpenGLMenu", true);
    if (Form1) {
      Form1->ApplyVideoSize();
      Form1->ShowGLControl(true);
    }
    PointRowsAtGLPixels();
  }
  WriteBool("VIDEO", "OPENGL", UseOpenGL != 0);
  SDL_PauseAudio(0);
  ResumeEmulation();
}

void SetScanlines(int level) {
  if (level < 0 || level > 4)
    return;
  for (int i = 0; i < 5; ++i)
    GuiSetCheck(kScanlineItems[i], i == level);
  if (level == 0) {
    WriteBool("VIDEO", "SCANLINES", false);
    PauseEmulation(); // the renderers read both bytes
    ScanlinesOn = 0;
    ResumeEmulation();
    return;
  }
  WriteBool("VIDEO", "SCANLINES", true);
  WriteString("VIDEO", "SCANLINES_BRIGHTNESS", std::to_string(2 * level));
  PauseEmulation();
  ScanlineLevel = static_cast<uint8_t>(level);
  ScanlinesOn = 1;
  ResumeEmulation();
}

void Scanlines00MenuClick() { SetScanlines(0); }
void Scanlines25MenuClick() { SetScanlines(1); }
void Scanlines50MenuClick() { SetScanlines(2); }
void Scanlines75MenuClick() { SetScanlines(3); }
void Scanlines100MenuClick() { SetScanlines(4); }

uint8_t AYModeNumber(int32_t rate, int stereoIndex, int kind) {
  int base;
  switch (rate) {
  case 44100: base = 2; break;
  case 88200: base = 14; break;
  case 113700: base = 20; break;
  default: return 0;
  }
  static constexpr int kLayoutOffset[4] = {-1, 2, 0, 4}; // ABC, ACB, BAC
  if (stereoIndex < 1 || stereoIndex > 3 || kind < 0 || kind > 1)
    return 0;
  return static_cast<uint8_t>(base + kLayoutOffset[stereoIndex] + kind);
}

void SelectSoundChip(int kind) {
  WriteString("SOUND", "MUSCHIP", kind == 1 ? "YM" : "AY");
  // The chips render on the emulation thread at every OUT.
  PauseEmulation();
  for (aychip &chip : AYChips) {
    const uint8_t mode = AYModeNumber(chip.SampleRate, chip.StereoIndex, kind);
    if (mode == 0)
      continue;
    CheckKindAndLayout(kind, chip.StereoIndex);
    AYSetMode(chip, mode);
  }
  ResumeEmulation();
}

void SelectStereoMode(int layout) {
  if (layout >= 1 && layout <= 3)
    WriteString("SOUND", "STEREO", kStereoNames[layout]);
  PauseEmulation();
  for (aychip &chip : AYChips) {
    const int kind = chip.IsYM ? 1 : 0;
    const uint8_t mode = AYModeNumber(chip.SampleRate, layout, kind);
    if (mode == 0)
      continue;
    CheckKindAndLayout(kind, layout);
    AYSetMode(chip, mode);
  }
  ResumeEmulation();
}

void ay_selectClick() { SelectSoundChip(0); }
void ym_selectClick() { SelectSoundChip(1); }
void abc_selectClick() { SelectStereoMode(1); }
void acb_selectClick() { SelectStereoMode(2); }
void bac_selectClick() { SelectStereoMode(3); }

void SetSampleRate(int32_t rate) {
  uint32_t frameBytes;
  switch (rate) {
  case 44100: frameBytes = 3528; break;
  case 88200: frameBytes = 7056; break;
  case 113700: frameBytes = 9096; break;
  default: return;
  }
  PauseEmulation();
  SampleRate = rate;
  for (aychip &chip : AYChips)
    chip.SampleRate = rate;
  AudioFrameBytes.store(frameBytes, std::memory_order_relaxed);
  MixFrameBytes = frameBytes;
  // Each call sets both chips; the second chip's layout is the one that stays.
  const std::string names[2] = {AYChips[0].StereoName, AYChips[1].StereoName};
  SetStereoMode(names[0]);
  SetStereoMode(names[1]);
  SetAudioBufferSizes();
  SDL_PauseAudio(1);
  SDL_CloseAudio();
  if (!NoSound)
    OpenAudio(rate);
  UpdateCaption();
  // The pacing wait takes the move for a callback and starts its stall clock
  // again: the time the machine stood for the switch is not taken for a
  // stalled device, and the next frame waits for the reopened one.
  AudioCallbackCount.fetch_add(1, std::memory_order_release);
  // Not only the sample index table: the DAC writers' T-states per sample
  // and the AY chips' step tables follow the rate too.
  RebuildFrameTables();
  WriteString("SOUND", "WINSOUNDRATE", std::to_string(rate));
  if (GSEnabled)
    for (const GSFormatRow &row : kGSFormats)
      if (row.Format == AudioFormat) {
        GSSoundInit(row.Samples);
        TactsPerSample = static_cast<double>(FrameLength) / row.Divisor;
        break;
      }
  ResumeEmulation();
}

void f44100Click() { SetSampleRate(44100); }
void f88200Click() { SetSampleRate(88200); }
void f113700Click() { SetSampleRate(113700); }
