// Independent checks with fuse-emulator-utils: SNA files converted by
// snapconv to Z80 version 3 (packed and unpacked) load to the same machine
// as the SNA itself, and snapdump reads our registers and RAM pages back.
#include <QCryptographicHash>

#include <map>
#include <sstream>

#include "snapshot_fixture.h"
#include "support/test_support.h"

using namespace snaptest;
using porttest::ResetMachine;

namespace {

// Each test needs both external tools, so the fixture checks for them first and keeps its files in
// a temporary directory. The first test converts an SNA to Z80 and compares the two loaded
// machines; the second hands our saves to snapdump and compares its text with the live registers
// and banks.
class SnapshotFuseTest : public SnapshotTest {
protected:
  kvtest::TempDir dir;
  void SetUp() override {
    SnapshotTest::SetUp();
    // The skip returns from SetUp and keeps the test body from running. The base SetUp comes first
    // because it installs the message window.
    if (!kvtest::HaveTool("snapconv") || !kvtest::HaveTool("snapdump"))
      GTEST_SKIP() << "fuse-emulator-utils is not installed";
  }
  std::string Path(const std::string &n) { return (dir / n).string(); }
};

// "PC:  0x8000" lines and "ram_page_N size: .., sha1: X" lines of snapdump.
std::map<std::string, std::string> Dump(const std::string &file, const std::string &out) {
  // EXPECT is used because ASSERT needs a function returning void; after a failed run the parse
  // goes on with whatever text was written.
  EXPECT_EQ(kvtest::RunCommand("snapdump '" + file + "' > '" + out + "' 2>&1"), 0);
  std::map<std::string, std::string> fields;
  std::istringstream in(kvtest::ReadFileText(out));
  std::string line;
  while (std::getline(in, line)) {
    size_t colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    std::string key = line.substr(0, colon);
    std::string value = line.substr(colon + 1);
    value.erase(0, value.find_first_not_of(' '));
    // The first colon in such a line follows "size", so the key arrives as "ram_page_N size" and
    // is cut at the space. The hash starts six characters on, past "sha1: ".
    if (key.rfind("ram_page_", 0) == 0) {
      size_t sha = line.find("sha1: ");
      fields[key.substr(0, key.find(' '))] = sha == std::string::npos ? "" : line.substr(sha + 6);
    } else {
      fields[key] = value;
    }
  }
  return fields;
}

std::string Hex(uint32_t v, int digits) {
  char t[16];
  // The width is a minimum: Hex(0x14, 4) gives 0x0014, and a wider value is not cut.
  std::snprintf(t, sizeof t, "0x%0*X", digits, v);
  return t;
}

std::string BankSha1(int bank) {
  const char *p = reinterpret_cast<const char *>(&MemoryBanks[static_cast<size_t>(bank) * BankSize]);
  return QCryptographicHash::hash(QByteArray(p, BankSize), QCryptographicHash::Sha1).toHex().toStdString();
}

struct Loaded {
  RegisterSet regs;
  std::vector<Bytes> banks;
  uint8_t port7FFD;
};

Loaded Take() {
  Loaded l{Registers(), {}, Port7FFD};
  for (int b = 0; b < 8; ++b)
    l.banks.push_back(BankBytes(b));
  return l;
}

// Callers pass a different seed before each load, so a register or bank that a loader fails to set
// shows up as a difference.
void Scramble(uint32_t seed, uint8_t model) {
  ResetMachine(FamilySinclair, model);
  FillBanks({0, 1, 2, 3, 4, 5, 6, 7}, seed);
  SetRegisters(seed);
}

// A 48K SNA made by hand: PC pushed below SP, as the layout holds it.
Bytes Sna48() {
  ResetMachine(FamilySinclair, Model48K);
  FillBanks({0, 2, 5}, 31);
  SetRegisters(3);
  MainCpu.SP = 0x9000;
  MainCpu.IM = 2;
  Bytes f = SaveSNAImage();
  f.resize(SnaSize48);
  f[23] = 0xFE, f[24] = 0x8F; // SP 0x8FFE holds PC
  // RAM starts at offset 27 with address 0x4000, so 0x8FFE lies at 27 + 0x4FFE. PC is 0xABCD ^ 3 =
  // 0xABCE, stored as CE then AB.
  f[27 + 0x4FFE] = static_cast<uint8_t>(MainCpu.PC);
  f[27 + 0x4FFF] = static_cast<uint8_t>(MainCpu.PC >> 8);
  return f;
}

TEST_F(SnapshotFuseTest, SnapconvZ80LoadsLikeTheSna) {
  struct Source {
    const char *name;
    uint8_t model;
    Bytes (*make)();
  } sources[] = {
      {"128K", Model128K,
       [] {
         Scramble(21, Model128K);
         PortOut(0x7FFD, 0x13);
         MainCpu.IFF1 = MainCpu.IFF2 = 1;
         return SaveSNAImage();
       }},
      {"48K", Model48K, Sna48},
  };
  for (const Source &s : sources) {
    for (const char *option : {"", "-n"}) {
      SCOPED_TRACE(std::string(s.name) + " " + option);
      const Bytes sna = s.make();
      kvtest::WriteFileBytes(dir / "in.sna", sna);
      ASSERT_EQ(kvtest::RunCommand(std::string("snapconv ") + option + " '" + Path("in.sna") + "' '" +
                                   Path("out.z80") + "' 2>/dev/null"),
                0);
      const Bytes z80 = kvtest::ReadFileBytes(dir / "out.z80");
      ASSERT_GT(z80.size(), 32u);
      const int extra = z80[30] | z80[31] << 8;
      EXPECT_TRUE(extra == 54 || extra == 55) << extra; // version 3

      Scramble(1, s.model);
      ASSERT_EQ(LoadSNAImage(sna), "");
      const Loaded fromSna = Take();
      Scramble(2, s.model);
      ASSERT_EQ(LoadZ80Image(z80), "");
      const Loaded fromZ80 = Take();
      EXPECT_EQ(fromZ80.regs, fromSna.regs);
      if (s.model == Model128K) {
        EXPECT_EQ(fromZ80.port7FFD, fromSna.port7FFD);
      }
      for (int b = 0; b < 8; ++b) {
        // A 48K file carries only these three banks; the others were filled from seeds 1 and 2, so
        // they cannot be expected to match.
        if (s.model == Model128K || b == 0 || b == 2 || b == 5) {
          EXPECT_TRUE(fromZ80.banks[b] == fromSna.banks[b]) << "bank " << b;
        }
      }
    }
  }
}

TEST_F(SnapshotFuseTest, SnapdumpReadsOurRegistersAndPages) {
  Scramble(5, Model128K);
  PortOut(0x7FFD, 0x14);
  MainCpu.IM = 2;
  const RegisterSet r = Registers();
  SaveZ80(Path("ours.z80"), false);
  SaveSNA(Path("ours.sna"));
  ASSERT_TRUE(gui.messages.empty());
  for (const char *file : {"ours.z80", "ours.sna"}) {
    SCOPED_TRACE(file);
    auto d = Dump(Path(file), Path("dump.txt"));
    EXPECT_EQ(d["PC"], Hex(r.PC, 4));
    EXPECT_EQ(d["SP"], Hex(r.SP, 4));
    // AF packs A, F, A' and F' from the low byte up. Seed 5 makes it 0x1F2E3948, so AF is expected
    // as 0x4839 and AF' as 0x2E1F.
    EXPECT_EQ(d["AF"], Hex((r.AF & 0xFF) << 8 | (r.AF >> 8 & 0xFF), 4));
    EXPECT_EQ(d["AF'"], Hex((r.AF >> 16 & 0xFF) << 8 | r.AF >> 24, 4));
    EXPECT_EQ(d["BC"], Hex(r.BC, 4));
    EXPECT_EQ(d["DE'"], Hex(r.DEAlt, 4));
    EXPECT_EQ(d["HL'"], Hex(r.HLAlt, 4));
    EXPECT_EQ(d["IX"], Hex(r.IX, 4));
    EXPECT_EQ(d["IY"], Hex(r.IY, 4));
    EXPECT_EQ(d["I"], Hex(r.I, 2));
    EXPECT_EQ(d["R"], Hex(r.R, 2));
    EXPECT_EQ(d["IM"], "2");
    EXPECT_EQ(d["IFF1"], "1");
    EXPECT_EQ(d["128 mem"], "0x14");
    for (int b = 0; b < 8; ++b)
      EXPECT_EQ(d["ram_page_" + std::to_string(b)], BankSha1(b)) << "page " << b;
  }
}

} // namespace
