#include "window/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace mj {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kValueMaxBytes = 1023;  // the reader's 1,024-byte buffer less its NUL
constexpr off_t kFileMaxBytes = 1 << 20;      // larger files are not read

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

// Reads the whole file at most once per load. Only a regular file up to
// kFileMaxBytes is read; a directory, a FIFO, a device, a larger file or one
// that fails to read gives no lines, and then no write may replace it either.
// The open never blocks (a FIFO with no writer would hold it for good).
std::optional<Bytes> ReadFileBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Bytes{};  // missing: empty, and may be created
    return std::nullopt;
  }
  struct FdCloser {
    int fd;
    ~FdCloser() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kFileMaxBytes) return std::nullopt;
  Bytes all;
  all.resize(static_cast<std::size_t>(st.st_size));
  std::size_t got = 0;
  while (true) {
    if (got == all.size()) {
      // The file may have grown since the size was taken; read one more block
      // and give up beyond the limit.
      if (all.size() >= static_cast<std::size_t>(kFileMaxBytes)) {
        uint8_t probe;
        const ssize_t n = ::read(fd, &probe, 1);
        if (n == 0) break;
        return std::nullopt;
      }
      all.resize(std::min(all.size() + 4096, static_cast<std::size_t>(kFileMaxBytes)));
    }
    const ssize_t n = ::read(fd, all.data() + got, all.size() - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::nullopt;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  all.resize(got);
  return all;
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

// Written whole to a new file in the same folder, flushed to the disk and
// renamed over the old one, so that a failure or a crash part-way never leaves
// half a file behind: the old file stays whole until the rename.
bool WriteLines(const std::string& path, const std::vector<Line>& lines) {
  struct stat old {};
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  Bytes all;
  for (const Line& l : lines) {
    all.insert(all.end(), l.raw.begin(), l.raw.end());
    all.push_back('\r');
    all.push_back('\n');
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
  ::unlink(temp.c_str());
  return false;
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
// when the file cannot be read (and must therefore not be replaced).
struct classIniFile::Loaded {
  std::optional<std::vector<Line>> lines;
};

void classIniFile::INIFileName(const std::string& New_IniPath) {
  path_ = New_IniPath;
  loaded_.reset();
}

classIniFile::Loaded& classIniFile::Load() const {
  if (!loaded_) {
    loaded_ = std::make_shared<Loaded>();
    if (std::optional<Bytes> all = ReadFileBytes(path_)) loaded_->lines = SplitLines(*all);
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
  if (!loaded.lines) return;  // a file that cannot be read is never replaced
  std::vector<Line> lines = *loaded.lines;
  if (!writes) {
    const std::size_t header = FindSection(lines, Folded(OneLine(section)));
    if (header == lines.size()) return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, header)));
  } else {
    for (const auto& [key, value] : *writes) PutKey(lines, section, key, value);
  }
  if (WriteLines(path_, lines)) loaded.lines = std::move(lines);
}

}  // namespace mj
