// A bare machine for the CPU tests: 64 KB of flat RAM, a recording port bus
// and short programs described as text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PortAccess {
  bool out;
  uint16_t port;
  uint8_t value;
  uint16_t pc;   // PC during the access
  int32_t tacts; // MainCpu.Tacts during the access
};
extern std::vector<PortAccess> PortLog; // every PortIn and PortOut, in order
extern uint8_t PortAnswer[65536];       // what PortIn returns, by port

namespace cputest {

// Flat RAM (banks 0-3 in every window), cleared; registers, counters, the
// port log and the answers reset; flag and cost tables built.
void ResetMachine();
// Window 0 reads bank 9 and writes into the sink, as a ROM does.
void MapRomAtZero();
void PokeHex(uint16_t address, std::string_view hex);

// A short program: the code bytes go to the PC of `in`; `in` and `out` are
// lists such as "A=12 F=45 HL=4000 M4000=12,34 T=4 RC=1" (hex, but T and RC
// in decimal; ROM=1 maps window 0 as ROM). Every register not named in `out`
// must keep its value from `in`; the memory bytes named in `out` are checked,
// and every step must charge TactCostTable of its own T-states.
struct Case {
  const char *name;
  const char *code;
  const char *in;
  const char *out;
  int steps = 1;
};
void RunCases(const std::vector<Case> &cases);
// Resets the machine and sets it up as a case's `in` and `code` describe,
// without running anything.
void Prepare(std::string_view code, std::string_view in);

} // namespace cputest
