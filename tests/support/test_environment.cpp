// Linked into every test program: each test process runs headless, with
// offscreen Qt, the pinned test fonts and SDL's disk audio driver writing into
// a file of its own, so tests running side by side never share a capture file.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

// Libraries' start-up allocations (fontconfig, SDL) are kept for the process's
// life; a leak report of them would drown real faults.
extern "C" const char *__asan_default_options() { return "detect_leaks=0"; }

namespace {

// Every temporary folder of this test program and of the processes it starts
// (death tests run again in a child that ends without cleaning up) lives in
// one root, removed when the program ends.
struct TestEnvironment {
  std::string root;
  TestEnvironment() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("FONTCONFIG_FILE", KV_TEST_FONTS_CONF, 0); // the pinned test fonts, also when run by hand
    setenv("SDL_AUDIODRIVER", "disk", 0);
    setenv("SDL_DISKAUDIODELAY", "0", 0);
    if (!std::getenv("KVTEST_ROOT")) {
      std::string tmpl = (std::filesystem::temp_directory_path() / "kvtest-run-XXXXXX").string();
      if (mkdtemp(tmpl.data())) {
        root = tmpl;
        setenv("KVTEST_ROOT", root.c_str(), 1);
      }
    }
    if (!std::getenv("SDL_DISKAUDIOFILE")) {
      const char *dir = std::getenv("KVTEST_ROOT");
      const std::string file = std::string(dir ? dir : "/tmp") + "/audio-" + std::to_string(getpid()) + ".raw";
      setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    }
  }
  ~TestEnvironment() {
    if (!root.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(root, ec);
    }
  }
};

const TestEnvironment environment;

} // namespace
