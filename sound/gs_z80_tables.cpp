// The card's six dispatch tables, one handler name per slot, row by row
// of 8 opcodes (00-07, 08-0F, ...).
#include "sound/gs_z80_names.h"

// Maps each opcode byte of the card's Z80 to its handler, purely by position: the row label plus
// the column is the opcode, so 3A is the third name of row 38. Dropping or adding a name shifts
// the handlers of the opcodes after it. Execution starts in this table; slots CB, DD, ED and FD
// hold prefix handlers, and GSZ80Access gives the shared templates the other five tables.
// constinit makes the compiler reject a table that would need run-time initialisation, so no
// start-up order matters. Loads of a register into itself (40, 49, 52, 5B, 64, 6D, 7F) share
// GSOpNop, while 76 is HALT.
constinit OpcodeTable GSOpMain = {{
    GSOpNop, GSOpLdBCnn, GSOpLdIndBCA, GSOpIncBC, GSOpIncB, GSOpDecB, GSOpLdBn, GSOpRlca,  // 00
    GSOpExAFAFAlt, GSOpAddHLBC, GSOpLdAIndBC, GSOpDecBC, GSOpIncC, GSOpDecC, GSOpLdCn, GSOpRrca,  // 08
    GSOpDjnz, GSOpLdDEnn, GSOpLdIndDEA, GSOpIncDE, GSOpIncD, GSOpDecD, GSOpLdDn, GSOpRla,  // 10
    GSOpJr, GSOpAddHLDE, GSOpLdAIndDE, GSOpDecDE, GSOpIncE, GSOpDecE, GSOpLdEn, GSOpRra,  // 18
    GSOpJrNZ, GSOpLdHLnn, GSOpLdIndnnHL, GSOpIncHL, GSOpIncH, GSOpDecH, GSOpLdHn, GSOpDaa,  // 20
    GSOpJrZ, GSOpAddHLHL, GSOpLdHLIndnn, GSOpDecHL, GSOpIncL, GSOpDecL, GSOpLdLn, GSOpCpl,  // 28
    GSOpJrNC, GSOpLdSPnn, GSOpLdIndnnA, GSOpIncSP, GSOpIncIndHL, GSOpDecIndHL, GSOpLdIndHLn, GSOpScf,  // 30
    GSOpJrC, GSOpAddHLSP, GSOpLdAIndnn, GSOpDecSP, GSOpIncA, GSOpDecA, GSOpLdAn, GSOpCcf,  // 38
    GSOpNop, GSOpLdBC, GSOpLdBD, GSOpLdBE, GSOpLdBH, GSOpLdBL, GSOpLdBIndHL, GSOpLdBA,  // 40
    GSOpLdCB, GSOpNop, GSOpLdCD, GSOpLdCE, GSOpLdCH, GSOpLdCL, GSOpLdCIndHL, GSOpLdCA,  // 48
    GSOpLdDB, GSOpLdDC, GSOpNop, GSOpLdDE, GSOpLdDH, GSOpLdDL, GSOpLdDIndHL, GSOpLdDA,  // 50
    GSOpLdEB, GSOpLdEC, GSOpLdED, GSOpNop, GSOpLdEH, GSOpLdEL, GSOpLdEIndHL, GSOpLdEA,  // 58
    GSOpLdHB, GSOpLdHC, GSOpLdHD, GSOpLdHE, GSOpNop, GSOpLdHL, GSOpLdHIndHL, GSOpLdHA,  // 60
    GSOpLdLB, GSOpLdLC, GSOpLdLD, GSOpLdLE, GSOpLdLH, GSOpNop, GSOpLdLIndHL, GSOpLdLA,  // 68
    GSOpLdIndHLB, GSOpLdIndHLC, GSOpLdIndHLD, GSOpLdIndHLE, GSOpLdIndHLH, GSOpLdIndHLL, GSOpHalt, GSOpLdIndHLA,  // 70
    GSOpLdAB, GSOpLdAC, GSOpLdAD, GSOpLdAE, GSOpLdAH, GSOpLdAL, GSOpLdAIndHL, GSOpNop,  // 78
    GSOpAddAB, GSOpAddAC, GSOpAddAD, GSOpAddAE, GSOpAddAH, GSOpAddAL, GSOpAddAIndHL, GSOpAddAA,  // 80
    GSOpAdcAB, GSOpAdcAC, GSOpAdcAD, GSOpAdcAE, GSOpAdcAH, GSOpAdcAL, GSOpAdcAIndHL, GSOpAdcAA,  // 88
    GSOpSubB, GSOpSubC, GSOpSubD, GSOpSubE, GSOpSubH, GSOpSubL, GSOpSubIndHL, GSOpSubA,  // 90
    GSOpSbcAB, GSOpSbcAC, GSOpSbcAD, GSOpSbcAE, GSOpSbcAH, GSOpSbcAL, GSOpSbcAIndHL, GSOpSbcAA,  // 98
    GSOpAndB, GSOpAndC, GSOpAndD, GSOpAndE, GSOpAndH, GSOpAndL, GSOpAndIndHL, GSOpAndA,  // A0
    GSOpXorB, GSOpXorC, GSOpXorD, GSOpXorE, GSOpXorH, GSOpXorL, GSOpXorIndHL, GSOpXorA,  // A8
    GSOpOrB, GSOpOrC, GSOpOrD, GSOpOrE, GSOpOrH, GSOpOrL, GSOpOrIndHL, GSOpOrA,  // B0
    GSOpCpB, GSOpCpC, GSOpCpD, GSOpCpE, GSOpCpH, GSOpCpL, GSOpCpIndHL, GSOpCpA,  // B8
    GSOpRetNZ, GSOpPopBC, GSOpJpNZ, GSOpJp, GSOpCallNZ, GSOpPushBC, GSOpAddAn, GSOpRst00,  // C0
    GSOpRetZ, GSOpRet, GSOpJpZ, GSPrefixCB, GSOpCallZ, GSOpCall, GSOpAdcAn, GSOpRst08,  // C8
    GSOpRetNC, GSOpPopDE, GSOpJpNC, GSOpOutIndnA, GSOpCallNC, GSOpPushDE, GSOpSubn, GSOpRst10,  // D0
    GSOpRetC, GSOpExx, GSOpJpC, GSOpInAIndn, GSOpCallC, GSPrefixDD, GSOpSbcAn, GSOpRst18,  // D8
    GSOpRetPO, GSOpPopHL, GSOpJpPO, GSOpExIndSPHL, GSOpCallPO, GSOpPushHL, GSOpAndn, GSOpRst20,  // E0
    GSOpRetPE, GSOpJpIndHL, GSOpJpPE, GSOpExDEHL, GSOpCallPE, GSPrefixED, GSOpXorn, GSOpRst28,  // E8
    GSOpRetP, GSOpPopAF, GSOpJpP, GSOpDi, GSOpCallP, GSOpPushAF, GSOpOrn, GSOpRst30,  // F0
    GSOpRetM, GSOpLdSPHL, GSOpJpM, GSOpEi, GSOpCallM, GSPrefixFD, GSOpCpn, GSOpRst38,  // F8
}};

// Indexed by the byte after a CB prefix. Bits 7-6 choose the group (shifts, BIT, RES, SET), bits
// 5-3 the kind of shift or the bit number, and bits 2-0 the operand in the order B C D E H L (HL)
// A, the same as GSRegPointers. For example 5E is 01 011 110, so BIT 3,(HL), the seventh name of
// row 58. Every slot has its own handler, with SLL filling row 30, so there is no fallback entry.
// Slot 6E, BIT 5,(HL), is the one BIT form that gs_z80_access.h lists as reading its data without
// the DAC latch.
constinit OpcodeTable GSOpCB = {{
    GSOpRlcB, GSOpRlcC, GSOpRlcD, GSOpRlcE, GSOpRlcH, GSOpRlcL, GSOpRlcIndHL, GSOpRlcA,  // 00
    GSOpRrcB, GSOpRrcC, GSOpRrcD, GSOpRrcE, GSOpRrcH, GSOpRrcL, GSOpRrcIndHL, GSOpRrcA,  // 08
    GSOpRlB, GSOpRlC, GSOpRlD, GSOpRlE, GSOpRlH, GSOpRlL, GSOpRlIndHL, GSOpRlA,  // 10
    GSOpRrB, GSOpRrC, GSOpRrD, GSOpRrE, GSOpRrH, GSOpRrL, GSOpRrIndHL, GSOpRrA,  // 18
    GSOpSlaB, GSOpSlaC, GSOpSlaD, GSOpSlaE, GSOpSlaH, GSOpSlaL, GSOpSlaIndHL, GSOpSlaA,  // 20
    GSOpSraB, GSOpSraC, GSOpSraD, GSOpSraE, GSOpSraH, GSOpSraL, GSOpSraIndHL, GSOpSraA,  // 28
    GSOpSllB, GSOpSllC, GSOpSllD, GSOpSllE, GSOpSllH, GSOpSllL, GSOpSllIndHL, GSOpSllA,  // 30
    GSOpSrlB, GSOpSrlC, GSOpSrlD, GSOpSrlE, GSOpSrlH, GSOpSrlL, GSOpSrlIndHL, GSOpSrlA,  // 38
    GSOpBit0B, GSOpBit0C, GSOpBit0D, GSOpBit0E, GSOpBit0H, GSOpBit0L, GSOpBit0IndHL, GSOpBit0A,  // 40
    GSOpBit1B, GSOpBit1C, GSOpBit1D, GSOpBit1E, GSOpBit1H, GSOpBit1L, GSOpBit1IndHL, GSOpBit1A,  // 48
    GSOpBit2B, GSOpBit2C, GSOpBit2D, GSOpBit2E, GSOpBit2H, GSOpBit2L, GSOpBit2IndHL, GSOpBit2A,  // 50
    GSOpBit3B, GSOpBit3C, GSOpBit3D, GSOpBit3E, GSOpBit3H, GSOpBit3L, GSOpBit3IndHL, GSOpBit3A,  // 58
    GSOpBit4B, GSOpBit4C, GSOpBit4D, GSOpBit4E, GSOpBit4H, GSOpBit4L, GSOpBit4IndHL, GSOpBit4A,  // 60
    GSOpBit5B, GSOpBit5C, GSOpBit5D, GSOpBit5E, GSOpBit5H, GSOpBit5L, GSOpBit5IndHL, GSOpBit5A,  // 68
    GSOpBit6B, GSOpBit6C, GSOpBit6D, GSOpBit6E, GSOpBit6H, GSOpBit6L, GSOpBit6IndHL, GSOpBit6A,  // 70
    GSOpBit7B, GSOpBit7C, GSOpBit7D, GSOpBit7E, GSOpBit7H, GSOpBit7L, GSOpBit7IndHL, GSOpBit7A,  // 78
    GSOpRes0B, GSOpRes0C, GSOpRes0D, GSOpRes0E, GSOpRes0H, GSOpRes0L, GSOpRes0IndHL, GSOpRes0A,  // 80
    GSOpRes1B, GSOpRes1C, GSOpRes1D, GSOpRes1E, GSOpRes1H, GSOpRes1L, GSOpRes1IndHL, GSOpRes1A,  // 88
    GSOpRes2B, GSOpRes2C, GSOpRes2D, GSOpRes2E, GSOpRes2H, GSOpRes2L, GSOpRes2IndHL, GSOpRes2A,  // 90
    GSOpRes3B, GSOpRes3C, GSOpRes3D, GSOpRes3E, GSOpRes3H, GSOpRes3L, GSOpRes3IndHL, GSOpRes3A,  // 98
    GSOpRes4B, GSOpRes4C, GSOpRes4D, GSOpRes4E, GSOpRes4H, GSOpRes4L, GSOpRes4IndHL, GSOpRes4A,  // A0
    GSOpRes5B, GSOpRes5C, GSOpRes5D, GSOpRes5E, GSOpRes5H, GSOpRes5L, GSOpRes5IndHL, GSOpRes5A,  // A8
    GSOpRes6B, GSOpRes6C, GSOpRes6D, GSOpRes6E, GSOpRes6H, GSOpRes6L, GSOpRes6IndHL, GSOpRes6A,  // B0
    GSOpRes7B, GSOpRes7C, GSOpRes7D, GSOpRes7E, GSOpRes7H, GSOpRes7L, GSOpRes7IndHL, GSOpRes7A,  // B8
    GSOpSet0B, GSOpSet0C, GSOpSet0D, GSOpSet0E, GSOpSet0H, GSOpSet0L, GSOpSet0IndHL, GSOpSet0A,  // C0
    GSOpSet1B, GSOpSet1C, GSOpSet1D, GSOpSet1E, GSOpSet1H, GSOpSet1L, GSOpSet1IndHL, GSOpSet1A,  // C8
    GSOpSet2B, GSOpSet2C, GSOpSet2D, GSOpSet2E, GSOpSet2H, GSOpSet2L, GSOpSet2IndHL, GSOpSet2A,  // D0
    GSOpSet3B, GSOpSet3C, GSOpSet3D, GSOpSet3E, GSOpSet3H, GSOpSet3L, GSOpSet3IndHL, GSOpSet3A,  // D8
    GSOpSet4B, GSOpSet4C, GSOpSet4D, GSOpSet4E, GSOpSet4H, GSOpSet4L, GSOpSet4IndHL, GSOpSet4A,  // E0
    GSOpSet5B, GSOpSet5C, GSOpSet5D, GSOpSet5E, GSOpSet5H, GSOpSet5L, GSOpSet5IndHL, GSOpSet5A,  // E8
    GSOpSet6B, GSOpSet6C, GSOpSet6D, GSOpSet6E, GSOpSet6H, GSOpSet6L, GSOpSet6IndHL, GSOpSet6A,  // F0
    GSOpSet7B, GSOpSet7C, GSOpSet7D, GSOpSet7E, GSOpSet7H, GSOpSet7L, GSOpSet7IndHL, GSOpSet7A,  // F8
}};

// Indexed by the byte after a DD prefix. Only opcodes that use HL, H, L or (HL) get an IX handler;
// the others go to GSOpPrefixIgnored, as do EX DE,HL (EB), HALT (76) and a further DD, ED or FD. H
// and L turn into IXH and IXL unless the instruction also addresses (IX+d): 65 is LD IXH,IXL, but
// 66 loads the real H from (IX+d) and 74 stores the real H there. Slots 64 and 6D have handlers of
// their own, where the main table uses GSOpNop. Slot CB leads on to the four-byte forms served by
// GSOpXYCB.
constinit OpcodeTable GSOpDD = {{
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 00
    GSOpPrefixIgnored, GSOpAddIXBC, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 08
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 10
    GSOpPrefixIgnored, GSOpAddIXDE, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 18
    GSOpPrefixIgnored, GSOpLdIXnn, GSOpLdIndnnIX, GSOpIncIX, GSOpIncIXH, GSOpDecIXH, GSOpLdIXHn, GSOpPrefixIgnored,  // 20
    GSOpPrefixIgnored, GSOpAddIXIX, GSOpLdIXIndnn, GSOpDecIX, GSOpIncIXL, GSOpDecIXL, GSOpLdIXLn, GSOpPrefixIgnored,  // 28
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpIncIndIXd, GSOpDecIndIXd, GSOpLdIndIXdn, GSOpPrefixIgnored,  // 30
    GSOpPrefixIgnored, GSOpAddIXSP, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 38
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdBIXH, GSOpLdBIXL, GSOpLdBIndIXd, GSOpPrefixIgnored,  // 40
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdCIXH, GSOpLdCIXL, GSOpLdCIndIXd, GSOpPrefixIgnored,  // 48
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdDIXH, GSOpLdDIXL, GSOpLdDIndIXd, GSOpPrefixIgnored,  // 50
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdEIXH, GSOpLdEIXL, GSOpLdEIndIXd, GSOpPrefixIgnored,  // 58
    GSOpLdIXHB, GSOpLdIXHC, GSOpLdIXHD, GSOpLdIXHE, GSOpLdIXHIXH, GSOpLdIXHIXL, GSOpLdHIndIXd, GSOpLdIXHA,  // 60
    GSOpLdIXLB, GSOpLdIXLC, GSOpLdIXLD, GSOpLdIXLE, GSOpLdIXLIXH, GSOpLdIXLIXL, GSOpLdLIndIXd, GSOpLdIXLA,  // 68
    GSOpLdIndIXdB, GSOpLdIndIXdC, GSOpLdIndIXdD, GSOpLdIndIXdE, GSOpLdIndIXdH, GSOpLdIndIXdL, GSOpPrefixIgnored, GSOpLdIndIXdA,  // 70
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdAIXH, GSOpLdAIXL, GSOpLdAIndIXd, GSOpPrefixIgnored,  // 78
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpAddAIXH, GSOpAddAIXL, GSOpAddAIndIXd, GSOpPrefixIgnored,  // 80
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpAdcAIXH, GSOpAdcAIXL, GSOpAdcAIndIXd, GSOpPrefixIgnored,  // 88
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpSubIXH, GSOpSubIXL, GSOpSubIndIXd, GSOpPrefixIgnored,  // 90
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpSbcAIXH, GSOpSbcAIXL, GSOpSbcAIndIXd, GSOpPrefixIgnored,  // 98
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpAndIXH, GSOpAndIXL, GSOpAndIndIXd, GSOpPrefixIgnored,  // A0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpXorIXH, GSOpXorIXL, GSOpXorIndIXd, GSOpPrefixIgnored,  // A8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpOrIXH, GSOpOrIXL, GSOpOrIndIXd, GSOpPrefixIgnored,  // B0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpCpIXH, GSOpCpIXL, GSOpCpIndIXd, GSOpPrefixIgnored,  // B8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // C0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSPrefixDDCB, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // C8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // D0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // D8
    GSOpPrefixIgnored, GSOpPopIX, GSOpPrefixIgnored, GSOpExIndSPIX, GSOpPrefixIgnored, GSOpPushIX, GSOpPrefixIgnored, GSOpPrefixIgnored,  // E0
    GSOpPrefixIgnored, GSOpJpIndIX, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // E8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // F0
    GSOpPrefixIgnored, GSOpLdSPIX, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // F8
}};

// Follows the DD table slot for slot with IY in place of IX, so a change to which opcodes are
// filled belongs in both. The handlers are not plain copies, though: gs_z80_access.h names LD
// IYH,n (26) and LD (IY+d),E (73) among those that read their operands without the DAC latch, and
// does not name their IX counterparts. Slot 36 is the special LD (IY+d),n, which fetches n at PC +
// 3 before d at PC + 2. Slot CB has its own prefix handler, yet GSZ80Access offers a single table,
// GSOpXYCB, for the opcodes behind both index prefixes.
constinit OpcodeTable GSOpFD = {{
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 00
    GSOpPrefixIgnored, GSOpAddIYBC, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 08
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 10
    GSOpPrefixIgnored, GSOpAddIYDE, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 18
    GSOpPrefixIgnored, GSOpLdIYnn, GSOpLdIndnnIY, GSOpIncIY, GSOpIncIYH, GSOpDecIYH, GSOpLdIYHn, GSOpPrefixIgnored,  // 20
    GSOpPrefixIgnored, GSOpAddIYIY, GSOpLdIYIndnn, GSOpDecIY, GSOpIncIYL, GSOpDecIYL, GSOpLdIYLn, GSOpPrefixIgnored,  // 28
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpIncIndIYd, GSOpDecIndIYd, GSOpLdIndIYdn, GSOpPrefixIgnored,  // 30
    GSOpPrefixIgnored, GSOpAddIYSP, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // 38
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdBIYH, GSOpLdBIYL, GSOpLdBIndIYd, GSOpPrefixIgnored,  // 40
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdCIYH, GSOpLdCIYL, GSOpLdCIndIYd, GSOpPrefixIgnored,  // 48
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdDIYH, GSOpLdDIYL, GSOpLdDIndIYd, GSOpPrefixIgnored,  // 50
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdEIYH, GSOpLdEIYL, GSOpLdEIndIYd, GSOpPrefixIgnored,  // 58
    GSOpLdIYHB, GSOpLdIYHC, GSOpLdIYHD, GSOpLdIYHE, GSOpLdIYHIYH, GSOpLdIYHIYL, GSOpLdHIndIYd, GSOpLdIYHA,  // 60
    GSOpLdIYLB, GSOpLdIYLC, GSOpLdIYLD, GSOpLdIYLE, GSOpLdIYLIYH, GSOpLdIYLIYL, GSOpLdLIndIYd, GSOpLdIYLA,  // 68
    GSOpLdIndIYdB, GSOpLdIndIYdC, GSOpLdIndIYdD, GSOpLdIndIYdE, GSOpLdIndIYdH, GSOpLdIndIYdL, GSOpPrefixIgnored, GSOpLdIndIYdA,  // 70
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpLdAIYH, GSOpLdAIYL, GSOpLdAIndIYd, GSOpPrefixIgnored,  // 78
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpAddAIYH, GSOpAddAIYL, GSOpAddAIndIYd, GSOpPrefixIgnored,  // 80
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpAdcAIYH, GSOpAdcAIYL, GSOpAdcAIndIYd, GSOpPrefixIgnored,  // 88
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpSubIYH, GSOpSubIYL, GSOpSubIndIYd, GSOpPrefixIgnored,  // 90
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpSbcAIYH, GSOpSbcAIYL, GSOpSbcAIndIYd, GSOpPrefixIgnored,  // 98
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpAndIYH, GSOpAndIYL, GSOpAndIndIYd, GSOpPrefixIgnored,  // A0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpXorIYH, GSOpXorIYL, GSOpXorIndIYd, GSOpPrefixIgnored,  // A8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpOrIYH, GSOpOrIYL, GSOpOrIndIYd, GSOpPrefixIgnored,  // B0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpCpIYH, GSOpCpIYL, GSOpCpIndIYd, GSOpPrefixIgnored,  // B8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // C0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSPrefixFDCB, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // C8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // D0
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // D8
    GSOpPrefixIgnored, GSOpPopIY, GSOpPrefixIgnored, GSOpExIndSPIY, GSOpPrefixIgnored, GSOpPushIY, GSOpPrefixIgnored, GSOpPrefixIgnored,  // E0
    GSOpPrefixIgnored, GSOpJpIndIY, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // E8
    GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // F0
    GSOpPrefixIgnored, GSOpLdSPIY, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored, GSOpPrefixIgnored,  // F8
}};

// Indexed by the byte after an ED prefix. Instructions fill 40-7F except 77 and 7F, and the first
// four columns of rows A0, A8, B0 and B8; every other slot is GSOpEDNone. In those block rows bit
// 3 selects the decrementing form, bit 4 the repeating one and bits 1-0 load, compare, input or
// output, so BB is OTDR. Names ending in ED and an opcode are the extra encodings of NEG, RETN and
// IM. Slots 63 and 6B have handlers separate from the main table's 22 and 2A. Slots 78 and 79
// index the port tables with the whole of C.
constinit OpcodeTable GSOpED = {{
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 00
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 08
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 10
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 18
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 20
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 28
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 30
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 38
    GSOpInBIndC, GSOpOutIndCB, GSOpSbcHLBC, GSOpLdIndnnBC, GSOpNeg, GSOpRetn, GSOpIm0, GSOpLdIA,  // 40
    GSOpInCIndC, GSOpOutIndCC, GSOpAdcHLBC, GSOpLdBCIndnn, GSOpNegED4C, GSOpReti, GSOpIm0ED4E, GSOpLdRA,  // 48
    GSOpInDIndC, GSOpOutIndCD, GSOpSbcHLDE, GSOpLdIndnnDE, GSOpNegED54, GSOpRetnED55, GSOpIm1, GSOpLdAI,  // 50
    GSOpInEIndC, GSOpOutIndCE, GSOpAdcHLDE, GSOpLdDEIndnn, GSOpNegED5C, GSOpRetnED5D, GSOpIm2, GSOpLdAR,  // 58
    GSOpInHIndC, GSOpOutIndCH, GSOpSbcHLHL, GSOpEDLdIndnnHL, GSOpNegED64, GSOpRetnED65, GSOpIm0ED66, GSOpRrd,  // 60
    GSOpInLIndC, GSOpOutIndCL, GSOpAdcHLHL, GSOpEDLdHLIndnn, GSOpNegED6C, GSOpRetnED6D, GSOpIm0ED6E, GSOpRld,  // 68
    GSOpInIndC, GSOpOutIndC0, GSOpSbcHLSP, GSOpLdIndnnSP, GSOpNegED74, GSOpRetnED75, GSOpIm1ED76, GSOpEDNone,  // 70
    GSOpInAIndC, GSOpOutIndCA, GSOpAdcHLSP, GSOpLdSPIndnn, GSOpNegED7C, GSOpRetnED7D, GSOpIm2ED7E, GSOpEDNone,  // 78
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 80
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 88
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 90
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // 98
    GSOpLdi, GSOpCpi, GSOpIni, GSOpOuti, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // A0
    GSOpLdd, GSOpCpd, GSOpInd, GSOpOutd, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // A8
    GSOpLdir, GSOpCpir, GSOpInir, GSOpOtir, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // B0
    GSOpLddr, GSOpCpdr, GSOpIndr, GSOpOtdr, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // B8
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // C0
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // C8
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // D0
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // D8
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // E0
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // E8
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // F0
    GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone, GSOpEDNone,  // F8
}};

// Indexed by the last byte of DD CB d op and FD CB d op, where the displacement comes before the
// opcode: DD CB 05 C6 is SET 0,(IX+5) and uses slot C6. One table serves both prefixes. The
// operand is always the indexed memory byte, so bits 2-0 do not pick a source; they name a
// register that also receives the result. C0 therefore sets bit 0 in memory and copies the byte to
// B, while column 6, whose names have no register suffix, changes memory alone. BIT stores no
// result, so all eight columns of rows 40-78 repeat one handler per bit number.
constinit XYCBTable GSOpXYCB = {{
    GSOpXYRlcB, GSOpXYRlcC, GSOpXYRlcD, GSOpXYRlcE, GSOpXYRlcH, GSOpXYRlcL, GSOpXYRlc, GSOpXYRlcA,  // 00
    GSOpXYRrcB, GSOpXYRrcC, GSOpXYRrcD, GSOpXYRrcE, GSOpXYRrcH, GSOpXYRrcL, GSOpXYRrc, GSOpXYRrcA,  // 08
    GSOpXYRlB, GSOpXYRlC, GSOpXYRlD, GSOpXYRlE, GSOpXYRlH, GSOpXYRlL, GSOpXYRl, GSOpXYRlA,  // 10
    GSOpXYRrB, GSOpXYRrC, GSOpXYRrD, GSOpXYRrE, GSOpXYRrH, GSOpXYRrL, GSOpXYRr, GSOpXYRrA,  // 18
    GSOpXYSlaB, GSOpXYSlaC, GSOpXYSlaD, GSOpXYSlaE, GSOpXYSlaH, GSOpXYSlaL, GSOpXYSla, GSOpXYSlaA,  // 20
    GSOpXYSraB, GSOpXYSraC, GSOpXYSraD, GSOpXYSraE, GSOpXYSraH, GSOpXYSraL, GSOpXYSra, GSOpXYSraA,  // 28
    GSOpXYSllB, GSOpXYSllC, GSOpXYSllD, GSOpXYSllE, GSOpXYSllH, GSOpXYSllL, GSOpXYSll, GSOpXYSllA,  // 30
    GSOpXYSrlB, GSOpXYSrlC, GSOpXYSrlD, GSOpXYSrlE, GSOpXYSrlH, GSOpXYSrlL, GSOpXYSrl, GSOpXYSrlA,  // 38
    GSOpXYBit0, GSOpXYBit0, GSOpXYBit0, GSOpXYBit0, GSOpXYBit0, GSOpXYBit0, GSOpXYBit0, GSOpXYBit0,  // 40
    GSOpXYBit1, GSOpXYBit1, GSOpXYBit1, GSOpXYBit1, GSOpXYBit1, GSOpXYBit1, GSOpXYBit1, GSOpXYBit1,  // 48
    GSOpXYBit2, GSOpXYBit2, GSOpXYBit2, GSOpXYBit2, GSOpXYBit2, GSOpXYBit2, GSOpXYBit2, GSOpXYBit2,  // 50
    GSOpXYBit3, GSOpXYBit3, GSOpXYBit3, GSOpXYBit3, GSOpXYBit3, GSOpXYBit3, GSOpXYBit3, GSOpXYBit3,  // 58
    GSOpXYBit4, GSOpXYBit4, GSOpXYBit4, GSOpXYBit4, GSOpXYBit4, GSOpXYBit4, GSOpXYBit4, GSOpXYBit4,  // 60
    GSOpXYBit5, GSOpXYBit5, GSOpXYBit5, GSOpXYBit5, GSOpXYBit5, GSOpXYBit5, GSOpXYBit5, GSOpXYBit5,  // 68
    GSOpXYBit6, GSOpXYBit6, GSOpXYBit6, GSOpXYBit6, GSOpXYBit6, GSOpXYBit6, GSOpXYBit6, GSOpXYBit6,  // 70
    GSOpXYBit7, GSOpXYBit7, GSOpXYBit7, GSOpXYBit7, GSOpXYBit7, GSOpXYBit7, GSOpXYBit7, GSOpXYBit7,  // 78
    GSOpXYRes0B, GSOpXYRes0C, GSOpXYRes0D, GSOpXYRes0E, GSOpXYRes0H, GSOpXYRes0L, GSOpXYRes0, GSOpXYRes0A,  // 80
    GSOpXYRes1B, GSOpXYRes1C, GSOpXYRes1D, GSOpXYRes1E, GSOpXYRes1H, GSOpXYRes1L, GSOpXYRes1, GSOpXYRes1A,  // 88
    GSOpXYRes2B, GSOpXYRes2C, GSOpXYRes2D, GSOpXYRes2E, GSOpXYRes2H, GSOpXYRes2L, GSOpXYRes2, GSOpXYRes2A,  // 90
    GSOpXYRes3B, GSOpXYRes3C, GSOpXYRes3D, GSOpXYRes3E, GSOpXYRes3H, GSOpXYRes3L, GSOpXYRes3, GSOpXYRes3A,  // 98
    GSOpXYRes4B, GSOpXYRes4C, GSOpXYRes4D, GSOpXYRes4E, GSOpXYRes4H, GSOpXYRes4L, GSOpXYRes4, GSOpXYRes4A,  // A0
    GSOpXYRes5B, GSOpXYRes5C, GSOpXYRes5D, GSOpXYRes5E, GSOpXYRes5H, GSOpXYRes5L, GSOpXYRes5, GSOpXYRes5A,  // A8
    GSOpXYRes6B, GSOpXYRes6C, GSOpXYRes6D, GSOpXYRes6E, GSOpXYRes6H, GSOpXYRes6L, GSOpXYRes6, GSOpXYRes6A,  // B0
    GSOpXYRes7B, GSOpXYRes7C, GSOpXYRes7D, GSOpXYRes7E, GSOpXYRes7H, GSOpXYRes7L, GSOpXYRes7, GSOpXYRes7A,  // B8
    GSOpXYSet0B, GSOpXYSet0C, GSOpXYSet0D, GSOpXYSet0E, GSOpXYSet0H, GSOpXYSet0L, GSOpXYSet0, GSOpXYSet0A,  // C0
    GSOpXYSet1B, GSOpXYSet1C, GSOpXYSet1D, GSOpXYSet1E, GSOpXYSet1H, GSOpXYSet1L, GSOpXYSet1, GSOpXYSet1A,  // C8
    GSOpXYSet2B, GSOpXYSet2C, GSOpXYSet2D, GSOpXYSet2E, GSOpXYSet2H, GSOpXYSet2L, GSOpXYSet2, GSOpXYSet2A,  // D0
    GSOpXYSet3B, GSOpXYSet3C, GSOpXYSet3D, GSOpXYSet3E, GSOpXYSet3H, GSOpXYSet3L, GSOpXYSet3, GSOpXYSet3A,  // D8
    GSOpXYSet4B, GSOpXYSet4C, GSOpXYSet4D, GSOpXYSet4E, GSOpXYSet4H, GSOpXYSet4L, GSOpXYSet4, GSOpXYSet4A,  // E0
    GSOpXYSet5B, GSOpXYSet5C, GSOpXYSet5D, GSOpXYSet5E, GSOpXYSet5H, GSOpXYSet5L, GSOpXYSet5, GSOpXYSet5A,  // E8
    GSOpXYSet6B, GSOpXYSet6C, GSOpXYSet6D, GSOpXYSet6E, GSOpXYSet6H, GSOpXYSet6L, GSOpXYSet6, GSOpXYSet6A,  // F0
    GSOpXYSet7B, GSOpXYSet7C, GSOpXYSet7D, GSOpXYSet7E, GSOpXYSet7H, GSOpXYSet7L, GSOpXYSet7, GSOpXYSet7A,  // F8
}};
