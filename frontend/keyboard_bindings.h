// Keyboard bindings: "keyboard.cfg" binds the 175 slots (ZX keys, key
// combinations, hotkeys) to host keys; the frame worker tests them against
// the host key arrays and rebuilds KeyMatrix once per frame.
// HostKeyState and HostKeyHits are written by the GUI thread and read and
// cleared by the emulation thread, one atomic byte per key.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

constexpr int KeyBindingSlotCount = 175;
constexpr uint16_t UnboundKey = 0x00FF;

// Host keyboard by virtual-key code: bit 7 = held. 193-198 are right/left
// Shift, Ctrl and Alt.
extern std::atomic<uint8_t> HostKeyState[256];
// 1 = released during the last frame.
extern std::atomic<uint8_t> HostKeyHits[256];

// A host key as code + 256 x modifier (1 Alt, 2 Ctrl, 3 Shift); 0x00FF unbound.
extern uint32_t KeyBindings[KeyBindingSlotCount];
extern uint8_t AssignNumDigits; // the keypad digits press the ZX digits too

// The eight half-rows for A8..A15; bits 0-4 the keys, 0 = pressed.
extern uint8_t KeyMatrix[8];

// Slot numbers of the hotkeys and the special slots.
enum KeyBindingSlot : int {
  SlotNmi = 0,
  Slot2Scr = 1,
  SlotToggleFullWinScr = 2,
  SlotSnapMenu = 3,
  SlotPsgMenu = 4,
  SlotMaxSpeed = 5,
  SlotTzxPlay = 6,
  SlotTrdosMenu = 7,
  SlotExit = 8,
  SlotReset = 9,
  SlotTrdosBoot = 10,
  SlotTrdosBoot2 = 11,
  SlotDebugger = 12,
  SlotDebuggerGS = 13,
  SlotScreenshot = 14,
  SlotGraph = 15,
  SlotCapsLock = 16,
  SlotCapsShift = 17,
  SlotSymShift = 18,
  SlotExtMode = 19,
  SlotEdit = 20,
  SlotLeft = 21,
  SlotRight = 22,
  SlotUp = 23,
  SlotDown = 24,
  SlotBackspace = 25,
  SlotComma = 26,
  SlotPeriod = 27,
  SlotSlash = 28,
  SlotDigit0 = 29,   // "0".."9"
  SlotLetterA = 39,  // A..Z
  SlotSymDigit0 = 65, SlotSymLetterA = 75,
  SlotCapsDigit0 = 101, SlotCapsLetterA = 111,
  SlotCapsSymDigit0 = 137, SlotCapsSymLetterA = 147,
  SlotSpace = 173,
  SlotEnter = 174,
};

// The name of a slot in "keyboard.cfg" ("NMI", "SYM_A", "CAPS+SYM_0", ...).
std::string KeyBindingSlotName(int slot);

// Parser state kept for the error texts.
extern int CfgLineNumber;
extern std::string CfgLinePosText;
extern std::string CfgVarName;
extern std::string CfgValueText;
extern uint8_t CfgBoolValue; // 1 true, 0 false, 255 neither

void LoadKeyboardConfig();
bool ParseNameValue(int lineNumber, const std::string &line);
void CheckBoolValue(uint8_t &dest);
uint16_t HostKeyCode(const std::string &name);
bool HostKeyDown(uint32_t code);
bool HostKeyHit(uint32_t code);

// The ZX keys held through the bindings, as the eight half-rows.
void BuildKeyMatrix();
