// The Video and Sound menu commands: window scale, toolbar, the OpenGL
// switch, scanlines, the AY chip kind, the stereo layout and the output
// sample rate. Commands that resize the frame bitmap, swap the output path or
// reopen the audio device run with the emulation paused; the others change
// bytes the emulation thread reads per frame. Each writes its key to
// "kstv.ini" at once. GUI thread only.
#pragma once

#include <cstdint>

// Window scale 1..3: [VIDEO] SIZE, the window and the frame bitmap by the
// frame size rule; the list chooser is hidden.
void SetVideoSize(int scale);
void video1xClick();
void video2xClick();
void video3xClick();
// Flips [GUI] TOOLBAR and resizes the window.
void ShowToolbarMenuClick();
// Bitmap or OpenGL output; the OpenGL view is created once and then reused.
void OpenGLMenuClick();

// Scanlines off (level 0) or at level 1..4 (SCANLINES_BRIGHTNESS "2".."8").
void SetScanlines(int level);
void Scanlines00MenuClick();
void Scanlines25MenuClick();
void Scanlines50MenuClick();
void Scanlines75MenuClick();
void Scanlines100MenuClick();

// The AY mode for a rate, a stereo index (1 ABC, 2 ACB, 3 BAC) and a chip
// kind (0 AY, 1 YM); 0 for an unknown rate or index.
uint8_t AYModeNumber(int32_t rate, int stereoIndex, int kind);
// [SOUND] MUSCHIP and the kind of both chips (0 AY, 1 YM).
void SelectSoundChip(int kind);
// [SOUND] STEREO and the layout of both chips (1 ABC, 2 ACB, 3 BAC).
void SelectStereoMode(int layout);
void ay_selectClick();
void ym_selectClick();
void abc_selectClick();
void acb_selectClick();
void bac_selectClick();

// Reopens the audio device at 44100, 88200 or 113700 Hz with every frame
// size that follows; [SOUND] WINSOUNDRATE. Other rates do nothing.
void SetSampleRate(int32_t rate);
void f44100Click();
void f88200Click();
void f113700Click();
