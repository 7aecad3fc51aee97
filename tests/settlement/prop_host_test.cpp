// The prop plug-in host on virtual time with a scripted plug-in: its start,
// the per-hand reset, the output pump, the pending totals and the chest show.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "connection/player_info_msg.h"
#include "connection/players_leaving_msg.h"
#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/message_codes.h"
#include "data/message_frame.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/send_queue.h"
#include "data/startup_state.h"
#include "platform/controls.h"
#include "platform/process_for_tests.h"
#include "settlement/prop_loader.h"
#include "settlement/prop_output.h"
#include "settlement/prop_plugin.h"
#include "settlement/prop_plugin_for_tests.h"
#include "settlement/prop_show.h"
#include "support/scripted_prop_component.h"
#include "support/seating_fixture.h"
#include "window/talk_form.h"

using namespace mj;

namespace {

constexpr int kTick = 50;

class PropHostTest : public testsupport::SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
    plat::SetAppPathForTests(testing::TempDir() + "no-plugin-here");
    ServerLinkUp = -1;
    Prop_swicth = 1;
    SetPropTotalsHookForTests([this] { ++totals; });
    SetPropRandomForTests([this] { return nextRandom; });
  }
  void TearDown() override {
    SetPropTotalsHookForTests(nullptr);
    SetPropRandomForTests(nullptr);
    plat::SetAppPathForTests("");
    PropPlugin.reset();
    SeatingFixture::TearDown();
  }

  // A running plug-in with the scripted component.
  void Start(bool chests = true) {
    plugin->withChests = chests;
    PropPlugin = plugin;
    ASSERT_TRUE(InitGameDll());
  }

  // One scheduler tick's plug-in steps, then 50 ms of virtual time.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      RunPropSchedulerSteps();
      loop.Advance(kTick);
    }
  }

  // The end of a hand handed to the plug-in, the score announcement received.
  void HandEnd(bool announced = true) {
    PropShowReset = 0;
    ResetPropShow();
    PropTakeOverHandEnd();
    if (announced) ScoreInfoReady = -1;
  }

  std::string Label() const { return form->LbProp.Caption(); }
  std::vector<std::string> Ticker() const {
    return {form->Sysmsg[0].ListCount() ? form->Sysmsg[0].List(0) : "",
            form->Sysmsg[1].ListCount() ? form->Sysmsg[1].List(0) : ""};
  }

  std::shared_ptr<testsupport::ScriptedPropComponent> plugin = std::make_shared<testsupport::ScriptedPropComponent>();
  int totals = 0;
  double nextRandom = 0.5;  // picks 2
};

// ------------------------------------------------------------------ the start

TEST_F(PropHostTest, StartStatesAndWhatEachLeaves) {
  struct Case {
    const char* label;
    bool linkUp, haveObject, accept, chests;
    int state;
    bool ready, objectKept;
  } cases[] = {
      {"link down: off for good", false, true, true, true, -1, false, true},
      {"no component file beside the program: off for good", true, false, true, true, -1, false, false},
      {"Initdll refuses: may start again, object dropped", true, true, false, true, 0, false, false},
      {"chests offered", true, true, true, true, 2, true, true},
      {"no chests", true, true, true, false, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Prop_GameDllState = 0;
    PropReady = 0;
    ServerLinkUp = c.linkUp ? -1 : 0;
    plugin->acceptStart = c.accept;
    plugin->withChests = c.chests;
    PropPlugin = c.haveObject ? plugin : nullptr;
    form->Bank.SetVisible(false);
    EXPECT_EQ(InitGameDll(), c.state > 0);
    EXPECT_EQ(Prop_GameDllState, c.state);
    EXPECT_EQ(PropReady != 0, c.ready);
    EXPECT_EQ(PropPlugin != nullptr, c.objectKept);
    EXPECT_TRUE(form->Bank.Visible());  // every attempt shows the store button
    EXPECT_TRUE(form->KeyPreview());
    if (c.ready) {
      EXPECT_EQ(form->ImgProp.UBound(), 14);
      for (int i = 0; i <= 14; ++i) EXPECT_FALSE(form->ImgProp[i].Visible() || form->ImgProp[i].Enabled()) << i;
      EXPECT_EQ(plugin->lastScreenMode, 1);
      ExitPropPlugin(0);
    }
  }
}

// The start tells the plug-in the table window's native id (what the window
// system reports for it), 0 when there is none.
TEST_F(PropHostTest, TheStartPassesTheTableWindowsNativeId) {
  PropPlugin = plugin;
  ASSERT_TRUE(InitGameDll());
  EXPECT_EQ(plugin->lastWindow, 0) << "no window system: no id";
  ExitPropPlugin(0);

  struct View : plat::FormView {
    void Invalidate(double, double, double, double) override {}
    void StateChanged() override {}
    void Focus(plat::Control*) override {}
    int64_t NativeId() override { return 0x1c00007; }
  };
  struct Windows : plat::WindowSystem {
    std::unique_ptr<plat::FormView> CreateView(plat::Form&) override { return std::make_unique<View>(); }
    int ScreenWidthPx() override { return 1024; }
    int ScreenHeightPx() override { return 768; }
    void RepaintNow() override {}
  } windows;
  plat::InstallWindowSystem(&windows);
  form->Show();
  const bool started = InitGameDll();
  plat::InstallWindowSystem(nullptr);
  ASSERT_TRUE(started);
  EXPECT_EQ(plugin->lastWindow, 0x1c00007);
  ExitPropPlugin(0);
}

TEST_F(PropHostTest, ARefusedStartIsTriedAgainAtTheNextPlayerFrame) {
  plugin->acceptStart = false;
  PropPlugin = plugin;
  testsupport::PlayerFields p;
  Take(testsupport::PlayerFrame(p));
  HandlePlayerInfo(info);
  EXPECT_EQ(Prop_GameDllState, 0);
  EXPECT_EQ(PropPlugin, nullptr);

  plugin->acceptStart = true;
  PropPlugin = plugin;  // the component found again
  Take(testsupport::PlayerFrame(p));
  HandlePlayerInfo(info);
  EXPECT_EQ(Prop_GameDllState, 2);
  EXPECT_EQ(plugin->Count("Initdll"), 2);
  EXPECT_EQ(plugin->Count("SetUserinfo 0 alice"), 1);  // the refused start left no object
  EXPECT_EQ(plugin->Count("rec_state 2 on 0"), 1);
  EXPECT_FALSE(form->Tou[0].Visible());
}

TEST_F(PropHostTest, TheFramesPlugInFlagShutsARunningPlugInDownBeforeSwitchingItOff) {
  Start();
  form->LbProp.SetVisible(true);
  MessageFrame f = testsupport::PlayerFrame({});
  f[255] = 1;
  Take(f);
  HandlePlayerInfo(info);
  EXPECT_EQ(Prop_GameDllState, -1);
  EXPECT_EQ(plugin->Count("InitExit 0"), 1);
  EXPECT_EQ(form->ImgProp.UBound(), 0);
  EXPECT_FALSE(form->LbProp.Visible());
  // Off for good: a later frame without the flag does not start it again.
  Take(testsupport::PlayerFrame({}));
  HandlePlayerInfo(info);
  EXPECT_EQ(Prop_GameDllState, -1);
  EXPECT_EQ(plugin->Count("Initdll"), 1);
}

TEST_F(PropHostTest, ARefusedPlayerSwitchesThePlugInOff) {
  Start();
  plugin->acceptPlayers = false;
  Take(testsupport::PlayerFrame({}));
  HandlePlayerInfo(info);
  EXPECT_EQ(Prop_GameDllState, -1);
  EXPECT_EQ(plugin->Count("InitExit 0"), 1);
}

TEST_F(PropHostTest, AThrowingMemberSwitchesThePlugInOffAndTheTablePlaysOn) {
  struct Throwing : testsupport::ScriptedPropComponent {
    void ClearUser(int16_t) override { throw std::runtime_error("broken"); }
  };
  auto broken = std::make_shared<Throwing>();
  PropPlugin = broken;
  ASSERT_TRUE(InitGameDll());
  EXPECT_NO_THROW(PropClearUser(1));
  EXPECT_EQ(Prop_GameDllState, -1);
  EXPECT_EQ(PropPlugin, nullptr);
  EXPECT_EQ(broken->Count("InitExit 0"), 1);
  PropClearUser(2);  // nothing is called any more
  PropInitShowNext(true);
  EXPECT_EQ(broken->Count("InitShowNext on"), 0);
}

TEST_F(PropHostTest, ThePerHandResetRunsOncePerHand) {
  Start();
  form->ImgProp[3].SetVisible(true);
  form->LbProp.SetCaption("old");
  form->LbProp.SetVisible(true);
  ChestGold[2] = 5;
  PropScoreLines[1] = "x";
  ChestText(0, 1) = "kept";
  ResetPropShow();
  ResetPropShow();
  EXPECT_EQ(plugin->Count("InitShowNext on"), 1);
  EXPECT_FALSE(form->ImgProp[3].Visible());
  EXPECT_EQ(Label(), "");
  EXPECT_FALSE(form->LbProp.Visible());
  EXPECT_EQ(ChestGold[2], 0);
  EXPECT_EQ(PropScoreLines[1], "");
  EXPECT_EQ(ChestText(0, 1), "kept");
  PropShowReset = 0;  // the table cleared for the next hand
  ResetPropShow();
  EXPECT_EQ(plugin->Count("InitShowNext on"), 2);
}

// ------------------------------------------------------------------- the pump

TEST_F(PropHostTest, ThePumpCarriesOutEachKindUnderItsCondition) {
  using Output = testsupport::ScriptedPropComponent::Output;
  Start();
  ServerToken[0] = 0xAB;
  ServerToken[1] = 0xCD;
  std::vector<uint8_t> frame(272, 0);
  frame[3] = 45;
  plugin->outputs = {
      Output{0, "道具系统已启动", {}, {}, {}},
      Output{0, "", {}, {}, {}},  // empty: nothing
      Output{1, "tip", {}, {300, 30, 100, 200}, {500, 6, 12, 0xFF, 2}},
      Output{1, "no geometry", {}, {1, 2, 3}, {}},  // ignored
      Output{2, "", frame, {}, {}},
      Output{2, "", std::vector<uint8_t>(100, 1), {}, {}},  // not a whole frame
      Output{4, "99999999999", {}, {}, {}},                 // beyond 16 bits: ignored
      Output{7, "x", {}, {}, {}},
  };
  const int32_t before = SendWritePos;
  Tick();
  EXPECT_EQ(plugin->fetches, 8);
  EXPECT_EQ(Ticker()[0], "道具系统已启动");
  EXPECT_EQ(Label(), "tip");
  EXPECT_TRUE(form->LbProp.Visible());
  EXPECT_EQ(form->LbProp.Left(), 100);
  EXPECT_EQ(form->LbProp.Width(), 300);
  EXPECT_EQ(form->LbProp.Alignment(), 2);
  EXPECT_EQ(TipOn, -1);
  EXPECT_EQ(TipTicks, 6);
  ASSERT_EQ((SendWritePos - before + kRingSize) % kRingSize, kFrameSize);  // one frame queued
  MessageFrame sent;
  ASSERT_TRUE(TakeQueuedFrame(sent));
  EXPECT_EQ(sent[3], 45);
  EXPECT_EQ(sent[260], 0xAB);
  EXPECT_EQ(sent[261], 0xCD);
  // A tip of 6 ticks at 500 ms goes after about three seconds.
  loop.Advance(2900);
  EXPECT_TRUE(form->LbProp.Visible());
  loop.Advance(200);
  EXPECT_FALSE(form->LbProp.Visible());
}

TEST_F(PropHostTest, TheCountOfWaitingOutputsDecidesTheFetches) {
  Start();
  for (int waiting : {3, 0, -2}) {
    plugin->fetches = 0;
    plugin->waitingOverride = static_cast<int16_t>(waiting);
    Tick();
    EXPECT_EQ(plugin->fetches, std::max(waiting, 0)) << waiting;
  }
}

TEST_F(PropHostTest, SystemLinesShiftThroughTheTwoLinesAndAreCutAt45) {
  AddPropMessage("one");
  AddPropMessage("two");
  AddPropMessage("three");
  EXPECT_EQ(Ticker(), (std::vector<std::string>{"two", "three"}));
  const int logLines = Talk().Text1.ListCount();
  AddPropMessage(std::string(50, 'x'));
  EXPECT_EQ(Ticker()[1], std::string(45, 'x'));
  EXPECT_EQ(Talk().Text1.ListCount(), logLines + 2);  // whole in the log, wrapped at 44
}

// Whatever the plug-in returns, the host takes at most kPropTextMaxBytes of
// each text, cut where a character starts.
TEST_F(PropHostTest, EveryTextFromThePlugInIsBoundedAtACharacterStart) {
  using Output = testsupport::ScriptedPropComponent::Output;
  std::string wide;
  for (int i = 0; i < 2000; ++i) wide += "好";  // three bytes each
  struct Case {
    const char* what;
    std::string text;
    std::string kept;
  };
  const Case cases[] = {
      {"a short text whole", "2 好", "2 好"},
      {"ASCII cut at the bound", std::string(5000, '7'), std::string(kPropTextMaxBytes, '7')},
      {"a character across the bound left out", wide, wide.substr(0, 1365 * 3)},
      {"a character ending at the bound kept", "xx" + wide, ("xx" + wide).substr(0, 2 + 1364 * 3)},
      {"300 KB of invalid UTF-8", std::string(300000, '\xFF'), std::string(kPropTextMaxBytes, '\xFF')},
  };
  Start(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plugin->outputs = {Output{4, c.text, {}, {}, {}}};  // a key output keeps its text
    Tick();
    EXPECT_EQ(PropOutput.PropText, c.kept);
  }
  // The hand's score lines and chest texts alike.
  HandEnd();
  plugin->scoreAnswer = 1;
  plugin->scoreLines[2] = wide;
  plugin->chestText[1][3] = std::string(300000, 'c');
  Tick();
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(PropScoreLines[2], wide.substr(0, 1365 * 3));
  EXPECT_EQ(ChestText(1, 3), std::string(kPropTextMaxBytes, 'c'));
}

// 400 outputs of 200 KB for the chat log leave it at its fixed count of lines.
TEST_F(PropHostTest, ALongStreamOfPlugInTextLeavesTheChatLogBounded) {
  using Output = testsupport::ScriptedPropComponent::Output;
  Start();
  for (int i = 0; i < 400; ++i)
    plugin->outputs.push_back(Output{0, std::to_string(i) + std::string(200000, 'x'), {}, {}, {}});
  Tick(40);
  EXPECT_TRUE(plugin->outputs.empty());
  const std::vector<std::string>& log = Talk().Text1.Items();
  ASSERT_EQ(log.size(), static_cast<std::size_t>(kChatLogMaxLines));
  EXPECT_EQ(log.back(), " " + std::string(4096 % 44, 'x')) << "the last output's last line";
  EXPECT_EQ(Ticker()[1], "399" + std::string(42, 'x'));
}

// ------------------------------------------------------------ pending totals

TEST_F(PropHostTest, PendingTotalsCloseTheHandOnceWhateverTheAnswer) {
  struct Case {
    const char* label;
    int state;       // the plug-in's state when the totals are asked for
    bool announced;  // a code-46 frame came before the settlement's end
    int answer;
    int ticks;
    int totals;
    bool chestShow;
  } cases[] = {
      {"plug-in gone", 0, true, 1, 1, 1, false},
      {"no announcement", 2, false, 1, 1, 1, false},
      {"answer 1 without chests", 1, true, 1, 1, 1, false},
      {"answer 1 with chests: the show", 2, true, 1, 1, 0, true},
      {"no answer: still waiting after 9.9 s", 1, true, 0, 198, 0, false},
      {"no answer: closed at 10 s", 1, true, 0, 201, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    totals = 0;
    plugin->log.clear();
    Start(c.state == 2);
    HandEnd(c.announced);
    plugin->scoreAnswer = static_cast<int16_t>(c.answer);
    plugin->chestText[0][0] = "Alice";
    if (c.state == 0) ExitPropPlugin(0);
    Tick(c.ticks);
    EXPECT_EQ(totals, c.totals);
    EXPECT_EQ(ChestPhase != 0, c.chestShow);
    EXPECT_EQ(TotalsPending != 0, c.totals == 0 && !c.chestShow);
    Tick(250);  // nothing more happens, unless the show ends by itself
    EXPECT_EQ(totals, c.chestShow || c.ticks == 198 ? 1 : c.totals);
    if (c.state > 0 && c.totals) {
      EXPECT_EQ(plugin->Count("InitShowNext off"), 1);
    }
    ExitPropPlugin(0);
    PostHandMode = 0;
  }
}

TEST_F(PropHostTest, APlayerLeavingWhileThePlugInOwnsTheHandEndWaitsForTheTotals) {
  // The dispatcher sets PropExitAfterHand instead of a shutdown; the hand
  // still closes exactly once, and HoldCode21 is the totals' to clear.
  Start();
  HandEnd();
  PropExitAfterHand = -1;
  plugin->scoreAnswer = 0;
  Tick(3);
  EXPECT_EQ(totals, 0);
  EXPECT_GT(Prop_GameDllState, 0);
  plugin->scoreAnswer = 1;  // nobody has chests
  Tick(1);
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(PropTotalsShown, -1);
}

TEST_F(PropHostTest, TheOthersReadyBeforeTheOwnTotalsLeaveTheHandToItsClose) {
  // The other players' totals come at once; the own wait for the plug-in's
  // score lines. Their ready marks must not clear the table, the results or
  // the hand's end under the plug-in: the hand still closes once, with its results.
  std::vector<double> booked;
  SetPropTotalsHookForTests([&] {
    ++totals;
    booked.push_back(HandFinal[0]);
    PostHandMode = 2;  // as the real totals leave it
  });
  Start(false);
  HandStarted = 1;
  for (int i = 1; i <= 3; ++i) form->OK[i].SetVisible(true);
  HandFinal[0] = 300;
  HandEnd();
  plugin->scoreAnswer = 0;
  Tick(2);
  Take(HeaderFrame(MSG_PLAYER_READY, 4));
  HandlePlayerReady(info);
  EXPECT_EQ(NextHandPrepared, 0) << "the table is the plug-in's until the totals";
  EXPECT_EQ(HandFinal[0], 300);
  plugin->scoreAnswer = 1;
  Tick(3);
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(booked, std::vector<double>{300});

  // After the totals the others' readiness prepares the next hand as usual.
  HandlePlayerReady(info);
  EXPECT_EQ(NextHandPrepared, -1);
  Tick(250);
  EXPECT_EQ(totals, 1);
}

// ----------------------------------------------------------- the chest show

class ChestShowTest : public PropHostTest {
 protected:
  void Scripted(std::vector<int> seatsWithChests, double gold = 1000) {
    Start();
    plugin->chestGold = {};
    plugin->chestText = {};
    for (int s : seatsWithChests) {
      plugin->chestText[0][static_cast<std::size_t>(s)] = "P" + std::to_string(s);
      plugin->chestGold[static_cast<std::size_t>(s)] = gold;
    }
    HandEnd();
  }
  // Advances the countdown to its next full second (20 ticks).
  void Second() { Tick(20); }
};

TEST_F(ChestShowTest, OwnChestsCountDownFromFiveThenOneIsPickedAtRandom) {
  Scripted({0});
  Tick();  // the pending totals start the show
  ASSERT_EQ(ChestPhase, -1);
  for (int j = 0; j <= 4; ++j) {
    EXPECT_TRUE(form->ImgProp[j].Visible()) << j;
    EXPECT_TRUE(form->ImgProp[j].Enabled()) << j;
    EXPECT_EQ(form->ImgProp[j].Left(), 100 + 80 * j);
  }
  EXPECT_FALSE(form->ImgProp[5].Visible());
  EXPECT_EQ(Label(), "请选择一个宝箱打开\r\n5");
  EXPECT_EQ(form->LbProp.Width(), 18 * 14);
  for (int n = 4; n >= 1; --n) {
    Second();
    EXPECT_EQ(Label(), "请选择一个宝箱打开\r\n" + std::to_string(n));
  }
  nextRandom = 0.9;  // 3.6 rounds to 4
  Second();
  EXPECT_EQ(ChestPhase, 0);
  EXPECT_EQ(Prop_BaoChs[0], 4);
  EXPECT_EQ(plugin->Count("ShowGif on"), 1);
}

TEST_F(ChestShowTest, AClickAtThreeOpensThatChestAtOnce) {
  Scripted({0});
  Tick();
  Second();
  Second();
  EXPECT_EQ(Label(), "请选择一个宝箱打开\r\n3");
  form->ImgProp[1].Click(1);
  EXPECT_EQ(Prop_BaoChs[0], 1);
  EXPECT_EQ(OpenAnimOn, -1);
  EXPECT_FALSE(form->ImgProp[0].Visible());  // the rest of the group went
  form->ImgProp[2].Click(2);                 // a second pick is ignored
  EXPECT_EQ(Prop_BaoChs[0], 1);
  Tick(20);
  EXPECT_EQ(ChestPhase, 0);  // stopped at the next full second
}

TEST_F(ChestShowTest, OnlySeatsOneAndThreeHaveChests) {
  nextRandom = 0.3;  // 1.2: pick 1
  Scripted({1, 3});
  Tick();
  for (int i = 0; i <= 9; ++i) {
    EXPECT_TRUE(form->ImgProp[i].Visible()) << i;
    EXPECT_FALSE(form->ImgProp[i].Enabled()) << i;
  }
  EXPECT_EQ(form->ImgProp[7].Top(), 260);  // group 1 at the plug-in's places 5..9
  EXPECT_FALSE(form->ImgProp[10].Visible());
  EXPECT_EQ(Prop_BaoChs[1], 1);
  EXPECT_EQ(Prop_BaoChs[3], 6);
  EXPECT_EQ(Label(), "请等待其他玩家打开宝箱\r\n5");
  for (int n : {4, 3}) {
    Second();
    EXPECT_EQ(Label(), "请等待玩家打开宝箱\r\n" + std::to_string(n));
  }
  Second();
  EXPECT_EQ(ChestPhase, 0);
  EXPECT_EQ(OpenAnimOn, -1);  // both picks glided to the centre
  EXPECT_FALSE(form->ImgProp[1].Visible());
  EXPECT_FALSE(form->ImgProp[6].Visible());
}

TEST_F(ChestShowTest, NoSeatWithChestsClosesTheHandAtOnce) {
  Scripted({});
  Tick();
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(ChestPhase, 0);
  for (int i = 0; i <= 14; ++i) EXPECT_FALSE(form->ImgProp[i].Visible()) << i;
}

TEST_F(ChestShowTest, ASeatWithANameOnlyChoosesAndIsTotalledOnce) {
  Scripted({});
  plugin->chestText[0][0] = "P0";  // a name, no gold, no reward lines
  Tick();
  EXPECT_EQ(Label(), "请选择一个宝箱打开\r\n5");
  Second();
  EXPECT_EQ(Label(), "请选择一个宝箱打开\r\n4");  // the same test as the start
  Tick(20 * 10);
  EXPECT_EQ(totals, 1);
}

TEST_F(ChestShowTest, TheGoldCountsUpInItsTicksThenShowsTheFinalLine) {
  plugin->anim = {50, 10};
  Scripted({0});
  plugin->chestText[0][0] = "名字";
  Tick();
  form->ImgProp[0].Click(0);
  std::vector<std::string> seen;
  while (OpenAnimOn) {
    loop.Advance(50);
    if (seen.empty() || seen.back() != Label()) seen.push_back(Label());
  }
  std::vector<std::string> expected;
  for (int v = 0; v <= 800; v += 100)
    expected.push_back("名字" + std::string(4 - std::to_string(v).size(), ' ') + std::to_string(v) + "金币");
  expected.push_back("名字1000金币");
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(totals, 1);
  EXPECT_EQ(form->ImgProp[0].Left(), 0);  // flown to the own seat
  EXPECT_TRUE(form->ImgProp[0].Visible());
  EXPECT_EQ(Ticker()[0], "名字1000金币");
  EXPECT_EQ(plugin->Count("ShowGif off"), 1);
  EXPECT_EQ(plugin->Count("InitShowNext off"), 1);
}

TEST_F(ChestShowTest, TheResultLabelIsSizedByTheNamesAndTheGold) {
  plugin->anim = {50, 10};
  Scripted({0, 2});
  plugin->chestText[0][0] = "abcd";
  plugin->chestText[0][2] = "名字ab";
  Tick();
  form->ImgProp[0].Click(0);
  EXPECT_EQ(form->LbProp.Width(), 196);
  EXPECT_EQ(form->LbProp.Height(), 120);
  EXPECT_EQ(form->LbProp.Left(), 512 - 98);
}

TEST_F(ChestShowTest, ShortAnimationsStillEndTheShow) {
  struct Case {
    const char* label;
    int16_t interval, ticks;
  } cases[] = {{"no ticks: counted as one", 50, 0}, {"interval 0: straight to the end", 0, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    totals = 0;
    plugin->anim = {c.interval, c.ticks};
    Scripted({0});
    Tick();
    form->ImgProp[0].Click(0);
    loop.Advance(2000);
    EXPECT_EQ(totals, 1);
    EXPECT_EQ(OpenAnimOn, 0);
    ExitPropPlugin(0);
  }
}

TEST_F(ChestShowTest, AShutdownDuringTheShowClosesTheHandExactlyOnce) {
  Scripted({0});
  Tick();
  Second();
  ExitPropPlugin(0);  // during the countdown
  EXPECT_EQ(totals, 0);
  Tick();
  EXPECT_EQ(totals, 1);
  Tick(300);
  EXPECT_EQ(totals, 1);

  // During the opening animation.
  totals = 0;
  Scripted({0});
  Tick();
  form->ImgProp[0].Click(0);
  loop.Advance(120);
  ExitPropPlugin(0);
  Tick(300);
  EXPECT_EQ(totals, 1);
}

TEST_F(ChestShowTest, ALeaveDuringTheGlidesStopsTheShowWithoutTotals) {
  Scripted({0});
  Tick();
  // The lobby's forced leave arrives while the chest glides to the centre.
  loop.Post(
      [] {
        ExitPropPlugin(0);
        PropTableLeft();
      },
      60);
  form->ImgProp[0].Click(0);
  EXPECT_EQ(form->ImgProp.UBound(), 0);
  EXPECT_EQ(OpenAnimOn, 0);
  Tick(300);
  EXPECT_EQ(totals, 0);
}

// A picked chest glides in five steps of 37 ms to the centre less half its
// size (rounded, halves to even), then the opened chest from the centre less
// half the opened size to its seat. The chest here is 63 x 43: the centre
// (512, 384) gives the target (480, 362).
TEST_F(ChestShowTest, TheChestsGlideInFiveStepsToTheCentreLessHalfTheirSizeAndBackToTheSeat) {
  Scripted({0});
  ChestLayout.ChestSize = {63, 43};
  Tick();
  struct Place {
    double left, top;
    bool visible;
    int64_t at;
  };
  std::vector<Place> seen;
  for (int ms = 1; ms <= 2000; ++ms)
    loop.Post(
        [this, &seen] {
          const plat::Image& c = form->ImgProp[1];
          const Place p{c.Left(), c.Top(), c.Visible(), plat::NowMs()};
          if (seen.empty() || seen.back().left != p.left || seen.back().top != p.top ||
              seen.back().visible != p.visible)
            seen.push_back(p);
        },
        ms);
  ASSERT_DOUBLE_EQ(form->ImgProp[1].Left(), 180);
  ASSERT_DOUBLE_EQ(form->ImgProp[1].Top(), 200);
  form->ImgProp[1].Click(1);
  while (OpenAnimOn) loop.Advance(50);
  loop.Advance(2000);

  // To the centre: from (180, 200), 60 and 32.4 a step; then hidden.
  const double in[5][2] = {{240, 232.4}, {300, 264.8}, {360, 297.2}, {420, 329.6}, {480, 362}};
  ASSERT_GE(seen.size(), 11u);
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(seen[k].left, in[k][0], 1e-3);
    EXPECT_NEAR(seen[k].top, in[k][1], 1e-3);
    EXPECT_TRUE(seen[k].visible);
    EXPECT_EQ(seen[k].at - seen[0].at, 37 * k) << "each step waits 37 ms";
  }
  EXPECT_FALSE(seen[5].visible);
  // Back: the opened chest (80 x 60) from (472, 354) to the own seat's (0, 0).
  const double out[5][2] = {{377.6, 283.2}, {283.2, 212.4}, {188.8, 141.6}, {94.4, 70.8}, {0, 0}};
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    EXPECT_NEAR(seen[6 + k].left, out[k][0], 1e-3);
    EXPECT_NEAR(seen[6 + k].top, out[k][1], 1e-3);
    EXPECT_TRUE(seen[6 + k].visible);
  }
  EXPECT_EQ(seen.size(), 11u);
  EXPECT_DOUBLE_EQ(form->ImgProp[1].Width(), 80);
  EXPECT_DOUBLE_EQ(form->ImgProp[1].Height(), 60);
}

// The tip takes the plug-in's colour (0x00BBGGRR), font size in points (0 or
// less keeps the size) and alignment (anything but 0 to 2 is left).
TEST_F(PropHostTest, TheTipTakesThePlugInsColourFontSizeAndAlignment) {
  struct Case {
    std::array<int32_t, 5> params;
    plat::Color colour;
    double points;
    int alignment;
  } cases[] = {
      {{0, 0, 14, 0x0080FF, 1}, {255, 128, 0}, 14, 1},
      {{0, 0, 0, 0xFF0000, 2}, {0, 0, 255}, 14, 2},
      {{0, 0, 9, 0x123456, 7}, {0x56, 0x34, 0x12}, 9, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.params[3]);
    ShowPropTip("tip", {200, 30, 50, 60}, c.params);
    const plat::Label& tip = form->LbProp;
    EXPECT_EQ(tip.ForeColor(), c.colour);
    EXPECT_EQ(tip.Font().points, c.points);
    EXPECT_EQ(tip.Alignment(), c.alignment);
    EXPECT_DOUBLE_EQ(tip.Left(), 50);
    EXPECT_DOUBLE_EQ(tip.Top(), 60);
    EXPECT_DOUBLE_EQ(tip.Width(), 200);
    EXPECT_DOUBLE_EQ(tip.Height(), 30);
    EXPECT_TRUE(tip.Visible());
  }
}

}  // namespace
