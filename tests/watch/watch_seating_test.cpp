// The spectator's seating: the four player-information frames seat everyone
// around the followed player; the dealer and the wall come from the watch-mode
// hand header; faces, names and records are shown for every seat.
#include "watch/watch_seating.h"

#include <gtest/gtest.h>

#include "connection/dispatcher.h"
#include "data/message_codes.h"
#include "settlement/record_boards.h"
#include "watch/watch_fixture.h"

namespace {

using namespace testsupport;

class WatchSeatingTest : public WatchFixture {
 protected:
  void SetUp() override {
    WatchFixture::SetUp();
    OpenWatch();
    for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = 0;
    mj::PlayerInfo[0].UserId = 5002;
  }
  void SeatFour(const Player (&p)[4]) {
    for (const Player& one : p) Dispatch(InfoFrame(one));
  }
};

TEST_F(WatchSeatingTest, EveryoneIsSeatedAroundTheFollowedPlayer) {
  struct Case {
    const char* what;
    Player players[4];
    int codes[4];           // seat code per relative seat afterwards
    const char* logins[4];  // login name per relative seat ("" none)
  };
  const Case cases[] = {
      {"followed in slot 2, south",
       {{8, 5001, "A", "a"}, {2, 5003, "C", "c"}, {4, 5002, "B", "b"}, {1, 5004, "D", "d"}},
       {4, 2, 1, 8},
       {"b", "c", "d", "a"}},
      {"byte 6 carries high bits: 0x14 is south",
       {{8, 5001, "A", "a"}, {2, 5003, "C", "c"}, {0x14, 5002, "B", "b"}, {1, 5004, "D", "d"}},
       {4, 2, 1, 8},
       {"b", "c", "d", "a"}},
      {"followed east",
       {{8, 5002, "B", "b"}, {4, 5001, "A", "a"}, {2, 5003, "C", "c"}, {1, 5004, "D", "d"}},
       {8, 4, 2, 1},
       {"b", "a", "c", "d"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenWatch();
    for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = 0;
    mj::PlayerInfo[0].UserId = 5002;
    SeatFour(c.players);
    for (int r = 0; r <= 3; ++r) {
      EXPECT_EQ(mj::SeatRecord[r].SeatCode, c.codes[r]) << "seat " << r;
      EXPECT_EQ(mj::SeatRecord[r].name, c.logins[r]) << "seat " << r;
      EXPECT_EQ(mj::PlayerInfo[r].LoginName, c.logins[r]) << "seat " << r;
    }
    EXPECT_EQ(mj::PlayerInfo[0].UserId, 5002);
    for (int slot = 0; slot <= 3; ++slot) EXPECT_LE(mj::WatchInfoFrames(slot, 6), 15) << "byte 6 rewritten";
    form.reset();
  }
}

// The storing rule keeps two frames of one seat out of the group; a group
// that holds them all the same seats the later one.
TEST_F(WatchSeatingTest, OfTwoSlotsWithOneCodeTheLaterIsSeatedAndTheSeatLeftOverStaysEmpty) {
  const Player p[4] = {{8, 5001, "A", "a"}, {2, 5003, "C", "c"}, {4, 5002, "B", "b"}, {2, 5004, "D", "d"}};
  for (int slot = 0; slot <= 3; ++slot) {
    const mj::MessageFrame f = InfoFrame(p[slot]);
    for (int i = 0; i < mj::kFrameSize; ++i) mj::WatchInfoFrames(slot, i) = f[i];
  }
  mj::SeatTablePlayers();
  const int codes[4] = {4, 2, 0, 8};
  const char* logins[4] = {"b", "d", "", "a"};
  for (int r = 0; r <= 3; ++r) {
    EXPECT_EQ(mj::SeatRecord[r].SeatCode, codes[r]) << r;
    EXPECT_EQ(mj::SeatRecord[r].name, logins[r]) << r;
  }
  EXPECT_EQ(PictureId(form->Tou[2]), 191) << "an empty seat shows the first face";
}

TEST_F(WatchSeatingTest, EachSeatShowsFaceNameCoinsAndTheHandRecordHead) {
  const Player p[4] = {{8, 5001, "Ann", "a", "m10", 0},
                       {2, 5003, "Cid", "c", "w10", 7},
                       {4, 5002, "Bea", "b", "m1", 1500},
                       {1, 5004, "Dov", "d", "w3", 20, 3}};
  SeatFour(p);
  // The fourth frame goes on as any player-information frame: its wealth sign.
  EXPECT_TRUE(form->Imgwealth.Visible());
  EXPECT_EQ(form->lbwealth.Caption(), "3");
  // Followed south: left west (Cid), top north (Dov), right east (Ann).
  const char* nick[4] = {"Bea", "Cid", "Dov", "Ann"};
  const int face[4] = {191, 410, 403, 200};  // m1, w10, w3, m10
  const char* pic[4] = {"0", "19", "12", "9"};
  for (int s = 0; s <= 3; ++s) {
    SCOPED_TRACE(s);
    EXPECT_EQ(PictureId(form->Tou[s]), face[s]);
    EXPECT_EQ(form->Nid[s].Caption(), std::string("[] ") + nick[s]);
    EXPECT_EQ(mj::ScoreHead[s].name, nick[s]);
    EXPECT_EQ(mj::ScoreHead[s].PicIndex, pic[s]);
  }
  for (int s = 0; s <= 3; ++s) {
    EXPECT_EQ(mj::Score().ID[s].Caption(), nick[s]) << s;
    EXPECT_EQ(PictureId(mj::Score().Tou[s]), face[s]) << s;
    EXPECT_EQ(mj::Hero().ID[s].Caption(), nick[s]) << s;
    EXPECT_EQ(PictureId(mj::Hero().Tou[s]), face[s]) << s;
  }
  EXPECT_FALSE(mj::Score().Visible()) << "the boards are loaded, still hidden";
  EXPECT_FALSE(mj::Hero().Visible());
  EXPECT_EQ(form->Cash[0].Caption(), "1500金币");
  EXPECT_EQ(form->Cash[1].Caption(), "7金币");
}

TEST_F(WatchSeatingTest, TheDealerAndTheWallComeFromTheHandHeader) {
  struct Case {
    int dealerSeat;  // relative seat of the dealer
    int d0, d1;
    int head, tail;
  } cases[] = {{0, 7, 5, 92, 90}, {3, 2, 12, 96, 94}, {1, 12, 12, 116, 114}};
  const Player p[4] = {{8, 5002, "B", "b"}, {4, 5001, "A", "a"}, {2, 5003, "C", "c"}, {1, 5004, "D", "d"}};
  const int codeAt[4] = {8, 4, 2, 1};  // followed east
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dealerSeat);
    OpenWatch();
    for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = 0;
    mj::PlayerInfo[0].UserId = 5002;
    mj::WatchDealerSeat = codeAt[c.dealerSeat];
    mj::WatchDice[0] = c.d0;
    mj::WatchDice[1] = c.d1;
    SeatFour(p);
    EXPECT_EQ(mj::WallHead, c.head);
    EXPECT_EQ(mj::WallTail, c.tail);
    for (int r = 0; r <= 3; ++r) EXPECT_EQ(mj::SeatRecord[r].Dealer, r == c.dealerSeat ? -1 : 0);
    form.reset();
  }
}

TEST_F(WatchSeatingTest, BeforeAnyHandHeaderNoSeatDealsAndTheWallStays) {
  // Seat codes 0 before seating must not match a header that never came.
  mj::WatchDealerSeat = 0;
  mj::WatchDice[0] = 7;
  mj::WatchDice[1] = 5;
  mj::WallHead = 33;
  mj::WallTail = 31;
  const Player p[4] = {{8, 5002, "B", "b"}, {0, 5001, "A", "a"}, {2, 5003, "C", "c"}, {1, 5004, "D", "d"}};
  SeatFour(p);
  EXPECT_EQ(mj::WallHead, 33);
  EXPECT_EQ(mj::WallTail, 31);
  for (int r = 0; r <= 3; ++r) EXPECT_EQ(mj::SeatRecord[r].Dealer, 0) << r;
}

TEST_F(WatchSeatingTest, AFollowedPlayerWhoIsNotAtTheTableEndsTheWatch) {
  const Player p[4] = {{8, 1, "B", "b"}, {4, 2, "A", "a"}, {2, 3, "C", "c"}, {1, 4, "D", "d"}};
  for (int i = 0; i <= 2; ++i) Dispatch(InfoFrame(p[i]));
  testing::internal::CaptureStderr();
  EXPECT_THROW(Dispatch(InfoFrame(p[3])), ProcessEnded);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("followed player (id 5002) is not at the table"),
            std::string::npos);
  EXPECT_EQ(mj::SeatRecord[0].SeatCode, 0) << "nobody was seated";
}

TEST_F(WatchSeatingTest, AFrameSentAgainReplacesItsSeatsAndAFifthIsDropped) {
  const Player p[3] = {{8, 5002, "B", "b"}, {4, 5001, "A", "a"}, {2, 5003, "C", "c"}};
  for (const Player& one : p) Dispatch(InfoFrame(one));
  Dispatch(InfoFrame({4, 5001, "A2", "a2"}));  // south again: replaces slot 1
  EXPECT_EQ(mj::WatchInfoFrames(3, 3), 0) << "the group is not complete yet";
  Dispatch(InfoFrame({1, 5004, "D", "d"}));
  EXPECT_EQ(mj::PlayerInfo[1].Nickname, "A2");
  EXPECT_EQ(mj::SeatRecord[3].name, "d");
  testing::internal::CaptureStderr();
  Dispatch(InfoFrame({0, 5009, "E", "e"}));  // no seat and no free slot: dropped, nothing ends
  EXPECT_NE(testing::internal::GetCapturedStderr().find("fifth player-information frame"), std::string::npos);
  Dispatch(InfoFrame({8, 5002, "B2", "b"}));  // a seat of the group again: stored, not seated again
  EXPECT_EQ(mj::WatchInfoFrames(0, 16), 'B');
  EXPECT_EQ(mj::WatchInfoFrames(0, 17), '2');
  EXPECT_EQ(mj::PlayerInfo[0].Nickname, "B");
}

TEST_F(WatchSeatingTest, AHandHeaderWhoseDiceBreakNoSideKeepsItsDealerAndWildTileButSetsNoWall) {
  mj::WildTile = 7;
  mj::MessageFrame f;
  f.Fill(0);
  f[3] = mj::MSG_HAND_HEADER;
  f[6] = 8;
  f[9] = 14;     // value 0: no side of the wall
  f[11] = 3;     // value 1
  f[13] = 0x25;  // value 2: the wild tile
  testing::internal::CaptureStderr();
  Dispatch(f);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("hand header with dice 14"), std::string::npos);
  EXPECT_EQ(mj::WildTile, 0x25);
  EXPECT_EQ(mj::WatchDealerSeat, 8);
  EXPECT_EQ(mj::WatchDice[0], 14);
  EXPECT_TRUE(form->Host.Visible()) << "the dealer mark";
  EXPECT_EQ(form->Zhuang.Caption(), "东");

  // The seating marks the dealer and leaves the wall cursors alone.
  mj::WallHead = 33;
  mj::WallTail = 31;
  const Player p[4] = {{8, 5002, "B", "b"}, {4, 5001, "A", "a"}, {2, 5003, "C", "c"}, {1, 5004, "D", "d"}};
  SeatFour(p);
  EXPECT_EQ(mj::SeatRecord[0].Dealer, -1);
  EXPECT_EQ(mj::WallHead, 33);
  EXPECT_EQ(mj::WallTail, 31);

  // 13, the largest value that names a side, is taken alike.
  f[9] = 13;
  Dispatch(f);
  EXPECT_EQ(mj::WatchDice[0], 13);
  EXPECT_EQ(mj::WatchDealerSeat, 8);
}

}  // namespace
