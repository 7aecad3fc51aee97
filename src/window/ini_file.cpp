#include "window/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace mj {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kValueMaxBytes = 1023;  // the reader's 1,024-byte buffer less its NUL
constexpr int kMaxLinkHops = 40;              // as the kernel allows

// One line of the file: its bytes as stored (without the line end) and, for
// the lines that name a section or a key, the name as compared.
struct Line {
  Bytes raw;
  enum Kind { Other, Section, Key } kind = Other;
  std::string name;    // trimmed, ASCII lower case
  std::size_t eq = 0;  // Key: offset of the first "=" in raw, or raw.size() when none
};

bool IsBlank(uint8_t b) { return b == ' ' || b == '\t'; }

std::string Folded(const std::string& utf8) { return plat::LowerAscii(plat::Trim(utf8)); }

// A blank and an "=" never occur as the second byte of a double-byte
// character, so they can be found in the stored bytes directly.
Line Parse(Bytes raw) {
  Line line;
  line.raw = std::move(raw);
  const std::string text = plat::GbkToUtf8(line.raw.data(), line.raw.size());
  const std::string trimmed = plat::Trim(text);
  if (trimmed.empty()) return line;
  if (trimmed.front() == '[') {
    const std::size_t close = trimmed.find(']');
    if (close != std::string::npos) {
      line.kind = Line::Section;
      line.name = Folded(trimmed.substr(1, close - 1));
      return line;
    }
  }
  std::size_t eq = 0;
  while (eq < line.raw.size() && line.raw[eq] != '=') ++eq;
  line.kind = Line::Key;
  line.eq = eq;
  line.name = Folded(plat::GbkToUtf8(line.raw.data(), eq));
  return line;
}

// What a read found: the file's bytes, or why there are none.
struct FileRead {
  enum Status {
    Read,       // bytes holds the whole file (empty for a missing one)
    Refused,    // not a regular file, or unreadable: never replaced
    PastBound,  // a regular file larger than kIniFileMaxBytes
  } status = Read;
  Bytes bytes;
};

// Reads the whole file at most once per load. A regular file is read whole up
// to kIniFileMaxBytes, its size taken from the file before reading; a
// directory, a FIFO, a device or a file that fails to read is refused. The
// open never blocks (a FIFO with no writer would hold it for good).
FileRead ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};  // missing: empty, and may be created
    return {FileRead::Refused, {}};
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {FileRead::Refused, {}};
  if (st.st_size > static_cast<off_t>(kIniFileMaxBytes)) return {FileRead::PastBound, {}};
  FileRead read;
  Bytes& all = read.bytes;
  all.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (true) {
    if (got == all.size()) {
      // The file may have grown since the size was taken: read on in blocks,
      // up to the bound.
      if (all.size() >= kIniFileMaxBytes) {
        uint8_t probe;
        const ssize_t n = ::read(fd, &probe, 1);
        if (n == 0) break;
        return {n > 0 ? FileRead::PastBound : FileRead::Refused, {}};
      }
      all.resize(std::min(all.size() + 4096, kIniFileMaxBytes));
    }
    const ssize_t n = ::read(fd, all.data() + got, all.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return {FileRead::Refused, {}};
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  all.resize(got);
  return read;
}

std::vector<Line> SplitLines(const Bytes& all) {
  std::vector<Line> lines;
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = start;
    while (end < all.size() && all[end] != '\n') ++end;
    std::size_t stop = end;
    if (stop > start && all[stop - 1] == '\r') --stop;
    lines.push_back(Parse(
        Bytes(all.begin() + static_cast<std::ptrdiff_t>(start), all.begin() + static_cast<std::ptrdiff_t>(stop))));
    start = end + 1;
  }
  return lines;
}

Bytes Serialized(const std::vector<Line>& lines) {
  Bytes all;
  for (const Line& l : lines) {
    all.insert(all.end(), l.raw.begin(), l.raw.end());
    all.push_back('\r');
    all.push_back('\n');
  }
  return all;
}

// Written whole to a new file in the same folder, flushed to the disk and
// renamed over the old one, so that a failure or a crash part-way never leaves
// half a file behind: the old file stays whole until the rename.
bool WriteBytes(const std::string& path, const Bytes& all) {
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t put = 0;
  bool ok = true;
  while (put < all.size()) {
    const ssize_t n = ::write(fd, all.data() + put, all.size() - put);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    put += static_cast<std::size_t>(n);
  }
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (ok && ::rename(temp.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(temp.c_str());
  errno = error;
  return false;
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Where a write of path lands: path itself, or, when path is a symbolic link,
// the file the link leads to (followed through further links; it may be
// missing). A link is written through only when that cannot touch anybody
// else's file: the target a regular file of the running user (or missing), in
// a folder of that user's that nobody else may write to, so that nobody else
// can swap the target between the check and the rename either. Otherwise
// nullopt, with one line on standard error.
std::optional<std::string> WriteTarget(const std::string& path) {
  std::string at = path;
  struct stat st {};
  bool exists = false;
  for (int hops = 0;; ++hops) {
    if (::lstat(at.c_str(), &st) != 0) break;  // missing (or unreachable: the write fails later)
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      break;
    }
    if (hops == kMaxLinkHops) {
      std::fprintf(stderr, "ini file: %s not written: too many links\n", path.c_str());
      return std::nullopt;
    }
    std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) {
      std::fprintf(stderr, "ini file: %s not written: its link cannot be read\n", path.c_str());
      return std::nullopt;
    }
    to.resize(static_cast<std::size_t>(n));
    at = to.front() == '/' ? to : FolderOf(at) + "/" + to;
  }
  if (at == path) return path;  // no link: the file itself

  const uid_t me = ::geteuid();
  char* real = ::realpath(FolderOf(at).c_str(), nullptr);
  std::string folder = real ? real : "";
  std::free(real);
  struct stat dir {};
  const bool folderSafe = !folder.empty() && ::stat(folder.c_str(), &dir) == 0 && S_ISDIR(dir.st_mode) &&
                          dir.st_uid == me && (dir.st_mode & (S_IWGRP | S_IWOTH)) == 0;
  const bool targetSafe = !exists || (S_ISREG(st.st_mode) && st.st_uid == me);
  if (!folderSafe || !targetSafe) {
    std::fprintf(stderr,
                 "ini file: %s not written: it links to %s, which is not a file of this user's in a folder "
                 "only this user may write to\n",
                 path.c_str(), at.c_str());
    return std::nullopt;
  }
  return (folder == "/" ? "" : folder) + "/" + NameOf(at);
}

// Renames the file at path to the first free name path.1, path.2, ...
// (nothing is replaced); the new name, or "" when it could not be moved.
std::string SetAside(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = path + "." + std::to_string(n);
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
    if (errno != EEXIST) break;
  }
  return {};
}

// Line breaks and NULs would end the line early and let the rest pose as
// further keys or sections: they become blanks.
std::string OneLine(const std::string& text) {
  std::string out = text;
  for (char& c : out)
    if (c == '\r' || c == '\n' || c == '\0') c = ' ';
  return out;
}

Bytes Encoded(const std::string& text) { return plat::Utf8ToGbk(OneLine(text)); }

// Index of the section's header line, or lines.size().
std::size_t FindSection(const std::vector<Line>& lines, const std::string& folded) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].kind == Line::Section && lines[i].name == folded) return i;
  return lines.size();
}

// One past the last line of the section that starts at header.
std::size_t SectionEnd(const std::vector<Line>& lines, std::size_t header) {
  std::size_t i = header + 1;
  while (i < lines.size() && lines[i].kind != Line::Section) ++i;
  return i;
}

std::size_t FindKey(const std::vector<Line>& lines, std::size_t header, const std::string& folded) {
  const std::size_t end = SectionEnd(lines, header);
  for (std::size_t i = header + 1; i < end; ++i)
    if (lines[i].kind == Line::Key && lines[i].name == folded) return i;
  return end;
}

Line KeyLine(const std::string& key, const std::string& value) {
  Bytes raw = Encoded(plat::Trim(key));
  raw.push_back('=');
  const Bytes v = Encoded(value);
  raw.insert(raw.end(), v.begin(), v.end());
  return Parse(std::move(raw));
}

Line SectionLine(const std::string& section) {
  Bytes raw{'['};
  const Bytes s = Encoded(plat::Trim(section));
  raw.insert(raw.end(), s.begin(), s.end());
  raw.push_back(']');
  return Parse(std::move(raw));
}

}  // namespace

// The file's lines as read when first needed after the path was set; nullopt
// when the file cannot be read (and must therefore not be replaced). A file
// past the bound reads as empty; the first write keeps it aside and starts a
// new one.
struct classIniFile::Loaded {
  std::optional<std::vector<Line>> lines;
  bool pastBound = false;
};

void classIniFile::INIFileName(const std::string& New_IniPath) {
  path_ = New_IniPath;
  loaded_.reset();
}

classIniFile::Loaded& classIniFile::Load() const {
  if (!loaded_) {
    loaded_ = std::make_shared<Loaded>();
    FileRead read = ReadFileBytes(path_);
    if (read.status == FileRead::Read) loaded_->lines = SplitLines(read.bytes);
    if (read.status == FileRead::PastBound) {
      loaded_->lines.emplace();
      loaded_->pastBound = true;
    }
  }
  return *loaded_;
}

void classIniFile::WriteIniKey(const std::string& strSection, const std::string& strKey, const std::string& strValue) {
  WriteProfile(strSection, Writes{{strKey, strValue}});
}

void classIniFile::WriteIniKeys(const std::string& strSection, const KeyValues& keys) {
  std::vector<std::pair<std::string, std::optional<std::string>>> writes;
  writes.reserve(keys.size());
  for (const auto& [key, value] : keys) writes.emplace_back(key, value);
  WriteProfile(strSection, writes);
}

std::string classIniFile::GetIniKey(const std::string& strSection, const std::string& strKey) const {
  const Loaded& loaded = Load();
  if (!loaded.lines) return "";
  const std::vector<Line>& lines = *loaded.lines;
  const std::size_t header = FindSection(lines, Folded(OneLine(strSection)));
  if (header == lines.size()) return "";
  const std::size_t at = FindKey(lines, header, Folded(OneLine(strKey)));
  if (at == SectionEnd(lines, header)) return "";
  const Bytes& raw = lines[at].raw;
  std::size_t b = lines[at].eq < raw.size() ? lines[at].eq + 1 : raw.size();
  std::size_t e = raw.size();
  while (b < e && IsBlank(raw[b])) ++b;
  while (e > b && IsBlank(raw[e - 1])) --e;
  if (e - b > kValueMaxBytes) e = b + kValueMaxBytes;
  // A double-byte character cut in half by the limit is dropped.
  const std::string value = plat::Trim(plat::GbkToUtf8(raw.data() + b, e - b));
  std::string out;
  for (char c : value)
    if (c != '\0') out += c;
  return out;
}

void classIniFile::DelIniKey(const std::string& SectionName, const std::string& KeyWord) {
  WriteProfile(SectionName, Writes{{KeyWord, std::nullopt}});
}

void classIniFile::DelIniSec(const std::string& SectionName) { WriteProfile(SectionName, std::nullopt); }

std::string classIniFile::JoinPath(const std::string& directory, const std::string& fileName) {
  std::string dir = directory;
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  std::size_t skip = 0;
  while (skip < fileName.size() && (fileName[skip] == '/' || fileName[skip] == '\\')) ++skip;
  return dir + "/" + fileName.substr(skip);
}

namespace {

void PutKey(std::vector<Line>& lines, const std::string& section, const std::string& key,
            const std::optional<std::string>& value) {
  const std::size_t header = FindSection(lines, Folded(OneLine(section)));
  if (header == lines.size()) {
    if (!value) return;
    lines.push_back(SectionLine(section));
    lines.push_back(KeyLine(key, *value));
    return;
  }
  const std::size_t end = SectionEnd(lines, header);
  const std::size_t at = FindKey(lines, header, Folded(OneLine(key)));
  if (at < end) {
    if (value)
      lines[at] = KeyLine(key, *value);
    else
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    return;
  }
  if (!value) return;
  // After the section's last non-empty line, before any blank lines that
  // separate it from the next section.
  std::size_t insert = end;
  while (insert > header + 1 && lines[insert - 1].kind == Line::Other &&
         plat::Trim(plat::GbkToUtf8(lines[insert - 1].raw.data(), lines[insert - 1].raw.size())).empty())
    --insert;
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), KeyLine(key, *value));
}

}  // namespace

void classIniFile::WriteProfile(const std::string& section, const std::optional<Writes>& writes) {
  Loaded& loaded = Load();
  if (!loaded.lines) {
    std::fprintf(stderr, "ini file: %s not written: it is not a regular file that can be read\n", path_.c_str());
    return;  // a file that cannot be read is never replaced
  }
  auto apply = [&](std::vector<Line> lines) {
    if (!writes) {
      const std::size_t header = FindSection(lines, Folded(OneLine(section)));
      if (header < lines.size())
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                    lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, header)));
    } else {
      for (const auto& [key, value] : *writes) PutKey(lines, section, key, value);
    }
    return lines;
  };
  std::vector<Line> lines = apply(*loaded.lines);
  Bytes all = Serialized(lines);
  // Never a file the reader would refuse: the old file is kept aside whole
  // and a new one started with this write.
  bool startAnew = loaded.pastBound;
  if (!startAnew && all.size() > kIniFileMaxBytes) {
    lines = apply({});
    all = Serialized(lines);
    startAnew = true;
  }
  if (all.size() > kIniFileMaxBytes) {
    std::fprintf(stderr, "ini file: %s not written: the write alone is past %zu bytes\n", path_.c_str(),
                 kIniFileMaxBytes);
    return;
  }
  const std::optional<std::string> target = WriteTarget(path_);
  if (!target) return;
  if (startAnew) {
    struct stat st {};
    if (::lstat(target->c_str(), &st) == 0) {
      const std::string aside = SetAside(*target);
      if (aside.empty()) {
        std::fprintf(stderr, "ini file: %s not written: it is past %zu bytes and cannot be kept aside\n", path_.c_str(),
                     kIniFileMaxBytes);
        return;
      }
      std::fprintf(stderr, "ini file: %s is past %zu bytes; kept as %s, a new one started\n", target->c_str(),
                   kIniFileMaxBytes, aside.c_str());
    }
  }
  if (!WriteBytes(*target, all)) {
    std::fprintf(stderr, "ini file: %s not written: %s\n", path_.c_str(), std::strerror(errno));
    return;
  }
  loaded.lines = std::move(lines);
  loaded.pastBound = false;
}

}  // namespace mj
