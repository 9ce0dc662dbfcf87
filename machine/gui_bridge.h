// What the emulation asks of the main window: check marks, caption, boxes.
// The main window installs an implementation that carries each request out on
// the GUI thread (through the synchronous-call queue when called from the
// emulation thread). With none installed (tests, headless runs) nothing is
// shown. Tests install a recording fake.
#pragma once

#include <string>

class GuiBridge {
public:
  virtual ~GuiBridge() = default;
  // A menu item, named by its control name ("ay_select", "f44100", ...), checked or not.
  virtual void SetMenuCheck(const std::string & /*item*/, bool /*checked*/) {}
  // A menu item enabled or not.
  virtual void SetMenuEnabled(const std::string & /*item*/, bool /*enabled*/) {}
  // A menu item's caption.
  virtual void SetMenuCaption(const std::string & /*item*/, const std::string & /*caption*/) {}
  // The main window's caption needs rebuilding.
  virtual void UpdateCaption() {}
  // A message box with an OK button; returns when it is closed.
  virtual void ShowMessage(const std::string & /*caption*/, const std::string & /*text*/) {}
  // The "ERROR" box of a fatal error. The main window's box ends the program
  // through the shutdown sequence when it is closed; with no window it returns.
  virtual void ShowFatalError(const std::string & /*text*/) {}
  // The main window sized for a picture of width x rows below its menu bar and
  // toolbar (the 512-wide video mode).
  virtual void SetMainWindowSize(int /*width*/, int /*rows*/) {}
  // The main window back to the size of the current video settings.
  virtual void ApplyVideoSize() {}
  // A menu item shown or hidden.
  virtual void SetMenuVisible(const std::string & /*item*/, bool /*visible*/) {}
  // The main window's left and top in pixels; false when there is no window.
  virtual bool GetMainWindowPosition(int & /*left*/, int & /*top*/) { return false; }
  virtual void SetMainWindowPosition(int /*left*/, int /*top*/) {}
  // Number of monitors, and the size of the first; 0 monitors: no screen check.
  virtual int ScreenCount() { return 0; }
  virtual void FirstScreenSize(int & /*width*/, int & /*height*/) {}
};

extern GuiBridge *Gui; // null: no window

// Every message box the program shows: the text goes to standard error first
// (as "caption: text"), so a run without a display still says it, then to
// the window's box. Either thread.
void ShowMessageBox(const std::string &caption, const std::string &text);

inline void GuiSetCheck(const std::string &item, bool checked) {
  if (Gui)
    Gui->SetMenuCheck(item, checked);
}

inline void GuiSetVisible(const std::string &item, bool visible) {
  if (Gui)
    Gui->SetMenuVisible(item, visible);
}
