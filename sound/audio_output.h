// The audio output: SDL2's device plays one emulated frame per callback from
// a four-slot ring, and the callbacks pace the emulation at 50 frames a
// second. The frame worker (emulation thread) writes the slot at
// AudioRingIndex and moves the index on; the callback (SDL's audio thread)
// plays the written frames in order from a position of its own,
// AudioPlayIndex, and AudioRingQueued counts the frames written and not yet
// played. Paced, the writer keeps two frames ahead of the callback
// (AudioFrameWanted), so a frame written less than two callbacks late is
// still played in its turn; a callback that finds nothing written plays
// silence, never an old frame. Unpaced (maximum speed, which the -DOOPS run
// uses too, or a stalled device) the writer drops a frame while all four
// slots wait to be played. No lock on that path; writes of the whole ring
// (silence, a rate change) hold the callback off with AudioRingLock. Where no
// device can be opened the program runs on without one, and the frame worker
// paces by the clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

constexpr int AudioSlotBytes = 18192; // room for two frames of the largest size

// Four frames of signed 16-bit LE stereo, left then right, silence 0.
alignas(4) extern uint8_t AudioRing[4][AudioSlotBytes];
// Slot the frame worker writes next, 0..3; 1 after AudioRingStart.
extern std::atomic<uint8_t> AudioRingIndex;
// Slot the callback plays next, 0..3; 3 after AudioRingStart.
extern std::atomic<uint8_t> AudioPlayIndex;
// Frames written and not yet played, 0..4: the writer adds one after its
// write (release), the callback takes one off after its copy (release); each
// side reads it with acquire before it touches a slot.
extern std::atomic<uint8_t> AudioRingQueued;
// Callbacks so far; each wakes the frame worker's pacing wait.
extern std::atomic<uint32_t> AudioCallbackCount;
// Callbacks that found no frame written and played silence.
extern std::atomic<uint32_t> AudioUnderruns;
// The paced writer's lead: frames waiting to be played after its write.
constexpr uint8_t AudioFramesAhead = 2;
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
// The device callback: the next frame written, or silence when none waits.
// Then it counts and wakes the pacing wait.
void AudioCallback(void *userdata, uint8_t *stream, int len);
// The callback's claim on the next frame written: its slot, or null when none
// waits. After a claim, AudioPlayEnd gives the slot back and moves the play
// position on. Audio thread.
const uint8_t *AudioPlayBegin();
void AudioPlayEnd();
// The frame worker's slot: the one at AudioRingIndex, or null while all four
// slots wait to be played (the frame is dropped, the index stays). After the
// write, AudioSlotWritten queues it and advances the index. Emulation thread.
uint8_t *AudioSlotToWrite();
void AudioSlotWritten();
// True while fewer than AudioFramesAhead frames wait: the paced frame worker
// writes the next frame now rather than wait for a callback.
bool AudioFrameWanted();
// Every slot silent, the writer at slot 1 and the callback at slot 3, so the
// first two callbacks play silence before the first frame written. Holds the
// callback off while a device is open.
void AudioRingStart();

// Holds the callback off for a write of more than the writer's own slot
// (SDL's audio lock); does nothing without a device.
class AudioRingLock {
public:
  AudioRingLock();
  ~AudioRingLock();
  AudioRingLock(const AudioRingLock &) = delete;
  AudioRingLock &operator=(const AudioRingLock &) = delete;
};

// Every slot of the ring silent; the positions stay.
void AudioRingFillSilence();
// The fatal text for a device that granted another rate or buffer size than
// requested; empty when it granted both.
std::string AudioGrantError(int32_t wantFreq, int32_t wantSamples, int32_t gotFreq,
                            int32_t gotSamples);
