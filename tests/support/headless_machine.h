// A 48K machine on the staged free ROM, without a window: the start-up steps
// run through the real functions, frames run through CpuStep, and the audio
// callback is driven by SDL's disk driver (or nothing, for unpaced runs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"

class IniFile;

namespace kvtest {

class HeadlessMachine {
public:
  enum class Audio {
    Disk,    // SDL's disk driver calls back; its output goes to audio.raw
    NoSound, // [SOUND] NOSOUND: unpaced, the worker moves the count itself
    Stalled,  // paced, but no device ever calls back
    NoDevice, // SDL has no such driver: the device cannot be opened
    Host,     // the driver the environment names (SDL_AUDIODRIVER), as the program opens it
  };
  explicit HeadlessMachine(Audio audio = Audio::Disk);
  ~HeadlessMachine();
  HeadlessMachine(const HeadlessMachine &) = delete;
  HeadlessMachine &operator=(const HeadlessMachine &) = delete;

  // CpuStep until n more frame ends have run.
  void RunFrames(int n);
  // Holds the host keys (virtual-key codes) down together for 4 frames, then
  // releases them for 4, as a typist's key press.
  void PressKeys(const std::vector<uint8_t> &keys);
  // Text of character row 0..23 of the screen in bank 5, read against the
  // ROM's own character set ('?' for a cell that matches none).
  std::string ScreenRow(int row) const;
  // Where the disk driver writes the played frames.
  std::filesystem::path AudioFile() const { return dir / "audio.raw"; }

  TempDir dir;

private:
  std::unique_ptr<IniFile> ini_;
  Audio audio_;
};

} // namespace kvtest
