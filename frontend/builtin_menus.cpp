/*
 * Runs two modal menus on the text screen and carries out what the user picks in the first of
 * them. Both work in the same loop: highlight the cursor's row, present the screen, wait for a
 * key, then move the cursor and clamp it to the items. SnapshotMenu acts on the emulator's global
 * settings directly and hands a chosen file back through PendingFile, with the tape flags saying
 * how it should start. QuickMenu changes no settings and just returns the number of the item.
 * Saving first asks for a name that can be written, then picks the saver by the end of that name.
 */
#include "frontend/builtin_menus.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "frontend/file_selector.h"
#include "frontend/psg_menu.h"
#include "frontend/text_screen.h"
#include "machine/audio_format.h"
#include "machine/frame_end.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "sound/ay_chip.h"

uint8_t TapeAutoStart = 0;
uint8_t TapeBoot48 = 0;
uint8_t SnapshotMenuItem = 1;
std::string SaveName;

namespace {

constexpr int SnapshotItems = 5;
const char *const SnapshotItemTexts[SnapshotItems] = {
    "Load Snapshot/Open Tape file", "Autostart tape file (128k)", "Autostart tape file (48k)", "Save Snapshot",
    "Browse tape",
};
const char *const QuickItemTexts[5] = {
    "Snapshot menu", "PSG menu", "TR-DOS menu", "Generate NMI (Magic)", "Generate NMI (simple)",
};
// Stereo layouts by the chip's layout number 1..3.
const char *const LayoutNames[4] = {"None", "ABC", "ACB", "BAC"};

// The savers by the last three characters of the name; other spellings save nothing.
struct SaverRow {
  // Only these two spellings are compared, so a name ending in "Sna" matches no row and nothing is
  // written.
  const char *Lower, *Upper;
  void (*Save)(const std::string &);
};
// The savers report their own errors; what they return is not needed here.
const SaverRow Savers[] = {
    {"z80", "Z80", [](const std::string &n) { SaveZ80(n, false); }},
    {"slt", "SLT", [](const std::string &n) { SaveZ80(n, SltMode != 0); }},
    {"sna", "SNA", [](const std::string &n) { SaveSNA(n); }},
    {"prg", "PRG", [](const std::string &n) { SavePRG(n); }},
    {"ach", "ACH", [](const std::string &n) { SaveACH(n); }},
    {"sit", "SIT", [](const std::string &n) { SaveSIT(n); }},
    {".sp", ".SP", [](const std::string &n) { SaveSP(n); }},
};

// The test looks at three characters and not at a dot, which is why the two-letter type is listed
// as ".sp". Names under three characters return early, since the subtraction below would wrap
// around.
void SaveSnapshotByName(const std::string &name) {
  if (name.size() < 3)
    return;
  const std::string e = name.substr(name.size() - 3);
  for (const SaverRow &s : Savers)
    if (e == s.Lower || e == s.Upper) {
      s.Save(name);
      return;
    }
}

// The first chip in the layout (1..3) and kind the menu asks for.
void SetFirstChipMode(uint8_t layout, bool ym) {
  // A mode of 0 from AYModeFor leaves the chip's mode as it is, but the layout is recorded in
  // either case, so the panel shows the new choice.
  aychip &chip = AYChips[0];
  const uint8_t mode = AYModeFor(AudioFormat, LayoutNames[layout], ym);
  if (mode)
    AYSetMode(chip, mode);
  chip.StereoIndex = layout;
}

void ToggleSounDrive() {
  if (SounDriveOn) {
    SounDriveOn = 0;
    SounDriveArmed = 0;
  } else {
    SounDriveOn = 1;
    SounDriveArmed = 1;
  }
  // Done in both directions, so switching on starts from zero levels and positions and switching
  // off leaves no old level behind.
  SounDriveUsed = 0;
  std::fill(std::begin(SounDriveLevel), std::end(SounDriveLevel), 0);
  std::fill(std::begin(SounDrivePos), std::end(SounDrivePos), 0);
}

void DrawSnapshotMenuScreen() {
  MenuBackground();
  PrintAt(24, 1, 0x20, "   F4 - Joystick type   F5 - Stereo mode   F6 - Music chip   F7 - Covox On/off       ");
  PrintAt(25, 1, 0x20, "            F8 - SounDrive On/Off         F9 - TRDOS trap mode on/off           ");
  DrawFrameBox(8, 20, 5, 40, 0x70, 1, ' ');
  DrawShadow(8, 20, 5, 40);
  for (int i = 0; i < SnapshotItems; ++i)
    PrintCentered(8 + i, 40, 0x70, SnapshotItemTexts[i]);
  SettingsPanel();
}

// Runs the item; true when the menu closes.
bool RunSnapshotItem(int item) {
  // Items 2 and 3 only set flags and then share the file selector below with item 1, which arrives
  // through the default. Items 4 and 5 return false themselves, which keeps the menu open.
  switch (item) {
  case 2:
    TapeAutoStart = 1;
    break;
  case 3:
    TapeAutoStart = 1;
    TapeBoot48 = 1;
    break;
  case 4: {
    std::string name;
    // Asks again until the name can be written. An empty name ends the loop, and then nothing is
    // saved.
    do {
      name = FileNameInput(FileNameSnapshot);
    } while (!name.empty() && !CanOpenFile(name));
    SaveName = name;
    if (!name.empty())
      SaveSnapshotByName(name);
    return false;
  }
  case 5:
    if (SampleTapePresent)
      TapeBrowser();
    return false;
  default:
    break;
  }
  FileFilterKind = FilterSnapshots;
  FileSelector(1);
  // A selector left without a choice keeps PendingFile empty, so the menu stays open and is
  // redrawn by the caller.
  return !PendingFile.empty();
}

} // namespace

bool CanOpenFile(const std::string &name) {
  if (name.empty())
    return false;
  // An existing file is opened for writing without truncating it; a new one
  // is made and removed again. A pipe without a reader fails at once.
  int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    ::close(fd);
    return true;
  }
  // Only a missing file is worth a try at creating it. Other failures, such as a directory of that
  // name or a lack of permission, mean the name cannot be used.
  if (errno != ENOENT)
    return false;
  // O_EXCL makes the open fail if the file has appeared since the first attempt. The unlink below
  // therefore removes only a file that this call has just made, never somebody's data.
  fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0)
    return false;
  ::close(fd);
  ::unlink(name.c_str());
  return true;
}

// Reads the live settings at each call, so a key handler only has to change a setting and call
// this. JoyType is masked to 0..3 and a StereoIndex above 3 is shown as "None", which keeps both
// table lookups in range.
void SettingsPanel() {
  static const char *const Joysticks[4] = {"Cursor    ", "Kempston  ", "Sinclair 1", "Sinclair 2"};
  const aychip &chip = AYChips[0];
  DrawFrameBox(16, 26, 6, 28, 0x5A, 1, ' ');
  const std::string values[6] = {
      Joysticks[JoyType & 3],
      LayoutNames[chip.StereoIndex <= 3 ? chip.StereoIndex : 0],
      chip.YMSelected ? "YM" : "AY",
      CovoxOn ? "On " : "Off",
      SounDriveOn ? "On " : "Off",
      TrdosTrap ? "On " : "Off",
  };
  static const char *const Labels[6] = {"Joystick    :", "AY/YM Stereo:", "Music chip  :",
                                        "Covox       :", "SounDrive   :", "TRDOS traps :"};
  for (int i = 0; i < 6; ++i) {
    PrintAt(16 + i, 28, 0x5A, Labels[i]);
    PrintAt(16 + i, 42, 0x5A, values[i]);
  }
  PresentMenuScreen();
}

void SnapshotMenu() {
  TapeBoot48 = 0;
  TapeAutoStart = 0;
  // Cleared before the first key is read, because the caller tells a chosen file from Esc by
  // whether this is empty.
  PendingFile.clear();
  SaveName.clear();
  DrawSnapshotMenuScreen();
  for (;;) {
    RecolorRect(8, 20, 5, 40, 0x70);
    // Items count from 1 and the box starts at row 8, so item 1 is on row 8 and item 5 on row 12.
    RecolorRect(SnapshotMenuItem + 7, 20, 1, 40, 0x1F);
    PresentMenuScreen();
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    // A signed copy, as the cursor may pass the ends before it is clamped: Page Up on item 2 gives
    // -3, which becomes 1. In the byte SnapshotMenuItem it would wrap to 253 and end up at 5.
    int item = SnapshotMenuItem;
    bool panel = false;
    if (key == 0x0D) {
      if (RunSnapshotItem(item))
        return;
      // The item may have drawn its own screens over the menu, so the whole of it is drawn again.
      DrawSnapshotMenuScreen();
      continue;
    }
    if (key == 0x1B)
      return;
    // Down and the F-keys are taken without the extended test (so P, A, B
    // and C act too), as the menu always has.
    if (ext && key == 0x48)
      item -= 1;
    else if (ext && key == 0x49)
      item -= 5;
    else if (key == 0x50)
      item += 1;
    else if (ext && key == 0x51)
      item += 5;
    else if (ext && key == 0x47)
      item = 1;
    else if (ext && key == 0x4F)
      item = SnapshotItems;
    else if (key == 0x3E) {
      JoyType = static_cast<uint8_t>((JoyType + 1) & 3);
      panel = true;
    } else if (key == 0x3F || key == 0x40) {
      aychip &chip = AYChips[0];
      // With no layout chosen (0) neither key changes the chip. Otherwise F5 goes round 1, 2, 3, 1
      // (3 % 3 + 1 = 1) and keeps the chip kind, while F6 swaps the kind and keeps the layout.
      if (chip.StereoIndex != 0 && chip.StereoIndex <= 3) {
        if (key == 0x3F)
          SetFirstChipMode(static_cast<uint8_t>(chip.StereoIndex % 3 + 1), chip.YMSelected != 0);
        else
          SetFirstChipMode(chip.StereoIndex, chip.YMSelected == 0);
      }
      panel = true;
    } else if (key == 0x41) {
      CovoxOn = !CovoxOn;
      panel = true;
    } else if (key == 0x42) {
      ToggleSounDrive();
      panel = true;
    } else if (key == 0x43) {
      TrdosTrap = !TrdosTrap;
      ApplyTrdosTrap(TrdosTrap != 0, true);
      panel = true;
    }
    SnapshotMenuItem = static_cast<uint8_t>(std::clamp(item, 1, SnapshotItems));
    if (panel)
      SettingsPanel();
  }
}

// Draws over whatever is on the screen, so the old contents are saved first. Enter and Esc both
// leave by break, never by return, so that the restore at the end is reached.
uint8_t QuickMenu() {
  uint8_t saved[TextScreenBytes];
  SaveTextScreen(saved);
  DrawFrameBox(10, 20, 5, 40, 0x70, 1, ' ');
  DrawShadow(10, 20, 5, 40);
  for (int i = 0; i < 5; ++i)
    PrintCentered(10 + i, 40, 0x70, QuickItemTexts[i]);
  int cursor = 1;
  // Stays 255 unless Enter replaces it with the cursor, which is within 1..5, so Esc cannot be
  // mistaken for an item.
  uint8_t result = 255;
  for (;;) {
    RecolorRect(10, 20, 5, 40, 0x70);
    RecolorRect(cursor + 9, 20, 1, 40, 0x1F);
    PresentMenuScreen();
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    if (key == 0x0D) {
      result = static_cast<uint8_t>(cursor);
      break;
    }
    if (key == 0x1B)
      break;
    // No extended test: G, H, I, O, P and Q move the cursor too.
    switch (key) {
    case 0x47: cursor = 1; break;
    case 0x4F: cursor = 5; break;
    case 0x48: cursor -= 1; break;
    case 0x50: cursor += 1; break;
    // Ten is more than the menu's length, so the clamp below turns both page keys into jumps to
    // the first or last item.
    case 0x49: cursor -= 10; break;
    case 0x51: cursor += 10; break;
    default: break;
    }
    cursor = std::clamp(cursor, 1, 5);
  }
  RestoreTextScreen(saved);
  return result;
}
