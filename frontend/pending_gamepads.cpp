// Filled in when the gamepads are built.
#include "frontend/gamepads.h"

JoystickState Joysticks[2] = {
    {0, 0, 0, 0, 0, 0, 1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
    {0, 0, 0, 0, 0, 1, 1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
};
