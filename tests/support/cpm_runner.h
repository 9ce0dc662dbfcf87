// A CP/M program runner for Z80 cores: the program at 0x0100, BDOS console
// output at 0x0005, the warm boot at 0x0000 ends the run. Any core whose
// registers are a Z80Regs can run through it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cpu/z80_regs.h"

namespace kvtest {

// A Z80 as the runner sees it.
struct CpmCpu {
  Z80Regs *regs;
  void (*step)();                                 // runs one instruction at regs->PC
  uint8_t (*read)(uint16_t address);              // plain memory read
  void (*write)(uint16_t address, uint8_t value); // plain memory write
};

struct CpmRun {
  std::string output;        // everything the program printed
  bool finished = false;     // it jumped to 0x0000
  uint64_t instructions = 0; // instructions run
  uint64_t tstates = 0;      // T-states they took
};

// Loads the program at 0x0100 and runs it with SP at 0xFFFE over a return
// address of 0x0000. BDOS function 2 prints E, function 9 the text at DE up
// to '$'; other functions do nothing. `onChar` sees every printed character
// as it comes. Stops after maxInstructions when the program has not ended.
CpmRun RunCpmProgram(const CpmCpu &cpu, const std::vector<uint8_t> &program, uint64_t maxInstructions,
                     const std::function<void(char)> &onChar = {});

// The main Z80 on 64 KB of flat RAM (banks 0-3), its flag and cost tables
// built and its frame long enough that LD A,I/R see IFF2.
CpmCpu MainCpuForCpm();

} // namespace kvtest
