/*
 * Runs two modal text-screen menus: each draws its frame once, then loops on redrawing the cursor,
 * reading a key and acting on it until a key ends it. The PSG menu hands its choice to PsgStart
 * and PsgStop; the tape browser sets TapePlayOffset for the sampled tape or releases it.
 * TapeBlockCursor keeps the browser's place between visits.
 */
#include "frontend/psg_menu.h"

#include <algorithm>

#include "frontend/builtin_menus.h"
#include "frontend/text_screen.h"
#include "machine/psg_recording.h"
#include "media/tape.h"

namespace {

constexpr int TapeListLines = 17;

std::string Padded(std::string text, size_t n) {
  // resize also cuts, so a longer text cannot run over the frame.
  text.resize(n, ' ');
  return text;
}

void CreatePsgFile() {
  std::string name;
  // Asks again until the name can be opened; an empty name ends the loop and leaves a running dump
  // alone.
  do {
    name = FileNameInput(FileNamePsg);
  } while (!name.empty() && !CanOpenFile(name));
  if (name.empty())
    return;
  // A dump still open is finished first, so its records reach its file.
  PsgStop();
  PsgStart(name, PsgHeaderMenu);
}

void DrawTapeBrowserScreen() {
  MenuBackground();
  DrawFrameBox(3, 12, 1, 57, 0x7F, 2, ' ');
  DrawFrameBox(5, 12, 17, 57, 0x7F, 2, ' ');
  PrintAt(4, 11, 0x7F, "\xCC");
  PrintAt(4, 69, 0x7F, "\xB9");
  PrintAt(3, 13, 0x20, Padded("Block N          Offset      Size", 55));
  DrawShadow(5, 12, 17, 57);
  FillTextRect(24, 1, 2, 80, 0x20, ' ');
  PrintAt(25, 4, 0x20, "F4 - Unload VOC/WAV");
  // The label takes 18 columns and the name at most 37, together the 55 inside the frame.
  PrintAt(24, 13, 0x1E, Padded("TAPE FILE LOADED: " + SampledFileName.substr(0, 37), 55));
}

} // namespace

void PsgMenu() {
  MenuBackground();
  DrawFrameBox(10, 20, 2, 40, 0x70, 1, ' ');
  DrawShadow(10, 20, 2, 40);
  PrintCentered(10, 40, 0x70, "Create  PSG  file");
  PrintCentered(11, 40, 0x70, "Close PSG file");
  int cursor = 1;
  for (;;) {
    FillTextRect(25, 1, 1, 80, 0x20, ' ');
    RecolorRect(10, 20, 2, 40, 0x70);
    RecolorRect(cursor + 9, 20, 1, 40, 0x1F);
    PresentMenuScreen();
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    if (key == 0x1B)
      return;
    if (key == 0x0D) {
      if (cursor == 1)
        CreatePsgFile();
      else
        PsgStop();
      continue;
    }
    switch (key) { // no extended test, as in the other small menus
    case 0x47: cursor = 1; break;
    case 0x4F: cursor = 2; break;
    case 0x48: cursor -= 1; break;
    case 0x50: cursor += 1; break;
    case 0x49: cursor -= 5; break;
    case 0x51: cursor += 5; break;
    default: break;
    }
    cursor = std::clamp(cursor, 1, 2);
  }
}

void DrawTapeBlockList(int cursor) {
  const int count = static_cast<int>(SampledBlockCount);
  // With no blocks the upper bound stays 1, as clamp needs its bounds in order; the rows then all
  // come out blank.
  cursor = std::clamp(cursor, 1, std::max(1, count));
  // The window moves only once the cursor passes block 17, and then keeps it on the bottom line:
  // cursor 20 lists blocks 4 to 20.
  const int first = cursor > TapeListLines ? cursor - (TapeListLines - 1) : 1;
  for (int j = 0; j < TapeListLines; ++j) {
    const int row = 5 + j, block = first + j;
    FillTextRect(row, 13, 1, 55, 0x3E, ' ');
    if (block > count)
      continue;
    // SampledBlocks is indexed from 1 here.
    const TapeBlockEntry &b = SampledBlocks[block];
    const uint8_t attr = block == cursor ? 0x3E : 0x30;
    PrintAt(row, 13, attr, b.Name);
    PrintAt(row, 30, attr, std::to_string(b.Offset));
    PrintAt(row, 42, attr, std::to_string(b.Size));
    if (block != cursor && b.Offset == TapePlayOffset)
      RecolorRect(row, 13, 1, 55, 0x4E);
  }
  PresentMenuScreen();
}

void TapeBrowser() {
  if (!SampleTapePresent || SampledBlockCount == 0)
    return;
  uint8_t saved[TextScreenBytes];
  SaveTextScreen(saved);
  DrawTapeBrowserScreen();
  const int count = static_cast<int>(SampledBlockCount);
  // The kept cursor may come from a tape with more blocks.
  int cursor = std::clamp(static_cast<int>(TapeBlockCursor), 1, count);
  for (;;) {
    DrawTapeBlockList(cursor);
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    if (key == 0x1B)
      break;
    if (key == 0x0D) {
      TapePlayOffset = SampledBlocks[cursor].Offset;
      break;
    }
    if (key == 0x3E) {
      SampleTapeRelease();
      // Leaves at once: the list must not be drawn from the released tape, and the saved screen is
      // restored below.
      break;
    }
    switch (key) { // no extended test
    case 0x48: cursor -= 1; break;
    case 0x50: cursor += 1; break;
    case 0x49: cursor -= TapeListLines; break;
    case 0x51: cursor += TapeListLines; break;
    case 0x47: cursor = 1; break;
    case 0x4F: cursor = count; break;
    default: break;
    }
    cursor = std::clamp(cursor, 1, count);
    TapeBlockCursor = static_cast<uint32_t>(cursor);
  }
  TapeBlockCursor = static_cast<uint32_t>(cursor);
  RestoreTextScreen(saved);
}
