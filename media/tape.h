// Tapes. TZX and PZX images become a list of blocks that the pulse player
// turns into one level, read in bit 6 of port FE; time runs at a fixed
// 3,500,000 T-states a second whatever the model. TAP files are not played:
// the ROM loader trap copies one block per call straight into memory. WAV and
// VOC recordings are loaded and split into blocks for the tape browser only;
// nothing converts their samples into a signal, and the tape makes no sound.
// Everything here belongs to the emulation thread (or to the GUI thread
// before that thread starts, or while it is paused). Nothing is locked.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------
// Block list and pulse player

// What a block plays like: the TZX id, or the kind a conversion produced.
enum TapeBlockKind : uint8_t {
  TapeKindStandard = 0x10,  // ROM timings: pilot, two syncs, data, pause
  TapeKindTurbo = 0x11,     // as standard with the block's own timings
  TapeKindTone = 0x12,      // PilotCount pulses of PilotPulse
  TapeKindSequence = 0x13,  // 16-bit pulse lengths with level markers
  TapeKindPureData = 0x14,  // data bits and pause
  TapeKindDirect = 0x15,    // one level per bit, OnePulse T-states each
  TapeKindGeneral = 0x19,   // each bit played as symbol 0 or symbol 1
  TapeKindPause = 0x20,
  TapeKindGroupStart = 0x21,
  TapeKindGroupEnd = 0x22,
  TapeKindJump = 0x23,
  TapeKindLoopStart = 0x24,
  TapeKindLoopEnd = 0x25,
  TapeKindCall = 0x26,
  TapeKindReturn = 0x27,
  TapeKindSelect = 0x28,
  TapeKindStop48 = 0x2A,   // stops the tape on the 48K model
  TapeKindText = 0x30,
  TapeKindMessage = 0x31,  // lasts as long as the pulse before it
  TapeKindArchive = 0x32,
  TapeKindHardware = 0x33,
  TapeKindCustom = 0x35,
  TapeKindGlue = 0x5A,
  TapeKindEnd = 0xFE,      // rewinds and stops
};

// Level markers inside a pulse sequence; every smaller entry is a length.
constexpr uint16_t TapeMarkToggle = 0xFFFD;
constexpr uint16_t TapeMarkLow = 0xFFFE;
constexpr uint16_t TapeMarkHigh = 0xFFFF;
// The longest pulse a sequence can hold without being taken for a marker.
constexpr uint16_t TapeLongestPulse = 0xFFFC;

// One symbol of a generalized data block.
struct TapeSymbol {
  std::vector<uint16_t> Pulses; // T-states; zero-length entries are skipped
  uint8_t Flag = 0; // 0 toggle as usual, 1 undo the boundary's toggle, 2 force low, 3 force high
};

struct TapeBlock {
  uint8_t Kind = 0;          // TapeBlockKind
  uint16_t PilotPulse = 0;   // T-states of a pilot or pure-tone pulse
  uint16_t Sync1Pulse = 0;   // T-states
  uint16_t Sync2Pulse = 0;   // T-states
  uint16_t ZeroPulse = 0;    // T-states of each pulse of a 0 bit; 0x19: pulses of symbol 0
  uint16_t OnePulse = 0;     // T-states of each pulse of a 1 bit; 0x15: T-states per bit; 0x19: pulses of symbol 1
  uint16_t PilotCount = 0;   // pilot or pure-tone pulses
  uint8_t LastByteBits = 0;  // 1-8: bits of the last byte played, from bit 7 down
  uint16_t PauseMs = 0;      // milliseconds after the block
  uint32_t DataLength = 0;   // bytes; 0x13 and 0x26: 16-bit entries; 0x24: repetitions; 0x25: first body block
  int16_t JumpOffset = 0;    // 0x23: blocks to move by
  std::vector<uint8_t> Data; // DataLength bytes or 16-bit little-endian entries, at least one byte
  uint32_t Crc = 0;          // CRC-32 of Data, for information only
  TapeSymbol Symbol0;        // 0x19
  TapeSymbol Symbol1;        // 0x19
  uint8_t InitialLevel = 0;  // 0x13: 0 keep, 1 low, 2 high at its start
};

constexpr uint32_t TapeMaxBlocks = 12288;  // list entries, the end block included
constexpr uint32_t TapeClockRate = 3500000; // T-states per second of tape time
// Loops open at once; a loop started with the stack full pushes out the
// oldest, whose end then passes over.
constexpr uint32_t TapeMaxLoopDepth = 8;

extern TapeBlock TapeBlockList[TapeMaxBlocks];
extern uint32_t TapeBlockCount; // entries in use; the last is the end block

// The call being served, as the flow's state names it.
struct TapeCallPoint {
  uint8_t InCall;
  uint16_t ReturnBlock;  // 0 when no call is served
  uint16_t CallIndex;    // 0 when no call is served
  bool operator==(const TapeCallPoint &) const = default;
};

// Where the flow stands at a block start. Over blocks that take no time the
// flow is fixed by this alone, so meeting it again with no time between is a
// flow that never ends. The level is left out: it never steers the flow.
struct TapeFlowState {
  uint16_t Block;
  uint8_t LoopDepth;
  TapeCallPoint Call;
  uint32_t PulseLength;  // what a message block would last
  uint8_t LoopCount[TapeMaxLoopDepth]; // 0 past LoopDepth
  uint16_t LoopBody[TapeMaxLoopDepth]; // 0 past LoopDepth
  bool operator==(const TapeFlowState &) const = default;
};

// An open loop's last turn back to its body, as the flow stood there. Two
// turns in a row with no time between and the same flow mean every pass
// left is the same as the last, so they are passed at once.
struct TapeLoopPass {
  uint32_t PulseLength;
  TapeCallPoint Call;
  uint8_t EarLevel;
  uint8_t Flipped;       // the pass before this turn changed the level from the same flow
};

struct TapePlayerState {
  uint16_t Block;        // current block
  uint16_t ReturnBlock;  // call block being served
  uint16_t CallIndex;    // its next entry
  uint8_t InCall;        // a call block is being served (a return means something)
  uint32_t ByteIndex;    // current data byte
  uint32_t DataPos;      // byte offset of the current byte or entry in Data
  uint8_t Phase;         // 0x10/0x11/0x14: 0 pilot, 1 sync 1, 2 sync 2, 3 data, 4 finished
  uint8_t BitMask;       // bit of the current byte being played (0x80 first)
  uint8_t LastMask;      // last bit to play in this byte
  uint8_t LoopDepth;     // loops open, innermost last
  uint8_t LoopCount[TapeMaxLoopDepth]; // repetitions left of each open loop
  uint16_t LoopBody[TapeMaxLoopDepth]; // first body block of each, as its loop end names it
  uint8_t PassSeen;      // bit i: Pass[i] holds open loop i's last turn, with no time since
  TapeLoopPass Pass[TapeMaxLoopDepth];
  TapeFlowState FlowMark; // a block start of the run without time, for later ones to meet
  uint64_t FlowSteps;    // block starts since FlowMark was taken
  uint64_t FlowSpan;     // FlowSteps at which the mark moves on and this doubles; 0: no mark
  uint32_t HeldPulse;    // PulseLength when a run of loop steps was cut, given back when it goes on
  uint32_t PulseIndex;   // pilot or tone pulses played so far
  uint32_t SymbolPulse;  // pulses left of a bit; entries used of a sequence; position in a symbol
  uint32_t Clock;        // T-states since the current pulse began
  uint32_t PulseLength;  // T-states of the current pulse (a pause is one pulse)
  uint8_t EarLevel;      // 0 or 0x40: the tape signal
  uint8_t BlockDone;     // the current pulse is the block's closing pause
};

extern TapePlayerState TapePlayer;
extern uint8_t TapeLoaded;             // a block list is present
extern uint8_t TapePlaying;            // the player advances
extern uint8_t TapeEndedLeaveMaxSpeed; // the tape ended at maximum speed; the frame worker leaves it

// One pulse boundary at most, when Clock has passed PulseLength. TapeTick
// calls it after every instruction while TapeLoaded and TapePlaying are set.
void TapeEdge();
// Prepares TapePlayer.Block for playing, passing blocks that take no time
// of their own at the start; a long run of loop steps goes on at the next
// boundary, so it always returns soon. Passes of a loop that take no time
// and are each like the last are passed at once; a flow that comes back to
// where it was with no time between never ends, and the tape ends there.
void TapeStartBlock();
// Where the tape restarts (a new list, the end block's rewind) nothing of the
// flow before it holds: no call, no open loop, no run of block starts
// without time.
void TapeClearFlow();
// Every field of the entry at index zero, its data none.
void TapeClearBlock(uint32_t index);
// Releases the list (when loaded), clears TapeLoaded and BlockDone; Block := 0.
void TapeFree();

// ---------------------------------------------------------------------------
// TZX and PZX images

constexpr uint32_t TapeImageSize = 1153196;   // the largest image read
constexpr uint32_t TapeMaxPilotSymbols = 32;  // per generalized data block
constexpr uint32_t TapeMaxSequence = 65535;   // entries of one pulse sequence

extern std::vector<uint8_t> TapeImage; // the last image read, parsed in place
// Why the last parse failed ("" after a success). A block that does not fit
// the file or the limits is also reported in a message box.
extern std::string TapeParseError;

// Read the file and build the list; true when the new tape is in. A file
// that cannot be read goes through RefuseFile (fatal only on the command
// line); one the parser refuses is said in a box. Either way the tape
// loaded before, its place and the caption stay as they were.
bool OpenTZX(const std::string &name);
bool OpenPZX(const std::string &name);
// True when a new list was built. A wrong signature changes nothing; any
// later failure leaves no tape loaded.
bool ParseTZX(const uint8_t *image, uint32_t size);
bool ParsePZX(const uint8_t *image, uint32_t size);

// The caption name for a tape unpacked from an archive; the openers use and
// empty it.
extern std::string ZipDisplayName;
// CaptionFileTitle := " - " + (ZipDisplayName, else the name without its
// folder); the caption is rebuilt and ZipDisplayName emptied.
void TapeCaption(const std::string &name);

// ---------------------------------------------------------------------------
// TAP files and the loader trap

extern std::FILE *TapFile; // the open TAP file
extern uint8_t TapOpen;    // TapFile is open

// Makes the file the current TAP, from its first block; true when it is. A
// file that cannot be opened goes through RefuseFile (fatal only on the
// command line) and the open TAP stays.
bool OpenTAP(const std::string &name);
// Closes the current TAP (the ZIP browser, before it rewrites "temp.tap").
void TapClose();
// Serves one block to the ROM loader: A' is the expected flag, DE the count,
// IX the destination. True only when the flag matched and the whole block was
// there with at least DE data bytes. The CALL handler sets flags and PC.
bool TapeLoadTrap();
// n bytes from TapFile; false when fewer were there (those are read).
bool TapRead(uint8_t *buffer, uint32_t n);
// n bytes stored at IX onwards (IX wraps); false when the file ran out.
bool TapLoadBytes(uint32_t n);
// n bytes passed over; false when the file ran out.
bool TapSkipBytes(uint32_t n);

// ---------------------------------------------------------------------------
// Sampled tape audio (WAV, VOC): loaded and listed, never played

struct TapeBlockEntry {
  uint32_t Size;   // bytes
  uint32_t Offset; // byte offset of the block's samples in SampleTapeData
  std::string Name; // up to 14 characters
};

constexpr uint32_t SampledMaxBlocks = 1024;

extern std::vector<uint8_t> SampleTapeData; // samples; empty with no capacity when absent
extern uint8_t SampleTapePresent;     // SampleTapeData holds a loaded tape
extern uint32_t SampleTapeFileSize;   // bytes of the file
extern uint32_t SampleTapeDataSize;   // bytes of samples
extern uint32_t SampleTapeRate;       // samples per second
extern uint8_t SampleTapeChannels;    // 1 or 2
extern uint8_t SampleTapeBytes;       // bytes per sample: 1, 2 or 4
extern TapeBlockEntry SampledBlocks[SampledMaxBlocks + 1]; // entries 1..SampledBlockCount
extern uint32_t SampledBlockCount;
extern std::string SampledFileName;   // name and extension, no folder
extern uint32_t TapePlayOffset;       // buffer offset chosen in the tape browser
extern uint32_t TapeBlockCursor;      // the tape browser's selected block, from 1

// Load a recording in place of the previous one; true when it is in. A file
// that cannot be read, a header or block shorter than its fields and an
// unknown format go through RefuseFile (fatal only on the command line), and
// the recording loaded before stays.
bool LoadWAV(const std::string &name);
bool LoadVOC(const std::string &name);
// The checks and the loading on the file's bytes; false with the message
// the loaders make fatal, nothing changed.
bool ParseWAV(const std::vector<uint8_t> &file, const std::string &fileName, std::string &error);
bool ParseVOC(const std::vector<uint8_t> &file, const std::string &fileName, std::string &error);
// The tape browser's unload: the buffer goes, the list and name stay.
void SampleTapeRelease();
