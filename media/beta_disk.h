// The Beta 128 interface with its WD1793 controller, four drives and TR-DOS images.
#pragma once
