// Every file the program writes for the user, saved the way the user saves
// it (the main window's menus and F12, the text menus' keys, the Border
// Creator's buttons) on a started 48K machine: a save whose writes stop
// part-way, as on a full disk (a child process under a small file-size
// limit), leaves the older file byte for byte as it was and nothing else in
// its folder, says so once, and the machine runs on; a save with room writes
// the whole file.
#include "border/border_fixture.h"
#include "file_open_fixture.h"
#include "menu_script.h"
#include "shown_main_window.h"
#include "support/golden_image.h"

#include <QKeyEvent>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "frontend/emulation_thread.h"
#include "frontend/gl_output.h"
#include "frontend/main_menu.h"
#include "frontend/main_window.h"
#include "frontend/renderers.h"
#include "frontend/saving.h"
#include "frontend/text_menu.h"
#include "machine/frame_worker.h"
#include "machine/psg_recording.h"
#include "machine/startup_fixture.h"

namespace fs = std::filesystem;
using namespace menutest;

namespace {

constexpr uint64_t SizeLimit = 64;  // bytes a file may reach in the child
constexpr int DumpFrames = 60;      // frames of a PSG dump: 16 + 60 bytes, past the limit

std::vector<std::string> Listing(const fs::path &folder) {
  std::vector<std::string> names;
  for (const auto &e : fs::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Joined(const std::vector<std::string> &items) {
  std::string all;
  for (const std::string &s : items)
    all += (all.empty() ? "" : " | ") + s;
  return all;
}

std::string Differs(const char *what) { return std::string("the file is not ") + what; }

class FailedSaves : public ::testing::Test {
protected:
  // A saver as the user reaches it, the file it replaces in the folder (none:
  // F12's dated name) and what that file then holds.
  struct Saver {
    const char *what;
    const char *older;
    std::function<void(const fs::path &folder)> save;
    // "" when the file holds everything the saver writes.
    std::function<std::string(const fs::path &file)> whole;
    std::vector<uint8_t> olderBytes = fotest::Pattern(5348, 9);
  };

  void SetUp() override {
    kvtest::EnsureQtApplication();
    SetGuiThread();
    machine_ = std::make_unique<kvtest::StartedMachine>(std::vector<kvtest::IniKey>{{"VIDEO", "SIZE", "2"}});
    machine_->Start();
    MaxSpeed = 1; // a forked child has no audio thread to pace its frames
    machine_->RunFrames(100);
    ExtPsg = 0;
    kvtest::ShowMainWindowWithoutItsThread();
    Gui = &machine_->gui;
    SetFileChooser(&chooser_);
    SetBorderDialogs(&borderDialogs_);
    CreateBorderWindows();
    std::fill(std::begin(BorderMap), std::end(BorderMap), 1); // a map "Save Asm" takes
  }

  void TearDown() override {
    PsgStop();
    for (uint8_t d = 0; d < 4; ++d) {
      ReleaseDriveImage(d);
      DriveFileName[d].clear();
    }
    PendingFile.clear();
    DestroyBorderWindows();
    SetBorderDialogs(nullptr);
    SetFileChooser(nullptr);
    delete Form1;
    Form1 = nullptr;
    GLControl = nullptr;
    GLControlCreated = false;
    GLReady = false;
    Gui = nullptr;
    MaxSpeed = 0;
    machine_.reset();
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> all = machine_->gui.messages;
    all.insert(all.end(), chooser_.errors.begin(), chooser_.errors.end());
    all.insert(all.end(), borderDialogs_.Messages.begin(), borderDialogs_.Messages.end());
    return all;
  }

  static void PressF12() {
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(Form1, &down);
    QApplication::sendEvent(Form1, &up);
  }

  std::function<void(const fs::path &)> Screenshot(int filter, const char *name) {
    return [this, filter, name](const fs::path &folder) {
      chooser_.filters.push_back(filter);
      chooser_.names.push_back((folder / name).string());
      MenuItem("SaveScreenshotMenu")->trigger();
    };
  }

  // A PSG dump of DumpFrames frames, started with start and closed by the PSG menu.
  void Dump(const fs::path &folder, const std::function<void()> &start) {
    StartupDir = folder.string() + "/";
    start();
    machine_->RunFrames(DumpFrames);
    MenuScript close;
    close.Press(VkDown).Press(VkEnter).Press(VkEsc);
    PsgMenu();
  }
  static std::string DumpIs(const fs::path &file, PsgHeaderKind kind) {
    std::vector<uint8_t> expected(16);
    PsgBuildHeader(kind, expected.data());
    expected.insert(expected.end(), DumpFrames, 0xFF); // frame markers; the ROM writes no AY register
    return kvtest::ReadFileBytes(file) == expected ? "" : Differs("the header and every frame");
  }

  std::vector<Saver> Savers() {
    auto bytesAre = [](const std::function<std::vector<uint8_t>()> &expected, const char *what) {
      return [expected, what](const fs::path &file) {
        return kvtest::ReadFileBytes(file) == expected() ? std::string() : Differs(what);
      };
    };
    auto pictureIsTheWindows = [](const fs::path &file) {
      return kvtest::SamePicture(QImage(QString::fromStdString(file.string())), CurrentFrameImage())
                 ? std::string()
                 : Differs("the window's picture");
    };
    return {
        {"File > Save snaphot", "game.z80",
         [this](const fs::path &folder) {
           chooser_.names.push_back((folder / "game.z80").string());
           MenuItem("SaveSnaphotMenu")->trigger();
         },
         bytesAre(SaveZ80Image, "the machine's .z80 snapshot")},
        {"snapshot menu, Save Snapshot", "GAME.SNA",
         [](const fs::path &folder) {
           SaveDir = folder.string();
           SnapshotMenuItem = 4;
           MenuScript keys;
           keys.Press(VkEnter).Type("GAME.SNA").Press(VkEnter).Press(VkEsc);
           SnapshotMenu();
         },
         bytesAre(SaveSNAImage, "the machine's .sna snapshot")},
        {"File > Save Screenshot, PNG", "shot.png", Screenshot(1, "shot.png"), pictureIsTheWindows},
        {"File > Save Screenshot, BMP", "shot.bmp", Screenshot(2, "shot.bmp"), pictureIsTheWindows},
        {"File > Save Screenshot, .scr", "shot.scr", Screenshot(3, "shot.scr"),
         bytesAre([] { return std::vector<uint8_t>(&MemoryBanks[5 * BankSize], &MemoryBanks[5 * BankSize] + 6912); },
                  "the screen memory")},
        {"F12 into the program folder", nullptr,
         [this](const fs::path &folder) {
           const std::string saved = ProgramDir;
           ProgramDir = folder.string() + "/";
           PressF12();
           machine_->RunFrames(1);
           ProgramDir = saved;
         },
         pictureIsTheWindows},
        {"Border Creator, Save Border", "map.brd",
         [this](const fs::path &folder) {
           borderDialogs_.Names.push_back((folder / "map.brd").string());
           FBorder->SaveButton1->click();
         },
         bytesAre([] { return std::vector<uint8_t>(std::begin(BorderMap), std::end(BorderMap)); }, "the border map")},
        {"Border Creator, Save Asm", "border.asm",
         [this](const fs::path &folder) {
           borderDialogs_.Names.push_back((folder / "border.asm").string());
           FBorder->SaveButton2->click();
         },
         [](const fs::path &file) {
           return kvtest::ReadFileText(file) == BorderExportText(file.string()) ? std::string()
                                                                                 : Differs("the exported source");
         }},
        {"TR-DOS menu, F9 on a changed disk", "disk.trd",
         [](const fs::path &folder) {
           DiskSelectorDir = folder.string();
           DiskSelectorLine = 1;
           TrdosMenuDrive = 0;
           MenuScript insert; // Enter, then the file below ".." in the selector
           insert.Press(VkHome).Press(VkEnter).Press(VkHome).Press(VkDown).Press(VkEnter);
           TrdosMenu();
           PendingFile.clear();
           DriveImage[0][0] ^= 0xFF;
           DriveModified[0] = 1;
           MenuScript save;
           save.Press(VkF(9)).Press(VkEsc);
           TrdosMenu();
         },
         bytesAre([] { return std::vector<uint8_t>(DriveImage[0].get(), DriveImage[0].get() + 655360); },
                  "the drive's disk"),
         betatest::MakeTrd(655360, DiskType80x2)},
        {"PSG menu, Create and Close", "TUNE.psg",
         [this](const fs::path &folder) {
           Dump(folder, [] {
             MenuScript create;
             create.Press(VkEnter).Type("TUNE").Press(VkEnter).Press(VkEsc);
             PsgMenu();
           });
         },
         [](const fs::path &file) { return DumpIs(file, PsgHeaderMenu); }},
        {"ED F9 trap, closed by the PSG menu", "dump.psg",
         [this](const fs::path &folder) { Dump(folder, [] { PsgTrapStart(); }); },
         [](const fs::path &file) { return DumpIs(file, PsgHeaderTrap); }},
    };
  }

  std::unique_ptr<kvtest::StartedMachine> machine_;
  fotest::ScriptedChooser chooser_;
  kvtest::ScriptedBorderDialogs borderDialogs_;
  kvtest::TempDir work_;
};

TEST_F(FailedSaves, AWriteThatStopsPartWayKeepsTheOlderFileAndSaysSo) {
  int n = 0;
  for (const Saver &s : Savers()) {
    SCOPED_TRACE(s.what);
    const fs::path folder = work_ / ("case" + std::to_string(++n));
    fs::create_directory(folder);
    std::vector<std::string> left;
    if (s.older) {
      kvtest::WriteFileBytes(folder / s.older, s.olderBytes);
      left.push_back(s.older);
    }
    const std::string child = kvtest::InChildWithFileSizeLimit(SizeLimit, [&]() -> std::string {
      const size_t before = Messages().size();
      s.save(folder);
      const std::vector<std::string> said = Messages();
      // One box, naming the file and the reason.
      if (said.size() != before + 1 || said.back().find(folder.string()) == std::string::npos ||
          said.back().find(std::strerror(EFBIG)) == std::string::npos)
        return "messages: [" + Joined(said) + "]";
      if (PsgRecording)
        return "the dump still records";
      const uint32_t tick = FrameTick;
      try {
        machine_->RunFrames(5);
      } catch (const std::exception &e) {
        return e.what();
      }
      return FrameTick == tick + 5 ? "" : "the machine stopped";
    });
    EXPECT_EQ(child, "");
    EXPECT_EQ(Listing(folder), left) << "nothing but the older file";
    if (s.older) {
      EXPECT_TRUE(kvtest::ReadFileBytes(folder / s.older) == s.olderBytes) << "the older file is not whole";
    }
  }
}

TEST_F(FailedSaves, ASaveWithRoomWritesTheWholeFile) {
  int n = 0;
  for (const Saver &s : Savers()) {
    SCOPED_TRACE(s.what);
    const fs::path folder = work_ / ("case" + std::to_string(++n));
    fs::create_directory(folder);
    if (s.older)
      kvtest::WriteFileBytes(folder / s.older, s.olderBytes);
    s.save(folder);
    EXPECT_EQ(Joined(Messages()), "");
    const std::vector<std::string> names = Listing(folder);
    ASSERT_EQ(names.size(), 1u) << Joined(names);
    if (s.older) {
      EXPECT_EQ(names[0], s.older);
    }
    EXPECT_EQ(s.whole(folder / names[0]), "");
  }
}

// The older file a link into another folder (a relative one, as a dotfile
// manager makes it): the save goes to the file the link names, whole, and the
// link stays. F12 makes a fresh name and has no older file.
TEST_F(FailedSaves, ASaveOverALinkWritesTheLinkedFileAndKeepsTheLink) {
  int n = 0;
  for (const Saver &s : Savers()) {
    if (!s.older)
      continue;
    SCOPED_TRACE(s.what);
    const std::string name = "case" + std::to_string(++n);
    const fs::path folder = work_ / name, files = work_ / (name + "-files");
    fs::create_directory(folder);
    fs::create_directory(files);
    kvtest::WriteFileBytes(files / s.older, s.olderBytes);
    const fs::path to = fs::path("..") / (name + "-files") / s.older;
    fs::create_symlink(to, folder / s.older);
    s.save(folder);
    EXPECT_EQ(Joined(Messages()), "");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{s.older});
    if (fs::is_symlink(folder / s.older)) {
      EXPECT_EQ(fs::read_symlink(folder / s.older), to);
    } else {
      ADD_FAILURE() << "the link is gone";
    }
    EXPECT_EQ(Listing(files), std::vector<std::string>{s.older});
    EXPECT_EQ(s.whole(files / s.older), "");
  }
}

} // namespace
