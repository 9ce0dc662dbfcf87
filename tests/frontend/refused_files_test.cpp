// Damaged or vanished files opened on a running 48K machine, by every way a
// file comes in (Open, drive Load, drops, recent entries, ZIP members, the
// file selectors of the snapshot menu, the monitor's quick menu and the
// TR-DOS menu): each is said in a box, the program goes on, and the machine,
// drive A, the pulse tape, the TAP and the sampled recording stay exactly as
// they were. A 16K Z80 snapshot, whole with page 8 alone, still loads.
#include "file_open_fixture.h"

#include <cctype>
#include <stdexcept>

#include "debugger/monitor.h"
#include "frontend/renderers.h"
#include "frontend/text_menu.h"
#include "machine/machine_startup.h"
#include "menu_script.h"
#include "support/headless_machine.h"

using namespace fotest;
using namespace menutest;
namespace fs = std::filesystem;

namespace {

// What the program would have ended with, thrown back to the test.
struct ProgramEnded : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class BoxGui : public betatest::RecordingGui {
public:
  void ShowFatalError(const std::string &text) override { throw ProgramEnded(text); }
};

enum class Way { Open, DriveLoad, Drop, Recent, ZipMember, SnapshotSelector, TrdosSelector, MonitorSelector };

const char *WayName(Way w) {
  static const char *const names[] = {"Open", "drive Load", "drop", "recent entry", "ZIP member",
                                      "snapshot menu selector", "TR-DOS menu selector",
                                      "monitor's snapshot menu selector"};
  return names[static_cast<int>(w)];
}

// Everything a refused file must leave alone.
struct Held {
  Z80Regs cpu;
  uint8_t r; // R as the program reads it, however much of it is folded in
  std::vector<uint8_t> ram;
  uint8_t paging, port7FFD, border, aySelect;
  std::vector<uint8_t> ay;
  std::vector<uint8_t> driveA;
  std::string driveAName, driveALabel, caption, sampledName, sltName;
  uint8_t driveAType, tapeLoaded, tapOpen, slt;
  uint32_t tapeBlocks, sampledBytes;
  uint16_t tapeBlock;
  long tapPos;

  static Held Now() {
    Held h;
    h.cpu = MainCpu;
    h.r = static_cast<uint8_t>((MainCpu.R & 0x80) | (((MainCpu.R & 0x7F) + RCounter) & 0x7F));
    h.ram.assign(MemoryBanks, MemoryBanks + sizeof MemoryBanks);
    h.paging = PagingEnabled;
    h.port7FFD = Port7FFD;
    h.border = BorderColour;
    h.aySelect = AYRegSelect;
    h.ay.assign(AYRegs, AYRegs + 16);
    if (DriveImage[0])
      h.driveA.assign(DriveImage[0].get(), DriveImage[0].get() + DriveImageSize);
    h.driveAName = DriveFileName[0];
    h.driveALabel = DriveLabel[0];
    h.caption = CaptionFileTitle;
    h.sampledName = SampledFileName;
    h.sltName = SltFileName;
    h.driveAType = DriveDiskType[0];
    h.tapeLoaded = TapeLoaded;
    h.tapOpen = TapOpen;
    h.slt = SltMode;
    h.tapeBlocks = TapeBlockCount;
    h.sampledBytes = SampleTapeDataSize;
    h.tapeBlock = TapePlayer.Block;
    h.tapPos = TapOpen ? std::ftell(TapFile) : -1;
    return h;
  }

  // The names of what differs.
  std::vector<std::string> Changed(const Held &o) const {
    std::vector<std::string> out;
    auto check = [&](bool same, const char *what) {
      if (!same)
        out.push_back(what);
    };
    const Z80Regs &a = cpu, &b = o.cpu;
    check(a.AF == b.AF && a.BC == b.BC && a.DE == b.DE && a.HL == b.HL && a.BCAlt == b.BCAlt &&
              a.DEAlt == b.DEAlt && a.HLAlt == b.HLAlt && a.IX == b.IX && a.IY == b.IY && a.SP == b.SP &&
              a.PC == b.PC && a.I == b.I && r == o.r && a.IM == b.IM && a.IFF1 == b.IFF1 && a.IFF2 == b.IFF2,
          "registers");
    check(a.Tacts == b.Tacts, "T-state count");
    check(ram == o.ram, "memory");
    check(paging == o.paging && port7FFD == o.port7FFD, "paging");
    check(border == o.border, "border");
    check(ay == o.ay && aySelect == o.aySelect, "AY registers");
    check(driveA == o.driveA && driveAName == o.driveAName && driveALabel == o.driveALabel &&
              driveAType == o.driveAType,
          "drive A");
    check(tapeLoaded == o.tapeLoaded && tapeBlocks == o.tapeBlocks && tapeBlock == o.tapeBlock, "pulse tape");
    check(tapOpen == o.tapOpen && tapPos == o.tapPos, "TAP");
    check(sampledName == o.sampledName && sampledBytes == o.sampledBytes, "sampled tape");
    check(slt == o.slt && sltName == o.sltName, "SLT state");
    check(caption == o.caption, "caption");
    return out;
  }
};

using Bytes = std::vector<uint8_t>;

Bytes WavHeader(uint8_t channels, uint8_t bits) {
  Bytes w(44, 0);
  std::memcpy(w.data(), "RIFF", 4);
  std::memcpy(w.data() + 8, "WAVEfmt ", 8);
  w[22] = channels;
  w[24] = 0x40; // 8000 samples a second
  w[25] = 0x1F;
  w[34] = bits;
  return w;
}

Bytes Join(Bytes a, const Bytes &b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The damaged files: each maker gives the bytes; none: the file has gone by
// the time it is opened.
Bytes BadSna() { return Bytes(1000, 0); }
Bytes BadTrd() { return betatest::MakeTrd(TrdFullSize, 0x1A); }
Bytes BadWav() { return Join(WavHeader(1, 24), {0, 0, 0}); }
Bytes BadVoc() {
  Bytes voc(26, 0);
  std::memcpy(voc.data(), "Creative Voice File\x1A", 20);
  return Join(voc, {5, 4, 0, 0, 't', 'e', 'x', 't'});
}
Bytes BadZ80() { return Bytes(12, 0xFF); }
Bytes BadPrg() {
  Bytes prg(49408, 0); // its stack frame at 1000, below RAM
  prg[11] = 0x61;
  prg[12] = 0x35;
  prg[13] = 0x03;
  prg[241] = 0x10;
  return prg;
}
// Z80 files cut inside their memory: a 30-byte header (PC 8000 for version
// 1, else 0 and an extra header for a 48K), then what the memory holds.
Bytes Z80Header(bool packed, uint16_t extra) {
  Bytes f(30, 0);
  f[7] = extra ? 0 : 0x80;
  f[8] = 0x00, f[9] = 0xFF; // SP
  f[12] = packed ? 0x20 : 0x00;
  if (extra) {
    Bytes e(2 + extra, 0);
    e[0] = static_cast<uint8_t>(extra);
    e[2] = 0x00, e[3] = 0x80; // PC
    f.insert(f.end(), e.begin(), e.end());
  }
  return f;
}
Bytes Runs(int count, uint8_t value) { // count runs of 256
  Bytes b;
  for (int i = 0; i < count; ++i)
    b.insert(b.end(), {0xED, 0xED, 0x00, value});
  return b;
}
Bytes Z80Block(uint8_t page, const Bytes &data, uint16_t length) {
  return Join({static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), page}, data);
}
// Version 1: 8 KB of its 48 KB, no end mark.
Bytes CutV1() { return Join(Z80Header(true, 0), Runs(32, 0x11)); }
// Version 1 unpacked: 20000 of its 49152 bytes.
Bytes CutV1Raw() { return Join(Z80Header(false, 0), Bytes(20000, 0x22)); }
// Version 2: the last of the three pages 100 bytes into its 256.
Bytes CutV2() {
  Bytes f = Join(Z80Header(true, 23), Z80Block(4, Runs(64, 0x33), 256));
  f = Join(f, Z80Block(5, Runs(64, 0x44), 256));
  Bytes cut = Runs(64, 0x55);
  cut.resize(100);
  return Join(f, Z80Block(8, cut, 256));
}
// Version 3: the last page stored raw, 1000 bytes of its 16384.
Bytes CutV3() {
  Bytes f = Join(Z80Header(true, 54), Z80Block(4, Runs(64, 0x33), 256));
  f = Join(f, Z80Block(5, Runs(64, 0x44), 256));
  return Join(f, Z80Block(8, Bytes(1000, 0x66), 0xFFFF));
}
// Version 2: a packed page whose data, all in the file, ends 8 KB into the page.
Bytes ShortRun() {
  Bytes f = Join(Z80Header(true, 23), Z80Block(4, Runs(32, 0x77), 128));
  f = Join(f, Z80Block(5, Runs(64, 0x44), 256));
  return Join(f, Z80Block(8, Runs(64, 0x55), 256));
}
// Files that end where a block would begin, before the pages their machine
// reads: a version 3 48K with pages 8 and 4 stored raw, a 128K with seven
// of its eight.
Bytes TwoPages48() {
  Bytes f = Join(Z80Header(true, 54), Z80Block(8, Bytes(BankSize, 0x81), 0xFFFF));
  return Join(f, Z80Block(4, Bytes(BankSize, 0x82), 0xFFFF));
}
Bytes SevenPages128() {
  Bytes f = Z80Header(true, 54);
  f[34] = 4;
  for (uint8_t page = 3; page < 10; ++page)
    f = Join(f, Z80Block(page, Runs(64, page), 256));
  return f;
}
Bytes UnsignedSp() { return Bytes(100, 0); }
Bytes UnknownTzxBlock() { return {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20, 0x16, 0, 0, 0, 0}; }
Bytes NotPzx() { return {'h', 'e', 'l', 'l', 'o'}; }

struct Case {
  const char *file;
  Bytes (*make)();
  Way way;
  const char *said; // empty: passed over without a word
};

const Case Cases[] = {
    {"bad.sna", BadSna, Way::Open, "SNA file is corrupted"},
    {"bad.sna", BadSna, Way::Recent, "SNA file is corrupted"},
    {"bad.sna", BadSna, Way::Drop, "SNA file is corrupted"},
    {"bad.sna", BadSna, Way::ZipMember, "SNA file is corrupted"},
    {"bad.sna", BadSna, Way::SnapshotSelector, "SNA file is corrupted"},
    {"bad.trd", BadTrd, Way::DriveLoad, "Disk format not supported :1A"},
    {"bad.trd", BadTrd, Way::Drop, "Disk format not supported :1A"},
    {"bad.trd", BadTrd, Way::Recent, "Disk format not supported :1A"},
    {"bad.trd", BadTrd, Way::ZipMember, "Disk format not supported :1A"},
    {"bad.trd", BadTrd, Way::TrdosSelector, "Disk format not supported :1A"},
    {"bad.wav", BadWav, Way::Open, "Unknown value of bits/sample"},
    {"bad.wav", BadWav, Way::SnapshotSelector, "Unknown value of bits/sample"},
    {"bad.voc", BadVoc, Way::Open, "Unknown VOC block type: 05"},
    {"bad.voc", BadVoc, Way::SnapshotSelector, "Unknown VOC block type: 05"},
    // The other openers the same ways lead to.
    {"bad.z80", BadZ80, Way::Drop, "Z80 file is corrupted"},
    {"bad.z80", BadZ80, Way::SnapshotSelector, "Z80 file is corrupted"},
    {"bad.sna", BadSna, Way::MonitorSelector, "SNA file is corrupted"},
    {"bad.z80", BadZ80, Way::MonitorSelector, "Z80 file is corrupted"},
    {"bad.prg", BadPrg, Way::SnapshotSelector, "PRG file is corrupted"},
    {"nosig.sp", UnsignedSp, Way::SnapshotSelector, ""},
    {"gone.sit", nullptr, Way::Open, " Can't load "},
    {"gone.tap", nullptr, Way::Open, " Can't load "},
    {"unknown.tzx", UnknownTzxBlock, Way::Open, "is not a block this player knows"},
    {"unknown.tzx", UnknownTzxBlock, Way::ZipMember, "is not a block this player knows"},
    {"hello.pzx", NotPzx, Way::DriveLoad, "not a PZX file"},
    // Z80 files cut inside their memory, whatever the header says.
    {"cutv1.z80", CutV1, Way::Open, "Z80 file is corrupted"},
    {"cutv1raw.z80", CutV1Raw, Way::Recent, "Z80 file is corrupted"},
    {"cutv2.z80", CutV2, Way::Drop, "Z80 file is corrupted"},
    {"cutv2.z80", CutV2, Way::Open, "Z80 file is corrupted"},
    {"cutv3.z80", CutV3, Way::ZipMember, "Z80 file is corrupted"},
    {"shortrun.z80", ShortRun, Way::SnapshotSelector, "Z80 file is corrupted"},
    {"shortrun.z80", ShortRun, Way::MonitorSelector, "Z80 file is corrupted"},
    // Z80 files that end between blocks, before their machine's pages.
    {"twopages48.z80", TwoPages48, Way::Open, "Z80 file is corrupted: a page is missing"},
    {"twopages48.z80", TwoPages48, Way::Recent, "Z80 file is corrupted: a page is missing"},
    {"twopages48.z80", TwoPages48, Way::SnapshotSelector, "Z80 file is corrupted: a page is missing"},
    {"sevenpages128.z80", SevenPages128, Way::Drop, "Z80 file is corrupted: a page is missing"},
    {"sevenpages128.z80", SevenPages128, Way::ZipMember, "Z80 file is corrupted: a page is missing"},
    {"sevenpages128.z80", SevenPages128, Way::MonitorSelector, "Z80 file is corrupted: a page is missing"},
};

// A running 48K machine with media in place, and the ways a file comes in.
class FilesBroughtIn : public ::testing::Test {
protected:
  void SetUp() override {
    kvtest::EnsureQtApplication();
    m.RunFrames(100); // the ROM has started
    VideoScale = 2;   // the menus open only where 640 x 480 fits
    Gui = &gui;
    SetFileChooser(&chooser);
    std::filesystem::create_directory(m.dir / "private");
    SetZipTempFolder((m.dir / "private").string());
    LoadRecentFiles(RecentFilesPath());
    SnapshotMenuItem = 1;

    // The media in place: a disk in drive A, a pulse tape two blocks long
    // and on its second, a TAP a block in, a sampled recording, an SLT.
    auto disk = betatest::MakeTrd(TrdFullSize, DiskType80x2);
    std::memcpy(disk.data() + 0x8F5, "KEEPDISK", 8);
    OpenTRD(Write("keep.trd", disk), 0);
    const Bytes tzx = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 20, 0x12, 100, 0, 1, 0, 0x12, 200, 0, 1, 0};
    OpenTZX(Write("keep.tzx", tzx));
    TapePlayer.Block = 1;
    OpenTAP(Write("keep.tap", {2, 0, 0, 0xFF, 2, 0, 0xFF, 0}));
    uint8_t block[4];
    TapRead(block, 4);
    LoadWAV(Write("keep.wav", Join(WavHeader(1, 8), {1, 2, 3, 4})));
    ASSERT_TRUE(DriveInserted[0] && TapeLoaded && TapeBlockCount == 3 && TapOpen && SampleTapePresent);
    SltMode = 1;
    SltFileName = (m.dir / "level.slt").string();
    CaptionFileTitle = " - keep.sna";
    AYRegs[8] = 0x0F; // the chips' reset would clear it
    ASSERT_EQ(PagingEnabled, 0) << "the 48K model keeps its paging locked";
    gui.messages.clear();
  }

  void TearDown() override {
    TapClose();
    TapeFree();
    for (uint8_t d = 0; d < 4; d++)
      ReleaseDriveImage(d);
    SltMode = 0;
    SltFileName.clear();
    PendingFile.clear();
    FileExtUpper.clear();
    VideoScale = 1;
    SetFileChooser(nullptr);
    SetZipTempFolder("");
    Gui = nullptr;
  }

  std::string Write(const std::string &name, const Bytes &bytes) {
    const std::string p = (m.dir / name).string();
    kvtest::WriteFileBytes(p, bytes);
    return p;
  }

  // The file, brought in the user's way; then the frame end that takes it.
  void Bring(Way way, const std::string &file, const Bytes *bytes) {
    const fs::path folder = m.dir / "in";
    fs::create_directory(folder);
    const std::string path = (folder / file).string();
    if (bytes)
      kvtest::WriteFileBytes(path, *bytes);
    MenuScript script; // the menus take their first entry, the selectors the file under ".."
    switch (way) {
    case Way::Open:
      chooser.names = {path};
      OpenSnapshotCommand();
      break;
    case Way::DriveLoad:
      chooser.names = {path};
      OpenWithDialog(0);
      break;
    case Way::Drop: DropFiles({path}); break;
    case Way::Recent: OpenRecentFile(path); break;
    case Way::ZipMember: {
      const std::string zip = (folder / "archive.zip").string();
      betatest::MakeZip(zip, {{file, *bytes}});
      OpenZipForDrive(zip, 0);
      break;
    }
    case Way::SnapshotSelector:
      SnapshotSelectorDir = folder.string();
      SnapshotSelectorLine = 1;
      script.Press(VkEnter).Press(VkHome).Press(VkDown).Press(VkEnter);
      SnapshotMenuRequest.store(1);
      break;
    case Way::TrdosSelector:
      DiskSelectorDir = folder.string();
      DiskSelectorLine = 1;
      TrdosMenuDrive = 0;
      script.Press(VkEnter).Press(VkHome).Press(VkDown).Press(VkEnter).Press(VkEsc);
      TrdosMenuRequest.store(1);
      break;
    case Way::MonitorSelector: // its quick menu's first entry, then Esc out of the monitor
      SnapshotSelectorDir = folder.string();
      SnapshotSelectorLine = 1;
      script.Press(VkF(1)).Press(VkEnter).Press(VkEnter).Press(VkHome).Press(VkDown).Press(VkEnter).Press(VkEsc);
      MonitorRequest.store(1);
      break;
    }
    EndOfFrame();
  }

  kvtest::HeadlessMachine m{kvtest::HeadlessMachine::Audio::NoSound};
  BoxGui gui;
  ScriptedChooser chooser;
};

class RefusedFiles : public FilesBroughtIn, public ::testing::WithParamInterface<Case> {};

TEST_P(RefusedFiles, AreSaidAndChangeNothing) {
  const Case &c = GetParam();
  const Bytes bytes = c.make ? c.make() : Bytes{};
  Held before = Held::Now();
  if (c.way == Way::SnapshotSelector)
    before.cpu.Tacts = 0; // the menu itself starts the frame again
  try {
    Bring(c.way, c.file, c.make ? &bytes : nullptr);
  } catch (const ProgramEnded &e) {
    FAIL() << "the program ended: " << e.what();
  }
  EXPECT_TRUE(PendingFile.empty());
  const std::string named = c.way == Way::ZipMember ? "archive.zip" : c.file;
  if (*c.said) {
    EXPECT_EQ(gui.messages.size(), 1u) << testing::PrintToString(gui.messages);
    const std::string said = gui.messages.empty() ? "" : gui.messages[0];
    EXPECT_EQ(said.rfind("ERROR: ", 0), 0u) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_NE(said.find(named), std::string::npos) << said;
  } else {
    EXPECT_TRUE(gui.messages.empty()) << testing::PrintToString(gui.messages);
  }
  EXPECT_EQ(Held::Now().Changed(before), std::vector<std::string>{});
  m.RunFrames(5); // and the machine runs on
}

std::string CaseName(const testing::TestParamInfo<Case> &info) {
  std::string name = std::string(info.param.file) + "_by_" + WayName(info.param.way);
  for (char &ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch)))
      ch = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryWayIn, RefusedFiles, testing::ValuesIn(Cases), CaseName);

// The format's 16K snapshot (48K hardware, bit 7 of byte 37) holds page 8
// only: it loads without a word, the pages it lacks as they were.
TEST_F(FilesBroughtIn, SixteenKZ80WithPageEightOnlyLoads) {
  for (Way way : {Way::Open, Way::Drop, Way::SnapshotSelector, Way::ZipMember}) {
    SCOPED_TRACE(WayName(way));
    for (const uint16_t version : {uint16_t{23}, uint16_t{54}}) {
      SCOPED_TRACE(version);
      const uint8_t fill = static_cast<uint8_t>(0x10 + static_cast<int>(way) + version);
      Bytes f = Z80Header(true, version);
      f[34] = version == 23 ? 1 : 0;
      f[37] = 0x80;
      f = Join(f, Z80Block(8, Runs(64, fill), 256));
      std::memset(&MemoryBanks[2 * BankSize], 0x5C, BankSize); // 8000-BFFF
      std::memset(&MemoryBanks[0], 0xC0, BankSize);            // C000-FFFF
      gui.messages.clear();
      Bring(way, "small.z80", &f);
      EXPECT_TRUE(gui.messages.empty()) << testing::PrintToString(gui.messages);
      EXPECT_EQ(MainCpu.PC, 0x8000u);
      EXPECT_EQ(MemReadByte(0x4000), fill);
      EXPECT_EQ(MemReadByte(0x7FFF), fill);
      EXPECT_EQ(MemReadByte(0x8000), 0x5C);
      EXPECT_EQ(MemReadByte(0xC000), 0xC0);
      EXPECT_NE(CaptionFileTitle.find(way == Way::ZipMember ? "archive.zip" : "small.z80"), std::string::npos)
          << CaptionFileTitle;
    }
  }
}

} // namespace
