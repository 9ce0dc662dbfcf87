// The debugger window opened from the real main window's "Debugger" item on
// a running 48K machine (a stand-in emulation thread of CpuStep passes):
// the machine stands while it is open and runs on after it closes; every
// register box, a flag, a stack cell and a disassembly row write exactly
// their value; rejected text shows the old value again; ROM stays unless
// "Rom Writable" is on; a decimal-mode conversion error shows its message
// and the window goes on; "Hex" and "Rom Writable" outlive the window; and a
// screenshot of a known state matches its golden picture.
#include "menu_tree_fixture.h"
#include "under_x.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>

#include "cpu/z80_core.h"
#include "cpu/z80_memory.h"
#include "debugger/debug_numbers.h"
#include "debugger/debugger_window.h"
#include "frontend/emulation_thread.h"
#include "frontend/main_menu.h"
#include "machine/frame_loop.h"
#include "support/golden_image.h"
#include "support/headless_machine.h"

namespace {

class RecordingBridge : public GuiBridge {
public:
  std::vector<std::string> messages;
  void ShowMessage(const std::string &, const std::string &text) override { messages.push_back(text); }
};

// 8000: INC HL; JR 8000, with interrupts off: PC and the T-states keep moving.
const uint8_t LoopProgram[] = {0x23, 0x18, 0xFD};

class DebuggerWindow : public ::testing::Test {
protected:
  void SetUp() override {
    kvtest::EnsureQtApplication();
    machine_ = std::make_unique<kvtest::HeadlessMachine>(kvtest::HeadlessMachine::Audio::NoSound);
    for (size_t k = 0; k < sizeof LoopProgram; ++k)
      MemWriteByte(static_cast<uint16_t>(0x8000 + k), LoopProgram[k]);
    MainCpu.PC = 0x8000;
    MainCpu.SP = 0x9000;
    MainCpu.IFF1 = MainCpu.IFF2 = 0;
    InstallGuiBridge();
    Form1 = new TForm1();
    Form1->show();
    Gui = &bridge_;
    stop_ = false;
    EmulationThreadStarted();
    thread_ = std::thread([this] {
      while (!stop_.load()) {
        for (int i = 0; i < 1000; ++i)
          CpuStep();
        EmulationSafePoint();
      }
      EmulationThreadEnded();
    });
  }

  void TearDown() override {
    if (Form6 && Form6->isVisible())
      Form6->close();
    while (EmulationPaused())
      ResumeEmulation();
    stop_ = true;
    thread_.join();
    delete Form6;
    Form6 = nullptr;
    delete Form1;
    Form1 = nullptr;
    Gui = nullptr;
    DebugHex = true;
    DebugWriteRom = false;
  }

  // The main window's "Debugger" item.
  void Open() {
    QAction *item = MenuItem("DebugMenu");
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    ASSERT_NE(Form6, nullptr);
    ASSERT_TRUE(Form6->isVisible());
    ASSERT_TRUE(EmulationParked());
  }

  // The T-states and PC, read with the machine parked (at once while it stands).
  static std::pair<int32_t, uint32_t> Position() {
    PauseEmulation();
    const std::pair<int32_t, uint32_t> at{MainCpu.Tacts, MainCpu.PC};
    ResumeEmulation();
    return at;
  }

  // Waits (without a time limit on the host's speed) for the T-states to move.
  static bool TactsMoveFrom(std::pair<int32_t, uint32_t> from) {
    for (int i = 0; i < 20000; ++i) {
      if (Position() != from)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  static void Type(QLineEdit *box, const char *text) {
    box->setFocus();
    box->setText(text);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
  }

  static QLineEdit *Box(const char *name) {
    auto *b = Form6->findChild<QLineEdit *>(name);
    EXPECT_NE(b, nullptr) << name;
    return b;
  }

  // The window's registers in a fixed state, shown again.
  static void KnownRegisters() {
    MainCpu.PC = 0x8000;
    MainCpu.SP = 0x9000;
    MainCpu.AF = 0x11220F01; // A 01, F 0F, A' 22, F' 11
    MainCpu.BC = 0x0203;
    MainCpu.DE = 0x0405;
    MainCpu.HL = 0x0607;
    MainCpu.BCAlt = 0x1213;
    MainCpu.DEAlt = 0x1415;
    MainCpu.HLAlt = 0x1617;
    MainCpu.IX = 0xA0A1;
    MainCpu.IY = 0xB0B1;
    Form6->RefreshRegisters();
  }

  void OpensPausedAndResumesOnClose();

  std::unique_ptr<kvtest::HeadlessMachine> machine_;
  RecordingBridge bridge_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void DebuggerWindow::OpensPausedAndResumesOnClose() {
  ASSERT_TRUE(TactsMoveFrom(Position())) << "the machine runs before the window opens";
  Open();
  const int32_t tacts = MainCpu.Tacts;
  const uint32_t pc = MainCpu.PC, hl = MainCpu.HL;
  kvtest::PumpAWhile();
  EXPECT_EQ(MainCpu.Tacts, tacts);
  EXPECT_EQ(MainCpu.PC, pc);
  EXPECT_EQ(MainCpu.HL, hl);
  EXPECT_EQ(Form6->DisGrid->item(0, 0)->text().toStdString(), HexWordText(static_cast<uint16_t>(pc)));
  // A second click while it is open refreshes it without a second pause.
  MenuItem("DebugMenu")->trigger();
  EXPECT_TRUE(EmulationParked());
  Form6->move(123, 77);
  Form6->close();
  EXPECT_FALSE(EmulationPaused()) << "one close gives back the opening's pause";
  EXPECT_TRUE(TactsMoveFrom({tacts, pc})) << "the machine runs again after the close";
  EXPECT_EQ(SettingsIni->ReadInteger("GUI", "DEBUGWINX", -1), Form6->x());
  EXPECT_EQ(SettingsIni->ReadInteger("GUI", "DEBUGWINY", -1), Form6->y());
}

TEST_F(DebuggerWindow, OpensWithTheMachinePausedAndClosingResumesIt) { OpensPausedAndResumesOnClose(); }

// The same on a real X server, where the windows are really mapped; run by
// its own xvfb-run test (debugger_window_on_x), in a process of its own.
TEST_F(DebuggerWindow, OnXServerOpensPausedAndResumesOnClose) {
  if (!kvtest::UnderX())
    GTEST_SKIP() << "needs an X server (xvfb-run)";
  OpensPausedAndResumesOnClose();
}

// The Pause command and the window each hold a pause of their own; either
// one gives back only its own.
TEST_F(DebuggerWindow, ClosingKeepsThePauseCommandsPause) {
  TogglePause(false);
  ASSERT_TRUE(PauseCommandHeld);
  Open();
  Form6->close();
  EXPECT_TRUE(EmulationPaused()) << "the Pause command still holds the machine";
  Open();
  TogglePause(false);
  EXPECT_TRUE(EmulationPaused()) << "the window still holds the machine";
  const int32_t tacts = MainCpu.Tacts;
  const uint32_t pc = MainCpu.PC;
  Form6->close();
  EXPECT_FALSE(EmulationPaused());
  EXPECT_TRUE(TactsMoveFrom({tacts, pc}));
}

TEST_F(DebuggerWindow, EachRegisterBoxWritesExactlyItsRegister) {
  Open();
  struct Case {
    const char *Box;
    bool Hex;         // the "Hex" box
    const char *Text;
    void (*Expect)(Z80Regs &); // the change the text makes; null: rejected
  };
  const Case cases[] = {
      {"PCEdit", true, "#1234", [](Z80Regs &r) { r.PC = 0x1234; }},
      {"PCEdit", false, "4660", [](Z80Regs &r) { r.PC = 0x1234; }},
      {"PCEdit", false, "#1234", nullptr},
      {"PCEdit10", true, "65535", [](Z80Regs &r) { r.PC = 0xFFFF; }},
      {"PCEdit10", true, "65536", nullptr},
      {"SPEdit", true, "ffff", [](Z80Regs &r) { r.SP = 0xFFFF; }},
      {"AFEdit", true, "#C3D4", [](Z80Regs &r) { r.AF = (r.AF & 0xFFFF0000u) | 0xD4C3; }},
      {"AF2Edit", true, "#A1B2", [](Z80Regs &r) { r.AF = (r.AF & 0xFFFF) | 0xB2A10000u; }},
      {"AF2Edit10", true, "258", [](Z80Regs &r) { r.AF = (r.AF & 0xFFFF) | 0x02010000u; }},
      {"BCEdit", true, "#10000", nullptr},
      {"DE2Edit10", true, "513", [](Z80Regs &r) { r.DEAlt = 0x0201; }},
      {"HL2Edit", true, "G", nullptr},
      {"IXEdit", true, "#12 34", [](Z80Regs &r) { r.IX = 0x1234; }},
      {"IYEdit10", true, "99999999999", nullptr},
      {"HEdit", true, "#7F", [](Z80Regs &r) { r.HL = 0x7F07; }},
      {"LEdit", false, "200", [](Z80Regs &r) { r.HL = 0x06C8; }},
      {"LEdit", true, "100", nullptr},
      {"HEditBin", true, "10000001", [](Z80Regs &r) { r.HL = 0x8107; }},
      {"HEditBin", true, "102", nullptr},
      {"BEdit10", true, "255", [](Z80Regs &r) { r.BC = 0xFF03; }},
      {"BEdit10", true, "256", nullptr},
      {"AEdit", true, "#FF", [](Z80Regs &r) { r.AF = (r.AF & 0xFFFFFF00u) | 0xFF; }},
      {"FEditBin", true, "1", [](Z80Regs &r) { r.AF = (r.AF & 0xFFFF00FFu) | 0x0100; }},
      {"A2Edit10", true, "7", [](Z80Regs &r) { r.AF = (r.AF & 0xFF00FFFFu) | 0x00070000u; }},
      {"F2EditBin", true, "11111111", [](Z80Regs &r) { r.AF = (r.AF & 0x00FFFFFFu) | 0xFF000000u; }},
      {"C2Edit", true, "#EE", [](Z80Regs &r) { r.BCAlt = 0x12EE; }},
      {"E2Edit", false, "#EE", nullptr},
  };
  for (const Case &c : cases) {
    Form6->HexCheckBox->setChecked(c.Hex);
    KnownRegisters();
    Z80Regs want = MainCpu;
    QLineEdit *box = Box(c.Box);
    const QString shown = box->text();
    if (c.Expect)
      c.Expect(want);
    Type(box, c.Text);
    EXPECT_EQ(std::memcmp(&MainCpu, &want, sizeof want), 0) << c.Box << " <- " << c.Text;
    if (!c.Expect) {
      EXPECT_EQ(box->text(), shown) << c.Box << " shows the old value again";
    }
  }
  // Every box shows the new state.
  Form6->HexCheckBox->setChecked(true);
  KnownRegisters();
  Type(Box("HLEdit"), "#ABCD");
  EXPECT_EQ(Box("HEdit")->text().toStdString(), "#AB");
  EXPECT_EQ(Box("LEdit10")->text().toStdString(), "205");
  EXPECT_EQ(Box("LEditBin")->text().toStdString(), "11001101");
  EXPECT_EQ(Box("HLEdit10")->text().toStdString(), "43981");
  // A new PC or SP leaves the grids where they were until they are listed again.
  Form6->RefreshStack();
  Form6->RefreshDisassembly();
  const QString row0 = Form6->DisGrid->item(0, 0)->text(), top = Form6->SPGrid->item(0, 1)->text();
  Type(Box("PCEdit"), "#8001");
  Type(Box("SPEdit"), "#A000");
  EXPECT_EQ(Form6->DisGrid->item(0, 0)->text(), row0);
  EXPECT_EQ(Form6->SPGrid->item(0, 1)->text(), top);
  Form6->HexCheckBox->click();
  EXPECT_EQ(Form6->DisGrid->item(0, 0)->text().toStdString(), "32769");
}

TEST_F(DebuggerWindow, FlagBoxSetsItsBitAndTheBoxesFollow) {
  Open();
  KnownRegisters(); // F = 0F
  auto *z = Form6->findChild<QCheckBox *>("FZCheckBox");
  ASSERT_NE(z, nullptr);
  EXPECT_FALSE(z->isChecked());
  const Z80Regs before = MainCpu;
  z->click();
  EXPECT_EQ(MainCpu.AF, (before.AF & 0xFFFF00FFu) | 0x4F00);
  EXPECT_EQ(Box("FEdit")->text().toStdString(), "#4F");
  EXPECT_EQ(Box("AFEdit")->text().toStdString(), "#014F");
  Form6->findChild<QCheckBox *>("FCCheckBox")->click(); // bit 0 was set
  EXPECT_EQ(MainCpu.AF & 0xFF00, 0x4E00u);
  EXPECT_EQ(MainCpu.BC, before.BC);
}

TEST_F(DebuggerWindow, StackCellWritesItsWordAroundSp) {
  Open();
  MainCpu.SP = 0x0004; // the first row is the word at FFFC
  MemWriteWordBytes(0xFFFC, 0x1357);
  Form6->RefreshStack();
  EXPECT_EQ(Form6->SPGrid->item(0, 0)->text().toStdString(), "-8");
  EXPECT_EQ(Form6->SPGrid->item(0, 1)->text().toStdString(), "#1357");
  const uint16_t nextWord = MemReadWordBytes(0xFFFE);
  Form6->SPGrid->item(0, 1)->setText("#BEEF");
  EXPECT_EQ(MemReadByte(0xFFFC), 0xEF);
  EXPECT_EQ(MemReadByte(0xFFFD), 0xBE);
  EXPECT_EQ(MemReadWordBytes(0xFFFE), nextWord);
  Form6->SPGrid->item(0, 1)->setText("XYZ");
  EXPECT_EQ(MemReadWordBytes(0xFFFC), 0xBEEF);
  EXPECT_EQ(Form6->SPGrid->item(0, 1)->text().toStdString(), "#BEEF") << "the old word is shown again";
  Form6->HexCheckBox->setChecked(false);
  EXPECT_EQ(Form6->SPGrid->item(0, 1)->text().toStdString(), "48879");
  MainCpu.SP = 0x9000;
  Form6->RefreshStack();
  Form6->SPGrid->item(4, 1)->setText("4660");
  EXPECT_EQ(MemReadWordBytes(0x9000), 0x1234);
  Form6->SPGrid->item(15, 1)->setText("65536");
  EXPECT_EQ(Form6->SPGrid->item(15, 1)->text().toStdString(), std::to_string(MemReadWordBytes(0x9016)));
}

TEST_F(DebuggerWindow, TypedRowIsAssembledIntoMemoryAndListedAgain) {
  Open();
  MainCpu.PC = 0x8000;
  Form6->RefreshDisassembly();
  ASSERT_EQ(Form6->DisGrid->item(0, 2)->text().toStdString(), "INC HL");
  ASSERT_EQ(Form6->DisGrid->item(1, 0)->text().toStdString(), "#8001");
  Form6->DisGrid->item(0, 2)->setText("LD A,#12");
  EXPECT_EQ(MemReadByte(0x8000), 0x3E);
  EXPECT_EQ(MemReadByte(0x8001), 0x12);
  EXPECT_EQ(Form6->DisGrid->item(0, 2)->text().toStdString(), "LD A,#12");
  EXPECT_EQ(Form6->DisGrid->item(0, 1)->text().toStdString(), "3E 12 ");
  EXPECT_EQ(Form6->DisGrid->item(1, 0)->text().toStdString(), "#8002") << "the rows follow the new length";
  // A rejected line stores nothing and the old line comes back.
  const QString old1 = Form6->DisGrid->item(1, 2)->text();
  Form6->DisGrid->item(1, 2)->setText("LD B,HL");
  EXPECT_EQ(MemReadByte(0x8002), 0xFD);
  EXPECT_EQ(Form6->DisGrid->item(1, 2)->text(), old1);
  // In decimal the address column and the line are decimal too.
  Form6->HexCheckBox->setChecked(false);
  EXPECT_EQ(Form6->DisGrid->item(0, 0)->text().toStdString(), "32768");
  Form6->DisGrid->item(0, 2)->setText("LD BC,4660");
  EXPECT_EQ(MemReadWordBytes(0x8001), 0x1234);
  EXPECT_EQ(Form6->DisGrid->item(0, 2)->text().toStdString(), "LD BC,4660");
  // The listing wraps from FFFF to 0000 in both modes.
  MainCpu.PC = 0xFFFE;
  MemWriteByte(0xFFFE, 0x00);
  MemWriteByte(0xFFFF, 0x00);
  Form6->RefreshDisassembly();
  EXPECT_EQ(Form6->DisGrid->item(2, 0)->text().toStdString(), "0");
  Form6->HexCheckBox->setChecked(true);
  EXPECT_EQ(Form6->DisGrid->item(2, 0)->text().toStdString(), "#0000");
}

TEST_F(DebuggerWindow, RomChangesOnlyWithRomWritable) {
  Open();
  MainCpu.PC = 0x0000;
  const uint8_t rom0 = MemReadByte(0), rom1 = MemReadByte(1);
  ASSERT_FALSE(Form6->WROMCheckBox->isChecked());
  Form6->RefreshDisassembly();
  const QString shown = Form6->DisGrid->item(0, 2)->text();
  Form6->DisGrid->item(0, 2)->setText("LD A,#10");
  EXPECT_EQ(MemReadByte(0), rom0);
  EXPECT_EQ(MemReadByte(1), rom1);
  EXPECT_EQ(Form6->DisGrid->item(0, 2)->text(), shown);
  Form6->WROMCheckBox->click();
  EXPECT_TRUE(DebugWriteRom);
  Form6->DisGrid->item(0, 2)->setText("LD A,#10");
  EXPECT_EQ(MemReadByte(0), 0x3E);
  EXPECT_EQ(MemReadByte(1), 0x10);
  EXPECT_EQ(Form6->DisGrid->item(0, 2)->text().toStdString(), "LD A,#10");
  MemWriteByteRom(0, rom0);
  MemWriteByteRom(1, rom1);
}

TEST_F(DebuggerWindow, ConversionErrorShowsItsMessageAndTheWindowGoesOn) {
  Open();
  MainCpu.PC = 0x8000;
  Form6->HexCheckBox->setChecked(false);
  const uint8_t before[3] = {MemReadByte(0x8000), MemReadByte(0x8001), MemReadByte(0x8002)};
  testing::internal::CaptureStderr();
  Form6->DisGrid->item(0, 2)->setText("JR +");
  const std::string err = testing::internal::GetCapturedStderr();
  ASSERT_EQ(bridge_.messages.size(), 1u);
  EXPECT_EQ(bridge_.messages[0], "\"+\" is an invalid integer");
  EXPECT_NE(err.find("\"+\" is an invalid integer"), std::string::npos) << err;
  for (int k = 0; k < 3; ++k)
    EXPECT_EQ(MemReadByte(static_cast<uint16_t>(0x8000 + k)), before[k]);
  // The next edit is assembled as usual.
  Form6->DisGrid->item(0, 2)->setText("RLC (IX+");
  EXPECT_EQ(bridge_.messages.size(), 2u);
  Form6->DisGrid->item(0, 2)->setText("NOP");
  EXPECT_EQ(MemReadByte(0x8000), 0x00);
  EXPECT_EQ(Form6->DisGrid->item(0, 2)->text().toStdString(), "NOP");
  Form6->close();
  EXPECT_TRUE(TactsMoveFrom(Position()));
}

TEST_F(DebuggerWindow, HexAndRomWritableOutliveTheWindow) {
  Open();
  const std::filesystem::path ini = machine_->dir / "stage" / "kstv.ini";
  Form6->HexCheckBox->click();
  Form6->WROMCheckBox->click();
  EXPECT_FALSE(IniFile(ini.string()).ReadBool("DEBUG", "HEX", true));
  EXPECT_TRUE(IniFile(ini.string()).ReadBool("DEBUG", "WRITEROM", false));
  Form6->close();
  delete Form6;
  Form6 = nullptr;
  DebugHex = true;
  DebugWriteRom = false;
  IniFile reread(ini.string()); // a new run reads the file
  IniFile *kept = SettingsIni;
  SettingsIni = &reread;
  TForm6 *again = CreateDebuggerWindow();
  SettingsIni = kept;
  EXPECT_FALSE(DebugHex);
  EXPECT_TRUE(DebugWriteRom);
  EXPECT_FALSE(again->HexCheckBox->isChecked());
  EXPECT_TRUE(again->WROMCheckBox->isChecked());
}

// tests/frontend/window_golden/<name>.png.
void ExpectGolden(const QImage &shot, const std::string &name) {
  kvtest::ExpectGoldenImage(shot, kvtest::TestSourceDir() / "frontend" / "window_golden" / (name + ".png"));
}

TEST_F(DebuggerWindow, ScreenshotOfAKnownStateMatchesItsGoldenPicture) {
  if (kvtest::UnderX())
    GTEST_SKIP() << "the golden picture is drawn with the offscreen platform";
  Open();
  const uint8_t program[] = {0xDD, 0x36, 0x80, 0xFF, 0xCB, 0x37, 0xED, 0x70, 0xFD, 0xCB, 0x05, 0xC7,
                             0x18, 0xFE, 0x21, 0xFF, 0xFF, 0xC7, 0x3E, 0x0A, 0x76};
  for (size_t k = 0; k < sizeof program; ++k)
    MemWriteByte(static_cast<uint16_t>(0x8000 + k), program[k]);
  for (uint16_t a = 0x8FF8; a < 0x9018; ++a)
    MemWriteByte(a, static_cast<uint8_t>(a * 7));
  KnownRegisters();
  Form6->RefreshStack();
  Form6->RefreshDisassembly();
  if (QWidget *w = QApplication::focusWidget())
    w->clearFocus();
  kvtest::PumpAWhile();
  ExpectGolden(Form6->grab().toImage().convertToFormat(QImage::Format_RGB32), "debugger_window");
}

} // namespace
