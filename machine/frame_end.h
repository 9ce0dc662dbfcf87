// The end of a frame: the General Sound card brought to the frame end, the
// frame worker, the PSG records, and the requests the windows, hotkeys and
// menus leave for the emulation thread (open a file, a menu or a monitor,
// reset the machine). Emulation thread only. The GUI writes PendingFile and
// FileExtUpper only while the emulation is paused; the request bytes it
// raises at any time are atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// The file to open at the next frame end, and its upper-cased extension:
// ".SNA" from the windows, the last three characters ("SNA", ".SP") from the
// file selector.
extern std::string PendingFile;
extern std::string FileExtUpper;

extern std::atomic<uint8_t> SnapshotMenuRequest; // open the snapshot menu
extern std::atomic<uint8_t> PsgMenuRequest;      // open the PSG menu
extern std::atomic<uint8_t> TrdosMenuRequest;    // open the TR-DOS menu
extern std::atomic<uint8_t> ResetRequest;        // reset at the next frame end (held while HoldPc)

void EndOfFrame();
// Loads PendingFile by FileExtUpper, as the frame end and the quick menu do;
// the dotted and the three-letter forms are both known. The hand-over's
// preparation (frame restart, paging unlocked, sound reset) comes once the
// file has been found good: a refused file leaves the machine as it was.
void LoadPendingFile();
// The frame end's reset sequence: registers, latches, maps and sound state.
void PerformReset();
