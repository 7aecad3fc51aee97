// The hand header and the hand start: the wall cursors from dealer and dice,
// the held plug-in frames, the lobby notice, the doubling indicators, a dealer
// who is not at the table, and a table left while the hand start waits.
#include "connection/hand_start_msg.h"

#include <array>

#include "connection/scheduler.h"
#include "connection/scheduler_for_tests.h"
#include "connection/window_proc.h"
#include "data/hand_start_state.h"
#include "data/hand_state.h"
#include "data/scheduler_channels.h"
#include "data/scheduler_state.h"
#include "data/seat_record.h"
#include "data/send_queue.h"
#include "data/table_geometry_state.h"
#include "platform/process.h"
#include "settlement/record_boards.h"
#include "support/seating_fixture.h"
#include "table/hand_setup.h"
#include "window/quit_dialog.h"

namespace {

class HandStartTest : public testsupport::SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
    // Own seat south; left east, top north, right west.
    const int codes[] = {4, 8, 1, 2};
    for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = codes[r];
    mj::AnimationRandom = [] { return 0.5; };
  }
  void TearDown() override {
    mj::AnimationRandom = nullptr;
    SeatingFixture::TearDown();
  }
  // Runs the hand start; true when it ended the process.
  bool Start(int dealer, std::vector<int> dice, int doubling = 0) {
    mj::MessageFrame f = HeaderFrame(4, dealer, std::move(dice));
    f[16] = static_cast<uint8_t>(doubling);
    Take(f);
    try {
      mj::HandleHandStart(mj::info);
    } catch (const testsupport::ProcessEnded&) {
      return true;
    }
    return false;
  }
};

TEST_F(HandStartTest, TheHandStartClosesAnOpenQuitDialogAndLeavesAHiddenOneAlone) {
  mj::ToggleQuitDialog();
  ASSERT_FALSE(Start(8, {1, 3, 5, 1}));
  loop.Advance(10);
  EXPECT_EQ(mj::frmExitIfLoaded(), nullptr);
  mj::ToggleQuitDialog();
  mj::ToggleQuitDialog();  // hidden again
  ASSERT_FALSE(Start(8, {1, 3, 5, 1}));
  loop.Advance(10);
  EXPECT_NE(mj::frmExitIfLoaded(), nullptr);
}

// The boards stand above the table window: the sheet of the last hand, or a
// board the player opened, would cover the new hand.
TEST_F(HandStartTest, TheHandStartHidesTheRecordBoards) {
  mj::Score().Show();
  mj::Hero().Show();
  ASSERT_FALSE(Start(8, {1, 3, 5, 1}));
  EXPECT_FALSE(mj::Score().Visible());
  EXPECT_FALSE(mj::Hero().Visible());
  mj::ToggleHandRecordBoard();  // one press brings the sheet back
  EXPECT_TRUE(mj::Score().Visible());
}

TEST_F(HandStartTest, WallCursorsFromDealerSeatAndDice) {
  struct Case {
    int r, d0, d1, d2, d3, head, tail, markA, markB;
  };
  const Case cases[] = {
      {0, 1, 1, 1, 1, 110, 108, 109, 98},
      {1, 6, 6, 6, 6, 116, 114, 115, 104},
      {0, 3, 3, 5, 6, 0, 134, 135, 124},
      {3, 6, 5, 1, 2, 62, 60, 61, 50},
  };
  for (const Case& c : cases) {
    const mj::WallCursors w = mj::ComputeWallCursors(c.r, c.d0, c.d1, c.d2, c.d3);
    EXPECT_EQ(w.head, c.head) << c.r << " " << c.d0 << c.d1 << c.d2 << c.d3;
    EXPECT_EQ(w.tail, c.tail);
    EXPECT_EQ(w.markA, c.markA);
    EXPECT_EQ(w.markB, c.markB);
  }
}

TEST_F(HandStartTest, TheHandStartMarksTheDealerAndBreaksTheWallWithDiceOfZeroAsOne) {
  // Dealer east sits left (relative seat 1); 0,3 / 5,0 count as 1,3 / 5,1.
  ASSERT_FALSE(Start(8, {0, 3, 5, 0}));
  EXPECT_EQ(mj::SeatRecord[1].Dealer, -1);
  EXPECT_EQ(mj::SeatRecord[0].Dealer, 0);
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(mj::info.value[i], (std::array<int, 4>{1, 3, 5, 1}[i]));
  const mj::WallCursors w = mj::ComputeWallCursors(1, 1, 3, 5, 1);
  EXPECT_EQ(mj::WallHead, w.head);
  EXPECT_EQ(w.head, ((1 + 13 - 4) % 4 * 17 + 10) * 2);
  EXPECT_EQ(mj::WallTail, w.tail);
  EXPECT_EQ(mj::WallTailMarkA, w.markA);
  EXPECT_EQ(mj::WallTailMarkB, w.markB);
  EXPECT_EQ(mj::InGame, -1);
  EXPECT_EQ(mj::HandStarted, 1);
  EXPECT_EQ(mj::HandNumber, 1);
  EXPECT_EQ(mj::PropReinitDue, -1);
  EXPECT_TRUE(form->ZhiNan.Visible());
  EXPECT_TRUE(form->Host.Visible());
  EXPECT_TRUE(form->Zhuang.Visible());
  for (int i = 0; i <= 4; ++i) {
    EXPECT_FALSE(form->Operation[i].Visible());
    EXPECT_FALSE(form->Operation[i].Enabled());
  }
  EXPECT_EQ(PictureOf(form->Operation[1]), Gif(mj::ClaimButtonGifIds[3]));
  EXPECT_TRUE(msgBoxes.empty());
}

TEST_F(HandStartTest, HeldPluginFramesGoOutOnceWithTheOwnSeatAndTheToken) {
  mj::HeldPropFrame.Fill(0);
  mj::HeldPropFrame[3] = 45;
  mj::HeldPropFrame2.Fill(0);
  mj::HeldPropFrame2[3] = 45;
  mj::HeldPropFrame2[7] = 2;
  mj::HoldPropArm2 = -1;  // still armed: stays held
  mj::ServerToken[0] = 0xAB;
  mj::ServerToken[1] = 0xCD;
  ASSERT_FALSE(Start(4, {1, 1, 1, 1}));
  mj::MessageFrame sent;
  ASSERT_TRUE(mj::TakeQueuedFrame(sent));
  EXPECT_EQ(sent[3], 45);
  EXPECT_EQ(sent[6], 4);
  EXPECT_EQ(sent[260], 0xAB);
  EXPECT_EQ(sent[261], 0xCD);
  EXPECT_FALSE(mj::TakeQueuedFrame(sent)) << "the armed frame stays held";
  EXPECT_EQ(mj::HeldPropFrame[3], 0);
  EXPECT_EQ(mj::HeldPropFrame2[3], 45);
  EXPECT_EQ(mj::HoldPropArm2, -1);
  ASSERT_FALSE(Start(4, {1, 1, 1, 1}));
  EXPECT_FALSE(mj::TakeQueuedFrame(sent)) << "sent only once";
}

TEST_F(HandStartTest, TheLobbyHearsOfTheHandAndAMissingLobbyDoesNotStopIt) {
  {
    testsupport::RecordingLobby lobby("lobby");
    ASSERT_FALSE(Start(4, {2, 2, 2, 2}));
    const auto got = lobby.Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (plat::WindowMessage{0x467, 0, 0}));
  }
  mj::LobbyWindowTitle = "gone";
  ASSERT_FALSE(Start(4, {2, 2, 2, 2}));
  EXPECT_EQ(mj::InGame, -1);
  EXPECT_EQ(mj::HandNumber, 2);
}

TEST_F(HandStartTest, DoublingShowsTheSecondThrowsSumAndSmallDice) {
  ASSERT_FALSE(Start(4, {1, 2, 3, 4}, 1));
  EXPECT_EQ(mj::DiceDoubling, 1);
  EXPECT_EQ(form->lblDifen.Caption(), "7");
  EXPECT_TRUE(form->lblDifen.Visible());
  EXPECT_TRUE(form->imgBeishu.Visible());
  EXPECT_EQ(PictureOf(form->imgsezi[0]), Gif(mj::SmallDiceGifIds[2]));
  EXPECT_EQ(PictureOf(form->imgsezi[1]), Gif(mj::SmallDiceGifIds[3]));
  EXPECT_TRUE(form->imgsezi[0].Visible());
  for (int i = 0; i <= 2; ++i) EXPECT_FALSE(form->lbfont[i].Visible());

  ASSERT_FALSE(Start(4, {1, 2, 3, 4}, 0));
  EXPECT_EQ(mj::DiceDoubling, 0);
  EXPECT_FALSE(form->lblDifen.Visible());
  EXPECT_FALSE(form->imgBeishu.Visible());
  EXPECT_FALSE(form->imgsezi[0].Visible());
  EXPECT_FALSE(form->imgsezi[1].Visible());
}

TEST_F(HandStartTest, ADealerWhoIsNotAtTheTableEndsTheProcessAfterTheMessage) {
  testsupport::RecordingLobby lobby("lobby");
  // The lobby's window goes with the process: read what it got just before.
  std::vector<plat::WindowMessage> got;
  plat::AddCleanup([&] { got = lobby.Drain(); });
  mj::SeatRecord[1].SeatCode = 0;  // east has gone
  EXPECT_TRUE(Start(8, {1, 1, 1, 1}));
  ASSERT_EQ(msgBoxes.size(), 1u);
  EXPECT_EQ(msgBoxes[0].text, "有玩家退出，游戏结束！");
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), (plat::WindowMessage{plat::kWmSysCommand, plat::kScRestore, 0}));
}

TEST_F(HandStartTest, TheHeaderResetsTheTableAndMarksTheDealersWind) {
  const std::pair<int, const char*> winds[] = {{1, "北"}, {2, "西"}, {4, "南"}, {8, "东"}};
  for (auto& [seat, wind] : winds) {
    mj::NextHandPrepared = 0;
    Take(HeaderFrame(41, seat, {3, 5, 0x25, 0}));
    mj::HandleHandHeader(mj::info);
    EXPECT_EQ(form->Zhuang.Caption(), wind) << seat;
    EXPECT_TRUE(form->Zhuang.Visible());
    EXPECT_TRUE(form->Host.Visible());
    EXPECT_EQ(mj::WatchDealerSeat, seat);
  }
  EXPECT_EQ(mj::NextHandPrepared, -1);
  EXPECT_EQ(mj::WildTile, 0x25);
  EXPECT_EQ(mj::WatchDice[0], 3);
  EXPECT_EQ(mj::WatchDice[1], 5);
  for (int i = 0; i <= 2; ++i) {
    EXPECT_EQ(mj::AnNiuPressed[i], -1);
    EXPECT_FALSE(form->AnNiu[i].Enabled());
    EXPECT_EQ(PictureOf(form->AnNiu[i]), Gif(mj::ButtonGifIds[2 * i + 1]));
  }
}

// What a leave or a connect order does to the state the hand start reads.
void LeaveTable() {
  mj::InGame = 0;
  for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = 0;
}
void ConnectOrder() { mj::LoginSent = -1; }

TEST_F(HandStartTest, ATableLeftDuringTheWaitsStopsTheHandStartInsteadOfEndingTheProcess) {
  struct Case {
    const char* what;
    void (*order)();
    int64_t at;  // ms after the start: inside the shuffle, or inside the dice rolls
  };
  const Case cases[] = {{"leave in the shuffle", LeaveTable, 40},
                        {"connect order in the shuffle", ConnectOrder, 40},
                        {"leave while the dice roll", LeaveTable, 200}};
  for (const Case& c : cases) {
    for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = (std::array<int, 4>{4, 8, 1, 2}[r]);
    mj::LoginSent = 0;
    mj::WallHead = 7;
    loop.Post(c.order, c.at);
    EXPECT_FALSE(Start(8, {1, 1, 1, 1})) << c.what;
    EXPECT_TRUE(msgBoxes.empty()) << c.what;
    EXPECT_EQ(mj::WallHead, 7) << c.what << ": the wall is not broken";
    for (int i = 0; i <= 135; ++i) ASSERT_FALSE(form->MJ_Image[i].Visible()) << c.what << " image " << i;
    EXPECT_EQ(mj::InGame, 0) << c.what << ": no hand is played";
    EXPECT_EQ(mj::HandStarted, 0) << c.what;
  }
}

// The lobby's connect order inside the hand start's waits switches the tick
// back on, and a frame of the new connection arrives: the ticks inside the
// wait must leave it in the ring until the hand start has returned.
TEST_F(HandStartTest, NoFrameIsDispatchedWhileTheHandStartWaits) {
  auto put = [](const mj::MessageFrame& f) {
    for (int i = 0; i < mj::kFrameSize; ++i) {
      mj::ReceiveRing[mj::ReceiveWritePos] = f[i];
      mj::ReceiveWritePos = (mj::ReceiveWritePos + 1) % mj::kRingSize;
    }
    mj::ReceiveOn = -1;
    mj::ReceiveTicks = 0;
  };
  put(HeaderFrame(4, 4, {1, 1, 1, 1}));
  int depth = 0, maxDepth = 0;
  std::vector<int> order;
  mj::TickDispatchHook = [&](mj::InfoRecord& rec) {
    maxDepth = std::max(maxDepth, ++depth);
    order.push_back(rec.code);
    if (rec.code == 4) {
      loop.Post(
          [&] {
            mj::ConnectOrder();
            put(HeaderFrame(21, 8));
          },
          10);  // inside the wall shuffle
      mj::HandleHandStart(rec);
    }
    order.push_back(-rec.code);
    --depth;
  };
  form->TimerBong.SetEnabled(true);
  loop.Advance(3000);
  mj::TickDispatchHook = nullptr;
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(order, (std::vector<int>{4, -4, 21, -21}));
}

}  // namespace
