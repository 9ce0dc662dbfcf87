// The AY-3-8910/YM2149 sound chip and the SDL2 audio output.
//
// An aychip holds one chip's registers, its three tone generators, the noise
// shift register and the envelope, and renders them lazily into one frame of
// 16-bit stereo samples: each register write first renders the chip up to the
// chip step of the write's T-state, the frame end renders the rest. Two chips
// exist (AYChips), the second for TurboSound.
// Not emulated: the I/O ports R14/R15 (stored only) and any analogue output
// stage; the chip is stepped at 4410 (4548 at 113700 Hz) chip steps a frame
// rather than at its real clock.
// The chips belong to the emulation thread; the audio output's ring is shared
// with SDL's audio thread (sound/audio_output.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "sound/audio_output.h"

// AYMode numbers: output rate x stereo layout x chip kind (even AY, odd YM).
// 8 to 13 (and 0, 1, above 25) render nothing.
enum AYChipModes : uint8_t {
  AYModeNone = 1,
  // 44100 Hz
  AY44100ACB = 2, YM44100ACB = 3, AY44100ABC = 4, YM44100ABC = 5, AY44100BAC = 6, YM44100BAC = 7,
  // no output
  AYSilentACB = 8, YMSilentACB = 9, AYSilentABC = 10, YMSilentABC = 11,
  AYSilentBAC = 12, YMSilentBAC = 13,
  // 88200 Hz
  AY88200ACB = 14, YM88200ACB = 15, AY88200ABC = 16, YM88200ABC = 17,
  AY88200BAC = 18, YM88200BAC = 19,
  // 113700 Hz
  AY113700ACB = 20, YM113700ACB = 21, AY113700ABC = 22, YM113700ABC = 23,
  AY113700BAC = 24, YM113700BAC = 25,
};

constexpr int AYStepOfTactSize = 75001; // entries of StepOfTact: frame T-states 0..75000
constexpr int AYRingBytes = 9096;       // one frame of the largest rate: 2274 pairs
constexpr int AYStepsPerFrame = 4410;   // chip steps a frame at 44100 and 88200 Hz
constexpr int AYStepsPerFrame113700 = 4548;

class aychip {
public:
  aychip();
  aychip(const aychip &) = delete; // slots and the shape reference point into the object
  aychip &operator=(const aychip &) = delete;

  uint16_t MinTonePeriod; // shorter tone periods are held on at half level: 5, 4 or 2
  std::string StereoName; // "ACB", "ABC", "BAC"; empty before the first mode
  uint8_t Mode;           // AYMode 2..25
  uint8_t IsYM;           // 1: YM2149 stepping (YMTick), 0: AY-3-8910 (AYTick)
  uint8_t StereoIndex;    // 1 ABC, 2 ACB, 3 BAC; 0 before the first mode
  int32_t SampleRate;     // Hz of the mode: 44100, 88200 or 113700
  uint8_t YMSelected;     // 1 when IsYM is 1; read by the settings and the AY read-back
  uint8_t PendingReg;     // register of the queued write: the full selected byte 0..255
  uint8_t PendingValue;   // value of the queued write
  int32_t PendingTact;    // frame T-state of the queued write, turbo-divided
  uint8_t Regs[32];       // R0..R15 used, R16..R31 only cleared
  uint8_t NoisePrescaler; // rotated every YM step: noise served when bit 7 is 0; 0xAA after reset
  // AY envelope sequences per shape; the 17th row is spare, for a YM chip
  // reading 128 positions from the last AY shape.
  uint16_t EnvShapes[17][64];
  const uint16_t *EnvShapeAt; // current shape: a row of EnvShapes or YMEnvShapes
  uint8_t EnvRestart;         // the next step restarts the envelope with shape R13
  uint8_t ToneBelowMin[3];    // A, B, C: tone period below MinTonePeriod
  uint16_t EnvCounter;        // envelope period counter
  uint8_t EnvPos;             // entry of EnvShapeAt: 0..63 (AY), 0..127 (YM)
  uint16_t EnvLevel;          // current envelope level, a volume-table value
  uint16_t ToneCounter[3];    // tone period counters
  uint8_t ToneOut[3];         // tone flip-flops: 0x00 or 0xFF
  uint8_t NoiseCounter;       // noise period counter
  uint32_t *LeftSlot;         // ChannelOut element mixed at the left position
  uint32_t *RightSlot;        // ... at the right position
  uint32_t *CentreSlot;       // ... at the centre
  uint32_t ChannelOut[3];     // A, B, C output after the last step: 0..65535
  uint16_t StepOfTact[AYStepOfTactSize]; // chip step reached at each frame T-state
  uint32_t NoiseLFSR;         // 17-bit noise shift register; bit 16 is the noise output
  uint16_t LastStep;          // chip steps of this frame already rendered
  uint16_t RingPos;           // byte offset of the next pair in Ring
  uint8_t RenderPhase;        // tick of the renderer's group already taken: 0..4
  uint32_t AccLeft;           // partial sums of a sample split between two renders
  uint32_t AccRight;
  uint32_t AccCentre;
  uint8_t WholeFrame;         // 1 while AYRenderFrameEnd renders
  alignas(4) uint8_t Ring[AYRingBytes]; // this frame's pairs, unsigned 16-bit LE, left then right
};

// Register write masks, R0 first.
extern const uint8_t AYRegMasks[16];
// AY level of a 4-bit volume.
extern const uint16_t AYVolumes[16];
// YM level of a 5-bit envelope level; a fixed volume v uses entry 2v + 1.
extern const uint16_t YMVolumes[32];
// YM envelope sequences: 128 entries per shape, delayed by one entry.
using AYEnvTable = std::array<std::array<uint16_t, 128>, 16>;
extern const AYEnvTable YMEnvShapes;

// The two chips, static for the program's life; element 1 is the TurboSound chip.
extern aychip AYChips[2];

// A new chip with every field zero and its outputs cleared (the two chips of
// AYChips are built by the same constructor).
aychip *AYCreate();
// Start-up for both chips: reset, Ring filled with 0xFF, tables built for a
// frame of frameTacts at the given output rate.
void AYStartUp(int32_t frameTacts, int32_t sampleRate);
void AYReset(aychip &chip);
// StepOfTact for 4410 (or 4548) chip steps a frame of frameTacts T-states,
// extra entries past the frame holding its last step; and EnvShapes.
void AYBuildTables(aychip &chip, int32_t frameTacts, int32_t extra);
void AYBuildTables113700(aychip &chip, int32_t frameTacts, int32_t extra);
// One YM2149 chip step; one AY-3-8910 step pair.
void YMTick(aychip &chip);
void AYTick(aychip &chip);
// The generators (tone, envelope, noise) after that many YMTick / AYTick
// steps with the registers as they stand, without the channel outputs.
void YMAdvance(aychip &chip, uint32_t ticks);
void AYAdvance(aychip &chip, uint32_t ticks);
// Stores PendingValue into PendingReg (masked); R13 restarts the envelope.
void AYApplyPendingWrite(aychip &chip);

// Renders up to StepOfTact[PendingTact], then applies the pending write.
// A mode without a renderer does neither.
void AYRenderToNow(aychip &chip);
// Renders the rest of the frame and restarts Ring at offset 0. While no
// output can change (fixed volumes whose tone and noise are not heard) the
// samples are mixed from the steady outputs and the generators moved on in
// one go.
void AYRenderFrameEnd(aychip &chip);
// The same, one tick at a time (what the short cut gives).
void AYRenderFrameEndTicked(aychip &chip);
void AYRender44100(aychip &chip);
void AYRender88200(aychip &chip);
void AYRender113700(aychip &chip);
void YMRender113700(aychip &chip);
// Mode, kind, rate and stereo layout; restarts the frame's render position.
// Sets the main window's check marks.
void AYSetMode(aychip &chip, uint8_t mode);
