// Every instruction the disassembler prints, assembled again from its text in
// the same number mode at the same address, gives back its own bytes; the few
// encodings the debugger syntax has no spelling of assemble to the one
// instruction of the same text (or, for RST in decimal, are refused).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "assembler/debugger_assembler.h"
#include "cpu/z80_memory.h"
#include "debugger/disassembler.h"

namespace {

class DebuggerAsmRoundTrip : public ::testing::Test {
protected:
  void SetUp() override {
    for (uint8_t w = 0; w < 4; ++w) {
      MapReadPage(w, w);
      MapWritePage(w, w);
    }
  }
  static void Put(uint16_t address, const std::vector<uint8_t> &bytes) {
    for (uint8_t b : bytes)
      MemWriteByte(address++, b);
  }
  static std::vector<uint8_t> Get(uint16_t address, int n) {
    std::vector<uint8_t> out;
    for (int k = 0; k < n; ++k)
      out.push_back(MemReadByte(static_cast<uint16_t>(address + k)));
    return out;
  }
};

// Why an encoding has no spelling of its own, or nullptr when it has one.
const char *NoSpellingOf(const std::vector<uint8_t> &b, const DisasmLine &line, bool hex) {
  if (line.Text == "NOP" && line.Length == 2)
    return "a prefix the opcode ignores";
  if (b[0] == 0xED) {
    switch (b[1]) {
    case 0x4C: case 0x54: case 0x5C: case 0x64: case 0x6C: case 0x74: case 0x7C:
      return "a mirror of NEG";
    case 0x55: case 0x5D: case 0x65: case 0x6D: case 0x75: case 0x7D:
      return "a mirror of RETN";
    case 0x66: case 0x6E: case 0x76: case 0x7E:
      return "a mirror of IM";
    case 0x63: case 0x6B:
      return "the long LD of HL";
    }
  }
  if ((b[0] == 0xDD || b[0] == 0xFD) && b[1] == 0xCB && (b[3] & 0xC0) == 0x40 && (b[3] & 7) != 6)
    return "an indexed BIT with a register field";
  if (!hex && (b[0] & 0xC7) == 0xC7 && b[0] >= 0xD7)
    return "RST written in decimal";
  return nullptr;
}

TEST_F(DebuggerAsmRoundTrip, EveryPrintedInstructionAssemblesToItsBytes) {
  // Operand bytes after the opcode: zero, the top of the positive range, the
  // bottom of the negative one, and a mixed set.
  const uint8_t operands[][3] = {{0x00, 0x00, 0x00}, {0x7F, 0x34, 0x12}, {0x80, 0xFF, 0xFF}, {0x05, 0x80, 0x01}};
  const uint16_t addresses[] = {0x8000, 0xFFF0, 0x0002};
  std::vector<std::vector<uint8_t>> heads; // the opcode bytes before the operands
  for (int op = 0; op < 256; ++op) {
    if (op != 0xCB && op != 0xDD && op != 0xED && op != 0xFD)
      heads.push_back({static_cast<uint8_t>(op)});
    heads.push_back({0xCB, static_cast<uint8_t>(op)});
    heads.push_back({0xED, static_cast<uint8_t>(op)});
    if (op != 0xCB) {
      heads.push_back({0xDD, static_cast<uint8_t>(op)});
      heads.push_back({0xFD, static_cast<uint8_t>(op)});
    }
  }
  int covered = 0, spelled = 0, refused = 0;
  for (bool hex : {true, false})
    for (uint16_t address : addresses)
      for (const auto &o : operands) {
        std::vector<std::vector<uint8_t>> all = heads;
        for (int op = 0; op < 256; ++op) { // DD CB d op and FD CB d op
          all.push_back({0xDD, 0xCB, o[0], static_cast<uint8_t>(op)});
          all.push_back({0xFD, 0xCB, o[0], static_cast<uint8_t>(op)});
        }
        for (auto bytes : all) {
          for (size_t k = 0; bytes.size() < 4; ++k) // the operand bytes follow the head
            bytes.push_back(o[k]);
          Put(address, bytes);
          DisasmLine line;
          Disassemble(address, hex, CpuSourceMain, line);
          std::vector<uint8_t> printed = Get(address, line.Length);
          AsmResult r;
          DebuggerAssembleLine(line.Text, hex, address, r);
          std::vector<uint8_t> back(r.Bytes, r.Bytes + (r.Ok ? r.Count : 0));
          const char *why = NoSpellingOf(printed, line, hex);
          std::string where = std::string(hex ? "hex" : "decimal") + " at " + std::to_string(address) + ": " +
                              line.Text + " [" + line.Bytes + "]";
          if (!why) {
            ASSERT_TRUE(r.Ok) << where;
            ASSERT_EQ(back, printed) << where;
            ++covered;
          } else if (!r.Ok) {
            ASSERT_STREQ(why, "RST written in decimal") << where;
            ++refused;
          } else {
            // The same text: the assembler picked the canonical encoding.
            ASSERT_NE(back, printed) << where << " (" << why << ")";
            uint16_t scratch = static_cast<uint16_t>(address + 8);
            Put(scratch, back);
            DisasmLine again;
            Disassemble(scratch, hex, CpuSourceMain, again);
            ASSERT_EQ(again.Text, line.Text) << where << " (" << why << ")";
            ++spelled;
          }
        }
      }
  EXPECT_GT(covered, 0);
  EXPECT_GT(spelled, 0);
  EXPECT_GT(refused, 0);
}

} // namespace
