// The table-status message (code 16) by kind: the seat shuffle and the wealth
// sign, a player removed from the game, the game's dealer and its resume id,
// and players out of coins.
#include "connection/table_status_msg.h"

#include <string>
#include <vector>

#include "connection/exit_notice.h"
#include "data/connection_state.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/player_info.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/seating_state.h"
#include "data/startup_state.h"
#include "data/wealth_state.h"
#include "platform/event_loop.h"
#include "settlement/record_boards.h"
#include "support/seating_fixture.h"
#include "table/local_clock_for_tests.h"

namespace {

using testsupport::PutBytes;
using testsupport::PutLE;

// The kinds of a code 16 message, carried in the fourth header value, which the handler reads as
// info.value[3].
enum { kShuffle = 0, kLeft = 1, kDealer = 2, kCoinsOut = 3 };

// Seats four players at an open table and feeds single status frames straight to the handler,
// without the scheduler. Results are read from the form's controls, the shared state and the exit
// notice.
class TableStatusTest : public testsupport::SeatingFixture {
 protected:
  // The form has to be open before Seat writes names and coins into its controls. The stopped
  // clock makes the time at the end of a system line predictable: it reads 9:5:7, without leading
  // zeros.
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
    mj::StopLocalClockAt(9, 5, 7);
    Seat();
  }
  void TearDown() override {
    mj::UnloadFrmOtherExit();
    mj::LocalClockForTests = nullptr;
    SeatingFixture::TearDown();
  }
  // Own seat east (8); by relative seat the codes 8, 4, 2, 1.
  void Seat() {
    // Login names and nicknames differ only in the capital letter, which lets a test tell which of
    // the two a line was built from: \"me\" is the login, \"Me\" the nickname.
    const char* names[] = {"me", "bo", "cy", "di"};
    const char* nicks[] = {"Me", "Bo", "Cy", "Di"};
    for (int r = 0; r <= 3; ++r) {
      mj::SeatRecord[r].SeatCode = static_cast<uint8_t>(8 >> r);
      mj::SeatRecord[r].name = names[r];
      mj::PlayerInfo[r].Nickname = nicks[r];
      mj::PlayerInfo[r].Coins = 50;
      form->Nid[r].SetCaption(nicks[r]);
      form->Cash[r].SetCaption("50金币");
    }
    mj::OtherPlayerCount = 3;
  }
  // For the kinds that remove players, seat is not one seat but a mask of those who stay. 15 - 2 =
  // 13 keeps codes 8, 4 and 1 and removes the player with code 2.
  static mj::MessageFrame Status(int kind, int seat, int value2 = 0) {
    mj::MessageFrame f = HeaderFrame(16, seat, {0, 0, value2, kind});
    return f;
  }
  // Runs the handler; true when it ended the process.
  static bool Run(const mj::MessageFrame& f) {
    // The handler is given mj::info and not f, so the frame has to be taken into the shared state
    // first.
    Take(f);
    try {
      mj::HandleTableStatus(mj::info);
    } catch (const testsupport::ProcessEnded&) {
      return true;
    }
    return false;
  }
  // Gives the first system line, or an empty string when the list is empty, so a test can compare
  // without checking the count.
  std::string Line() const { return form->Sysmsg[0].ListCount() ? form->Sysmsg[0].List(0) : ""; }
  std::string Notice() const { return mj::frmOtherExit() ? mj::frmOtherExit()->Label1.Caption() : ""; }
};

// ShuffleArmed works once: the first frame sets it to 0 and starts the display, and the second
// finds it at 0 and only updates the multiplier. The multiplier is the four bytes from 16 on,
// lowest first, and the sign follows it from 20 to 35.
TEST_F(TableStatusTest, TheFirstShuffleAnnouncementStartsTheDisplayAndLaterOnesOnlyTheWealth) {
  mj::ShuffleArmed = -1;
  mj::InGame = -1;
  form->ImgShuffle.SetVisible(false);
  mj::AdPageUrl = "http://ads.example/page.gamead";
  mj::WealthMultiple = 1;
  mj::MessageFrame f = Status(kShuffle, 8, 1);
  f[11] = 1;
  PutLE(f, 16, 20, 4);
  ASSERT_FALSE(Run(f));
  EXPECT_EQ(mj::ShuffleArmed, 0);
  EXPECT_EQ(mj::InGame, 0);
  EXPECT_EQ(mj::ShuffleAllowed, -1);
  EXPECT_EQ(mj::ShufflePending, -1);
  EXPECT_EQ(mj::ShuffleRunning, -1);
  EXPECT_TRUE(form->ImgShuffle.Visible());
  EXPECT_TRUE(form->LblShuffle.Visible());
  EXPECT_EQ(form->LblShuffle.Caption(), mj::ShuffleText[0]);
  EXPECT_TRUE(form->TimerShuffle.Enabled());
  EXPECT_EQ(form->TimerShuffle.Interval(), 300);
  EXPECT_EQ(form->ImgShuffle.Left(), 136);
  EXPECT_EQ(form->ImgShuffle.Top(), 520);
  EXPECT_EQ(form->LblShuffle.Top(), 526);
  EXPECT_TRUE(form->WebBrowser2.Visible());
  EXPECT_EQ(form->WebBrowser2.LocationURL(), mj::AdPageUrl);
  EXPECT_EQ(form->WebBrowser2.Top(), form->ImgShuffle.Top() + form->ImgShuffle.Height());
  EXPECT_EQ(form->WebBrowser2.Height(), 2 * form->ImgShuffle.Height());
  EXPECT_EQ(form->Time_Img.Left(), form->Imgwealth.Left());
  EXPECT_EQ(form->Number.Left(), form->Time_Img.Left() + 48);
  EXPECT_EQ(form->lbwealth.Caption(), "20");

  // The second before the game begins: the display is left alone.
  form->ImgShuffle.SetVisible(false);
  mj::ShufflePending = 0;
  PutLE(f, 16, 35, 4);
  ASSERT_FALSE(Run(f));
  EXPECT_FALSE(form->ImgShuffle.Visible());
  EXPECT_EQ(mj::ShufflePending, 0);
  EXPECT_EQ(form->lbwealth.Caption(), "35");
}

// Watch mode still uses up the armed shuffle but shows nothing. In the second half a
// WealthMultiple of 0 means the table plays without doubling: the 10 in the frame is not taken
// over, and a sign that was visible is hidden.
TEST_F(TableStatusTest, NoShuffleDisplayInWatchModeAndNoWealthSignWithoutDoubling) {
  mj::WatchMode = -1;
  mj::ShuffleArmed = -1;
  form->ImgShuffle.SetVisible(false);
  ASSERT_FALSE(Run(Status(kShuffle, 8, 1)));
  EXPECT_EQ(mj::ShufflePending, 0);
  EXPECT_FALSE(form->ImgShuffle.Visible());
  EXPECT_EQ(mj::ShuffleArmed, 0);

  mj::WealthMultiple = 0;
  form->lbwealth.SetVisible(true);
  mj::MessageFrame f = Status(kShuffle, 8);
  PutLE(f, 16, 10, 4);
  ASSERT_FALSE(Run(f));
  EXPECT_EQ(mj::WealthMultiple, 0);
  EXPECT_FALSE(form->lbwealth.Visible());
  EXPECT_FALSE(form->Imgwealth.Visible());
}

// A multiplier beyond the 32-bit signed range refuses the whole frame: the
// shuffle is not consumed and the sign keeps what it showed.
TEST_F(TableStatusTest, AWealthMultiplierOf2To31OrMoreRefusesTheFrame) {
  struct Case {
    uint32_t value;
    bool refused;
  } cases[] = {{0x7FFFFFFFu, false}, {0x80000000u, true}, {0xFFFFFFFFu, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // The 7 stands for the state before the frame. It must survive a refused value, while
    // 0x7FFFFFFF, the largest signed 32-bit number, is still accepted and replaces it.
    mj::WealthMultiple = 7;
    mj::ShuffleArmed = -1;
    mj::InGame = -1;
    form->lbwealth.SetCaption("7");
    mj::MessageFrame f = Status(kShuffle, 8);
    PutLE(f, 16, c.value, 4);
    ::testing::internal::CaptureStderr();
    ASSERT_FALSE(Run(f));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(mj::WealthMultiple, c.refused ? 7 : static_cast<int32_t>(c.value));
    EXPECT_EQ(form->lbwealth.Caption(), c.refused ? "7" : std::to_string(c.value));
    EXPECT_EQ(mj::ShuffleArmed, c.refused ? -1 : 0);
    EXPECT_EQ(mj::InGame, c.refused ? -1 : 0);
    EXPECT_EQ(err.find("wealth multiplier of " + std::to_string(c.value) + " is refused") != std::string::npos,
              c.refused)
        << err;
  }
  // Without wealth doubling the bytes are not read: nothing is refused.
  mj::WealthMultiple = 0;
  mj::ShuffleArmed = -1;
  mj::MessageFrame f = Status(kShuffle, 8);
  PutLE(f, 16, 0x80000000u, 4);
  ASSERT_FALSE(Run(f));
  EXPECT_EQ(mj::ShuffleArmed, 0);
  EXPECT_EQ(mj::WealthMultiple, 0);
}

// The font and place change between two and three digits: 99 is set in 18 points, 100 in 13. At
// scale 0.78125 the left edge is scaled and then shifted, for 100 by 10: 52 * 0.78125 + 10 =
// 50.625. The top is only scaled.
TEST(TableStatusWealth, CaptionFontAndPlaceByScaleAndSize) {
  struct Case {
    float scale;
    int value;
    double points, left, top;
  };
  const Case cases[] = {
      {1.0f, 100, 13, 52, 619},
      {1.0f, 99, 18, 56, 616},
      {0.78125f, 100, 13, 52 * 0.78125 + 10, 619 * 0.78125},
      {0.78125f, 99, 18, 56 * 0.78125 + 8, 616 * 0.78125},
  };
  for (const Case& c : cases) {
    // Each case needs a table opened at its own scale, so the fixture is made as a local object.
    // TestBody must be defined because the base leaves it abstract, and the using lines open
    // protected members to this test. The framework does not run such an object, so SetUp and
    // TearDown are called by hand.
    struct Fixture : testsupport::SeatingFixture {
      void TestBody() override {}
      using SeatingFixture::form;
      using SeatingFixture::Open;
      using SeatingFixture::SetUp;
      using SeatingFixture::TearDown;
    } t;
    t.SetUp();
    t.Open(c.scale);
    mj::WealthMultiple = 1;
    mj::MessageFrame f;
    f.Fill(0);
    f[3] = 16;
    PutLE(f, 16, static_cast<uint64_t>(c.value), 4);
    mj::Msg = f;
    // This test does not go through Run, so the kind has to be put into the shared record
    // directly; 0 is the shuffle kind, which also carries the multiplier.
    mj::info.value[3] = 0;
    mj::HandleTableStatus(mj::info);
    SCOPED_TRACE(std::to_string(c.scale) + " " + std::to_string(c.value));
    EXPECT_EQ(t.form->lbwealth.Font().points, c.points);
    EXPECT_DOUBLE_EQ(t.form->lbwealth.Left(), c.left);
    EXPECT_DOUBLE_EQ(t.form->lbwealth.Top(), c.top);
    EXPECT_TRUE(t.form->lbwealth.Visible());
    t.TearDown();
  }
}

// Goes through the masks in turn: 15 removes nobody, 13 the top seat, 14 a seat that is already
// empty, and 7 the own seat, which ends the process.
TEST_F(TableStatusTest, APlayerRemovedFromTheGame) {
  ASSERT_FALSE(Run(Status(kLeft, 15)));
  EXPECT_EQ(Notice(), "") << "mask 15 names nobody";
  EXPECT_EQ(mj::OtherPlayerCount, 3);

  mj::ContinueCountdownOn = -1;
  mj::InGame = -1;
  mj::NextHandPrepared = -1;
  ASSERT_FALSE(Run(Status(kLeft, 15 - 2)));  // seat code 2 is the top seat
  EXPECT_EQ(mj::ContinueCountdownOn, 0);
  EXPECT_EQ(mj::InGame, 0);
  EXPECT_EQ(mj::NextHandPrepared, 0);
  EXPECT_EQ(mj::MustLeave, -1);
  EXPECT_EQ(Notice(), "有玩家退出了游戏！游戏结束！");
  EXPECT_EQ(Line(), "Cy退出了游戏！ 9:5:7");
  EXPECT_EQ(form->Nid[2].Caption(), "");
  EXPECT_TRUE(mj::SeatRecord[2].name.empty());
  EXPECT_EQ(mj::PlayerInfo[2].Nickname, "");
  EXPECT_EQ(mj::OtherPlayerCount, 2);
  EXPECT_TRUE(msgBoxes.empty());

  // The seat already emptied by a player-left frame: counted once, its line kept.
  form->Sysmsg[0].Clear();
  form->Sysmsg[0].AddItem("Di退出了游戏 9:5:6");
  // An empty name is what marks the seat as already left. The count, set to 1 here, must then stay
  // at 1 and the earlier line must remain, though the notice still appears.
  mj::SeatRecord[3].name.clear();
  mj::OtherPlayerCount = 1;
  mj::UnloadFrmOtherExit();
  ASSERT_FALSE(Run(Status(kLeft, 15 - 1)));
  EXPECT_EQ(Notice(), "有玩家退出了游戏！游戏结束！");
  EXPECT_EQ(Line(), "Di退出了游戏 9:5:6");
  EXPECT_EQ(mj::OtherPlayerCount, 1);

  EXPECT_TRUE(Run(Status(kLeft, 15 - 8))) << "the own seat";
  EXPECT_TRUE(msgBoxes.empty()) << "without a box";
}

// The game record board comes up when a player leaves, in boss mode too; only
// outside it is the board brought forward and the table held for two seconds.
TEST_F(TableStatusTest, ThePlayerLeftShowsTheGameRecordBoardAndWaitsOnlyOutsideBossMode) {
  struct Case {
    int bossMode;
    int64_t waitedMs;
  } cases[] = {{0, 2000}, {-1, 0}};
  int seatCode = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bossMode);
    // Boards and notice are unloaded before each case, so that the board found afterwards was
    // brought up by this frame.
    mj::UnloadRecordBoards();
    mj::UnloadFrmOtherExit();
    mj::BossMode = static_cast<int16_t>(c.bossMode);
    const int64_t before = plat::NowMs();
    ASSERT_FALSE(Run(Status(kLeft, 15 - seatCode)));
    EXPECT_EQ(plat::NowMs() - before, c.waitedMs);
    ASSERT_NE(mj::HeroIfLoaded(), nullptr);
    EXPECT_TRUE(mj::HeroIfLoaded()->Visible());
    // The second case must remove somebody who is still seated; code 2 was emptied by the first,
    // so code 1 leaves next.
    seatCode = 1;
  }
  mj::BossMode = 0;
}

// The resume id is read from bytes 268 to 271, lowest first: 2C 01 00 00 is 0x012C, or 300. The
// second id has its top bit set and must come through unchanged as an unsigned number. The dealer
// frame also restores a minimized window, takes the shuffle display away and arms the next
// shuffle.
TEST_F(TableStatusTest, TheDealerAndTheResumeIdKeptBitForBit) {
  form->SetWindowState(plat::kWindowMinimized);
  form->ImgShuffle.SetVisible(true);
  form->WebBrowser2.SetVisible(true);
  mj::MessageFrame f = Status(kDealer, 2);
  PutBytes(f, 268, {0x2C, 0x01, 0x00, 0x00});
  ASSERT_FALSE(Run(f));
  EXPECT_EQ(form->Zhuang.Caption(), "西");
  EXPECT_EQ(mj::SeatRecord[2].Dealer, -1);
  EXPECT_EQ(mj::SeatRecord[0].Dealer, 0);
  EXPECT_EQ(form->WindowState(), plat::kWindowNormal);
  EXPECT_EQ(mj::ResumeId, 300u);
  EXPECT_FALSE(form->ImgShuffle.Visible());
  EXPECT_FALSE(form->WebBrowser2.Visible());
  EXPECT_EQ(mj::ShuffleArmed, -1);

  PutBytes(f, 268, {0xF0, 0x00, 0x00, 0x80});
  ASSERT_FALSE(Run(f)) << "an opaque id does not overflow";
  EXPECT_EQ(mj::ResumeId, 0x800000F0u);
}

// The mask names those who stay, so 15 - 4 - 1 = 10 puts Bo and Di out; the line lists them from
// the lowest seat code up, Di before Bo. When the own player is among them, the connection is
// dropped, keep-alive stops, reconnection is barred and the notice is shown.
TEST_F(TableStatusTest, PlayersOutOfCoins) {
  struct Case {
    const char* what;
    int mask;  // seats that stay
    std::string line;
    bool own;
  };
  // Seat codes: 8 me, 4 Bo, 2 Cy, 1 Di.
  const Case cases[] = {
      {"nobody", 15, "金币不够，退出游戏！", false},
      {"one other", 15 - 4, "玩家Bo金币不够，退出游戏！", false},
      {"two others", 15 - 4 - 1, "玩家Di，Bo金币不够，退出游戏！", false},
      {"the own player: the seats are cleared, the line with them", 15 - 8, "", true},
      {"the own player and others", 15 - 8 - 2, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The own player's cases empty the seats and set flags such as MustLeave, so the shared state
    // is reset and the players seated again before each case.
    mj::ResetAllSharedState();
    Seat();
    mj::ContinueCountdownOn = -1;
    // A connected socket and a running keep-alive timer are set up so that the checks can tell a
    // dropped connection from one that was never there.
    form->Winsock1.RemoteHost = "127.0.0.1";
    form->Winsock1.RemotePort = 7000;
    form->Winsock1.Connect();
    LastSocket().Accept();
    form->TimerKeepAlive.SetEnabled(true);
    mj::UnloadFrmOtherExit();
    ASSERT_FALSE(Run(Status(kCoinsOut, c.mask)));
    EXPECT_EQ(Line(), c.line);
    EXPECT_EQ(mj::ContinueCountdownOn, 0);
    EXPECT_EQ(mj::NextHandPrepared, 0);
    EXPECT_EQ(form->Winsock1.State() == plat::kSockConnected, !c.own);
    EXPECT_EQ(form->TimerKeepAlive.Enabled(), !c.own);
    EXPECT_EQ(mj::MustLeave, c.own ? -1 : 0);
    EXPECT_EQ(Notice(), c.own ? "您的金币不够，请领取低保或充值后继续游戏！" : "");
    if (c.own) {
      for (int r = 1; r <= 3; ++r) EXPECT_EQ(form->Nid[r].Caption(), "") << r;
      EXPECT_EQ(mj::g_bCanRecon, 0);
    }
  }
}

// CoinsOutLine takes the mask of players who are out, the opposite of the mask in the frame. For 8
// | 2 the line names Cy by nickname first and the own player last, by the login \"me\".
TEST_F(TableStatusTest, TheCoinsOutLineNamesOthersByNicknameAndTheOwnPlayerByLogin) {
  struct Case {
    const char* what;
    int out;
    const char* line;
  };
  const Case cases[] = {
      {"none", 0, "金币不够，退出游戏！"},
      {"others", 4 | 1, "玩家Di，Bo金币不够，退出游戏！"},
      {"own", 8, "me金币不够，退出游戏！"},
      {"own and others", 8 | 2, "玩家Cy，me金币不够，退出游戏！"},
  };
  for (const Case& c : cases) EXPECT_EQ(mj::CoinsOutLine(c.out), c.line) << c.what;
}

// The previous tests leave byte 11 at 0 and get the notice about a relief grant; 8 in that byte
// gives the advice to change rooms. In watch mode another player's leaving is enough to end the
// process, after one message box.
TEST_F(TableStatusTest, TheOwnNoticeTextFollowsByte11AndWatchModeEnds) {
  mj::MessageFrame f = Status(kCoinsOut, 15 - 8 - 4);
  f[11] = 8;
  ASSERT_FALSE(Run(f));
  EXPECT_EQ(Notice(), "您的金币不够，请更换房间或充值后继续游戏！");

  mj::WatchMode = -1;
  EXPECT_TRUE(Run(Status(kCoinsOut, 15 - 4)));
  ASSERT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(msgBoxes[0].text, "有用户退出，旁观结束！");
}

}  // namespace
