// The INI class: the reading conventions and writes that reach the file at once.
#include "machine/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "machine/gui_bridge.h"
#include "support/test_support.h"

namespace {

const char *const kSample = "; top comment\n"
                            "[Sound]\n"
                            "MusChip = YM\n"
                            "Empty=\n"
                            "Quoted=\"88200 \"\n"
                            "Single='ab'\n"
                            "Lone=\"\n"
                            "Mixed=\"ab'\n"
                            "Hex=$1F\n"
                            "HexBig=$FF000000\n"
                            "Neg=-12\n"
                            "Junk=12abc\n"
                            "Big=4294967296\n"
                            "Spaced=  7  \n"
                            "QuotedNum=\"33\"\n"
                            "On=10\n"
                            "Word=true\n"
                            "Zero=0\n"
                            "# hash comment=1\n"
                            "NoEquals\n"
                            "[other]\n"
                            "Dup=first\n"
                            "dup=second\n"
                            "[SOUND]\n"
                            "Late=found\n";

struct ReadCase {
  char type; // 's' string, 'i' integer, 'b' boolean
  const char *section;
  const char *key;
  const char *def;
  const char *expected; // the value, as text for integers and "1"/"0" for booleans
};

const ReadCase kReads[] = {
    {'s', "SOUND", "MUSCHIP", "AY", "YM"},        // names ignore case, blanks trimmed
    {'s', "sound", "muschip", "AY", "YM"},
    {'s', "SOUND", "EMPTY", "AY", ""},            // empty string value is the empty text
    {'s', "SOUND", "ABSENT", "AY", "AY"},         // absent key gives the default
    {'s', "NOSECTION", "MUSCHIP", "AY", "AY"},
    {'s', "SOUND", "QUOTED", "", "88200 "},       // quotes go, blanks inside stay
    {'s', "SOUND", "SINGLE", "", "ab"},
    {'s', "SOUND", "LONE", "", "\""},             // one quote character is no pair
    {'s', "SOUND", "MIXED", "", "\"ab'"},         // unlike quotes stay
    {'s', "SOUND", "NOEQUALS", "d", "d"},         // a line without "=" holds no key
    {'s', "SOUND", "# HASH COMMENT", "d", "d"},   // comments hold no key
    {'s', "OTHER", "DUP", "", "first"},           // the first of two lines wins
    {'s', "SOUND", "LATE", "", "found"},          // a section given twice is one section
    {'i', "SOUND", "HEX", "5", "31"},
    {'i', "SOUND", "HEXBIG", "5", "-16777216"},   // 32-bit pixel patterns
    {'i', "SOUND", "NEG", "5", "-12"},
    {'i', "SOUND", "JUNK", "5", "5"},             // no number gives the default
    {'i', "SOUND", "BIG", "5", "5"},              // out of 32-bit range
    {'i', "SOUND", "EMPTY", "5", "5"},            // empty integer gives the default
    {'i', "SOUND", "SPACED", "5", "7"},
    {'i', "SOUND", "QUOTEDNUM", "5", "33"},
    {'i', "SOUND", "ABSENT", "-1", "-1"},
    {'b', "SOUND", "ON", "0", "1"},               // "10" begins with "1"
    {'b', "SOUND", "WORD", "1", "0"},             // "true" is off
    {'b', "SOUND", "ZERO", "1", "0"},
    {'b', "SOUND", "EMPTY", "1", "1"},            // empty boolean gives the default
    {'b', "SOUND", "EMPTY", "0", "0"},
    {'b', "SOUND", "ABSENT", "1", "1"},
};

struct RecordingGui : GuiBridge {
  std::vector<std::string> boxes;
  void ShowMessage(const std::string &caption, const std::string &text) override {
    boxes.push_back(caption + "|" + text);
  }
};

ino_t Inode(const std::filesystem::path &p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

} // namespace

TEST(IniFile, ReadsFollowTheFileConventions) {
  kvtest::TempDir dir;
  kvtest::WriteFileText(dir / "a.ini", kSample);
  IniFile ini((dir / "a.ini").string());
  ASSERT_TRUE(ini.Loaded());
  for (const ReadCase &c : kReads) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    std::string got;
    if (c.type == 's')
      got = ini.ReadString(c.section, c.key, c.def);
    else if (c.type == 'i')
      got = std::to_string(ini.ReadInteger(c.section, c.key, std::stoi(c.def)));
    else
      got = ini.ReadBool(c.section, c.key, std::string(c.def) == "1") ? "1" : "0";
    EXPECT_EQ(got, c.expected);
  }
}

TEST(IniFile, ListsSectionsAndKeysInFileOrder) {
  kvtest::TempDir dir;
  kvtest::WriteFileText(dir / "a.ini", kSample);
  IniFile ini((dir / "a.ini").string());
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Sound", "other"}));
  EXPECT_EQ(ini.SectionKeys("OTHER"), (std::vector<std::string>{"Dup"}));
  auto keys = ini.SectionKeys("sound");
  ASSERT_GE(keys.size(), 3u);
  EXPECT_EQ(keys.front(), "MusChip");
  EXPECT_EQ(keys.back(), "Late");
  EXPECT_TRUE(ini.SectionExists("SOUND"));
  EXPECT_FALSE(ini.SectionExists("ZXMODEL"));
  EXPECT_TRUE(ini.KeyExists("Sound", "empty"));
  EXPECT_FALSE(ini.KeyExists("Sound", "absent"));
  // Entries keep repeated names, the quotes go, and a section's second
  // occurrence follows its first.
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(ini.SectionEntries("Other"), (Entries{{"Dup", "first"}, {"dup", "second"}}));
  const Entries sound = ini.SectionEntries("SOUND");
  ASSERT_GE(sound.size(), 3u);
  EXPECT_EQ(sound[2], (Entries::value_type{"Quoted", "88200 "}));
  EXPECT_EQ(sound.back(), (Entries::value_type{"Late", "found"}));
  EXPECT_TRUE(ini.SectionEntries("absent").empty());
}

TEST(IniFile, WritesReachTheFileAtOnceAndKeepEverythingElse) {
  kvtest::TempDir dir;
  const auto path = dir / "kstv.ini";
  kvtest::WriteFileText(path, "; keep me\n[GUI]\nWINX=10\n\n[ZXMODEL]\nMODEL=48K\nTURBO=7\n");
  IniFile ini(path.string());

  ASSERT_TRUE(ini.WriteInteger("zxmodel", "turbo", 2));
  EXPECT_EQ(kvtest::ReadFileText(path), "; keep me\n[GUI]\nWINX=10\n\n[ZXMODEL]\nMODEL=48K\nTURBO=2\n");

  // A new key goes after the last key of its section, not after the blank line.
  ASSERT_TRUE(ini.WriteBool("GUI", "ONEINSTANCE", true));
  // A new section goes at the end.
  ASSERT_TRUE(ini.WriteString("SOUND", "WINSOUNDRATE", "88200 "));
  EXPECT_EQ(kvtest::ReadFileText(path), "; keep me\n[GUI]\nWINX=10\nONEINSTANCE=1\n\n"
                                        "[ZXMODEL]\nMODEL=48K\nTURBO=2\n\n"
                                        "[SOUND]\nWINSOUNDRATE=\"88200 \"\n");

  // What is written reads back as itself, in this object and in a new one.
  IniFile again(path.string());
  EXPECT_EQ(again.ReadString("SOUND", "WINSOUNDRATE", ""), "88200 ");
  EXPECT_EQ(ini.ReadString("SOUND", "WINSOUNDRATE", ""), "88200 ");
  EXPECT_TRUE(again.ReadBool("GUI", "ONEINSTANCE", false));
  ASSERT_TRUE(ini.WriteString("GUI", "CAPTION", "\"x\""));
  EXPECT_EQ(IniFile(path.string()).ReadString("GUI", "CAPTION", ""), "\"x\"");

  ASSERT_TRUE(ini.EraseKey("GUI", "CAPTION"));
  EXPECT_FALSE(IniFile(path.string()).KeyExists("GUI", "CAPTION"));
  // No temporary files are left beside the target.
  int files = 0;
  for (const auto &e : std::filesystem::directory_iterator(dir.path()))
    files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST(IniFile, KeepsWindowsLineEndsAndAMissingLastNewline) {
  kvtest::TempDir dir;
  const auto path = dir / "p.ini";
  kvtest::WriteFileText(path, "[MAIN]\r\nPALS=1\r\nDEFAULTPAL=1");
  IniFile ini(path.string());
  EXPECT_EQ(ini.ReadInteger("MAIN", "PALS", 0), 1);
  ASSERT_TRUE(ini.WriteInteger("MAIN", "DEFAULTPAL", 3));
  EXPECT_EQ(kvtest::ReadFileText(path), "[MAIN]\r\nPALS=1\r\nDEFAULTPAL=3");
}

TEST(IniFile, MissingFileIsCreatedOnFirstWrite) {
  kvtest::TempDir dir;
  const auto path = dir / "new.ini";
  IniFile ini(path.string());
  EXPECT_FALSE(ini.Loaded());
  EXPECT_EQ(ini.ReadInteger("A", "B", 9), 9);
  ASSERT_TRUE(ini.WriteInteger("A", "B", 1));
  EXPECT_EQ(kvtest::ReadFileText(path), "[A]\nB=1\n");
}

// Two copies of the program in one folder, each with its own object on the
// file: a write changes only its own key, in the file as it stands then.
TEST(IniFile, TwoObjectsOnOneFileKeepEachOthersWrites) {
  kvtest::TempDir dir;
  const auto path = dir / "kstv.ini";
  kvtest::WriteFileText(path, "; keep me\n[GUI]\nONEINSTANCE=0\nWINX=10\n\n[SOUND]\nMUSCHIP=AY\n");
  IniFile a(path.string()), b(path.string());

  ASSERT_TRUE(a.WriteBool("GUI", "ONEINSTANCE", true));
  ASSERT_TRUE(b.WriteInteger("GUI", "WINX", 50));
  EXPECT_EQ(kvtest::ReadFileText(path), "; keep me\n[GUI]\nONEINSTANCE=1\nWINX=50\n\n[SOUND]\nMUSCHIP=AY\n");

  // A line added by hand stays; new keys and sections go where one writer
  // puts them; a key only the other object knows can be erased.
  kvtest::WriteFileText(path, kvtest::ReadFileText(path) + "; by hand\n");
  ASSERT_TRUE(a.WriteBool("GUI", "TOOLBAR", true));
  ASSERT_TRUE(b.WriteString("VIDEO", "SIZE", "2"));
  ASSERT_TRUE(a.WriteString("sound", "muschip", "YM"));
  EXPECT_EQ(kvtest::ReadFileText(path), "; keep me\n[GUI]\nONEINSTANCE=1\nWINX=50\nTOOLBAR=1\n\n"
                                        "[SOUND]\nMUSCHIP=YM\n; by hand\n\n[VIDEO]\nSIZE=2\n");
  ASSERT_TRUE(b.EraseKey("GUI", "TOOLBAR"));
  EXPECT_FALSE(IniFile(path.string()).KeyExists("GUI", "TOOLBAR"));

  // Each object keeps what it read and wrote itself.
  EXPECT_FALSE(b.ReadBool("GUI", "ONEINSTANCE", false));
  EXPECT_EQ(b.ReadString("SOUND", "MUSCHIP", ""), "AY");
  EXPECT_EQ(a.ReadInteger("GUI", "WINX", 0), 10);
  EXPECT_TRUE(a.ReadBool("GUI", "TOOLBAR", false));

  // A write of what the file already holds leaves the file alone.
  const ino_t kept = Inode(path);
  ASSERT_TRUE(a.WriteInteger("GUI", "WINX", 50));
  ASSERT_TRUE(b.EraseKey("GUI", "ABSENT"));
  EXPECT_EQ(Inode(path), kept);
  EXPECT_EQ(a.ReadInteger("GUI", "WINX", 0), 50);
}

TEST(IniFile, FailedWriteIsReportedAndKeptInMemory) {
  kvtest::TempDir dir;
  IniFile ini((dir / "no_such_folder" / "x.ini").string());
  EXPECT_FALSE(ini.WriteInteger("A", "B", 4));
  EXPECT_EQ(ini.ReadInteger("A", "B", 0), 4);
}

// The first failed write of each file in a run is said, with the file's
// name and the reason; later ones are quiet.
TEST(IniFile, FailedWriteIsSaidOncePerFile) {
  kvtest::TempDir dir;
  kvtest::WriteFileText(dir / "plain", "");
  const std::string missing = (dir / "no_such_folder" / "x.ini").string();
  const std::string underFile = (dir / "plain" / "x.ini").string();
  RecordingGui gui;
  Gui = &gui;
  IniFile a(missing), b(underFile), again(missing);
  EXPECT_FALSE(a.WriteInteger("A", "B", 4));
  EXPECT_FALSE(a.WriteBool("A", "C", true));
  EXPECT_FALSE(again.WriteInteger("A", "B", 5));
  EXPECT_FALSE(b.WriteString("A", "B", "x"));
  EXPECT_FALSE(b.WriteString("A", "B", "y"));
  Gui = nullptr;
  const std::string tail = "\nThe changed settings hold until the program ends.";
  EXPECT_EQ(gui.boxes, (std::vector<std::string>{
                           "ERROR|Can't save " + missing + ": " + std::strerror(ENOENT) + tail,
                           "ERROR|Can't save " + underFile + ": " + std::strerror(ENOTDIR) + tail,
                       }));
  EXPECT_EQ(b.ReadString("A", "B", ""), "y");
}

TEST(IniFile, ByteOneAIsOrdinaryData) {
  kvtest::TempDir dir;
  kvtest::WriteFileText(dir / "z.ini", std::string("[A]\nX=a\x1A") + "b\nY=2\n");
  IniFile ini((dir / "z.ini").string());
  EXPECT_EQ(ini.ReadString("A", "X", ""), std::string("a\x1A") + "b");
  EXPECT_EQ(ini.ReadInteger("A", "Y", 0), 2);
}

TEST(IniFile, ByteOrderMarkIsNoPartOfTheFirstSection) {
  kvtest::TempDir dir;
  const auto path = dir / "bom.ini";
  kvtest::WriteFileText(path, "\xEF\xBB\xBF[GUI]\nWINX=5\n");
  IniFile ini(path.string());
  EXPECT_EQ(ini.ReadInteger("GUI", "WINX", 0), 5);
  ASSERT_TRUE(ini.WriteInteger("GUI", "WINX", 6));
  EXPECT_EQ(kvtest::ReadFileText(path), "\xEF\xBB\xBF[GUI]\nWINX=6\n");
}

// A write puts back every line it does not touch byte for byte, with its own
// line end; the changed or new line takes the first line's end. A file that
// lacks a final line end keeps lacking it.
struct EndingCase {
  const char *what;
  std::string before;
  char op; // 'w' write the value, 'e' erase the key
  const char *section, *key, *value;
  std::string after;
};

TEST(IniFile, LinesAWriteDoesNotTouchComeBackByteForByte) {
  const std::string bom = "\xEF\xBB\xBF";
  const EndingCase cases[] = {
      {"CR CR LF after an LF first line", "[GUI]\nA=1\r\r\nB=2\nC=3\r\n", 'w', "GUI", "B", "5",
       "[GUI]\nA=1\r\r\nB=5\nC=3\r\n"},
      {"the changed line takes the first line's CR LF", "[GUI]\r\nA=1\nB=2\r\r\n", 'w', "GUI", "A", "7",
       "[GUI]\r\nA=7\r\nB=2\r\r\n"},
      {"the changed CR CR LF line takes LF", "[GUI]\nA=1\r\r\nB=2\r\n", 'w', "GUI", "A", "4",
       "[GUI]\nA=4\nB=2\r\n"},
      {"a lone CR inside a line", "[GUI]\nNOTE=a\rb\r\nX=1\n", 'w', "GUI", "X", "2",
       "[GUI]\nNOTE=a\rb\r\nX=2\n"},
      {"a new key before a line with no final end", "[GUI]\nA=1\r\nB=2\n\n[V]\r\r\nS=1", 'w', "GUI", "N", "3",
       "[GUI]\nA=1\r\nB=2\nN=3\n\n[V]\r\r\nS=1"},
      {"a new key after the last line with no final end", "[GUI]\r\r\nA=1\nB=2", 'w', "GUI", "N", "3",
       "[GUI]\r\r\nA=1\nB=2\r\nN=3"},
      {"the changed last line keeps having no end", "[GUI]\nA=1\r\r\nB=2", 'w', "GUI", "B", "9",
       "[GUI]\nA=1\r\r\nB=9"},
      {"a new section after a CR CR LF line", "[A]\nX=1\r\r\n", 'w', "B", "Y", "1",
       "[A]\nX=1\r\r\n\n[B]\nY=1\n"},
      {"an erase leaves its neighbours alone", bom + "[GUI]\r\nA=1\nB=2\r\r\nC=3\n", 'e', "GUI", "B", "",
       bom + "[GUI]\r\nA=1\nC=3\n"},
      {"an erased last line leaves the file without a final end", "[GUI]\r\nA=1\nB=2", 'e', "GUI", "B", "",
       "[GUI]\r\nA=1"},
      {"a CR at the very end", "[GUI]\nA=1\r\nB=2\r", 'w', "GUI", "A", "0", "[GUI]\nA=0\nB=2\r"},
  };
  for (const EndingCase &c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::TempDir dir;
    const auto path = dir / "kstv.ini";
    kvtest::WriteFileText(path, c.before);
    IniFile ini(path.string());
    ASSERT_TRUE(c.op == 'w' ? ini.WriteString(c.section, c.key, c.value) : ini.EraseKey(c.section, c.key));
    EXPECT_EQ(kvtest::ReadFileText(path), c.after);
    if (c.op == 'w') {
      EXPECT_EQ(IniFile(path.string()).ReadString(c.section, c.key, ""), c.value);
    }
  }
}
