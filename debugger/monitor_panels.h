// The nine panels of the text monitors (CPU, flags, dump, paging ports, AY,
// disk controller, banks, disassembly, stack) in hex or decimal, and the
// step back of the disassembly by one instruction. Each drawing ends by
// presenting the text-menu picture. Emulation thread only.
#pragma once

#include <array>
#include <cstdint>

#include "debugger/text_monitor.h"

// Lengths of Z80 instructions: the whole unprefixed instruction (the prefix
// bytes hold the marks CB 5, DD 6, ED 7, FD 8), the bytes after DD/FD (9 for
// CB, 0 for no indexed form) and the bytes after ED (0 for an undefined pair).
extern const std::array<uint8_t, 256> OpLengthMain;
extern const std::array<uint8_t, 256> OpLengthIndexed;
extern const std::array<uint8_t, 256> OpLengthED;

// The panels of one CPU's monitor.
void DrawMonitorPorts(const MonitorCpu &cpu); // ports and memory banks
void DrawMonitorDisasm(const MonitorCpu &cpu);
void DrawMonitorStack(const MonitorCpu &cpu);
void DrawMonitorMemory(const MonitorCpu &cpu);
void DrawMonitorCpu(const MonitorCpu &cpu); // disk controller, AY, CPU and flags
void DrawMonitorAY();
void DrawMonitorFdc();
// Moves View->MonitorHome.Disasm back by one instruction.
void MonitorStepBackOn(const MonitorCpu &cpu);

void MonitorDrawPorts();
void MonitorDrawDisasm();
void MonitorDrawStack();
void MonitorDrawMemory();
void MonitorDrawCpu();
void MonitorDrawAY();
void MonitorDrawFdc();
void MonitorStepBack();

void MonitorGSDrawPorts();
void MonitorGSDrawDisasm();
void MonitorGSDrawStack();
void MonitorGSDrawMemory();
void MonitorGSDrawCpu();
void MonitorGSDrawAY();
void MonitorGSDrawFdc();
void MonitorStepBackGS();
