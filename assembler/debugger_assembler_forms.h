// Inside the debugger assembler: the state of one call and the form handlers
// of each mnemonic family. Nothing here outlives a call.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "assembler/debugger_assembler.h"

struct AsmCall {
  AsmWords W;
  bool Hex = false;
  uint16_t Address = 0;
  AsmResult *Result = nullptr;

  const std::string &operator[](int32_t k) const { return W[k]; }
  bool Is(int32_t k, const char *name) const { return W[k] == name; }
  bool IsSign(int32_t k) const { return W[k] == "+" || W[k] == "-"; }
  // Stores the form's bytes, then applies the word count of its pattern.
  void Emit(int32_t words, std::initializer_list<uint8_t> bytes) const;
  // The number readers in this call's number mode.
  bool Word(int32_t k, uint16_t &v) const { return AsmParseWord(W[k], Hex, v); }
  bool Byte(int32_t k, uint8_t &v) const { return AsmParseByte(W[k], Hex, v); }
  bool Offset(int32_t sign, uint8_t &d) const; // words sign and sign + 1 joined
};

// Codes of the operand notation; -1 when the word is no such name.
int32_t AsmRegCode(const std::string &w);    // B C D E H L A: 0-5, 7
int32_t AsmCondCode(const std::string &w);   // NZ Z NC C PO PE P M: 0-7
int32_t AsmRotCode(const std::string &w);    // RLC RRC RL RR SLA SRA SLL SRL: 0-7
uint8_t AsmIndexPrefix(const std::string &w); // IX DD, IY FD, else 0
// IXH IXL IYH IYL: the prefix and the code of H or L behind it.
bool AsmIndexHalf(const std::string &w, uint8_t &prefix, int32_t &code);

// The index operand "(" IX|IY sign number ")" starting at word k. With
// closeFirst the ")" is checked before the displacement is read.
bool AsmIndexOperand(const AsmCall &c, int32_t k, bool closeFirst, uint8_t &prefix, uint8_t &d);

// Form handlers, one per mnemonic family; param is the family's code.
void AsmFormsPlain(const AsmCall &c, int32_t param); // the one-word instructions
void AsmFormsRet(const AsmCall &c, int32_t);
void AsmFormsCallJp(const AsmCall &c, int32_t jp);
void AsmFormsJrDjnz(const AsmCall &c, int32_t djnz);
void AsmFormsRst(const AsmCall &c, int32_t);
void AsmFormsPushPop(const AsmCall &c, int32_t push);
void AsmFormsEx(const AsmCall &c, int32_t);
void AsmFormsIm(const AsmCall &c, int32_t);
void AsmFormsIn(const AsmCall &c, int32_t);
void AsmFormsOut(const AsmCall &c, int32_t);
void AsmFormsRotate(const AsmCall &c, int32_t rot);
void AsmFormsAlu(const AsmCall &c, int32_t alu);
void AsmFormsIncDec(const AsmCall &c, int32_t dec);
void AsmFormsBit(const AsmCall &c, int32_t op);
void AsmFormsLd(const AsmCall &c, int32_t);
// Loads into one 8-bit register, reached from AsmFormsLd (word 3 is ",").
void AsmFormsLdRegister(const AsmCall &c, int32_t code); // A, B, C, D, E, H, L
void AsmFormsLdIndexHalf(const AsmCall &c, uint8_t prefix, int32_t code);
