// Machine start-up: the whole emulated machine built once at program start,
// on the GUI thread before the emulation thread exists; the run's private
// temporary folder; the folders the file selector and the savers start from;
// the drive and clock helpers of the file selector and the screenshots.
#pragma once

#include <cstdint>
#include <string>

extern std::string SnapshotSelectorDir; // folder the snapshot selector lists; ends in "/" or is empty
extern std::string DiskSelectorDir;     // folder the disk selector lists
extern std::string SaveDir;             // folder snapshots are saved to
extern std::string InitialDir;          // the current folder at start-up, without a trailing "/"
extern std::string StartDir;            // the current folder once the settings are read, with "/"
// The run's private temporary folder (mode 0700, made by CreateTempDir and
// removed at exit, with no trailing "/"); empty while there is none.
extern std::string TempDir;

constexpr int WorkBufferBytes = 65536;
constexpr int FrameSurfaceBytes = 614416;
extern uint8_t *WorkBuffer;   // 64 KB scratch block of the loaders and traps; first 16 bytes cleared
extern uint8_t *FrameSurface; // FrameSurfaceBytes kept for the program's life

// Buffers, start values, settings and ROMs, audio, memory map, the command
// line's files, palette, keyboard layout, timing tables, opcode handlers and
// beam tables, in that order. Expects ProgramDir and SettingsIni in place.
void EmulatorInit();

// Makes TempDir under $TMPDIR (else /tmp) unless it exists, and has it removed
// at exit; false when no folder could be made (TempDir stays empty).
bool CreateTempDir();
// Removes TempDir with everything in it and empties it.
void RemoveTempDir();

// The drive of the current folder, 1-based: one pseudo-drive per mounted
// volume, numbered as the file selector's drive list ("/" is drive 1).
uint8_t CurrentDirDrive();
// The file selector tells of a drive change; there is nothing to do here.
void SelectDrive(uint8_t drive);

// A reading of the local clock.
struct LocalClockTime {
  int Year;   // e.g. 2014
  int Month;  // 1-12
  int Day;    // 1-31
  int Hour;   // 0-23
  int Minute;
  int Second;
  int Millisecond; // 0-999
};
// Where the date and time texts take the time from: the host's local time
// unless a test installs a fixed one.
using LocalClockSource = LocalClockTime (*)();
extern LocalClockSource LocalClock;
LocalClockTime ReadLocalClock();

// Format letters: yyyy / yy year, m / mm month (minutes right after an hour),
// d / dd day, h / hh hour, n / nn minute, s / ss second, z / zzz
// milliseconds; text in quotes is copied, any other character is kept.
std::string FormatClockText(const std::string &format, const LocalClockTime &t);
// Text := today's date, or the time of day, formatted.
void FormatDateText(const std::string &format, std::string &text);
void FormatTimeText(const std::string &format, std::string &text);
