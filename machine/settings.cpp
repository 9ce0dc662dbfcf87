/*
 * Copies the ini file's keys into the machine's globals at start-up, replacing missing or unusable
 * values and setting the menu marks that mirror them. LoadSettings runs one reader per group of
 * sections, and the readers share the helpers at the top for switches, ranged integers and text
 * limits. The order of the readers is part of the logic: the ROM set is loaded in the middle of
 * the run and depends on switches read before it, and the stereo mode is applied at the end from a
 * name read earlier. A rejected value mostly leaves its global as it was; a few keys have a fixed
 * fallback instead.
 */
#include "machine/settings.h"

#include <string>
#include <utility>

#include "cpu/byte_text.h"
#include "debugger/port_log.h"
#include "frontend/gamepads.h"
#include "machine/audio_format.h"
#include "machine/fatal_error.h"
#include "machine/gui_bridge.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/rom_sets.h"
#include "media/beta_disk.h"
#include "sound/ay_chip.h"
#include "sound/gs_ports.h"

namespace {

// Dereferences the pointer unchecked, so SettingsIni has to be set before LoadSettings runs.
IniFile &Ini() { return *SettingsIni; }

// A boolean key into a byte global, with the menu item that mirrors it.
struct BoolKey {
  const char *key;
  bool def;
  uint8_t *target;
  const char *checkItem; // null: no menu item
};

// Handles the rows in order and normalises each key to 0 or 1. The menu mark is taken from the
// stored byte, so the two cannot disagree after a read.
void ReadBools(const char *section, const BoolKey *keys, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const BoolKey &k = keys[i];
    *k.target = Ini().ReadBool(section, k.key, k.def) ? 1 : 0;
    if (k.checkItem)
      GuiSetCheck(k.checkItem, *k.target != 0);
  }
}

// Takes the row count from the array type, so a row added to a table is read without a count to
// keep in step.
template <size_t N> void ReadBools(const char *section, const BoolKey (&keys)[N]) {
  ReadBools(section, keys, N);
}

// An integer read with its default; stored only when it lies in lo..hi.
bool InRange(const char *section, const char *key, int32_t def, int32_t lo, int32_t hi, int32_t &value) {
  // The value is written even when the result is false, so callers pass a scratch variable and
  // copy it only on success. The default goes through the same range test as a value from the
  // file.
  value = Ini().ReadInteger(section, key, def);
  return value >= lo && value <= hi;
}

// Keeps the first n bytes; a shorter text comes back unchanged.
std::string Cut(std::string s, size_t n) {
  if (s.size() > n)
    s.resize(n);
  return s;
}

void ReadDebug() {
  const bool portLog = Ini().ReadBool("DEBUG", "LOGPORTENABLE", false);
  GuiSetVisible("PLogStart", portLog);
  GuiSetVisible("PLogStop", portLog);
  const bool memLog = Ini().ReadBool("DEBUG", "LOGMEMENABLE", false);
  GuiSetVisible("MLogStart", memLog);
  GuiSetVisible("MLogStop", memLog);

  MaskedPortCount = Ini().ReadInteger("DEBUG", "MASKEDPORTSCOUNT", 0);
  // The loop limit is taken before the global is corrected, with the same outcome for a negative
  // count: -3 gives no iterations and a stored count of 0.
  const size_t n = MaskedPortCount > 0 ? static_cast<size_t>(MaskedPortCount) : 0;
  if (MaskedPortCount < 0)
    MaskedPortCount = 0;
  // Starting from empty tables keeps entry i equal to pattern i + 1; leftovers would shift every
  // later index.
  MaskedPorts = MaskedPortTable{};
  // The tables grow one checked pattern at a time: a huge count ends at its
  // first missing key instead of reserving room for every pattern it names.
  for (size_t i = 0; i < n; ++i) {
    // Keys are numbered from 1 while the tables start at 0, so MASKEDPORT.1 fills entry 0.
    const std::string number = std::to_string(i + 1);
    std::string text = Cut(Ini().ReadString("DEBUG", "MASKEDPORT." + number, ""), 255);
    if (!IsBin16Pattern(text))
      FatalError("Incorrect bin16 value of masked port " + number + " to log");
    // Parsing has to come before the push below, which moves the text away and leaves nothing
    // dependable to parse.
    uint16_t mask = 0, value = 0;
    ParseBin16Pattern(text, mask, value);
    // The five columns grow together, so one index finds a pattern's text, mask, value and both
    // counters. A column added to the table needs its own push here.
    MaskedPorts.Text.push_back(std::move(text));
    MaskedPorts.Mask.push_back(mask);
    MaskedPorts.Value.push_back(value);
    MaskedPorts.ReadCount.push_back(0);
    MaskedPorts.WriteCount.push_back(0);
  }
}

// The position in this list is the index into a pad's Buttons array: "fire" is 0 and "up" is 9.
// Reordering the names would bind the keys to other actions.
const char *const kButtonKeys[13] = {"fire",          "fireup",       "firedown",      "fireleft", "fireright",
                                     "fireupright",   "fireupleft",   "firedownright", "firedownleft",
                                     "up",            "down",         "left",          "right"};

void ReadJoystick() {
  static const char *const kS1Items[4] = {"S1_1Menu", "S1_2Menu", "S1_3Menu", "S1_4Menu"};
  static const char *const kS2Items[4] = {"S2_1Menu", "S2_2Menu", "S2_3Menu", "S2_4Menu"};
  int32_t v;
  // The range test also protects the item array, as v is used as its index. An unusable number
  // leaves both the mapping and the menu marks alone.
  if (InRange("JOYSTICK", "SINCLAIR1", 0, 0, 3, v)) {
    Sinclair1Mapping = static_cast<uint8_t>(v);
    GuiSetCheck(kS1Items[v], true);
  }
  if (InRange("JOYSTICK", "SINCLAIR2", 0, 0, 3, v)) {
    Sinclair2Mapping = static_cast<uint8_t>(v);
    GuiSetCheck(kS2Items[v], true);
  }
  Joysticks[0].AnyButtonIsFire = Ini().ReadBool("JOYSTICK", "JOY1ANYBUTTONISFIRE", false) ? 1 : 0;
  Joysticks[1].AnyButtonIsFire = Ini().ReadBool("JOYSTICK", "JOY2ANYBUTTONISFIRE", false) ? 1 : 0;
  // Key names are built from a pad prefix and a button name: "j2b" with "up" gives "j2bup", stored
  // in Joysticks[1].Buttons[9]. A missing key is stored as -1.
  for (int pad = 0; pad < 2; ++pad)
    for (int b = 0; b < 13; ++b)
      Joysticks[pad].Buttons[b] =
          Ini().ReadInteger("JOYSTICK", std::string(pad == 0 ? "j1b" : "j2b") + kButtonKeys[b], -1);
  static const BoolKey kSwitches[] = {
      {"KEMPSTON", false, &KempstonJoy, nullptr},
      {"SINCLAIR1JOY", false, &Sinclair1Joy, nullptr},
      {"SINCLAIR2JOY", false, &Sinclair2Joy, nullptr},
  };
  ReadBools("JOYSTICK", kSwitches);
  GuiSetCheck("KJMenu", KempstonJoy != 0);
  GuiSetCheck("S1JMenu", Sinclair1Joy != 0);
  GuiSetCheck("S2JMenu", Sinclair2Joy != 0);
}

// Starts from the window's present position and lets each valid coordinate replace its half. The
// default 10 is itself in range, so a missing key moves the window to 10; only an out-of-range
// number keeps the present coordinate.
void ReadGui() {
  int left = 0, top = 0;
  const bool window = Gui && Gui->GetMainWindowPosition(left, top);
  int32_t v;
  if (InRange("GUI", "WINX", 10, 0, 6000, v))
    left = v;
  if (InRange("GUI", "WINY", 10, 0, 6000, v))
    top = v;
  // With one monitor the window must start on it; with several it may lie anywhere.
  if (Gui && Gui->ScreenCount() == 1) {
    int width = 0, height = 0;
    Gui->FirstScreenSize(width, height);
    // Either coordinate being off the screen resets both. On a screen 1920 wide, WINX 2500 with
    // WINY 300 starts the window at 10, 10.
    if (left >= width)
      left = top = 10;
    if (top >= height)
      left = top = 10;
  }
  // Without a known main window the position worked out above is dropped.
  if (window)
    Gui->SetMainWindowPosition(left, top);
}

void ReadSound() {
  const std::string chip = Ini().ReadString("SOUND", "MUSCHIP", "AY");
  // Only the two exact names select a chip type; other text leaves each chip's type as it was.
  if (chip == "YM" || chip == "AY")
    for (aychip &c : AYChips)
      c.IsYM = c.YMSelected = chip == "YM" ? 1 : 0;
  // Both chips get the same name, which is why LoadSettings can take the first chip's name for
  // SetStereoMode.
  for (aychip &c : AYChips)
    c.StereoName = Cut(Ini().ReadString("SOUND", "STEREO", "ACB"), 3);
  NoSound = Ini().ReadBool("SOUND", "NOSOUND", false) ? 1 : 0;

  const std::string rate = Ini().ReadString("SOUND", "WINSOUNDRATE", "44100");
  // A rate outside the three supported ones falls back to 44100. The result is then copied to each
  // chip, so the chips and the global agree.
  SampleRate = rate == "88200" ? 88200 : rate == "44100" ? 44100 : rate == "113700" ? 113700 : 44100;
  for (aychip &c : AYChips)
    c.SampleRate = SampleRate;

  TurboSound = Ini().ReadBool("SOUND", "TURBO_SOUND", false) ? 1 : 0;
  GSEnabled = Ini().ReadBool("SOUND", "GS", true) ? 1 : 0;
  GSResetOnReset = Ini().ReadBool("SOUND", "GSRESET", true) ? 1 : 0;

  // The card's RAM in KB; any other text keeps the size set before.
  const std::string gsMem = Ini().ReadString("SOUND", "GSMEM", "512");
  // The text must equal the decimal number exactly, so "0512" matches nothing.
  for (int32_t kb : {512, 2048, 128, 1024})
    if (gsMem == std::to_string(kb)) {
      // The size and its page handler are changed as a pair; setting one alone would leave the
      // card's paging at odds with its RAM size.
      GSMemSize = kb;
      GSInstallPageHandler(kb);
      break;
    }

  static const BoolKey kDevices[] = {
      {"COVOX", true, &CovoxOn, "CovoxMenu"},
      {"S_DRIVE", true, &SounDriveOn, "SoundDriveMenu"},
      {"TURBO_SOUND", true, &TurboSound, "TSMenu"},
  };
  ReadBools("SOUND", kDevices);
  // The text is hexadecimal and the cast keeps the low byte, so "FB" is stored as 251.
  CovoxPort = static_cast<uint8_t>(ReadHexSetting("SOUND", "COV_P", "FB"));
  static const BoolKey kRest[] = {
      {"MIC_OUT", false, &MicOut, nullptr},
      {"DIGI_RES", true, &DigiReset, nullptr},
      {"EXTPSG", false, &ExtPsg, nullptr},
      {"PSGTRAP", false, &PsgTrapOn, nullptr},
  };
  ReadBools("SOUND", kRest);
}

void ReadModel() {
  // The ROM set needs to know now whether the disk interface is on: its ROM
  // is optional while it is off. BETA128 is read again at its own place.
  BetaEnabled = Ini().ReadBool("TRDOS", "BETA128", true) ? 1 : 0;
  // The result can be ignored: the call uses the default RomsFatal mode, and false is returned
  // only in RomsRefuse mode. The empty failure text makes an unknown model be reported by its
  // name.
  LoadModelRoms(Cut(Ini().ReadString("ZXMODEL", "MODEL", "PENT"), 255), "");
  static const BoolKey kKeys[] = {
      {"PENT_512", false, &Pent512, nullptr},
      {"PENT_1024", false, &Pent1024, nullptr},
      {"512IF7FFD", true, &Paging512If7FFD, nullptr},
      {"Z84", false, &Z84, nullptr},
  };
  ReadBools("ZXMODEL", kKeys);
  int32_t v;
  if (InRange("ZXMODEL", "TURBO", 2, 2, 4, v)) {
    TurboFactor = static_cast<uint8_t>(v);
  } else {
    // An out-of-range factor is replaced in the file as well as in the global, so the next start
    // reads a valid 2.
    TurboFactor = 2;
    Ini().WriteInteger("ZXMODEL", "TURBO", 2);
  }
}

void ReadVideo() {
  int32_t v;
  if (InRange("VIDEO", "FILTER", 0, 0, 2, v))
    VideoFilter = static_cast<uint8_t>(v);
  if (InRange("VIDEO", "BORDER", 2, 0, 2, v))
    ScreenSizeMode = static_cast<uint8_t>(v);
  if (InRange("VIDEO", "SKIP_FRAMES", 0, 0, 2, v))
    SkipFrames = static_cast<uint8_t>(v);
  BrightBorder = Ini().ReadBool("VIDEO", "BRIGHTBORDER", false) ? 1 : 0;
  ScanlinesOn = Ini().ReadBool("VIDEO", "SCANLINES", false) ? 1 : 0;
  // With scanlines off the brightness key is not read, and ScanlineLevel keeps its value. Anything
  // added after this return runs only with scanlines on.
  if (!ScanlinesOn) {
    GuiSetCheck("Scanlines00Menu", true);
    return;
  }
  static const char *const kItems[4] = {"Scanlines25Menu", "Scanlines50Menu", "Scanlines75Menu", "Scanlines100Menu"};
  const int32_t b = Ini().ReadInteger("VIDEO", "SCANLINES_BRIGHTNESS", 8);
  if (b == 2 || b == 4 || b == 6 || b == 8) {
    // Halving maps 2, 4, 6, 8 to levels 1 to 4, and one less is the menu index: 6 gives level 3
    // and kItems[2], the 75 item. The test above keeps odd and larger numbers away from the array.
    ScanlineLevel = static_cast<uint8_t>(b / 2);
    GuiSetCheck(kItems[b / 2 - 1], true);
  }
}

void ReadTapeAndSdl() {
  InstantTapeBoot = Ini().ReadBool("TAPE", "INSTANTTAPEBOOT", true) ? 1 : 0;
  SetBootTapeSna(Cut(Ini().ReadString("TAPE", "BOOTTAPE", ""), 255));
  SetBootTape48Sna(Cut(Ini().ReadString("TAPE", "BOOTTAPE48", ""), 255));
  SdlFullScreen = Ini().ReadBool("SDL", "SDL_STARTFULLSCREEN", false) ? 1 : 0;
}

void ReadTrdos() {
  // Uses the same key and default as the early read in ReadModel. The two must stay alike, or the
  // ROM set would be loaded for another state of the interface than the one that runs.
  BetaEnabled = Ini().ReadBool("TRDOS", "BETA128", true) ? 1 : 0;
  TrdosAutoBoot = Ini().ReadBool("TRDOS", "AUTOBOOT", false) ? 1 : 0;
  GuiSetCheck("ABootMenu", TrdosAutoBoot != 0);
  SetBootSna(Cut(Ini().ReadString("TRDOS", "BOOT", ""), 255));
  SetBoot2Sna(Cut(Ini().ReadString("TRDOS", "BOOT2", ""), 255));
  // One WR_PROT key sets the protection of every drive in the array.
  for (uint8_t &wp : DriveWriteProtect)
    wp = Ini().ReadBool("TRDOS", "WR_PROT", false) ? 1 : 0;
  TrdosTrap = Ini().ReadBool("TRDOS", "TRDOSTRAP", false) ? 1 : 0;
  GuiSetCheck("TRDOSTrapsMenu", TrdosTrap != 0);
  ReadSlower = Ini().ReadBool("TRDOS", "READSLOWER", false) ? 1 : 0;
}

void ReadMouseProfiScorpion() {
  static const BoolKey kMouse[] = {
      {"KMOUSE", true, &KMouseOn, "KMouseMenu"},
      {"M_SWAP", false, &MouseSwap, "SwapMButtonsMenu"},
  };
  ReadBools("MOUSE", kMouse);
  // Starts at 1 because group 0 has no key; its entry is not touched here.
  for (int g = 1; g < 8; ++g)
    ProfiBanks[g] = Ini().ReadBool("PROFI", "PROFIBANK" + std::to_string(g), true) ? 1 : 0;

  Scorpion1FFDOnly = Ini().ReadBool("SCORPION", "BC_ONLY_1FFD", false) ? 1 : 0;
  const std::string mem = Ini().ReadString("SCORPION", "SCORPMEM", "1024");
  // Gives the masks 7 (binary 111) or 5 (binary 101). It has to precede the PROF512 test, whose
  // last branch replaces the mask.
  ScorpionMemBits = mem == "1024" ? 7 : 5;
  const std::string half = Ini().ReadString("SCORPION", "PROF512", "2");
  // The key counts halves from 1 and the global from 0, so "2" selects bank 1. This only records
  // the choice; SplitScorpionRom does the copying.
  if (half == "2")
    ScorpionRomBank = 1;
  else if (half == "1")
    ScorpionRomBank = 0;
  else
    ScorpionMemBits = 1; // only 1FFD bit 4 extends the page number
}

void ReadMiscHdd() {
  MaxSpeed = Ini().ReadBool("MISC", "MAXSPEED", false) ? 1 : 0;
  HddOn = Ini().ReadBool("HDD", "HDD", false) ? 1 : 0;
  RealHdd = Ini().ReadBool("HDD", "REALHDD", false) ? 1 : 0;
  HddFileName = Cut(Ini().ReadString("HDD", "HDDFILE", ""), 255);
  HddIdFileName = Cut(Ini().ReadString("HDD", "HDDIDFILE", ""), 255);
  // The cast keeps eight bits, so a count has to lie in 0..255 to be stored as written; the same
  // holds for the heads.
  HddSectors = static_cast<uint8_t>(Ini().ReadInteger("HDD", "HDDSECS", 0));
  HddHeads = static_cast<uint8_t>(Ini().ReadInteger("HDD", "HDDHEADS", 0));
}

void ReadDevices() {
  int32_t v;
  // Unlike the other ranged keys, an unusable number here becomes 1 instead of keeping the
  // previous value.
  JoyType = InRange("ZXDEVICES", "JOYTYPE", 1, 0, 3, v) ? static_cast<uint8_t>(v) : 1;
  static const BoolKey kFirst[] = {
      {"JOYATDF", false, &JoyAtDF, nullptr},
      {"CMOS", false, &CmosOn, nullptr},
      {"CACHE", false, &CacheOn, nullptr},
  };
  ReadBools("ZXDEVICES", kFirst);
  const int32_t cache = Ini().ReadInteger("ZXDEVICES", "CACHESIZE", 16);
  // Only these sizes are accepted; 24, for example, leaves CacheSize unchanged.
  if (cache == 2 || cache == 4 || cache == 8 || cache == 16 || cache == 32)
    CacheSize = static_cast<uint8_t>(cache);
  Eff7Mono512 = Ini().ReadBool("ZXDEVICES", "EFF7_512BW", true) ? 1 : 0;
  GuiSetCheck("BW512Menu", Eff7Mono512 != 0);
  // Loading is tied to the key because a missing "romdisk.rom" ends the program.
  if (Ini().ReadBool("ZXDEVICES", "EFF7ROMDSK", false))
    LoadRomDisk();
  Port7FFDReadable = Ini().ReadBool("ZXDEVICES", "7FFD_READ", false) ? 1 : 0;
  PortEFF7Readable = Ini().ReadBool("ZXDEVICES", "EFF7_READ", false) ? 1 : 0;
}

} // namespace

int32_t ReadHexSetting(const std::string &section, const std::string &key, const std::string &def) {
  // A negative result marks text that is no number, and the default is then parsed instead. With
  // default "FB", unreadable text gives 251. The default is not checked, so callers must pass
  // valid hex.
  const int32_t v = HexToInt(SettingsIni->ReadString(section, key, def));
  return v < 0 ? HexToInt(def) : v;
}

void LoadSettings() {
  ReadDebug();
  ReadJoystick();
  ReadGui();
  // Has to run before ReadModel: GSEnabled decides whether a missing "gs104.rom" is tolerated
  // while the ROM set loads.
  ReadSound();
  ReadModel();
  ReadVideo();
  ReadTapeAndSdl();
  ReadTrdos();
  ReadMouseProfiScorpion();
  ReadMiscHdd();
  ReadDevices();
  SetStereoMode(AYChips[0].StereoName);
}
