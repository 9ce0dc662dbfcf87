/*
 * Brings the emulator up to a machine ready to run, and looks after the temporary folder and the
 * clock text. EmulatorInit is one ordered sequence: start values come first so that the settings
 * can replace them, the model's memory map stands before the command line is parsed, and sizes
 * derived from the audio format and frame length follow once both are set. The temporary folder
 * lives from CreateTempDir to RemoveTempDir, which also runs at exit. Date and time text both go
 * through the LocalClock pointer into FormatClockText.
 */
#include "machine/machine_startup.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <vector>

#include "cpu/flag_tables.h"
#include "cpu/opcode_tables.h"
#include "cpu/z80_core.h"
#include "cpu/z80_op_names.h"
#include "frontend/file_selector.h"
#include "frontend/gamepads.h"
#include "frontend/keyboard_bindings.h"
#include "frontend/text_screen.h"
#include "machine/audio_format.h"
#include "machine/beam_capture.h"
#include "machine/beeper_writers.h"
#include "machine/cmos_clock.h"
#include "machine/command_line.h"
#include "machine/frame_loop.h"
#include "machine/ide_disk.h"
#include "machine/kempston_mouse.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/model_switch.h"
#include "machine/paging_ports.h"
#include "machine/palette_file.h"
#include "machine/port_bus.h"
#include "machine/psg_recording.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/zip_extract.h"
#include "sound/audio_output.h"
#include "sound/ay_chip.h"
#include "sound/general_sound.h"

namespace fs = std::filesystem;

std::string SnapshotSelectorDir;
std::string DiskSelectorDir;
std::string SaveDir;
std::string InitialDir;
std::string StartDir;
std::string TempDir;
uint8_t *WorkBuffer = nullptr;
uint8_t *FrameSurface = nullptr;
// Date and time text read the clock through this pointer, so pointing it at another function
// changes both at once.
LocalClockSource LocalClock = ReadLocalClock;

namespace {

std::string CurrentFolder() {
  std::error_code ec;
  const fs::path p = fs::current_path(ec);
  return ec ? std::string() : p.string();
}

// An empty name stays empty: adding the slash would turn a failed folder lookup into the root
// folder.
std::string WithSlash(const std::string &dir) { return dir.empty() || dir.back() == '/' ? dir : dir + "/"; }

// The start values that hold where no setting changes them.
void SetStartValues() {
  IdeRegs.Status = IdeStatusReady;
  IdeRegs.Command = 0xFF;
  GSMemSize = 128;
  CacheSize = 16;
  PagedWindow = 3;
  CmosIndex = 63;
  SnapshotSelectorLine = 1;
  DiskSelectorLine = 1;
  FileFilterKind = 1;
  for (int32_t &c : DriveLastCylinder)
    c = 79;
  ProfiBanks[0] = 1;
  BorderColour = 7;
  // Replaces the whole register set, so the interrupt mode has to be set after it.
  MainCpu = Z80Regs{};
  MainCpu.IM = 1;
}

void OpenHardDisk() {
  if (HddOn && MachineFamily == FamilyKay1024 && !RealHdd)
    HddOpenImages();
}

void ClearInputAndSound() {
  ExitRequest = 0;
  PendingFile.clear();
  FileExtUpper.clear();
  SetBorderColour(BorderColour);
  // A key reads as 0 while pressed, so all ones means no key is down.
  for (uint8_t &row : KeyMatrix)
    row = 0xFF;
  BeeperHighSince = -1;
  MicHighSince = -1;
  ResetSoundFrame();
  CovoxLevel = 0;
  CovoxSamplePos = 0;
  for (int i = 0; i < 4; ++i) {
    SounDriveLevel[i] = 0;
    SounDrivePos[i] = 0;
  }
}

} // namespace

void EmulatorInit() {
  // A failure here does not stop the start; the ZIP code is just not given this folder.
  if (CreateTempDir())
    SetZipTempFolder(TempDir);
  BuildGlyphBitTable();
  // Text files are read in binary, so 0x1A never ends one.
  SetStartValues();
  CreateCmosFileIfMissing();
  BuildFlagTables();
  for (aychip &chip : AYChips)
    AYReset(chip);
  AYChips[0].IsYM = AYChips[0].YMSelected = 0;
  WDReset();
  InitialDir = CurrentFolder();
  StartupDir = WithSlash(InitialDir);
  // Allocated once and kept, so a repeated call clears only the first 16 bytes again.
  if (!WorkBuffer)
    WorkBuffer = new uint8_t[WorkBufferBytes]();
  std::memset(WorkBuffer, 0, 16);

  // The card's tables first: the settings install its page handler.
  GSInit();
  LoadSettings();
  GSInstallPageHandler(GSMemSize);
  GamepadInit();
  // NOSOUND opens no device; a device that cannot be opened leaves the
  // frame worker to pace by the clock.
  if (!NoSound)
    OpenAudio(SampleRate);
  if (!AudioDeviceOpen)
    AudioRingStart(); // as an opened device starts it
  // Any other rate falls back to the 44100 row; 48000 would too.
  AudioFormat = SampleRate == 113700 ? AudioFormat113700 : SampleRate == 88200 ? AudioFormat88200 : AudioFormat44100;
  SetAudioBufferSizes();
  SetModelMap();
  // Files named on the command line land on the freshly mapped machine.
  ParseCommandLine();
  LoadPalette(0);
  LoadKeyboardConfig();
  if (GSEnabled)
    GSSoundInit(static_cast<uint32_t>(AudioFormatRow(AudioFormat).Samples));
  if (MachineFamily != FamilyPentagon)
    RomDiskLoaded = 0;
  if (MachineFamily == FamilyScorpion)
    SplitScorpionRom(ScorpionRomBank);
  OpenHardDisk();
  FrameLength = ModelFrameLength();
  GSPeriodTacts = static_cast<uint32_t>(3 * FrameLength);
  ApplyTrdosTrap(TrdosTrap != 0, false);
  // The index of the frame's last sample: 882 samples give 881.
  SamplesPerFrameM1 = AudioFormatRow(AudioFormat).Samples - 1;
  ResetSoundFrame();

  // Asked for again instead of reusing InitialDir, so a change of working folder during the steps
  // above counts.
  const std::string here = WithSlash(CurrentFolder());
  StartDir = here;
  SnapshotSelectorDir = here;
  SaveDir = here;
  DiskSelectorDir = StartDir;
  ClearInputAndSound();

  // FB is EI, after which the Z80 accepts no maskable interrupt until the next instruction has
  // run; hence its own handler.
  Z80OpMain[0xFB] = Z80OpEiDelayed;
  if (PsgTrapOn)
    InstallPsgTraps();
  SetFrameBufferSizes();
  MixerCallback = MixSound;
  // Sample index, both chips' AY steps, TactsPerSample and the line times.
  RebuildFrameTables();
  ResetAY();
  MouseCaptured = 1;
  if (MaxSpeed) {
    CovoxOn = 0;
    SounDriveArmed = 0;
  }
  if (!FrameSurface)
    FrameSurface = new uint8_t[FrameSurfaceBytes]();
  BuildTactCostTable();
  GSRomCheck();
  InstallTimedHandlers();
  BuildBeamTables();
}

// Calling it again is harmless while the folder exists; if the folder has vanished, a new one is
// made.
bool CreateTempDir() {
  std::error_code ec;
  if (!TempDir.empty() && fs::is_directory(TempDir, ec))
    return true;
  const char *base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrivane-XXXXXX";
  // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer ending
  // in NUL.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkdtemp makes the folder with mode 0700.
  if (!mkdtemp(name.data())) {
    TempDir.clear();
    return false;
  }
  TempDir = name.data();
  // The static registers the handler once, however many folders are made. It is registered after
  // TempDir was constructed, so at exit it runs before that string is destroyed.
  static const bool removedAtExit = std::atexit(RemoveTempDir) == 0;
  (void)removedAtExit;
  return true;
}

void RemoveTempDir() {
  if (TempDir.empty())
    return;
  // The ZIP code must not keep the name of a folder about to be deleted.
  if (ZipTempFolder() == TempDir)
    SetZipTempFolder("");
  std::error_code ec;
  fs::remove_all(TempDir, ec); // links inside are removed, never followed
  // With the name gone a second call returns at once, and CreateTempDir starts afresh.
  TempDir.clear();
}

uint8_t CurrentDirDrive() {
  ScanDrives();
  return static_cast<uint8_t>(CurrentDriveNumber(CurrentFolder()));
}

void SelectDrive(uint8_t) {}

LocalClockTime ReadLocalClock() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t secs = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&secs, &tm);
  // Taken from the same reading as the seconds, so the two cannot come from different moments.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms)};
}

// Runs of the letters y m d h n s z, in either case, become numbers, quoted text is copied, and
// other characters pass through. For 5 March 2024, 09:07:02, "dd.mm.yyyy hh:mm:ss" gives
// "05.03.2024 09:07:02": the first mm is the month, the second follows hh and is the minutes.
std::string FormatClockText(const std::string &format, const LocalClockTime &t) {
  // Pads with zeros but never cuts: 7 in two digits is "07", 123 stays "123".
  auto number = [](int value, int digits) {
    std::string s = std::to_string(value);
    while (static_cast<int>(s.size()) < digits)
      s.insert(s.begin(), '0');
    return s;
  };
  std::string out;
  bool afterHour = false; // an m run right after an hour run is minutes
  for (size_t i = 0; i < format.size();) {
    const char c = format[i];
    if (c == '"' || c == '\'') {
      // A quote without a partner makes the rest of the format literal text.
      const size_t end = format.find(c, i + 1);
      const size_t stop = end == std::string::npos ? format.size() : end;
      out.append(format, i + 1, stop - i - 1);
      i = stop == format.size() ? stop : stop + 1;
      continue;
    }
    const char lower = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    size_t run = 1;
    while (i + run < format.size() && (format[i + run] | 0x20) == lower && std::strchr("ymdhnsz", lower))
      ++run;
    const bool two = run >= 2;
    switch (lower) {
    case 'y': out += run <= 2 ? number(t.Year % 100, 2) : number(t.Year, 4); break;
    case 'm': out += number(afterHour ? t.Minute : t.Month, two ? 2 : 1); break;
    case 'd': out += number(t.Day, two ? 2 : 1); break;
    case 'h': out += number(t.Hour, two ? 2 : 1); break;
    case 'n': out += number(t.Minute, two ? 2 : 1); break;
    case 's': out += number(t.Second, two ? 2 : 1); break;
    case 'z': out += number(t.Millisecond, two ? 3 : 1); break;
    default: out += c; break;
    }
    // Separators leave the flag alone, so the colon in "hh:mm" does not break the link. strchr
    // also finds the NUL that ends its list, hence the second test.
    if (std::strchr("ymdhnsz", lower) && lower != '\0')
      afterHour = lower == 'h';
    i += run;
  }
  return out;
}

void FormatDateText(const std::string &format, std::string &text) { text = FormatClockText(format, LocalClock()); }

void FormatTimeText(const std::string &format, std::string &text) { text = FormatClockText(format, LocalClock()); }
