// The audio output: SDL2's device plays one emulated frame per callback from
// a four-slot ring, and the callback count paces the emulation at 50 frames a
// second. The frame worker (emulation thread) writes the slot at
// AudioRingIndex and then advances the index; the callback (SDL's audio
// thread) plays the slot two behind it. Paced, every frame waits for a
// callback, so the writer never comes round to the slot being played;
// unpaced (maximum speed, which the -DOOPS run uses too, or a stalled device)
// it can, so the callback names the slot it copies in AudioPlayingSlot and
// the writer drops a frame rather than write that slot. No lock on that
// path; writes of the whole ring (silence, a rate change) hold the callback
// off with AudioRingLock. Where no device can be opened the program runs on
// without one, and the frame worker paces by the clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

constexpr int AudioSlotBytes = 18192; // room for two frames of the largest size

// Four frames of signed 16-bit LE stereo, left then right, silence 0.
alignas(4) extern uint8_t AudioRing[4][AudioSlotBytes];
// Slot the frame worker writes next, 0..3; 1 after OpenAudio.
extern std::atomic<uint8_t> AudioRingIndex;
// Callbacks so far; the frame worker waits for it to move.
extern std::atomic<uint32_t> AudioCallbackCount;
// The slot the callback is copying, AudioNoSlot between callbacks.
extern std::atomic<uint8_t> AudioPlayingSlot;
constexpr uint8_t AudioNoSlot = 4;
// 1 while a device is open and calling back; 0 before the first OpenAudio,
// with NOSOUND and where the device could not be opened.
extern uint8_t AudioDeviceOpen;
// 1 once a device could not be opened: the program runs without sound.
extern uint8_t AudioDeviceMissing;

// The line written to standard error once when no device can be opened.
std::string AudioMissingText(const std::string &sdlError);
// Opens and starts the device for 44100, 88200 or 113700 Hz, one frame
// (rate / 50 sample frames) per buffer. Where SDL has no device to open it
// says so once on standard error, sets AudioDeviceMissing and returns false;
// a device that grants another rate or buffer size is fatal.
bool OpenAudio(int32_t rate);
// The device callback: one frame from the slot two behind AudioRingIndex.
void AudioCallback(void *userdata, uint8_t *stream, int len);
// The callback's claim on a slot: the slot two behind AudioRingIndex, named
// in AudioPlayingSlot, until AudioPlayEnd. Audio thread.
const uint8_t *AudioPlayBegin();
void AudioPlayEnd();
// The frame worker's slot: the one at AudioRingIndex, or null while the
// callback copies it (the frame is dropped, the index stays). After the
// write, AudioSlotWritten advances the index. Emulation thread.
uint8_t *AudioSlotToWrite();
void AudioSlotWritten();

// Holds the callback off for a write of more than the writer's own slot
// (SDL's audio lock); does nothing without a device.
class AudioRingLock {
public:
  AudioRingLock();
  ~AudioRingLock();
  AudioRingLock(const AudioRingLock &) = delete;
  AudioRingLock &operator=(const AudioRingLock &) = delete;
};

// Every slot of the ring silent.
void AudioRingFillSilence();
// The fatal text for a device that granted another rate or buffer size than
// requested; empty when it granted both.
std::string AudioGrantError(int32_t wantFreq, int32_t wantSamples, int32_t gotFreq,
                            int32_t gotSamples);
// The frame worker's pacing test: true when a callback has come since
// lastCount, which then moves on by one, so a burst of two callbacks lets two
// frames through; after a longer stall it jumps to the current count.
bool AudioFrameDue(uint32_t &lastCount);
