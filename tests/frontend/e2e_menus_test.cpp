// The text menus opened by their hotkeys on a started 48K machine running a
// program: the TR-DOS menu with a generated disk, the PSG menu recording the
// program's AY writes, the tape browser on a WAV from tape2wav. The machine
// stands while a menu is open, the sound device plays silence meanwhile, and
// the program's sound comes back when the menu closes. The device's
// callbacks are the test's own, so what it plays is the same on any host.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "frontend/renderers.h"
#include "frontend/text_menu.h"
#include "machine/frame_end.h"
#include "machine/machine_startup.h"
#include "machine/psg_recording.h"
#include "machine/sound_frame.h"
#include "machine/startup_fixture.h"
#include "media/beta_disk.h"
#include "media/beta_fixtures.h"
#include "media/tape.h"
#include "menu_script.h"
#include "sound/audio_output.h"
#include "support/driven_audio.h"

using namespace menutest;
namespace fs = std::filesystem;

namespace {

// Once a frame (after HALT): AY register 0 := a counter at 0x8030, then 40
// beeper edges about 1344 T-states apart.
const uint8_t BeepProgram[] = {
    0xFB,             // 8000 ei
    0x76,             // 8001 halt
    0x01, 0xFD, 0xFF, // ld bc,FFFD
    0xAF,             // xor a
    0xED, 0x79,       // out (c),a      ; register 0
    0x06, 0xBF,       // ld b,BF
    0x3A, 0x30, 0x80, // ld a,(8030)
    0x3C,             // inc a
    0x32, 0x30, 0x80, // ld (8030),a
    0xED, 0x79,       // out (c),a      ; its value
    0x16, 0x28,       // ld d,40
    0x7B,             // 8015 ld a,e
    0xEE, 0x10,       // xor 10
    0x5F,             // ld e,a
    0xD3, 0xFE,       // out (FE),a
    0x06, 0x64,       // ld b,100
    0x10, 0xFE,       // djnz $
    0x15,             // dec d
    0x20, 0xF3,       // jr nz,8015
    0x18, 0xDD,       // jr 8001
};
constexpr uint16_t BeepCounter = 0x8030;

// A machine past the ROM's start-up with the program running from 0x8000,
// its device's callbacks made by the test.
struct RunningMachine {
  kvtest::StartedMachine m;
  std::unique_ptr<kvtest::DrivenAudio> device;
  explicit RunningMachine(const std::vector<kvtest::IniKey> &keys = {}) : m(keys) {
    m.Start();
    device = std::make_unique<kvtest::DrivenAudio>();
    m.RunFrames(100);
    for (size_t i = 0; i < sizeof BeepProgram; ++i)
      MemWriteByte(static_cast<uint16_t>(0x8000 + i), BeepProgram[i]);
    MemWriteByte(BeepCounter, 0);
    MainCpu.PC = 0x8000;
    MainCpu.DE = 0;
    m.RunFrames(5);
    VideoScale = 2; // the menus open only where 640 x 480 fits
    StartupDir = m.dir.path().string() + "/";
    DiskSelectorDir = m.dir.path().string();
    DiskSelectorLine = 1;
    TrdosMenuDrive = 0;
  }
  ~RunningMachine() { VideoScale = 1; }
};

// What each read of a menu sees of the machine: it must not move; the sound
// device calls back meanwhile.
struct StandWatch {
  uint32_t pc = 0;
  int32_t tacts = 0;
  uint8_t counter = 0;
  bool stood = true;
  int reads = 0;
};
StandWatch Watch;
// The device's callbacks while a menu is open.
constexpr int MenuCallbacks = 8;

void WatchRead(int read) {
  if (read == 0) {
    Watch = StandWatch{MainCpu.PC, MainCpu.Tacts, MemReadByte(BeepCounter), true, 0};
    for (int i = 0; i < MenuCallbacks; ++i)
      kvtest::DrivenAudio::CallBack();
  }
  ++Watch.reads;
  Watch.stood = Watch.stood && MainCpu.PC == Watch.pc && MainCpu.Tacts == Watch.tacts &&
                MemReadByte(BeepCounter) == Watch.counter;
}

void (*AlsoOnRead)(int read) = nullptr;

// Holds the hotkey until the frame end opens the menu and the script ends;
// also is called on every read after the watch.
void OpenByHotkey(kvtest::StartedMachine &m, MenuScript &script, int vk, void (*also)(int) = nullptr) {
  AlsoOnRead = also;
  script.AfterRead = [](int read) {
    WatchRead(read);
    if (AlsoOnRead)
      AlsoOnRead(read);
  };
  HostKeyState[vk] = 0x80;
  m.RunFrames(2);
  EXPECT_TRUE(script.Finished());
  EXPECT_GT(Watch.reads, 0) << "the menu did not open";
  EXPECT_TRUE(Watch.stood) << "the machine ran while the menu was open";
}

// The counter the program had written when the last menu opened.
uint8_t CounterAtMenu() { return Watch.counter; }

std::string RowText(int row, int col, int n) {
  std::string s;
  for (int c = col; c < col + n; ++c)
    s += static_cast<char>(TextScreen[row - 1][c - 1].Ch);
  return s;
}

// The played stream cut into the device's buffers: true for a buffer that
// holds one level only.
std::vector<bool> SilentBuffers(const std::vector<uint8_t> &bytes, size_t bufferBytes) {
  std::vector<bool> silent;
  for (size_t at = 0; at + bufferBytes <= bytes.size(); at += bufferBytes) {
    bool same = true;
    for (size_t i = 4; i < bufferBytes && same; ++i)
      same = bytes[at + i] == bytes[at + i % 4];
    silent.push_back(same);
  }
  return silent;
}

// Runs of equal entries, as (silent, length).
std::vector<std::pair<bool, int>> Runs(const std::vector<bool> &v) {
  std::vector<std::pair<bool, int>> runs;
  for (bool b : v) {
    if (runs.empty() || runs.back().first != b)
      runs.emplace_back(b, 0);
    ++runs.back().second;
  }
  return runs;
}

} // namespace

// The PSG menu creates a dump under a typed name, the running program's AY
// writes reach it frame by frame, and a second visit closes it. The device
// plays silence while each menu is open and the beeper again afterwards.
TEST(E2eMenus, PsgMenuRecordsTheRunningProgramAndSoundResumes) {
  RunningMachine r({{"SOUND", "EXTPSG", "1"}});
  kvtest::StartedMachine &m = r.m;
  ASSERT_EQ(ExtPsg, 1);
  {
    MenuScript script;
    script.Press(VkEnter).Type("RUN").Press(VkEnter).Press(VkEsc);
    OpenByHotkey(m, script, VkF(3));
  }
  ASSERT_EQ(PsgRecording, 1);
  const uint8_t first = static_cast<uint8_t>(CounterAtMenu() + 1);
  m.RunFrames(10);
  {
    MenuScript script;
    script.Press(VkDown).Press(VkEnter).Press(VkEsc);
    OpenByHotkey(m, script, VkF(3));
  }
  EXPECT_EQ(PsgRecording, 0);
  const uint8_t last = CounterAtMenu();
  m.RunFrames(10); // the beeper plays again

  // Header: the extended form with the 48K frame length, 69888 = 0x011100.
  const std::vector<uint8_t> dump = kvtest::ReadFileBytes(m.dir / "RUN.psg");
  ASSERT_GE(dump.size(), 16u);
  EXPECT_EQ(std::vector<uint8_t>(dump.begin(), dump.begin() + 16),
            (std::vector<uint8_t>{'E', 'P', 'S', 'G', 0x1A, 0xFF, 0x00, 0x11, 0x01, 0x00, 0, 0, 0, 0, 0, 0}));
  // Then per frame the two writes (select is not recorded: register 0 gets
  // the counter) and a five-byte frame marker.
  std::vector<uint8_t> values;
  size_t at = 16;
  int frames = 0;
  while (at + 5 <= dump.size()) {
    if (dump[at] == 0xFF) {
      EXPECT_EQ(std::vector<uint8_t>(dump.begin() + at, dump.begin() + at + 5), std::vector<uint8_t>(5, 0xFF));
      ++frames;
      at += 5;
      continue;
    }
    EXPECT_EQ(dump[at], 0) << "register at " << at;
    const uint32_t t = dump[at + 2] | dump[at + 3] << 8 | dump[at + 4] << 16;
    EXPECT_LT(t, 69888u);
    values.push_back(dump[at + 1]);
    at += 5;
  }
  EXPECT_EQ(at, dump.size());
  ASSERT_FALSE(values.empty());
  for (size_t i = 1; i < values.size(); ++i)
    EXPECT_EQ(values[i], static_cast<uint8_t>(values[i - 1] + 1));
  EXPECT_EQ(values.front(), first);
  EXPECT_EQ(values.back(), last);
  EXPECT_GE(frames, 10);

  // The played stream: sound, then a silent stretch for each visit, then
  // sound again at the end.
  std::vector<std::pair<bool, int>> runs = Runs(SilentBuffers(kvtest::DrivenAudio::Played(), AudioFrameBytes));
  while (!runs.empty() && runs.front().first) // the ROM's start-up is silent
    runs.erase(runs.begin());
  // '#' sound, '-' silence. No frame comes late, so every buffer counts:
  // each silent stretch is a menu's, all its callbacks silent.
  std::string shape;
  for (const auto &run : runs) {
    shape += run.first ? '-' : '#';
    if (run.first) {
      EXPECT_GE(run.second, MenuCallbacks) << "silent stretch " << shape.size();
    }
  }
  EXPECT_EQ(shape, "#-#-#");
}

// The TR-DOS menu inserts a generated TRD through the file selector and
// protects it; the machine runs on with the disk in; a later visit saves the
// changed image and removes the disk.
TEST(E2eMenus, TrdosMenuInsertsProtectsSavesAndRemoves) {
  RunningMachine r;
  kvtest::StartedMachine &m = r.m;
  auto trd = betatest::MakeTrd(655360, DiskType80x2);
  std::memcpy(trd.data() + 0x8F5, "RUNNING ", 8);
  kvtest::WriteFileBytes(m.dir / "disk.trd", trd);
  // Enter on drive A opens the selector: "..", the folders, then the disk
  // images, so the last line is disk.trd. Inserting it closes the menu.
  {
    MenuScript script;
    script.Press(VkEnter).Press(VkEnd).Press(VkEnter);
    OpenByHotkey(m, script, VkF(2));
  }
  ASSERT_TRUE(DriveInserted[0]);
  {
    MenuScript script;
    script.Press(VkF(6)).Press(VkEsc);
    OpenByHotkey(m, script, VkF(2));
  }
  ASSERT_TRUE(DriveInserted[0]);
  EXPECT_EQ(DriveFileName[0], (m.dir / "disk.trd").string());
  EXPECT_EQ(DriveWriteProtect[0], 1);
  EXPECT_EQ(std::memcmp(DriveImage[0].get(), trd.data(), trd.size()), 0);

  const uint8_t counter = MemReadByte(BeepCounter);
  m.RunFrames(5);
  EXPECT_EQ(MemReadByte(BeepCounter), static_cast<uint8_t>(counter + 5)) << "the program runs on";

  // A sector changed as a controller write leaves it.
  DriveImage[0][0x1000] ^= 0xFF;
  DriveModified[0] = 1;
  {
    MenuScript script;
    script.Press(VkF(6)).Press(VkF(9)).Press(VkF(4)).Press(VkEsc);
    OpenByHotkey(m, script, VkF(2));
  }
  EXPECT_FALSE(DriveInserted[0]);
  EXPECT_TRUE(DriveFileName[0].empty());
  const std::vector<uint8_t> saved = kvtest::ReadFileBytes(m.dir / "disk.trd");
  ASSERT_EQ(saved.size(), trd.size());
  trd[0x1000] ^= 0xFF;
  EXPECT_EQ(saved, trd);
  m.RunFrames(2);
}

// A WAV made by tape2wav, handed to the frame end, is listed in the tape
// browser reached through the snapshot menu; Enter marks it.
TEST(E2eMenus, TapeBrowserListsAWavFromTape2wav) {
  if (!kvtest::HaveTool("tape2wav") || !kvtest::HaveTool("zmakebas"))
    GTEST_SKIP() << "tape2wav or zmakebas is not installed";
  RunningMachine r;
  kvtest::StartedMachine &m = r.m;
  kvtest::WriteFileText(m.dir / "p.bas", "10 PRINT \"WAVE\"\n20 GO TO 10\n");
  ASSERT_EQ(0, kvtest::RunCommand("cd '" + m.dir.path().string() +
                                  "' && zmakebas -n wave -o p.tap p.bas && tape2wav -r 22050 p.tap p.wav >/dev/null"));
  FileExtUpper = ".WAV";
  PendingFile = (m.dir / "p.wav").string();
  m.RunFrames(1);
  ASSERT_EQ(SampleTapePresent, 1);
  EXPECT_EQ(SampledFileName, "p.wav");
  // A WAV is one block of the whole file's size.
  ASSERT_EQ(SampledBlockCount, 1u);
  EXPECT_EQ(SampledBlocks[1].Name, "WAVE FILE");
  EXPECT_EQ(SampledBlocks[1].Offset, 0u);
  EXPECT_EQ(SampledBlocks[1].Size, fs::file_size(m.dir / "p.wav"));
  EXPECT_EQ(SampleTapeRate, 22050u);
  SnapshotMenuItem = 1;
  TapeBlockCursor = 1;
  TapePlayOffset = 1; // nothing marked, so that Enter shows
  {
    MenuScript script;
    // Reads 0-3 move to "Browse tape", 4 opens it; read 5 is its first.
    script.Repeat(VkDown, 4).Press(VkEnter).Press(VkEnd).Press(VkEnter).Press(VkEsc);
    // The list as the browser shows it before its first key: name, offset
    // and size of each block, one line each from row 5.
    OpenByHotkey(m, script, VkF(1), [](int read) {
      if (read != 5)
        return;
      EXPECT_EQ(RowText(24, 13, 23), "TAPE FILE LOADED: p.wav");
      for (uint32_t i = 1; i <= SampledBlockCount; ++i) {
        const TapeBlockEntry &b = SampledBlocks[i];
        const int row = 4 + static_cast<int>(i);
        const std::string offset = std::to_string(b.Offset), size = std::to_string(b.Size);
        EXPECT_EQ(RowText(row, 13, static_cast<int>(b.Name.size())), b.Name) << i;
        EXPECT_EQ(RowText(row, 30, static_cast<int>(offset.size())), offset) << i;
        EXPECT_EQ(RowText(row, 42, static_cast<int>(size.size())), size) << i;
      }
    });
  }
  EXPECT_EQ(TapePlayOffset, SampledBlocks[SampledBlockCount].Offset);
  EXPECT_EQ(TapeBlockCursor, SampledBlockCount);
  m.RunFrames(2);
}
