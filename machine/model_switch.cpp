#include "machine/model_switch.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "cpu/opcode_tables.h"
#include "machine/file_helpers.h"
#include "machine/frame_loop.h"
#include "machine/gui_bridge.h"
#include "machine/ide_disk.h"
#include "machine/ini_file.h"
#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/paging_ports.h"
#include "machine/port_bus.h"
#include "machine/rom_sets.h"
#include "machine/settings.h"
#include "media/beta_disk.h"
#include "sound/gs_frame.h"
#include "sound/gs_sync.h"

namespace {

// The nine model items of the main menu, in the order of ModelMenuItemOf.
const char *const ModelMenuItems[9] = {"Menu128K",     "Plus2Menu", "Plus3Menu",   "Menu48K",     "Menu16K",
                                       "PentagonMenu", "ProfiMenu", "KAY1024Menu", "ScorpionMenu"};
const char *const ModelIniNames[9] = {"128K", "+2", "+3", "48K", "16K", "PENT", "PROF", "KAY", "SCORP"};
// LoadModelRoms names by the same index.
const char *const ModelRomNames[9] = {"128K", "+2", "+3", "48K", "16K", "PENT", "PROF", "KAY", "SCORP"};

// The item of the model, -1 for "KOM~" and the other unlisted Sinclair codes.
int ModelMenuItemOf(uint8_t family, uint8_t sinclairModel) {
  if (family == FamilySinclair)
    return sinclairModel <= Model16K ? sinclairModel : -1;
  if (family <= FamilyScorpion)
    return 4 + family;
  return -1;
}

bool SinclairIs48KType() {
  return SinclairModel == Model48K || SinclairModel == Model16K || SinclairModel == ModelKom;
}

bool HardDiskWanted() { return MachineFamily == FamilyKay1024 && HddOn && !RealHdd; }

void Refuse(const std::string &text) {
  ShowMessageBox("ERROR", text);
}

} // namespace

int32_t ModelFrameLength() {
  switch (MachineFamily) {
  case FamilyScorpion: return 69888;
  case FamilyPentagon:
  case FamilyProfi:
  case FamilyKay1024: return 71680;
  default: return SinclairIs48KType() ? 69888 : 70908;
  }
}

void SetModelMap() {
  if (MachineFamily == FamilySinclair && SinclairModel == Model16K)
    SetMap16K();
  else if (MachineFamily == FamilySinclair && (SinclairModel == Model48K || SinclairModel == ModelKom))
    SetMap48K();
  else
    SetMap128K();
}

void ApplyModel(bool menusOnly) {
  const int item = ModelMenuItemOf(MachineFamily, SinclairModel);
  if (item >= 0) {
    for (int i = 0; i < 9; ++i)
      GuiSetCheck(ModelMenuItems[i], i == item);
    if (SettingsIni)
      SettingsIni->WriteString("ZXMODEL", "MODEL", ModelIniNames[item]);
  }
  if (menusOnly)
    return;

  FrameLength = ModelFrameLength();
  GSPeriodTacts = static_cast<uint32_t>(3 * FrameLength);
  // Sample index, AY steps and line times follow the new length at once.
  RebuildFrameTables();

  // ED 71 follows Z84 or the KAY1024 afresh at every switch, so one model's
  // choice never carries into the next.
  ApplyModelOpcodeSlots();

  Port7FFD = 0;
  PortDFFD = 0;
  Port1FFD = 0;
  KayExtBits = 0;
  ProfiRamAt0 = 0;
  PentExtension = 0;
  RamAtZero = 0;
  AYRegSelect = 0;
  PagedWindow = 3;
  SetModelMap();
  if (MachineFamily == FamilyProfi) {
    MapReadPage(0, BankProfiStartRom);
    MapWritePage(0, BankWriteSink);
  }

  WDReset();
  SounDriveArmed = 0;

  // A KAY1024 chosen later finds its disk as a KAY1024 started with it does.
  if (HardDiskWanted() && !HddFile.Handle)
    HddOpenImages();
}

bool SwitchModel(uint8_t family, uint8_t sinclairModel) {
  const int item = family == FamilySinclair && sinclairModel == ModelKom ? -2 : ModelMenuItemOf(family, sinclairModel);
  if (item == -1)
    return false; // no ROM set is known for that code
  const std::string romName = item == -2 ? "KOM~" : ModelRomNames[item];

  if (family == FamilyKay1024 && HddOn && !RealHdd && !HddFile.Handle) {
    std::error_code ec;
    const bool idWhole = std::filesystem::file_size(HddIdFileName, ec) >= IdeSectorBytes && !ec;
    for (const std::string *name : {&HddFileName, &HddIdFileName})
      if (!FileReadable(*name) || (name == &HddIdFileName && !idWhole)) {
        Refuse(CantLoadText(*name));
        return false;
      }
  }
  // Every file is checked before a bank changes; a refusal leaves the
  // running machine as it was.
  if (!LoadModelRoms(romName, "", RomsRefuse))
    return false;

  if (family != FamilyScorpion && TurboOn) {
    TurboOn = 0;
    BuildTactCostTable();
  }
  ApplyModel(false);
  if (MachineFamily != FamilyPentagon)
    RomDiskLoaded = 0;
  if (MachineFamily == FamilyScorpion)
    SplitScorpionRom(ScorpionRomBank);
  return true;
}
