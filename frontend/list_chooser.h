// The list chooser: a small always-on-top tool window with a list and a
// "Load" button, used as the ZIP browser (members of an archive) and as the
// palette chooser (the palettes of "palette.ini"); its caption tells the two
// apart. Also the unpacking of a chosen ZIP member: snapshots into memory,
// tapes and screens into fixed files of the private temporary folder, disk
// images into the disk image buffer. No archive stays open between calls.
// GUI thread only; every load that touches emulated state runs paused.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

class QListWidget;
class QPushButton;

constexpr const char *ZipBrowserCaption = "ZIP browser";
constexpr const char *PaletteChooserCaption = "Choose Palette";
// The largest snapshot member taken into ZipSnapBuffer: the own .Z80 form
// with every bank and a 2 MB General Sound card fits.
constexpr uint32_t ZipSnapLimit = 4u << 20;

class TForm2 : public QWidget {
  Q_OBJECT
public:
  explicit TForm2(QWidget *parent = nullptr);

  QListWidget *ListBox1; // the entries; each item keeps the member's stored name
  QPushButton *Button1;  // "Load"

  // Acts by the caption: the selected member or palette is loaded.
  void Button1Click();
};

extern TForm2 *Form2; // the one chooser, made on first use

// The chooser, made when it does not exist yet.
TForm2 &ListChooser();
// Fills the list with member names (stored form kept for lookup), the first selected.
void ListZipMembers(const std::vector<std::string> &members);
// Shows the chooser at the main window's left + 50, top + 50 with this caption.
void ShowListChooser(const char *caption);
// Hidden by the video size commands.
void HideListChooser();
// Follows the main window when it moves (left + 50, top + 50).
void PlaceListChooser(int mainLeft, int mainTop);

// Unpacks and loads a snapshot, tape or screen member of DiskFileName.
void ExtractZipEntry(const std::string &member);
// Unpacks a .TRD or .SCL member of DiskFileName into the drive.
void ExtractZipDisk(uint8_t drive, const std::string &member);

// The "Choose Palette" command: the palettes listed, the one in use selected.
void ShowPaletteChooser();
