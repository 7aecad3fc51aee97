#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/prop_state.h"
#include "platform/controls.h"
#include "platform/timer.h"
#include "settlement/prop_plugin.h"
#include "support/game_fixture.h"
#include "support/scripted_prop_component.h"

using namespace mj;

namespace {

class RecordingComponent : public testsupport::ScriptedPropComponent {
 public:
  void InitExit(int16_t& n) override { exits.push_back(n); }
  std::vector<int> exits;
};

}  // namespace

// The table window's prop controls as a running plug-in leaves them: all
// fifteen chest pictures loaded and shown, the tip showing, the timer on, the
// chest countdown and the opening animation running.
class ExitPropPluginTest : public testsupport::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    Arm();
  }

  void Arm() {
    for (int i = 1; i <= 14; ++i)
      if (!ImgProp.Exists(i)) ImgProp.Load(i);
    for (int i = 0; i <= 14; ++i) {
      ImgProp[i].SetVisible(true);
      ImgProp[i].SetEnabled(true);
    }
    LbProp.SetCaption("请选择一个宝箱打开");
    LbProp.SetVisible(true);
    TimerProp.SetEnabled(true);
    PropControls = {&ImgProp, &LbProp, &TimerProp};
    component->exits.clear();
    PropPlugin = component;
    PropReady = -1;
    ChestPhase = -1;
    OpenAnimOn = -1;
  }

  void ExpectUntouched() {
    EXPECT_TRUE(component->exits.empty());
    EXPECT_EQ(ImgProp.UBound(), 14);
    EXPECT_TRUE(ImgProp[0].Visible());
    EXPECT_TRUE(ImgProp[14].Visible());
    EXPECT_EQ(LbProp.Caption(), "请选择一个宝箱打开");
    EXPECT_TRUE(LbProp.Visible());
    EXPECT_TRUE(TimerProp.Enabled());
    EXPECT_EQ(PropReady, -1);
    EXPECT_EQ(ChestPhase, -1);
    EXPECT_EQ(OpenAnimOn, -1);
  }

  plat::Form form{"MainForm"};
  plat::ControlArray<plat::Image> ImgProp{form, "ImgProp"};
  plat::Label& LbProp = form.Add(std::make_unique<plat::Label>("LbProp"));
  plat::Timer TimerProp{50};
  std::shared_ptr<RecordingComponent> component = std::make_shared<RecordingComponent>();
};

TEST_F(ExitPropPluginTest, DoesNothingWhileThePluginDoesNotRun) {
  for (int state : {0, -1}) {
    Prop_GameDllState = state;
    ExitPropPlugin(0);
    ExitPropPlugin(1);
    EXPECT_EQ(Prop_GameDllState, state);
    ExpectUntouched();
  }
}

TEST_F(ExitPropPluginTest, ShutsARunningPluginDownAndClearsItsShow) {
  struct Case {
    int state, n;
  } cases[] = {{1, 0}, {2, 0}, {2, 1}};
  for (const auto& c : cases) {
    Arm();
    Prop_GameDllState = c.state;
    ExitPropPlugin(c.n);

    EXPECT_EQ(component->exits, std::vector<int>{c.n});
    EXPECT_EQ(Prop_GameDllState, 0);
    EXPECT_EQ(PropReady, 0);
    EXPECT_FALSE(TimerProp.Enabled());
    EXPECT_EQ(ChestPhase, 0);
    EXPECT_EQ(OpenAnimOn, 0);
    EXPECT_EQ(ImgProp.UBound(), 0);
    EXPECT_FALSE(ImgProp.Exists(1));
    EXPECT_FALSE(ImgProp[0].Visible());
    EXPECT_FALSE(ImgProp[0].Enabled());
    EXPECT_EQ(LbProp.Caption(), "");
    EXPECT_FALSE(LbProp.Visible());
    EXPECT_EQ(PropPlugin, component);  // the object is kept for the next start

    // Shut down once: a second call finds it stopped.
    ExitPropPlugin(c.n);
    EXPECT_EQ(component->exits.size(), 1u);
  }
}

TEST_F(ExitPropPluginTest, TheNextStartCanLoadTheChestPicturesAgain) {
  Prop_GameDllState = 2;
  ExitPropPlugin(0);
  ASSERT_EQ(form.ZList().size(), 2u);  // ImgProp(0) and LbProp
  for (int i = 1; i <= 14; ++i) EXPECT_NO_THROW(ImgProp.Load(i)) << i;
  EXPECT_EQ(ImgProp.UBound(), 14);
  EXPECT_FALSE(ImgProp[7].Visible());
}

TEST_F(ExitPropPluginTest, WorksWithoutTheTableWindowAndWithoutAComponentObject) {
  PropControls = {};
  PropPlugin.reset();
  Prop_GameDllState = 1;
  ExitPropPlugin(1);
  EXPECT_EQ(Prop_GameDllState, 0);
  EXPECT_EQ(PropReady, 0);
  EXPECT_EQ(ChestPhase, 0);
  EXPECT_EQ(OpenAnimOn, 0);
}

TEST_F(ExitPropPluginTest, AComponentThatDropsItselfDuringTheShutdownStaysAliveForTheCall) {
  // The component's shutdown runs handlers that release it; its own call must
  // still find it alive (the sanitizer build sees a use after free otherwise).
  struct SelfDropping : testsupport::ScriptedPropComponent {
    explicit SelfDropping(int* out) : calls(out) {}
    void InitExit(int16_t&) override {
      PropPlugin.reset();
      *calls = ++count;  // a member touched after the drop
    }
    int* calls;
    int count = 0;
  };
  int calls = 0;
  PropPlugin = std::make_shared<SelfDropping>(&calls);
  std::weak_ptr<PropComponent> watch = PropPlugin;
  Prop_GameDllState = 1;
  ExitPropPlugin(0);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired());  // released once the call is over
  EXPECT_EQ(Prop_GameDllState, 0);
}
