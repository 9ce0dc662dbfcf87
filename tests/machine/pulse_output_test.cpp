// The sound as a desktop hears it: a private PulseAudio server with a null
// sink, the machine playing into it through SDL's PulseAudio driver, and the
// sink's monitor recorded with parec. Silence records as 0 with no step at
// start or exit, `beep 1,0` typed on the free ROM records middle C, and every
// source at full level records no wrap-around. Skips where PulseAudio is not
// installed or its server cannot start.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "frontend/keyboard_bindings.h"
#include "sound/audio_output.h"
#include "support/headless_machine.h"

extern char **environ;

namespace {

pid_t Spawn(const std::vector<std::string> &args, const std::string &out) {
  std::vector<char *> argv;
  for (const std::string &a : args)
    argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0)
    pid = -1;
  posix_spawn_file_actions_destroy(&files);
  return pid;
}

void Stop(pid_t pid) {
  if (pid <= 0)
    return;
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
}

// A PulseAudio server of the test's own, with one null sink, in the test's
// folder; its monitor recorded from construction to Finish.
class PulseNullSink {
public:
  explicit PulseNullSink(const kvtest::TempDir &dir) : dir_(dir) {
    if (!kvtest::HaveTool("pulseaudio") || !kvtest::HaveTool("parec") || !kvtest::HaveTool("pactl"))
      return;
    const std::string home = dir_.path().string();
    socket_ = home + "/native";
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    setenv("PULSE_RUNTIME_PATH", (home + "/runtime").c_str(), 1);
    setenv("PULSE_SERVER", ("unix:" + socket_).c_str(), 1);
    setenv("PULSE_SINK", "kvnull", 1);
    server_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                     "--disable-shm=yes", "-L", "module-null-sink sink_name=kvnull rate=44100 channels=2", "-L",
                     "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1"},
                    home + "/server.log");
    if (server_ <= 0)
      return;
    // Up to 10 s for the server to answer; a slow host only waits longer.
    for (int i = 0; i < 200 && !ready_; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      ready_ = kvtest::RunCommand("pactl list short sinks 2>/dev/null | grep -q kvnull") == 0;
    }
    if (!ready_)
      return;
    recorder_ = Spawn({"parec", "-d", "kvnull.monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                       "--latency-msec=20"},
                      RecordingFile());
    ready_ = recorder_ > 0;
  }
  ~PulseNullSink() {
    Stop(recorder_);
    Stop(server_);
    for (const char *v : {"PULSE_SERVER", "PULSE_SINK", "PULSE_RUNTIME_PATH"})
      unsetenv(v);
  }
  bool Ready() const { return ready_; }
  std::string RecordingFile() const { return dir_.path().string() + "/monitor.raw"; }
  // Stops the recorder once what was played has come through; the samples,
  // left channel.
  std::vector<int16_t> Finish() {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Stop(recorder_);
    recorder_ = -1;
    const std::vector<uint8_t> raw = kvtest::ReadFileBytes(RecordingFile());
    std::vector<int16_t> left;
    for (size_t i = 0; i + 3 < raw.size(); i += 4)
      left.push_back(static_cast<int16_t>(raw[i] | raw[i + 1] << 8));
    return left;
  }

private:
  const kvtest::TempDir &dir_;
  std::string socket_;
  pid_t server_ = -1, recorder_ = -1;
  bool ready_ = false;
};

// Every AY register from the table at 8020 (tones on A, B and C at volume
// 15), then the beeper held high.
const uint8_t kLoudProgram[] = {
    0xF3,             // DI
    0x21, 0x20, 0x80, // LD HL,8020
    0x16, 0x00,       // LD D,0
    0x1E, 0x0E,       // LD E,14
    0x01, 0xFD, 0xFF, // loop: LD BC,FFFD
    0xED, 0x51,       // OUT (C),D
    0x06, 0xBF,       // LD B,BF
    0x7E,             // LD A,(HL)
    0xED, 0x79,       // OUT (C),A
    0x23,             // INC HL
    0x14,             // INC D
    0x1D,             // DEC E
    0x20, 0xF1,       // JR NZ,loop
    0x3E, 0x10,       // LD A,10
    0xD3, 0xFE,       // OUT (FE),A
    0x18, 0xFE,       // JR $
};
const uint8_t kLoudRegisters[14] = {0x00, 0x01, 0x80, 0x01, 0x40, 0x02, 0, 0x38, 15, 15, 15, 0, 0, 0};
const uint8_t kQuietRegisters[14] = {0, 0, 0, 0, 0, 0, 0, 0x3F, 0, 0, 0, 0, 0, 0};

void RunProgram(const uint8_t (&registers)[14], bool beeperHigh) {
  for (size_t i = 0; i < sizeof kLoudProgram; ++i)
    MemWriteByte(static_cast<uint16_t>(0x8000 + i), kLoudProgram[i]);
  MemWriteByte(0x8018, beeperHigh ? 0x10 : 0x00);
  for (int r = 0; r < 14; ++r)
    MemWriteByte(static_cast<uint16_t>(0x8020 + r), registers[r]);
  MainCpu.PC = 0x8000;
}

TEST(PulseOutput, SilenceIsZeroMiddleCAndNoWrapThroughANullSink) {
  kvtest::TempDir dir;
  PulseNullSink sink(dir);
  if (!sink.Ready())
    GTEST_SKIP() << "no PulseAudio server could be started (pulseaudio, pactl and parec are needed)";
  setenv("SDL_AUDIODRIVER", "pulseaudio", 1);
  std::vector<int16_t> left;
  {
    kvtest::HeadlessMachine m(kvtest::HeadlessMachine::Audio::Host);
    ASSERT_EQ(AudioDeviceOpen, 1) << "SDL's PulseAudio driver did not open the device";
    m.RunFrames(120);
    ASSERT_NE(m.ScreenRow(23).find("Nine Tiles"), std::string::npos) << m.ScreenRow(23);
    for (uint8_t k : std::vector<uint8_t>{'B', 'E', 'E', 'P', ' ', '1', 188, '0', 13})
      m.PressKeys({k});
    m.RunFrames(75); // the second of middle C
    RunProgram(kLoudRegisters, true);
    m.RunFrames(25);
    RunProgram(kQuietRegisters, false);
    m.RunFrames(25);
  } // the device closes here
  setenv("SDL_AUDIODRIVER", "disk", 1);
  left = sink.Finish();
  ASSERT_GT(left.size(), 44100u * 3) << "the monitor recorded too little";

  // Silence, from before the device opened to the first key click: 0.
  const auto firstSound = std::find_if(left.begin(), left.end(), [](int16_t s) { return std::abs(s) > 64; });
  ASSERT_NE(firstSound, left.end()) << "nothing was heard";
  ASSERT_GT(firstSound - left.begin(), 44100) << "the first sound came before the ROM was ready";
  EXPECT_LE(*std::max_element(left.begin(), firstSound, [](int16_t a, int16_t b) { return std::abs(a) < std::abs(b); }),
            4)
      << "silence or the start is not 0";
  // The end: the quiet program, then the closed device: still 0.
  for (size_t i = left.size() - 2000; i < left.size(); ++i)
    ASSERT_LE(std::abs(left[i]), 4) << "sample " << i << " of the silent end";

  // Middle C: the beeper's rising edges (it swings from 0 to 5120). A frame
  // that comes late (a slow host) leaves the device a stretch of silence, at
  // a frame's end; the one period it falls in comes out longer or split in
  // two. So only the periods within two samples of the median are measured:
  // no such stretch touched them, and at most one in each frame's five is
  // lost, however slow the host.
  std::vector<int> periods;
  int last = -1;
  for (size_t i = 1; i < left.size(); ++i)
    if (left[i - 1] < 2560 && left[i] >= 2560 && left[i] < 8000) {
      if (last >= 0 && i - last > 100 && i - last < 300)
        periods.push_back(static_cast<int>(i - last));
      last = static_cast<int>(i);
    }
  ASSERT_FALSE(periods.empty()) << "no tone";
  std::vector<int> sorted = periods;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<ptrdiff_t>(sorted.size() / 2), sorted.end());
  const int median = sorted[sorted.size() / 2];
  std::vector<int> whole;
  std::copy_if(periods.begin(), periods.end(), std::back_inserter(whole),
               [median](int p) { return std::abs(p - median) <= 2; });
  ASSERT_GE(whole.size(), 200u) << "no second of tone";
  double samples = 0;
  for (int p : whole)
    samples += p;
  const double hz = 44100.0 * static_cast<double>(whole.size()) / samples;
  EXPECT_NEAR(hz, 261.6, 2.0);

  // Every source at full level: louder than the beeper alone, and no
  // neighbour jumps across more than half of the range.
  const int16_t loudest = *std::max_element(left.begin(), left.end());
  const int16_t lowest = *std::min_element(left.begin(), left.end());
  std::cout << "middle C " << hz << " Hz over " << whole.size() << " periods; samples from " << lowest << " to "
            << loudest << std::endl;
  EXPECT_GT(loudest, 5120 + 4000) << "the chip's three channels were not heard";
  for (size_t i = 1; i < left.size(); ++i)
    ASSERT_LE(std::abs(left[i] - left[i - 1]), 32768) << "wrap at sample " << i;
}

} // namespace
