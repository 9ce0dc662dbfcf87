// The list chooser window and the unpacking of a chosen ZIP member.
#include "frontend/list_chooser.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>

#include "frontend/emulation_thread.h"
#include "frontend/file_opening.h"
#include "machine/frame_end.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/palette_file.h"
#include "media/beta_disk.h"
#include "media/snapshots.h"
#include "media/tape.h"
#include "media/zip_extract.h"

// One window offers either the members of an archive or the palettes, and Button1Click tells the
// two uses apart by the window title alone. A chosen member is routed by its upper-cased
// extension: snapshots and disk images go through global buffers that the ordinary loaders are
// then called on, tapes and screens through fixed temporary files. Every path finds the archive in
// DiskFileName, so that name must be set before a member is picked, and Button1Click clears it
// only after the load has returned.
TForm2 *Form2 = nullptr;

namespace {

constexpr int ChooserOffset = 50; // pixels right of and below the main window's corner

// Members are listed as the archive stores them; the stored bytes stay with
// the item for the lookup, whatever the display makes of them.
constexpr int MemberNameRole = Qt::UserRole;

bool IsDiskExt(const std::string &ext) { return ext == ".TRD" || ext == ".SCL"; }

// The fixed file a tape member is unpacked to.
const char *TapeFileFor(const std::string &ext) {
  if (ext == ".TAP")
    return "temp.tap";
  if (ext == ".TZX")
    return "temp.tzx";
  if (ext == ".PZX")
    return "temp.pzx";
  return nullptr;
}

// The uncompressed size the archive gives for the member; false when it is
// not listed (the lookup matches without regard to case, as extraction does).
bool ListedSize(const std::string &archive, const std::string &member, uint64_t &size) {
  std::vector<ZipMemberInfo> infos;
  if (!ZipListMembers(archive, infos))
    return false;
  // Of two names that differ only in case, the first one listed gives the size.
  for (const ZipMemberInfo &m : infos)
    if (IniNameEquals(m.Name, member)) {
      size = m.Size;
      return true;
    }
  return false;
}

void LoadSnapshotMember(const std::string &member, const std::string &ext) {
  std::vector<uint8_t> data;
  // A member that is missing or over the limit ends here, before anything is paused or changed.
  if (!ZipReadMember(DiskFileName, member, data, ZipSnapLimit))
    return;
  PauseEmulation();
  // The size is taken before the move, because data no longer holds the bytes afterwards.
  ZipSnapSize = static_cast<uint32_t>(data.size());
  ZipSnapBuffer = std::move(data);
  ZipSnapReadPos = 0;
  ZipMemberExt = ext;
  // A member its loader refuses keeps the SLT state with the rest.
  const SnapshotPrepare prepare = [] {
    SltMode = 0;
    SltFileName.clear();
  };
  if (ext == ".Z80") {
    LoadZ80(DiskFileName, prepare);
    // The loader can leave port restoring pending; it is done here, while the emulation is still
    // parked, so that the machine does not run on with the old port state.
    if (RestorePortsPending) {
      RestoreExtPorts();
      RestorePortsPending = 0;
    }
  } else {
    LoadSNA(DiskFileName, prepare);
  }
  // Later loads read their own files again.
  ZipMemberExt.clear();
  ResumeEmulation();
}

void HandOverTapeMember(const std::string &member, const std::string &ext) {
  // Not null here: ExtractZipEntry takes this path only for extensions that TapeFileFor knows.
  const char *file = TapeFileFor(ext);
  PrivateTempFolder();
  // The old TAP stays readable until the new file has replaced it whole.
  if (!ZipFolderMain(ZipExisting::Replace, DiskFileName, member, file))
    return;
  PauseEmulation();
  if (ext == ".TAP" && TapOpen)
    TapClose();
  // The archive's own name is kept for display, since PendingFile names only the fixed temporary
  // file. All three values change within one pause, so the emulation thread sees them together.
  ZipDisplayName = std::filesystem::path(DiskFileName).filename().string();
  FileExtUpper = ext;
  PendingFile = ZipTempPath(file);
  ResumeEmulation();
}

void LoadScreenMember(const std::string &member) {
  uint64_t size = 0;
  // A ZX screen is 6144 bytes of pixels, or 6912 with the 768 attribute bytes. Other sizes are
  // refused before a file is written.
  if (!ListedSize(DiskFileName, member, size) || (size != 6144 && size != 6912))
    return;
  PrivateTempFolder();
  if (ZipFolderMain(ZipExisting::Replace, DiskFileName, member, "temp.scr"))
    LoadScreenFile(ZipTempPath("temp.scr"));
}

} // namespace

TForm2::TForm2(QWidget *parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName("Form2");
  setWindowTitle(ZipBrowserCaption);
  auto *layout = new QVBoxLayout(this);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  Button1 = new QPushButton("Load", this);
  Button1->setObjectName("Button1");
  layout->addWidget(ListBox1);
  layout->addWidget(Button1);
  resize(260, 320);
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void TForm2::Button1Click() {
  const QString caption = windowTitle();
  if (caption == ZipBrowserCaption) {
    if (QListWidgetItem *item = ListBox1->currentItem()) {
      const std::string member = item->data(MemberNameRole).toByteArray().toStdString();
      const std::string ext = UpperExtension(member);
      if (ext == ".Z80" || ext == ".TZX" || ext == ".TAP" || ext == ".SNA" || ext == ".SCR" || ext == ".PZX")
        ExtractZipEntry(member);
      else if (IsDiskExt(ext))
        ExtractZipDisk(CurrentDrive, member);
    }
    // This cleanup also runs when nothing was selected or the extension was not accepted, so the
    // button always ends the browsing of this archive.
    hide();
    PauseEmulation();
    DiskFileName.clear();
    ZipImageExt.clear();
    ZipMemberExt.clear();
    ResumeEmulation();
  } else if (caption == PaletteChooserCaption) {
    const int row = ListBox1->currentRow();
    // Palettes count from 1 and rows from 0, so row 2 loads palette 3; with no current row the
    // value is -1 and nothing is loaded.
    if (row >= 0)
      LoadPalette(static_cast<uint8_t>(row + 1));
    hide();
  }
}

TForm2 &ListChooser() {
  if (!Form2)
    Form2 = new TForm2();
  return *Form2;
}

void ListZipMembers(const std::vector<std::string> &members) {
  TForm2 &form = ListChooser();
  form.ListBox1->clear();
  for (const std::string &m : members) {
    // Giving the list as parent appends the item and hands it over, so clear() deletes it later.
    auto *item = new QListWidgetItem(QString::fromLocal8Bit(m.c_str()), form.ListBox1);
    item->setData(MemberNameRole, QByteArray::fromStdString(m));
  }
  if (!members.empty())
    form.ListBox1->setCurrentRow(0);
}

void PlaceListChooser(int mainLeft, int mainTop) {
  if (Form2)
    Form2->move(mainLeft + ChooserOffset, mainTop + ChooserOffset);
}

void ShowListChooser(const char *caption) {
  TForm2 &form = ListChooser();
  form.setWindowTitle(caption);
  int left = 0, top = 0;
  // Without a position from the main window the chooser stays where it was.
  if (Gui && Gui->GetMainWindowPosition(left, top))
    PlaceListChooser(left, top);
  form.show();
  form.raise();
}

void HideListChooser() {
  if (Form2)
    Form2->hide();
}

void ExtractZipEntry(const std::string &member) {
  const std::string ext = UpperExtension(member);
  HideListChooser();
  if (ext == ".Z80" || ext == ".SNA")
    LoadSnapshotMember(member, ext);
  else if (TapeFileFor(ext))
    HandOverTapeMember(member, ext);
  else
    LoadScreenMember(member);
}

void ExtractZipDisk(uint8_t drive, const std::string &member) {
  // Only the low two bits count: drive 5 becomes drive 1.
  drive &= 3;
  const std::string ext = UpperExtension(member);
  HideListChooser();
  if (!IsDiskExt(ext))
    return;
  std::vector<uint8_t> data;
  // The limit bounds data.size(), which the memcpy into ZipImageBuffer relies on.
  if (!ZipReadMember(DiskFileName, member, data, ZipImageBufferSize))
    return;
  PauseEmulation();
  // Zeroing first keeps the tail of a longer, earlier image from following a shorter one.
  std::memset(ZipImageBuffer, 0, sizeof ZipImageBuffer);
  std::memcpy(ZipImageBuffer, data.data(), data.size());
  ZipMemberSize = static_cast<uint32_t>(data.size());
  ZipImageWritePos = ZipMemberSize;
  ZipImageReadPos = 0;
  // Set only around the open call and cleared whether or not the disk was accepted, so a later
  // open does not take the buffer for its source.
  ZipImageExt = ext;
  DriveBufferReady[drive] = 1;
  const bool inserted = ext == ".TRD" ? OpenTRD(DiskFileName, drive) : OpenSCL(DiskFileName, drive);
  ZipImageExt.clear();
  if (inserted)
    TrdosBootAfterInsert();
  ResumeEmulation();
}

void ShowPaletteChooser() {
  TForm2 &form = ListChooser();
  ShowListChooser(PaletteChooserCaption);
  form.ListBox1->clear();
  if (!PaletteNames)
    return;
  const auto count = static_cast<uint8_t>(PaletteNames->ReadInteger("MAIN", "PALS", 1));
  for (int i = 1; i <= count; ++i)
    form.ListBox1->addItem(QString::fromStdString(PaletteNames->ReadString("MAIN", std::to_string(i), "")));
  // PaletteIndex counts from 1, so palette 1 selects row 0.
  form.ListBox1->setCurrentRow(PaletteIndex - 1);
}
