// The monitor's panels and memory routines on a started 48K machine and on
// the General Sound card: the step back over the instruction before the top,
// wrap-around of the stack view, the dump's line-feed rule, the PC marker,
// the banks names, the flags box redrawn only when F changes, and pokes that
// go through the read map (ROM too) while stack edits go through the write map.
#include "monitor_fixture.h"

#include "machine/memory_banks.h"
#include "sound/gs_fixture.h"

using namespace montest;

namespace {

struct StepBackCase {
  uint8_t before[4]; // the four bytes before the top
  int back;
};

} // namespace

TEST_F(MonitorMachine, StepBackMovesOverTheInstructionBeforeTheTop) {
  const StepBackCase cases[] = {
      {{0xDD, 0xCB, 0x05, 0x46}, 4}, // BIT 0,(IX+5)
      {{0xFD, 0x21, 0x34, 0x12}, 4}, // LD IY,#1234
      {{0xED, 0x43, 0x34, 0x12}, 4}, // LD (#1234),BC
      {{0x00, 0xCD, 0x34, 0x12}, 3}, // CALL #1234
      {{0x00, 0xDD, 0x7E, 0x05}, 3}, // LD A,(IX+5)
      {{0x00, 0x00, 0x3E, 0x07}, 2}, // LD A,7
      {{0x00, 0x00, 0xCB, 0x47}, 2}, // BIT 0,A
      {{0x00, 0x00, 0xDD, 0xE5}, 2}, // PUSH IX
      {{0x00, 0x00, 0xED, 0xB0}, 2}, // LDIR
      {{0x00, 0x00, 0x00, 0x00}, 1}, // NOP
      {{0x00, 0x00, 0xED, 0x77}, 1}, // no such ED pair
  };
  constexpr uint16_t top = 0x9004;
  for (const StepBackCase &c : cases) {
    for (int i = 0; i < 4; ++i)
      MemWriteByte(static_cast<uint16_t>(top - 4 + i), c.before[i]);
    MainMonitor.MonitorHome.Disasm = top;
    MonitorStepBack();
    EXPECT_EQ(MainMonitor.MonitorHome.Disasm, static_cast<uint32_t>(top - c.back))
        << std::hex << int(c.before[0]) << " " << int(c.before[1]) << " " << int(c.before[2]) << " "
        << int(c.before[3]);
  }
  MainMonitor.MonitorHome.Disasm = 0x0000;
  MonitorStepBack(); // wraps to the top of memory
  EXPECT_GE(MainMonitor.MonitorHome.Disasm, 0xFFFCu);
}

TEST_F(MonitorMachine, PanelsWrapMarkPcAndDropLineFeeds) {
  MenuBackground();
  MonitorPanel = 2;
  // Stack from FFFD: FFFD, FFFF, 0001; the word at FFFF takes its high byte from 0000.
  MemWriteByte(0xFFFF, 0x34);
  MainCpu.SP = 0xFFFF;
  MainMonitor.StackViewTop = 0xFFFD;
  MonitorDrawStack();
  EXPECT_EQ(MainMonitor.StackLineShown[1], " FFFF\x10 " + HexWord(static_cast<uint16_t>(0x34 | MemReadByte(0) << 8)));
  EXPECT_EQ(MainMonitor.StackLineShown[2].substr(0, 5), " 0001");
  // A dump row with a line feed has one character less; the cursor cell stays.
  const uint8_t row[8] = {'A', 0x0A, 'B', 'C', 'D', 'E', 'F', 'G'};
  for (int i = 0; i < 8; ++i)
    MemWriteByte(static_cast<uint16_t>(0x9000 + i), row[i]);
  MainMonitor.DumpAddress = 0x9000;
  MainMonitor.DumpCol = 7;
  MonitorDrawMemory();
  EXPECT_EQ(MainMonitor.DumpLineShown[0], " 9000  41 0A 42 43 44 45 46 47  ABCDEFG ");
  EXPECT_EQ(GetCellAttr(3, 51 + 7), 0x1F);
  EXPECT_EQ(GetCellAttr(3, 26 + 3 * 7), 0x1F);
  // The marker only on a line that starts at PC.
  for (uint32_t pc : {uint32_t{CallSub}, uint32_t{CallSub + 1}}) {
    MainCpu.PC = pc;
    MainMonitor.DisasmTop = LoadA;
    MonitorDrawDisasm();
    int marked = 0;
    for (int r = 13; r <= 24; ++r)
      marked += TextScreen[r - 1][18].Ch == 16;
    EXPECT_EQ(marked, pc == CallSub ? 1 : 0) << "PC " << std::hex << pc;
  }
  // The banks of a 48K machine.
  MonitorDrawPorts();
  const char *const banks[4] = {"B48  ", "RAM5 ", "RAM2 ", "RAM0 "};
  for (int w = 0; w < 4; ++w)
    EXPECT_EQ(ScreenText(21 + w, 75, 79), banks[w]);
}

// F4 leaves the flags box alone; an edit of F redraws it.
TEST_F(MonitorMachine, FlagsBoxRedrawsOnlyWhenFChanges) {
  Breakpoints[LoadA] = 1;
  MainCpu.AF = 0x0000;
  char afterF4 = 0, afterEdit = 0;
  // Reads: 0-1 F4 twice, 2-4 F6 to the CPU panel, 5-12 Down to F, 13 Enter,
  // 14-15 "80", 16 Enter, 17 Esc.
  OnRead = [&](int read) {
    if (read == 0)
      PrintAt(3, 16, 0x20, "X"); // over the digit of "S=0"
    if (read == 1)
      afterF4 = static_cast<char>(TextScreen[2][15].Ch);
    if (read == 17) {
      afterEdit = static_cast<char>(TextScreen[2][15].Ch);
      Breakpoints[LoadA] = 0;
    }
  };
  MenuScript script;
  script.Press(VkF(4)).Press(VkF(4)).Repeat(VkF(6), 3);
  script.Repeat(VkDown, 8).Press(VkEnter).Type("80").Press(VkEnter).Press(VkEsc);
  Session(script);
  EXPECT_EQ(afterF4, 'X') << "F4 redrew the flags box";
  EXPECT_EQ(afterEdit, '1') << "the new F shows S=1";
}

TEST_F(MonitorMachine, PokesGoThroughTheReadMapAndStackEditsThroughTheWriteMap) {
  const uint32_t rom = ReadPageMap[0];
  const uint8_t romBefore = MemoryBanks[rom + 0x0010];
  MonitorPokeMain(0x0010, static_cast<uint8_t>(romBefore ^ 0xFF));
  EXPECT_EQ(MemoryBanks[rom + 0x0010], romBefore ^ 0xFF) << "a poke in the ROM window changes the ROM image";
  MonitorPokeMain(0x0010, romBefore);
  const uint8_t rom0 = MemReadByte(0x0000);
  MainMonitorCpu.WriteWord(0xFFFF, 0xABCD);
  EXPECT_EQ(MemReadByte(0xFFFF), 0xCD) << "low byte at FFFF";
  EXPECT_EQ(MemReadByte(0x0000), rom0) << "the high byte went to 0000 through the write map: ROM unchanged";
}

class GSMonitorMemory : public gstest::GSCard {};

TEST_F(GSMonitorMemory, PokesStackEditsAndBankNamesOfTheCard) {
  GSMapRead(0, 0);
  GSMapRead(1, 3);
  GSMapWrite(1, 3);
  GSMapRead(3, 5);
  MonitorPokeGS(0x0010, 0x99);
  EXPECT_EQ(GSMemoryBanks[0x0010], 0x99) << "the card's ROM changed";
  MonitorPokeGS(0xC123, 0x77);
  EXPECT_EQ(GSMemoryBanks[5 * GSChunkSize + 0x0123], 0x77) << "chunk 5 changed";
  GSMonitorCpu.WriteWord(0x7FFE, 0xBEEF);
  EXPECT_EQ(GSMemoryBanks[3 * GSChunkSize + 0x3FFE], 0xEF);
  EXPECT_EQ(GSMemoryBanks[3 * GSChunkSize + 0x3FFF], 0xBE);
  const uint8_t romByte = GSMemoryBanks[0x0020];
  GSMonitorCpu.WriteWord(0x0020, 0x1234); // slot 0 writes into the sink
  EXPECT_EQ(GSMemoryBanks[0x0020], romByte);
  GSReset();
  const char *const fresh[4] = {"GROM0", "RAM1", "GROM0", "GROM1"};
  for (int w = 0; w < 4; ++w)
    EXPECT_EQ(GSMonitorCpu.WindowName(w), fresh[w]) << "window " << w;
  GSMapRead(2, 2 + 2 * 7);
  EXPECT_EQ(GSMonitorCpu.WindowName(2), "RAM14");
  GSMapRead(3, 40);
  EXPECT_EQ(GSMonitorCpu.WindowName(3), "???");
}
