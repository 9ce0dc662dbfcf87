// The PSG menu (start and stop a register dump) and the tape browser of the
// sampled WAV/VOC tape.
#pragma once

void PsgMenu();
// Lists SampledBlocks; Enter marks a block (TapePlayOffset), F4 unloads the tape.
void TapeBrowser();
// Draws the block list around the cursor block and presents the screen.
void DrawTapeBlockList(int cursor);
