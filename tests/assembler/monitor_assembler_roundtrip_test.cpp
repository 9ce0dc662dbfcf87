// Round trip through the disassembler: every instruction of every opcode table
// (unprefixed, CB, ED, DD, FD, DD CB, FD CB), with several operand values and
// at several addresses, is disassembled and its text assembled again at the
// same address; the bytes must come back.
//
// Spelling rule, disassembler text to monitor line:
//   1. the index halves IXH, IXL, IYH, IYL are written HX, LX, HY, LY;
//   2. the blank after a comma goes ("EX DE, HL" is typed "EX DE,HL");
//   3. LD r,RES b,(X-d) and LD r,SET b,(X-d) are typed with a plus sign and
//      the displacement byte itself, (X+256-d), as those forms take no minus.
//
// Instructions the monitor syntax does not cover: their text names another
// encoding of the same operation, or none the monitor has. The test checks
// that each of them indeed does not come back:
//   - a prefix the next opcode gives no meaning (DD or FD before an opcode
//     without H, L or (HL); ED before an opcode outside its table), printed
//     "NOP" in two bytes;
//   - the ED duplicates: NEG at ED 4C/54/5C/64/6C/74/7C, RETN at
//     ED 55/5D/65/6D/75/7D, IM at ED 4E/66/6E/76/7E, ED 77 and ED 7F;
//   - LD (nn),HL and LD HL,(nn) with the prefix ED (ED 63, ED 6B);
//   - BIT b,(X+d) at DD CB / FD CB with a low octal digit other than 6.
#include "monitor_asm_fixture.h"

#include "cpu/z80_memory.h"
#include "debugger/disassembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MonitorAsmRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    for (uint8_t w = 0; w < 4; ++w) {
      MapReadPage(w, w);
      MapWritePage(w, w);
    }
  }
};

std::string ReplaceAll(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The monitor line for a disassembler text, by the spelling rule above.
std::string MonitorSpelling(std::string text, bool hex) {
  text = ReplaceAll(text, "IXH", "HX");
  text = ReplaceAll(text, "IXL", "LX");
  text = ReplaceAll(text, "IYH", "HY");
  text = ReplaceAll(text, "IYL", "LY");
  text = ReplaceAll(text, ", ", ",");
  const bool copiesBit = text.rfind("LD ", 0) == 0 &&
                         (text.find(",RES ") != std::string::npos || text.find(",SET ") != std::string::npos);
  const size_t minus = text.find("-");
  if (copiesBit && minus != std::string::npos) {
    const size_t close = text.find(')', minus);
    const std::string number = text.substr(minus + 1, close - minus - 1);
    const int d = hex ? std::stoi(number.substr(1), nullptr, 16) : std::stoi(number);
    text = text.substr(0, minus) + "+" + std::to_string(256 - d) + text.substr(close);
  }
  return text;
}

bool NotCovered(const std::vector<uint8_t> &b, const DisasmLine &line) {
  if (line.Text == "NOP" && line.Length == 2)
    return true;
  if (b[0] == 0xED) {
    switch (b[1]) {
    case 0x4C: case 0x54: case 0x5C: case 0x64: case 0x6C: case 0x74: case 0x7C:
    case 0x55: case 0x5D: case 0x65: case 0x6D: case 0x75: case 0x7D:
    case 0x4E: case 0x66: case 0x6E: case 0x76: case 0x7E:
    case 0x77: case 0x7F:
    case 0x63: case 0x6B:
      return true;
    default:
      return false;
    }
  }
  if ((b[0] == 0xDD || b[0] == 0xFD) && b[1] == 0xCB)
    return (b[3] & 0xC0) == 0x40 && (b[3] & 7) != 6;
  return false;
}

// Every opcode of every table, the operand bytes after it from tail.
std::vector<std::vector<uint8_t>> Instructions(const std::vector<uint8_t> &tail) {
  std::vector<std::vector<uint8_t>> out;
  auto add = [&](std::vector<uint8_t> head) {
    head.insert(head.end(), tail.begin(), tail.end());
    head.resize(4);
    out.push_back(head);
  };
  for (int op = 0; op < 256; ++op) {
    const auto o = static_cast<uint8_t>(op);
    if (o != 0xCB && o != 0xDD && o != 0xED && o != 0xFD)
      add({o});
    add({0xCB, o});
    add({0xED, o});
    for (uint8_t prefix : {0xDD, 0xFD}) {
      if (o != 0xCB)
        add({prefix, o});
      add({prefix, 0xCB, tail[0], o});
    }
  }
  return out;
}

TEST_F(MonitorAsmRoundTrip, DisassembledTextAssemblesToTheSameBytes) {
  const std::vector<std::vector<uint8_t>> tails = {
      {0x00, 0x00, 0x00}, {0x05, 0xA5, 0x12}, {0x7F, 0xFF, 0x80}, {0x80, 0x34, 0x7F}, {0xFF, 0x01, 0xFF}};
  const uint16_t addresses[] = {0x8000, 0xFFFE, 0x0010};
  for (const auto &tail : tails) {
    for (const uint16_t address : addresses) {
      for (const auto &bytes : Instructions(tail)) {
        for (int i = 0; i < 4; ++i)
          MemWriteByte(static_cast<uint16_t>(address + i), bytes[i]);
        for (const bool hex : {true, false}) {
          DisasmLine line;
          Disassemble(address, hex, CpuSourceMain, line);
          const std::string typed = MonitorSpelling(line.Text, hex);
          const bool ok = MonitorAssembleLine(typed, address);
          const bool same = ok && monitorasm::CodeBytes() ==
                                      std::vector<uint8_t>(bytes.begin(), bytes.begin() + line.Length);
          if (NotCovered(bytes, line)) {
            EXPECT_FALSE(same) << "\"" << typed << "\" from " << line.Bytes << "is listed as not covered";
          } else {
            EXPECT_TRUE(same) << "\"" << typed << "\" from " << line.Bytes << "at " << address << " gave "
                              << (ok ? monitorasm::CodeText() : "a refusal");
          }
        }
      }
    }
  }
}

} // namespace
