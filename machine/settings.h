// Settings read from "kstv.ini" at start-up, one global per key.
// Section and key are given with each; LoadSettings sets them all.
#pragma once

#include <cstdint>
#include <string>
