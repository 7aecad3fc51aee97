#include "window/ini_file.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/text.h"

namespace mj {

namespace {

using Bytes = std::vector<uint8_t>;

constexpr std::size_t kValueMaxBytes = 1023;  // the reader's 1,024-byte buffer less its NUL

// One line of the file: its bytes as stored (without the line end) and, for
// the lines that name a section or a key, the name as compared.
struct Line {
  Bytes raw;
  enum Kind { Other, Section, Key } kind = Other;
  std::string name;  // trimmed, ASCII lower case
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

std::vector<Line> ReadLines(const std::string& path) {
  std::vector<Line> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  const Bytes all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = start;
    while (end < all.size() && all[end] != '\n') ++end;
    std::size_t stop = end;
    if (stop > start && all[stop - 1] == '\r') --stop;
    lines.push_back(Parse(Bytes(all.begin() + static_cast<std::ptrdiff_t>(start),
                                all.begin() + static_cast<std::ptrdiff_t>(stop))));
    start = end + 1;
  }
  return lines;
}

// Written next to the file and renamed over it, so that a failed write never
// leaves half a file behind.
void WriteLines(const std::string& path, const std::vector<Line>& lines) {
  const std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return;
    for (const Line& l : lines) {
      out.write(reinterpret_cast<const char*>(l.raw.data()), static_cast<std::streamsize>(l.raw.size()));
      out.write("\r\n", 2);
    }
    if (!out.flush()) {
      out.close();
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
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

void classIniFile::WriteIniKey(const std::string& strSection, const std::string& strKey,
                               const std::string& strValue) {
  WriteProfile(strSection, strKey, strValue);
}

std::string classIniFile::GetIniKey(const std::string& strSection, const std::string& strKey) const {
  const std::vector<Line> lines = ReadLines(path_);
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
  WriteProfile(SectionName, KeyWord, std::nullopt);
}

void classIniFile::DelIniSec(const std::string& SectionName) { WriteProfile(SectionName, std::nullopt, ""); }

std::string classIniFile::JoinPath(const std::string& directory, const std::string& fileName) {
  std::string dir = directory;
  while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  std::size_t skip = 0;
  while (skip < fileName.size() && (fileName[skip] == '/' || fileName[skip] == '\\')) ++skip;
  return dir + "/" + fileName.substr(skip);
}

void classIniFile::WriteProfile(const std::string& section, const std::optional<std::string>& key,
                                const std::optional<std::string>& value) {
  std::vector<Line> lines = ReadLines(path_);
  const std::size_t header = FindSection(lines, Folded(OneLine(section)));
  const bool haveSection = header < lines.size();
  if (!key) {
    if (!haveSection) return;
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(header),
                lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(lines, header)));
  } else if (!haveSection) {
    if (!value) return;
    lines.push_back(SectionLine(section));
    lines.push_back(KeyLine(*key, *value));
  } else {
    const std::size_t end = SectionEnd(lines, header);
    const std::size_t at = FindKey(lines, header, Folded(OneLine(*key)));
    if (at < end) {
      if (value)
        lines[at] = KeyLine(*key, *value);
      else
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
    } else {
      if (!value) return;
      // After the section's last non-empty line, before any blank lines that
      // separate it from the next section.
      std::size_t insert = end;
      while (insert > header + 1 && lines[insert - 1].kind == Line::Other && plat::Trim(
                 plat::GbkToUtf8(lines[insert - 1].raw.data(), lines[insert - 1].raw.size())).empty())
        --insert;
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), KeyLine(*key, *value));
    }
  }
  WriteLines(path_, lines);
}

}  // namespace mj
