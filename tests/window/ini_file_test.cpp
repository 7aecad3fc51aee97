// The INI file class against the profile rules on real files in a temporary folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Only a regular file of at most 1 MiB is read, once per load; anything else
// reads as empty values without blocking and is never replaced by a write.
TEST_F(IniFileTest, ANonRegularOrOversizedFileReadsEmptyWithoutBlockingAndIsNotReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a directory", [](const std::string& p) { fs::create_directory(p); }},
      {"a FIFO with no writer", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"a 200 MB sparse file",
       [](const std::string& p) {
         { std::ofstream(p) << "[s]\r\nk=v\r\n"; }
         fs::resize_file(p, 200u << 20);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = (dir_ / "odd.ini").string();
    fs::remove_all(path);
    c.make(path);
    mj::classIniFile odd;
    odd.INIFileName(path);
    EXPECT_EQ(odd.GetIniKey("s", "k"), "");
    odd.WriteIniKey("s", "k", "new");
    EXPECT_EQ(odd.GetIniKey("s", "k"), "");
    std::error_code ec;
    EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(path, ec)) && fs::file_size(path, ec) < 1000)
        << "the odd file was replaced";
    fs::remove_all(path);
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
