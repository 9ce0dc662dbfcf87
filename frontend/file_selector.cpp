#include "frontend/file_selector.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "frontend/text_fonts.h"
#include "frontend/text_screen.h"
#include "machine/frame_end.h"
#include "machine/machine_startup.h"

namespace fs = std::filesystem;

uint8_t FileFilterKind = FilterSnapshots;
std::vector<SelectorEntry> SelectorList;
int SelectorCount = 0;
int SelectorLine = 1;
int SnapshotSelectorLine = 1;
int DiskSelectorLine = 1;
std::map<std::string, std::string> SnapshotDirByDrive;
std::map<std::string, std::string> DiskDirByDrive;
std::vector<std::string> DriveList;
int DriveCount = 0;
std::string SelectorSearchText;
std::string ReturnDirName;

namespace {

// The last three characters of a name, upper-cased.
std::string LastThreeUpper(const std::string &name) {
  std::string e = name.size() >= 3 ? name.substr(name.size() - 3) : name;
  for (char &c : e)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return e;
}

std::string BaseName(const std::string &name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

bool KeyedLess(const std::string &a, const std::string &b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return SortKey(static_cast<uint8_t>(x)) < SortKey(static_cast<uint8_t>(y));
  });
}

bool SameLetters(const std::string &a, const std::string &b) {
  return a.size() == b.size() && CommonPrefixLength(a, b) == static_cast<int>(a.size());
}

std::string Cut(const std::string &text, size_t n) { return text.size() > n ? text.substr(0, n) : text; }

std::string Padded(std::string text, size_t n) {
  text.resize(n, ' ');
  return text;
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string JoinPath(const std::string &folder, const std::string &name) {
  if (!folder.empty() && folder.back() == '/')
    return folder + name;
  return folder + "/" + name;
}

// The mount point of the volume holding the folder ("/" when none is listed).
std::string DriveOf(const std::string &folder) {
  std::string best = "/";
  for (const std::string &m : DriveList) {
    const bool under = m == "/" || folder == m || (folder.size() > m.size() && folder.compare(0, m.size(), m) == 0 &&
                                                   folder[m.size()] == '/');
    if (under && m.size() > best.size())
      best = m;
  }
  return best;
}

// "\040" and the like in /proc/self/mounts.
std::string UnescapeMountPath(const std::string &s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\\' && i + 3 < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 1]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 3), nullptr, 8));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

} // namespace

uint8_t SortKey(uint8_t ch) {
  if (ch == '.')
    return 0;
  if (ch >= 'A' && ch <= 'Z')
    return static_cast<uint8_t>(ch - 'A' + 'a');
  return ch;
}

bool DirEntryBefore(const SelectorEntry &a, const SelectorEntry &b) {
  const bool da = a.Attr & DirAttrDirectory, db = b.Attr & DirAttrDirectory;
  if (da != db)
    return da;
  const std::string ba = BaseName(a.Name), bb = BaseName(b.Name);
  if (KeyedLess(ba, bb))
    return true;
  if (KeyedLess(bb, ba))
    return false;
  if (KeyedLess(a.Name, b.Name))
    return true;
  if (KeyedLess(b.Name, a.Name))
    return false;
  return a.Name < b.Name;
}

bool SelectorKeeps(const SelectorEntry &e) {
  if (e.Attr & DirAttrDirectory)
    return e.Name != ".";
  if (e.Name.size() < 5)
    return false;
  static const char *const Snapshots[] = {"SNA", ".SP", "PRG", "ACH", "SIT", "TAP",
                                          "VOC", "TZX", "PZX", "WAV", "Z80", "SLT"};
  static const char *const Disks[] = {"SCL", "TRD", "ZIP"};
  const std::string e3 = LastThreeUpper(e.Name);
  if (FileFilterKind == FilterDisks)
    return std::find(std::begin(Disks), std::end(Disks), e3) != std::end(Disks);
  return std::find(std::begin(Snapshots), std::end(Snapshots), e3) != std::end(Snapshots);
}

std::vector<SelectorEntry> ListDirectory(const std::string &folder) {
  std::vector<SelectorEntry> out;
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec)
    return out;
  if (WithoutTrailingSlash(folder) != "/")
    out.push_back({"..", DirAttrDirectory, 0, 0});
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec)
      break;
    SelectorEntry e{it->path().filename().string(), 0, 0, 0};
    std::error_code e2;
    if (it->is_directory(e2))
      e.Attr |= DirAttrDirectory;
    else
      e.Size = it->file_size(e2);
    const auto t = it->last_write_time(e2);
    if (!e2)
      e.Time = std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::file_clock::to_sys(t).time_since_epoch())
                   .count();
    out.push_back(std::move(e));
  }
  std::erase_if(out, [](const SelectorEntry &e) { return !SelectorKeeps(e); });
  std::sort(out.begin(), out.end(), DirEntryBefore);
  return out;
}

void FreeSelectorList() {
  SelectorList.clear();
  SelectorCount = 0;
  SelectorLine = 1;
}

void ReadDirectory(const std::string &folder, const std::string &returnName) {
  SelectorList = ListDirectory(folder);
  SelectorCount = static_cast<int>(SelectorList.size());
  if (!returnName.empty())
    for (int i = 0; i < SelectorCount; ++i)
      if (SameLetters(SelectorList[i].Name, returnName)) {
        SelectorLine = i + 1;
        break;
      }
  SelectorLine = std::clamp(SelectorLine, 1, std::max(1, SelectorCount));
}

int CommonPrefixLength(const std::string &a, const std::string &b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() &&
         std::toupper(static_cast<unsigned char>(a[n])) == std::toupper(static_cast<unsigned char>(b[n])))
    ++n;
  return static_cast<int>(n);
}

void SelectorSearch() {
  if (SelectorSearchText.empty())
    return;
  int best = 0;
  for (int i = 0; i < SelectorCount; ++i) {
    const int n = CommonPrefixLength(SelectorSearchText, DisplayName(SelectorList[i].Name));
    if (n > best) {
      best = n;
      SelectorLine = i + 1;
    }
  }
}

std::string DisplayName(const std::string &utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t b = static_cast<uint8_t>(utf8[i]);
    uint32_t cp = 0;
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= utf8.size();
    if (ok) {
      cp = len == 1 ? b : b & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        const uint8_t c = static_cast<uint8_t>(utf8[i + k]);
        ok = ok && (c & 0xC0) == 0x80;
        cp = cp << 6 | (c & 0x3F);
      }
    }
    i += ok ? len : 1;
    char shown = '?';
    if (!ok || (cp < 0x20)) {
    } else if (cp < 0x7F) {
      shown = static_cast<char>(cp);
    } else if (cp >= 0x410 && cp <= 0x44F) {
      shown = static_cast<char>(0xC0 + (cp - 0x410));
    } else if (cp == 0x401) {
      shown = static_cast<char>(0xA8);
    } else if (cp == 0x451) {
      shown = static_cast<char>(0xB8);
    } else {
      // Codes the second font draws as Cyrillic cannot show their own character.
      for (int c = 128; c < 256; ++c)
        if (TextFontUnicode[c] == cp && c < 192 && c != 168 && c != 184) {
          shown = static_cast<char>(c);
          break;
        }
    }
    out += shown;
  }
  return out;
}

void DrawSelectorList(int line) {
  if (SelectorCount == 0)
    return;
  line = std::clamp(line, 1, SelectorCount);
  const int first = std::max(1, line - (SelectorVisibleLines - 1));
  for (int j = 0; j < SelectorVisibleLines && first + j <= SelectorCount; ++j) {
    const SelectorEntry &e = SelectorList[first + j - 1];
    const std::string name = DisplayName(e.Name);
    std::string text;
    uint8_t attr = 0x30;
    if (e.Attr & DirAttrDirectory) {
      text = "[" + Cut(name, 53) + "]";
    } else if (e.Attr & DirAttrTemporary) {
      text = "<" + Cut(name, 53) + ">";
      attr = 0x3C;
    } else {
      text = Cut(name, 55);
    }
    if (first + j == line) {
      PrintAtAlt(5 + j, 13, 0x3E, text);
      RecolorRectAlt(5 + j, 13, 1, 55, 0x2F);
    } else {
      PrintAtAlt(5 + j, 13, attr, text);
    }
  }
}

bool ScanDrives() {
  DriveList.assign(1, "/");
  std::ifstream mounts("/proc/self/mounts");
  std::string line;
  std::vector<std::string> more;
  while (std::getline(mounts, line)) {
    std::istringstream in(line);
    std::string device, point, type;
    in >> device >> point >> type;
    // Volumes on block devices and network shares; the kernel's own file systems are left out.
    const bool network = type == "nfs" || type == "nfs4" || type == "cifs" || type == "smb3" ||
                         type.rfind("fuse.", 0) == 0 || type == "9p";
    if (device.rfind("/dev/", 0) != 0 && !network)
      continue;
    point = UnescapeMountPath(point);
    std::error_code ec;
    if (point != "/" && fs::is_directory(point, ec))
      more.push_back(point);
  }
  std::sort(more.begin(), more.end());
  more.erase(std::unique(more.begin(), more.end()), more.end());
  DriveList.insert(DriveList.end(), more.begin(), more.end());
  DriveCount = static_cast<int>(DriveList.size());
  return mounts.is_open();
}

int CurrentDriveNumber(const std::string &folder) {
  const std::string d = DriveOf(folder);
  for (int i = 0; i < DriveCount; ++i)
    if (DriveList[i] == d)
      return i + 1;
  return 1;
}

uint8_t DriveMenu(const std::string &folder) {
  ScanDrives();
  uint8_t saved[TextScreenBytes];
  SaveTextScreen(saved);
  constexpr int MaxShown = 19; // rows 5-23
  size_t longest = 3;
  for (const std::string &d : DriveList)
    longest = std::max(longest, DisplayName(d).size());
  const int width = static_cast<int>(std::min<size_t>(longest + 2, 60));
  const int shown = std::min(DriveCount, MaxShown);
  int cursor = CurrentDriveNumber(folder);
  uint8_t result = 255;
  for (;;) {
    DrawFrameBox(5, 7, shown, width, 0x7F, 2, ' ');
    const int first = std::max(1, cursor - (MaxShown - 1));
    for (int j = 0; j < shown; ++j) {
      FillTextRect(5 + j, 7, 1, width, 0x70, ' ');
      PrintAtAlt(5 + j, 8, 0x70, Cut(DisplayName(DriveList[first + j - 1]), width - 2));
      if (first + j == cursor)
        RecolorRectAlt(5 + j, 7, 1, width, 0x1F);
    }
    PresentMenuScreen();
    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    if (!ext && key == 0x0D) {
      result = static_cast<uint8_t>(std::min(cursor, 254));
      break;
    }
    if (!ext && key == 0x1B)
      break;
    if (!ext)
      continue;
    if (key == 0x47)
      cursor = 1;
    else if (key == 0x4F)
      cursor = DriveCount;
    else if (key == 0x48)
      cursor--;
    else if (key == 0x50)
      cursor++;
    else if (key == 0x49)
      cursor -= 5;
    else if (key == 0x51)
      cursor += 5;
    cursor = std::clamp(cursor, 1, std::max(1, DriveCount));
  }
  RestoreTextScreen(saved);
  return result;
}

void FileSelector(int mode) {
  std::string &folder = mode == 1 ? SnapshotSelectorDir : DiskSelectorDir;
  auto &byDrive = mode == 1 ? SnapshotDirByDrive : DiskDirByDrive;
  int &remembered = mode == 1 ? SnapshotSelectorLine : DiskSelectorLine;
  if (folder.empty()) {
    std::error_code ec;
    folder = fs::current_path(ec).string();
  }
  folder = WithoutTrailingSlash(folder);
  if (DriveList.empty())
    ScanDrives();

  uint8_t saved[TextScreenBytes];
  SaveTextScreen(saved);
  if (mode == 3) {
    MenuBackground();
  } else {
    FillTextRect(24, 1, 2, 80, 0x20, ' ');
  }
  DrawFrameBox(5, 12, 17, 57, 0x7F, 2, ' ');
  DrawShadow(5, 12, 17, 57);
  SelectorSearchText.clear();
  SelectorLine = remembered;
  ReadDirectory(folder, "");

  for (;;) {
    std::string &driveDir = byDrive[DriveOf(folder)];
    if (driveDir.empty())
      driveDir = folder;
    FillTextRect(5, 13, SelectorVisibleLines, 55, 0x3E, ' ');
    DrawSelectorList(SelectorLine);
    PrintAtAlt(19, 12, 0x70, Padded("FAST: " + SelectorSearchText + '\x16', 55));
    PrintAtAlt(20, 12, 0x13, Padded(Cut(DisplayName(folder), 55), 55));
    const std::string current = SelectorCount ? SelectorList[SelectorLine - 1].Name : std::string();
    PrintAtAlt(21, 12, 0x13, Padded(Cut(DisplayName(current), 55), 55));
    PresentMenuScreen();

    uint8_t ext;
    const uint8_t key = ReadMenuKey(ext);
    ClearHostKeys();
    const int count = std::max(1, SelectorCount);
    if (ext) {
      switch (key) {
      case 0x48: SelectorLine = std::clamp(SelectorLine - 1, 1, count); break;
      case 0x50: SelectorLine = std::clamp(SelectorLine + 1, 1, count); break;
      case 0x49: SelectorLine = std::clamp(SelectorLine - SelectorVisibleLines, 1, count); break;
      case 0x51: SelectorLine = std::clamp(SelectorLine + SelectorVisibleLines, 1, count); break;
      case 0x47: SelectorLine = 1; break;
      case 0x4F: SelectorLine = count; break;
      case 0x20: { // Alt+D
        const int before = CurrentDriveNumber(folder);
        const uint8_t pick = DriveMenu(folder);
        if (pick != 255 && pick != before && pick <= DriveCount) {
          SelectorSearchText.clear();
          const std::string drive = DriveList[pick - 1];
          std::error_code ec;
          const std::string &last = byDrive[drive];
          folder = !last.empty() && fs::is_directory(last, ec) ? last : drive;
          SelectorLine = 1;
          ReadDirectory(folder, "");
        }
        break;
      }
      case 0x53: // Delete
        if (SelectorCount && !(SelectorList[SelectorLine - 1].Attr & DirAttrDirectory) && ConfirmDelete()) {
          std::error_code ec;
          fs::remove(JoinPath(folder, SelectorList[SelectorLine - 1].Name), ec);
          ReadDirectory(folder, "");
        }
        break;
      default: break;
      }
      continue;
    }
    if (key == 0x1B)
      break;
    if (key == 0x0D) {
      if (!SelectorCount)
        continue;
      const SelectorEntry e = SelectorList[SelectorLine - 1];
      if (e.Attr & DirAttrDirectory) {
        SelectorSearchText.clear();
        std::string back;
        if (e.Name == "..") {
          back = ReturnDirName = fs::path(folder).filename().string();
          folder = WithoutTrailingSlash(fs::path(folder).parent_path().string());
          if (folder.empty())
            folder = "/";
        } else {
          folder = JoinPath(folder, e.Name);
        }
        byDrive[DriveOf(folder)] = folder;
        SelectorLine = 1;
        ReadDirectory(folder, back);
        continue;
      }
      if (e.Attr & DirAttrTemporary) {
        ReadDirectory(folder, "");
        continue;
      }
      PendingFile = JoinPath(folder, e.Name);
      FileExtUpper = LastThreeUpper(e.Name);
      break;
    }
    if (!SelectorCount)
      continue;
    if (key == 0x08) {
      if (!SelectorSearchText.empty())
        SelectorSearchText.pop_back();
      SelectorSearch();
    } else if (key >= 32 && SelectorSearchText.size() < SelectorSearchMax) {
      SelectorSearchText += static_cast<char>(key);
      SelectorSearch();
    }
  }
  remembered = SelectorLine;
  FreeSelectorList();
  RestoreTextScreen(saved);
}
