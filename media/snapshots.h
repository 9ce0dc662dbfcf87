// Snapshots: the main Z80's registers, the paging and the memory to and from
// SNA (48K, 128K and the Scorpion 256K layout), Z80 (versions 1-3 and this
// program's own variant with the whole bank array, the General Sound card and
// a block of machine state), SLT (a Z80 with a table of levels for the ED FB
// trap), SP, SIT, ACH and PRG files.
// Every loader reads the whole file first and checks it through a bounds-
// checked view before it changes the machine; paging is replayed through
// PortOut so the machine's own decoders rebuild the maps. Every saver builds
// the file in memory and writes it through a temporary file renamed over the
// target; a failed save shows an error box and the machine runs on.
// Not kept: the sound chips' inner state (only the AY register mirror),
// contention, anything of the Beta 128 controller.
// Runs between two instructions: in the emulation thread, or in the GUI
// thread while the emulation is paused. Nothing is locked.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---- SLT state (read by the ED FB level trap) ----
extern uint8_t SltMode;             // 1: the snapshot being loaded / loaded last is an .SLT
extern std::string SltFileName;     // its full path
extern uint32_t SltLevelOffset[256]; // absolute file offset of each level's data
extern uint32_t SltLevelSize[256];   // its length in bytes (0: no such level)
extern uint32_t SltDataPos;          // file offset where the SLT trailer begins

// ---- Z80 state ----
extern uint8_t RestorePortsPending; // 1: an own-variant load wants RestoreExtPorts
extern uint8_t Z80Hardware;         // hardware byte of the last version 2/3/own header

constexpr uint32_t SnaSize48 = 49179;
constexpr uint32_t SnaSize128 = 131103;
constexpr uint32_t SnaSize128Rep = 147487; // page at C000 is 2 or 5
constexpr uint32_t SnaSize256 = 262175;
constexpr uint32_t SnaSize256Rep = 278559;
constexpr int MachineStateBlockSize = 512; // own Z80 variant's state block

// The caller's own changes for a new state (AY chips reset, SLT mode, ...),
// which a loader makes once the file has been read and found good, just
// before it changes the machine; a refused file gets none of them.
using SnapshotPrepare = std::function<void()>;

// ---- Loaders (name as given; ZIP members through ZipSnapBuffer) ----
// Each gives true when the file was loaded; otherwise nothing has changed.
// A file that cannot be opened: " Can't load " (a box for an SNA; through
// RefuseFile for the others); an SNA whose size is outside the table or too
// short for its pages: "SNA file is corrupted" through RefuseFile (fatal only
// on the command line); a Z80, SP, SIT, ACH or PRG its format refuses: a box;
// an SP or PRG without its signature: passed over without a word.
bool LoadSNA(const std::string &name, const SnapshotPrepare &prepare = {});
bool LoadZ80(const std::string &name, const SnapshotPrepare &prepare = {}); // also .SLT while SltMode is 1
bool LoadSP(const std::string &name, const SnapshotPrepare &prepare = {});
bool LoadPRG(const std::string &name, const SnapshotPrepare &prepare = {});
bool LoadACH(const std::string &name, const SnapshotPrepare &prepare = {});
bool LoadSIT(const std::string &name, const SnapshotPrepare &prepare = {});
// Re-sends EFF7, and 1FFD (KAY1024, Scorpion) or DFFD (Profi), after an
// own-variant load; the caller clears RestorePortsPending.
void RestoreExtPorts();

// ---- Savers (a failed save shows an "ERROR" box; the machine runs on) ----
void SaveSNA(const std::string &name);
void SaveZ80(const std::string &name, bool slt);
void SaveSP(const std::string &name);
void SaveSIT(const std::string &name);
void SaveACH(const std::string &name);
void SavePRG(const std::string &name);

// ---- The same formats on file images in memory ----
// Each loader gives "" after a load, or the error text with the machine left
// as it was (and prepare not run). The savers give the whole file.
std::string LoadSNAImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare);
std::string LoadZ80Image(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare);
std::string LoadSPImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare);
std::string LoadSITImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare);
std::string LoadACHImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare);
std::string LoadPRGImage(const std::vector<uint8_t> &file, const SnapshotPrepare &prepare);
inline std::string LoadSNAImage(const std::vector<uint8_t> &file) { return LoadSNAImage(file, {}); }
inline std::string LoadZ80Image(const std::vector<uint8_t> &file) { return LoadZ80Image(file, {}); }
inline std::string LoadSPImage(const std::vector<uint8_t> &file) { return LoadSPImage(file, {}); }
inline std::string LoadSITImage(const std::vector<uint8_t> &file) { return LoadSITImage(file, {}); }
inline std::string LoadACHImage(const std::vector<uint8_t> &file) { return LoadACHImage(file, {}); }
inline std::string LoadPRGImage(const std::vector<uint8_t> &file) { return LoadPRGImage(file, {}); }
void LoadSNA48(const std::vector<uint8_t> &file);
void LoadSNA128(const std::vector<uint8_t> &file, uint32_t size);
// What the SP and PRG loaders give for a file without their signature; the
// file loaders pass over it without a message.
extern const char *const SnapSignatureMissing;
std::vector<uint8_t> SaveSNAImage();
std::vector<uint8_t> SaveZ80Image();
std::vector<uint8_t> SaveSPImage();
std::vector<uint8_t> SaveSITImage();
std::vector<uint8_t> SaveACHImage();
// Empty when the machine's stack frame would fall outside 4000-FFFF.
std::vector<uint8_t> SavePRGImage(const std::string &snapName);

// ---- The Z80 run-length code ----
// Packs one 16 KB page; the result never needs the 0xFFFF length.
std::vector<uint8_t> PackZ80Page(const uint8_t *page);
std::vector<uint8_t> PackGSPage(const uint8_t *chunk);
// Decodes packed bytes into at most 16384 bytes of out; produced gets the
// count. False when the data asks for more than 16 KB or ends inside a run.
bool UnpackZ80Data(const uint8_t *src, size_t len, uint8_t *out, size_t &produced);
