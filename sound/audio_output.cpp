// SDL2 audio: the device, its callback and the four-slot frame ring.
#include "sound/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "machine/fatal_error.h"
#include "machine/frame_worker.h"
#include "machine/sound_frame.h"

alignas(4) uint8_t AudioRing[4][AudioSlotBytes];
std::atomic<uint8_t> AudioRingIndex{1};
std::atomic<uint8_t> AudioPlayIndex{3};
std::atomic<uint8_t> AudioRingQueued{2};
std::atomic<uint32_t> AudioCallbackCount{0};
std::atomic<uint32_t> AudioUnderruns{0};
uint8_t AudioDeviceOpen = 0;
uint8_t AudioDeviceMissing = 0;

AudioRingLock::AudioRingLock() {
  if (AudioDeviceOpen)
    SDL_LockAudio();
}

AudioRingLock::~AudioRingLock() {
  if (AudioDeviceOpen)
    SDL_UnlockAudio();
}

void AudioRingFillSilence() { std::memset(AudioRing, 0, sizeof AudioRing); }

void AudioRingStart() {
  const AudioRingLock hold;
  AudioRingFillSilence();
  AudioPlayIndex.store(3, std::memory_order_relaxed);
  AudioRingIndex.store(1, std::memory_order_relaxed);
  AudioRingQueued.store(2, std::memory_order_release);
}

std::string AudioMissingText(const std::string &sdlError) {
  return "SDL: Couldnt Open Audio" + (sdlError.empty() ? std::string() : " (" + sdlError + ")") +
         "; running without sound, paced by the clock";
}

std::string AudioGrantError(int32_t wantFreq, int32_t wantSamples, int32_t gotFreq,
                            int32_t gotSamples) {
  if (gotFreq != wantFreq)
    return "SDL audio: wanted " + std::to_string(wantFreq) + " but got " + std::to_string(gotFreq);
  if (gotSamples != wantSamples)
    return "SDL audio: wanted " + std::to_string(wantSamples) + " but got " +
           std::to_string(gotSamples);
  return {};
}

namespace {

// Said once a run: a remote session, a container or a machine without a
// sound card still runs the emulator.
bool NoDevice() {
  if (!AudioDeviceMissing) {
    std::fprintf(stderr, "%s\n", AudioMissingText(SDL_GetError()).c_str());
    std::fflush(stderr);
  }
  AudioDeviceMissing = 1;
  AudioDeviceOpen = 0;
  return false;
}

} // namespace

bool OpenAudio(int32_t rate) {
  AudioDeviceOpen = 0;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
      return NoDevice();
  }
  SDL_AudioSpec want{};
  want.freq = rate;
  want.format = AUDIO_S16LSB;
  want.channels = 2;
  want.silence = 0;
  want.samples = static_cast<Uint16>(rate / 50);
  want.callback = AudioCallback;
  want.userdata = nullptr;
  const SDL_AudioSpec asked = want;
  // No obtained spec: SDL converts to whatever the backend prefers and calls
  // back with exactly this format and buffer; it reports the buffer in size.
  if (SDL_OpenAudio(&want, nullptr) < 0)
    return NoDevice();
  const int32_t gotSamples = static_cast<int32_t>(want.size / 4);
  const std::string error = AudioGrantError(asked.freq, asked.samples, want.freq, gotSamples);
  if (!error.empty()) {
    SDL_CloseAudio();
    FatalError(error);
  }
  // The device is still paused: the callback cannot run yet.
  AudioRingStart();
  AudioDeviceOpen = 1;
  AudioDeviceMissing = 0;
  SDL_PauseAudio(0);
  return true;
}

void AudioCallback(void * /*userdata*/, uint8_t *stream, int len) {
  const size_t room = len > 0 ? static_cast<size_t>(len) : 0;
  size_t bytes = 0;
  if (const uint8_t *slot = AudioPlayBegin()) {
    bytes = std::min<size_t>({static_cast<size_t>(AudioFrameBytes.load(std::memory_order_relaxed)), room,
                              static_cast<size_t>(AudioSlotBytes)});
    std::memcpy(stream, slot, bytes);
    AudioPlayEnd();
  } else {
    AudioUnderruns.fetch_add(1, std::memory_order_relaxed);
  }
  // Nothing written, or a device buffer longer than the frame (a rate change
  // under way): silence.
  std::memset(stream + bytes, 0, room - bytes);
  // After the play position moved, so that the woken writer sees the room.
  AudioCallbackCount.fetch_add(1, std::memory_order_release);
  WakePacing();
}

// A single-producer, single-consumer ring: each side owns its index and
// touches a slot only after its acquire read of AudioRingQueued shows the
// slot is its own; the other side's release on the count hands it over. The
// slot played is the writer's slot only while none waits (then the callback
// copies nothing) or while all four wait (then the writer writes nothing).
const uint8_t *AudioPlayBegin() {
  if (AudioRingQueued.load(std::memory_order_acquire) == 0)
    return nullptr;
  return AudioRing[AudioPlayIndex.load(std::memory_order_relaxed) & 3];
}

void AudioPlayEnd() {
  const uint8_t slot = AudioPlayIndex.load(std::memory_order_relaxed) & 3;
  AudioPlayIndex.store(static_cast<uint8_t>((slot + 1) & 3), std::memory_order_relaxed);
  AudioRingQueued.fetch_sub(1, std::memory_order_acq_rel);
}

uint8_t *AudioSlotToWrite() {
  if (AudioRingQueued.load(std::memory_order_acquire) >= 4)
    return nullptr;
  return AudioRing[AudioRingIndex.load(std::memory_order_relaxed) & 3];
}

void AudioSlotWritten() {
  const uint8_t index = AudioRingIndex.load(std::memory_order_relaxed) & 3;
  AudioRingIndex.store(static_cast<uint8_t>((index + 1) & 3), std::memory_order_relaxed);
  AudioRingQueued.fetch_add(1, std::memory_order_acq_rel);
}

bool AudioFrameWanted() { return AudioRingQueued.load(std::memory_order_acquire) < AudioFramesAhead; }

