// Recording of the AY register writes into PSG dump files, frame by frame.
// The AY data-port handlers append records to PsgBuffer; the frame end
// writes them and a frame marker. The dump is written as it records into a
// fresh file beside the chosen name, which takes that name when the
// recording stops (or the program ends): until then an older file of that
// name stays whole. A dump that cannot be created or written gives an
// "ERROR" box, records no more and leaves nothing behind; the emulation goes
// on. Emulation thread only (and the shutdown sequence, emulation paused).
#pragma once

#include <cstdint>
#include <string>

#include "machine/file_helpers.h"

constexpr int PsgBufferSize = 5000;       // bytes of PsgBuffer
constexpr int PsgOverflowLimit = 4000;    // more record bytes in one frame is fatal

extern uint8_t PsgRecording;              // a dump file is open and being recorded
extern ReplacementFile PsgFile;           // the dump being written
extern uint8_t PsgBuffer[PsgBufferSize];  // records not yet written
extern int32_t PsgBufferLength;           // bytes used in PsgBuffer
extern int32_t PsgFrameBytes;             // record bytes of the current frame, written or not
extern std::string StartupDir;            // current folder at start-up, with a trailing '/'

// Header forms.
enum PsgHeaderKind : uint8_t {
  PsgHeaderTrap = 0, // written by the ED F9 trap ("dump.psg")
  PsgHeaderMenu = 1, // written by the PSG menu
};

// The 16-byte header for the current ExtPsg, machine family and frame length.
void PsgBuildHeader(PsgHeaderKind kind, uint8_t header[16]);
// Appends the record of a write of value to the selected register (AYRegSelect).
void PsgAppendRecord(uint8_t reg, uint8_t value);
// Writes the buffered records to the file (while recording).
void PsgFlush();
// Frame end: records, frame marker, overflow check.
void PsgFrameEnd();
// Creates the file, writes the header and starts recording.
void PsgStart(const std::string &path, PsgHeaderKind kind);
// Writes the buffered records, checks for overflow and puts the file in
// place under its name.
void PsgStop();
// The ED F9 trap: closes a dump in progress, starts StartupDir + "dump.psg".
void PsgTrapStart();
