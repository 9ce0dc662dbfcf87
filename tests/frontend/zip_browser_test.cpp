// The ZIP browser: listing, choosing and unpacking members, the refusals,
// and the palette chooser in the same window.
#include "file_open_fixture.h"

#include <QListWidget>
#include <QPushButton>

#include <unistd.h>

#include "machine/ini_file.h"
#include "machine/palette_file.h"

using namespace fotest;
namespace fs = std::filesystem;

namespace {

// Fixture for both uses of the list window: the tests fill or open it through the program's own
// commands, then work its list box and Load button as a user would. Archives are built per test
// from the two payloads below.
class ZipBrowser : public FileOpenTest {
protected:
  const std::vector<uint8_t> tap = Pattern(500, 21);
  // 6912 bytes is a whole Spectrum screen: 6144 of pixels and 768 of attributes.
  const std::vector<uint8_t> screen = Pattern(6912, 4);

  // Selects the entry of that name and presses Load.
  void Choose(const std::string &member) {
    QListWidget *list = ListChooser().ListBox1;
    auto found = list->findItems(QString::fromStdString(member), Qt::MatchExactly);
    // A failed ASSERT here leaves just this helper and the test goes on, but it keeps found[0]
    // from being read when the name is absent. A name listed twice fails too.
    ASSERT_EQ(found.size(), 1) << member;
    list->setCurrentItem(found[0]);
    ListChooser().Button1->click();
  }

  std::vector<std::string> Listed() {
    std::vector<std::string> names;
    QListWidget *list = ListChooser().ListBox1;
    for (int i = 0; i < list->count(); i++)
      names.push_back(list->item(i)->text().toStdString());
    return names;
  }

  // Descriptors of this process that name the file.
  static int OpenHandlesOn(const std::string &path) {
    // Each entry of /proc/self/fd is a symlink to what the descriptor has open. A link that cannot
    // be read gives an empty path, which does not match, so a descriptor closed meanwhile does no
    // harm.
    int n = 0;
    std::error_code ec;
    for (const auto &e : fs::directory_iterator("/proc/self/fd", ec)) {
      std::error_code ec2;
      if (fs::read_symlink(e.path(), ec2) == fs::path(path))
        n++;
    }
    return n;
  }
};

TEST_F(ZipBrowser, SeveralMembersOpenTheChooserAndATapeIsHandedOver) {
  // The folder entry "pics/" must not be listed, while readme.txt must be: the list leaves out
  // folders but keeps files that cannot be loaded.
  const std::string archive =
      Zip("games.zip", {{"Game.tap", tap}, {"pics/", {}}, {"pics/title.scr", screen}, {"readme.txt", {'r'}}});
  chooser.names.push_back(archive);
  OpenSnapshotCommand();

  TForm2 &form = ListChooser();
  ASSERT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle().toStdString(), "ZIP browser");
  EXPECT_EQ(form.pos(), QPoint(150, 250)) << "main window corner + 50";
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Game.tap", "pics/title.scr", "readme.txt"}));
  EXPECT_EQ(form.ListBox1->currentRow(), 0);
  EXPECT_EQ(PendingFile, "") << "nothing loaded before Load";
  EXPECT_EQ(OpenHandlesOn(archive), 0) << "no archive stays open between listing and Load";

  Choose("Game.tap");
  // A tape is unpacked to a file, and it is this copy, not the archive, that becomes the pending
  // file.
  const std::string out = PrivateDir() + "/temp.tap";
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(ReadIfThere(out), tap);
  EXPECT_EQ(PendingFile, out);
  EXPECT_EQ(FileExtUpper, ".TAP");
  // The archive's path is held here while the chooser is open and is cleared by Load, so the
  // second round below has to set it again.
  EXPECT_EQ(DiskFileName, "");
  EXPECT_TRUE(gui.messages.empty());

  // What the frame end does with it: the caption names the archive.
  OpenTAP(PendingFile);
  EXPECT_EQ(CaptionFileTitle, " - games.zip");

  // Choosing the screen of the same archive: onto the screen, not pending.
  ResetMachine();
  // The archive's path and the member list have to be in place before the window is shown, because
  // Load goes back to the archive by that path.
  DiskFileName = archive;
  ListZipMembers({"Game.tap", "pics/title.scr"});
  ShowListChooser(ZipBrowserCaption);
  Choose("pics/title.scr");
  EXPECT_TRUE(ScreenHolds(screen));
  EXPECT_EQ(PendingFile, "");
}

TEST_F(ZipBrowser, DiskMemberGoesIntoTheDriveThatOpenedTheArchive) {
  const auto trd = MakeTrd(TrdFullSize, 22);
  // Two disk members, so the chooser has to open and the drive number must survive until Load is
  // pressed.
  const std::string archive = Zip("disks.zip", {{"A.TRD", trd}, {"b.scl", MakeScl({{"boot", 'B', 0, 10, 2, 3}})}});
  const auto archiveBytes = kvtest::ReadFileBytes(archive);
  chooser.names.push_back(archive);
  OpenWithDialog(1);
  ASSERT_TRUE(ListChooser().isVisible());
  Choose("A.TRD");
  // Drive 0 stays empty: the member went to drive 1, which OpenWithDialog was given, not to a
  // default drive.
  EXPECT_EQ(DriveInserted[0], 0);
  ASSERT_EQ(DriveInserted[1], 1);
  EXPECT_EQ(0, std::memcmp(DriveImage[1].get(), trd.data(), TrdFullSize));
  EXPECT_EQ(ZipImageExt, "");
  // The recent list gets the archive, not the member or an unpacked copy.
  EXPECT_EQ(RecentFiles, std::vector<std::string>{archive});

  // A save of that disk never lands on the archive.
  DriveModified[1] = 1;
  // The callback agrees to whatever it is asked, so the archive must stay untouched even when the
  // user consents to overwriting.
  SaveDriveImage(1, [](const std::string &) { return true; });
  EXPECT_EQ(kvtest::ReadFileBytes(archive), archiveBytes);
  EXPECT_NE(DriveFileName[1], archive);
}

TEST_F(ZipBrowser, SingleMemberLoadsWithoutTheChooser) {
  // One disk member from a drop goes to drive A; a lone screen of 6913 bytes is ignored.
  const auto trd = MakeTrd(TrdFullSize, 22);
  DropFiles({Zip("one.zip", {{"only.trd", trd}})});
  EXPECT_FALSE(ListChooser().isVisible());
  EXPECT_EQ(DriveInserted[0], 1);

  ResetMachine();
  // One byte more than a screen: the member is neither shown nor reported, so no message is
  // expected.
  chooser.names.push_back(Zip("big.zip", {{"x.scr", Pattern(6913, 1)}}));
  OpenSnapshotCommand();
  EXPECT_FALSE(ScreenHolds(Pattern(6912, 1)));
  EXPECT_TRUE(gui.messages.empty());

  ResetMachine();
  // An archive holding just a folder has nothing to list or load, so no window opens.
  chooser.names.push_back(Zip("empty.zip", {{"folder/", {}}}));
  OpenSnapshotCommand();
  EXPECT_FALSE(ListChooser().isVisible());
  EXPECT_EQ(PendingFile, "");
}

// What a refused member must leave alone.
struct MachineMark {
  std::vector<uint8_t> screen;
  uint32_t pc;
  std::string pending;
  uint8_t drives;
  std::string memberExt;
  static MachineMark Take() {
    MachineMark m;
    m.screen.assign(ScreenBank(), ScreenBank() + 6912);
    m.pc = MainCpu.PC;
    m.pending = PendingFile;
    m.drives = 0;
    // One bit per drive: a disk in drive 2 alone gives 1 << 2 = 4. This relies on DriveInserted
    // being 0 or 1.
    for (int d = 0; d < 4; d++)
      m.drives |= static_cast<uint8_t>(DriveInserted[d] << d);
    m.memberExt = ZipMemberExt;
    return m;
  }
  bool operator==(const MachineMark &o) const {
    return screen == o.screen && pc == o.pc && pending == o.pending && drives == o.drives && memberExt == o.memberExt;
  }
};

// Spoils one data byte and leaves the stored checksum as it was, so unpacking fails its check. The
// first 64 bytes of the data are searched for as they are, so the member must be stored
// uncompressed and be longer than 100 bytes; if they are not found, the archive comes back
// unchanged.
std::vector<uint8_t> Damaged(std::vector<uint8_t> zip, const std::vector<uint8_t> &data) {
  auto at = std::search(zip.begin(), zip.end(), data.begin(), data.begin() + 64);
  if (at != zip.end())
    at[100] ^= 0x55;
  return zip;
}

TEST_F(ZipBrowser, RefusedMembersGiveTheirMessageAndLoadNothing) {
  // One byte over the limit, the smallest size that must be refused.
  const auto bigSnap = std::vector<uint8_t>(ZipSnapLimit + 1, 0);
  const auto bigDisk = MakeTrd(ZipImageBufferSize + 1, 22);
  const auto tapData = Pattern(4000, 8);
  struct Case {
    const char *what;
    ZipEntry entry;
    bool damage;
    const char *message;
    int drive; // -1: through Open, else through that drive's Load
  } cases[] = {
      {"snapshot larger than its buffer", {"huge.z80", bigSnap}, false, "is larger than", -1},
      {"disk larger than its buffer", {"huge.trd", bigDisk}, false, "is larger than", 2},
      {"encrypted tape", {"secret.tap", tapData, true, "pw"}, false, "encrypted", -1},
      {"encrypted snapshot", {"secret.sna", Pattern(49179, 2), true, "pw"}, false, "encrypted", -1},
      {"tape failing its check", {"bad.tap", tapData, false}, true, "fails its check", -1},
      {"disk failing its check", {"bad.trd", MakeTrd(TrdFullSize, 22), false}, true, "fails its check", 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ResetMachine();
    std::string archive = Zip("refused.zip", {c.entry});
    if (c.damage)
      kvtest::WriteFileBytes(archive, Damaged(kvtest::ReadFileBytes(archive), c.entry.data));
    // Taken after the reset and just before opening, so a difference afterwards can come only from
    // the refused member.
    const MachineMark before = MachineMark::Take();
    chooser.names.push_back(archive);
    if (c.drive < 0)
      OpenSnapshotCommand();
    else
      OpenWithDialog(static_cast<uint8_t>(c.drive));
    EXPECT_TRUE(gui.Said(c.message)) << (gui.messages.empty() ? "no message" : gui.messages[0]);
    EXPECT_TRUE(MachineMark::Take() == before);
    // A refused tape must not leave a partly unpacked file behind.
    EXPECT_FALSE(fs::exists(PrivateDir() + "/temp.tap"));
    EXPECT_EQ(ZipImageExt, "");
  }
}

TEST_F(ZipBrowser, LoadWithNothingChosenLoadsNothing) {
  DiskFileName = Zip("two.zip", {{"a.tap", tap}, {"b.tap", tap}});
  ListZipMembers({"a.tap", "b.tap"});
  ShowListChooser(ZipBrowserCaption);
  // The chooser opens with its first row selected, so the selection has to be cleared by hand.
  // Load then still closes the window and forgets the archive.
  ListChooser().ListBox1->setCurrentRow(-1);
  ListChooser().Button1->click();
  EXPECT_FALSE(ListChooser().isVisible());
  EXPECT_EQ(PendingFile, "");
  EXPECT_EQ(DiskFileName, "");
}

TEST_F(ZipBrowser, PaletteChooserListsAndLoadsThePalettes) {
  // Palettes are numbered from 1 in the file, while list rows count from 0: DEFAULTPAL=3 is Grey,
  // in row 2.
  kvtest::WriteFileText(Path("palette.ini"), "[MAIN]\nPALS=3\nDEFAULTPAL=3\n1=Warm\n2=Cold\n3=Grey\n"
                                             "[Warm]\nBLUE=$00000011\n[Cold]\nBLUE=$00000022\n[Grey]\nBLUE=$00000033\n");
  // With 0 the palette named by DEFAULTPAL is loaded, hence index 3 below.
  LoadPalette(0);
  ASSERT_EQ(PaletteIndex, 3);
  ShowPaletteChooser();
  TForm2 &form = ListChooser();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.windowTitle().toStdString(), "Choose Palette");
  EXPECT_EQ(form.pos(), QPoint(150, 250));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"Warm", "Cold", "Grey"}));
  EXPECT_EQ(form.ListBox1->currentRow(), 2) << "the palette in use";

  // Row 1 is Cold, palette 2. Load applies it, so colour 1 becomes its BLUE of 0x22, and writes 2
  // back as DEFAULTPAL.
  form.ListBox1->setCurrentRow(1);
  form.Button1->click();
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(PaletteIndex, 2);
  EXPECT_EQ(PaletteColours[1], 0x22u);
  EXPECT_EQ(IniFile(Path("palette.ini")).ReadInteger("MAIN", "DEFAULTPAL", 0), 2);

  // The window, in either mode, is hidden by the video size commands and
  // follows the main window.
  ShowPaletteChooser();
  // The arguments are the main window's corner; the chooser sits 50 further each way, so (10, 20)
  // gives (60, 70).
  PlaceListChooser(10, 20);
  EXPECT_EQ(form.pos(), QPoint(60, 70));
  HideListChooser();
  EXPECT_FALSE(form.isVisible());
  // The names list is a global that outlives the test, so it is freed here and the pointer cleared
  // to keep later code from using freed memory.
  delete PaletteNames;
  PaletteNames = nullptr;
}

} // namespace
