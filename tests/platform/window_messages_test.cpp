/*
 * Exercises messages passed between windows as datagrams on Unix sockets, where the socket file's
 * name is a hash of the window's title. The fixture points XDG_RUNTIME_DIR at a private folder for
 * the length of a test, so sockets of a real session are neither met nor left behind. Tests bind a
 * MessageWindow to a title, post to that title or write raw datagrams to its socket, and then run
 * DoEvents, because delivery waits for the event loop.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/window_messages.h"
#include "support/virtual_platform.h"

using namespace plat;

class WindowMessagesTest : public testsupport::PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    // Process id and test name together keep tests that run side by side out of each other's
    // folder.
    base_ = std::filesystem::temp_directory_path() / ("mjwin-" + std::to_string(getpid()) + "-" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(base_);
    setenv("XDG_RUNTIME_DIR", base_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("XDG_RUNTIME_DIR");
    std::filesystem::remove_all(base_);
    PlatformFixture::TearDown();
  }
  std::filesystem::path base_;
};

TEST(WindowSocketName, IsTheFnv1aHashOfTheTitle) {
  // Published FNV-1a 64-bit test vectors.
  EXPECT_EQ(Fnv1a64(""), 0xcbf29ce484222325ull);
  EXPECT_EQ(Fnv1a64("a"), 0xaf63dc4c8601ec8cull);
  EXPECT_EQ(Fnv1a64("foobar"), 0x85944171f73967e8ull);
  // The name is the 64-bit hash in lower-case hex, so its length does not grow with the title;
  // sun_path has little room.
  EXPECT_EQ(WindowSocketName("a"), "af63dc4c8601ec8c.sock");
}

TEST_F(WindowMessagesTest, AMessageReachesTheWindowWithThatTitle) {
  MessageWindow lobby;
  std::vector<WindowMessage> got;
  lobby.OnMessage = [&](const WindowMessage& m) { got.push_back(m); };
  ASSERT_TRUE(lobby.Bind("Quorrin山庄"));
  EXPECT_TRUE(FindWindowByTitle("Quorrin山庄"));
  EXPECT_FALSE(FindWindowByTitle("other"));
  EXPECT_TRUE(PostWindowMessage("Quorrin山庄", {kWmSysCommand, kScRestore, 0}));
  EXPECT_TRUE(PostWindowMessage("Quorrin山庄", {0x465, 0, 0}));
  EXPECT_FALSE(PostWindowMessage("other", {0x465, 0, 0}));
  EXPECT_TRUE(got.empty());  // delivered on the event loop, not inside the post
  DoEvents();
  ASSERT_EQ(got.size(), 2u);
  // Plain numbers here pin the values of kWmSysCommand and kScRestore, and the two indexes pin
  // arrival in the order of posting.
  EXPECT_EQ(got[0], (WindowMessage{0x112, 0xF120, 0}));
  EXPECT_EQ(got[1], (WindowMessage{0x465, 0, 0}));
  // A second window cannot take a title that a live window holds.
  MessageWindow twin;
  EXPECT_FALSE(twin.Bind("Quorrin山庄"));
  lobby.Unbind();
  EXPECT_FALSE(FindWindowByTitle("Quorrin山庄"));
}

TEST_F(WindowMessagesTest, ALeftoverSocketFileIsNoWindow) {
  const std::string path = WindowSocketDir() + "/" + WindowSocketName("gone");
  {
    // A socket bound and closed leaves its file behind, with nobody reading it.
    const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strcpy(addr.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_FALSE(FindWindowByTitle("gone"));
  EXPECT_FALSE(PostWindowMessage("gone", {1, 2, 3}));
  MessageWindow w;
  EXPECT_TRUE(w.Bind("gone"));  // the stale file is replaced
  EXPECT_TRUE(FindWindowByTitle("gone"));
}

TEST_F(WindowMessagesTest, MalformedDatagramsAreDropped) {
  MessageWindow w;
  int count = 0;
  w.OnMessage = [&](const WindowMessage&) { ++count; };
  ASSERT_TRUE(w.Bind("client"));
  const int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strcpy(addr.sun_path, (WindowSocketDir() + "/" + WindowSocketName("client")).c_str());
  const char shortMsg[5] = {1, 2, 3, 4, 5};
  const char longMsg[16] = {};
  sendto(fd, shortMsg, sizeof shortMsg, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  sendto(fd, longMsg, sizeof longMsg, 0, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  // The kernel already holds both datagrams in the receiver's queue, so closing the sender before
  // DoEvents does not withdraw them.
  close(fd);
  DoEvents();
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(SenderAllowed(getuid()));
  EXPECT_FALSE(SenderAllowed(getuid() + 1));
}

TEST_F(WindowMessagesTest, AFolderOpenToOthersIsNotUsed) {
  const std::string dir = WindowSocketDir();
  ASSERT_FALSE(dir.empty());
  chmod(dir.c_str(), 0770);
  // Group access alone is enough for refusal: the empty folder name is the signal, and Bind and
  // Find fail with it.
  EXPECT_TRUE(WindowSocketDir().empty());
  MessageWindow w;
  EXPECT_FALSE(w.Bind("lobby"));
  EXPECT_FALSE(FindWindowByTitle("lobby"));
  chmod(dir.c_str(), 0700);
  EXPECT_TRUE(w.Bind("lobby"));
}

TEST_F(WindowMessagesTest, AWindowThatOutlivesItsWatcherUnbindsWithoutIt) {
  // Returns itself as a non-null handle and counts through a pointer, so the count can still be
  // read after the watcher is destroyed.
  struct CountingWatcher : FdWatcher {
    int* unwatched = nullptr;
    void* Watch(int, std::function<void()>) override { return this; }
    void Unwatch(void*) override { ++*unwatched; }
  };
  int unwatched = 0;
  MessageWindow window;
  {
    CountingWatcher watcher;
    watcher.unwatched = &unwatched;
    InstallFdWatcher(&watcher);
    ASSERT_TRUE(window.Bind("outliving"));
  }  // ends first, as a function's static watcher may when the process exits
  // The handle from Watch now belongs to a destroyed object, so Unbind has to skip Unwatch and
  // still give up the title.
  window.Unbind();
  EXPECT_EQ(unwatched, 0);
  EXPECT_FALSE(FindWindowByTitle("outliving"));
}
