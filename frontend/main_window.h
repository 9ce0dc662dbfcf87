// The front end: the main program, the main window, the emulation thread and
// the renderers.
#pragma once

#include "frontend/gamepads.h"
#include "frontend/outside_assembler.h"
#include "frontend/window_caption.h"

// Runs the program; returns its exit code.
int KestrivaneMain(int argc, char **argv);
