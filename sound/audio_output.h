// The audio output: SDL2's device plays one emulated frame per callback from
// a four-slot ring, and the callback count paces the emulation at 50 frames a
// second. The frame worker (emulation thread) writes the slot at
// AudioRingIndex and then advances the index; the callback (SDL's audio
// thread) plays the slot two behind it. No lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

constexpr int AudioSlotBytes = 18192; // room for two frames of the largest size

// Four frames of signed 16-bit LE stereo, left then right.
alignas(4) extern uint8_t AudioRing[4][AudioSlotBytes];
// Slot the frame worker writes next, 0..3; 1 after OpenAudio.
extern std::atomic<uint8_t> AudioRingIndex;
// Callbacks so far; the frame worker waits for it to move.
extern std::atomic<uint32_t> AudioCallbackCount;
// The word the mixer gives when every source is silent (its fixed offsets);
// OpenAudio fills the ring with it, so start-up and rate changes do not click;
// the callback pads a short frame with it. 0xA000 unless the mixer sets it.
extern std::atomic<uint16_t> AudioSilenceLevel;

// Opens and starts the device for 44100, 88200 or 113700 Hz, one frame
// (rate / 50 sample frames) per buffer. Fatal when SDL cannot open it or
// grants another rate or buffer size.
void OpenAudio(int32_t rate);
// The device callback: one frame from the slot two behind AudioRingIndex.
void AudioCallback(void *userdata, uint8_t *stream, int len);

// Every slot of the ring filled with AudioSilenceLevel.
void AudioRingFillSilence();
// The fatal text for a device that granted another rate or buffer size than
// requested; empty when it granted both.
std::string AudioGrantError(int32_t wantFreq, int32_t wantSamples, int32_t gotFreq,
                            int32_t gotSamples);
// The frame worker's pacing test: true when a callback has come since
// lastCount, which then moves on by one, so a burst of two callbacks lets two
// frames through; after a longer stall it jumps to the current count.
bool AudioFrameDue(uint32_t &lastCount);
