/*
 * Keeps an INI file as a list of lines that is written back byte for byte except where a key is
 * changed. The constructor reads the file once, and later reads are answered from that copy in
 * memory, not from the disk. A change is applied to the copy and then to a fresh reading of the
 * file, which is replaced only if its bytes differ. Names match without regard to ASCII case, and
 * quotes come off on reading and go on in writing where a value needs them. One mutex per object
 * guards the text.
 */
#include "machine/ini_file.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "machine/file_helpers.h"
#include "machine/gui_bridge.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string &s) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlank(s[b]))
    ++b;
  while (e > b && IsBlank(s[e - 1]))
    --e;
  return s.substr(b, e - b);
}

// The line end holds a line break; the last line's may not.
bool EndsLine(const std::string &end) { return !end.empty() && end.back() == '\n'; }

// ASCII only and independent of the locale, so bytes of UTF-8 letters in names must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

// A written value that would not read back as itself goes in double quotes.
std::string QuoteForWrite(std::string v) {
  // A line break inside a value would start a new line of the file. This runs before the blank
  // test, so "abc" with a final line break becomes "abc " and is then quoted.
  for (char &c : v)
    if (c == '\r' || c == '\n')
      c = ' ';
  bool needs = !v.empty() && (IsBlank(v.front()) || IsBlank(v.back()));
  // Reading takes one pair of quotes off, so a value that has its own pair needs a second one: 'x'
  // is written as "'x'" and reads back as 'x'.
  if (v.size() >= 2 && v.front() == v.back() && (v.front() == '"' || v.front() == '\''))
    needs = true;
  return needs ? "\"" + v + "\"" : v;
}

// The file's bytes as they are now; false with errno set.
bool ReadWholeFile(const std::string &path, std::string &bytes) {
  std::FILE *f = OpenRegularForRead(path);
  if (!f)
    return false;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.append(chunk, n);
  const bool ok = !std::ferror(f);
  // Saved before fclose, which may set errno itself. Change tells a missing file from an
  // unreadable one by errno, so a failure without a code is given EIO.
  const int error = errno;
  std::fclose(f);
  errno = ok ? 0 : (error != 0 ? error : EIO);
  return ok;
}

std::mutex SaidFilesMutex;
std::vector<std::string> SaidFiles; // files whose failed write was said in this run

// Says a failed write once per path and run, however many settings fail after it. The list's lock
// is released before the box opens, so an open box does not hold up another thread that reports a
// failure.
void SayFailedWrite(const std::string &path, int error) {
  {
    std::lock_guard<std::mutex> lock(SaidFilesMutex);
    for (const std::string &p : SaidFiles)
      if (p == path)
        return;
    SaidFiles.push_back(path);
  }
  ShowMessageBox("ERROR", "Can't save " + path + ": " + std::strerror(error) +
                              "\nThe changed settings hold until the program ends.");
}

} // namespace

bool IniNameEquals(const std::string &a, const std::string &b) {
  if (a.size() != b.size())
    return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i]))
      return false;
  return true;
}

// Takes off one matching pair only; a lone quote character is shorter than two and stays as it is.
std::string IniStripQuotes(const std::string &value) {
  if (value.size() >= 2 && value.front() == value.back() &&
      (value.front() == '"' || value.front() == '\''))
    return value.substr(1, value.size() - 2);
  return value;
}

// Accepts an optional sign, then decimal digits or $ and one to eight hex digits; anything else,
// blanks included, gives no value. Hex fills the 32 bits, so $FFFFFFFF is -1 and -$10 is -16.
std::optional<int32_t> IniParseInteger(const std::string &text) {
  if (text.empty())
    return std::nullopt;
  size_t p = 0;
  bool negative = false;
  if (text[p] == '+' || text[p] == '-') {
    negative = text[p] == '-';
    ++p;
  }
  if (p < text.size() && text[p] == '$') {
    ++p;
    if (p == text.size() || text.size() - p > 8)
      return std::nullopt;
    uint32_t v = 0;
    for (; p < text.size(); ++p) {
      int d = HexDigit(text[p]);
      if (d < 0)
        return std::nullopt;
      v = v * 16 + static_cast<uint32_t>(d);
    }
    if (negative)
      v = 0u - v;
    return static_cast<int32_t>(v);
  }
  if (p == text.size())
    return std::nullopt;
  int64_t v = 0;
  for (; p < text.size(); ++p) {
    if (text[p] < '0' || text[p] > '9')
      return std::nullopt;
    v = v * 10 + (text[p] - '0');
    // Stops long digit strings before the 64-bit sum can overflow. One past INT32_MAX is let
    // through here for the sake of -2147483648; without the minus sign the range check below
    // refuses it.
    if (v > static_cast<int64_t>(INT32_MAX) + 1)
      return std::nullopt;
  }
  if (negative)
    v = -v;
  if (v > INT32_MAX || v < INT32_MIN)
    return std::nullopt;
  return static_cast<int32_t>(v);
}

IniFile::Text::Text(std::string all) {
  // A byte-order mark written by some editors is kept but is not part of the first line.
  if (all.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    bom = true;
    all.erase(0, 3);
  }
  size_t start = 0;
  while (start < all.size()) {
    size_t nl = all.find('\n', start);
    Line line;
    if (nl == std::string::npos) {
      line.text = all.substr(start);
      start = all.size();
    } else {
      line.text = all.substr(start, nl - start);
      line.end = "\n";
      start = nl + 1;
    }
    // The carriage return moves from the text to the line end, so it does not become part of a
    // value and each line keeps its own ending. The first line decides which ending new lines get.
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.end.insert(0, 1, '\r');
      if (lines.empty())
        eol = "\r\n";
    }
    const std::string t = Trim(line.text);
    // Text after the bracket is ignored but kept: "[A] ; note" is section A. Lines that are
    // neither section nor key stay in the list and are written back unchanged.
    if (!t.empty() && t[0] == '[' && t.find(']') != std::string::npos) {
      line.kind = Line::Section;
      line.name = Trim(t.substr(1, t.find(']') - 1));
    } else if (!t.empty() && t[0] != ';' && t[0] != '#' && t.find('=') != std::string::npos) {
      // The first equals sign splits the line, so "p=a=b" has the value "a=b". A semicolon after
      // the value does not start a comment; it belongs to the value.
      size_t eq = t.find('=');
      line.name = Trim(t.substr(0, eq));
      line.value = Trim(t.substr(eq + 1));
      if (!line.name.empty())
        line.kind = Line::Key;
    }
    lines.push_back(std::move(line));
  }
}

std::string IniFile::Text::Bytes() const {
  std::string all = bom ? "\xEF\xBB\xBF" : "";
  for (const Line &l : lines)
    all += l.text + l.end;
  return all;
}

// When the last line has no line break, the two endings are swapped: the old last line gets the
// break and the new one ends the file without it, as before.
void IniFile::Text::Insert(size_t at, Line line) {
  line.end = eol;
  if (at == lines.size() && !lines.empty() && !EndsLine(lines.back().end))
    std::swap(line.end, lines.back().end);
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
}

// Removing an unterminated last line passes its ending to the line before, so "a=1", break, "b=2"
// without b is just "a=1" with no break.
void IniFile::Text::Remove(size_t at) {
  if (at + 1 == lines.size() && at > 0 && !EndsLine(lines[at].end))
    lines[at - 1].end = lines[at].end;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
}

int IniFile::Text::FindSection(const std::string &section) const {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Line::Section && IniNameEquals(lines[i].name, section))
      return static_cast<int>(i);
  return -1;
}

// s must be the index of a section line. The first match wins when a key is repeated.
int IniFile::Text::FindKey(int s, const std::string &key) const {
  // A section may appear more than once; its keys are searched in file order.
  const std::string &section = lines[static_cast<size_t>(s)].name;
  bool inside = false;
  for (size_t i = static_cast<size_t>(s); i < lines.size(); ++i) {
    const Line &l = lines[i];
    if (l.kind == Line::Section)
      inside = IniNameEquals(l.name, section);
    else if (inside && l.kind == Line::Key && IniNameEquals(l.name, key))
      return static_cast<int>(i);
  }
  return -1;
}

// The value comes back with any quotes still on; callers strip them.
std::optional<std::string> IniFile::Text::Find(const std::string &section, const std::string &key) const {
  int s = FindSection(section);
  if (s < 0)
    return std::nullopt;
  int k = FindKey(s, key);
  if (k < 0)
    return std::nullopt;
  return lines[static_cast<size_t>(k)].value;
}

void IniFile::Text::Set(const std::string &section, const std::string &key, const std::string &value) {
  int s = FindSection(section);
  if (s < 0) {
    // One blank line sets a new section off from what precedes it, unless the file is empty or
    // already ends in a blank line.
    if (!lines.empty() && !Trim(lines.back().text).empty())
      Insert(lines.size(), Line{});
    Line header;
    header.kind = Line::Section;
    header.name = section;
    header.text = "[" + section + "]";
    Insert(lines.size(), std::move(header));
    s = static_cast<int>(lines.size()) - 1;
  }
  int k = FindKey(s, key);
  if (k >= 0) {
    Line &l = lines[static_cast<size_t>(k)];
    l.value = value;
    // The name keeps the file's spelling, while indentation and blanks around the equals sign are
    // dropped.
    l.text = l.name + "=" + value;
    if (EndsLine(l.end))
      l.end = eol;
    return;
  }
  // A new key goes below the last key of the section's first block, ahead of blank lines or
  // comments that trail it; with no keys there, directly below the header.
  size_t at = static_cast<size_t>(s) + 1;
  for (size_t i = at; i < lines.size() && lines[i].kind != Line::Section; ++i)
    if (lines[i].kind == Line::Key)
      at = i + 1;
  Line l;
  l.kind = Line::Key;
  l.name = key;
  l.value = value;
  l.text = key + "=" + value;
  Insert(at, std::move(l));
}

void IniFile::Text::Erase(const std::string &section, const std::string &key) {
  int s = FindSection(section);
  int k = s < 0 ? -1 : FindKey(s, key);
  if (k >= 0)
    Remove(static_cast<size_t>(k));
}

// If the file cannot be read in full, the text stays empty and every read gives its default.
IniFile::IniFile(std::string path) : path_(std::move(path)) {
  std::string bytes;
  if (!ReadWholeFile(path_, bytes))
    return;
  loaded_ = true;
  text_ = Text(std::move(bytes));
}

// The default serves a missing key only; a key with nothing after the equals sign gives an empty
// string.
std::string IniFile::ReadString(const std::string &section, const std::string &key,
                                const std::string &def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto v = text_.Find(section, key);
  return v ? IniStripQuotes(*v) : def;
}

int32_t IniFile::ReadInteger(const std::string &section, const std::string &key, int32_t def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto v = text_.Find(section, key);
  if (!v)
    return def;
  // Trimmed again because quotes may enclose blanks: "' 12 '" reads as 12. Text that is not a
  // number gives the default.
  auto n = IniParseInteger(Trim(IniStripQuotes(*v)));
  return n ? *n : def;
}

bool IniFile::ReadBool(const std::string &section, const std::string &key, bool def) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto v = text_.Find(section, key);
  if (!v)
    return def;
  const std::string t = IniStripQuotes(*v);
  if (t.empty())
    return def;
  // Only the first character counts: "1" and "10" are true, "0", "yes" and "true" are false.
  return t[0] == '1';
}

// The change may run twice, on the memory text and on the file's present text, so it must depend
// only on its argument. It runs under the mutex and must not call this object's locking methods.
// Lines edited in the file by others survive, though the memory copy does not take them up. After
// a failed write the memory copy keeps the new value.
bool IniFile::Change(const std::function<void(Text &)> &change) {
  int error = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    change(text_);
    std::string bytes;
    if (ReadWholeFile(path_, bytes)) {
      Text disk(std::move(bytes));
      const std::string before = disk.Bytes();
      change(disk);
      bytes = disk.Bytes();
      // Nothing to write counts as success, even for a file that is read-only.
      if (bytes == before)
        return true;
      // The rename would pass over a file made read-only; a write in place would not.
      if (::access(path_.c_str(), W_OK) != 0)
        error = errno;
    } else if (errno == ENOENT) {
      // The file is gone, so it is made anew from the whole memory text, not just from the changed
      // key.
      bytes = text_.Bytes();
    } else {
      error = errno;
    }
    // A failed write leaves the old file whole.
    if (error == 0 && !ReplaceFileWith(path_, bytes.data(), bytes.size()))
      error = errno;
  }
  // Said outside the lock: the box may wait for the other thread.
  if (error != 0)
    SayFailedWrite(path_, error);
  return error == 0;
}

bool IniFile::WriteString(const std::string &section, const std::string &key, const std::string &value) {
  const std::string v = QuoteForWrite(value);
  return Change([&](Text &t) { t.Set(section, key, v); });
}

bool IniFile::WriteInteger(const std::string &section, const std::string &key, int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

bool IniFile::WriteBool(const std::string &section, const std::string &key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

bool IniFile::EraseKey(const std::string &section, const std::string &key) {
  return Change([&](Text &t) { t.Erase(section, key); });
}

// All keys go through one Change, so the file is replaced at most once for the whole set. A key
// without a value is erased.
bool IniFile::WriteKeys(const std::string &section,
                        const std::vector<std::pair<std::string, std::optional<std::string>>> &keys) {
  std::vector<std::pair<std::string, std::optional<std::string>>> quoted = keys;
  for (auto &key : quoted)
    if (key.second)
      key.second = QuoteForWrite(*key.second);
  return Change([&](Text &t) {
    for (const auto &[key, value] : quoted) {
      if (value)
        t.Set(section, key, *value);
      else
        t.Erase(section, key);
    }
  });
}

bool IniFile::SectionExists(const std::string &section) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_.FindSection(section) >= 0;
}

bool IniFile::KeyExists(const std::string &section, const std::string &key) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_.Find(section, key).has_value();
}

// A section that appears several times is listed once, in the spelling of its first header.
std::vector<std::string> IniFile::SectionNames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> names;
  for (const Line &l : text_.lines) {
    if (l.kind != Line::Section)
      continue;
    bool seen = false;
    for (const std::string &n : names)
      seen = seen || IniNameEquals(n, l.name);
    if (!seen)
      names.push_back(l.name);
  }
  return names;
}

std::vector<std::string> IniFile::SectionKeys(const std::string &section) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> keys;
  bool inside = false;
  for (const Line &l : text_.lines) {
    if (l.kind == Line::Section) {
      inside = IniNameEquals(l.name, section);
    } else if (inside && l.kind == Line::Key) {
      bool seen = false;
      for (const std::string &n : keys)
        seen = seen || IniNameEquals(n, l.name);
      if (!seen)
        keys.push_back(l.name);
    }
  }
  return keys;
}

// Unlike SectionKeys, a repeated key gives one entry for each line, in file order.
std::vector<std::pair<std::string, std::string>> IniFile::SectionEntries(const std::string &section) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::pair<std::string, std::string>> entries;
  bool inside = false;
  for (const Line &l : text_.lines) {
    if (l.kind == Line::Section)
      inside = IniNameEquals(l.name, section);
    else if (inside && l.kind == Line::Key)
      entries.emplace_back(l.name, IniStripQuotes(l.value));
  }
  return entries;
}
