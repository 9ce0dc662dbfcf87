// Every row of the extension table through each way in (drive Load, Open,
// drop, recent entry), with the dialogs answered by a script; each case
// checks what was loaded where and whether the name joined the recent list.
#include "file_open_fixture.h"

#include <sys/stat.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

using namespace fotest;

namespace {

// 48K snapshots whose screen holds the pattern: an SNA, and a version 1
// Z80 without packing; PC 8000, SP FF00.
std::vector<uint8_t> MakeSna(const std::vector<uint8_t> &screen) {
  // A 48K SNA is a 27-byte header followed by the RAM from 4000 to FFFF, so the screen at 4000
  // starts right after the header.
  std::vector<uint8_t> sna(27 + 49152, 0);
  sna[23] = 0x00;
  // Bytes 23 and 24 are SP, low byte first: 00 FF gives FF00.
  sna[24] = 0xFF;
  sna[25] = 1;
  std::copy(screen.begin(), screen.end(), sna.begin() + 27);
  // The format has no PC field: the loader pops PC from the stack. SP FF00 lies FF00 - 4000 = BF00
  // into the RAM, and the bytes 00 80 there give PC 8000.
  sna[27 + 0xBF00] = 0x00;
  sna[27 + 0xBF01] = 0x80;
  return sna;
}

std::vector<uint8_t> MakeZ80(const std::vector<uint8_t> &screen) {
  std::vector<uint8_t> z80(30 + 49152, 0);
  // PC is in bytes 6 and 7 and SP in bytes 8 and 9, low byte first, so setting the high bytes
  // gives 8000 and FF00. PC must not be zero, as a zero there marks a later version of the format.
  // Byte 12 stays zero, which leaves the packing bit clear.
  z80[7] = 0x80;
  z80[9] = 0xFF;
  z80[29] = 1;
  std::copy(screen.begin(), screen.end(), z80.begin() + 30);
  return z80;
}

enum class Outcome { Nothing, Pending, Direct, Screen, TapeReset, Disk, Assembled, ZipTape };

// The names are indexed by the enum's value, so a new Outcome needs its text at the same position.
const char *OutcomeName(Outcome o) {
  static const char *const names[] = {"nothing", "pending", "direct load", "screen", "tape reset + pending",
                                      "disk",    "assembler", "ZIP tape"};
  return names[static_cast<int>(o)];
}

// Both arrays are indexed by route, in the order of the routes array in EachRowThroughEachWayIn; a
// change to that order has to be made in both places.
struct Row {
  const char *file;
  Outcome outcome[4];  // drive Load, Open, drop, recent
  bool recorded[4];    // the name joins the recent list
};

using O = Outcome;
constexpr bool Y = true, N = false;

// The same file can end differently by route. game.tzx, for example, is left pending by the two
// dialogs, ignored when dropped, and restarts the tape when chosen from the recent list. No row
// expects a recent entry to be recorded again.
const Row Rows[] = {
    {"one.zip", {O::ZipTape, O::ZipTape, O::ZipTape, O::ZipTape}, {Y, Y, Y, N}},
    {"game.z80", {O::Pending, O::Pending, O::Direct, O::Pending}, {Y, Y, Y, N}},
    {"game.sna", {O::Pending, O::Pending, O::Direct, O::Pending}, {Y, Y, Y, N}},
    {"game.tap", {O::Pending, O::Pending, O::Pending, O::Pending}, {Y, Y, N, N}},
    {"game.tzx", {O::Pending, O::Pending, O::Nothing, O::TapeReset}, {Y, Y, N, N}},
    {"game.pzx", {O::Pending, O::Pending, O::Nothing, O::Nothing}, {Y, Y, N, N}},
    {"disk.trd", {O::Disk, O::Pending, O::Disk, O::Disk}, {Y, Y, Y, N}},
    {"disk.scl", {O::Disk, O::Pending, O::Disk, O::Disk}, {Y, Y, Y, N}},
    {"pic.scr", {O::Screen, O::Pending, O::Screen, O::Screen}, {Y, Y, Y, N}},
    {"src.asm", {O::Assembled, O::Pending, O::Assembled, O::Assembled}, {Y, Y, Y, N}},
    // Another kind: the drop probes it as a screen (6912 bytes here).
    {"pic.bin", {O::Nothing, O::Pending, O::Screen, O::Nothing}, {Y, Y, N, N}},
    // Upper case on disk is the same kind.
    {"PIC.SCR", {O::Screen, O::Pending, O::Screen, O::Screen}, {Y, Y, Y, N}},
};

class FileOpenTable : public FileOpenTest {
protected:
  const std::vector<uint8_t> screen = Pattern(6912, 3);
  const std::vector<uint8_t> tap = Pattern(300, 9);
  const std::vector<uint8_t> trd = MakeTrd(TrdFullSize, 22);

  // The extension is upper-cased before the builder is chosen, so PIC.SCR gets the same bytes as
  // pic.scr.
  std::string Make(const std::string &file) {
    const std::string ext = UpperExtension(file);
    if (ext == ".ZIP")
      return Zip(file, {{"Game.TAP", tap}});
    if (ext == ".Z80")
      return Write(file, MakeZ80(screen));
    if (ext == ".SNA")
      return Write(file, MakeSna(screen));
    if (ext == ".TRD")
      return Write(file, trd);
    if (ext == ".SCL")
      return Write(file, MakeScl({{"boot", 'B', 0, 10, 2, 3}}));
    if (ext == ".SCR" || ext == ".BIN")
      return Write(file, screen);
    if (ext == ".ASM")
      return Write(file, {'n', 'o', 'p', '\n'});
    return Write(file, Pattern(1000, 1)); // tapes: never opened here
  }

  // The two dialog routes need the name queued before the command runs, since an empty queue means
  // cancelled. The other two take the path directly and never ask the chooser.
  void Run(OpenRoute route, const std::string &path) {
    switch (route) {
    case OpenRoute::DriveLoad:
      chooser.names.push_back(path);
      OpenWithDialog(2);
      break;
    case OpenRoute::OpenMenu:
      chooser.names.push_back(path);
      OpenSnapshotCommand();
      break;
    case OpenRoute::Drop: DropFiles({path}); break;
    case OpenRoute::Recent: OpenRecentFile(path); break;
    }
  }

  // Most lines compare "this outcome is wanted" with the state seen, so each row also proves that
  // the effects of the other outcomes are absent.
  void Check(Outcome want, OpenRoute route, const std::string &path) {
    const std::string ext = UpperExtension(path);
    // Run loads through the dialog of drive 2; a disk arriving by any other route is expected in
    // drive 0.
    const uint8_t drive = route == OpenRoute::DriveLoad ? 2 : 0;
    const bool pending = want == O::Pending || want == O::TapeReset || want == O::ZipTape;
    const bool disk = want == O::Disk;
    // For an archive the pending file is the extracted copy in the private folder, while the
    // display name stays that of the archive.
    if (want == O::ZipTape) {
      const std::string out = PrivateDir() + "/temp.tap";
      EXPECT_EQ(PendingFile, out);
      EXPECT_EQ(FileExtUpper, ".TAP");
      EXPECT_EQ(ReadIfThere(out), tap);
      EXPECT_EQ(ZipDisplayName, "one.zip");
    } else if (pending) {
      EXPECT_EQ(PendingFile, path);
      EXPECT_EQ(FileExtUpper, ext);
    } else {
      EXPECT_EQ(PendingFile, "");
    }
    EXPECT_EQ(want == O::TapeReset, TapeEndedLeaveMaxSpeed == 1);
    // A direct load puts the snapshot's screen up at once.
    EXPECT_EQ(want == O::Screen || want == O::Direct, ScreenHolds(screen));
    EXPECT_EQ(want == O::Direct, AYRegs[8] == 0) << "AY chips reset";
    // All four drives are looked at, so an image that lands in the wrong drive fails twice: once
    // where it is missing and once where it turned up.
    for (uint8_t d = 0; d < 4; d++)
      EXPECT_EQ(DriveInserted[d], disk && d == drive) << "drive " << int(d);
    // Contents are compared for TRD rows; for SCL rows the inserted flag is the whole check. The
    // ASSERT keeps memcmp from reading through an empty image pointer.
    if (disk && ext == ".TRD") {
      ASSERT_TRUE(DriveImage[drive]);
      EXPECT_EQ(0, std::memcmp(DriveImage[drive].get(), trd.data(), TrdFullSize));
    }
    EXPECT_EQ(assembled, want == O::Assembled ? std::vector<std::string>{path} : std::vector<std::string>{});
    EXPECT_TRUE(gui.messages.empty() && chooser.errors.empty());
  }
};

TEST_F(FileOpenTable, EachRowThroughEachWayIn) {
  const OpenRoute routes[4] = {OpenRoute::DriveLoad, OpenRoute::OpenMenu, OpenRoute::Drop, OpenRoute::Recent};
  const char *const routeNames[4] = {"drive Load", "Open", "drop", "recent"};
  for (const Row &row : Rows) {
    for (int r = 0; r < 4; r++) {
      SCOPED_TRACE(std::string(row.file) + " by " + routeNames[r] + ": " + OutcomeName(row.outcome[r]));
      ResetMachine();
      // Set after ResetMachine, which zeroes both, so that each route starts with a tape in and
      // running.
      TapeLoaded = 1;
      TapePlaying = 1;
      const std::string path = Make(row.file);
      LoadRecentFiles(RecentFilesPath());
      // The list is not emptied between cases, so a route that must not record is checked against
      // this copy, not against an empty list.
      const std::vector<std::string> before = RecentFiles;
      Run(routes[r], path);
      Check(row.outcome[r], routes[r], path);
      if (row.recorded[r]) {
        ASSERT_FALSE(RecentFiles.empty());
        EXPECT_EQ(RecentFiles.front(), path);
      } else {
        EXPECT_EQ(RecentFiles, before);
      }
    }
  }
}

TEST_F(FileOpenTable, TableHasOneAnswerPerRouteAndKind) {
  EXPECT_EQ(FileActionFor(OpenRoute::Drop, ".Z80"), FileAction::DirectLoad);
  EXPECT_EQ(FileActionFor(OpenRoute::OpenMenu, ".ZIP"), FileAction::ZipSnapshot);
  EXPECT_EQ(FileActionFor(OpenRoute::Recent, ".TZX"), FileAction::TapeResetPending);
  EXPECT_EQ(FileActionFor(OpenRoute::Drop, ""), FileAction::ScreenProbe);
  EXPECT_EQ(FileActionFor(OpenRoute::DriveLoad, ".WAV"), FileAction::Nothing);
  // A dot in a folder name does not start an extension.
  EXPECT_EQ(UpperExtension("/a.b/file"), "");
  EXPECT_EQ(UpperExtension("/x/Game.tZx"), ".TZX");
}

// Screens: only 6144 or 6912 bytes load; the bank follows ScreenIsBank5; an
// unreadable file is an error except for the drop's probe of other kinds.
TEST_F(FileOpenTable, ScreenFilesBySizeAndBank) {
  // The sizes sit on both sides of the two accepted ones, and the 6144-byte case also sends the
  // picture to bank 7. For an empty file ScreenHolds is false by its own rule, which fits loads =
  // false.
  struct Case {
    size_t size;
    uint8_t bank5;
    bool loads;
  } cases[] = {{6912, 1, true}, {6144, 0, true}, {6913, 1, false}, {6143, 1, false}, {0, 1, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.size);
    ResetMachine();
    // Must follow ResetMachine, which sets the flag back to 1, and come before the drop.
    ScreenIsBank5 = c.bank5;
    const std::vector<uint8_t> bytes = Pattern(c.size, 5);
    DropFiles({Write("odd.dat", bytes)});
    EXPECT_EQ(ScreenHolds(bytes), c.loads);
    if (c.loads) {
      // After a 6144-byte file this is the first attribute byte, still zero from ResetMachine;
      // after 6912 bytes it is the first byte beyond the screen.
      EXPECT_EQ(ScreenBank()[c.size], 0) << "nothing past the file";
    }
  }

  ResetMachine();
  DropFiles({Path("missing.dat")});
  EXPECT_TRUE(chooser.errors.empty()) << "the probe passes over it";
  DropFiles({Path("missing.scr")});
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(chooser.errors.size(), 1u);
  EXPECT_NE(chooser.errors[0].find("missing.scr"), std::string::npos);
  EXPECT_EQ(LoadScreenFile(tmp.path().string()), ScreenLoadResult::Unreadable) << "a folder";
}

// The table sends a recent .trd to a drive and a recent .tap to the pending file. With the file
// gone, each gives one error and neither place changes.
TEST_F(FileOpenTable, RecentEntryWhoseFileHasGoneIsOnlyAnError) {
  OpenRecentFile(Path("gone.trd"));
  OpenRecentFile(Path("gone.tap"));
  EXPECT_EQ(chooser.errors.size(), 2u);
  EXPECT_EQ(PendingFile, "");
  EXPECT_EQ(DriveInserted[0], 0);
}

// A pipe under a loadable name is refused at once, never waited on.
TEST_F(FileOpenTable, PipesAreRefusedWithoutWaitingForAWriter) {
  // Opening a pipe for reading normally blocks until something opens it for writing. Nothing here
  // ever does, so a plain open would hang the test.
  for (const char *name : {"pipe.scr", "pipe.dat", "pipe.trd"})
    ASSERT_EQ(mkfifo(Path(name).c_str(), 0600), 0) << name;
  DropFiles({Path("pipe.scr")});
  DropFiles({Path("pipe.dat")});
  OpenRecentFile(Path("pipe.trd"));
  ASSERT_EQ(chooser.errors.size(), 2u) << "the quiet probe of pipe.dat reports nothing";
  EXPECT_NE(chooser.errors[0].find("pipe.scr"), std::string::npos);
  EXPECT_NE(chooser.errors[1].find("pipe.trd"), std::string::npos);
  EXPECT_EQ(DriveInserted[0], 0);
}

TEST_F(FileOpenTable, CancelledDialogsDoNothing) {
  OpenWithDialog(1);
  OpenSnapshotCommand();
  // Both kinds are logged even though no name was queued. The list holds just these two because
  // each test gets a new fixture.
  EXPECT_EQ(chooser.opened, (std::vector<FileDialogKind>{FileDialogKind::OpenDrive, FileDialogKind::OpenSnapshot}));
  EXPECT_EQ(PendingFile, "");
  EXPECT_TRUE(RecentFiles.empty());
}

// A disk insert with AUTOBOOT boots TR-DOS when a Beta 128 is there.
TEST_F(FileOpenTable, AutoBootAfterInsert) {
  // The Pentagon row boots with BetaEnabled at 0, while the Sinclair row needs it at 1. The last
  // row shows that without AUTOBOOT the disk goes in and nothing else changes.
  struct Case {
    uint8_t autoboot, family, beta;
    bool boots;
  } cases[] = {{1, FamilySinclair, 1, true}, {1, FamilySinclair, 0, false}, {1, FamilyPentagon, 0, true},
               {0, FamilyPentagon, 1, false}};
  // ResetMachine leaves these two alone, so they are put back at the end. The loop uses EXPECT and
  // not ASSERT, so a failed case still reaches that code.
  const uint8_t savedFamily = MachineFamily, savedBeta = BetaEnabled;
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.autoboot) << int(c.family) << int(c.beta));
    ResetMachine();
    TrdosAutoBoot = c.autoboot;
    MachineFamily = c.family;
    BetaEnabled = c.beta;
    // The next lines set values that a boot must change: VideoMode goes from 1 to 0 and PC from
    // 1234 to 0. Where no boot is due, the same values must survive.
    TrdosBootRequest = 0;
    VideoMode = 1;
    MainCpu.PC = 0x1234;
    gui.videoSizes = 0;
    OpenDiskImage(Write("a.trd", MakeTrd(TrdFullSize, 22)), 0);
    EXPECT_EQ(DriveInserted[0], 1);
    EXPECT_EQ(TrdosBootRequest, c.boots ? 1 : 0);
    EXPECT_EQ(MainCpu.PC, c.boots ? 0u : 0x1234u);
    EXPECT_EQ(VideoMode, c.boots ? 0 : 1);
    EXPECT_EQ(gui.videoSizes, c.boots ? 1 : 0);
    if (c.boots) {
      EXPECT_EQ(TrdosBootKind, 1);
    }
  }
  TrdosBootRequest = 0;
  VideoMode = 0;
  MachineFamily = savedFamily;
  BetaEnabled = savedBeta;
}

TEST_F(FileOpenTable, EjectEmptiesTheDriveAndResetsItsCaption) {
  OpenDiskImage(Write("b.trd", MakeTrd(TrdFullSize, 22)), 1);
  ASSERT_EQ(DriveInserted[1], 1);
  // Cleared after the insert, so the comparison below sees the captions of the two ejects alone.
  gui.captions.clear();
  EjectDisk(1);
  EjectDisk(3); // already empty: only the caption
  EXPECT_EQ(DriveInserted[1], 0);
  EXPECT_FALSE(DriveImage[1]);
  EXPECT_EQ(DriveFileName[1], "");
  // Captions are compared in order, each recorded as item=text. Drive 1 is B and drive 3 is D, and
  // the space after the colon belongs to the text.
  EXPECT_EQ(gui.captions, (std::vector<std::string>{std::string(DriveMenuItem[1]) + "=TRDOS Drive B: ",
                                                    std::string(DriveMenuItem[3]) + "=TRDOS Drive D: "}));
}

// A widget that takes drops the way the main window does.
class DropTarget : public QWidget {
public:
  // Qt passes drag and drop events only to widgets that accept drops.
  DropTarget() { setAcceptDrops(true); }
  void dragEnterEvent(QDragEnterEvent *e) override {
    if (DropHasFiles(e->mimeData()))
      e->acceptProposedAction();
  }
  void dropEvent(QDropEvent *e) override {
    DropFiles(DroppedFileNames(e->mimeData()), this);
    e->acceptProposedAction();
  }
};

TEST_F(FileOpenTable, SynthesisedDropLoadsTheFirstFile) {
  DropTarget window;
  window.show();
  const std::string first = Write("first.scr", screen);
  // A different seed, so that ScreenHolds can tell which of the two files was loaded.
  const std::string second = Write("second.scr", Pattern(6912, 77));
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(first)), QUrl::fromLocalFile(QString::fromStdString(second)),
                QUrl("http://example.invalid/x.scr")});
  // Qt delivers a drop to the widget that accepted the drag-enter event, so this event has to be
  // sent before the drop.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_TRUE(ScreenHolds(screen));
  // One entry: neither the second file nor the web address was recorded.
  EXPECT_EQ(RecentFiles, std::vector<std::string>{first});

  QMimeData text;
  text.setText("not a file");
  EXPECT_FALSE(DropHasFiles(&text));
}

TEST_F(FileOpenTable, DialogFiltersListBothCases) {
  EXPECT_EQ(DialogFilter(FileDialogKind::SaveScreenshot),
            "Screenshot (*.png *.PNG);;Screenshot (*.bmp *.BMP);;Screenshot (*.scr *.SCR)");
  const std::string drive = DialogFilter(FileDialogKind::OpenDrive);
  for (const char *ext : {"trd", "scl", "zip", "z80", "sna", "prg", "ach", "sit", "sp", "slt", "tap", "tzx", "pzx", "scr"}) {
    std::string upper = ext;
    for (char &ch : upper)
      ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // The space after the lower-case pattern stops a short extension from matching the start of a
    // longer one. The upper-case pattern is searched without it, as it may be the last in its
    // group and be followed by a bracket.
    EXPECT_NE(drive.find(std::string("*.") + ext + " "), std::string::npos) << ext;
    EXPECT_NE(drive.find("*." + upper), std::string::npos) << ext;
  }
}

} // namespace
