// The monitors' modal input boxes: word and byte boxes, the memory cell
// editor, the line of the line assembler, the yes/no box before all
// breakpoints go and the "BAD MNEMONIC" box. Each saves the text screen
// before it draws and puts it back exactly when it closes. Columns and rows
// count from 1. Emulation thread only.
#pragma once

#include <cstdint>
#include <string>

// -1, or the value typed: "#" and up to four hex digits, or (the "#" deleted)
// up to five decimal digits. Callers use only 0-0xFFFF.
int32_t InputWordBox(int column, int row, uint8_t frameAttr);
// -1, or "#" and up to two hex digits, or up to three decimal digits.
int32_t InputByteBox(int column, int row, uint8_t frameAttr);
// The dump's cell editor: the field starts with "#" and the typed digit.
int32_t InputMemCell(int column, int row, uint8_t frameAttr, uint8_t firstChar);
// The line typed after the letter that opened it; empty when cancelled.
std::string MonitorLineInput(uint8_t firstChar);
// " REMOVE BREAKPOINTS (Y/N)?": only Y or N ends it.
bool ConfirmRemoveBreakpoints();
void BadMnemonicBox();
