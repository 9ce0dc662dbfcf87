// LoadSettings: "kstv.ini" texts mapped to the globals and the menu check
// marks, section by section, with empty, absent, quoted, "$" and unparsable
// values; the window position check; the fatal settings.
#include "machine/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "debugger/port_log.h"
#include "frontend/gamepads.h"
#include "machine/audio_format.h"
#include "machine/machine_state.h"
#include "machine/rom_sets.h"
#include "media/beta_disk.h"
#include "settings_fixture.h"
#include "sound/ay_chip.h"
#include "sound/gs_ports.h"

using kvtest::ProgramFolder;
using testing::HasSubstr;

namespace {

// Start values that the table's "keeps its earlier value" cases look for.
void StartValues() {
  // These globals outlive a case, so they are put back before each one; otherwise chips set to YM
  // by one case would still be YM in the next.
  for (aychip &c : AYChips) {
    c.IsYM = c.YMSelected = 0;
    c.StereoName.clear();
  }
  // Zero is no rate that a case expects, so a 44100 seen afterwards must have been written by
  // LoadSettings.
  SampleRate = 0;
  // Differs from the 512 of an absent GSMEM, which lets the empty GSMEM case tell a kept value
  // from a default.
  GSMemSize = 128;
  CacheSize = 16;
  ScanlineLevel = 1;
  Sinclair1Mapping = Sinclair2Mapping = 0;
  VideoFilter = 0;
  // The default for an absent BORDER is 2, so a 1 after loading shows that the value was left
  // alone.
  ScreenSizeMode = 1;
  SkipFrames = 1;
  ScorpionRomBank = 0;
  // No case expects 4, so both the default 2 and an accepted 3 have to come from the loader.
  TurboFactor = 4;
  BootSnaName = BootSna2Name = BootTapeName = BootTape48Name = "";
  // Handlers installed for one card size would otherwise stay in the table and hide that a later
  // case installs none.
  for (int i = 0; i < 256; ++i)
    GSOutTable[i] = nullptr;
}

// One row of the table: the name labels failures through SCOPED_TRACE, and expect runs after
// LoadSettings while the folder and the GUI fake still exist, so it may read files back.
struct SettingsCase {
  const char *name;
  // A case may hold its own [ZXMODEL] section too; the loader reads keys from both, as the TURBO
  // cases rely on.
  const char *ini; // sections of the case; [ZXMODEL] MODEL=48K is added after them
  std::function<void(const kvtest::RecordingGui &, const ProgramFolder &)> expect;
};

// False both for an item that was unchecked and for one never mentioned; use Touched where that
// difference matters.
bool Checked(const kvtest::RecordingGui &g, const std::string &item) {
  auto it = g.lastCheck.find(item);
  return it != g.lastCheck.end() && it->second;
}
// Tells an explicit uncheck from no call at all, since SetMenuCheck records an entry for either
// state.
bool Touched(const kvtest::RecordingGui &g, const std::string &item) { return g.lastCheck.count(item) != 0; }

// The rows run in this order within one process. A new row that depends on a value being kept
// needs that value set in StartValues, not left over from the row before.
const SettingsCase kCases[] = {
    {"every section empty gives the defaults", "[DEBUG]\n[JOYSTICK]\n[SOUND]\n[VIDEO]\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       EXPECT_EQ(MaskedPortCount, 0);
       // The at() call throws when the item has no entry, so this also requires that the loader
       // set the visibility explicitly.
       EXPECT_FALSE(g.visible_.at("PLogStart"));
       EXPECT_FALSE(g.visible_.at("MLogStop"));
       EXPECT_EQ(Joysticks[0].AnyButtonIsFire, 0);
       // A button without a key gets -1, because 0 is a usable button number.
       EXPECT_EQ(Joysticks[1].Buttons[12], -1);
       EXPECT_FALSE(Checked(g, "KJMenu"));
       EXPECT_TRUE(Touched(g, "S2JMenu"));
       EXPECT_TRUE(Checked(g, "S1_1Menu"));
       EXPECT_EQ(AYChips[0].IsYM, 0);
       EXPECT_EQ(AYChips[1].StereoName, "ACB");
       EXPECT_EQ(SampleRate, 44100);
       // The chips hold their own copy of the rate, which has to agree with the global one.
       EXPECT_EQ(AYChips[1].SampleRate, 44100);
       EXPECT_EQ(TurboSound, 1);
       EXPECT_TRUE(Checked(g, "TSMenu"));
       EXPECT_EQ(GSEnabled, 1);
       EXPECT_EQ(GSResetOnReset, 1);
       // An absent GSMEM gives 512, while a key that is present but empty leaves the earlier size.
       EXPECT_EQ(GSMemSize, 512);
       EXPECT_EQ(GSOutTable[0xF0], GSOutPage512);
       EXPECT_EQ(GSOutTable[0x01], nullptr);
       EXPECT_EQ(CovoxOn, 1);
       EXPECT_TRUE(Checked(g, "CovoxMenu"));
       EXPECT_EQ(CovoxPort, 0xFB);
       EXPECT_EQ(SounDriveOn, 1);
       EXPECT_TRUE(Checked(g, "SoundDriveMenu"));
       EXPECT_EQ(DigiReset, 1);
       EXPECT_EQ(PsgTrapOn, 0);
       EXPECT_EQ(TurboFactor, 2);
       EXPECT_EQ(Paging512If7FFD, 1);
       EXPECT_EQ(VideoFilter, 0);
       EXPECT_EQ(ScreenSizeMode, 2);
       EXPECT_EQ(SkipFrames, 0);
       EXPECT_TRUE(Checked(g, "Scanlines00Menu"));
       EXPECT_EQ(InstantTapeBoot, 1);
       EXPECT_EQ(BetaEnabled, 1);
       EXPECT_FALSE(Checked(g, "ABootMenu"));
       EXPECT_FALSE(Checked(g, "TRDOSTrapsMenu"));
       EXPECT_EQ(KMouseOn, 1);
       EXPECT_TRUE(Checked(g, "KMouseMenu"));
       EXPECT_FALSE(Checked(g, "SwapMButtonsMenu"));
       for (int i = 1; i < 8; ++i)
         EXPECT_EQ(ProfiBanks[i], 1);
       EXPECT_EQ(ScorpionMemBits, 7);
       EXPECT_EQ(ScorpionRomBank, 1);
       EXPECT_EQ(JoyType, 1);
       EXPECT_EQ(CacheSize, 16);
       EXPECT_EQ(Eff7Mono512, 1);
       EXPECT_TRUE(Checked(g, "BW512Menu"));
       EXPECT_EQ(HddFileName, "");
       EXPECT_EQ(HddSectors, 0);
     }},
    {"debug: visible log items and masked ports",
     "[DEBUG]\nLOGPORTENABLE=1\nLOGMEMENABLE=0\nMASKEDPORTSCOUNT=2\nMASKEDPORT.1=1X0\nmaskedport.2=\"xx11\"\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       EXPECT_TRUE(g.visible_.at("PLogStart"));
       EXPECT_TRUE(g.visible_.at("PLogStop"));
       EXPECT_FALSE(g.visible_.at("MLogStart"));
       ASSERT_EQ(MaskedPortCount, 2);
       ASSERT_EQ(MaskedPorts.Text.size(), 2u);
       // Key names match in any letter case and the quotes are stripped from the value. Keys count
       // from 1 and the vectors from 0, so MASKEDPORT.2 lands in element 1.
       EXPECT_EQ(MaskedPorts.Text[1], "xx11");
       // Each character stands for one bit, the last one being bit 0. For 1X0 the X clears its
       // mask bit, giving mask 101, and the value keeps only the ones, giving 100.
       EXPECT_EQ(MaskedPorts.Mask[0], 0b101);
       EXPECT_EQ(MaskedPorts.Value[0], 0b100);
       // The leading x characters are ignored bits, so xx11 leaves mask and value both at 0011.
       EXPECT_EQ(MaskedPorts.Mask[1], 0b0011);
       EXPECT_EQ(MaskedPorts.Value[1], 0b0011);
       EXPECT_EQ(MaskedPorts.WriteCount.size(), 2u);
     }},
    {"debug: a negative count gives no patterns", "[DEBUG]\nMASKEDPORTSCOUNT=-3\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(MaskedPortCount, 0);
       EXPECT_TRUE(MaskedPorts.Text.empty());
     }},
    {"joystick: mappings, buttons and switches",
     "[JOYSTICK]\nSINCLAIR1=2\nSINCLAIR2=9\nJOY1ANYBUTTONISFIRE=1\nj1bfire=3\nJ2BRIGHT=$A\nj2bup=x\n"
     "KEMPSTON=1\nSINCLAIR2JOY=1\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       // The setting counts from 0 and the menu items from 1, so mapping 2 checks S1_3Menu.
       EXPECT_EQ(Sinclair1Mapping, 2);
       EXPECT_TRUE(Checked(g, "S1_3Menu"));
       EXPECT_FALSE(Touched(g, "S1_1Menu"));
       // 9 is outside the mappings: the start value 0 stays and none of the four menu items is
       // updated.
       EXPECT_EQ(Sinclair2Mapping, 0);
       for (const char *item : {"S2_1Menu", "S2_2Menu", "S2_3Menu", "S2_4Menu"})
         EXPECT_FALSE(Touched(g, item)) << item;
       EXPECT_EQ(Joysticks[0].AnyButtonIsFire, 1);
       EXPECT_EQ(Joysticks[1].AnyButtonIsFire, 0);
       EXPECT_EQ(Joysticks[0].Buttons[0], 3);
       // The dollar sign marks a hexadecimal number, so $A is button 10.
       EXPECT_EQ(Joysticks[1].Buttons[12], 10);
       // A value that is no number ends up like an absent key, at -1.
       EXPECT_EQ(Joysticks[1].Buttons[9], -1);
       EXPECT_EQ(KempstonJoy, 1);
       EXPECT_TRUE(Checked(g, "KJMenu"));
       EXPECT_TRUE(Checked(g, "S2JMenu"));
       EXPECT_FALSE(Checked(g, "S1JMenu"));
     }},
    {"sound: YM chips at 88200 Hz", "[SOUND]\nMUSCHIP=YM\nSTEREO=BACX\nWINSOUNDRATE=88200\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(AYChips[0].IsYM, 1);
       EXPECT_EQ(AYChips[1].YMSelected, 1);
       // Only the first three characters of BACX are kept.
       EXPECT_EQ(AYChips[0].StereoName, "BAC");
       EXPECT_EQ(SampleRate, 88200);
       EXPECT_EQ(AYChips[0].SampleRate, 88200);
       EXPECT_EQ(AudioFormat, AudioFormat88200);
     }},
    {"sound: lower-case chip and a quoted rate with a blank", "[SOUND]\nMUSCHIP=ym\nWINSOUNDRATE=\"88200 \"\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       // Values, unlike key names, are compared with their letter case, so ym does not select the
       // YM chip.
       EXPECT_EQ(AYChips[0].IsYM, 0);
       // The blank inside the quotes stays part of the value, which then matches no known rate and
       // gives the default.
       EXPECT_EQ(SampleRate, 44100);
     }},
    {"sound: an unknown rate", "[SOUND]\nWINSOUNDRATE=48000\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) { EXPECT_EQ(SampleRate, 44100); }},
    {"sound: 113700 Hz", "[SOUND]\nWINSOUNDRATE=113700\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) { EXPECT_EQ(SampleRate, 113700); }},
    {"sound: GSMEM present but empty keeps 128 KB", "[SOUND]\nGSMEM=\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(GSMemSize, 128);
       // With the size left alone no port handlers are installed either, so the entry cleared by
       // StartValues is still null.
       EXPECT_EQ(GSOutTable[0x00], nullptr);
     }},
    {"sound: devices off, 2 MB card, Covox port in hex",
     "[SOUND]\nGSMEM=2048\nGS=0\nCOVOX=0\nS_DRIVE=0\nTURBO_SOUND=0\nCOV_P=DF\nMIC_OUT=1\nEXTPSG=1\nPSGTRAP=1\n"
     "NOSOUND=1\nDIGI_RES=0\nGSRESET=0\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       EXPECT_EQ(GSMemSize, 2048);
       EXPECT_EQ(GSOutTable[0x30], GSOutPage2048);
       EXPECT_EQ(GSEnabled, 0);
       EXPECT_EQ(GSResetOnReset, 0);
       EXPECT_EQ(CovoxOn, 0);
       EXPECT_FALSE(Checked(g, "CovoxMenu"));
       EXPECT_TRUE(Touched(g, "CovoxMenu"));
       EXPECT_FALSE(Checked(g, "SoundDriveMenu"));
       EXPECT_EQ(TurboSound, 0);
       EXPECT_FALSE(Checked(g, "TSMenu"));
       // COV_P is read as hexadecimal without any prefix, so DF is 223.
       EXPECT_EQ(CovoxPort, 0xDF);
       EXPECT_EQ(MicOut, 1);
       EXPECT_EQ(ExtPsg, 1);
       EXPECT_EQ(PsgTrapOn, 1);
       EXPECT_EQ(NoSound, 1);
       EXPECT_EQ(DigiReset, 0);
     }},
    {"sound: an unparsable Covox port falls back to FB", "[SOUND]\nCOV_P=ZZ\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) { EXPECT_EQ(CovoxPort, 0xFB); }},
    {"model: TURBO=7 becomes 2 and is written back", "[ZXMODEL]\nTURBO=7\nZ84=1\nPENT_512=1\n512IF7FFD=0\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &f) {
       EXPECT_EQ(TurboFactor, 2);
       // The corrected factor goes back into the file, not just into the global. The line break in
       // the pattern makes sure that the value ends after the 2.
       EXPECT_THAT(kvtest::ReadFileText(f / "kstv.ini"), HasSubstr("TURBO=2\n"));
       EXPECT_EQ(Z84, 1);
       EXPECT_EQ(Pent512, 1);
       EXPECT_EQ(Pent1024, 0);
       EXPECT_EQ(Paging512If7FFD, 0);
       EXPECT_EQ(MachineFamily, FamilySinclair);
       EXPECT_EQ(SinclairModel, Model48K);
     }},
    {"model: TURBO=3 is kept", "[ZXMODEL]\nTURBO=3\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &f) {
       EXPECT_EQ(TurboFactor, 3);
       EXPECT_THAT(kvtest::ReadFileText(f / "kstv.ini"), HasSubstr("TURBO=3\n"));
     }},
    {"video: ranges keep the earlier value", "[VIDEO]\nFILTER=abc\nBORDER=5\nSKIP_FRAMES=2\nBRIGHTBORDER=1\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(VideoFilter, 0);
       // 5 is out of range and keeps the start value 1, where an absent key would have given 2.
       EXPECT_EQ(ScreenSizeMode, 1);
       EXPECT_EQ(SkipFrames, 2);
       EXPECT_EQ(BrightBorder, 1);
     }},
    {"video: scanlines at an unknown brightness", "[VIDEO]\nSCANLINES=1\nSCANLINES_BRIGHTNESS=5\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       EXPECT_EQ(ScanlinesOn, 1);
       // Brightness 5 is not a known step: the level stays at its start value and no scanline item
       // changes, although scanlines themselves are switched on.
       EXPECT_EQ(ScanlineLevel, 1);
       for (const char *item : {"Scanlines00Menu", "Scanlines25Menu", "Scanlines50Menu", "Scanlines75Menu",
                                "Scanlines100Menu"})
         EXPECT_FALSE(Touched(g, item)) << item;
     }},
    {"video: scanlines at half brightness", "[VIDEO]\nSCANLINES=1\nSCANLINES_BRIGHTNESS=4\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       // The setting and the stored level use different scales: brightness 4 becomes level 2, the
       // 50 percent item.
       EXPECT_EQ(ScanlineLevel, 2);
       EXPECT_TRUE(Checked(g, "Scanlines50Menu"));
     }},
    {"tape and SDL", "[TAPE]\nINSTANTTAPEBOOT=0\nBOOTTAPE=boot.sna\nBOOTTAPE48=\n[SDL]\nSDL_STARTFULLSCREEN=1\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &f) {
       EXPECT_EQ(InstantTapeBoot, 0);
       // The name is completed with the program folder, and PrepareFolder has put the file there.
       EXPECT_EQ(BootTapeName, (f / "boot.sna").string());
       EXPECT_EQ(BootTape48Name, "");
       EXPECT_EQ(SdlFullScreen, 1);
     }},
    {"trdos: every drive protected, boot names, trap", "[TRDOS]\nWR_PROT=1\nAUTOBOOT=1\nBOOT='boot.sna'\nTRDOSTRAP=1\nREADSLOWER=1\nBETA128=0\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &f) {
       // One WR_PROT key sets the flag of all four drives.
       for (int d = 0; d < 4; ++d)
         EXPECT_EQ(DriveWriteProtect[d], 1) << d;
       EXPECT_EQ(TrdosAutoBoot, 1);
       EXPECT_TRUE(Checked(g, "ABootMenu"));
       EXPECT_EQ(BootSnaName, (f / "boot.sna").string());
       EXPECT_EQ(BootSna2Name, "");
       EXPECT_EQ(TrdosTrap, 1);
       EXPECT_TRUE(Checked(g, "TRDOSTrapsMenu"));
       EXPECT_EQ(ReadSlower, 1);
       EXPECT_EQ(BetaEnabled, 0);
     }},
    {"mouse: \"true\" is off, \"10\" is on", "[MOUSE]\nKMOUSE=true\nM_SWAP=10\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       // Of these two spellings only 10 switches a flag on; the word true counts as off.
       EXPECT_EQ(KMouseOn, 0);
       EXPECT_FALSE(Checked(g, "KMouseMenu"));
       EXPECT_EQ(MouseSwap, 1);
       EXPECT_TRUE(Checked(g, "SwapMButtonsMenu"));
     }},
    {"profi groups", "[PROFI]\nPROFIBANK3=0\nPROFIBANK7=\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(ProfiBanks[3], 0);
       // An empty PROFIBANK7 gives the default 1, unlike an empty GSMEM, which keeps the earlier
       // value.
       EXPECT_EQ(ProfiBanks[7], 1);
     }},
    {"scorpion: PROF512=0 extends by 1FFD bit 4 only", "[SCORPION]\nPROF512=0\nBC_ONLY_1FFD=1\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(ScorpionMemBits, 1);
       EXPECT_EQ(ScorpionRomBank, 0);
       EXPECT_EQ(Scorpion1FFDOnly, 1);
     }},
    {"scorpion: 512 KB, first ROM half", "[SCORPION]\nSCORPMEM=512\nPROF512=1\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(ScorpionMemBits, 5);
       EXPECT_EQ(ScorpionRomBank, 0);
     }},
    {"misc and hard disk", "[MISC]\nMAXSPEED=1\n[HDD]\nHDD=1\nREALHDD=0\nHDDFILE=\"disk image.hdd\"\nHDDIDFILE=d.id\nHDDSECS=300\nHDDHEADS=16\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(MaxSpeed, 1);
       EXPECT_EQ(HddOn, 1);
       // The quotes go but the blank inside stays, and no folder is put in front as happens with
       // the boot names.
       EXPECT_EQ(HddFileName, "disk image.hdd");
       EXPECT_EQ(HddIdFileName, "d.id");
       // Only the low eight bits are kept: 300 is 256 + 44, so 44 sectors are stored.
       EXPECT_EQ(HddSectors, 300 & 0xFF);
       EXPECT_EQ(HddHeads, 16);
     }},
    {"devices: an odd cache size, JOYTYPE out of range",
     "[ZXDEVICES]\nCACHESIZE=12\nJOYTYPE=9\nCACHE=1\nJOYATDF=1\nCMOS=1\nEFF7_512BW=0\n7FFD_READ=1\nEFF7_READ=1\n",
     [](const kvtest::RecordingGui &g, const ProgramFolder &) {
       // 12 is not an accepted size, so the 16 from StartValues remains.
       EXPECT_EQ(CacheSize, 16);
       EXPECT_EQ(JoyType, 1);
       EXPECT_EQ(CacheOn, 1);
       EXPECT_EQ(JoyAtDF, 1);
       EXPECT_EQ(CmosOn, 1);
       EXPECT_EQ(Eff7Mono512, 0);
       EXPECT_FALSE(Checked(g, "BW512Menu"));
       EXPECT_EQ(Port7FFDReadable, 1);
       EXPECT_EQ(PortEFF7Readable, 1);
     }},
    {"devices: cache size in hex, JOYTYPE 3", "[ZXDEVICES]\nCACHESIZE=$20\nJOYTYPE=3\n",
     [](const kvtest::RecordingGui &, const ProgramFolder &) {
       EXPECT_EQ(CacheSize, 32);
       EXPECT_EQ(JoyType, 3);
     }},
};

// Supplies the files that a start as MODEL=48K reads. The image boot.sna is 49179 zero bytes, the
// size of a 48K snapshot: a 27-byte header and 49152 bytes of memory.
void PrepareFolder(ProgramFolder &f) {
  kvtest::WriteStampedRom(f / "48.rom", 3, 1);
  kvtest::WriteStampedRom(f / "beta128.rom", 9, 1);
  kvtest::WriteFileBytes(f / "boot.sna", std::vector<uint8_t>(49179));
}

} // namespace

TEST(LoadSettings, MapsEveryKeyToItsGlobalAndCheckMark) {
  for (const SettingsCase &c : kCases) {
    SCOPED_TRACE(c.name);
    ProgramFolder f;
    PrepareFolder(f);
    // The fake then reports no window position, which keeps these cases independent of window
    // placement.
    f.gui.hasWindow = false;
    // Has to come before LoadSettings, or the cases that expect a kept value would see the
    // previous row's result.
    StartValues();
    f.Settings(std::string(c.ini) + "[ZXMODEL]\nMODEL=48K\n");
    LoadSettings();
    c.expect(f.gui, f);
  }
}

// The fake's winLeft and winTop serve as both input and output: they start at 100, 100 as the
// current position, and SetMainWindowPosition overwrites them with what the loader chose.
TEST(LoadSettings, WindowPositionIsCheckedAgainstASingleMonitor) {
  struct Case {
    const char *ini;
    int screens;
    int left, top; // expected
  };
  // The fake screen is 1920 by 1080. With one monitor, 5000 lies past the right edge and both
  // coordinates fall back to 10, even though 200 would fit. The range check works on each
  // coordinate alone: 7000 is refused and left stays at 100, while top still becomes 20.
  const Case cases[] = {
      {"WINX=300\nWINY=200\n", 1, 300, 200},
      {"WINX=5000\nWINY=200\n", 2, 5000, 200},  // several monitors: anywhere
      {"WINX=5000\nWINY=200\n", 1, 10, 10},     // off the only monitor
      {"WINX=300\nWINY=2000\n", 1, 10, 10},
      {"WINX=7000\nWINY=20\n", 0, 100, 20},     // out of range: the window keeps its place
      {"WINX=abc\n", 0, 10, 10},                // unparsable: the default 10
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ini);
    ProgramFolder f;
    PrepareFolder(f);
    f.gui.screens = c.screens;
    f.Settings(std::string("[GUI]\n") + c.ini + "[ZXMODEL]\nMODEL=48K\n");
    LoadSettings();
    EXPECT_EQ(f.gui.winLeft, c.left);
    EXPECT_EQ(f.gui.winTop, c.top);
  }
}

// Leaving the MODEL key out selects the Pentagon, whereas an empty MODEL ends the program.
// PrepareFolder is not used because this machine reads other ROM files: 32 KB, 16 KB and 32 KB
// here.
TEST(LoadSettings, AbsentModelIsThePentagon) {
  ProgramFolder f;
  kvtest::WriteStampedRom(f / "pentagon.rom", 7, 2);
  kvtest::WriteStampedRom(f / "trdos.rom", 8, 1);
  kvtest::WriteStampedRom(f / "gs104.rom", 11, 2);
  f.Settings("[GUI]\n");
  LoadSettings();
  EXPECT_EQ(MachineFamily, FamilyPentagon);
}

TEST(LoadSettingsDeath, BadSettingsEndTheStart) {
  struct Case {
    const char *ini;
    const char *message;
  };
  // A masked port pattern may be missing, too long or hold a wrong character: the third row has 17
  // digits where 16 is the limit, and the fourth contains a 2.
  const Case cases[] = {
      {"[DEBUG]\nMASKEDPORTSCOUNT=2\nMASKEDPORT.1=0101\n", "Incorrect bin16 value of masked port 2 to log"},
      // A count far past the keys present stops at the first missing one.
      {"[DEBUG]\nMASKEDPORTSCOUNT=2000000000\nMASKEDPORT.1=0101\n", "Incorrect bin16 value of masked port 2 to log"},
      {"[DEBUG]\nMASKEDPORTSCOUNT=1\nMASKEDPORT.1=01010101010101010\n", "Incorrect bin16 value of masked port 1 to log"},
      {"[DEBUG]\nMASKEDPORTSCOUNT=1\nMASKEDPORT.1=012\n", "Incorrect bin16 value of masked port 1 to log"},
      {"[ZXMODEL]\nMODEL=\n", "Unknown model \"\""},
      {"[ZXMODEL]\nMODEL=pent\n", "Unknown model \"pent\""},
      {"[TRDOS]\nBOOT2=nothere.sna\n", "Error: Incorrect file name of SNA boot2 file or file dosent exist"},
      {"[ZXDEVICES]\nEFF7ROMDSK=1\n", " Can't load romdisk.rom"},
  };
  // Being empty, this folder makes the romdisk.rom row fail wherever the tests are started from.
  kvtest::TempDir current; // where "romdisk.rom" is looked for
  // Declared after the folder so that it is destroyed first, and the process has left the folder
  // before that goes.
  kvtest::ScopedCurrentDir cd(current.path());
  for (const Case &c : cases) {
    SCOPED_TRACE(c.ini);
    ProgramFolder f;
    PrepareFolder(f);
    // The appended MODEL=48K does not rescue the rows with a bad MODEL, because the first
    // occurrence of a repeated key wins.
    f.Settings(std::string(c.ini) + "[ZXMODEL]\nMODEL=48K\n");
    // The loader runs in a child process, so its exit does not end the test run and its changes to
    // globals do not reach the next row. The message is matched against the child's standard
    // error.
    EXPECT_EXIT(LoadSettings(), testing::ExitedWithCode(1), HasSubstr(c.message));
  }
}

// The fallback argument is itself hexadecimal text, so "FB" yields 251. It applies alike to a
// value that cannot be parsed, an empty one and an absent key.
TEST(ReadHexSetting, FallsBackToTheDefaultsValue) {
  ProgramFolder f;
  f.Settings("[SOUND]\nA=1f\nB=xyz\nC=\n");
  EXPECT_EQ(ReadHexSetting("SOUND", "A", "FB"), 0x1F);
  EXPECT_EQ(ReadHexSetting("SOUND", "B", "FB"), 0xFB);
  EXPECT_EQ(ReadHexSetting("SOUND", "C", "FB"), 0xFB);
  EXPECT_EQ(ReadHexSetting("SOUND", "D", "7F"), 0x7F);
}
