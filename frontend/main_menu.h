// The main window's menu bar and toolbar: the menu tree, the on/off settings
// written back to "kstv.ini" at once, the joystick mapping radio items, the
// model requests, the window openers, pause, and the tool windows following
// the main window. The file, video and sound commands live in
// frontend/file_opening.h, frontend/saving.h and frontend/video_commands.h.
// GUI thread only.
#pragma once

#include <cstdint>
#include <string>

class QAction;
class TForm1;

// Builds the menus into the window's menu bar, registers every item in
// Form1->MenuItems by its control name, hooks up the toolbar buttons and the
// window's input (frontend/key_input.h). Once, from the window's constructor.
void BuildMainMenu(TForm1 *window);
// The item of that control name; null when there is none.
QAction *MenuItem(const std::string &name);

// One on/off setting of the menus.
struct MenuToggle {
  const char *Item;    // control name of the menu item
  uint8_t *Variable;   // 0 or 1
  const char *Section; // where it is written with WriteBool
  const char *Key;
};
extern const MenuToggle MenuToggles[];
extern const int MenuToggleCount;
// Flips the setting of the named item, sets its check mark and writes it.
void ToggleSetting(const MenuToggle &toggle);

// On/off settings.
void BW512MenuClick();
void CovoxMenuClick();
void SoundDriveMenuClick();
void TSMenuClick();
void ABootMenuClick();
void TRDOSTrapsMenuClick();
void oneinstanceMenuClick();
void KJMenuClick();
void S1JMenuClick();
void S2JMenuClick();
void KMouseMenuClick();
void SwapMButtonsMenuClick();
void FlickMenuClick();

// Joystick key mappings: 0 ZX keys, 1 cursor keys + Ctrl, 2 and 3 gamepads 1 and 2.
void SelectSinclairMapping(int joystick, uint8_t mapping);
void S1_1MenuClick();
void S1_2MenuClick();
void S1_3MenuClick();
void S1_4MenuClick();
void S2_1MenuClick();
void S2_2MenuClick();
void S2_3MenuClick();
void S2_4MenuClick();

// Model requests for the emulation thread (SinclairRequest before ModelRequest).
void RequestModel(uint8_t family, uint8_t sinclairModel);
void PentagonMenuClick();
void ProfiMenuClick();
void KAY1024MenuClick();
void ScorpionMenuClick();
void Menu128KClick();
void Plus2MenuClick();
void Plus3MenuClick();
void Menu48KClick();
void Menu16KClick();

// Windows and tools.
void AboutMenuClick();
void AGBMenuClick();
// Opens the debugger window at [GUI] DEBUGWINX/DEBUGWINY (default the main
// window's left and top + 10) with the emulation and the audio paused.
void DebugMenuClick();
void MenuPaletteClick();
// Shows the border editor's zoom window, then its Creator in front.
void BorderCreatorMenuItemClick();
void BorderToolButtonClick();
void PLogStartClick();
void PLogStopClick();
void MLogStartClick();
void MLogStopClick();
void ResetToolButtonClick();
void PauseToolButtonClick();
void TRDOSToolButtonClick();
void ExitMenuClick();

// The pause command, shared by the toolbar button and the Pause key. It holds
// one pause of its own and releases only that one, so it never resumes a
// machine that another window holds paused. The emulation is paused before
// the audio device, and the audio resumes once nothing holds a pause.
// setImage: the button shows 28 (running) or 29 (paused).
void TogglePause(bool setImage);
extern bool PauseCommandHeld;  // the pause command holds its pause
extern int PauseButtonImage;   // image index of the pause button: 28 or 29

// The main window moved or was resized: the tool windows follow it.
void FormChangeBounds();
// The main window became active: the shown tool windows come to the front,
// raised in turn (list chooser, gamepad configuration, cheats, About,
// debugger, Border Zoom, Border Creator); the keyboard stays with the main
// window.
void FormActivate();

// Ends the program with the exit code; EndProgram unless a test replaces it.
extern void (*ProgramExit)(int code);

// The recent-file entries of the File menu, rebuilt from RecentFiles.
void RebuildRecentMenu();
