// The main window's menu tree, toolbar and the commands that are not file,
// video or sound commands.
#include "frontend/main_menu.h"

#include <SDL.h>

#include <vector>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include "border/border_creator.h"
#include "border/border_editor.h"
#include "border/border_zoom.h"
#include "debugger/debugger_window.h"
#include "debugger/mem_log.h"
#include "debugger/port_log.h"
#include "frontend/about_window.h"
#include "frontend/cheats_window.h"
#include "frontend/emulation_thread.h"
#include "frontend/file_opening.h"
#include "frontend/gamepad_window.h"
#include "frontend/gamepads.h"
#include "frontend/key_input.h"
#include "frontend/list_chooser.h"
#include "frontend/main_window.h"
#include "frontend/outside_assembler.h"
#include "frontend/recent_files.h"
#include "frontend/saving.h"
#include "frontend/single_instance.h"
#include "frontend/video_commands.h"
#include "machine/frame_worker.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/port_bus.h"
#include "machine/settings.h"
#include "machine/sound_frame.h"

// BuildMainMenu walks kMenuTree once to make the menu bar and files each action by name in the
// window's MenuItems, where MenuItem and SetCheck find it later. A click ends in a plain function
// that flips a byte described in MenuToggles, selects a joystick mapping, posts a model request or
// opens a window. Settings shared with the emulation thread are changed while it is paused, and
// the check mark and the settings file follow from the new value. The toolbar buttons must exist
// before BuildMainMenu runs, because it finds them by object name.
bool PauseCommandHeld = false;
// 28 stands for the running state and 29 for the paused one; ShowPauseImage turns 28 into the text
// "Pause" and other values into "Run".
int PauseButtonImage = 28;
// ExitMenuClick leaves through this pointer, so the exit action can be replaced without touching
// the menu table.
void (*ProgramExit)(int) = EndProgram;

namespace {

// The tables hold functions without parameters, so each drive needs its own wrapper; 0 to 3 stand
// for A to D.
void FileDriveALoadMenuClick() { OpenWithDialog(0); }
void FileDriveBLoadMenuClick() { OpenWithDialog(1); }
void FileDriveCLoadMenuClick() { OpenWithDialog(2); }
void FileDriveDLoadMenuClick() { OpenWithDialog(3); }
void FileDriveAEjectMenuClick() { EjectDisk(0); }
void FileDriveBEjectMenuClick() { EjectDisk(1); }
void FileDriveCEjectMenuClick() { EjectDisk(2); }
void FileDriveDEjectMenuClick() { EjectDisk(3); }

// Each flag is one bit, so they combine: a model item has Checkable | Model, which is 17.
enum MenuFlags : uint8_t {
  Checkable = 1,
  Hidden = 2,
  Disabled = 4, // its window is not built yet
  Submenu = 8,
  Model = 16, // the check marks follow the model switch, not the click
};

struct MenuSpec {
  // The parent must be an earlier row with the Submenu flag. BuildMainMenu looks it up with
  // menus[], which gives a null menu for a name not met yet.
  const char *Parent; // control name of the menu it sits in; null: the menu bar
  const char *Name;
  const char *Caption;
  // Null leaves the action unconnected, as for the submenus, which only open.
  void (*Click)();
  uint8_t Flags;
};

// The menu tree in display order; a parent comes before its items.
const MenuSpec kMenuTree[] = {
    {nullptr, "FileMenu", "File", nullptr, Submenu},
    {"FileMenu", "MenuItem2", "Open snapshot/tape", OpenSnapshotCommand, 0},
    {"FileMenu", "SaveSnaphotMenu", "Save snaphot", SaveSnapshotCommand, 0},
    {"FileMenu", "FileDriveAMenu", "TRDOS Drive A:", nullptr, Submenu},
    {"FileDriveAMenu", "FileDriveALoadMenu", "Load", FileDriveALoadMenuClick, 0},
    {"FileDriveAMenu", "FileDriveAEjectMenu", "Eject", FileDriveAEjectMenuClick, 0},
    {"FileMenu", "FileDriveBMenu", "TRDOS Drive B:", nullptr, Submenu},
    {"FileDriveBMenu", "FileDriveBLoadMenu", "Load", FileDriveBLoadMenuClick, 0},
    {"FileDriveBMenu", "FileDriveBEjectMenu", "Eject", FileDriveBEjectMenuClick, 0},
    {"FileMenu", "FileDriveCMenu", "TRDOS Drive C:", nullptr, Submenu},
    {"FileDriveCMenu", "FileDriveCLoadMenu", "Load", FileDriveCLoadMenuClick, 0},
    {"FileDriveCMenu", "FileDriveCEjectMenu", "Eject", FileDriveCEjectMenuClick, 0},
    {"FileMenu", "FileDriveDMenu", "TRDOS Drive D:", nullptr, Submenu},
    {"FileDriveDMenu", "FileDriveDLoadMenu", "Load", FileDriveDLoadMenuClick, 0},
    {"FileDriveDMenu", "FileDriveDEjectMenu", "Eject", FileDriveDEjectMenuClick, 0},
    {"FileMenu", "SaveScreenshotMenu", "Save Screenshot", SaveScreenshotCommand, 0},
    {"FileMenu", "ExitMenu", "Exit", ExitMenuClick, 0},

    {nullptr, "OptionsMenu", "Options", nullptr, Submenu},
    {"OptionsMenu", "ModelMenu", "Model", nullptr, Submenu},
    {"ModelMenu", "PentagonMenu", "Pentagon", PentagonMenuClick, Checkable | Model},
    {"ModelMenu", "ProfiMenu", "Profi", ProfiMenuClick, Checkable | Model},
    {"ModelMenu", "KAY1024Menu", "KAY1024", KAY1024MenuClick, Checkable | Model},
    {"ModelMenu", "ScorpionMenu", "Scorpion", ScorpionMenuClick, Checkable | Model},
    {"ModelMenu", "Menu16K", "16K", Menu16KClick, Checkable | Model},
    {"ModelMenu", "Menu48K", "48K", Menu48KClick, Checkable | Model},
    {"ModelMenu", "Menu128K", "128K", Menu128KClick, Checkable | Model},
    {"ModelMenu", "Plus2Menu", "+2", Plus2MenuClick, Checkable | Model},
    {"ModelMenu", "Plus3Menu", "+3", Plus3MenuClick, Checkable | Model},
    {"OptionsMenu", "ABootMenu", "Autoboot TRDOS drive A after disk is opened", ABootMenuClick, Checkable},
    {"OptionsMenu", "TRDOSTrapsMenu", "TRDOS Traps (fast but less compatible)", TRDOSTrapsMenuClick, Checkable},
    {"OptionsMenu", "BW512Menu", "512 b/w ", BW512MenuClick, Checkable},
    {"OptionsMenu", "oneinstanceMenu", "One Instance", oneinstanceMenuClick, Checkable},
    {"OptionsMenu", "ShowToolbarMenu", "Show Toolbar", ShowToolbarMenuClick, Checkable},

    {nullptr, "VideoMenu", "Video", nullptr, Submenu},
    {"VideoMenu", "Size", "Size", nullptr, Submenu},
    {"Size", "video1x", "1x", video1xClick, Checkable},
    {"Size", "video2x", "2x", video2xClick, Checkable},
    {"Size", "video3x", "3x", video3xClick, Checkable},
    {"VideoMenu", "ScanlinesMenu", "Scanlines", nullptr, Submenu},
    {"ScanlinesMenu", "Scanlines00Menu", "No Scanlines", Scanlines00MenuClick, Checkable},
    {"ScanlinesMenu", "Scanlines25Menu", "Scanlines 25%", Scanlines25MenuClick, Checkable},
    {"ScanlinesMenu", "Scanlines50Menu", "Scanlines 50%", Scanlines50MenuClick, Checkable},
    {"ScanlinesMenu", "Scanlines75Menu", "Scanlines 75%", Scanlines75MenuClick, Checkable},
    {"ScanlinesMenu", "Scanlines100Menu", "Scanlines 100%", Scanlines100MenuClick, Checkable},
    {"VideoMenu", "FlickMenu", "AntiFlick Filter", FlickMenuClick, Checkable},
    {"VideoMenu", "MenuPalette", "Choose Palette", MenuPaletteClick, 0},
    {"VideoMenu", "OpenGLMenu", "OpenGL", OpenGLMenuClick, Checkable},

    {nullptr, "SoundMenu", "Sound", nullptr, Submenu},
    {"SoundMenu", "Chiptypemenu", "Chip Type", nullptr, Submenu},
    {"Chiptypemenu", "ay_select", "AY", ay_selectClick, Checkable},
    {"Chiptypemenu", "ym_select", "YM", ym_selectClick, Checkable},
    {"SoundMenu", "StereoMenu", "Stereo Mode", nullptr, Submenu},
    {"StereoMenu", "abc_select", "ABC", abc_selectClick, Checkable},
    {"StereoMenu", "acb_select", "ACB", acb_selectClick, Checkable},
    {"StereoMenu", "bac_select", "BAC", bac_selectClick, Checkable},
    {"SoundMenu", "soundfq", "Sound Fq", nullptr, Submenu},
    {"soundfq", "f44100", "44100", f44100Click, Checkable},
    {"soundfq", "f88200", "88200", f88200Click, Checkable},
    {"soundfq", "f113700", "113700", f113700Click, Checkable},
    {"SoundMenu", "CovoxMenu", "Covox", CovoxMenuClick, Checkable},
    {"SoundMenu", "SoundDriveMenu", "Sound Drive", SoundDriveMenuClick, Checkable},
    {"SoundMenu", "TSMenu", "Turbo Sound", TSMenuClick, Checkable},

    {nullptr, "InputMenu", "Input", nullptr, Submenu},
    {"InputMenu", "KJMenu", "Kepston Joystick", KJMenuClick, Checkable},
    {"InputMenu", "S1JMenu", "Sinclair 1 Joystick", S1JMenuClick, Checkable},
    {"InputMenu", "S2JMenu", "Sinclair 2 Joystick", S2JMenuClick, Checkable},
    {"InputMenu", "Sinclair1Menu", "Sinclair 1/Kempston Joystick", nullptr, Submenu},
    {"Sinclair1Menu", "S1_1Menu", "ZX default (keys 0-6)", S1_1MenuClick, Checkable},
    {"Sinclair1Menu", "S1_2Menu", "Cursor keys + Ctrl", S1_2MenuClick, Checkable | Hidden},
    {"Sinclair1Menu", "S1_3Menu", "Gamepad1 ", S1_3MenuClick, Checkable},
    {"Sinclair1Menu", "S1_4Menu", "Gamepad2", S1_4MenuClick, Checkable},
    {"InputMenu", "Sinclair2Menu", "Sinclair 2 Joystick", nullptr, Submenu},
    {"Sinclair2Menu", "S2_1Menu", "ZX default (keys 1-5)", S2_1MenuClick, Checkable},
    {"Sinclair2Menu", "S2_2Menu", "Cursor keys + Ctrl", S2_2MenuClick, Checkable | Hidden},
    {"Sinclair2Menu", "S2_3Menu", "Gamepad1", S2_3MenuClick, Checkable},
    {"Sinclair2Menu", "S2_4Menu", "Gamepad2", S2_4MenuClick, Checkable},
    {"InputMenu", "AGBMenu", "Assign Gamepad Buttons", AGBMenuClick, 0},
    {"InputMenu", "KMouseMenu", "Kempston Mouse", KMouseMenuClick, Checkable},
    {"InputMenu", "SwapMButtonsMenu", "Swap Mouse Buttons", SwapMButtonsMenuClick, Checkable},
    {"InputMenu", "LockMouseMenu", "Lock Mouse (DoubleClick to unlock)", LockMouse, 0},

    {nullptr, "ToolsMenu", "Tools", nullptr, Submenu},
    {"ToolsMenu", "DebugMenu", "Debugger", DebugMenuClick, 0},
    {"ToolsMenu", "MenuItem1", "Compile ASM and load sna/binary", AsmToolButtonClick, 0},
    {"ToolsMenu", "BorderCreatorMenuItem", "Border Creator", BorderCreatorMenuItemClick, 0},
    {"ToolsMenu", "PLogStart", "Port log start", PLogStartClick, Hidden},
    {"ToolsMenu", "PLogStop", "Port log stop", PLogStopClick, Hidden},
    {"ToolsMenu", "MLogStart", "Mem log start", MLogStartClick, Hidden},
    {"ToolsMenu", "MLogStop", "Mem log stop", MLogStopClick, Hidden},

    {nullptr, "CheatMenu", "Cheats", CheatMenuClick, 0},

    {nullptr, "HelpMenu", "Help", nullptr, Submenu},
    {"HelpMenu", "AboutMenu", "About", AboutMenuClick, 0},
};

// Names other parts of the program use for the drive submenus.
struct MenuAlias {
  const char *Alias;
  const char *Name;
};
// An alias leads to the same QAction as the full name, so a change made through one shows through
// the other.
const MenuAlias kMenuAliases[] = {
    {"trdos_drive_a", "FileDriveAMenu"},
    {"trdos_drive_b", "FileDriveBMenu"},
    {"trdos_drive_c", "FileDriveCMenu"},
    {"trdos_drive_d", "FileDriveDMenu"},
};

struct ToolButtonSpec {
  // Must equal the button's object name in the main window; a button that is not found is skipped.
  const char *Name;
  void (*Click)(); // null: its window is not built yet
};
const ToolButtonSpec kToolButtons[] = {
    {"TRDOSToolButton", TRDOSToolButtonClick},
    {"ResetToolButton", ResetToolButtonClick},
    {"PauseToolButton", PauseToolButtonClick},
    {"AsmToolButton", AsmToolButtonClick},
    {"BorderToolButton", BorderToolButtonClick},
};

// Both menu pointers are reset when the File menu is destroyed, and RebuildRecentMenu tests this
// one before it touches anything.
QMenu *FileMenuWidget = nullptr;         // the File menu, for the recent entries
// Exactly the actions the last rebuild inserted, so the next one can take them out without
// disturbing the fixed items.
std::vector<QAction *> RecentMenuActions; // the entries and their two separators
QAction *RecentMenuBefore = nullptr;      // the item the entries stand before: Exit

// Sets the mark from code. setChecked does not emit triggered, so the item's command is not run
// again. A name with no menu item is ignored.
void SetCheck(const char *item, bool on) {
  if (QAction *a = MenuItem(item)) {
    // An action that is not checkable ignores setChecked, so this has to come first.
    a->setCheckable(true);
    a->setChecked(on);
  }
}

// Without an open settings file the change lasts only for this run.
void WriteBool(const char *section, const char *key, bool value) {
  if (SettingsIni)
    SettingsIni->WriteBool(section, key, value);
}

// The image number is recorded even when there is no window or button to show it.
void ShowPauseImage(int image) {
  PauseButtonImage = image;
  if (!Form1)
    return;
  if (auto *button = Form1->findChild<QToolButton *>("PauseToolButton"))
    button->setText(image == 28 ? "Pause" : "Run");
}

// Finds the table row by control name. A name that is not in the table yields the first row,
// BW512Menu, so the names passed by the handlers have to match MenuToggles letter for letter.
const MenuToggle &ToggleOf(const char *item) {
  for (int i = 0; i < MenuToggleCount; ++i)
    if (std::string(MenuToggles[i].Item) == item)
      return MenuToggles[i];
  return MenuToggles[0];
}

// Runs fn with the emulation paused: the logs' tables belong to the emulation thread.
template <typename Fn> void Paused(Fn fn) {
  // fn runs on the calling thread between the two calls and must have finished with the shared
  // data when it returns.
  PauseEmulation();
  fn();
  ResumeEmulation();
}

} // namespace

// Each row ties a menu item to its byte and to the section and key it is saved under. A new switch
// needs a row here, a row in kMenuTree with the same name, and a click function that passes that
// name to ToggleOf. Order matters only for the first row, which ToggleOf falls back on.
const MenuToggle MenuToggles[] = {
    {"BW512Menu", &Eff7Mono512, "ZXDEVICES", "EFF7_512BW"},
    {"CovoxMenu", &CovoxOn, "SOUND", "COVOX"},
    {"SoundDriveMenu", &SounDriveOn, "SOUND", "S_DRIVE"},
    {"TSMenu", &TurboSound, "SOUND", "TURBO_SOUND"},
    {"ABootMenu", &TrdosAutoBoot, "TRDOS", "AUTOBOOT"},
    {"TRDOSTrapsMenu", &TrdosTrap, "TRDOS", "TRDOSTRAP"},
    {"oneinstanceMenu", &OneInstance, "GUI", "ONEINSTANCE"},
    {"KJMenu", &KempstonJoy, "JOYSTICK", "KEMPSTON"},
    {"S1JMenu", &Sinclair1Joy, "JOYSTICK", "SINCLAIR1JOY"},
    {"S2JMenu", &Sinclair2Joy, "JOYSTICK", "SINCLAIR2JOY"},
    {"KMouseMenu", &KMouseOn, "MOUSE", "KMOUSE"},
    {"SwapMButtonsMenu", &MouseSwap, "MOUSE", "M_SWAP"},
    {"FlickMenu", &FlickDetect, "VIDEO", "FLICKDETECT"},
};
const int MenuToggleCount = static_cast<int>(sizeof MenuToggles / sizeof MenuToggles[0]);

QAction *MenuItem(const std::string &name) {
  if (!Form1)
    return nullptr;
  // find is used instead of [] so that asking for an unknown name does not leave a null entry in
  // the map.
  auto it = Form1->MenuItems.find(name);
  return it == Form1->MenuItems.end() ? nullptr : it->second;
}

// Any nonzero byte counts as on, so 255 turns into 0 and the next call makes it 1. Qt has already
// flipped the mark when a menu click arrives here; setting it again from the byte keeps the two in
// step, also when the call does not come from the menu.
void ToggleSetting(const MenuToggle &t) {
  // The bytes are the emulation thread's: flipped while it is parked.
  Paused([&t] { *t.Variable = *t.Variable == 0 ? 1 : 0; });
  SetCheck(t.Item, *t.Variable != 0);
  WriteBool(t.Section, t.Key, *t.Variable != 0);
}

void BW512MenuClick() { ToggleSetting(ToggleOf("BW512Menu")); }
void CovoxMenuClick() { ToggleSetting(ToggleOf("CovoxMenu")); }
void SoundDriveMenuClick() {
  ToggleSetting(ToggleOf("SoundDriveMenu"));
  // The two further flags copy the new state, so this has to follow ToggleSetting; done before it,
  // they would take the old value.
  Paused([] {
    SounDriveArmed = SounDriveOn;
    SounDriveUsed = SounDriveOn;
  });
}
void TSMenuClick() { ToggleSetting(ToggleOf("TSMenu")); }
void ABootMenuClick() { ToggleSetting(ToggleOf("ABootMenu")); }
void TRDOSTrapsMenuClick() { ToggleSetting(ToggleOf("TRDOSTrapsMenu")); }
void oneinstanceMenuClick() { ToggleSetting(ToggleOf("oneinstanceMenu")); }
void KJMenuClick() { ToggleSetting(ToggleOf("KJMenu")); }
void S1JMenuClick() { ToggleSetting(ToggleOf("S1JMenu")); }
void S2JMenuClick() { ToggleSetting(ToggleOf("S2JMenu")); }
void KMouseMenuClick() { ToggleSetting(ToggleOf("KMouseMenu")); }
void SwapMButtonsMenuClick() { ToggleSetting(ToggleOf("SwapMButtonsMenu")); }
void FlickMenuClick() { ToggleSetting(ToggleOf("FlickMenu")); }

// Picks what drives one of the two Sinclair joysticks: joystick 0 or 1, and mapping 0 for the ZX
// keys, 1 for the cursor keys, 2 and 3 for the first and second gamepad. The mapping is applied,
// shown in the menu and saved as a number in text form.
void SelectSinclairMapping(int joystick, uint8_t mapping) {
  // Both values index kItems below, so anything out of range is dropped before it is used.
  if (joystick < 0 || joystick > 1 || mapping > 3)
    return;
  static const char *const kItems[2][4] = {{"S1_1Menu", "S1_2Menu", "S1_3Menu", "S1_4Menu"},
                                           {"S2_1Menu", "S2_2Menu", "S2_3Menu", "S2_4Menu"}};
  Paused([joystick, mapping] {
    (joystick == 0 ? Sinclair1Mapping : Sinclair2Mapping) = mapping;
    // Mapping 2 gives pad 0 and mapping 3 gives pad 1. The keyboard mappings leave PadIndex as it
    // was.
    if (mapping >= 2)
      Joysticks[joystick].PadIndex = static_cast<uint8_t>(mapping - 2);
  });
  // The four items are not in an action group, so the marks are set one by one: the chosen item
  // on, the other three off. This also puts the mark back when the item already chosen is clicked
  // again, which Qt would have unchecked.
  for (int i = 0; i < 4; ++i)
    SetCheck(kItems[joystick][i], i == mapping);
  if (SettingsIni)
    SettingsIni->WriteString("JOYSTICK", joystick == 0 ? "SINCLAIR1" : "SINCLAIR2", std::to_string(mapping));
}

void S1_1MenuClick() { SelectSinclairMapping(0, 0); }
void S1_2MenuClick() { SelectSinclairMapping(0, 1); }
void S1_3MenuClick() { SelectSinclairMapping(0, 2); }
void S1_4MenuClick() { SelectSinclairMapping(0, 3); }
void S2_1MenuClick() { SelectSinclairMapping(1, 0); }
void S2_2MenuClick() { SelectSinclairMapping(1, 1); }
void S2_3MenuClick() { SelectSinclairMapping(1, 2); }
void S2_4MenuClick() { SelectSinclairMapping(1, 3); }

// Only posts the wish and returns; the switch itself is not made here. A request posted before the
// last one was picked up overwrites it.
void RequestModel(uint8_t family, uint8_t sinclairModel) {
  // The Sinclair model is stored first and the family last with release order, so a thread that
  // reads the new family with acquire order also sees the model that belongs to it. For the +3
  // that means 2 is in place before FamilySinclair appears.
  if (family == FamilySinclair)
    SinclairRequest.store(sinclairModel, std::memory_order_relaxed);
  ModelRequest.store(family, std::memory_order_release);
}

// The second argument counts only for FamilySinclair; for the other families RequestModel ignores
// the 0xFF.
void PentagonMenuClick() { RequestModel(FamilyPentagon, 0xFF); }
void ProfiMenuClick() { RequestModel(FamilyProfi, 0xFF); }
void KAY1024MenuClick() { RequestModel(FamilyKay1024, 0xFF); }
void ScorpionMenuClick() { RequestModel(FamilyScorpion, 0xFF); }
// Sinclair models are numbered 0 for 128K, 1 for +2, 2 for +3, 3 for 48K and 4 for 16K, which is
// not the order of the menu.
void Menu128KClick() { RequestModel(FamilySinclair, 0); }
void Plus2MenuClick() { RequestModel(FamilySinclair, 1); }
void Plus3MenuClick() { RequestModel(FamilySinclair, 2); }
void Menu48KClick() { RequestModel(FamilySinclair, 3); }
void Menu16KClick() { RequestModel(FamilySinclair, 4); }

void AboutMenuClick() {
  if (Form1)
    ShowAboutWindow(Form1->x(), Form1->y());
}

void AGBMenuClick() {
  if (Form1)
    ShowGamepadWindow(Form1->x(), Form1->y());
}

// Opens the debugger at its saved place. Each coordinate falls back on its own to the main
// window's corner plus 10, so with the window at 100, 80 and nothing saved it opens at 110, 90.
void DebugMenuClick() {
  if (!Form1)
    return;
  const int left = SettingsIni ? SettingsIni->ReadInteger("GUI", "DEBUGWINX", Form1->x() + 10) : Form1->x() + 10;
  const int top = SettingsIni ? SettingsIni->ReadInteger("GUI", "DEBUGWINY", Form1->y() + 10) : Form1->y() + 10;
  ShowDebuggerWindow(left, top);
}

void MenuPaletteClick() { ShowPaletteChooser(); }
void BorderCreatorMenuItemClick() { ShowBorderWindows(); }
void BorderToolButtonClick() { ShowBorderWindows(); }
void PLogStartClick() { Paused(PortLogStart); }
void PLogStopClick() { Paused([] { PortLogReport(true); }); }
void MLogStartClick() { Paused(MemLogStart); }
void MLogStopClick() { Paused([] { MemLogReport(true); }); }
void ResetToolButtonClick() { Paused(RequestReset); } // it clears tape, speed and caption state
void PauseToolButtonClick() { TogglePause(true); }
// The toolbar button is a short way to the Load item of drive A.
void TRDOSToolButtonClick() { OpenWithDialog(0); }
void ExitMenuClick() { ProgramExit(0); }

// PauseCommandHeld records that this command holds a pause of its own, so each PauseEmulation made
// here is matched by one ResumeEmulation and pauses taken elsewhere are left alone. With setImage
// false the button keeps its text and PauseButtonImage its value.
void TogglePause(bool setImage) {
  if (PauseCommandHeld) {
    PauseCommandHeld = false;
    ResumeEmulation();
    // Something else may still keep the emulation paused after this command lets go; the sound
    // then stays off too.
    if (!EmulationPaused())
      SDL_PauseAudio(0);
    if (setImage)
      ShowPauseImage(28);
  } else {
    PauseEmulation();
    // SDL takes 1 as pause and 0 as play. The emulation is paused first, then the sound output.
    SDL_PauseAudio(1);
    PauseCommandHeld = true;
    if (setImage)
      ShowPauseImage(29);
  }
}

// Hands the main window's new corner to the windows that are placed relative to it.
void FormChangeBounds() {
  if (!Form1)
    return;
  const int left = Form1->x(), top = Form1->y();
  PlaceListChooser(left, top);
  MoveGamepadWindow(left, top);
  MoveCheatsWindow(left, top);
  PlaceAboutWindow(left, top);
}

void FormActivate() {
  // The order here is the stacking order: a later window is raised above an earlier one. A pointer
  // is null while its window has not been made, and hidden windows stay hidden.
  QWidget *const tools[] = {Form2, Form3, Form4, Form5, Form6, FZoom, FBorder};
  for (QWidget *w : tools)
    if (w && w->isVisible())
      w->raise();
}

// Replaces the whole block of recent entries: the old actions go first, then the current list is
// inserted in front of Exit. It does nothing before the menu is built or after it is destroyed.
void RebuildRecentMenu() {
  if (!FileMenuWidget)
    return;
  for (QAction *a : RecentMenuActions) {
    FileMenuWidget->removeAction(a);
    // deleteLater puts the deletion off until control is back in the event loop, so an action
    // whose own click led to this rebuild is not destroyed while its signal is still being
    // delivered.
    a->deleteLater();
  }
  RecentMenuActions.clear();
  // An empty list gets no separators either, so Save Screenshot and Exit stand next to each other.
  if (RecentFiles.empty() || !RecentMenuBefore)
    return;
  // The entries from item 8 of the File menu on, between a separator after
  // Save Screenshot and one before Exit.
  RecentMenuActions.push_back(FileMenuWidget->insertSeparator(RecentMenuBefore));
  // Each insertion goes directly before Exit and so after the previous entry, which keeps the
  // order of RecentFiles. Three names make five actions with the two separators.
  for (const std::string &name : RecentFiles) {
    auto *a = new QAction(QString::fromLocal8Bit(name.c_str()), FileMenuWidget);
    // The name is captured by value, because the list can change while the action lives on.
    QObject::connect(a, &QAction::triggered, [name] { OpenRecentFile(name); });
    FileMenuWidget->insertAction(RecentMenuBefore, a);
    RecentMenuActions.push_back(a);
  }
  RecentMenuActions.push_back(FileMenuWidget->insertSeparator(RecentMenuBefore));
}

// Builds the menus from the tables, connects menu and toolbar to their functions and then brings
// in the recent files. It is meant to run once for a window: a second call would append the whole
// tree to the menu bar again.
void BuildMainMenu(TForm1 *window) {
  // A reference to the window's own map, so the names stay available to MenuItem after this
  // function returns.
  std::map<std::string, QAction *> &items = window->MenuItems;
  std::map<std::string, QMenu *> menus;
  QMenuBar *bar = window->menuBar();
  for (const MenuSpec &m : kMenuTree) {
    QAction *action;
    if (m.Flags & Submenu) {
      QMenu *menu = m.Parent ? menus[m.Parent]->addMenu(m.Caption) : bar->addMenu(m.Caption);
      menu->setObjectName(m.Name);
      menus[m.Name] = menu;
      // A submenu is represented by the action that opens it, so it can be hidden or disabled by
      // name like an ordinary item.
      action = menu->menuAction();
    } else {
      action = m.Parent ? menus[m.Parent]->addAction(m.Caption) : bar->addAction(m.Caption);
    }
    action->setObjectName(m.Name);
    action->setCheckable((m.Flags & Checkable) != 0);
    action->setVisible((m.Flags & Hidden) == 0);
    action->setEnabled((m.Flags & Disabled) == 0);
    if (m.Click) {
      // Copied out of the table row so that the lambda can capture the pointer by value.
      void (*click)() = m.Click;
      const bool model = (m.Flags & Model) != 0;
      // Qt flips a checkable action before it emits triggered, and checked is the state after the
      // flip. Clicking an unmarked Profi arrives with true, so setting false restores the old mark
      // until the model has really changed. Other items keep the flip, and their click functions
      // correct it where needed.
      QObject::connect(action, &QAction::triggered, [action, click, model](bool checked) {
        // A model's check mark moves only when the switch is made.
        if (model)
          action->setChecked(!checked);
        click();
      });
    }
    items[m.Name] = action;
  }
  // Runs after the loop because the real names must be in the map already; items[] would otherwise
  // store a null action under both names.
  for (const MenuAlias &a : kMenuAliases)
    items[a.Alias] = items[a.Name];
  // These two names must stay in kMenuTree, since the recent entries are inserted into this menu
  // and before this item.
  FileMenuWidget = menus["FileMenu"];
  RecentMenuBefore = items["ExitMenu"];
  // The menu goes away with the window and takes its actions along, so the saved pointers are
  // dropped at that moment. A later change of the recent list then finds no menu and returns.
  QObject::connect(FileMenuWidget, &QObject::destroyed, [] {
    FileMenuWidget = nullptr;
    RecentMenuBefore = nullptr;
    RecentMenuActions.clear();
  });

  // Hidden, with no command: Alt+Space does not reach the window system's menu.
  auto *inv = new QAction("invMenu", window);
  inv->setObjectName("invMenu");
  inv->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Space));
  inv->setVisible(false);
  window->addAction(inv);
  items["invMenu"] = inv;

  for (const ToolButtonSpec &b : kToolButtons)
    if (auto *button = window->findChild<QToolButton *>(b.Name)) {
      // A button without a function is shown greyed out.
      button->setEnabled(b.Click != nullptr);
      if (b.Click)
        QObject::connect(button, &QToolButton::clicked, b.Click);
    }
  // The toolbar takes no keyboard focus: every key goes to the machine.
  for (QToolButton *button : window->findChildren<QToolButton *>())
    button->setFocusPolicy(Qt::NoFocus);

  // The hook is set before the list is read, so that a change reported during loading already
  // reaches the menu.
  RecentFilesChanged = RebuildRecentMenu;
  // With no program folder known, the saved list is not read and the menu starts without recent
  // entries.
  if (!ProgramDir.empty())
    LoadRecentFiles(RecentFilesPath());
  InstallMainWindowInput(window);
}
