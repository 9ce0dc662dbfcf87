// A main window without the emulation: a copy of the staged program folder
// with its settings loaded, the window's bridge installed and TForm1 built
// with its menus, toolbar and input. Offscreen; no emulation thread runs, so
// every pause returns at once.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include <QAction>
#include <QApplication>

#include "frontend/main_menu.h"
#include "frontend/main_window.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/settings.h"
#include "support/qt_application.h"
#include "support/test_support.h"

namespace kvtest {

// Every key of an INI file as "SECTION/KEY" (upper case) -> value.
inline std::map<std::string, std::string> IniSnapshot(const std::filesystem::path &path) {
  IniFile ini(path.string());
  std::map<std::string, std::string> all;
  for (const std::string &s : ini.SectionNames())
    for (const std::string &k : ini.SectionKeys(s)) {
      std::string name = s + "/" + k;
      for (char &c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      all[name] = ini.ReadString(s, k, "");
    }
  return all;
}

// The keys whose value differs between two snapshots, with the new value.
inline std::map<std::string, std::string> IniChanges(const std::map<std::string, std::string> &before,
                                                     const std::map<std::string, std::string> &after) {
  std::map<std::string, std::string> changed;
  for (const auto &[k, v] : after) {
    auto it = before.find(k);
    if (it == before.end() || it->second != v)
      changed[k] = v;
  }
  for (const auto &[k, v] : before)
    if (!after.count(k))
      changed[k] = "<erased>";
  return changed;
}

class MainWindowFixture : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureQtApplication();
    stage_ = dir_.CopyStage();
    ProgramDir = stage_.string() + "/";
    setenv("SDL_DISKAUDIOFILE", (dir_ / "audio.raw").c_str(), 1);
    ini_ = std::make_unique<IniFile>(IniPath().string());
    SettingsIni = ini_.get();
    InstallGuiBridge();
    Form1 = new TForm1();
    window_ = Form1;
    LoadSettings();
    Form1->show();
  }

  void TearDown() override {
    SDL_CloseAudio(); // a rate switch opens the device
    delete window_;
    Form1 = nullptr;
    Gui = nullptr;
    SettingsIni = nullptr;
  }

  std::filesystem::path IniPath() const { return stage_ / "kstv.ini"; }
  QAction *Item(const char *name) {
    QAction *a = MenuItem(name);
    EXPECT_NE(a, nullptr) << name;
    return a;
  }

  TempDir dir_;
  std::filesystem::path stage_;
  std::unique_ptr<IniFile> ini_;
  TForm1 *window_ = nullptr;
};

} // namespace kvtest
