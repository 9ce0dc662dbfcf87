// The output sample rate and what follows from it: the audio format, the
// samples per frame, the byte length of a mixed frame and the AY chip modes.
// GUI thread at start-up and while the emulation is paused.
#pragma once

#include <cstdint>
#include <string>

enum AudioFormatKind : uint8_t {
  AudioFormatOff = 0,     // no 16-bit output: the DAC writers and the AY stay silent
  AudioFormat44100 = 2,
  AudioFormat88200 = 32,
  AudioFormat113700 = 64,
};

extern int32_t SampleRate;        // output rate in Hz: 44100, 88200 or 113700
extern uint8_t AudioFormat;       // AudioFormatKind of SampleRate
extern int32_t SamplesPerFrameM1; // samples in a 1/50 s frame minus one: 881, 1763, 2273
extern uint32_t MixFrameBytes;    // bytes of one mixed frame: 3528, 7056, 9096

// One row per supported rate.
struct AudioFormatInfo {
  int32_t Rate;              // Hz
  uint8_t Format;            // AudioFormatKind
  int32_t Samples;           // stereo samples per frame
  uint32_t FrameBytes;       // Samples x 4
  uint32_t FrameEndPosition; // last 80th-of-a-sample unit of the frame
};
extern const AudioFormatInfo AudioFormats[3];

// The row of a format; any format other than 32 and 64 gives the 44100 Hz row.
const AudioFormatInfo &AudioFormatRow(uint8_t format);
// TactsPerSample for a frame of that length: FrameLength / (samples - 1).
double TactsPerSampleFor(int32_t frameLength, uint8_t format);
// The AY mode for a format, a layout ("ACB", "ABC", "BAC") and a chip kind;
// 0 for an unknown layout.
uint8_t AYModeFor(uint8_t format, const std::string &layout, bool ym);

// AudioFormat and SamplesPerFrameM1 from SampleRate, then the mode of both
// chips for the layout (an unknown layout leaves the modes).
void SetStereoMode(const std::string &layout);
// Silences the start of ring slots 0 and 1 and sets MixFrameBytes from
// SampleRate (another rate becomes 44100).
void SetAudioBufferSizes();
