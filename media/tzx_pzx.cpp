// TZX and PZX images: read whole, checked field by field against the file
// and the list's limits, and turned into the player's block list.
#include "media/tape.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "frontend/window_caption.h"
#include "machine/fatal_error.h"
#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"

std::vector<uint8_t> TapeImage;
std::string TapeParseError;
std::string ZipDisplayName;

void TapeCaption(const std::string &name) {
  const std::string shown =
      !ZipDisplayName.empty() ? ZipDisplayName : std::filesystem::path(name).filename().string();
  CaptionFileTitle = " - " + shown;
  UpdateCaption();
  // Emptied after use, so a tape opened later directly from disk is captioned with its own file
  // name and not with an old archive entry.
  ZipDisplayName.clear();
}

namespace {

// A bounds-checked little-endian view of [pos, end).
struct ByteReader {
  // The U readers, Here and Skip check nothing, so callers test Has for a whole group of fields
  // first. Has adds in 64 bits: a declared length of 0xFFFFFFFF at position 10 gives a sum beyond
  // end instead of wrapping round to 9 and passing.
  const uint8_t *bytes;
  uint32_t pos;
  uint32_t end;

  bool Has(uint64_t n) const { return pos + n <= end; }
  uint8_t U8() { return bytes[pos++]; }
  uint16_t U16() {
    uint16_t v = static_cast<uint16_t>(bytes[pos] | (bytes[pos + 1] << 8));
    pos += 2;
    return v;
  }
  uint32_t U24() {
    uint32_t v = bytes[pos] | (bytes[pos + 1] << 8) | (static_cast<uint32_t>(bytes[pos + 2]) << 16);
    pos += 3;
    return v;
  }
  uint32_t U32() {
    uint32_t v = U24() | (static_cast<uint32_t>(bytes[pos]) << 24);
    pos += 1;
    return v;
  }
  const uint8_t *Here() const { return bytes + pos; }
  void Skip(uint32_t n) { pos += n; }
};

// A parse that stopped: a quiet failure (an id or alphabet the player does
// not know) or one that is also shown (a block that does not fit).
bool Quiet(const std::string &text) {
  // The list goes but no box is shown, and ParseSaidWhy stays as it was; OpenPulseTape then shows
  // TapeParseError itself, with the tape's name.
  TapeParseError = text;
  TapeFree();
  return false;
}

bool ParseSaidWhy = false; // the last failed parse showed its box

bool Refuse(const std::string &text) {
  // Callers return this result straight away, since TapeFree has emptied the list and any
  // TapeBlock pointer they hold no longer names a live entry. ParseSaidWhy keeps OpenPulseTape
  // from showing a second box for the same failure.
  TapeParseError = text;
  TapeFree();
  ShowMessageBox("ERROR", text);
  ParseSaidWhy = true;
  return false;
}

std::string Hex2(uint32_t v) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X", v & 0xFF);
  return buf;
}

// A new record at the end of the list, keeping room for the end block.
TapeBlock *NewBlock() {
  // With 12288 slots the last record made here gets index 12286, and index 12287 is left for
  // FinishList. The list is a fixed array, so pointers returned earlier stay valid while more
  // records are added.
  if (TapeBlockCount + 1 >= TapeMaxBlocks)
    return nullptr;
  TapeClearBlock(TapeBlockCount);
  return &TapeBlockList[TapeBlockCount++];
}

void SetData(TapeBlock &b, const uint8_t *src, uint32_t n) {
  // The bytes are copied, so the list does not depend on TapeImage once parsing is over. An empty
  // body still gets one filler byte, which DataLength does not count; the caller sets DataLength
  // itself.
  b.Data.assign(src, src + n);
  if (b.Data.empty())
    b.Data.push_back(0);
}

void AppendEntry(std::vector<uint8_t> &out, uint16_t v) {
  // Low byte first, the order in which the player's SequenceEntry puts the two bytes together
  // again.
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Lengths that would read as level markers are cut by a T-state or two.
uint16_t SequencePulse(uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, TapeLongestPulse)); }

void SetCrc(TapeBlock &b) {
  // DataLength is not a byte count for every kind: a loop start with 5 repetitions has DataLength
  // 5 but one filler byte in Data. Taking the smaller of the two keeps the CRC from reading past
  // the vector.
  uInt n = static_cast<uInt>(std::min<size_t>(b.DataLength, b.Data.size()));
  b.Crc = static_cast<uint32_t>(crc32(0L, b.Data.data(), n));
}

void FinishList() {
  // NewBlock has kept this slot free, so the index is in range even for a full list.
  TapeBlock &end = TapeBlockList[TapeBlockCount];
  end = TapeBlock{};
  end.Kind = TapeKindEnd;
  end.DataLength = 1;
  end.Data.assign(1, 0);
  SetCrc(end);
  TapeBlockCount += 1;
  TapeLoaded = 1;
  TapeParseError.clear();
  TapePlayer.Block = 0;
  TapeClearFlow();
  // Comes last because it needs the finished list: the player does nothing while the count is
  // zero, and it clamps every jump to the last entry, which must already be the end block. On a
  // tape with no other blocks this call reaches the end block at once and clears TapePlaying.
  TapeStartBlock();
}

void StartList() {
  // Both parsers call this only after the signature matched, which is why a wrong signature leaves
  // the current list alone. The clock is cleared so that time left from the old tape does not
  // count towards the first pulse of the new one.
  TapeFree();
  TapePlayer.Clock = 0;
}

const std::string TooManyBlocks = "The tape holds more than 12288 blocks";

struct Symbol {
  uint8_t flag;
  std::vector<uint16_t> pulses;
};

bool ReadSymbols(ByteReader &r, uint32_t count, uint32_t pulses, std::vector<Symbol> &out) {
  // Each symbol is a flag byte followed by a fixed number of 16-bit lengths, so the whole table is
  // checked once: 2 symbols of 4 pulses need 2 * (1 + 8) = 18 bytes. The reads below then need no
  // checks of their own.
  if (!r.Has(static_cast<uint64_t>(count) * (1 + 2 * pulses)))
    return false;
  out.resize(count);
  for (Symbol &s : out) {
    // Kept to 0-3, the range that the marker arithmetic in GeneralizedBlock and the player's
    // ApplySymbolFlag work with.
    s.flag = r.U8() & 3;
    s.pulses.resize(pulses);
    for (uint16_t &p : s.pulses)
      p = r.U16();
  }
  return true;
}

// TZX 0x19 as group start, pilot sequence, data block and group end.
bool GeneralizedBlock(ByteReader &file, const std::string &where) {
  const std::string cut = where + " does not fit the file";
  if (!file.Has(4))
    return Refuse(cut);
  uint32_t length = file.U32();
  if (!file.Has(length))
    return Refuse(cut);
  // The fields are read through a view that ends with this block, so a wrong count inside cannot
  // run on into the next one. The outer reader moves on by the declared length, whatever part of
  // the body is used.
  ByteReader r{file.bytes, file.pos, file.pos + length};
  file.Skip(length);
  if (!r.Has(14))
    return Refuse(cut);
  uint16_t pause = r.U16();
  uint32_t totp = r.U32() & 0xFFFF;
  uint8_t npp = r.U8();
  uint8_t asp = r.U8();
  uint32_t totd = r.U32();
  uint8_t npd = r.U8();
  uint8_t asd = r.U8();
  if (asp > TapeMaxPilotSymbols)
    return Refuse(where + " defines more than 32 pilot symbols");
  std::vector<Symbol> pilot;
  if (!ReadSymbols(r, asp, npp, pilot))
    return Refuse(cut);
  if (!r.Has(3ull * totp))
    return Refuse(cut);
  std::vector<uint8_t> entries;
  uint32_t count = 0;
  for (uint32_t i = 0; i < totp; ++i) {
    uint8_t sym = r.U8();
    uint16_t reps = r.U16();
    if (sym >= asp)
      return Refuse(where + " plays a pilot symbol it does not define");
    const Symbol &s = pilot[sym];
    // Zero-length pulses are dropped, so only the others count towards the limit. A symbol with
    // pulses 2168 and 0, flag 2 and 3220 repetitions adds 1 marker and 3220 lengths, 3221 entries.
    // The sum is tested before anything is appended, so a large repeat count is refused without
    // first filling memory.
    uint32_t live = static_cast<uint32_t>(std::count_if(s.pulses.begin(), s.pulses.end(), [](uint16_t p) { return p != 0; }));
    uint64_t add = (s.flag != 0 ? 1 : 0) + static_cast<uint64_t>(live) * reps;
    if (count + add > TapeMaxSequence)
      return Refuse(where + " has a pilot of more than 65535 pulses");
    count += static_cast<uint32_t>(add);
    // Flags 1, 2 and 3 map to the markers in order: 1 gives 0xFFFD (toggle), 2 gives 0xFFFE (low),
    // 3 gives 0xFFFF (high). Flag 0 needs no marker, since the player toggles at each pulse
    // boundary anyway.
    if (s.flag != 0)
      AppendEntry(entries, static_cast<uint16_t>(TapeMarkToggle + s.flag - 1));
    for (uint32_t k = 0; live != 0 && k < reps; ++k)
      for (uint16_t p : s.pulses)
        if (p != 0)
          AppendEntry(entries, SequencePulse(p));
  }
  // The list entry has room for two symbols, one per value of a bit, so another alphabet size
  // cannot be played. The test comes before any of the four entries is made.
  if (asd != 2)
    return Quiet(where + " has a data alphabet of " + std::to_string(asd) + " symbols");
  std::vector<Symbol> data;
  if (!ReadSymbols(r, 2, npd, data))
    return Refuse(cut);
  // Rounded up without adding 7 first, which could overflow for a count near the 32-bit limit. 19
  // bits give 2 + 1 = 3 bytes, and LastByteBits below becomes 3, so bits 7 to 5 of the last byte
  // are played.
  uint32_t bytes = totd / 8 + (totd % 8 != 0 ? 1 : 0);
  if (!r.Has(bytes))
    return Refuse(cut);
  // Room for the four entries made below and the end block, checked together. This is why the
  // NewBlock results that follow are used without a null test.
  if (TapeBlockCount + 5 > TapeMaxBlocks)
    return Refuse(TooManyBlocks);

  TapeBlock *group = NewBlock();
  group->Kind = TapeKindGroupStart;
  SetData(*group, nullptr, 0);
  SetCrc(*group);

  TapeBlock *seq = NewBlock();
  seq->Kind = TapeKindSequence;
  seq->DataLength = count;
  seq->Data = std::move(entries);
  if (seq->Data.empty())
    seq->Data.push_back(0);
  SetCrc(*seq);

  TapeBlock *gen = NewBlock();
  gen->Kind = TapeKindGeneral;
  // The counts are kept for information; the player takes its pulses from the Pulses vectors of
  // the two symbols.
  gen->ZeroPulse = npd;
  gen->OnePulse = npd;
  gen->Symbol0.Flag = data[0].flag;
  gen->Symbol0.Pulses = data[0].pulses;
  gen->Symbol1.Flag = data[1].flag;
  gen->Symbol1.Pulses = data[1].pulses;
  gen->DataLength = bytes;
  gen->LastByteBits = static_cast<uint8_t>(totd % 8 != 0 ? totd % 8 : 8);
  SetData(*gen, r.Here(), bytes);
  gen->PauseMs = pause;
  SetCrc(*gen);

  TapeBlock *close = NewBlock();
  close->Kind = TapeKindGroupEnd;
  SetData(*close, nullptr, 0);
  SetCrc(*close);
  return true;
}

// A block whose body is a run of bytes kept as its data.
bool BodyBlock(ByteReader &r, uint8_t kind, uint32_t n, const std::string &cut) {
  // n has usually just been read from the same reader in the caller's argument list. The reader is
  // passed by reference, so this test starts after the length field, at the body itself.
  if (!r.Has(n))
    return Refuse(cut);
  TapeBlock *b = NewBlock();
  if (!b)
    return Refuse(TooManyBlocks);
  b->Kind = kind;
  b->DataLength = n;
  SetData(*b, r.Here(), n);
  r.Skip(n);
  SetCrc(*b);
  return true;
}

// A relative block reference inside the TZX file, rewritten to the list.
struct Fixup {
  // listIndex is the entry to patch. tzxIndex counts the file's blocks from 0 and is the position
  // its offsets are relative to; the two drift apart after each generalized block.
  uint32_t listIndex;
  uint32_t tzxIndex;
};

} // namespace

bool ParseTZX(const uint8_t *image, uint32_t size) {
  if (size < 7 || std::memcmp(image, "ZXTape!", 7) != 0) {
    TapeParseError = "not a TZX file";
    return false;
  }
  StartList();
  // Parsing starts after the 7 signature bytes and 3 more header bytes. With a file of 7 to 10
  // bytes the loop does not run, and the tape consists of the end block alone.
  ByteReader r{image, 10, size};
  std::vector<uint32_t> firstEntry; // list index of each TZX block
  std::vector<Fixup> fixups;
  std::vector<uint32_t> openLoops; // body of each loop start not yet ended
  while (r.pos < size) {
    const uint32_t tzxIndex = static_cast<uint32_t>(firstEntry.size());
    // Noted before the block adds its entries, so it names the first of them. There is one element
    // per TZX block, even where that block becomes four list entries.
    firstEntry.push_back(TapeBlockCount);
    const uint8_t id = r.U8();
    const std::string where = "TZX block " + std::to_string(tzxIndex + 1) + " (id 0x" + Hex2(id) + ")";
    const std::string cut = where + " does not fit the file";
    if (id == 0x19) {
      if (!GeneralizedBlock(r, where))
        return false;
      continue;
    }
    switch (id) {
    case 0x10: case 0x11: case 0x12: case 0x13: case 0x14: case 0x15:
    case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26: case 0x27:
    case 0x28: case 0x2A: case 0x30: case 0x31: case 0x32: case 0x33: case 0x35: case 0x5A:
      break;
    default:
      return Quiet(where + " is not a block this player knows");
    }
    if (id == 0x21 || id == 0x30) {
      if (!r.Has(1))
        return Refuse(cut);
      if (!BodyBlock(r, id, r.U8(), cut))
        return false;
      continue;
    }
    if (id == 0x31) {
      if (!r.Has(2))
        return Refuse(cut);
      r.Skip(1); // display time
      if (!BodyBlock(r, id, r.U8(), cut))
        return false;
      continue;
    }
    if (id == 0x32) {
      if (!r.Has(2))
        return Refuse(cut);
      if (!BodyBlock(r, id, r.U16(), cut))
        return false;
      continue;
    }
    if (id == 0x33) {
      if (!r.Has(1))
        return Refuse(cut);
      // The length byte counts records of three bytes, so a value of 2 takes 6 bytes.
      if (!BodyBlock(r, id, 3u * r.U8(), cut))
        return false;
      continue;
    }
    if (id == 0x35) {
      if (!r.Has(20))
        return Refuse(cut);
      r.Skip(16);
      if (!BodyBlock(r, id, r.U32(), cut))
        return false;
      continue;
    }

    TapeBlock *b = NewBlock();
    if (!b)
      return Refuse(TooManyBlocks);
    // The kinds use the TZX ids as their values, so the id is stored unchanged. Fields that a case
    // below does not set keep the zeros from TapeClearBlock.
    b->Kind = id;
    uint32_t dataBytes = 0;
    switch (id) {
    case 0x10:
      if (!r.Has(4))
        return Refuse(cut);
      b->PauseMs = r.U16();
      dataBytes = r.U16();
      // Checked here as well as after the switch because the pilot length depends on a look at the
      // first data byte, which must lie inside the file.
      if (!r.Has(dataBytes))
        return Refuse(cut);
      b->PilotPulse = 2168;
      b->Sync1Pulse = 667;
      b->Sync2Pulse = 735;
      b->ZeroPulse = 855;
      b->OnePulse = 1710;
      b->LastByteBits = 8;
      // A first byte of 0 gets the long pilot of 8064 pulses and anything else gets 3220. The
      // length is tested first, since an empty block at the end of the file has no byte to look
      // at.
      b->PilotCount = (dataBytes > 0 && r.bytes[r.pos] == 0) ? 8064 : 3220;
      break;
    case 0x11:
      if (!r.Has(0x12))
        return Refuse(cut);
      b->PilotPulse = r.U16();
      b->Sync1Pulse = r.U16();
      b->Sync2Pulse = r.U16();
      b->ZeroPulse = r.U16();
      b->OnePulse = r.U16();
      b->PilotCount = r.U16();
      b->LastByteBits = r.U8();
      b->PauseMs = r.U16();
      dataBytes = r.U24();
      break;
    case 0x12:
      if (!r.Has(4))
        return Refuse(cut);
      b->PilotPulse = r.U16();
      b->PilotCount = r.U16();
      break;
    case 0x13: {
      if (!r.Has(1))
        return Refuse(cut);
      uint32_t n = r.U8();
      if (!r.Has(2ull * n))
        return Refuse(cut);
      b->DataLength = n;
      for (uint32_t i = 0; i < n; ++i)
        AppendEntry(b->Data, SequencePulse(r.U16()));
      break;
    }
    case 0x14:
      if (!r.Has(10))
        return Refuse(cut);
      b->ZeroPulse = r.U16();
      b->OnePulse = r.U16();
      b->LastByteBits = r.U8();
      b->PauseMs = r.U16();
      dataBytes = r.U24();
      break;
    case 0x15:
      if (!r.Has(8))
        return Refuse(cut);
      b->OnePulse = r.U16();
      b->PauseMs = r.U16();
      b->LastByteBits = r.U8();
      dataBytes = r.U24();
      break;
    case 0x20:
      if (!r.Has(2))
        return Refuse(cut);
      b->PauseMs = r.U16();
      break;
    case 0x23:
      if (!r.Has(2))
        return Refuse(cut);
      b->JumpOffset = static_cast<int16_t>(r.U16());
      // The offset still counts TZX blocks. A forward jump may name a block not yet read, so it is
      // translated after the loop.
      fixups.push_back({TapeBlockCount - 1, tzxIndex});
      break;
    case 0x24:
      if (!r.Has(2))
        return Refuse(cut);
      b->DataLength = r.U16();
      // NewBlock has already counted the loop start, so TapeBlockCount is the index of the entry
      // after it. The player's LoopStart computes the same number as its block plus one, and
      // LoopEnd finds its open loop by comparing the two.
      openLoops.push_back(TapeBlockCount);
      break;
    case 0x25:
      // Paired with the innermost open loop start; with none, it names the
      // block after itself and is passed over.
      if (openLoops.empty()) {
        b->DataLength = TapeBlockCount;
      } else {
        b->DataLength = openLoops.back();
        openLoops.pop_back();
      }
      break;
    case 0x26: {
      if (!r.Has(2))
        return Refuse(cut);
      uint32_t n = r.U16();
      if (!r.Has(2ull * n))
        return Refuse(cut);
      b->DataLength = n;
      // Copied with the offsets still in TZX blocks; the fixup pass rewrites them inside this copy
      // and leaves the image unchanged.
      b->Data.assign(r.Here(), r.Here() + 2 * n);
      r.Skip(2 * n);
      fixups.push_back({TapeBlockCount - 1, tzxIndex});
      break;
    }
    case 0x28: {
      if (!r.Has(2))
        return Refuse(cut);
      uint32_t n = r.U16();
      if (!r.Has(n))
        return Refuse(cut);
      // The length is recorded but the menu bytes are passed over, so Data receives just the
      // filler byte below.
      b->DataLength = n;
      r.Skip(n);
      break;
    }
    case 0x2A: {
      if (!r.Has(4))
        return Refuse(cut);
      uint32_t n = r.U32();
      if (!r.Has(n))
        return Refuse(cut);
      r.Skip(n);
      break;
    }
    case 0x5A:
      if (!r.Has(9))
        return Refuse(cut);
      r.Skip(9);
      break;
    default: // 0x22, 0x27: no body
      break;
    }
    // These kinds share one tail: the 24-bit lengths read above are checked against the file here,
    // before the bytes are copied. The other kinds get a filler byte unless their case has already
    // filled Data.
    if (id == 0x10 || id == 0x11 || id == 0x14 || id == 0x15) {
      if (!r.Has(dataBytes))
        return Refuse(cut);
      b->DataLength = dataBytes;
      SetData(*b, r.Here(), dataBytes);
      r.Skip(dataBytes);
    } else if (b->Data.empty()) {
      b->Data.push_back(0);
    }
    SetCrc(*b);
  }

  // Jumps and calls count TZX blocks; a generalized data block is four list
  // entries, so every reference is rewritten to the entry it names. A target
  // outside the tape lands on the end block.
  const uint32_t endIndex = TapeBlockCount;
  // One extra element stands for the position just after the last block, so a jump to there
  // resolves like any other, to the end block.
  firstEntry.push_back(endIndex);
  auto target = [&](uint32_t tzxIndex, int16_t offset) -> uint32_t {
    // Widened to a signed type so that an offset reaching before the first block shows as a
    // negative number and is caught by the range test.
    int64_t t = static_cast<int64_t>(tzxIndex) + offset;
    if (t < 0 || t >= static_cast<int64_t>(firstEntry.size()))
      return endIndex;
    return firstEntry[static_cast<size_t>(t)];
  };
  for (const Fixup &f : fixups) {
    TapeBlock &b = TapeBlockList[f.listIndex];
    if (b.Kind == TapeKindJump) {
      // Take three TZX blocks, the second generalized: they start at entries 0, 1 and 5, with the
      // end block at 6. An offset of -1 in the third block names TZX index 1, entry 1, and becomes
      // 1 - 5 = -4. With at most 12288 entries the difference fits 16 bits.
      b.JumpOffset = static_cast<int16_t>(static_cast<int32_t>(target(f.tzxIndex, b.JumpOffset)) -
                                          static_cast<int32_t>(f.listIndex));
      continue;
    }
    for (uint32_t i = 0; i < b.DataLength; ++i) {
      int16_t off = static_cast<int16_t>(b.Data[2 * i] | (b.Data[2 * i + 1] << 8));
      int32_t rel = static_cast<int32_t>(target(f.tzxIndex, off)) - static_cast<int32_t>(f.listIndex);
      // Stored as a 16-bit two's complement value, low byte first, so -4 becomes FC FF. The player
      // casts the entry back to a signed number and adds it to the index of the call block.
      b.Data[2 * i] = static_cast<uint8_t>(rel);
      b.Data[2 * i + 1] = static_cast<uint8_t>(rel >> 8);
    }
    // The offsets in Data have changed since the first CRC was taken. A jump needs no second one,
    // because its offset is not part of Data.
    SetCrc(b);
  }
  FinishList();
  return true;
}

bool ParsePZX(const uint8_t *image, uint32_t size) {
  if (size < 4 || std::memcmp(image, "PZXT", 4) != 0) {
    TapeParseError = "not a PZX file";
    return false;
  }
  StartList();
  ByteReader r{image, 0, size};
  if (!r.Has(8))
    return Refuse("The PZX header does not fit the file");
  r.Skip(4);
  uint32_t headerLength = r.U32();
  if (!r.Has(headerLength))
    return Refuse("The PZX header does not fit the file");
  r.Skip(headerLength);
  uint32_t lastPulses = 0;
  // The header counts as block 1, so the first block read in the loop is reported as number 2.
  uint32_t number = 1;
  while (r.pos < size) {
    ++number;
    const std::string where = "PZX block " + std::to_string(number);
    const std::string cut = where + " does not fit the file";
    if (!r.Has(8))
      return Refuse(cut);
    char tag[5] = {};
    std::memcpy(tag, r.Here(), 4);
    r.Skip(4);
    uint32_t length = r.U32();
    if (!r.Has(length))
      return Refuse(cut);
    // Field checks below go against this block's own end. The outer reader is already past the
    // block, so bytes left unread in it do not disturb the next one.
    ByteReader body{image, r.pos, r.pos + length};
    r.Skip(length);
    const std::string t(tag, 4);
    if (t == "BRWS") {
      if (!BodyBlock(body, TapeKindText, length, cut))
        return false;
      continue;
    }
    TapeBlock *b = NewBlock();
    if (!b)
      return Refuse(TooManyBlocks);
    const uint32_t index = TapeBlockCount - 1;
    if (t == "PULS") {
      b->Kind = TapeKindSequence;
      uint32_t count = 0;
      while (body.pos < body.end) {
        if (!body.Has(2))
          return Refuse(cut);
        uint32_t repeat = 1;
        uint32_t v = body.U16();
        // A first word with its top bit set is a repeat count, and the next word is the length:
        // 8005 0378 (hex) is five pulses of 888 T-states. If the length word has its top bit set
        // too, it holds the upper 15 bits of a 31-bit length: 8001 8000 9C40 is one pulse of
        // 40000.
        if (v & 0x8000) {
          repeat = v & 0x7FFF;
          if (!body.Has(2))
            return Refuse(cut);
          v = body.U16();
        }
        if (v & 0x8000) {
          if (!body.Has(2))
            return Refuse(cut);
          v = ((v & 0x7FFF) << 16) + body.U16();
        }
        if (v > 0xFFFF)
          return Refuse(where + " holds a pulse longer than 65535 T-states");
        // Concerns the first pulse only; a repeat of 0 further on simply adds no entries.
        if (repeat == 0 && count == 0)
          return Quiet(where + " starts with a pulse repeated 0 times");
        // Tested before the entries are appended, so one block holds at most 65535 of them however
        // the repeats add up.
        if (count + repeat > TapeMaxSequence)
          return Refuse(where + " holds more than 65535 pulses");
        count += repeat;
        for (uint32_t k = 0; k < repeat; ++k)
          AppendEntry(b->Data, SequencePulse(v));
      }
      b->DataLength = count;
      lastPulses = index;
    } else if (t == "PAUS") {
      if (!body.Has(4))
        return Refuse(cut);
      // The top bit is not part of the duration and is masked off. T-states become whole
      // milliseconds at 3500 each: 7,000,000 gives 2000, and a remainder below 3500 is dropped.
      // The next step caps the result at 65535, the most PauseMs can hold.
      uint32_t ms = (body.U32() & 0x7FFFFFFF) / (TapeClockRate / 1000);
      b->Kind = TapeKindPause;
      b->PauseMs = static_cast<uint16_t>(std::min<uint32_t>(ms, 0xFFFF));
    } else if (t == "DATA") {
      if (!body.Has(8))
        return Refuse(cut);
      uint32_t countField = body.U32();
      body.Skip(2); // tail pulse
      uint8_t p0 = body.U8();
      uint8_t p1 = body.U8();
      if (!body.Has(2ull * (p0 + p1)))
        return Refuse(cut);
      b->Kind = TapeKindGeneral;
      b->ZeroPulse = p0;
      b->OnePulse = p1;
      b->Symbol0.Pulses.resize(p0);
      for (uint16_t &p : b->Symbol0.Pulses)
        p = body.U16();
      b->Symbol1.Pulses.resize(p1);
      for (uint16_t &p : b->Symbol1.Pulses)
        p = body.U16();
      // The top bit of the count field is a level, so the number of bits is in the lower 31. 12
      // bits give 2 bytes with 4 bits played from the last.
      uint32_t bits = countField & 0x7FFFFFFF;
      uint32_t bytes = bits / 8 + (bits % 8 != 0 ? 1 : 0);
      if (!body.Has(bytes))
        return Refuse(cut);
      b->DataLength = bytes;
      b->LastByteBits = static_cast<uint8_t>(bits % 8 != 0 ? bits % 8 : 8);
      SetData(*b, body.Here(), bytes);
      TapeBlockList[lastPulses].InitialLevel = (countField & 0x80000000u) ? 2 : 1;
    } else if (t == "STOP") {
      if (!body.Has(2))
        return Refuse(cut);
      b->Kind = body.U16() == 1 ? TapeKindStop48 : TapeKindPause;
    } else {
      // A repeated header, or a tag this player does not know: passed at once.
      b->Kind = TapeKindGlue;
    }
    if (b->Data.empty())
      b->Data.push_back(0);
    SetCrc(*b);
  }
  FinishList();
  return true;
}

namespace {

// The tape in place while a new file is parsed, put back when it is refused.
struct KeptTape {
  std::vector<TapeBlock> Blocks;
  uint32_t Count;
  uint8_t Loaded;
  TapePlayerState Player;
};

KeptTape KeepTape() {
  // The blocks are moved, not copied, so between this call and PutBack or a successful parse the
  // old tape lives in the returned value alone. The count, the loaded flag and the player's
  // position are plain copies.
  KeptTape k{{}, TapeBlockCount, TapeLoaded, TapePlayer};
  k.Blocks.reserve(TapeBlockCount);
  for (uint32_t i = 0; i < TapeBlockCount; ++i)
    k.Blocks.push_back(std::move(TapeBlockList[i]));
  return k;
}

void PutBack(KeptTape &k) {
  // Clears what the failed parse left before the old blocks return. The player state is restored
  // after this call because TapeFree sets Block and BlockDone to zero. TapePlaying needs no
  // saving: a failed parse never starts a block.
  TapeFree();
  for (uint32_t i = 0; i < k.Count; ++i)
    TapeBlockList[i] = std::move(k.Blocks[i]);
  TapeBlockCount = k.Count;
  TapeLoaded = k.Loaded;
  TapePlayer = k.Player;
}

// A file that cannot be read: fatal only on the command line.
bool Unreadable(const std::string &name) {
  // Each failing way out empties the archive name too, so it cannot end up in the caption of the
  // next tape opened.
  ZipDisplayName.clear();
  RefuseFile(CantLoadText(name));
  return false;
}

// A file refused for any reason leaves the tape, its place and the caption
// as they were.
bool OpenPulseTape(const std::string &name, bool pzx) {
  std::FILE *f = OpenRegularForRead(name);
  if (!f)
    return Unreadable(name);
  std::fseek(f, 0, SEEK_END);
  long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  // Tested before the cast below, where a negative size would become a huge unsigned number and be
  // reported as too large a file.
  if (size < 0) {
    std::fclose(f);
    return Unreadable(name);
  }
  if (static_cast<unsigned long>(size) > TapeImageSize) {
    std::fclose(f);
    // Refused before anything changes: the tape loaded before stays.
    TapeParseError = "The tape file " + name + " is larger than " + std::to_string(TapeImageSize) + " bytes";
    ShowMessageBox("ERROR", TapeParseError);
    ZipDisplayName.clear();
    return false;
  }
  if (TapeImage.size() < TapeImageSize)
    TapeImage.resize(TapeImageSize);
  size_t got = std::fread(TapeImage.data(), 1, static_cast<size_t>(size), f);
  std::fclose(f);
  // A short read is caught before the old tape is moved away. TapeImage has been overwritten by
  // then, but the loaded blocks hold their own copies of their data.
  if (got != static_cast<size_t>(size))
    return Unreadable(name);
  KeptTape kept = KeepTape();
  ParseSaidWhy = false;
  // The size read is passed, not the size of the buffer, which is larger for most files and may
  // still hold bytes of an earlier image past that point.
  const bool parsed = pzx ? ParsePZX(TapeImage.data(), static_cast<uint32_t>(size))
                          : ParseTZX(TapeImage.data(), static_cast<uint32_t>(size));
  if (!parsed) {
    PutBack(kept);
    if (!ParseSaidWhy) // a wrong signature, or a block the player does not know
      ShowMessageBox("ERROR", TapeParseError + ": " + (ZipDisplayName.empty() ? name : ZipDisplayName));
    ZipDisplayName.clear();
    return false;
  }
  // Reached only with the new list in place, so the caption changes together with the tape. The
  // old blocks are released when kept goes out of scope.
  TapeCaption(name);
  return true;
}

} // namespace

bool OpenTZX(const std::string &name) { return OpenPulseTape(name, false); }
bool OpenPZX(const std::string &name) { return OpenPulseTape(name, true); }
