// Finding and loading the prop plug-in: only plugin/tools beside the program,
// only with its companions, only with the entry point and the interface
// version; every failure means "absent" and the hand plays on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "platform/process.h"
#include "platform/process_for_tests.h"
#include "platform/shared_library.h"
#include "settlement/prop_loader.h"
#include "settlement/prop_output.h"
#include "settlement/prop_plugin.h"
#include "settlement/prop_plugin_for_tests.h"
#include "support/game_fixture.h"

namespace fs = std::filesystem;
using namespace mj;

namespace {

// Each test gets a folder tree of its own: "app" stands for the program folder and "elsewhere" for
// a place the loader must ignore. Install() fills a plugin/tools folder, and the tests then check
// the bare LoadPropComponent() call and the state that InitGameDll() leaves in Prop_GameDllState.
class PropLoaderTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    static int serial = 0;
    // The process id keeps parallel runs of the test program apart, the counter keeps tests within
    // one run apart.
    root = fs::temp_directory_path() / ("mjprop-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
    fs::create_directories(root / "app");
    fs::create_directories(root / "elsewhere");
    plat::SetAppPathForTests((root / "app").string());
    ServerLinkUp = -1;
    Prop_swicth = 1;
  }
  void TearDown() override {
    // One test moves the current directory into root, so step out of it before the tree is
    // removed.
    fs::current_path(fs::temp_directory_path());
    plat::SetAppPathForTests("");
    PropPlugin.reset();
    SetPropTotalsHookForTests(nullptr);
    fs::remove_all(root);
    GameFixture::TearDown();
  }

  // Lays a plug-in into <folder>/plugin/tools, with the companions asked for.
  static void Install(const fs::path& folder, const char* library, bool dizeda = true, bool ormwick = true) {
    const fs::path tools = folder / "plugin" / "tools";
    fs::create_directories(tools);
    // Whatever library is passed in gets the one name Korvex.so; a null library leaves that file
    // out while the companions are still written.
    if (library) fs::copy_file(library, tools / "Korvex.so", fs::copy_options::overwrite_existing);
    // One byte is enough for a companion: the sample plug-in case loads with these dummies, so
    // only their presence matters here.
    if (dizeda) std::ofstream(tools / "DIZEDA.so") << "x";
    if (ormwick) std::ofstream(tools / "Ormwick.so") << "x";
  }

  fs::path root;
};

TEST_F(PropLoaderTest, EveryFaultyInstallationReadsAsAbsent) {
  struct Case {
    const char* label;
    const char* library;
    bool dizeda, ormwick;
    bool loads;
  } cases[] = {
      {"no component file", nullptr, true, true, false},
      {"a companion missing", MJ_SAMPLE_PLUGIN, true, false, false},
      {"the other companion missing", MJ_SAMPLE_PLUGIN, false, true, false},
      {"no entry point", MJ_NO_ENTRY_PLUGIN, true, true, false},
      {"another interface version", MJ_WRONG_VERSION_PLUGIN, true, true, false},
      {"the entry point throws", MJ_THROW_CREATE_PLUGIN, true, true, false},
      {"the sample plug-in", MJ_SAMPLE_PLUGIN, true, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A library stays loaded once loaded, so every case has a folder of its own.
    const fs::path app = root / ("app" + std::to_string(++n));
    plat::SetAppPathForTests(app.string());
    Install(app, c.library, c.dizeda, c.ormwick);
    std::shared_ptr<PropComponent> component = LoadPropComponent();
    EXPECT_EQ(component != nullptr, c.loads);
    if (component) {
      EXPECT_EQ(component->InterfaceVersion(), kPropInterfaceVersion);
    }

    // Drop what the direct load left behind, so that InitGameDll() has to start from this case's
    // folder.
    Prop_GameDllState = 0;
    PropPlugin.reset();
    EXPECT_EQ(InitGameDll(), c.loads);
    // 2 is a running plug-in, -1 an absent one. ExitPropPlugin() below acts on the first and does
    // nothing for the second.
    EXPECT_EQ(Prop_GameDllState, c.loads ? 2 : -1);
    ExitPropPlugin(0);
  }
}

TEST_F(PropLoaderTest, ALibraryInTheCurrentDirectoryIsNeverLoaded) {
  Install(root / "elsewhere", MJ_SAMPLE_PLUGIN);
  fs::current_path(root / "elsewhere");
  EXPECT_EQ(LoadPropComponent(), nullptr);
  EXPECT_FALSE(InitGameDll());
  EXPECT_EQ(Prop_GameDllState, -1);

  // A program folder that is not an absolute path is not trusted either.
  plat::SetAppPathForTests(".");
  EXPECT_EQ(PropPluginFolder(), "");
  EXPECT_EQ(LoadPropComponent(), nullptr);
}

// The plug-in starts normally and fails only when asked for the score. The failure must turn state
// 2 into -1 and run the totals hook in the same scheduler call, because the hand end had been
// handed over to the plug-in.
TEST_F(PropLoaderTest, APlugInThatThrowsFromGetScoreInfoLeavesTheHandToItsTotals) {
  Install(root / "app", MJ_THROW_SCORE_PLUGIN);
  int totals = 0;
  SetPropTotalsHookForTests([&] { ++totals; });
  ASSERT_TRUE(InitGameDll());
  ASSERT_EQ(Prop_GameDllState, 2);
  PropTakeOverHandEnd();
  ScoreInfoReady = -1;
  EXPECT_FALSE(RunPropSchedulerSteps());
  EXPECT_EQ(Prop_GameDllState, -1);
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(TotalsPending, 0);
  // Further scheduler runs must not add the totals a second time, so the count stays at 1.
  for (int i = 0; i < 5; ++i) RunPropSchedulerSteps();
  EXPECT_EQ(totals, 1);
}

// A plug-in written from the contract alone that returns a static object and
// refuses its first start: the host hands the object back to the plug-in's
// destroy function (never deletes it) and asks for a new one at the next start.
TEST_F(PropLoaderTest, ARefusedStartGivesTheObjectBackAndTheNextStartCreatesAnother) {
  Install(root / "app", MJ_STATIC_OBJECT_PLUGIN);
  std::string error;
  const std::string path = (root / "app" / "plugin" / "tools" / "Korvex.so").string();
  auto count = reinterpret_cast<int (*)(int)>(plat::LoadLibrarySymbol(path, "TestPluginCount", error));
  ASSERT_NE(count, nullptr) << error;

  EXPECT_FALSE(InitGameDll());
  EXPECT_EQ(Prop_GameDllState, 0);
  EXPECT_EQ(PropPlugin, nullptr);
  EXPECT_EQ(count(0), 1);
  EXPECT_EQ(count(1), 1) << "the refused object went back to the plug-in";

  EXPECT_TRUE(InitGameDll());
  EXPECT_EQ(Prop_GameDllState, 2);
  EXPECT_EQ(count(0), 2) << "created again for the second start";
  EXPECT_EQ(count(1), 1);

  ExitPropPlugin(0);
  EXPECT_EQ(count(1), 1) << "a shutdown keeps the object";
  PropPlugin.reset();  // the table window goes
  EXPECT_EQ(count(1), 2);
  EXPECT_EQ(count(2), 0);
}

}  // namespace
