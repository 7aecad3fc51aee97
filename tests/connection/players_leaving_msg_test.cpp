// Players leaving (code 21), ready marks (23) and coin changes (91, 92): whose
// seat is emptied and what stays, the system line, the continue countdown and
// its flag, watch mode, and which seat a coin change reaches.
#include "connection/players_leaving_msg.h"

#include <string>
#include <vector>

#include "connection/player_info_msg.h"
#include "data/hand_state.h"
#include "data/login_state.h"
#include "data/player_info.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/wealth_state.h"
#include "platform/errors.h"
#include "platform/msgbox.h"
#include "platform/msgbox_for_tests.h"
#include "support/seating_fixture.h"
#include "table/local_clock_for_tests.h"

namespace {

using testsupport::PutBytes;
using testsupport::PutLE;

// Every test starts from a full table of four seated players with 100 coins each. Message boxes
// are collected in boxes, and the clock stands still, so texts and times can be compared exactly.
class PlayersLeavingTest : public testsupport::SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
    mj::StopLocalClockAt(9, 5, 7);
    // The recorder answers each box with 0. It captures the fixture, so it must not stay installed
    // after the test.
    plat::InstallMsgBoxRecorder([this](const plat::MsgBoxRecord& r) {
      boxes.push_back(r.text);
      return 0;
    });
    // Login names and nicknames differ in their first letter's case, which shows which of the two
    // a handler used: frames name a player by login, the system line by nickname.
    const char* names[] = {"me", "aob", "carol", "dave"};
    const char* nicks[] = {"Me", "Aob", "Carol", "Dave"};
    for (int r = 0; r <= 3; ++r) {
      // Gives the codes 8, 4, 2 and 1 to the seats 0 to 3, so the own seat is 8.
      mj::SeatRecord[r].SeatCode = static_cast<uint8_t>(8 >> r);
      mj::SeatRecord[r].name = names[r];
      mj::PlayerInfo[r].LoginName = names[r];
      mj::PlayerInfo[r].Nickname = nicks[r];
      mj::PlayerInfo[r].Coins = 100;
      mj::PlayerInfo[r].Wins = 4;
      form->Nid[r].SetCaption(std::string("[tag] ") + nicks[r]);
      form->Cash[r].SetCaption("100金币");
      form->Level[r].SetCaption("一级");
    }
    // The count leaves out the own player, so a full table has 3.
    mj::OtherPlayerCount = 3;
  }
  void TearDown() override {
    // The clock pointer and the recorder are global and would outlast this fixture, so both are
    // removed before the base class is torn down.
    mj::LocalClockForTests = nullptr;
    plat::InstallMsgBoxRecorder(nullptr);
    SeatingFixture::TearDown();
  }

  // Takes raw bytes and not a string, so a test can send a zero byte, a shifted first byte or a
  // GBK name.
  static mj::MessageFrame NameFrame(int code, const std::vector<uint8_t>& name) {
    mj::MessageFrame f = HeaderFrame(code, 0);
    PutBytes(f, 16, name);
    return f;
  }
  static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

  // Runs a handler on the frame; true when it ended the process.
  template <typename H>
  static bool Run(H handler, const mj::MessageFrame& f) {
    Take(f);
    try {
      handler(mj::info);
    } catch (const testsupport::ProcessEnded&) {
      return true;
    }
    return false;
  }
  // The countdown byte selects the length of the continue countdown: 1 gives 10 and 0 gives 15.
  bool Left(const std::string& name, int countdownByte = 0) {
    mj::MessageFrame f = NameFrame(21, Bytes(name));
    f[11] = static_cast<uint8_t>(countdownByte);
    return Run(mj::HandlePlayerLeft, f);
  }
  // The amount carries no sign. Byte 16 says whether it is subtracted, the amount fills bytes 17
  // to 24 and the name starts at byte 25.
  static mj::MessageFrame Coins(int code, bool subtract, uint64_t amount, const std::vector<uint8_t>& name = {}) {
    mj::MessageFrame f = HeaderFrame(code, 0);
    f[16] = subtract ? 1 : 0;
    PutLE(f, 17, amount, 8);
    PutBytes(f, 25, name);
    return f;
  }

  std::vector<std::string> boxes;
};

TEST_F(PlayersLeavingTest, ALeavingPlayerIsClearedFromTheTableWithTheSystemLine) {
  // The bytes spell bob. Byte 8 is taken off the first one, 0x62 - 1 = 0x61, which makes the name
  // aob.
  mj::MessageFrame f = NameFrame(21, {0x62, 0x6F, 0x62, 0});
  f[8] = 1;  // the first byte came one too high: "bob" names aob
  form->OK[1].SetVisible(true);
  form->Sysmsg[1].AddItem("older line");
  mj::NextHandPrepared = -1;
  ASSERT_FALSE(Run(mj::HandlePlayerLeft, f));

  EXPECT_TRUE(mj::SeatRecord[1].name.empty());
  EXPECT_FALSE(form->OK[1].Visible());
  EXPECT_EQ(form->Nid[1].Caption(), "");
  EXPECT_EQ(form->Cash[1].Caption(), "");
  EXPECT_EQ(form->Level[1].Caption(), "");
  EXPECT_EQ(mj::PlayerInfo[1].Nickname, "");
  EXPECT_EQ(mj::PlayerInfo[1].Coins, 0);
  EXPECT_EQ(mj::PlayerInfo[1].Wins, 0);
  // Only the name in SeatRecord marks the seat as taken. The login name left here must therefore
  // not be used to find a seated player, which the coin test checks.
  EXPECT_EQ(mj::PlayerInfo[1].LoginName, "aob") << "the player's own data stays";
  EXPECT_EQ(mj::OtherPlayerCount, 2);
  EXPECT_EQ(mj::NextHandPrepared, 0);
  ASSERT_EQ(form->Sysmsg[0].ListCount(), 1);
  // The line is built from the nickname, so it has to be composed before the nickname is cleared.
  // The time has no leading zeros, 9:5:7.
  EXPECT_EQ(form->Sysmsg[0].List(0), "Aob退出了游戏 9:5:7");
  EXPECT_EQ(form->Sysmsg[1].ListCount(), 0);
  EXPECT_EQ(mj::SeatRecord[2].name, "carol") << "other seats untouched";
  EXPECT_TRUE(form->TimerKeepAlive.Enabled()) << "the table waits for a player again";
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PlayersLeavingTest, WhoseNameEndsTheProcess) {
  EXPECT_TRUE(Left("me")) << "the own player";
  EXPECT_TRUE(boxes.empty()) << "without a box";

  // Before the own record arrives an empty name is nobody's.
  mj::SeatRecord[0].name.clear();
  EXPECT_FALSE(Left(""));
  EXPECT_EQ(mj::OtherPlayerCount, 3);

  // A name whose corrected first byte would lie below 0 cannot be formed.
  mj::MessageFrame f = NameFrame(21, {0});
  f[8] = 1;
  Take(f);
  EXPECT_THROW(mj::HandlePlayerLeft(mj::info), plat::RuntimeError);
}

TEST_F(PlayersLeavingTest, EveryPlayerLeftFrameRestartsTheCountdownUnlessAShuffleTookTheFlag) {
  form->Number.SetVisible(false);
  // -1 means the countdown may start. The handler leaves it at -1, which is why a second frame can
  // start the countdown again.
  mj::ShuffleArmed = -1;
  mj::AnNiuPressed[2] = -1;
  mj::InGame = -1;
  ASSERT_FALSE(Left("aob", 1));
  EXPECT_EQ(mj::ContinueCountdownOn, -1);
  EXPECT_EQ(mj::Countdown, 10);
  EXPECT_EQ(form->Number.Caption(), "10");
  EXPECT_TRUE(form->Number.Visible());
  EXPECT_TRUE(form->Time_Img.Visible());
  EXPECT_EQ(mj::AnNiuPressed[2], 0);
  EXPECT_EQ(mj::InGame, 0);
  EXPECT_EQ(mj::ShuffleArmed, -1);

  // 4 is neither 10 nor 15, so a restarted countdown can be told from an untouched one.
  mj::Countdown = 4;
  ASSERT_FALSE(Left("carol", 0));
  EXPECT_EQ(mj::Countdown, 15) << "a second frame starts it again";

  mj::Countdown = 4;
  // At 0 the flag makes the next leave skip the countdown once. That frame sets it back to -1, and
  // the countdown keeps its 4.
  mj::ShuffleArmed = 0;  // a seat shuffle started in between
  ASSERT_FALSE(Left("dave", 1));
  EXPECT_EQ(mj::Countdown, 4);
  EXPECT_EQ(mj::ShuffleArmed, -1) << "armed for the next one";
}

TEST_F(PlayersLeavingTest, InWatchModeAnyLeaveEndsTheProcessAfterItsBoxWithNoCountdown) {
  mj::WatchMode = -1;
  // With this flag a leave would normally start the countdown, so the 0 checked below shows that
  // watch mode ends the process before that point.
  mj::ShuffleArmed = -1;
  // The name belongs to nobody at the table: in watch mode the leave itself counts, not who left.
  // No seat is emptied and the count stays 3.
  EXPECT_TRUE(Left("nobody"));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "有用户退出，旁观结束！");
  EXPECT_EQ(mj::ContinueCountdownOn, 0);
  EXPECT_EQ(mj::OtherPlayerCount, 3);
}

TEST_F(PlayersLeavingTest, TheWealthSignFollowsTheLeave) {
  mj::WealthMultiple = 5;
  // Before the leave the smallest wealth is the 40 at seat 1. Once that is cleared to 0 it no
  // longer counts, and the 300 at seat 0 is shown.
  mj::SeatWealth[0] = 300;
  mj::SeatWealth[1] = 40;
  ASSERT_FALSE(Left("aob"));
  EXPECT_EQ(mj::SeatWealth[1], 0);
  EXPECT_EQ(form->lbwealth.Caption(), "300") << "the smallest wealth left";

  // Seat 0 still has its 300, so the sign is hidden because of the multiple of 0.
  mj::WealthMultiple = 0;
  form->lbwealth.SetVisible(true);
  ASSERT_FALSE(Left("carol"));
  EXPECT_FALSE(form->lbwealth.Visible());
  EXPECT_FALSE(form->Imgwealth.Visible());
}

TEST_F(PlayersLeavingTest, ReadyMarksAndTheNextHandOnceTheOthersAreReady) {
  auto ready = [this](const std::string& name, int flag) {
    mj::MessageFrame f = NameFrame(23, Bytes(name));
    f[15] = static_cast<uint8_t>(flag);
    // ASSERT needs a function without a return value, which this lambda is. A failure leaves the
    // lambda only, not the test.
    ASSERT_FALSE(Run(mj::HandlePlayerReady, f));
  };
  ready("me", 1);
  EXPECT_TRUE(form->OK[0].Visible());
  ready("aob", 0);
  EXPECT_FALSE(form->OK[1].Visible()) << "value 3 is not 1";
  form->Nid[2].SetCaption("");
  ready("carol", 1);
  EXPECT_FALSE(form->OK[2].Visible()) << "a seat without a name label";
  form->Nid[2].SetCaption("[tag] Carol");

  ready("aob", 1);
  ready("carol", 1);
  ready("dave", 1);
  // All three others show their mark by now, but the next hand is prepared only if HandStarted is
  // set too.
  EXPECT_EQ(mj::NextHandPrepared, 0) << "no hand has started since the login";
  mj::HandStarted = 1;
  mj::AnNiuPressed[2] = 0;
  // The frame names nobody and changes no mark. It is sent because each ready frame checks the
  // marks again, and this time HandStarted is set.
  ready("nobody", 0);
  EXPECT_EQ(mj::NextHandPrepared, -1);
  EXPECT_EQ(mj::AnNiuPressed[2], -1);
  EXPECT_EQ(PictureOf(form->AnNiu[2]), Gif(mj::ButtonGifIds[6]));
}

TEST_F(PlayersLeavingTest, CoinChanges) {
  // 100 - 150 would be -50, and the balance stops at 0.
  ASSERT_FALSE(Run(mj::HandleOwnCoins, Coins(91, true, 150)));
  EXPECT_EQ(mj::PlayerInfo[0].Coins, 0);
  EXPECT_EQ(form->Cash[0].Caption(), "0金币");
  // 2 to the power 32 does not fit into 32 bits, so a handler that read only the lower half would
  // add 0.
  ASSERT_FALSE(Run(mj::HandleOwnCoins, Coins(91, false, 0x0100000000ull)));
  EXPECT_EQ(mj::PlayerInfo[0].Coins, 4294967296.0);

  ASSERT_FALSE(Run(mj::HandlePlayerCoins, Coins(92, false, 25, Bytes("carol"))));
  EXPECT_EQ(mj::PlayerInfo[2].Coins, 125);
  EXPECT_EQ(form->Cash[2].Caption(), "125金币");

  struct Case {
    const char* what;
    std::vector<uint8_t> name;
  };
  // A departed player keeps its login name in its record but has no seat.
  mj::SeatRecord[3].name.clear();
  const Case nobody[] = {{"a name nobody has", Bytes("zed")},
                         {"a departed player", Bytes("dave")},
                         {"an empty name", {}},
                         {"the own name", Bytes("me")}};
  for (const Case& c : nobody) {
    // A marker text shows that the label is not even rewritten. With the real caption, a rewrite
    // with unchanged coins would go unnoticed.
    form->Cash[3].SetCaption("untouched");
    ASSERT_FALSE(Run(mj::HandlePlayerCoins, Coins(92, false, 7, c.name))) << c.what;
    EXPECT_EQ(mj::PlayerInfo[3].Coins, 100) << c.what;
    EXPECT_EQ(mj::PlayerInfo[1].Coins, 100) << c.what;
    EXPECT_EQ(form->Cash[3].Caption(), "untouched") << c.what;
  }

  // A GBK login name, stored by the player-information frame byte by byte.
  const std::vector<uint8_t> gbk = {0xD5, 0xC5, 0xC8, 0xFD, '8'};  // "张三8"
  mj::PlayerInfoRec stored;
  // The stored name comes from the real parser and not from a literal, so the test compares what
  // the two frames make of the same bytes at offsets 168 and 25.
  mj::ParseUserInfo(stored, [&] {
    mj::MessageFrame f = HeaderFrame(20, 0);
    PutBytes(f, 168, gbk);
    return f;
  }());
  mj::SeatRecord[1].name = stored.LoginName;
  // The match on the GBK name takes 30 from the 100 coins of seat 1, which leaves 70.
  ASSERT_FALSE(Run(mj::HandlePlayerCoins, Coins(92, true, 30, gbk)));
  EXPECT_EQ(mj::PlayerInfo[1].Coins, 70);
}

}  // namespace
