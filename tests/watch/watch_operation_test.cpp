// The spectator's operations: the announcement of another seat's claim
// (balloon, word, voice, two seconds), the winner mark, and the melds laid for
// every seat from the front of its concealed row.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "connection/frame_codec.h"
#include "data/hand_results.h"
#include "data/message_frame.h"
#include "data/scheduler_state.h"
#include "data/sound_options.h"
#include "platform/event_loop.h"
#include "settlement/record_boards.h"
#include "support/voices.h"
#include "watch/watch_fixture.h"
#include "watch/watch_tile_flow.h"

namespace {

using namespace testsupport;

// Tile code of the red dragon, which a one-tile gang (64) handles apart from other tiles: it gets
// its own word and voice, and the tile is set aside instead of looking for a peng.
constexpr int kRed = 0x15;

class WatchOperationTest : public WatchFixture {
 protected:
  // The base set-up runs first, since OpenWatch builds on its fixture. Tests that loop over scales
  // or seats call OpenWatch again for a freshly opened table.
  void SetUp() override {
    WatchFixture::SetUp();
    OpenWatch();
  }
  // Deals to relative seat r. On this table seats 0 to 3 are east, south, west and north, so a
  // Deal(3, ...) pairs with operations sent for kNorth.
  void Deal(int r, const std::vector<int>& t) {
    // Testing k + 4 against the size, rather than k against size() - 4, keeps the unsigned
    // arithmetic from wrapping on lists shorter than four, such as the two-tile hand of the last
    // test.
    for (std::size_t k = 0; k + 4 <= t.size(); k += 4)
      mj::DrawTilesAI(kSeatCode[r], 4, Four(t[k], t[k + 1], t[k + 2], t[k + 3]));
    // The division rounds down to whole fours: 13 tiles give 12, so one tile is drawn singly; 2
    // tiles give 0, so both are. A single draw carries its code in the fourth value.
    for (std::size_t k = t.size() / 4 * 4; k < t.size(); ++k) mj::DrawTilesAI(kSeatCode[r], 1, Four(0, 0, 0, t[k]));
  }
  // Holds what the claims need: a pair of 5万 for a peng, 1万 and 2万 for a chi of 3万. A laid meld
  // therefore has matching codes to take out of the row.
  std::vector<int> Thirteen() const {
    return {Wan(1), Wan(2), Wan(3), Wan(5), Wan(5), Tiao(1), Tiao(2), Tiao(3), kRed, kRed, Tong(7), Tong(8), Tong(9)};
  }
  // Reads only the concealed row, so laid melds are left out. Sorting makes the comparison
  // independent of slot order, but expected lists must be in ascending code order: red dragon, 条,
  // 万, 筒.
  std::vector<int> SortedCodes(int r) const {
    std::vector<int> out;
    const mj::SeatRec& s = mj::SeatRecord[r];
    for (int k = s.FirstConcealed; k < s.FirstConcealed + s.ConcealedCount; ++k) out.push_back(s.Slot[k].tile);
    std::sort(out.begin(), out.end());
    return out;
  }
  bool Shown(const plat::Image& i) const { return i.Visible(); }
};

TEST_F(WatchOperationTest, EachOperationShowsItsWordAndPlaysItsVoice) {
  SetUpVoices(2, "30", 1, 3, "/v/");
  mj::WildTile = Tong(4);
  // The order of the rows matters. Ops 1 and 2 choose no picture, so they expect 190, left over
  // from the hu row before them. Op 64 has three rows because its word depends on the tile: red
  // dragon, wild tile or any other.
  struct Case {
    int op, tile;
    int word;           // picture id in Words afterwards
    const char* voice;  // "" none
  } cases[] = {
      {8, Wan(5), 184, "/v/v00301302.wav"},
      {4, Wan(5), 183, "/v/v00301301.wav"},
      {16, Wan(5), 185, "/v/v00301303.wav"},
      {32, Wan(5), 186, "/v/v00301306.wav"},
      {64, kRed, 187, "/v/v00301304.wav"},
      {64, Tong(4), 188, "/v/v00301305.wav"},
      {64, Wan(9), 189, "/v/v00301303.wav"},
      {128, 0, 190, "/v/v00301309.wav"},
      {1, 0, 190, ""},
      {2, 0, 190, ""},
  };
  mj::TableStateLoaded = -1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << " " << c.tile);
    mj::ResetTableState();
    mj::WallHead = 0;
    mj::WildTile = Tong(4);
    // The hand can carry each operation in the table: four 5万 for the claims and the concealed
    // gang, and a 9万, a red dragon and the wild 4筒 for the one-tile gangs.
    Deal(2, {Wan(5), Wan(5), Wan(5), Wan(5), Wan(9), kRed, Tong(4), Wan(1), Wan(2), Wan(3), Wan(4), Wan(6), Wan(7)});
    mj::LastTileImage = 130;
    mj::LastTile = Wan(5);
    bool balloon = false, word = false;
    // Balloon and word are up only while the operation pauses and are hidden again when it
    // returns, so they have to be sampled from inside the pause. The hook writes to locals by
    // reference and must be removed before they go out of scope.
    plat::SetRepaintHook([&] {
      balloon = form->Speak[1].Visible();
      word = form->Words.Visible();
    });
    sound.calls.clear();
    const int64_t before = loop.blockedMs();
    mj::SideShowOperation(c.op, kWest, Three(c.tile, c.tile, c.tile));
    plat::SetRepaintHook(nullptr);
    EXPECT_EQ(loop.blockedMs() - before, 2000) << "every op of another seat pauses";
    // Only op 1 shows nothing. Op 2 does raise the balloon and the word image, though it leaves
    // the word's picture unchanged and plays no voice.
    EXPECT_EQ(balloon, c.op > 1);
    EXPECT_EQ(word, c.op > 1);
    EXPECT_FALSE(form->Speak[1].Visible());
    EXPECT_FALSE(form->Words.Visible());
    EXPECT_EQ(PictureId(form->Words), c.word);
    const bool played = !sound.calls.empty() && sound.calls[0].what == "play";
    EXPECT_EQ(played ? sound.calls[0].path : "", c.voice);
  }
}

// Each pass tests one reason for silence alone: seat 0 is the followed seat on a loaded table,
// seat 1 is another seat on a table not yet loaded. The meld must be laid in both.
TEST_F(WatchOperationTest, TheFollowedSeatAndATableNotYetLoadedAreNotAnnounced) {
  Deal(0, Thirteen());
  Deal(1, Thirteen());
  mj::FunctionSounds = -1;
  for (int r : {0, 1}) {
    SCOPED_TRACE(r);
    mj::TableStateLoaded = r == 0 ? -1 : 0;
    mj::LastTileImage = 130 + r;
    mj::LastTile = Wan(5);
    sound.calls.clear();
    const int64_t before = loop.blockedMs();
    mj::SideShowOperation(8, kSeatCode[r], Three(Wan(5), Wan(5), Wan(5)));
    EXPECT_EQ(loop.blockedMs() - before, 0);
    EXPECT_TRUE(sound.calls.empty());
    EXPECT_EQ(mj::SeatRecord[r].MeldEnd, r == 0 ? 6 : 7) << "laid at once";
  }
}

// West is relative seat 2 here, which is the number Winner takes. The score board colours that
// seat's name red and the rest green, and a later hu may change neither.
TEST_F(WatchOperationTest, TheFirstHuOfTheHandIsTheWinner) {
  mj::SideShowOperation(128, kWest, Three(0, 0, 0));
  EXPECT_EQ(mj::Winner, 2);
  const plat::Color green{0, 255, 0}, red{255, 0, 0};
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(mj::Score().ID[i].ForeColor(), i == 2 ? red : green) << i;
  mj::SideShowOperation(128, kEast, Three(0, 0, 0));
  EXPECT_EQ(mj::Winner, 2) << "a second hu leaves the first";
  for (int i = 0; i <= 3; ++i) EXPECT_EQ(mj::Score().ID[i].ForeColor(), i == 2 ? red : green) << i;
}

TEST_F(WatchOperationTest, ATableLeftDuringThePauseLaysNothing) {
  Deal(1, Thirteen());
  mj::TableStateLoaded = -1;
  mj::LastTileImage = 130;
  mj::LastTile = Wan(5);
  // The hook runs between the announcement and the laying of the meld. Only the followed seat's
  // code is cleared although seat 1 is claiming, so the operation must look at the table again
  // after its pause, not just at the claiming seat.
  plat::SetRepaintHook([] { mj::SeatRecord[0].SeatCode = 0; });  // the leave empties the seats
  mj::SideShowOperation(8, kSouth, Three(Wan(5), Wan(5), Wan(5)));
  plat::SetRepaintHook(nullptr);
  EXPECT_EQ(mj::SeatRecord[1].MeldEnd, 4);
  EXPECT_EQ(mj::SeatRecord[1].ConcealedCount, 13);
  EXPECT_FALSE(form->Speak[0].Visible());
}

TEST_F(WatchOperationTest, NoFrameIsTakenDuringThePause) {
  Deal(3, Thirteen());
  mj::TableStateLoaded = -1;
  mj::LastTileImage = 130;
  mj::LastTile = Wan(5);
  mj::MessageFrame f;
  f.Fill(0);
  f[3] = 5;
  // One whole frame is placed at the start of the ring, so exactly kFrameSize bytes wait. Any
  // smaller count later means the scheduler took it.
  for (int i = 0; i < mj::kFrameSize; ++i) mj::ReceiveRing[i] = f[i];
  mj::ReceiveWritePos = mj::kFrameSize;
  mj::ReceiveOn = -1;
  mj::ReceiveTicks = 2;
  // The scheduler ticks whenever events are handled: a pause that handled
  // them would take the waiting frame.
  form->TimerBong.SetInterval(50);
  // At 50 ms the timer would fall due 40 times within the two-second pause, ample chance to take
  // the frame if the pause handled events.
  form->TimerBong.SetEnabled(true);
  // Starting at -1 makes the test fail if the hook never runs, instead of passing without having
  // looked.
  int waitingAtPause = -1;
  plat::SetRepaintHook([&] { waitingAtPause = mj::ReceiveWaitingBytes(); });
  mj::SideShowOperation(8, kNorth, Three(Wan(5), Wan(5), Wan(5)));
  plat::SetRepaintHook(nullptr);
  EXPECT_EQ(waitingAtPause, mj::kFrameSize);
  EXPECT_EQ(mj::ReceiveWaitingBytes(), mj::kFrameSize) << "the next frame waits for the pause to end";
  form->TimerBong.SetEnabled(false);
}

// --- melds

TEST_F(WatchOperationTest, APengOfTheFollowedSeatTakesTheFrontSlotsAndTheClaimedCodesLeave) {
  Deal(0, Thirteen());
  Deal(3, Thirteen());
  mj::ShowDiscardAI(kNorth, Wan(5), 0);  // the right seat's discard
  const int claimed = mj::LastTileImage;
  // Where the claimed tile lay, noted before the claim, because the pile's next discard has to
  // land on the same spot.
  const int pileX = mj::LastDiscardCursorX, pileY = mj::LastDiscardCursorY;
  mj::SideShowOperation(8, kEast, Three(Wan(5), Wan(5), Wan(5)));
  const mj::SeatRec& own = mj::SeatRecord[0];
  // The followed seat's melds start at slot 1, so its MeldEnd goes from 3 to 6. Two tiles leave
  // the hand of 13 and the third comes from the pile, hence 11.
  EXPECT_EQ(own.MeldEnd, 6);
  EXPECT_EQ(own.FirstConcealed, 7);
  EXPECT_EQ(own.ConcealedCount, 11);
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(own.Slot[k].state, mj::kSlotPeng) << k;
    EXPECT_EQ(own.Slot[k].tile, Wan(5)) << k;
    EXPECT_EQ(PictureOf(own.Slot[k].image), 9 * 2 + 4) << k;  // 5万, own lying set
    // Lying tiles are 45 wide and overlap by 2, a step of 43: slot 1 is at HandX + 43, slot 3 at
    // HandX + 129.
    EXPECT_DOUBLE_EQ(Img(own.Slot[k].image).Left(), own.HandX + k * (45 - 2)) << k;
    EXPECT_DOUBLE_EQ(Img(own.Slot[k].image).Width(), 45) << k;
  }
  EXPECT_EQ(own.Slot[3].image, claimed);
  // The two 5万 left the hand; nothing else did.
  EXPECT_EQ(SortedCodes(0), (std::vector<int>{kRed, kRed, Tiao(1), Tiao(2), Tiao(3), Wan(1), Wan(2), Wan(3), Tong(7),
                                              Tong(8), Tong(9)}));
  // The discarder's pile takes its next discard where the claimed one lay.
  EXPECT_EQ(mj::RightDiscardCount, 0);
  mj::DrawTilesAI(kNorth, 1, Four(0, 0, 0, 0));
  mj::ShowDiscardAI(kNorth, Tiao(9), 0);
  EXPECT_DOUBLE_EQ(Img(mj::LastTileImage).Left(), pileX);
  EXPECT_DOUBLE_EQ(Img(mj::LastTileImage).Top(), pileY);
  EXPECT_EQ(mj::RightDiscardCount, 1);
}

TEST_F(WatchOperationTest, AChiOfTheLeftSeatLaysItsMeldAndNeverMarksAPeng) {
  // Slots 2 to 4 step down and left from the seat's row.
  struct Case {
    float scale;
    double left[3], top[3];
    double width;
  };
  // The second row is not the first multiplied by the scale: 153 x 0.78125 is 119.53125, not
  // 119.1875, and 45 gives 35.15625, not 35. Each scale therefore lists its own places.
  const Case cases[] = {{1.0f, {153, 148, 143}, {228, 246, 264}, 45},
                        {0.78125f, {119.1875, 115.28125, 111.375}, {177.4375, 191.15625, 204.875}, 35}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    OpenWatch(c.scale);
    Deal(1, Thirteen());
    Deal(0, Thirteen());
    mj::ShowDiscardAI(kEast, Wan(3), 0);
    const int claimed = mj::LastTileImage;
    const mj::SeatRec& left = mj::SeatRecord[1];
    // left refers to the live record, so the images must be copied before the operation moves
    // them.
    const int front[2] = {left.Slot[4].image, left.Slot[5].image};
    const int third = left.Slot[6].image;
    mj::SideShowOperation(4, kSouth, Three(Wan(1), Wan(2), Wan(3)));
    EXPECT_EQ(left.MeldEnd, 7);
    EXPECT_EQ(left.FirstConcealed, 7);
    EXPECT_EQ(left.ConcealedCount, 11);
    EXPECT_EQ(left.Slot[2].image, front[0]);
    EXPECT_EQ(left.Slot[3].image, front[1]);
    EXPECT_EQ(left.Slot[4].image, claimed);
    // The row was slots 4 to 16. The tiles of slots 4 and 5 go into the meld and the new row
    // starts at 7, which strands slot 6; its tile moves to slot 17, giving 7 to 17, eleven tiles.
    EXPECT_EQ(left.Slot[17].image, third) << "the third front tile ends the row";
    for (int k = 2; k <= 4; ++k) {
      EXPECT_NE(left.Slot[k].state, mj::kSlotPeng) << k;
      EXPECT_DOUBLE_EQ(Img(left.Slot[k].image).Left(), c.left[k - 2]) << k;
      EXPECT_DOUBLE_EQ(Img(left.Slot[k].image).Top(), c.top[k - 2]) << k;
      EXPECT_EQ(PictureOf(left.Slot[k].image), 36 + 9 * 2 + (k - 2)) << k;  // 1..3万, left lying set
    }
    // A one-tile gang of 2万 finds no peng: the tile keeps its place and picture.
    const int x = left.Slot[left.FirstConcealed + left.ConcealedCount - 1].image;
    const double xl = Img(x).Left(), xt = Img(x).Top();
    const int xp = PictureOf(x);
    // 2万 lies in the middle of the chi. Were the chi's slots marked as a peng, this gang would be
    // put on top of it.
    mj::SideShowOperation(64, kSouth, Three(0, 0, Wan(2)));
    EXPECT_DOUBLE_EQ(Img(x).Left(), xl);
    EXPECT_DOUBLE_EQ(Img(x).Top(), xt);
    EXPECT_EQ(PictureOf(x), xp);
    EXPECT_DOUBLE_EQ(Img(x).Width(), c.width) << "resized all the same";
    EXPECT_EQ(mj::DrawFromHead, 0);
  }
}

TEST_F(WatchOperationTest, ConcealedGangsShowBacksTheFollowedSeatsFourthFaceUp) {
  for (int r : {0, 2}) {
    SCOPED_TRACE(r);
    OpenWatch();
    Deal(r,
         {Tong(1), Tong(1), Tong(1), Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Tiao(5)});
    mj::DrawTilesAI(kSeatCode[r], 1, Four(0, 0, 0, Tong(1)));
    mj::SideShowOperation(32, kSeatCode[r], Three(Tong(1), Tong(1), Tong(1)));
    const mj::SeatRec& s = mj::SeatRecord[r];
    // M is the MeldEnd before the gang, so its three slots are 1 to 3 for the followed seat and 2
    // to 4 for another. Each seat has its own run of 36 pictures, with the back at offset 8.
    const int M = r == 0 ? 3 : 4;
    for (int k = M - 2; k <= M; ++k) EXPECT_EQ(PictureOf(s.Slot[k].image), 36 * r + 8) << k;
    const int fourth = mj::LastTileImage;
    EXPECT_EQ(PictureOf(fourth), r == 0 ? 9 * 3 : 36 * r + 8);
    EXPECT_DOUBLE_EQ(Img(fourth).Left(), Img(s.Slot[M - 1].image).Left());
    EXPECT_DOUBLE_EQ(Img(fourth).Top(), Img(s.Slot[M - 1].image).Top() - 18);
    EXPECT_EQ(s.ConcealedCount, 10);
    EXPECT_EQ(mj::DrawFromHead, 0);
    if (r == 0) {
      const std::vector<int> codes = SortedCodes(0);
      EXPECT_EQ(std::count(codes.begin(), codes.end(), Tong(1)), 0) << "all four 1筒 left";
    }
    form.reset();
  }
}

TEST_F(WatchOperationTest, RedDragonGangsStackOverSlotZeroAndAnAddedGangLandsOverItsPeng) {
  Deal(3, {Wan(5), Wan(5), Wan(1), Wan(2), Wan(3), Wan(4), Wan(6), Wan(7), Wan(8), Wan(9), Tiao(1), Tiao(2), Tiao(3)});
  Deal(0, {Wan(5), Wan(1), Wan(2), Wan(3), Wan(4), Wan(6), Wan(7), Wan(8), Wan(9), Tiao(1), Tiao(2), Tiao(3), Tiao(4)});
  mj::ShowDiscardAI(kEast, Wan(5), 0);
  mj::SideShowOperation(8, kNorth, Three(Wan(5), Wan(5), Wan(5)));
  mj::SeatRec& right = mj::SeatRecord[3];
  mj::WildTile = kRed;  // the red dragon counts as a red-dragon gang even when it is the wild tile
  std::vector<int> stack;
  for (int n = 0; n < 3; ++n) {
    mj::DrawTilesAI(kNorth, 1, Four(0, 0, 0, 0));
    // The drawn tile stands last in the row, and that is the tile the gang takes. Its image is
    // noted first because the operation removes it from the row.
    stack.push_back(right.Slot[right.FirstConcealed + right.ConcealedCount - 1].image);
    mj::SideShowOperation(64, kNorth, Three(0, 0, kRed));
  }
  EXPECT_EQ(right.RedDragonSetAside, 3);
  EXPECT_EQ(right.WildSetAside, 0);
  for (int n = 0; n < 3; ++n) EXPECT_EQ(mj::SetAsideImages(3, n), stack[static_cast<std::size_t>(n)]);
  // Each tile is raised 18 above the one before, so the first and third are 36 apart. Slot 0 keeps
  // the first, the bottom of the stack.
  EXPECT_DOUBLE_EQ(Img(stack[0]).Top() - Img(stack[2]).Top(), 36);
  EXPECT_DOUBLE_EQ(Img(stack[0]).Left(), right.HandX - 10);
  EXPECT_EQ(right.Slot[0].image, stack[0]);
  // An added gang of 5万 stands 17 above the peng's middle tile.
  mj::DrawTilesAI(kNorth, 1, Four(0, 0, 0, 0));
  const int x = right.Slot[right.FirstConcealed + right.ConcealedCount - 1].image;
  mj::SideShowOperation(64, kNorth, Three(0, 0, Wan(5)));
  EXPECT_DOUBLE_EQ(Img(x).Left(), Img(right.Slot[3].image).Left());
  EXPECT_DOUBLE_EQ(Img(x).Top(), Img(right.Slot[3].image).Top() - 17);
  EXPECT_EQ(PictureOf(x), 3 * 36 + 9 * 2 + 4);
  EXPECT_EQ(right.MeldEnd, 7) << "a one-tile gang moves neither end";
}

TEST_F(WatchOperationTest, AnOperationTheSeatsTilesCannotCarryIsDropped) {
  Deal(2, {Wan(1), Wan(2)});
  mj::LastTileImage = 130;
  testing::internal::CaptureStderr();
  mj::SideShowOperation(8, kWest, Three(Wan(1), Wan(1), Wan(1)));  // two tiles only
  mj::SideShowOperation(64, kWest, Three(0, 0, 0x40));             // rank 0
  // Seat codes are single bits (8, 4, 2, 1); 5 has two bits set and so names no seat.
  mj::SideShowOperation(16, 5, Three(Wan(1), Wan(1), Wan(1)));     // no seat
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("do not carry"), std::string::npos);
  EXPECT_NE(err.find("of no seat"), std::string::npos);
  // All three operations must leave the seat as dealt, with no half-laid meld.
  EXPECT_EQ(mj::SeatRecord[2].MeldEnd, 4);
  EXPECT_EQ(mj::SeatRecord[2].ConcealedCount, 2);
}

}  // namespace
