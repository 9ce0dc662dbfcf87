// The machine around the main Z80: memory banks and page maps, the port bus
// of every machine family with its devices, machine set-up and settings.
// Owned by the emulation thread; the GUI changes it only while paused.
#pragma once

#include <cstdint>

#include "machine/machine_state.h"
#include "machine/memory_banks.h"
#include "machine/port_bus.h"
#include "machine/audio_format.h"
#include "machine/beeper_writers.h"
#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/psg_recording.h"
#include "machine/sound_frame.h"
#include "machine/paging_ports.h"
#include "machine/ide_disk.h"
#include "machine/cmos_clock.h"
#include "machine/kempston_mouse.h"
#include "machine/ini_file.h"
#include "machine/settings.h"
#include "machine/rom_sets.h"
#include "machine/palette_file.h"
#include "machine/command_line.h"
#include "machine/machine_startup.h"
#include "machine/model_switch.h"
