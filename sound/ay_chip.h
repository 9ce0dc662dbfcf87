// The AY-3-8910/YM2149 sound chip and the SDL2 audio output.
#pragma once
