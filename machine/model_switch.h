// Model switching: the machine brought in line with MachineFamily and
// SinclairModel.
#pragma once

// Marks the model in the menus and stores it; unless menusOnly, also sets the
// frame length, the model's opcode slots, the paging latches and the memory
// map, and resets the disk controller.
void ApplyModel(bool menusOnly);
