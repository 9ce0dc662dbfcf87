// Tapes: the pulse player for TZX and PZX, the TAP loader trap, WAV and VOC.
#pragma once
