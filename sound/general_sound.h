// The General Sound card: its ports, memory, DAC channels and its own Z80.
#pragma once
