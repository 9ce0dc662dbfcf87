// Shared by the settings, ROM set, palette and command-line tests: a
// program folder in a TempDir, page-stamped ROM images and a GUI fake that
// records what the loaders ask of the main window.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "support/test_support.h"

namespace kvtest {

class RecordingGui : public GuiBridge {
public:
  void SetMenuCheck(const std::string &item, bool checked) override {
    checks.emplace_back(item, checked);
    lastCheck[item] = checked;
  }
  void SetMenuVisible(const std::string &item, bool visible) override { visible_[item] = visible; }
  void ShowMessage(const std::string &caption, const std::string &text) override {
    messages.push_back(caption + ": " + text);
  }
  bool GetMainWindowPosition(int &left, int &top) override {
    if (!hasWindow)
      return false;
    left = winLeft;
    top = winTop;
    return true;
  }
  void SetMainWindowPosition(int left, int top) override {
    winLeft = left;
    winTop = top;
  }
  int ScreenCount() override { return screens; }
  void FirstScreenSize(int &width, int &height) override {
    width = screenWidth;
    height = screenHeight;
  }

  std::vector<std::pair<std::string, bool>> checks;
  std::map<std::string, bool> lastCheck;
  std::map<std::string, bool> visible_;
  std::vector<std::string> messages;
  bool hasWindow = true;
  int winLeft = 100, winTop = 100; // where the window system put it
  int screens = 0;
  int screenWidth = 1920, screenHeight = 1080;
};

// The byte every 16 KB page n of a stamped ROM file is filled with.
inline uint8_t PageStamp(int fileId, int page) { return static_cast<uint8_t>(fileId * 16 + page + 1); }

inline void WriteStampedRom(const std::filesystem::path &p, int fileId, int pages) {
  std::vector<uint8_t> bytes(static_cast<size_t>(pages) * 16384);
  for (int i = 0; i < pages; ++i)
    std::fill(bytes.begin() + i * 16384, bytes.begin() + (i + 1) * 16384, PageStamp(fileId, i));
  WriteFileBytes(p, bytes);
}

// A program folder with settings object and GUI fake installed; both are
// removed again when the fixture goes.
class ProgramFolder {
public:
  ProgramFolder() : savedProgramDir_(ProgramDir), savedGui_(Gui) {
    ProgramDir = dir.path().string() + "/";
    Gui = &gui;
  }
  ~ProgramFolder() {
    if (SettingsIni == ini.get())
      SettingsIni = nullptr;
    ProgramDir = savedProgramDir_;
    Gui = savedGui_;
  }
  ProgramFolder(const ProgramFolder &) = delete;
  ProgramFolder &operator=(const ProgramFolder &) = delete;
  const std::filesystem::path &path() const { return dir.path(); }
  std::filesystem::path operator/(const std::string &name) const { return dir / name; }
  // Writes "kstv.ini" and opens it as SettingsIni.
  void Settings(const std::string &text) {
    WriteFileText(dir / "kstv.ini", text);
    ini = std::make_unique<IniFile>((dir / "kstv.ini").string());
    SettingsIni = ini.get();
  }

  TempDir dir;
  RecordingGui gui;
  std::unique_ptr<IniFile> ini;

private:
  std::string savedProgramDir_;
  GuiBridge *savedGui_;
};

// The process works in another folder for the life of the object; for the
// files the program names without a folder ("romdisk.rom", "!opsdump!.bin").
class ScopedCurrentDir {
public:
  explicit ScopedCurrentDir(const std::filesystem::path &p) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(p);
  }
  ~ScopedCurrentDir() { std::filesystem::current_path(saved_); }
  ScopedCurrentDir(const ScopedCurrentDir &) = delete;
  ScopedCurrentDir &operator=(const ScopedCurrentDir &) = delete;

private:
  std::filesystem::path saved_;
};

} // namespace kvtest
