// The per-frame sound buffers and the mixer. During a frame the port writers
// record beeper and MIC edges as levels in 80ths of a sample and write the
// Covox and SounDrive values into their frame buffers; at the frame end the
// levels become samples and MixSound adds every source into BeeperFrame.
// The mix keeps its fixed offsets; the hand-off to the audio ring
// (SoundFrameToRing) takes the frame's silent level off and saturates, so
// the device hears silence as 0. No filtering. Emulation thread only; the audio thread reads only AudioRing.
#pragma once

#include <atomic>
#include <cstdint>

constexpr int SoundFrameBufferBytes = 15912;                  // room in every frame buffer
constexpr int SoundFrameWords = SoundFrameBufferBytes / 2;    // 16-bit words, left then right
constexpr int LevelEntries = 10001;                           // entries of the level arrays
constexpr int SampleIndexEntries = 72451;                     // T-states 0..72450
constexpr int32_t SampleIndexLastTact = SampleIndexEntries - 1;
constexpr int32_t LevelUnitLast = LevelEntries * 80 - 1;      // last unit the level arrays hold

// Frame buffers: sample i is word 2i (left) and 2i+1 (right), unsigned 16-bit.
extern uint16_t BeeperFrame[SoundFrameWords]; // beeper; after MixSound the mixed frame
extern uint16_t MicFrame[SoundFrameWords];
extern uint16_t CovoxFrame[SoundFrameWords];       // the same value in both words
extern uint16_t SounDriveFrameAB[SoundFrameWords]; // channel A left, B right
extern uint16_t SounDriveFrameCD[SoundFrameWords]; // channel C left, D right

// The unsigned level each side (left, right) of BeeperFrame holds with every
// source at rest: 0x8000 for the beeper alone, 0x8000 + 8192 + the card's
// silence once mixed, 0x8000 (+ 0x6000 with the card) after ResetSoundFrame.
extern uint32_t BeeperFrameRest[2];

// Level accumulators: units (80ths) of each sample the output was high, 0..80.
extern uint8_t BeeperLevels[LevelEntries];
extern uint8_t MicLevels[LevelEntries];
extern int32_t BeeperHighSince; // (turbo-divided) T-state the beeper went high; -1 while low
extern int32_t MicHighSince;    // the same for MIC

// Unit (80th of a sample) of each T-state of the frame.
extern int32_t SampleIndexTable[SampleIndexEntries];
extern int32_t FrameEndPosition; // last unit of the frame: 80 x samples - 1
extern double TactsPerSample;    // T-states per output sample
// Bytes of one frame the audio callback plays: 3528, 7056 or 9096. Read by
// the audio thread.
extern std::atomic<uint32_t> AudioFrameBytes;

// DAC state, written by the port writers.
extern uint8_t CovoxLevel;         // last Covox value
extern int32_t CovoxSamplePos;     // sample of the last Covox write this frame; 0 = none
extern uint8_t SounDriveLevel[4];  // last value per channel A..D
extern int32_t SounDrivePos[4];    // sample of the last write per channel; 0 = none
extern uint8_t CovoxUsed;          // a Covox write happened this frame
extern uint8_t SounDriveUsed;      // a SounDrive write happened this frame
// SounDriveArmed (machine/port_bus.h): the tails fill the SounDrive frames only when armed.

extern void (*MixerCallback)(); // MixSound once the machine is set up

// The unit of a T-state, clamped into the table.
inline int32_t SampleUnitOf(int32_t tact) {
  if (tact < 0)
    tact = 0;
  if (tact > SampleIndexLastTact)
    tact = SampleIndexLastTact;
  return SampleIndexTable[tact];
}

void SetFrameBufferSizes();
void BuildSampleIndexTable();
// Adds units a..b (both included) to a level array, 8-bit sums.
void AccumulateHighSpan(uint8_t *levels, int32_t a, int32_t b);
void BeeperToSamples();
void MicToSamples();
void MixSound();
void ResetSoundFrame();
// The first `bytes` of BeeperFrame into an audio ring slot as signed 16-bit
// samples with the frame's silent level subtracted, saturated at both ends.
void SoundFrameToRing(uint8_t *slot, uint32_t bytes);
// The current frame into all four slots (with the callback held off), so the
// device repeats it while the emulation stands still.
void SilenceSound();
void ClearSampleBuffers();
// The frame worker's sound steps: the tails of the beeper, MIC and DAC
// writes up to the frame end, the conversion and the mix into BeeperFrame;
// nothing at maximum speed ...
void FinishSoundFrame();
// ... and the buffers prepared for the next frame from the last DAC levels.
void StartSoundFrame();
// Clears both AY chips' registers and the register mirror; with DIGI_RES the
// tone and noise outputs are switched off (register 7 = 0xFF).
void ResetAY();
