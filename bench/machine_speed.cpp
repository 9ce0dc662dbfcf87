// Whole-machine benchmark: a staged 48K machine without a window runs a fixed
// number of frames of two workloads, the free ROM's idle loop and a busy
// program that keeps the CPU going through the whole frame while it writes
// the screen and the border. For each way of presenting it prints the speed
// in x real time and the CPU time per emulated second (process CPU time, all
// threads, so a loaded host changes the figures less than the wall clock
// would). Not a test.
//
//   machine_speed [frames [idle|busy [mode 0-4]]]
//                                    every mode of both workloads (default 1000 frames),
//                                    or one workload, or one mode of it (for profiling)
//   machine_speed --paced [seconds [threads]]
//       paced by SDL's disk driver at 3x: CPU share of one core; then a
//       steady tone for as long, and what the device played of it: rising
//       edges off the tone's period, frames played twice, silent frames
//       (the device found nothing written). With threads, that many threads
//       spin during the tone, a loaded host.
//   machine_speed --dump DIR [frames]
//       writes, for each workload, DIR/<workload>.dump (the "-DOOPS" state dump
//       after the frames), DIR/<workload>.audio (every mixed sound frame) and
//       DIR/<workload>.pictures (a hash of every presented frame at 3x, 2x with
//       scanlines and 1x with the anti-flicker blend, and the last 3x picture);
//       two builds that emulate and draw alike write identical files.
//   machine_speed --busy-sna FILE    writes the busy workload as a 48K snapshot, for
//                                    timing the program itself on it
//
// Presented frames are drawn into a window-sized image the way the main
// window's paint draws the frame bitmap; only the rows the renderer changed
// are drawn.
#include <QImage>
#include <QPainter>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <SDL.h>

#include "cpu/z80_core.h"
#include "frontend/emulation_thread.h"
#include "frontend/renderers.h"
#include "machine/frame_loop.h"
#include "machine/frame_worker.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/snapshots.h"
#include "sound/audio_output.h"
#include "support/busy_program.h"
#include "support/headless_machine.h"

namespace {

using kvtest::HeadlessMachine;

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

enum class Workload { Idle, Busy };
const char *Name(Workload w) { return w == Workload::Idle ? "idle" : "busy"; }

// The frame bitmap a main window would own, and the window it is drawn on.
struct Target {
  std::vector<uint32_t> screen, back;
  std::unique_ptr<QImage> screenImage, backImage, window;
};
Target *Current = nullptr;

void DrawOnWindow(int which) {
  if (!Current || !Current->window)
    return;
  if (ChangedRowFirst > ChangedRowLast)
    return;
  QPainter painter(Current->window.get());
  const QImage &image = which == 1 ? *Current->backImage : *Current->screenImage;
  const QRect rows(0, ChangedRowFirst, image.width(), ChangedRowLast - ChangedRowFirst + 1);
  painter.drawImage(rows, image, rows);
}

void MakeTarget(Target &t, int scale) {
  VideoScale = static_cast<uint8_t>(scale);
  const int w = (FullBorder ? 384 : 368) * scale, h = 300 * scale;
  t.screen.assign(static_cast<size_t>(w) * h, 0);
  t.back.assign(static_cast<size_t>(w) * h, 0);
  t.screenImage = std::make_unique<QImage>(reinterpret_cast<uchar *>(t.screen.data()), w, h, w * 4,
                                           QImage::Format_RGB32);
  t.backImage =
      std::make_unique<QImage>(reinterpret_cast<uchar *>(t.back.data()), w, h, w * 4, QImage::Format_RGB32);
  t.window = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
  t.window->fill(0);
  ScreenBitmapPixels = t.screen.data();
  BackBitmapPixels = t.back.data();
  ScreenBitmapWidth = w;
  ScreenBitmapHeight = h;
  PointRowsAtBitmap();
  Current = &t;
  PresentBitmapHook = DrawOnWindow;
}

void DropTarget() {
  PresentBitmapHook = nullptr;
  Current = nullptr;
  DetachRenderTarget();
}

// A machine with the workload loaded; the idle one has booted to BASIC.
std::unique_ptr<HeadlessMachine> StartMachine(Workload w, HeadlessMachine::Audio audio) {
  auto m = std::make_unique<HeadlessMachine>(audio);
  MaxSpeed = 0;
  SkipFrames = 0;
  AntiFlickOn = 0;
  if (w == Workload::Idle) {
    m->RunFrames(150);
  } else {
    const std::string error = LoadSNAImage(kvtest::BusyProgramSna());
    if (!error.empty()) {
      std::fprintf(stderr, "busy snapshot: %s\n", error.c_str());
      std::exit(1);
    }
    m->RunFrames(2);
  }
  return m;
}

// The emulation thread's own loop: blocks of 1000 steps, the frame count
// looked at between blocks (the last block runs a little past the frames).
void RunLikeTheProgram(int frames) {
  const uint32_t target = FrameTick + static_cast<uint32_t>(frames);
  while (static_cast<int32_t>(target - FrameTick) > 0)
    for (int i = 0; i < 1000; ++i)
      CpuStep();
}

struct Mode {
  const char *name;
  int scale;     // 0: nothing presented
  bool maxSpeed; // the MAXSPEED hotkey's mode: no sound, one frame in 31 presented
};
const Mode kModes[] = {
    {"every frame 1x", 1, false}, {"every frame 2x", 2, false}, {"every frame 3x", 3, false},
    {"max speed (1 in 31, 3x)", 3, true}, {"nothing presented", 0, false},
};

void RunMode(Workload w, const Mode &mode, int frames) {
  auto m = StartMachine(w, HeadlessMachine::Audio::NoSound);
  Target target;
  if (mode.scale)
    MakeTarget(target, mode.scale);
  else
    DropTarget();
  if (mode.maxSpeed) {
    MaxSpeed = 1;
    SkipFrames = 30;
  } else {
    SkipFrames = mode.scale ? 0 : 255; // 255: the skip counter never passes it
  }
  FrameSkipCounter = 0;
  const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
  RunLikeTheProgram(frames);
  const double cpu = CpuSeconds() - cpu0, wall = WallSeconds() - wall0;
  const double emulated = frames / 50.0;
  std::printf("%-5s %-26s %6d frames  cpu %7.3f s  wall %7.3f s  %8.1f x real time  %7.1f ms cpu per emulated s\n",
              Name(w), mode.name, frames, cpu, wall, emulated / cpu, cpu * 1000 / emulated);
  std::fflush(stdout);
  MaxSpeed = 0;
  SkipFrames = 0;
  DropTarget();
}

// The tone played through the disk driver as the device heard it: after the
// silence before the first frame, the rising edges off the tone's period,
// frames equal to the one before (played twice) and silent frames.
void RunPacedTone(double seconds) {
  auto m = std::make_unique<HeadlessMachine>(HeadlessMachine::Audio::Disk);
  const std::string error = LoadSNAImage(kvtest::ProgramSna(kvtest::ToneProgramCode()));
  if (!error.empty()) {
    std::fprintf(stderr, "tone snapshot: %s\n", error.c_str());
    std::exit(1);
  }
  Target target;
  MakeTarget(target, 3);
  const int frames = static_cast<int>(seconds * 50);
  m->RunFrames(frames);
  SDL_CloseAudio();
  DropTarget();
  const size_t frameBytes = AudioFrameBytes.load();
  const std::vector<uint8_t> bytes = kvtest::ReadFileBytes(m->AudioFile());
  auto silent = [&](size_t at) {
    for (size_t i = at; i < at + frameBytes; ++i)
      if (bytes[i])
        return false;
    return true;
  };
  size_t lead = 0;
  while (lead + frameBytes <= bytes.size() && silent(lead))
    lead += frameBytes;
  int repeated = 0, silences = 0, played = 0;
  for (size_t at = lead; at + frameBytes <= bytes.size(); at += frameBytes, ++played) {
    if (silent(at))
      ++silences;
    else if (at >= lead + frameBytes && std::memcmp(&bytes[at], &bytes[at - frameBytes], frameBytes) == 0)
      ++repeated;
  }
  const std::vector<uint8_t> heard(bytes.begin() + static_cast<ptrdiff_t>(lead),
                                   bytes.begin() + static_cast<ptrdiff_t>(lead + played * frameBytes));
  const double period = double(kvtest::ToneProgramPeriod) * double(frameBytes / 4) / FrameLength;
  const kvtest::ToneEdges edges = kvtest::CountToneEdges(heard, period);
  std::printf("tone  paced at 3x  %6d frames  %6d played  %7d edges  %5d off period  %4d played twice  %4d silent\n",
              frames, played, edges.edges, edges.offPeriod, repeated, silences);
  std::fflush(stdout);
}

// Spinning threads load the host only for the tone: they would count in the
// process's CPU time.
void RunPaced(double seconds, int threads) {
  for (Workload w : {Workload::Idle, Workload::Busy}) {
    auto m = StartMachine(w, HeadlessMachine::Audio::Disk);
    Target target;
    MakeTarget(target, 3);
    const int frames = static_cast<int>(seconds * 50);
    const double cpu0 = CpuSeconds(), wall0 = WallSeconds();
    m->RunFrames(frames);
    const double cpu = CpuSeconds() - cpu0, wall = WallSeconds() - wall0;
    std::printf("%-5s paced at 3x  %6d frames  cpu %7.3f s  wall %7.3f s  %5.1f %% of one core\n", Name(w), frames,
                cpu, wall, 100 * cpu / wall);
    std::fflush(stdout);
    DropTarget();
  }
  std::atomic<bool> stop{false};
  std::vector<std::thread> load;
  for (int i = 0; i < threads; ++i)
    load.emplace_back([&stop] {
      volatile uint64_t spin = 0;
      while (!stop.load(std::memory_order_relaxed))
        spin = spin + 1;
    });
  if (threads)
    std::printf("%d threads spinning\n", threads);
  RunPacedTone(seconds);
  stop = true;
  for (std::thread &t : load)
    t.join();
}

// ---- The guard files ----

std::FILE *AudioOut = nullptr;

void MixAndRecord() {
  MixSound();
  if (AudioOut)
    std::fwrite(BeeperFrame, 1, AudioFrameBytes.load(), AudioOut);
}

uint64_t Fnv(const void *data, size_t n, uint64_t h = 1469598103934665603ull) {
  const auto *p = static_cast<const uint8_t *>(data);
  for (size_t i = 0; i < n; ++i)
    h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::FILE *Open(const std::string &path) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
  return f;
}

void WriteGuardFiles(const std::string &dir, int frames) {
  struct Pass {
    int scale;
    bool scanlines, antiFlick;
  };
  const Pass passes[] = {{3, false, false}, {2, true, false}, {1, false, true}};
  for (Workload w : {Workload::Idle, Workload::Busy}) {
    const std::string base = dir + "/" + Name(w);
    std::FILE *pictures = Open(base + ".pictures");
    for (const Pass &pass : passes) {
      auto m = StartMachine(w, HeadlessMachine::Audio::NoSound);
      const bool first = &pass == &passes[0];
      if (first) {
        AudioOut = Open(base + ".audio");
        MixerCallback = MixAndRecord;
      }
      const uint8_t scanlines = ScanlinesOn, level = ScanlineLevel;
      ScanlinesOn = pass.scanlines ? 1 : 0;
      ScanlineLevel = 2;
      Target target;
      MakeTarget(target, pass.scale);
      PresentBitmapHook = nullptr;
      for (int f = 0; f < frames; ++f) {
        if (f == frames / 3)
          AntiFlickOn = pass.antiFlick ? 1 : 0;
        m->RunFrames(1);
        std::fprintf(pictures, "%d %d %016llx\n", pass.scale, f,
                     static_cast<unsigned long long>(Fnv(target.screen.data(), target.screen.size() * 4)));
      }
      if (first) {
        std::fwrite(target.screen.data(), 4, target.screen.size(), pictures);
        MixerCallback = MixSound;
        std::fclose(AudioOut);
        AudioOut = nullptr;
        std::FILE *dump = Open(base + ".dump");
        if (!WriteOpsDump(dump)) {
          std::fprintf(stderr, "cannot write the dump\n");
          std::exit(1);
        }
        std::fclose(dump);
      }
      AntiFlickOn = 0;
      ScanlinesOn = scanlines;
      ScanlineLevel = level;
      DropTarget();
    }
    std::fclose(pictures);
    std::printf("%s: %d frames written to %s.*\n", Name(w), frames, base.c_str());
  }
}

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--paced") {
    RunPaced(args.size() > 1 ? std::atof(args[1].c_str()) : 10.0, args.size() > 2 ? std::atoi(args[2].c_str()) : 0);
    return 0;
  }
  if (!args.empty() && args[0] == "--busy-sna") {
    if (args.size() < 2) {
      std::fprintf(stderr, "usage: machine_speed --busy-sna FILE\n");
      return 2;
    }
    const std::vector<uint8_t> sna = kvtest::BusyProgramSna();
    std::FILE *f = Open(args[1]);
    const bool written = std::fwrite(sna.data(), 1, sna.size(), f) == sna.size();
    if (std::fclose(f) != 0 || !written) {
      std::fprintf(stderr, "cannot write %s\n", args[1].c_str());
      return 1;
    }
    return 0;
  }
  if (!args.empty() && args[0] == "--dump") {
    if (args.size() < 2) {
      std::fprintf(stderr, "usage: machine_speed --dump DIR [frames]\n");
      return 2;
    }
    WriteGuardFiles(args[1], args.size() > 2 ? std::atoi(args[2].c_str()) : 300);
    return 0;
  }
  const int frames = !args.empty() ? std::atoi(args[0].c_str()) : 1000;
  if (frames <= 0) {
    std::fprintf(stderr,
                 "usage: machine_speed [frames] | --paced [seconds [threads]] | --dump DIR [frames] | --busy-sna FILE\n");
    return 2;
  }
  const std::string only = args.size() > 1 ? args[1] : "";
  const int onlyMode = args.size() > 2 ? std::atoi(args[2].c_str()) : -1;
  for (Workload w : {Workload::Idle, Workload::Busy}) {
    if (!only.empty() && only != Name(w))
      continue;
    for (int i = 0; i < static_cast<int>(std::size(kModes)); ++i)
      if (onlyMode < 0 || onlyMode == i)
        RunMode(w, kModes[i], kModes[i].maxSpeed ? frames * 10 : frames);
  }
  return 0;
}
