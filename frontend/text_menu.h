// The 80 x 25 text screen of the built-in menus and monitors, and the menus themselves.
#pragma once

#include "frontend/builtin_menus.h"
