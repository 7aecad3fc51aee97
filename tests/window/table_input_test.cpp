// The table window's function buttons and hot keys on a loaded table: which
// side windows each key and button hides, closes or opens and where, the boss
// key with its mode and reply limit, the window restore, the player card, the
// doubling tooltips and the shuffle caption. Keys and presses go through the
// window's own routing; the lobby is a window on the real socket folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/chat_state.h"
#include "data/hand_start_state.h"
#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "settlement/record_boards.h"
#include "support/scripted_prop_component.h"
#include "support/side_window_fixture.h"
#include "window/huifu_form.h"
#include "window/player_card.h"
#include "window/quit_dialog.h"
#include "window/sound_settings.h"
#include "window/table_input.h"
#include "window/table_input_for_tests.h"
#include "window/talk_form.h"

namespace {

// The Windows minimise command, expected in wParam of the messages the lobby gets.
constexpr uint32_t kScMinimizeCmd = 0xF020;
constexpr uint32_t kScRestoreCmd = 0xF120;

class TableInputTest : public testsupport::SideWindowFixture {
 protected:
  void SetUp() override {
    SideWindowFixture::SetUp();
    mj::BossReplyLimit = [this] { return nextLimit; };
    Lobby();
  }
  // Every side window of the table shown, as a player may have left them.
  void ShowAll() {
    form->SetWindowState(plat::kWindowNormal);
    mj::Talk().Show();
    mj::huifu().Show();
    mj::VosSet().Show();
    mj::PlayerInfo[1].Nickname = "bob";
    mj::Tou_MouseMove(1, 0, 0, 0, 0);
    mj::ToggleQuitDialog();
    mj::Hero().Show();
    mj::Score().Show();
    Lobby();
  }
  void Key(int code) { form->DeliverKeyDown(code, 0); }
  void Focus(plat::Control* c) { form->SetFocused(c); }
  // The control that has the focus for each F1 path.
  plat::Control* FocusFor(const std::string& where) {
    if (where == "Pic2") return &form->Pic2;
    if (where == "message list") return &form->Sysmsg[1];
    if (where == "chat box") return &form->Chat;
    return nullptr;
  }

  int nextLimit = 1;
};

// What became of a side window: shown, only hidden, or closed (destroyed).
enum class Side { Shown, Hidden, Closed };
// A null pointer from one of the IfLoaded functions means the window was destroyed, not merely
// hidden.
Side Of(const plat::Form* f) { return !f ? Side::Closed : f->Visible() ? Side::Shown : Side::Hidden; }

TEST_F(TableInputTest, TheF1KeyOfEachHandlerHidesOrClosesTheSideWindowsMinimisesBothAndSetsBossMode) {
  struct Case {
    const char* where;
    bool keyPreview;
    Side talk, huifu, vosSet, card, quit;
    int bossMode, replyLimit;
  };
  // The reply limit starts at 8; the boss key's random limit is 1 here.
  const Case cases[] = {
      {"table area", false, Side::Hidden, Side::Hidden, Side::Hidden, Side::Hidden, Side::Hidden, -1, 1},
      {"table area, key preview", true, Side::Hidden, Side::Hidden, Side::Hidden, Side::Closed, Side::Hidden, -1, 1},
      {"Pic2", false, Side::Hidden, Side::Hidden, Side::Hidden, Side::Closed, Side::Closed, 0, 0},
      // The message list leaves the phrase panel to the minimised window's own handler.
      {"message list", false, Side::Hidden, Side::Hidden, Side::Hidden, Side::Closed, Side::Closed, 0, 0},
      {"chat box", false, Side::Hidden, Side::Hidden, Side::Hidden, Side::Hidden, Side::Hidden, -1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ShowAll();
    mj::BossMode = 0;
    mj::ReplyLimitLowered = 0;
    mj::ReplyLimit = 8;
    form->SetKeyPreview(c.keyPreview);
    const std::string where = c.where;
    Focus(FocusFor(where.substr(0, where.find(','))));
    Key(mj::kKeyF1);
    loop.Advance(10);  // a closed window goes once no handler of it runs
    EXPECT_EQ(Of(mj::TalkIfLoaded()), c.talk);
    EXPECT_EQ(Of(mj::HuifuIfLoaded()), c.huifu);
    EXPECT_EQ(Of(mj::VosSetIfLoaded()), c.vosSet);
    EXPECT_EQ(Of(mj::InformationIfLoaded()), c.card);
    EXPECT_EQ(Of(mj::frmExitIfLoaded()), c.quit);
    EXPECT_EQ(Of(mj::HeroIfLoaded()), Side::Hidden);
    EXPECT_EQ(Of(mj::ScoreIfLoaded()), Side::Hidden);
    EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
    EXPECT_EQ(Lobby(), (std::vector<uint32_t>(c.keyPreview ? 2 : 1, kScMinimizeCmd)));
    EXPECT_EQ(mj::BossMode, c.bossMode);
    EXPECT_EQ(mj::ReplyLimit, c.replyLimit);
    form->SetKeyPreview(false);
    Focus(nullptr);
  }
}

// Whichever F1 path lowered the limit, the restore puts back the one in force
// before the first of them.
TEST_F(TableInputTest, RestoringTheWindowEndsBossModeAndPutsTheLimitInForceBeforeItBack) {
  for (const char* where : {"table area", "chat box", "Pic2", "message list"}) {
    for (int limit : {8, 0, 9}) {
      SCOPED_TRACE(::testing::Message() << where << ", limit " << limit);
      form->SetWindowState(plat::kWindowNormal);
      Lobby();
      mj::ReplyLimit = static_cast<int16_t>(limit);
      mj::TimeoutCount = 2;
      nextLimit = 1;
      Focus(FocusFor(where));
      Key(mj::kKeyF1);
      const bool bossMode = std::string(where) == "table area" || std::string(where) == "chat box";
      EXPECT_EQ(mj::BossMode, bossMode ? -1 : 0);
      EXPECT_EQ(mj::ReplyLimit, bossMode ? 1 : 0);
      // A second boss key before the restore does not take the lowered limit
      // as the one to put back.
      Key(mj::kKeyF1);
      Focus(nullptr);
      loop.Advance(10);
      Lobby();
      mj::Talk().Show();
      form->WindowStateChangedByUser(plat::kWindowNormal);  // the player restores the window
      EXPECT_EQ(mj::BossMode, 0);
      EXPECT_EQ(mj::ReplyLimit, limit);
      EXPECT_EQ(mj::TimeoutCount, 0);
      EXPECT_FALSE(mj::Talk().Visible());
      EXPECT_EQ(Lobby(), (std::vector<uint32_t>{kScMinimizeCmd}));
    }
  }
  // Minimising by the window's own button changes neither mode nor limit.
  mj::ReplyLimit = 5;
  form->WindowStateChangedByUser(plat::kWindowMinimized);
  EXPECT_EQ(mj::BossMode, 0);
  EXPECT_EQ(mj::ReplyLimit, 5);
  EXPECT_TRUE(Lobby().empty());
}

TEST_F(TableInputTest, AltAndCInEitherOrderWithNothingBetweenOpenTheChatLog) {
  struct Case {
    std::vector<int> keys;
    bool opens;
  } cases[] = {
      {{18, 67}, true},       {{67, 18}, true},     {{18, 65, 67}, false},
      {{18, 112, 67}, false}, {{18, 27, 67}, true},  // Esc does not count as another key
  };
  form->Move(2400, 1200, form->Width(), form->Height());  // the log opens over a moved window
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.keys));
    form->SetWindowState(plat::kWindowNormal);
    mj::UnloadTalk();
    mj::ChatLogKeys = {};
    for (int k : c.keys) Key(k);
    const mj::TalkForm* talk = mj::TalkIfLoaded();
    ASSERT_EQ(talk && talk->Visible(), c.opens);
    if (!c.opens) continue;
    EXPECT_TRUE(talk->StayOnTop());
    EXPECT_DOUBLE_EQ(talk->Left(), form->Left() + 0.3 * form->Width());
    EXPECT_DOUBLE_EQ(talk->Top(), form->Top() + 0.66 * form->Height());
    mj::ToggleQuitDialog();  // the Esc of the sequence opened it
    if (mj::frmExitIfLoaded()->Visible()) mj::ToggleQuitDialog();
  }
}

TEST_F(TableInputTest, EscTogglesTheQuitDialogCentredWithTheWarningOnlyDuringAPlayersHand) {
  // The warning needs a hand in progress and a player at the table; someone watching (-1, -1) does
  // not get it.
  struct Case {
    int inGame, watchMode;
    bool warning;
  } cases[] = {{-1, 0, true}, {0, 0, false}, {-1, -1, false}};
  for (const Case& c : cases) {
    mj::InGame = static_cast<int16_t>(c.inGame);
    mj::WatchMode = static_cast<int16_t>(c.watchMode);
    Key(mj::kKeyEsc);
    mj::ExitForm& d = mj::frmExit();
    ASSERT_TRUE(d.Visible());
    EXPECT_EQ(d.Label2.Visible(), c.warning);
    // The table's own position is added, so the dialog is centred over the window and not on the
    // screen.
    EXPECT_DOUBLE_EQ(d.Left(), form->Left() + (form->Width() - d.Width()) / 2);
    EXPECT_DOUBLE_EQ(d.Top(), form->Top() + (form->Height() - d.Height()) / 2);
    Key(mj::kKeyEsc);
    EXPECT_FALSE(d.Visible());
    EXPECT_EQ(mj::frmExitIfLoaded(), &d);  // hidden, not closed
  }
}

TEST_F(TableInputTest, FunctionButtonsToggleAndPlaceTheirWindowsAtBothScales) {
  for (float scale : {1.0f, 0.78125f}) {
    SCOPED_TRACE(scale);
    mj::ScaleX = mj::ScaleY = scale;
    form->Move(1800, 900, 1024 * 15 * scale, 768 * 15 * scale);  // a window the player moved
    mj::AnNiu_Click(3);
    mj::SoundSettingsForm& v = mj::VosSet();
    ASSERT_TRUE(v.Visible());
    EXPECT_DOUBLE_EQ(v.Left(), 1800 + form->Width() - 1.1 * v.Width());
    EXPECT_DOUBLE_EQ(v.Top(), 900 + form->Height() - (scale < 1 ? 1.27 : 1.35) * v.Height());
    mj::AnNiu_Click(3);
    EXPECT_FALSE(v.Visible());

    mj::AnNiu_Click(1);
    mj::TalkForm& t = mj::Talk();
    ASSERT_TRUE(t.Visible());
    const plat::PictureBox& pic = form->Pic1;
    if (scale < 1) {
      EXPECT_DOUBLE_EQ(t.Left(), pic.Left() + form->Left() + 0.22 * form->Width());
      EXPECT_DOUBLE_EQ(t.Top(), pic.Top() + form->Top() + 0.6 * form->Height());
    } else {
      EXPECT_DOUBLE_EQ(t.Left(), pic.Left() + form->Left() + 0.3 * pic.Width());
      EXPECT_DOUBLE_EQ(t.Top(), pic.Top() + form->Top() + 0.66 * pic.Height());
    }
    mj::AnNiu_Click(1);
    EXPECT_FALSE(t.Visible());

    mj::AnNiu_Click(8);
    ASSERT_TRUE(mj::frmExit().Visible());
    mj::AnNiu_Click(8);
    EXPECT_FALSE(mj::frmExit().Visible());
  }
}

TEST_F(TableInputTest, TheBossButtonHidesAndMinimisesButLeavesBossModeAndTheLimit) {
  // Every side window is open at the start, so a window found hidden or gone below was changed by
  // the button.
  ShowAll();
  mj::ReplyLimit = 8;
  form->AnNiu[4].Click(4);
  EXPECT_EQ(form->WindowState(), plat::kWindowMinimized);
  EXPECT_FALSE(mj::Talk().Visible());
  EXPECT_FALSE(mj::huifu().Visible());
  EXPECT_FALSE(mj::VosSet().Visible());
  // The card is closed, while the windows above are hidden and stay loaded.
  EXPECT_EQ(mj::InformationIfLoaded(), nullptr);
  EXPECT_EQ(mj::BossMode, 0);
  EXPECT_EQ(mj::ReplyLimit, 8);
  EXPECT_EQ(Lobby(), (std::vector<uint32_t>{kScMinimizeCmd}));
}

TEST_F(TableInputTest, TheRulesButtonOpensTheRulesPageOfTheGamesWebSite) {
  ::testing::internal::CaptureStderr();
  // The opened address is read back from the captured error output.
  form->AnNiu[7].Click(7);
  const std::string out = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(out.find("http://www.velmora.example/gameinfo/velmora/index.php"), std::string::npos) << out;
}

TEST_F(TableInputTest, ThePlayerCardStandsByTheSeatAndTheWindowsSize) {
  struct Case {
    int seat;
    float scale;
    double width, height, left, top;
  } cases[] = {
      {0, 1.0f, 15360, 11520, 0, 0.42 * 11520},     {0, 0.78125f, 12000, 9000, 0, 0.3 * 9000},
      {1, 1.0f, 15360, 11520, 0, 0.11 * 11520},     {2, 1.0f, 15360, 11520, 5120, 0.11 * 11520},
      {3, 1.0f, 15360, 11520, 10240, 0.11 * 11520}, {3, 0.78125f, 12001, 9000, 8000, 990},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seat);
    mj::ScaleX = mj::ScaleY = c.scale;
    // From the window's own place: a window the player moved keeps the card by its seat.
    form->Move(300, 450, c.width, c.height);
    mj::PlayerInfo[c.seat].Nickname = "p" + std::to_string(c.seat);
    mj::Tou_MouseMove(c.seat, 0, 0, 0, 0);
    mj::InformationForm& card = mj::Information();
    ASSERT_TRUE(card.Visible());
    EXPECT_DOUBLE_EQ(card.Left(), 300 + c.left);
    EXPECT_DOUBLE_EQ(card.Top(), 450 + c.top);
    mj::HideInformation();
  }
}

TEST_F(TableInputTest, ThePlayerCardShowsTheSeatsValuesAndIsNotRefilledWhileVisible) {
  mj::PlayerInfoRec& p = mj::PlayerInfo[2];
  p.Nickname = "小明";
  p.Sex = 0;
  p.Locality = "上海";
  p.Points = 1250.5;
  p.Credit = -3;
  p.LoginCount = 12;
  p.DropCount = 1;
  p.Wins = 7;
  p.Losses = 4;
  mj::PlayerInfo[3].Nickname = "other";
  mj::PlayerInfo[1].Nickname = "";

  mj::Tou_MouseMove(1, 0, 0, 0, 0);  // an empty seat: nothing
  EXPECT_EQ(mj::InformationIfLoaded(), nullptr);

  form->Nid[2].MouseMove(2, plat::MouseArgs{});
  mj::InformationForm& card = mj::Information();
  const std::vector<std::string> expected = {"小明", "女", "上海", "1250.5", "-3", "12", "1", "7", "4"};
  for (int i = 0; i <= 8; ++i) EXPECT_EQ(card.Inf[i].Caption(), expected[i]) << i;
  EXPECT_EQ(card.Inf[0].Font().points, 12);
  EXPECT_EQ(card.Opacity(), 200);

  const double left = card.Left();
  form->Cash[3].MouseMove(3, plat::MouseArgs{});  // visible: neither moved nor refilled
  EXPECT_EQ(card.Inf[0].Caption(), "小明");
  EXPECT_DOUBLE_EQ(card.Left(), left);

  form->Pic1.MouseMove(0, plat::MouseArgs{});  // the pointer over the table area hides it
  EXPECT_FALSE(card.Visible());
  p.Sex = 1;
  form->Level[2].MouseMove(2, plat::MouseArgs{});
  EXPECT_EQ(card.Inf[1].Caption(), "男");

  // The values size themselves to their text, and the card widens to the
  // widest: a long locality is not cut.
  mj::HideInformation();
  p.Locality = "黑龙江省哈尔滨市道里区";
  form->Level[2].MouseMove(2, plat::MouseArgs{});
  const plat::Label& locality = card.Inf[2];
  const plat::WindowSystem::Size text = plat::TextSizePx(locality.Font(), p.Locality);
  EXPECT_DOUBLE_EQ(locality.Width(), text.width);
  EXPECT_DOUBLE_EQ(locality.Height(), text.height);
  EXPECT_GE(card.Width() / 15, locality.Left() + locality.Width());
  EXPECT_DOUBLE_EQ(card.Inf[1].Width(), plat::TextSizePx(card.Inf[1].Font(), "男").width);
}

// The prop-store button's hover picture goes when the pointer leaves it for
// the table area or for the strip the button lies in.
TEST_F(TableInputTest, ThePropStoreButtonsHoverPictureGoesBackOverTheTableAreaAndTheStrip) {
  pictures->Add("GIF", "450", 56, 29);
  pictures->Add("GIF", "451", 56, 29);
  form->Show();
  // Form pixels of a point of the table area, in the table area's own pixels.
  auto moveTo = [this](double x, double y) {
    double ox = 0, oy = 0;
    form->ControlOriginPx(form->Bank, ox, oy);
    form->DeliverMouse(plat::Form::MouseEvent::Move, 0, 0, ox + x, oy + y);
  };
  const plat::Image& bank = form->Bank;
  const plat::Image& strip = form->imgLocation;
  const double bankX = bank.Left() + bank.Width() / 2, bankY = bank.Top() + bank.Height() / 2;
  ASSERT_EQ(form->Pic1.HitTest(bankX, bankY), &bank);
  const double stripX = strip.Left() + 3, stripY = strip.Top() + strip.Height() - 3;
  ASSERT_EQ(form->Pic1.HitTest(stripX, stripY), &strip);
  ASSERT_EQ(form->Pic1.HitTest(4, 300), nullptr);
  struct Case {
    const char* where;
    double x, y;
  } cases[] = {{"table area", 4, 300}, {"strip", stripX, stripY}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    moveTo(bankX, bankY);
    ASSERT_NE(bank.Picture(), nullptr);
    EXPECT_EQ(bank.Picture()->Source(), "GIF/451");
    EXPECT_EQ(mj::BankHover, -1);
    moveTo(c.x, c.y);
    EXPECT_EQ(bank.Picture()->Source(), "GIF/450");
    EXPECT_EQ(mj::BankHover, 0);
  }
}

TEST_F(TableInputTest, DoublingTooltipsFollowTheCaptionOnlyWhileTheDoublingIsOn) {
  form->lblDifen.SetCaption("4");
  mj::DiceDoubling = 0;
  form->imgBeishu.MouseMove(-1, plat::MouseArgs{});
  EXPECT_EQ(form->imgBeishu.ToolTipText(), "");
  mj::DiceDoubling = 1;
  // A move over either control sets the text of both, with the number taken from the caption.
  form->lblDifen.MouseMove(-1, plat::MouseArgs{});
  EXPECT_EQ(form->imgBeishu.ToolTipText(), "骰子加倍 ×4");
  EXPECT_EQ(form->lblDifen.ToolTipText(), "骰子加倍 ×4");
  form->lblDifen.SetCaption("8");
  mj::DiceDoubling = 0;  // off again: the last text stays
  form->imgBeishu.MouseMove(-1, plat::MouseArgs{});
  EXPECT_EQ(form->imgBeishu.ToolTipText(), "骰子加倍 ×4");

  form->lbwealth.SetCaption("20");
  // Differs from the caption on purpose: the tooltip shows the caption's 20, not this 2.
  mj::WealthMultiple = 2;
  form->Imgwealth.MouseMove(-1, plat::MouseArgs{});
  EXPECT_EQ(form->lbwealth.ToolTipText(), "财富加倍 ×20");
  EXPECT_EQ(form->Imgwealth.ToolTipText(), "财富加倍 ×20");
}

TEST_F(TableInputTest, TheShuffleCaptionCyclesFromTwoDotsToFiveEvery300Ms) {
  mj::ShuffleTextIndex = 0;
  form->TimerShuffle.SetInterval(300);
  form->TimerShuffle.SetEnabled(true);
  // Four texts in a cycle, so the fifth tick is back at two dots; the sixth shows that the cycle
  // goes on.
  const std::vector<std::string> dots = {"..", "...", "....", ".....", "..", "..."};
  for (const std::string& d : dots) {
    // Exactly one interval, hence one tick for each text.
    loop.Advance(300);
    EXPECT_EQ(form->LblShuffle.Caption(), "正在随机换座中" + d);
  }
  form->TimerShuffle.SetEnabled(false);
}

// The plug-in's key and store calls: F1 reaches it once per handler that sees
// it, F2 to F6 once; the store is told of closing by buttons 3, 5, 6, 8 and Esc.
TEST_F(TableInputTest, ThePluginHearsEachKeyOnceFromEachHandlerAndTheStoreClosingFromItsButtons) {
  auto plugin = std::make_shared<testsupport::ScriptedPropComponent>();
  mj::PropPlugin = plugin;
  struct Case {
    const char* what;
    bool runs, keyPreview;
    const char* focus;
    int key, keyCalls;
  } cases[] = {
      {"F1 in the table area, key preview", true, true, "table area", mj::kKeyF1, 2},
      {"F1 in the table area", true, false, "table area", mj::kKeyF1, 1},
      {"F1 in Pic2", true, false, "Pic2", mj::kKeyF1, 1},
      {"F1 in Pic2, key preview", true, true, "Pic2", mj::kKeyF1, 2},
      {"F1 in the message list", true, false, "message list", mj::kKeyF1, 1},
      {"F1 in the chat box", true, false, "chat box", mj::kKeyF1, 1},
      {"F2 in the table area, key preview", true, true, "table area", 113, 1},
      {"F2 in the table area", true, false, "table area", 113, 0},
      {"F2 in Pic2", true, false, "Pic2", 113, 0},
      {"F2 in the chat box, key preview", true, true, "chat box", 113, 1},
      {"F6 in the chat box", true, false, "chat box", 117, 1},
      {"F7 in the chat box", true, false, "chat box", 118, 0},
      {"F1, the plug-in not running", false, true, "table area", mj::kKeyF1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    form->SetWindowState(plat::kWindowNormal);
    mj::Prop_GameDllState = c.runs ? 1 : 0;
    plugin->log.clear();
    form->SetKeyPreview(c.keyPreview);
    Focus(FocusFor(c.focus));
    Key(c.key);
    loop.Advance(10);
    EXPECT_EQ(plugin->Count("SetKeyDown " + std::to_string(c.key)), c.keyCalls);
    EXPECT_EQ(plugin->log.size(), static_cast<std::size_t>(c.keyCalls));
  }
  form->SetKeyPreview(false);
  Focus(nullptr);

  for (bool runs : {true, false}) {
    SCOPED_TRACE(runs);
    mj::Prop_GameDllState = runs ? 1 : 0;
    for (int button = 1; button <= 8; ++button) {
      if (button == 2 || button == 4) continue;
      plugin->log.clear();
      mj::AnNiu_Click(button);
      const bool tells = runs && (button == 3 || button == 5 || button == 6 || button == 8);
      EXPECT_EQ(plugin->Count("setbankstate 2"), tells ? 1 : 0) << button;
    }
    plugin->log.clear();
    Key(mj::kKeyEsc);
    EXPECT_EQ(plugin->Count("setbankstate 2"), runs ? 1 : 0);
    // Restoring the window lets the plug-in put its windows back.
    form->SetWindowState(plat::kWindowMinimized);
    plugin->log.clear();
    form->WindowStateChangedByUser(plat::kWindowNormal);
    EXPECT_EQ(plugin->Count("FixBuffPos"), runs ? 1 : 0);
  }
  mj::Prop_GameDllState = 0;
  mj::PropPlugin.reset();
}

}  // namespace
