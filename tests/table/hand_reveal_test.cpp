// The end-of-hand reveal: tiles collected last value first, nothing shown until
// every other hand is complete, then the hands face up at their reveal sizes
// and the winning discard beside a winner's hand of 3k + 1 tiles.
#include "table/hand_reveal.h"

#include <gtest/gtest.h>

#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "support/tile_flow_fixture.h"

namespace {

using namespace testsupport;

class HandRevealTest : public TileFlowFixture {
 protected:
  // Each other seat holds `counts[s]` concealed tiles, shown as backs.
  void Hands(int left, int top, int right, float scale = 1.0f) {
    Open(scale);
    GiveOwnHand({Wan(1), Wan(2), Wan(3)});
    const int counts[4] = {0, left, top, right};
    int image = 40;
    for (int s = 1; s <= 3; ++s) {
      mj::SeatRec& rec = mj::SeatRecord[s];
      rec.ConcealedCount = counts[s];
      for (int k = 0; k < counts[s]; ++k) {
        rec.Slot[rec.FirstConcealed + k].image = image;
        Img(image).Move(100 + 10 * k, 100 + 20 * s, 20, 20);
        ++image;
      }
    }
  }
  void Reveal(int seat, int v0, int v1, int v2, int v3) { mj::RevealHands(seat, Four(v0, v1, v2, v3)); }
  // Four frames of 4, 4, 4 and 1 tiles for a seat of 13.
  void RevealThirteen(int seat) {
    Reveal(seat, Tong(4), Tong(3), Tong(2), Tong(1));
    Reveal(seat, Tong(8), Tong(7), Tong(6), Tong(5));
    Reveal(seat, Wan(4), Wan(3), Wan(2), Tong(9));
    Reveal(seat, Wan(9), Wan(8), Wan(7), Wan(5));
  }
};

TEST_F(HandRevealTest, FramesOfFourFourFourAndOneCompleteASeatOfThirteenLastValueFirst) {
  Hands(13, 13, 13);
  RevealThirteen(kSouth);
  // ConcealedCount runs down as tiles arrive, and zero marks the seat as complete.
  EXPECT_EQ(mj::SeatRecord[1].ConcealedCount, 0);
  EXPECT_EQ(mj::RevealedTiles(1, 0), Tong(1)) << "value(3) lands first";
  EXPECT_EQ(mj::RevealedTiles(1, 12), Wan(5));
  EXPECT_EQ(mj::RevealedTiles(1, 13), 0) << "the last frame's other values are ignored";
}

TEST_F(HandRevealTest, NothingChangesUntilEveryOtherHandIsCompleteAndTheOwnSeatChangesNothing) {
  Hands(13, 13, 13);
  RevealThirteen(kSouth);
  RevealThirteen(kWest);
  // A frame for the own seat must neither store tiles nor count towards completion.
  Reveal(kEast, Tong(1), Tong(1), Tong(1), Tong(1));
  EXPECT_EQ(mj::RevealedTiles(1, 13), 0);
  for (int image = 40; image < 79; ++image) EXPECT_EQ(Img(image).Width(), 20) << image;
  EXPECT_NE(PictureOf(mj::SeatRecord[0].Slot[4].image), 9 * 2 + 0) << "own hand not yet face up";
  // The third complete hand triggers the showing of all four at once.
  RevealThirteen(kNorth);
  // Sorted, face up in each seat's set and at the reveal sizes.
  const mj::SeatRec& left = mj::SeatRecord[1];
  EXPECT_EQ(left.Slot[left.FirstConcealed].tile, Tong(1));
  // A face's picture is 36 * seat + 9 * suit + rank - 1, with suit 2 for Wan and 3 for Tong:
  // Tong(1) at seat 1 gives 63, and the own Wan(1) gives 18.
  EXPECT_EQ(PictureOf(left.Slot[left.FirstConcealed].image), 36 * 1 + 9 * 3 + 0);
  EXPECT_EQ(Img(left.Slot[left.FirstConcealed].image).Width(), 45);
  EXPECT_EQ(Img(left.Slot[left.FirstConcealed].image).Height(), 35);
  EXPECT_EQ(Img(left.Slot[left.FirstConcealed].image).Left(), 100) << "in place";
  const mj::SeatRec& top = mj::SeatRecord[2];
  EXPECT_EQ(Img(top.Slot[top.FirstConcealed].image).Width(), 36);
  EXPECT_EQ(Img(top.Slot[top.FirstConcealed].image).Height(), 39);
  // The own hand lying face up in place, at its own size.
  const mj::SeatRec& own = mj::SeatRecord[0];
  EXPECT_EQ(PictureOf(own.Slot[own.FirstConcealed].image), 9 * 2 + 0);
  EXPECT_EQ(Img(own.Slot[own.FirstConcealed].image).Width(), 48);
  EXPECT_EQ(Img(own.Slot[own.FirstConcealed].image).Height(), 78);
}

TEST_F(HandRevealTest, TheWinningDiscardLiesBesideAWinnerOfThirteenButNotOfFourteen) {
  struct Case {
    const char* what;
    int winner;
    int rightCount;
    bool placed;
  };
  // 13 is 3 * 4 + 1, a hand still lacking the winning tile, while 14 already holds it. The last
  // case has 13 tiles as well, so it isolates the effect of having no winner.
  const Case cases[] = {
      {"won on a discard (13 tiles)", 3, 13, true},
      {"won by self-draw (14 tiles)", 3, 14, false},
      {"no winner", -1, 13, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Hands(13, 13, c.rightCount);
    mj::Winner = c.winner;
    mj::LastTile = Wan(6);
    mj::LastTileImage = 120;
    // The discard starts far from the hands, so a Left of 500 at the end shows that it was not
    // placed.
    Img(120).Move(500, 500, 20, 20);
    RevealThirteen(kSouth);
    RevealThirteen(kWest);
    RevealThirteen(kNorth);
    if (c.rightCount == 14) Reveal(kNorth, 0, 0, 0, Wan(6));
    const mj::SeatRec& right = mj::SeatRecord[3];
    const plat::Image& last = Img(right.Slot[right.FirstConcealed + c.rightCount - 1].image);
    if (c.placed) {
      EXPECT_EQ(PictureOf(120), 36 * 3 + 9 * 2 + 5);
      EXPECT_EQ(Img(120).Width(), 45);
      EXPECT_EQ(Img(120).Left(), last.Left() - 5);
      // One step further along the right seat's row: 5 to the left of the last tile and 35 - 13 =
      // 22 above it.
      EXPECT_EQ(Img(120).Top(), last.Top() - 35 + 13);
    } else {
      EXPECT_EQ(Img(120).Left(), 500);
    }
  }
}

// Where the winning discard lies, from the last tile of the winner's hand
// (slot 16, at 220 across): the left seat's 5 further left and a reveal tile
// lower less 13, in front; the top seat's one tile on from its row, unmoved in
// the order; the right seat's 5 further left and a tile higher plus 13, behind.
TEST_F(HandRevealTest, TheWinningDiscardsPlaceBesideEachWinnerAtBothScales) {
  struct Case {
    float scale;
    int winner;
    double left, top, width, height;
    int order;  // +1 in front of everything, -1 behind, 0 where it was
  };
  const Case cases[] = {
      {1.0f, 1, 215, 142, 45, 35, 1},          {1.0f, 2, 225, 122, 36, 39, 0},
      {1.0f, 3, 215, 138, 45, 35, -1},         {0.78125f, 1, 216.09375, 136.84375, 35, 27, 1},
      {0.78125f, 2, 178.09375, 95, 28, 30, 0}, {0.78125f, 3, 216.09375, 143.15625, 35, 27, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "winner " << c.winner << " at " << c.scale);
    Hands(13, 13, 13, c.scale);
    mj::Winner = c.winner;
    mj::LastTile = Wan(6);
    mj::LastTileImage = 120;
    Img(120).Move(500, 500, 20, 20);
    const long z = ZOf(120);
    RevealThirteen(kSouth);
    RevealThirteen(kWest);
    RevealThirteen(kNorth);
    EXPECT_EQ(PictureOf(120), 36 * c.winner + 9 * 2 + 5);
    EXPECT_DOUBLE_EQ(Img(120).Left(), c.left);
    EXPECT_DOUBLE_EQ(Img(120).Top(), c.top);
    EXPECT_DOUBLE_EQ(Img(120).Width(), c.width);
    EXPECT_DOUBLE_EQ(Img(120).Height(), c.height);
    const auto& list = form->Pic1.ZList();
    if (c.order > 0) {
      EXPECT_EQ(list.back(), &Img(120));
    }
    if (c.order < 0) {
      EXPECT_EQ(list.front(), &Img(120));
    }
    if (c.order == 0) {
      EXPECT_EQ(ZOf(120), z);
    }
  }
}

// A seated player's own hand turns face up where it stands; a spectator's
// followed hand is sorted and laid at the reveal size.
TEST_F(HandRevealTest, TheOwnHandTurnsFaceUpInPlaceAndTheFollowedHandIsSorted) {
  for (bool watch : {false, true})
    for (float scale : {1.0f, 0.78125f}) {
      SCOPED_TRACE(testing::Message() << (watch ? "watch" : "player") << " at " << scale);
      Hands(13, 13, 13, scale);
      mj::WatchMode = watch ? -1 : 0;
      mj::SeatRec& own = mj::SeatRecord[0];
      const int codes[3] = {Wan(3), Tong(1), Wan(1)};
      for (int k = 0; k < 3; ++k) own.Slot[4 + k].tile = codes[k];
      RevealThirteen(kSouth);
      RevealThirteen(kWest);
      RevealThirteen(kNorth);
      const int sorted[3] = {Tong(1), Wan(1), Wan(3)};
      for (int k = 0; k < 3; ++k) {
        const plat::Image& img = Img(own.Slot[4 + k].image);
        EXPECT_EQ(own.Slot[4 + k].tile, watch ? sorted[k] : codes[k]) << k;
        EXPECT_DOUBLE_EQ(img.Width(), scale == 1.0f ? 48 : 38) << k;
        EXPECT_DOUBLE_EQ(img.Height(), watch ? (scale == 1.0f ? 60 : 47) : (scale == 1.0f ? 78 : 61)) << k;
        if (!watch) {
          EXPECT_EQ(PictureOf(own.Slot[4 + k].image),
                    mj::TilePictureIndex(0, mj::SuitBit(codes[k]), mj::Rank(codes[k])))
              << "the own lying face, in place";
        }
      }
    }
}

}  // namespace
