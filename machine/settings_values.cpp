// The globals behind the "kstv.ini" keys.
#include "machine/settings.h"
