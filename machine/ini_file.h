// The INI files of the emulator ("kstv.ini", "palette.ini"): sections in
// square brackets, KEY=VALUE lines, comments starting with ";" or "#".
//
// Conventions every reader relies on:
// - section and key names match without regard to case (ASCII);
// - blanks around names and values are not part of them;
// - a value of two or more characters in matching double or single quotes
//   loses the quotes (so "88200 " keeps its trailing blank);
// - an absent key gives the caller's default; so does an empty boolean or
//   integer value and an integer that is no number; an empty string value
//   gives the empty text;
// - a boolean is true when its value begins with "1"; written as "1" or "0";
// - an integer is decimal, or hexadecimal after a leading "$";
// - the file keeps its line order, comments and unknown lines, and a write
//   gives back the lines it does not change byte for byte, each with its own
//   end; every write reaches the file at once, through a temporary file
//   renamed over it.
//
// Another program (a second copy of the emulator in the same folder) may
// change the file meanwhile: a write reads the file as it stands and changes
// only its own key there, so the other keys keep what the file holds. The
// object keeps its own view: what it read at the start and what it wrote.
// The first write to a file that fails says so in a message box, once per
// file in a run; the value stays in the object.
//
// One mutex guards each object: the GUI and the emulation thread both write
// "kstv.ini" (menu toggles, model changes). Not for the hot path.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class IniFile {
public:
  // Reads the file when it exists; a missing file gives an empty object that
  // creates the file on its first write.
  explicit IniFile(std::string path);
  IniFile(const IniFile &) = delete;
  IniFile &operator=(const IniFile &) = delete;

  const std::string &Path() const { return path_; }
  // The file was there and could be read when the object was made.
  bool Loaded() const { return loaded_; }

  std::string ReadString(const std::string &section, const std::string &key,
                         const std::string &def) const;
  int32_t ReadInteger(const std::string &section, const std::string &key, int32_t def) const;
  bool ReadBool(const std::string &section, const std::string &key, bool def) const;

  // Each returns false when the file could not be read or written; the new
  // value is kept in the object all the same. A write that leaves the file's
  // text as it is does not touch the file.
  bool WriteString(const std::string &section, const std::string &key, const std::string &value);
  bool WriteInteger(const std::string &section, const std::string &key, int32_t value);
  bool WriteBool(const std::string &section, const std::string &key, bool value);
  // Removes the key's line, from the file too; false when the file could not
  // be read or written.
  bool EraseKey(const std::string &section, const std::string &key);
  // Several keys of one section in one write, in the given order: a key with
  // a value takes it, a key without one is removed. False as above.
  bool WriteKeys(const std::string &section,
                 const std::vector<std::pair<std::string, std::optional<std::string>>> &keys);

  bool SectionExists(const std::string &section) const;
  bool KeyExists(const std::string &section, const std::string &key) const;
  // Names as spelt in the file, in file order, each once.
  std::vector<std::string> SectionNames() const;
  std::vector<std::string> SectionKeys(const std::string &section) const;
  // Every key line of the section in file order, repeated names included,
  // as (name, value with its quotes stripped).
  std::vector<std::pair<std::string, std::string>> SectionEntries(const std::string &section) const;

private:
  struct Line {
    enum Kind : uint8_t { Other, Section, Key } kind = Other;
    std::string text;  // the line as in the file, without its end of line
    std::string end;   // its end as read: LF or CR LF; the last line's may lack the LF
    std::string name;  // section or key name, blanks trimmed
    std::string value; // key lines: the value text, blanks trimmed, quotes kept
  };

  // A file's lines and how it spells them. Every line keeps its own end; a
  // new or changed line takes the first line's (eol).
  struct Text {
    std::vector<Line> lines;
    std::string eol = "\n";
    bool bom = false;

    explicit Text(std::string all = {});
    // The file's bytes: the same as read for the lines no change touched.
    std::string Bytes() const;
    // A new line before index at, or at the end, where it takes over how the
    // file ends, so a file without a final line end stays so.
    void Insert(size_t at, Line line);
    // A last line's end, or the lack of one, passes to the line before it.
    void Remove(size_t at);
    // Index of the section header line, or -1.
    int FindSection(const std::string &section) const;
    // Index of the key line within the section starting at header index s, or -1.
    int FindKey(int s, const std::string &key) const;
    // Raw value of the first matching key line; nullopt when absent.
    std::optional<std::string> Find(const std::string &section, const std::string &key) const;
    // The key's first line takes the value (already quoted for writing); a
    // new key goes after the last key of the section's first occurrence, a
    // new section at the end.
    void Set(const std::string &section, const std::string &key, const std::string &value);
    void Erase(const std::string &section, const std::string &key);
  };

  // Makes the change in the object and in the file as it is on disk now, and
  // replaces the file with the result. A missing file is made from the
  // object's lines.
  bool Change(const std::function<void(Text &)> &change);

  std::string path_;
  bool loaded_ = false;
  Text text_;
  mutable std::mutex mutex_;
};

// The value conventions on their own, for readers of other text sources.
std::string IniStripQuotes(const std::string &value);
// Decimal or "$" hexadecimal (up to 8 digits, taken as a 32-bit pattern);
// nullopt when the text is no number or does not fit.
std::optional<int32_t> IniParseInteger(const std::string &text);
// Case-insensitive ASCII comparison of two names.
bool IniNameEquals(const std::string &a, const std::string &b);
