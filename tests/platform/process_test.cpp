/*
 * Checks how the platform layer ends a process, answers message boxes and guards a private runtime
 * folder. The fixture turns the end of the process into an exception and records boxes; the folder
 * test works on the real file system.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>

#include "platform/msgbox.h"
#include "platform/process.h"
#include "support/virtual_platform.h"

using testsupport::PlatformFixture;

class ProcessTest : public PlatformFixture {};

TEST_F(ProcessTest, EndProcessRunsCleanupsNewestFirstThenEnds) {
  std::string order;
  plat::AddCleanup([&] { order += "a"; });
  const int gone = plat::AddCleanup([&] { order += "x"; });
  plat::AddCleanup([&] { order += "b"; });
  // Removal goes by the number AddCleanup returned; the other two run in reverse order of adding,
  // giving "ba".
  plat::RemoveCleanup(gone);
  try {
    plat::EndProcess(3);
    FAIL();
  } catch (const testsupport::ProcessEnded& e) {
    EXPECT_EQ(e.code, 3);
  }
  EXPECT_EQ(order, "ba");
}

TEST_F(ProcessTest, MessageBoxesAreRecordedAndAnswered) {
  nextMsgBoxAnswer = plat::kIdCancel;
  EXPECT_EQ(plat::MsgBox("离开?", plat::kMbOkCancel, "警告"), plat::kIdCancel);
  EXPECT_EQ(plat::MsgBox("ok"), plat::kIdOk);
  ASSERT_EQ(msgBoxes.size(), 2u);
  EXPECT_EQ(msgBoxes[0].caption, "警告");
  EXPECT_EQ(msgBoxes[0].text, "离开?");
}

TEST(PrivateDir, RefusesAFolderOpenToOthers) {
  const auto base = std::filesystem::temp_directory_path() / ("mjdir-" + std::to_string(getpid()));
  std::filesystem::create_directories(base);
  setenv("XDG_RUNTIME_DIR", base.c_str(), 1);
  const std::string dir = plat::PrivateRuntimeDir("probe");
  ASSERT_FALSE(dir.empty());
  struct stat st {};
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Once others can read the existing folder, the same call must answer with an empty path.
  chmod(dir.c_str(), 0755);
  EXPECT_TRUE(plat::PrivateRuntimeDir("probe").empty());
  unsetenv("XDG_RUNTIME_DIR");
  std::filesystem::remove_all(base);
}
