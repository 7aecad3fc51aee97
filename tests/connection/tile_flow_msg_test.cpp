// The server's tile messages through the dispatcher: the turn prompt's claim
// buttons, countdown, turn flag and clock, the deal and discard sounds, the
// extra tiles of the reveal, and the watch-mode route.
#include "connection/tile_flow_msg.h"

#include <vector>

#include "connection/dispatcher.h"
#include "connection/scheduler.h"
#include "data/message_codes.h"
#include "data/scheduler_channels.h"
#include "data/send_queue.h"
#include "data/sound_options.h"
#include "support/tile_flow_fixture.h"
#include "table/hand_sort.h"
#include "window/sound_engine.h"

namespace {

using namespace testsupport;

// Sends messages through the real dispatcher, so the routing by code and by watch mode is tested
// together with the handlers.
class TileFlowMsgTest : public TileFlowFixture {
 protected:
  // A frame as the server sends it, dispatched.
  void Receive(int code, int seat, int v0, int v1 = 0, int v2 = 0, int v3 = 0,
               std::vector<std::pair<int, int>> bytes = {}) {
    // The message is written twice: as raw bytes in mj::Msg, with the low bytes of the four values
    // at 9, 11, 13 and 15, and as the decoded record. Extra bytes such as the reply time at 100
    // exist only in the raw form, so the two must describe the same frame.
    mj::Msg.Fill(0);
    mj::Msg[3] = static_cast<uint8_t>(code);
    mj::Msg[6] = static_cast<uint8_t>(seat);
    const int v[4] = {v0, v1, v2, v3};
    for (int k = 0; k < 4; ++k) mj::Msg[9 + 2 * k] = static_cast<uint8_t>(v[k]);
    // Written after the header fields, so an entry for a header position would replace that byte
    // in mj::Msg but not in mj::info.
    for (auto [at, b] : bytes) mj::Msg[at] = static_cast<uint8_t>(b);
    mj::info.code = code;
    mj::info.seatBit = seat & 15;
    for (int k = 0; k < 4; ++k) mj::info.value[k] = v[k] & 255;
    mj::DispatchServerMessage(mj::info);
  }
  // Takes the number out of the picture's source by skipping its first four characters. A button
  // without a picture gives -1, which the test uses for buttons that were not offered.
  int ButtonPicture(int i) const {
    const plat::PictureRef& p = form->Operation[i].Picture();
    return p ? std::stoi(p->Source().substr(4)) : -1;
  }
};

// Bit 1 offers pass, 4 chi, 8 peng, 128 hu, and the gang bits 16, 32 and 64 share one button. Only
// a prompt with gang bits writes OperationFlags, and it replaces the old value: 16 | 64 | 1 gives
// 81, not 85 as merging with the earlier 5 would.
TEST_F(TileFlowMsgTest, AnOwnPromptOffersTheButtonsOfItsBits) {
  struct Case {
    int bits;
    std::vector<int> offered;  // buttons 0 chi, 1 peng, 2 gang, 3 hu, 4 pass
    std::vector<int> pictures;
    int flags;  // OperationFlags afterwards (was 5)
  };
  const Case cases[] = {
      {0, {}, {}, 5},
      {1, {4}, {154}, 5},
      {2, {}, {}, 5},
      {4, {0}, {142}, 5},
      {8 | 1, {1, 4}, {145, 154}, 5},
      {16 | 64 | 1, {2, 4}, {148, 154}, 81},
      {32, {2}, {148}, 32},
      {128, {3}, {151}, 5},
  };
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(c.bits);
    mj::OperationFlags = 5;
    mj::ReplySent = -1;
    mj::ReplyState = 3;
    // The states start at 2 and the pictures empty, so a button that is not offered has to be set
    // to 0 by the prompt and must still have no picture afterwards.
    mj::OperationState.Fill(2);
    for (int i = 0; i <= 4; ++i) form->Operation[i].SetPicture(nullptr);
    Receive(mj::MSG_PROMPT, kEast, c.bits, 0, 0, 0, {{100, 10}});
    EXPECT_EQ(mj::ReplySent, 0);
    EXPECT_EQ(mj::ReplyState, 0);
    EXPECT_EQ(mj::OperationFlags, c.flags);
    for (int i = 0; i <= 4; ++i) {
      const auto it = std::find(c.offered.begin(), c.offered.end(), i);
      const bool offered = it != c.offered.end();
      EXPECT_EQ(mj::OperationState[i], offered ? 2 : 0) << "button " << i;
      EXPECT_EQ(form->Operation[i].Enabled(), offered) << "button " << i;
      EXPECT_TRUE(form->Operation[i].Visible()) << "button " << i;
      EXPECT_EQ(ButtonPicture(i), offered ? c.pictures[static_cast<std::size_t>(it - c.offered.begin())] : -1)
          << "button " << i;
    }
    form.reset();
  }
}

// Byte 100 is the reply time. For the own seat a value below 2 becomes 8, while 2 and 12 are used
// as they are, and boss mode cuts it to 1. Another seat's time is shown unchanged, 0 and 1
// included, and boss mode does not shorten it.
TEST_F(TileFlowMsgTest, TheCountdownStartsAtTheReplyTimeWithTheOwnPromptsMinimumAndBossMode) {
  struct Case {
    int seat, byte100, boss, countdown, ownPrompt;
  };
  const Case cases[] = {
      {kEast, 0, 0, 8, -1},   {kEast, 1, 0, 8, -1}, {kEast, 2, 0, 2, -1}, {kEast, 12, 0, 12, -1},
      {kEast, 12, -1, 1, -1}, {kWest, 0, 0, 0, 0},  {kWest, 1, 0, 1, 0},  {kNorth, 12, -1, 12, 0},
  };
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(testing::Message() << "seat " << c.seat << " byte " << c.byte100 << " boss " << c.boss);
    mj::BossMode = c.boss;
    // A count left over from an earlier countdown; if the prompt did not reset it, the first
    // second would be 7 ticks short.
    mj::ReplyCountdownTicks = 7;
    Receive(mj::MSG_PROMPT, c.seat, 0, 0, 0, 0, {{100, c.byte100}});
    EXPECT_EQ(mj::Countdown, c.countdown);
    EXPECT_EQ(mj::OwnPrompt, c.ownPrompt);
    EXPECT_EQ(mj::ReplyCountdownOn, -1);
    EXPECT_EQ(mj::ReplyCountdownTicks, 0);
    EXPECT_EQ(form->Number.Caption(), std::to_string(c.countdown));
    EXPECT_EQ(form->Number.ForeColor(), (plat::Color{0, 255, 0}));
    EXPECT_TRUE(form->Number.Visible());
    EXPECT_TRUE(form->Time_Img.Visible());
    form.reset();
  }
}

// It is the own turn when the hand, less a pair, divides into threes: 14 - 2 = 12 does, 13 - 2 =
// 11 and 10 - 2 = 8 do not. The second half sends West a prompt with all eight bits set and checks
// that the own reply state, flags and buttons are left alone.
TEST_F(TileFlowMsgTest, TheOwnPromptSetsTheTurnAtThreeKPlusTwoTilesAndOtherPromptsTouchNoReplyState) {
  for (int count : {14, 11, 8, 5, 2, 13, 10}) {
    Open();
    mj::SeatRecord[0].ConcealedCount = count;
    Receive(mj::MSG_PROMPT, kEast, 1);
    EXPECT_EQ(mj::MyTurn, (count - 2) % 3 == 0 ? -1 : 0) << count << " tiles";
    form.reset();
  }
  Open();
  mj::SeatRecord[0].ConcealedCount = 14;
  mj::ReplySent = -1;
  mj::ReplyState = 2;
  mj::OperationFlags = 16;
  mj::OperationState[4] = 2;
  Receive(mj::MSG_PROMPT, kWest, 255);
  EXPECT_EQ(mj::MyTurn, 0);
  EXPECT_EQ(mj::ReplySent, -1);
  EXPECT_EQ(mj::ReplyState, 2);
  EXPECT_EQ(mj::OperationFlags, 16);
  EXPECT_EQ(mj::OperationState[4], 2);
  EXPECT_FALSE(form->Operation[3].Visible());
}

TEST_F(TileFlowMsgTest, TheClockStandsByTheSeatWhoseTurnItIs) {
  struct Case {
    float scale;
    int seat;
    double left, top;
  };
  Open();
  // The places are read from an unscaled form that is closed before the cases run, so these values
  // fit only the rows at scale 1. The scaled row uses fixed numbers: 890 * 0.78125 = 695.3125,
  // with the number 48 * 0.78125 = 37.5 to its right.
  const double hostLeft = form->Host.Left(), hostBottom = form->Host.Top() + form->Host.Height();
  const Case cases[] = {
      {1.0f, kEast, form->Imgwealth.Left(), hostBottom + 10},
      {1.0f, kSouth, hostLeft, hostBottom + 20},
      {1.0f, kWest, form->Tou[2].Left() - 20, form->Host.Top() - 40},
      {1.0f, kNorth, 890, 100},
      {0.78125f, kNorth, 890 * 0.78125, 100 * 0.78125},
  };
  form.reset();
  for (const Case& c : cases) {
    Open(c.scale);
    SCOPED_TRACE(c.seat);
    Receive(mj::MSG_PROMPT, c.seat, 0, 0, 0, 0, {{100, 9}});
    EXPECT_DOUBLE_EQ(form->Time_Img.Left(), c.left);
    EXPECT_DOUBLE_EQ(form->Time_Img.Top(), c.top);
    EXPECT_DOUBLE_EQ(form->Number.Left(), c.left + 48 * c.scale);
    EXPECT_DOUBLE_EQ(form->Number.Top(), c.top + 5 * c.scale);
    form.reset();
  }
}

TEST_F(TileFlowMsgTest, DealAndDiscardSoundOnlyWhileFunctionSoundsAreOn) {
  Open();
  mj::InitSoundPaths();
  mj::SoundDeviceMade = true;
  for (int on : {-1, 0}) {
    mj::FunctionSounds = on;
    sound.calls.clear();
    // The form stays open for both passes, so the seat's hand is emptied here; otherwise the count
    // of 4 after the deal would fail on the second pass.
    mj::SeatRecord[1].ConcealedCount = 0;
    // A discard still waits to be laid, and the last draw was a gang's: a deal
    // is no replacement draw, so it lays the discard all the same.
    mj::AfterGang = -1;
    mj::LastTileImage = 50;
    mj::LastDiscardSeat = 2;
    Img(50).Move(1, 1, 1, 1);
    Receive(mj::MSG_DEAL, kSouth, 0);
    EXPECT_NE(Img(50).Left(), 1) << "the pending discard is laid";
    EXPECT_EQ(mj::SeatRecord[1].ConcealedCount, 4);
    // Concealed tiles start at slot 4, so the four just dealt fill slots 4 to 7. The discard takes
    // the last of them, and image 30 marks it.
    mj::SeatRecord[1].Slot[7].image = 30;
    Receive(mj::MSG_DISCARD, kSouth, 0, 0, 0, Wan(1));
    EXPECT_EQ(mj::LastTileImage, 30);
    std::vector<std::string> played;
    for (const auto& call : sound.calls)
      if (call.what == "play") played.push_back(call.path);
    if (on) {
      ASSERT_GE(played.size(), 2u);
      EXPECT_EQ(played[0], mj::SoundPath[mj::kSoundDeal]);
      EXPECT_EQ(played[1], mj::SoundPath[mj::kSoundDiscard]);
    } else {
      EXPECT_TRUE(played.empty());
    }
  }
}

// The first two extra tiles take their images from the wall's tail, where 98 is followed by 99 and
// 99 by 96; further ones come from the head, here 20, 21 and 22. The list is fixed by the first
// reveal that brings any tile, and one without tiles does not count as the first.
TEST_F(TileFlowMsgTest, TheFirstRevealWithExtraTilesMarksTheNextTailAndHeadImages) {
  struct Case {
    int tail;
    std::vector<int> bytes;
    int count;
    std::vector<int> images;
  };
  const Case cases[] = {
      {98, {23, 37, 0, 0, 0}, 2, {98, 99}},
      {99, {23, 37, 0, 0, 0}, 2, {99, 96}},
      {98, {23, 37, 67, 0, 0}, 3, {98, 99, 20}},
      {98, {23, 37, 67, 68, 69}, 5, {98, 99, 20, 21, 22}},
      // A 0 ends the list: the tiles after it are not counted.
      {98, {23, 0, 67, 0, 0}, 1, {98}},
      {98, {23, 37, 0, 68, 69}, 2, {98, 99}},
  };
  for (const Case& c : cases) {
    Open();
    mj::WallTail = c.tail;
    mj::WallHead = 20;
    std::vector<std::pair<int, int>> bytes;
    for (int i = 0; i < 5; ++i) bytes.push_back({16 + i, c.bytes[static_cast<std::size_t>(i)]});
    Receive(mj::MSG_REVEAL_HAND, kWest, 0, 0, 0, 0, bytes);
    EXPECT_EQ(mj::ExtraTileCount, c.count);
    for (int i = 0; i < c.count; ++i) {
      EXPECT_EQ(mj::ExtraTiles[i], c.bytes[static_cast<std::size_t>(i)]);
      EXPECT_EQ(mj::ExtraTileImages[i], c.images[static_cast<std::size_t>(i)]) << "tail " << c.tail << " entry " << i;
    }
    // A later reveal of the same hand changes nothing.
    Receive(mj::MSG_REVEAL_HAND, kNorth, 0, 0, 0, 0, {{16, 9}, {17, 9}, {18, 9}, {19, 9}, {20, 9}});
    EXPECT_EQ(mj::ExtraTileCount, c.count);
    EXPECT_EQ(mj::ExtraTiles[0], c.bytes[0]);
    form.reset();
  }
  Open();
  Receive(mj::MSG_REVEAL_HAND, kWest, 0);
  EXPECT_EQ(mj::ExtraTileCount, 0) << "no extra tiles: a later reveal may still bring them";
  Receive(mj::MSG_REVEAL_HAND, kWest, 0, 0, 0, 0, {{16, 23}});
  EXPECT_EQ(mj::ExtraTileCount, 1);
}

TEST_F(TileFlowMsgTest, InWatchModeDealsDrawsAndDiscardsGoToTheSpectatorsTable) {
  Open();
  mj::WatchMode = -1;
  Receive(mj::MSG_DEAL, kSouth, 1, 2, 3, 4);
  Receive(mj::MSG_DRAW, kSouth, 0, 0, 0, 5);
  EXPECT_EQ(mj::WallHead, 5);
  // The pile position is read before the discard because this is where the tile has to land.
  // Images 0 to 3 were dealt and 4 was drawn, so the discarded tile is image 4.
  const int pileX = mj::SeatRecord[1].PileX, pileY = mj::SeatRecord[1].PileY;
  Receive(mj::MSG_DISCARD, kSouth, 0, 0, 0, Wan(1));
  EXPECT_EQ(mj::SeatRecord[1].ConcealedCount, 4);
  EXPECT_EQ(mj::LastTileImage, 4);
  // Laid into its pile at once: no discard waits for the next deal or draw.
  EXPECT_EQ(form->MJ_Image[4].Left(), pileX);
  EXPECT_EQ(form->MJ_Image[4].Top(), pileY);
}

TEST_F(TileFlowMsgTest, InWatchModeTheFollowedSeatsPromptIsAnotherPlayersAndItsTimeoutSendsNothing) {
  Open();
  mj::WatchMode = -1;
  GiveOwnHand({Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tiao(1), Tiao(2), Tiao(3),
               Tiao(4), Tiao(5)});
  // The frame offers pass, peng and hu to the seat being watched. A spectator must get neither
  // buttons nor a turn, though the 14 tiles would make it the player's own turn outside watch
  // mode.
  Receive(mj::MSG_PROMPT, kEast, 1 | 8 | 128, 0, 0, 0, {{100, 3}});
  EXPECT_EQ(mj::OwnPrompt, 0);
  EXPECT_EQ(mj::MyTurn, 0);
  for (int i = 0; i <= 4; ++i) EXPECT_FALSE(form->Operation[i].Enabled()) << "button " << i;
  mj::ServerLinkUp = -1;
  mj::Countdown = 0;
  // With the number at 0 and 20 ticks already counted, a single direct call of the timer handler
  // brings the timeout, without moving the loop's time.
  mj::ReplyCountdownTicks = 20;
  mj::TimerBong_Timer();
  EXPECT_EQ(mj::ReplyCountdownOn, 0);
  EXPECT_EQ(mj::SendWaitingBytes(), 0) << "a spectator sends no pass and no discard";
  EXPECT_EQ(mj::SeatRecord[0].ConcealedCount, 14);
}

}  // namespace

namespace {

// A real hand: the header names a wild tile after it resets the table, so the
// deal's progress must not be read from the wild tile.
TEST_F(TileFlowMsgTest, AfterARealHeaderTheDealersDealEndsFaceDownThenSorted) {
  Open();
  for (int i = 1; i <= 2; ++i) form->AnNiu.Load(i);
  Receive(mj::MSG_HAND_HEADER, kEast, 3, 5, Wan(5));
  EXPECT_EQ(mj::WildTile, Wan(5));
  EXPECT_EQ(mj::DealRunning, -1);
  // Has to follow the header, which resets the table.
  mj::SeatRecord[0].Dealer = -1;  // as the hand start marks the dealer
  // Three rounds of four tiles give each seat 12, and the single draw below makes 13. The dealer's
  // next draw is the fourteenth tile, and only that one may end the deal, with the one-second
  // pause and the sorting.
  for (int round = 0; round < 3; ++round)
    for (int seat : kSeatCode) Receive(mj::MSG_DEAL, seat, Tiao(9 - round), Wind(round + 1), Tong(round + 2), Wan(7));
  const int64_t before = loop.blockedMs();
  for (int seat : kSeatCode) Receive(mj::MSG_DRAW, seat, 0, 0, 0, seat == kEast ? Tong(1) : 0);
  EXPECT_EQ(loop.blockedMs(), before) << "thirteen tiles: the dealer's deal goes on";
  EXPECT_EQ(mj::DealRunning, -1);
  Receive(mj::MSG_DRAW, kEast, 0, 0, 0, Wind(7));  // the fourteenth, the fifth single draw
  EXPECT_EQ(loop.blockedMs() - before, 1000) << "a second face down";
  EXPECT_EQ(mj::DealRunning, 0);
  EXPECT_EQ(mj::WildTile, Wan(5));
  const mj::SeatRec& own = mj::SeatRecord[0];
  ASSERT_EQ(own.ConcealedCount, 14);
  // The 14 tiles lie in slots 4 to 17, so comparing each with the one before it, from slot 5 on,
  // covers the whole hand.
  for (int k = 5; k <= 17; ++k) EXPECT_FALSE(mj::TileGoesAfter(own.Slot[k - 1].tile, own.Slot[k].tile)) << "slot " << k;
}

}  // namespace

namespace {

// After a gang the replacement draw leaves the pending discard where it is;
// a deal lays it into its pile whatever came before.
TEST_F(TileFlowMsgTest, ADealAfterAGangLaysThePendingDiscardAndADrawDoesNot) {
  // Both codes start from the same state, a discard at a marker position and a gang just made.
  // Only the deal may move the image to the pile, while AfterGang is cleared by either message.
  for (int code : {mj::MSG_DEAL, mj::MSG_DRAW}) {
    SCOPED_TRACE(code == mj::MSG_DEAL ? "deal" : "draw");
    Open();
    mj::LastTileImage = 50;
    mj::LastDiscardSeat = 2;
    Img(50).Move(1, 1, 1, 1);
    const double pileX = mj::SeatRecord[2].PileX;
    mj::AfterGang = -1;
    mj::DrawFromHead = 0;
    Receive(code, kSouth, 0);
    EXPECT_EQ(Img(50).Left() == pileX, code == mj::MSG_DEAL);
    EXPECT_EQ(mj::AfterGang, 0);
  }
}

}  // namespace
