// The INI file class against the profile rules on real files in a temporary folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/text.h"
#include "window/ini_file.h"

namespace {

namespace fs = std::filesystem;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int serial = 0;
    dir_ = fs::temp_directory_path() / ("mj-ini-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(dir_);
    path_ = (dir_ / "test.ini").string();
    ini.INIFileName(path_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Writes the file from UTF-8 text, as GBK; "\n" in the text becomes CRLF.
  void WriteFile(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (uint8_t b : plat::Utf8ToGbk(text)) {
      if (b == '\n') bytes.push_back('\r');
      bytes.push_back(b);
    }
    std::ofstream(path_, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::vector<uint8_t> RawFile() const {
    std::ifstream in(path_, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The file decoded from GBK, with CRLF shown as "\n" (a bare LF shows as "<LF>").
  std::string FileText() const {
    const std::vector<uint8_t> raw = RawFile();
    std::string out;
    std::vector<uint8_t> line;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') {
        out += plat::GbkToUtf8(line.data(), line.size()) + "\n";
        line.clear();
        ++i;
      } else if (raw[i] == '\n') {
        out += plat::GbkToUtf8(line.data(), line.size()) + "<LF>";
        line.clear();
      } else {
        line.push_back(raw[i]);
      }
    }
    return out + plat::GbkToUtf8(line.data(), line.size());
  }

  fs::path dir_;
  std::string path_;
  mj::classIniFile ini;
};

TEST_F(IniFileTest, ReadsByTheProfileRules) {
  WriteFile(
      "; comment\n"
      "[Phrase1]\n"
      "num=3\n"
      "  1  =   你好，大家好   \n"
      "2=a=b\n"
      "NUM=9\n"
      "empty=\n"
      "[ Second ]\n"
      "Key=second\n"
      "[phrase1]\n"
      "late=never seen\n");
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"Phrase1", "num", "3"},
      {"PHRASE1", "Num", "3"},                // names without case; the first of two keys wins
      {"  Phrase1 ", " 1 ", "你好，大家好"},  // names and value trimmed
      {"Phrase1", "2", "a=b"},                // everything after the first "="
      {"Phrase1", "empty", ""},
      {"Phrase1", "late", ""},      // the first of two sections wins
      {"second", "key", "second"},  // blanks inside the brackets do not count
      {"Phrase1", "missing", ""},
      {"Nowhere", "num", ""},
      {"Phrase1", "Key", ""},  // a key of another section
  };
  for (const Case& c : cases) EXPECT_EQ(ini.GetIniKey(c.section, c.key), c.want) << c.section << "/" << c.key;
}

TEST_F(IniFileTest, MissingFileReadsEmptyAndIsNotCreatedByReading) {
  EXPECT_EQ(ini.GetIniKey("Phrase1", "num"), "");
  EXPECT_FALSE(fs::exists(path_));
  ini.INIFileName((dir_ / "no" / "such" / "dir.ini").string());
  EXPECT_EQ(ini.GetIniKey("a", "b"), "");
  ini.WriteIniKey("a", "b", "c");  // cannot be written: lost without notice
  EXPECT_EQ(ini.GetIniKey("a", "b"), "");
}

TEST_F(IniFileTest, LongValuesAreCutTo1023Bytes) {
  WriteFile("[s]\nlong=" + std::string(1024, 'x') + "\nwide=" + std::string(1022, 'y') + "中z\n");
  EXPECT_EQ(ini.GetIniKey("s", "long"), std::string(1023, 'x'));
  // The limit falls inside the double-byte character: it is dropped whole.
  EXPECT_EQ(ini.GetIniKey("s", "wide"), std::string(1022, 'y'));
}

TEST_F(IniFileTest, WritingReplacesInPlaceAppendsToTheSectionOrTheFile) {
  WriteFile("[a]\nk1=1\nK2=2\nk3=3\n\n[b]\nx=1\n");
  ini.WriteIniKey("A", "k2", "二");    // in place, order kept
  ini.WriteIniKey("a", "k4", "4");     // last key of its section, before the blank line
  ini.WriteIniKey("c", "new", " v ");  // new section at the end
  EXPECT_EQ(FileText(), "[a]\nk1=1\nk2=二\nk3=3\nk4=4\n\n[b]\nx=1\n[c]\nnew= v \n");
  EXPECT_EQ(ini.GetIniKey("c", "new"), "v");
  EXPECT_EQ(ini.GetIniKey("a", "k2"), "二");
}

TEST_F(IniFileTest, WritingCreatesAMissingFileInGbkWithCrlf) {
  ini.WriteIniKey("历史", "名字", "张三");
  const std::vector<uint8_t> raw = RawFile();
  std::vector<uint8_t> want = {'['};
  for (uint8_t b : plat::Utf8ToGbk("历史")) want.push_back(b);
  want.insert(want.end(), {']', '\r', '\n'});
  for (uint8_t b : plat::Utf8ToGbk("名字=张三")) want.push_back(b);
  want.insert(want.end(), {'\r', '\n'});
  EXPECT_EQ(raw, want);
  EXPECT_EQ(ini.GetIniKey("历史", "名字"), "张三");
}

TEST_F(IniFileTest, LineBreaksAndNulsInAValueCannotForgeKeysOrSections) {
  ini.WriteIniKey("s", "name", std::string("bob\r\n[admin]\nlevel=9") + '\0' + "x");
  EXPECT_EQ(FileText(), std::string("[s]\nname=bob  [admin] level=9 x\n"));
  EXPECT_EQ(ini.GetIniKey("admin", "level"), "");
  EXPECT_EQ(ini.GetIniKey("s", "level"), "");
  EXPECT_EQ(ini.GetIniKey("s", "name"), "bob  [admin] level=9 x");
}

TEST_F(IniFileTest, DeletingAKeyOrASection) {
  WriteFile("[a]\nk1=1\nk2=2\n[b]\nx=1\n[c]\ny=2\n");
  ini.DelIniKey("a", "K1");
  ini.DelIniSec("B");
  ini.DelIniKey("a", "missing");
  ini.DelIniSec("missing");
  EXPECT_EQ(FileText(), "[a]\nk2=2\n[c]\ny=2\n");
}

// Only a regular file is read; anything else reads as empty values without
// blocking and is never replaced by a write, which says so.
TEST_F(IniFileTest, ANonRegularFileReadsEmptyWithoutBlockingAndIsNotReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
      {"a FIFO with no writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir_ / "odd.ini").string();
    fs::remove_all(path);
    c.make(path);
    const auto kind = fs::symlink_status(path).type();
    mj::classIniFile odd;
    odd.INIFileName(path);
    EXPECT_EQ(odd.GetIniKey("s", "k"), "");
    testing::internal::CaptureStderr();
    odd.WriteIniKey("s", "k", "new");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(odd.GetIniKey("s", "k"), "");
    EXPECT_EQ(fs::symlink_status(path).type(), kind) << "the odd file was replaced";
    EXPECT_NE(err.find(path + " not written"), std::string::npos) << err;
    fs::remove_all(path);
  }
}

// The files the class writes grow past 1 MiB (a hand history of some 450
// hands): they are read back whole, up to a bound no real history reaches.
TEST_F(IniFileTest, FilesOfSeveralMegabytesAreReadAndWrittenWhole) {
  struct Case {
    const char* what;
    std::size_t before;  // bytes of the file before the write
  };
  const Case cases[] = {
      {"a write crossing 1 MiB", (std::size_t{1} << 20) - 500},
      {"a file of 6 MB", std::size_t{6} << 20},
  };
  const std::string value(1000, 'v');
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    int sections = 0;
    while (text.size() < c.before) text += "[s" + std::to_string(++sections) + "]\nk=" + value + "\n";
    WriteFile(text);
    ini.INIFileName(path_);
    EXPECT_EQ(ini.GetIniKey("s" + std::to_string(sections), "k"), value) << "read whole";
    ini.WriteIniKeys("new", {{"a", value}, {"b", value}});
    EXPECT_GT(fs::file_size(path_), std::max(c.before, std::size_t{1} << 20));
    mj::classIniFile fresh;
    fresh.INIFileName(path_);
    EXPECT_EQ(fresh.GetIniKey("new", "b"), value);
    for (int k : {1, sections / 2, sections}) EXPECT_EQ(fresh.GetIniKey("s" + std::to_string(k), "k"), value) << k;
  }
}

// A file past the bound is never read nor written. The next write keeps it
// aside under the first free name, whole, and starts a new file; so does a
// write that would take the file past the bound. One line says so.
TEST_F(IniFileTest, AFilePastTheBoundIsKeptAsideAndANewOneStarted) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool readsEmpty;
  };
  const Case cases[] = {
      {"a sparse file one byte past the bound",
       [](const std::string& p) {
         { std::ofstream(p) << "[s]\r\nk=v\r\n"; }
         fs::resize_file(p, mj::kIniFileMaxBytes + 1);
       },
       true},
      {"a file the write would take past the bound",
       [](const std::string& p) {
         std::ofstream(p, std::ios::binary)
             << "[s]\r\nk=v\r\nbig=" << std::string(mj::kIniFileMaxBytes - 100, 'x') << "\r\n";
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    c.make(path_);
    const auto size = fs::file_size(path_);
    { std::ofstream(path_ + ".1") << "an older one"; }
    ini.INIFileName(path_);
    EXPECT_EQ(ini.GetIniKey("s", "k"), c.readsEmpty ? "" : "v");
    testing::internal::CaptureStderr();
    ini.WriteIniKey("t", "new", std::string(200, 'n'));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(fs::file_size(path_ + ".2"), size) << "kept aside whole";
    EXPECT_EQ(fs::file_size(path_ + ".1"), 12u) << "nothing replaced";
    EXPECT_EQ(FileText(), "[t]\nnew=" + std::string(200, 'n') + "\n");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("kept as " + path_ + ".2"), std::string::npos) << err;
    mj::classIniFile fresh;
    fresh.INIFileName(path_);
    EXPECT_EQ(fresh.GetIniKey("t", "new"), std::string(200, 'n'));
  }
  // A single write past the bound is not written at all.
  testing::internal::CaptureStderr();
  ini.WriteIniKey("t", "huge", std::string(mj::kIniFileMaxBytes, 'h'));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not written"), std::string::npos);
  EXPECT_FALSE(fs::exists(path_ + ".3"));
  EXPECT_EQ(FileText(), "[t]\nnew=" + std::string(200, 'n') + "\n");
}

// Through a symbolic link the link's target is replaced, by a new file in the
// target's folder renamed over it, and only where nobody else's file can be
// touched; otherwise nothing is written and one line says so.
TEST_F(IniFileTest, WritingThroughALinkReplacesItsTargetWhereThatIsSafe) {
  const fs::path own = dir_ / "own";
  const fs::path open = dir_ / "open";
  fs::create_directories(own);
  fs::create_directories(open);
  fs::permissions(own, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
  fs::permissions(open, fs::perms::all);
  struct Case {
    const char* what;
    fs::path target;      // where the link leads
    const char* content;  // the target's content before, nullptr: missing
    bool written;
    bool otherUser = false;  // the target belongs to another user
  };
  const Case cases[] = {
      {"a link to the user's own file", own / "info.qr", "[old]\r\nk=1\r\n", true},
      {"a dangling link into the user's own folder", own / "missing.qr", nullptr, true},
      {"a link into a folder others can write", open / "info.qr", "[old]\r\nk=1\r\n", false},
      {"a dangling link into a folder others can write", open / "missing.qr", nullptr, false},
      {"a link to a link to the user's own file", dir_ / "hop", "[old]\r\nk=1\r\n", true},
      {"a link to another user's file in the user's folder", own / "info.qr", "[old]\r\nk=1\r\n", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.otherUser && geteuid() != 0) continue;  // only root can give a file away
    fs::remove(path_);
    for (const fs::path& d : {own, open})
      for (const auto& entry : fs::directory_iterator(d)) fs::remove(entry.path());
    fs::remove(dir_ / "hop");
    fs::path file = c.target;
    if (c.target == dir_ / "hop") {
      file = own / "info.qr";
      fs::create_symlink("own/info.qr", c.target);  // relative to the link's folder
    }
    if (c.content) std::ofstream(file, std::ios::binary) << c.content;
    if (c.otherUser) {
      ASSERT_EQ(chown(file.c_str(), 65534, 65534), 0);
    }
    fs::create_symlink(c.target, path_);
    mj::classIniFile link;
    link.INIFileName(path_);
    testing::internal::CaptureStderr();
    link.WriteIniKey("new", "k", "2");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(fs::is_symlink(path_)) << "the link stays a link";
    EXPECT_EQ(fs::read_symlink(path_), c.target);
    std::ifstream in(file, std::ios::binary);
    const std::string now{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (c.written) {
      EXPECT_EQ(now, std::string(c.content ? c.content : "") + "[new]\r\nk=2\r\n");
      EXPECT_EQ(err, "");
      mj::classIniFile fresh;
      fresh.INIFileName(path_);
      EXPECT_EQ(fresh.GetIniKey("new", "k"), "2");
    } else {
      EXPECT_EQ(now, c.content ? c.content : "") << "nothing written";
      EXPECT_EQ(fs::exists(file), c.content != nullptr);
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
      EXPECT_NE(err.find(path_ + " not written"), std::string::npos) << err;
    }
    for (const fs::path& d : {own, open})
      for (const auto& entry : fs::directory_iterator(d))
        EXPECT_EQ(entry.path().filename().string().find(".XXXXXX"), std::string::npos);
  }
}

TEST_F(IniFileTest, AFileIsReadOncePerLoadAndWrittenWholeByRenaming) {
  WriteFile("[s]\nk=one\n");
  EXPECT_EQ(ini.GetIniKey("s", "k"), "one");
  WriteFile("[s]\nk=two\n");
  EXPECT_EQ(ini.GetIniKey("s", "k"), "one") << "read once per load";
  ini.INIFileName(path_);
  EXPECT_EQ(ini.GetIniKey("s", "k"), "two") << "setting the path loads again";
  // A batch lands in one write: the old file's inode is replaced, not rewritten.
  const auto before = fs::status(path_).permissions();
  ini.WriteIniKeys("t", {{"a", "1"}, {"b", "2"}, {"a", "3"}});
  EXPECT_EQ(ini.GetIniKey("t", "a"), "3");
  mj::classIniFile fresh;
  fresh.INIFileName(path_);
  EXPECT_EQ(fresh.GetIniKey("t", "b"), "2");
  EXPECT_EQ(fresh.GetIniKey("s", "k"), "two");
  EXPECT_EQ(fs::status(path_).permissions(), before) << "the file keeps its mode";
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_EQ(entry.path().filename(), "test.ini") << "no temporary file is left";
}

TEST(IniJoinPath, PutsExactlyOneSeparatorBetween) {
  for (const char* dir : {"/app", "/app/", "/app//", "/app\\"})
    for (const char* file : {"chat.ini", "/chat.ini", "\\\\chat.ini"})
      EXPECT_EQ(mj::classIniFile::JoinPath(dir, file), "/app/chat.ini") << dir << " + " << file;
}

}  // namespace

namespace {

// A process killed in the middle of writing leaves the old file or the new
// one, never a mixture or half a file.
TEST(IniFileKill, AKillDuringASaveLeavesTheOldFileWhole) {
  const fs::path dir = fs::temp_directory_path() / ("mj-ini-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "info.qr").string();
  mj::classIniFile::KeyValues keys;
  for (int i = 0; i < 3000; ++i) keys.emplace_back("count( 0 )( " + std::to_string(i) + " )", "");
  auto fill = [&](const std::string& value) {
    for (auto& kv : keys) kv.second = value + std::string(300, 'x');
  };
  fill("A");
  {
    mj::classIniFile ini;
    ini.INIFileName(path);
    ini.WriteIniKeys("juNum:1", keys);
  }
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (int n = 0;; ++n) {
        fill(n % 2 ? "A" : "B");
        mj::classIniFile ini;
        ini.INIFileName(path);
        ini.WriteIniKeys("juNum:1", keys);
      }
    }
    usleep(20000 + 7000 * round);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    mj::classIniFile ini;
    ini.INIFileName(path);
    const std::string first = ini.GetIniKey("juNum:1", keys.front().first);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(ini.GetIniKey("juNum:1", keys.back().first).front(), first.front()) << "a whole file";
  }
  fs::remove_all(dir);
}

}  // namespace
