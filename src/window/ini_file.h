// classIniFile: one INI file at a time, with the Windows profile-string rules the
// callers rely on. Section and key names match without regard to ASCII case and
// surrounding blanks, the first match wins, a value is everything after the first
// "=" with its surrounding blanks removed, and a missing file, section or key
// reads as "". The file is stored in GBK with CRLF line ends, as the other
// programs that share these files expect; text passes through GBK both ways.
//
// An instance reads its file once, when first needed after the path is set, and
// only a regular file: anything else (a directory, a FIFO, a device, a read
// error) reads as empty values and is never replaced by a write. A regular file
// is read whole up to kIniFileMaxBytes, far beyond any real history; the class
// never writes a larger one. A file past the bound reads as empty, and the next
// write keeps it aside under the first free name "<file>.1", "<file>.2", ...
// and starts a new file (a write that would take the file past the bound does
// the same). Every write goes to a new file that is renamed over the old one,
// so the file on disk is always either the old or the new whole file; through
// a symbolic link it replaces the link's target the same way, but only a
// regular file of the running user's (or a missing one) in a folder nobody
// else may write to. Every write that is refused or fails, and every file
// kept aside, is said in one line on standard error.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mj {

// The largest file the class reads or writes: 16 MiB, some 7,000 hands of the
// hand history at one table.
inline constexpr std::size_t kIniFileMaxBytes = std::size_t{16} << 20;

class classIniFile {
 public:
  // Writes the value under the key: in place when the key exists, else as the
  // last key of its section, else in a new section at the end of the file (the
  // file is created when missing). A line break or NUL in a name or value is
  // written as a blank, so that a value can never add lines of its own. A write
  // that cannot be done is lost (and said on standard error).
  void WriteIniKey(const std::string& strSection, const std::string& strKey, const std::string& strValue);
  // Several keys of one section, in order, in one write of the file: either all
  // of them land or none.
  using KeyValues = std::vector<std::pair<std::string, std::string>>;
  void WriteIniKeys(const std::string& strSection, const KeyValues& keys);
  // The key's value, at most 1,023 bytes of GBK, trimmed of blanks; "" when the
  // file, the section or the key is missing.
  std::string GetIniKey(const std::string& strSection, const std::string& strKey) const;
  void INIFileName(const std::string& New_IniPath);
  const std::string& INIFileName() const { return path_; }
  // Deletes one key, or a whole section with its keys.
  void DelIniKey(const std::string& SectionName, const std::string& KeyWord);
  void DelIniSec(const std::string& SectionName);

  // Directory and file name with exactly one separator between them.
  static std::string JoinPath(const std::string& directory, const std::string& fileName);

 private:
  struct Loaded;
  Loaded& Load() const;
  // The profile writes: no list deletes the section, no value deletes the key.
  using Writes = std::vector<std::pair<std::string, std::optional<std::string>>>;
  void WriteProfile(const std::string& section, const std::optional<Writes>& writes);
  std::string path_;
  mutable std::shared_ptr<Loaded> loaded_;
};

}  // namespace mj
