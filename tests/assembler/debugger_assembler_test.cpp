// The debugger window's line assembler: accepted lines with their bytes,
// rejected lines, and the lines whose number conversion fails.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "assembler/debugger_assembler.h"

namespace {

// Names for the first column of the tables, passed on as the number mode of DebuggerAssembleLine.
// The same text can be valid in one mode and refused in the other: JP 0 assembles in decimal but
// not in hex, where a number needs a prefix.
constexpr bool Hex = true;
constexpr bool Dec = false;

// One table row: a line, the number mode and address to assemble it with, and the result expected.
// The address comes last and has a default so that rows can leave it out; it matters to JR and
// DJNZ with a target, which encode a distance.
struct Case {
  bool HexMode;
  const char *Line;
  const char *Bytes; // hex bytes, "" when the line is rejected
  uint16_t Address = 0x8000;
};

// Turns the result into text such as "C3 34 12", so one string comparison covers count, values and
// refusal, and a failure prints readable bytes. AsmConversionError is not caught here, so a row
// that raises it fails its test instead of passing as a rejection; such lines belong in
// ConversionErrors.
std::string Assemble(const Case &c) {
  AsmResult r;
  r.Ok = true; // cleared by every call
  DebuggerAssembleLine(c.Line, c.HexMode, c.Address, r);
  if (!r.Ok)
    return "";
  std::string out;
  // Four characters hold the longest piece: a space, two hex digits and the terminating zero.
  char buf[4];
  for (int k = 0; k < r.Count; ++k) {
    std::snprintf(buf, sizeof buf, k ? " %02X" : "%02X", r.Bytes[k]);
    out += buf;
  }
  return out;
}

// Uses a non-fatal check, so one run reports every row that differs, with its mode, line and
// address.
void Check(const Case *cases, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    const Case &c = cases[k];
    EXPECT_EQ(Assemble(c), c.Bytes) << (c.HexMode ? "hex: " : "decimal: ") << c.Line << " at " << c.Address;
  }
}

// Needs a real array, not a pointer: sizeof gives the row count only where the array type is still
// visible, and inside Check the table has already decayed to a pointer.
#define CHECK_TABLE(t) Check(t, sizeof(t) / sizeof(t[0]))

// Covers how a line is split before any operand is read. Letter case and extra spaces do not
// matter, and a parenthesis separates words by itself, so jp(hl) works without a space. LDA,B is
// refused because nothing divides LD from A. A tab is not treated as a space.
TEST(DebuggerAssembler, WordsAndMnemonics) {
  const Case cases[] = {
      {Hex, "nop", "00"},          {Hex, "Nop", "00"},           {Hex, "   NOP   ", "00"},
      {Hex, "NOP NOP", ""},        {Hex, "NOP 0", ""},           {Hex, "", ""},
      {Hex, "     ", ""},          {Hex, "FOO", ""},             {Hex, "jp(hl)", "E9"},
      {Hex, "JP ( HL )", "E9"},    {Hex, "EX AF,AF'", "08"},     {Hex, "LDA,B", ""},
      {Hex, "NOP\t", ""},          {Hex, "NOP ;x", ""},          {Hex, "HALT 1", ""},
      {Hex, "LDIR", "ED B0"},      {Hex, "OTDR", "ED BB"},       {Hex, "NEG", "ED 44"},
      {Hex, "RETI", "ED 4D"},      {Hex, "RRD", "ED 67"},        {Hex, "EXX", "D9"},
      // 17 words: more than a line may have
      {Hex, "NOP , , , , , , , , , , , , , , , ,", ""},
  };
  CHECK_TABLE(cases);
}

// Pins the limits of each kind of number. Addresses run to 65535 and are stored low byte first, so
// 0010 in decimal gives 0A 00. Byte operands stop at 255, and offsets run from -128 to 127, stored
// in two's complement: -#80 becomes 80. JP 2147483647 is still read as a number and refused for
// its range, while one more is a conversion error, tested in ConversionErrors.
TEST(DebuggerAssembler, NumberReaders) {
  // Hex mode needs a prefix; "#", "$" and "X" are dropped wherever they stand.
  const Case cases[] = {
      {Hex, "JP #1234", "C3 34 12"},  {Hex, "JP $1234", "C3 34 12"},  {Hex, "JP x1234", "C3 34 12"},
      {Hex, "JP 0X1234", "C3 34 12"}, {Hex, "JP 0#1234", "C3 34 12"}, {Hex, "JP #12#34", "C3 34 12"},
      {Hex, "JP 1234", ""},           {Hex, "JP 0", ""},              {Hex, "JP #1G00", ""},
      {Hex, "JP #10000", ""},         {Hex, "JP #", ""},              {Hex, "JP 0X", ""},
      {Hex, "JP #FFFFFFFF", ""},      {Hex, "JP #0000000001", "C3 01 00"},
      {Dec, "JP 0", "C3 00 00"},      {Dec, "JP 00", "C3 00 00"},     {Dec, "JP 65535", "C3 FF FF"},
      {Dec, "JP 0010", "C3 0A 00"},   {Dec, "JP 65536", ""},          {Dec, "JP #10", ""},
      {Dec, "JP 5H", ""},             {Dec, "JP 2147483647", ""},     {Dec, "JP 0002147483647", ""},
      {Dec, "LD E,255", "1E FF"},     {Dec, "LD E,256", ""},          {Hex, "LD E,#1F", "1E 1F"},
      {Hex, "LD E,$1F", "1E 1F"},     {Hex, "LD E,X1F", "1E 1F"},
      // offsets: a sign word joined with the next word
      {Dec, "JR +5", "18 05", 0x1234}, {Dec, "JR -128", "18 80", 0x0000}, {Dec, "JR +127", "18 7F"},
      {Dec, "JR +007", "18 07"},       {Dec, "JR +128", ""},              {Dec, "JR -129", ""},
      {Hex, "JR -#80", "18 80"},       {Hex, "JR +#7F", "18 7F"},         {Hex, "JR +0X10", "18 10"},
      {Hex, "JR +#80", ""},            {Hex, "JR +10", ""},               {Hex, "JR +00X10", ""},
      {Hex, "JR +5", ""},              {Hex, "JR +", ""},                 {Hex, "JR -", ""},
      // bit numbers are decimal in both modes
      {Hex, "BIT 3,A", "CB 5F"},       {Dec, "BIT 03,A", "CB 5F"},        {Hex, "BIT #3,A", ""},
      {Dec, "SET $7,B", ""},           {Dec, "BIT 8,A", ""},              {Dec, "BIT 255,A", ""},
      {Dec, "BIT 1+2,A", ""},
  };
  CHECK_TABLE(cases);
}

// For a relative jump with a target, the offset is target minus (address + 2), taken modulo 65536.
// At 32768, JR 32897 gives 127 and is accepted, but 32898 gives 128 and is refused. At address 0,
// JR #FFF0 wraps to -18, which is EE. A signed operand is the offset itself and does not depend on
// the address. RST matches spellings instead of values, so decimal mode takes RST 38 and refuses
// RST 56.
TEST(DebuggerAssembler, ControlForms) {
  const Case cases[] = {
      {Hex, "RET", "C9"},                 {Hex, "RET PO", "E0"},              {Hex, "RET M", "F8"},
      {Hex, "RET X", ""},                 {Hex, "RET Z,1", ""},               {Hex, "RET Z X", ""},
      {Hex, "CALL #1234", "CD 34 12"},    {Hex, "CALL NZ,#8000", "C4 00 80"}, {Hex, "JP PE,$0", "EA 00 00"},
      {Hex, "JP (HL)", "E9"},             {Hex, "JP (IX)", "DD E9"},          {Hex, "JP (IY)", "FD E9"},
      {Hex, "JP HL", ""},                 {Hex, "CALL (HL)", ""},             {Hex, "JP X,#10", ""},
      {Hex, "CALL M,#FFFF", "FC FF FF"},  {Hex, "JP (SP)", ""},
      // relative targets against the row's address
      {Dec, "JR 32770", "18 00", 32768},  {Dec, "JR 32769", "18 FF", 32768},  {Dec, "JR 32897", "18 7F", 32768},
      {Dec, "JR 32898", "", 32768},       {Dec, "JR 32641", "", 32768},       {Dec, "JR 32642", "18 80", 32768},
      {Dec, "DJNZ 32768", "10 FE", 32768}, {Hex, "JR #FFF0", "18 EE", 0},     {Hex, "JR #10", "18 1E", 0xFFF0},
      {Dec, "DJNZ +5", "10 05"},           {Dec, "DJNZ -5", "10 FB"},         {Dec, "DJNZ -", ""},
      {Dec, "JR NZ,-2", "20 FE"},          {Dec, "JR C,+0", "38 00"},         {Dec, "JR PO,+2", ""},
      {Dec, "JR M,+2", ""},                {Hex, "JR Z,#8005", "28 03"},      {Hex, "JR NZ,-", ""},
      {Hex, "JR PE,#8002", ""},
      // RST compares texts
      {Dec, "RST 0", "C7"},   {Hex, "RST #00", "C7"}, {Hex, "RST #08", "CF"}, {Dec, "RST 38", "FF"},
      {Hex, "RST #38", "FF"}, {Hex, "RST 10", "D7"},  {Dec, "RST 7", ""},     {Hex, "RST #40", ""},
      {Dec, "RST 56", ""},    {Hex, "RST 08", ""},    {Hex, "RST $38", ""},   {Hex, "RST 38H", ""},
      {Hex, "RST #038", ""},
      {Hex, "PUSH AF", "F5"}, {Hex, "PUSH BC", "C5"}, {Hex, "POP HL", "E1"},  {Hex, "POP IY", "FD E1"},
      {Hex, "PUSH IX", "DD E5"}, {Hex, "PUSH SP", ""}, {Hex, "POP SP", ""},
      {Hex, "EX AF,AF'", "08"},  {Hex, "EX DE,HL", "EB"},  {Hex, "EX (SP),HL", "E3"},
      {Hex, "EX (SP),IX", "DD E3"}, {Hex, "EX (SP), IY", "FD E3"}, {Hex, "EX AF,AF", ""},
      {Hex, "EX HL,DE", ""},     {Hex, "EX HL,(SP)", ""},
      {Hex, "IM 0", "ED 46"},    {Hex, "IM 1", "ED 56"},   {Hex, "IM 2", "ED 5E"},  {Hex, "IM 0/1", "ED 4E"},
      {Hex, "IM 3", ""},         {Hex, "IM #1", ""},       {Dec, "IM 00", ""},
      {Hex, "IN B,(C)", "ED 40"},  {Hex, "IN A,(C)", "ED 78"},     {Hex, "IN (C)", "ED 70"},
      {Dec, "IN A,(254)", "DB FE"}, {Hex, "IN A,(#C)", "DB 0C"},   {Hex, "IN F,(C)", ""},
      {Hex, "IN (HL),(C)", ""},    {Hex, "IN B,(#FE)", ""},
      {Hex, "OUT (C),A", "ED 79"}, {Hex, "OUT (C),0", "ED 71"},    {Hex, "OUT (#FE),A", "D3 FE"},
      {Hex, "OUT (C),1", ""},      {Hex, "OUT (#FE),B", ""},       {Hex, "OUT (C),H", "ED 61"},
  };
  CHECK_TABLE(cases);
}

// The opcodes follow the Z80 layout: operation or bit number in the upper bits, register in the
// low three, with 6 meaning memory. BIT 3,(IX+5) is 40 + 3*8 + 6 = 5E, and in indexed forms the
// displacement comes before that byte: DD CB 05 5E. The displacement must be written, so (IX)
// alone is refused. A result register after the operand, as in RES 3,(IX+5),B, is refused too;
// that form is spelled as an LD.
TEST(DebuggerAssembler, RotatesAndBits) {
  const Case cases[] = {
      {Dec, "RLC B", "CB 00"}, {Dec, "RRC A", "CB 0F"}, {Dec, "RR H", "CB 1C"}, {Dec, "SLA A", "CB 27"},
      {Dec, "SRA L", "CB 2D"}, {Dec, "SLL E", "CB 33"}, {Dec, "SRL A", "CB 3F"}, {Dec, "RL (HL)", "CB 16"},
      {Dec, "SLL (HL)", "CB 36"}, {Dec, "RL (HL", ""},
      {Dec, "RLC (IX+5)", "DD CB 05 06"},   {Dec, "SRA (IY-1)", "FD CB FF 2E"},
      {Dec, "SLL (IX-128)", "DD CB 80 36"}, {Dec, "SRL (IY+127)", "FD CB 7F 3E"},
      {Dec, "RR (IX+128)", ""}, {Dec, "RR (IX-129)", ""},
      {Hex, "RLC (IX+#05)", "DD CB 05 06"}, {Hex, "RLC (IX+5)", ""},
      {Dec, "SLA B C", ""}, {Dec, "SLA A B", ""}, {Dec, "SLA A,B", ""}, {Dec, "RLC B,A", ""},
      {Dec, "RL (HL) A", ""}, {Dec, "RLC (IX)", ""}, {Dec, "RLC IXH", ""}, {Dec, "RLC (IX+5),B", ""},
      {Dec, "RLC (SP)", ""}, {Dec, "SLI B", ""}, {Dec, "RLC (IX 5)", ""},
      {Dec, "BIT 0,A", "CB 47"},  {Dec, "BIT 7,(HL)", "CB 7E"},  {Dec, "RES 0,B", "CB 80"},
      {Dec, "SET 7,A", "CB FF"},  {Hex, "SET 0,(IY-#1)", "FD CB FF C6"},
      {Dec, "BIT 3,(IX+5)", "DD CB 05 5E"}, {Dec, "SET 0,(IY-1)", "FD CB FF C6"},
      {Dec, "RES 7,(IX-128)", "DD CB 80 BE"}, {Dec, "RES 7,(IX+128)", ""},
      {Dec, "set 1 , ( hl )", "CB CE"}, {Dec, "RES 3,(IX+5),B", ""}, {Dec, "BIT 3,(IX+5", ""},
      {Dec, "BIT 3 A", ""}, {Dec, "BIT 3,A,B", ""}, {Dec, "BIT 3,IXH", ""}, {Dec, "SET 0,IYL", ""},
      {Dec, "RES 1,(IX)", ""}, {Dec, "BIT 2,(IY 5)", ""}, {Dec, "BIT 2,5", ""},
      {Hex, "BIT 3,(IX+5)", ""},
  };
  CHECK_TABLE(cases);
}

// ADD, ADC and SBC must name A for byte operands, while SUB, AND, OR, XOR and CP must not: SUB A
// is A minus itself, and SUB A,B is refused. Immediates are unsigned, so -1 is no spelling of 255.
// In ADD IX,IX the prefix turns the HL slot of opcode 29 into IX, which leaves no encoding for ADD
// IX,HL.
TEST(DebuggerAssembler, ArithmeticForms) {
  const Case cases[] = {
      {Dec, "ADD A,B", "80"},        {Dec, "add a , ( hl )", "86"}, {Dec, "AND (HL)", "A6"},
      {Dec, "ADD A,(HL) B", ""},     {Dec, "AND (HL),1", ""},       {Dec, "ADD A,B,C", ""},
      {Dec, "INC HL HL", ""},        {Dec, "SUB A", "97"},          {Dec, "SUB A,B", ""},
      {Dec, "ADD B", ""},            {Dec, "ADC (HL)", ""},         {Dec, "SBC 5", ""},
      {Dec, "ADD (IX+1)", ""},       {Dec, "AND A,(HL)", ""},       {Dec, "CP A,5", ""},
      {Dec, "XOR A", "AF"},          {Dec, "XOR IYL", "FD AD"},     {Dec, "CP IXH", "DD BC"},
      {Dec, "ADC A,IXL", "DD 8D"},   {Dec, "SBC A,(IY-2)", "FD 9E FE"},
      {Dec, "ADD A,(IX-128)", "DD 86 80"}, {Dec, "ADD A,(IX+127)", "DD 86 7F"},
      {Dec, "ADD A,(IX+128)", ""},   {Dec, "ADD A,(IX-129)", ""},   {Dec, "ADD A,(IX)", ""},
      {Dec, "INC (IY)", ""},         {Dec, "AND (IX 5)", ""},       {Dec, "DEC (IY-129)", ""},
      {Dec, "INC (IY-1)", "FD 34 FF"}, {Dec, "DEC (IX+5)", "DD 35 05"}, {Dec, "INC (IX+5", ""},
      {Dec, "CP 255", "FE FF"},      {Dec, "CP 256", ""},           {Hex, "CP #FF", "FE FF"},
      {Hex, "AND $0F", "E6 0F"},     {Hex, "ADD A,(IX-#80)", "DD 86 80"}, {Hex, "SUB (IY+#7F)", "FD 96 7F"},
      {Hex, "ADD A,(IX+#80)", ""},   {Dec, "ADD A,-1", ""},         {Dec, "CP 1+2", ""},
      {Hex, "ADD A,#12", "C6 12"},   {Hex, "SBC A,#12", "DE 12"},   {Hex, "OR #12", "F6 12"},
      {Dec, "ADC HL,SP", "ED 7A"},   {Dec, "SBC HL,BC", "ED 42"},   {Dec, "ADD HL,HL", "29"},
      {Dec, "ADD HL,DE", "19"},      {Dec, "ADD IX,IX", "DD 29"},   {Dec, "ADD IY,SP", "FD 39"},
      {Dec, "ADD IX,BC", "DD 09"},   {Dec, "ADD IX,HL", ""},        {Dec, "ADD IX,IY", ""},
      {Dec, "ADD IY,IX", ""},        {Dec, "ADD HL,IX", ""},        {Dec, "ADC HL,IX", ""},
      {Dec, "SBC IX,BC", ""},        {Dec, "ADD SP,HL", ""},        {Dec, "SUB HL,DE", ""},
      {Dec, "ADD A,(IXH)", ""},      {Dec, "ADD A,HX", ""},
      {Dec, "INC IX", "DD 23"},      {Dec, "DEC SP", "3B"},         {Dec, "INC IXH", "DD 24"},
      {Dec, "DEC IYL", "FD 2D"},     {Dec, "INC A", "3C"},          {Dec, "DEC (HL)", "35"},
      {Dec, "INC BC", "03"},         {Dec, "DEC IY", "FD 2B"},      {Dec, "INC AF", ""},
      {Dec, "INC 5", ""},
  };
  CHECK_TABLE(cases);
}

// Operand bytes follow a fixed order: LD (IX+1),200 puts the displacement 01 before the value C8.
// LD HL,(nn) and LD (nn),HL must give the short opcodes 2A and 22, not the longer ED forms. LD
// (HL),(HL) has no encoding, as its place in the opcode table is HALT. LD (IX+3),H stores the real
// H, because a prefix used for the memory operand leaves the register alone; for the same reason
// IXH cannot be stored this way.
TEST(DebuggerAssembler, LoadsIntoAIRMemoryAndPairs) {
  const Case cases[] = {
      {Dec, "LD A,(IX-128)", "DD 7E 80"}, {Dec, "LD A,(IX+127)", "DD 7E 7F"}, {Dec, "LD A,(IX+128)", ""},
      {Dec, "LD A,(IX-129)", ""},         {Dec, "LD A,(IX+5)", "DD 7E 05"},   {Dec, "LD A,(IX+5", ""},
      {Dec, "LD A,(IX-5", ""},            {Dec, "LD A,(IX)", ""},             {Dec, "ld a , ( hl )", "7E"},
      {Dec, "LD A,B", "78"},              {Dec, "LD A,B,C", ""},              {Dec, "LD A,B C", ""},
      {Hex, "LD A,(IX+#7F)", "DD 7E 7F"}, {Hex, "LD A,(IX-#80)", "DD 7E 80"}, {Hex, "LD A,(IX+#80)", ""},
      {Hex, "LD A,(IX+5)", ""},           {Hex, "LD BC,#1234", "01 34 12"},   {Hex, "LD HL,(#4000)", "2A 00 40"},
      {Hex, "LD (#4000),HL", "22 00 40"}, {Hex, "LD SP,(#4000)", "ED 7B 00 40"},
      {Hex, "LD (IY-#1),#FF", "FD 36 FF FF"}, {Dec, "LD (HL),255", "36 FF"}, {Dec, "LD (HL),256", ""},
      {Dec, "LD A,(65535)", "3A FF FF"},  {Dec, "LD A,RES 7,(IY-1)", "FD CB FF BF"},
      {Dec, "LD A,SET 8,(IX+1)", ""},     {Dec, "LD A,SLL (IX+2)", "DD CB 02 37"},
      {Dec, "LD I,A", "ED 47"},           {Dec, "LD R,A", "ED 4F"},           {Dec, "LD A,R", "ED 5F"},
      {Dec, "LD A,I", "ED 57"},           {Dec, "LD I,B", ""},                {Dec, "LD R,5", ""},
      {Dec, "LD SP,IY", "FD F9"},         {Dec, "LD SP,HL", "F9"},            {Dec, "LD HL,DE", ""},
      {Dec, "LD BC,HL", ""},              {Dec, "LD IX,HL", ""},              {Dec, "LD HL,SP", ""},
      {Dec, "LD (IX+3),H", "DD 74 03"},   {Dec, "LD (IX+3),IXH", ""},         {Dec, "LD A,-1", ""},
      {Hex, "LD A,-1", ""},               {Dec, "LD A,1+2", ""},              {Hex, "LD A,1+2", ""},
      {Dec, "LD BC,-1", ""},              {Dec, "LD (IY),B", ""},             {Dec, "LD (IX),5", ""},
      {Dec, "LD (BC),A", "02"},           {Dec, "LD (DE),A", "12"},           {Dec, "LD (BC),B", ""},
      {Dec, "LD A,(BC)", "0A"},           {Dec, "LD A,(DE)", "1A"},           {Dec, "LD (1),B", ""},
      {Dec, "LD (1),A", "32 01 00"},      {Dec, "LD (1),BC", "ED 43 01 00"},  {Dec, "LD (1),DE", "ED 53 01 00"},
      {Dec, "LD (1),SP", "ED 73 01 00"},  {Dec, "LD (1),IX", "DD 22 01 00"},  {Dec, "LD (1),IY", "FD 22 01 00"},
      {Dec, "LD (HL),B", "70"},           {Dec, "LD (HL),A", "77"},           {Dec, "LD (HL),(HL)", ""},
      {Dec, "LD (IY-2),A", "FD 77 FE"},   {Dec, "LD (IX+1),200", "DD 36 01 C8"},
      {Dec, "LD DE,(1)", "ED 5B 01 00"},  {Dec, "LD IX,(1)", "DD 2A 01 00"},  {Dec, "LD IY,513", "FD 21 01 02"},
      {Dec, "LD SP,1", "31 01 00"},       {Dec, "LD A,IXH", "DD 7C"},         {Dec, "LD A,IYL", "FD 7D"},
      {Dec, "LD A,BIT 0,(IX+1)", ""},     {Dec, "LD A,RLC B", ""},            {Dec, "LD A,(IXH)", ""},
      {Dec, "LD AF,BC", ""},              {Dec, "LD F,A", ""},                {Dec, "LD HX,A", ""},
      {Dec, "LD A,RLC(IX+1)", "DD CB 01 07"},
  };
  CHECK_TABLE(cases);
}

// The combined forms put the destination in the register field of the indexed opcode: LD E,RES
// 7,(IY-1) is 80 + 7*8 + 3 = BB, and LD C,SET 3,(IX-2) is C0 + 3*8 + 1 = D9. They exist for IX and
// IY memory only, so the (HL) variants are refused, and so is BIT, which yields no value to load.
// Loads through (BC), (DE) or a fixed address belong to A and must fail for these registers.
TEST(DebuggerAssembler, LoadsIntoBCDE) {
  const Case cases[] = {
      {Dec, "ld b,c", "41"},               {Dec, "LD B , C", "41"},             {Dec, "LD B,B", "40"},
      {Dec, "LD C,C", "49"},               {Dec, "LD D,D", "52"},               {Dec, "LD E,E", "5B"},
      {Dec, "LD E,A", "5F"},               {Dec, "LD E,A,B", ""},               {Dec, "LD E,A B", ""},
      {Dec, "LD B,C D", ""},               {Dec, "LD C,IYL", "FD 4D"},          {Dec, "LD D,IXH", "DD 54"},
      {Dec, "LD D,HX", ""},                {Dec, "LD B,(HL)", "46"},            {Dec, "LD B,(HL", ""},
      {Dec, "LD B,(HL+1)", ""},            {Dec, "LD C,(IX-128)", "DD 4E 80"},  {Dec, "LD D,(IY+127)", "FD 56 7F"},
      {Dec, "LD D,(IY+128)", ""},          {Dec, "LD D,(IY-129)", ""},          {Dec, "LD B,(IX)", ""},
      {Dec, "LD B,(IX+5", ""},             {Dec, "LD B,(IX-5", ""},             {Dec, "LD B,(IX+1) C", ""},
      {Dec, "ld e , ( iy - 1 )", "FD 5E FF"}, {Hex, "LD B,(IX+#05)", "DD 46 05"},
      {Dec, "LD D,SRL (IX+2)", "DD CB 02 3A"}, {Dec, "LD B,SLL(IY-1)", "FD CB FF 30"}, {Dec, "LD B,SLI (IX+1)", ""},
      {Dec, "LD E,RES 7,(IY-1)", "FD CB FF BB"}, {Dec, "LD C,SET 3,(IX-2)", "DD CB FE D9"},
      {Dec, "LD B,SET 0,(IX+0)", "DD CB 00 C0"}, {Dec, "LD B,RES 8,(IX+0)", ""},
      {Hex, "LD B,SET 7,(IX+#10)", "DD CB 10 F8"}, {Dec, "LD B,(IX+", ""},
      {Dec, "LD B", ""},                   {Dec, "LD B,", ""},                  {Dec, "LD B C", ""},
      {Dec, "LD B,-1", ""},                {Dec, "LD B,1+2", ""},               {Dec, "LD B,(BC)", ""},
      {Dec, "LD C,(DE)", ""},              {Dec, "LD D,(1)", ""},               {Dec, "LD E,I", ""},
      {Dec, "LD E,R", ""},                 {Dec, "LD B,BIT 0,(IX+1)", ""},      {Dec, "LD B,RLC C", ""},
      {Dec, "LD B,RLC (HL)", ""},          {Dec, "LD B,RES 0,(HL)", ""},        {Dec, "LD B,SET 0,(HL)", ""},
      {Dec, "LD B,HL", ""},                {Dec, "LD C,IX", ""},                {Dec, "LD E,255", "1E FF"},
      {Dec, "LD B,RLC (IX+1)", "DD CB 01 00"}, {Dec, "LD E,RR (IY+3)", "FD CB 03 1B"},
  };
  CHECK_TABLE(cases);
}

// IXH and IXL take the places of H and L under a DD prefix, IYH and IYL under FD, so LD IXL,IXH is
// LD L,H with a prefix: DD 6C. One prefix serves the whole instruction, hence IXH cannot be
// combined with H, L or a half of IY. An indexed memory operand is different: LD H,(IX+0) loads
// the real H. In the combined forms H is field 4 and L is field 5, so LD L,SET 1,(IX+#10) ends in
// C0 + 8 + 5 = CD.
TEST(DebuggerAssembler, LoadsIntoHLAndIndexHalves) {
  const Case cases[] = {
      {Dec, "LD H,A", "67"},                {Dec, "LD L,A", "6F"},               {Dec, "LD H,A,B", ""},
      {Dec, "LD L,A B", ""},                {Dec, "LD H,B,C", ""},               {Dec, "LD H,(HL)", "66"},
      {Dec, "LD L,(HL)", "6E"},             {Dec, "LD L,(HL", ""},               {Dec, "LD H,(HL+1)", ""},
      {Dec, "LD H,(IX-128)", "DD 66 80"},   {Dec, "LD L,(IY+127)", "FD 6E 7F"},  {Dec, "LD H,( IX + 0 )", "DD 66 00"},
      {Dec, "LD H,(IX+128)", ""},           {Dec, "LD H,(IX-129)", ""},          {Dec, "LD H,(IX)", ""},
      {Dec, "LD L,(IX+5", ""},              {Dec, "LD H,SLL (IX+1)", "DD CB 01 34"},
      {Dec, "LD L,RR (IY-2)", "FD CB FE 1D"}, {Dec, "LD H,RLC(IX+1)", "DD CB 01 04"},
      {Dec, "LD H,RLC (IX+1)", "DD CB 01 04"}, {Dec, "LD H,SET 7,(IY+0)", "FD CB 00 FC"},
      {Dec, "LD L,RES 0,(IX+3)", "DD CB 03 85"}, {Dec, "LD H,RES 8,(IX+0)", ""},
      {Hex, "LD L,SET 1,(IX+#10)", "DD CB 10 CD"}, {Hex, "LD H,#FF", "26 FF"},
      {Dec, "LD IXL,IXH", "DD 6C"},         {Dec, "LD IYH,A", "FD 67"},          {Dec, "LD IXH,IXL", "DD 65"},
      {Dec, "LD IXH,IYL", ""},              {Dec, "LD IXH,H", ""},               {Dec, "LD H,IXH", ""},
      {Dec, "LD L,IYL", ""},                {Dec, "LD IXL,L", ""},               {Dec, "LD IXH,(HL)", ""},
      {Dec, "LD IYH,(IY+1)", ""},           {Dec, "LD IYL,IXH", ""},
      {Dec, "LD IYL,255", "FD 2E FF"},      {Dec, "LD IYL,256", ""},             {Dec, "LD IXH,5,6", ""},
      {Dec, "LD IXH,RLC (IX+1)", ""},       {Dec, "LD IYL,SET 0,(IY+1)", ""},
      {Dec, "ld l , ( iy - 1 )", "FD 6E FF"}, {Dec, "LD H,", ""},              {Dec, "LD H A", ""},
      {Dec, "LD IXL", ""},                  {Dec, "LD H,(IX+", ""},              {Dec, "LD H,(BC)", ""},
      {Dec, "LD L,(DE)", ""},               {Dec, "LD H,(1)", ""},               {Dec, "LD H,I", ""},
      {Dec, "LD L,R", ""},                  {Dec, "LD H,BIT 0,(IX+1)", ""},      {Dec, "LD H,RLC B", ""},
      {Dec, "LD L,RLC (HL)", ""},           {Dec, "LD H,RES 1,(HL)", ""},        {Dec, "LD H,-1", ""},
      {Dec, "LD IXL,+5", ""},               {Dec, "LD L,1+2", ""},               {Dec, "LD H,HL", ""},
      {Dec, "LD L,IX", ""},                 {Dec, "LD IXH,IX", ""},              {Dec, "LD HX,A", ""},
      {Dec, "LD IXH,B", "DD 60"},           {Dec, "LD IYL,E", "FD 6B"},          {Dec, "LD IXH,7", "DD 26 07"},
      {Dec, "LD L,5", "2E 05"},             {Dec, "LD H,L", "65"},               {Dec, "LD L,SRL (IX+0)", "DD CB 00 3D"},
  };
  CHECK_TABLE(cases);
}

// A number the conversion cannot read ends the call with its message; in the
// other number mode the same text is a plain refusal.
TEST(DebuggerAssembler, ConversionErrors) {
  // The messages quote the text as it reaches the conversion, not as typed. Leading zeros are
  // gone, so 0099999999999 is reported as 99999999999; a "#" prefix appears as "$"; and a sign is
  // joined with the next word even when that is another sign, so JR + + 5 reports "++". The form
  // also decides: LD B,(IX+ is a plain refusal, while LD B,RLC (IX+ raises the error.
  const struct {
    bool HexMode;
    const char *Line;
    const char *Message; // nullptr: rejected without an error
  } cases[] = {
      {Dec, "JR +", "\"+\" is an invalid integer"},
      {Hex, "JR +", nullptr},
      {Dec, "JR -", "\"-\" is an invalid integer"},
      {Dec, "DJNZ +", "\"+\" is an invalid integer"},
      {Dec, "JR NZ,+", "\"+\" is an invalid integer"},
      {Dec, "JR PO,+", "\"+\" is an invalid integer"},
      {Dec, "JR + + 5", "\"++\" is an invalid integer"},
      {Dec, "RLC (IX+", "\"+\" is an invalid integer"},
      {Hex, "RLC (IX+", nullptr},
      {Dec, "BIT 3,(IX+", "\"+\" is an invalid integer"},
      {Dec, "SET 1,(IY-+2)", "\"-+\" is an invalid integer"},
      {Dec, "ADD A,(IX+", "\"+\" is an invalid integer"},
      {Dec, "INC (IY+-1)", "\"+-\" is an invalid integer"},
      {Dec, "LD B,RLC (IX+", "\"+\" is an invalid integer"},
      {Dec, "LD B,(IX+", nullptr},
      {Dec, "LD L,SRA (IY+", "\"+\" is an invalid integer"},
      {Dec, "LD H,SET 1,(IX-", "\"-\" is an invalid integer"},
      {Dec, "JP 2147483648", "\"2147483648\" is an invalid integer"},
      {Dec, "JP 0099999999999", "\"99999999999\" is an invalid integer"},
      {Hex, "JP #$", "\"$\" is an invalid integer"},
      {Hex, "JP #123456789", "\"$123456789\" is an invalid integer"},
      {Hex, "LD A,(IX+#$)", "\"+$\" is an invalid integer"},
      {Dec, "BIT 99999999999,A", "\"99999999999\" is an invalid integer"},
  };
  for (const auto &c : cases) {
    AsmResult r;
    // Starting from true shows that the call clears Ok itself, also when it leaves by an
    // exception; a result that began as false would pass the check below without being touched.
    r.Ok = true;
    std::string message;
    // Only the conversion error is caught, so another exception type still fails the test. When
    // nothing is thrown, message stays empty, which is what a plain refusal expects.
    try {
      DebuggerAssembleLine(c.Line, c.HexMode, 0x8000, r);
    } catch (const AsmConversionError &e) {
      message = e.what();
    }
    EXPECT_FALSE(r.Ok) << c.Line;
    // The null message is replaced by an empty string first, because comparing a std::string with
    // a null pointer is undefined behaviour.
    EXPECT_EQ(message, c.Message ? c.Message : "") << (c.HexMode ? "hex: " : "decimal: ") << c.Line;
  }
}

// Tests the rewriting step alone, where commas, parentheses and signs are set apart so that
// operands can be written without spaces.
TEST(DebuggerAssembler, SeparatorRewrite) {
  // Built from the constant, so the expected texts hold whatever character the separator is.
  const std::string s(1, AsmSeparator);
  // A space is replaced by one separator, while a punctuation mark keeps its place and gets one on
  // both sides. The comma and the parenthesis next to it therefore leave two separators in a row,
  // and the closing parenthesis leaves one at the end.
  EXPECT_EQ(AsmSeparate("LD A,(IX+5)"), "LD" + s + "A" + s + "," + s + s + "(" + s + "IX" + s + "+" + s + "5" + s +
                                            ")" + s);
  // The apostrophe, tab and semicolon pass through unchanged. AF' thus stays in one piece for EX
  // AF,AF', and a tab remains part of the word it touches, which agrees with the refusal of a NOP
  // followed by a tab in WordsAndMnemonics.
  EXPECT_EQ(AsmSeparate("AF'\tx;-"), "AF'\tx;" + s + "-" + s);
}

} // namespace
