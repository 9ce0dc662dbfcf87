// A sound device whose callbacks the test makes: while one stands, every
// pacing wait of the frame worker is one callback (the wait stands for the
// time until the device's next one), and each buffer played is kept. What
// the device plays then does not depend on the host's speed. A device SDL
// has open is closed first and the ring set up as an opened one leaves it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "machine/frame_worker.h"
#include "sound/audio_output.h"

namespace kvtest {

class DrivenAudio {
public:
  DrivenAudio() {
    if (AudioDeviceOpen) {
      SDL_CloseAudio();
      AudioDeviceOpen = 0;
      AudioRingStart();
    }
    Played().clear();
    PacingWaitHook = CallBack;
  }
  ~DrivenAudio() { PacingWaitHook = nullptr; }
  DrivenAudio(const DrivenAudio &) = delete;
  DrivenAudio &operator=(const DrivenAudio &) = delete;

  // One callback of a frame's length, its buffer kept in the played stream.
  static void CallBack() {
    std::vector<uint8_t> buffer(AudioFrameBytes);
    AudioCallback(nullptr, buffer.data(), static_cast<int>(buffer.size()));
    Played().insert(Played().end(), buffer.begin(), buffer.end());
  }
  // Everything the callbacks played, buffer after buffer.
  static std::vector<uint8_t> &Played() {
    static std::vector<uint8_t> played;
    return played;
  }
};

} // namespace kvtest
