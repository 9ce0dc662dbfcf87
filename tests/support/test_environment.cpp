// Linked into every test program: each test process runs headless, with
// offscreen Qt and SDL's disk audio driver writing into a file of its own, so
// tests running side by side never share a capture file.
#include <cstdlib>
#include <string>
#include <unistd.h>

// Libraries' start-up allocations (fontconfig, SDL) are kept for the process's
// life; a leak report of them would drown real faults.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

namespace {

struct TestEnvironment {
  std::string audioFile;
  TestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIODELAY", "0", 0);
    if (!std::getenv("SDL_DISKAUDIOFILE")) {
      audioFile = "/tmp/kvtest-audio-" + std::to_string(getpid()) + ".raw";
      setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
    }
  }
  ~TestEnvironment() {
    if (!audioFile.empty())
      unlink(audioFile.c_str());
  }
};

const TestEnvironment environment;

} // namespace
