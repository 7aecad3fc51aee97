// Deals, draws and discards on the table: the piles and their cursors at both
// scales, the right pile's stacking, the wall tail, which drawn tiles stand
// apart, laying the pending discard, the end of the own deal, another seat's
// discard in the centre; sorting a hand and a tile list; the timed-out turn.
#include "table/tile_flow.h"

#include <vector>

#include "data/player_info.h"
#include "data/send_queue.h"
#include "data/sound_options.h"
#include "platform/event_loop.h"
#include "support/tile_flow_fixture.h"
#include "support/voices.h"
#include "table/auto_play.h"
#include "table/hand_sort.h"

namespace {

using namespace testsupport;

// Adds two helpers to the fixture: one puts a chosen image on a pile by way of a real draw, the
// other reads back what the client queued for sending. Seats are numbered here from the own seat,
// so SeatRecord[0] is East's and South, West and North are 1, 2 and 3.
class TileFlowTest : public TileFlowFixture {
 protected:
  // Lays image as p's pending discard by a deal to the own seat, whose hand is
  // emptied first so that any number of discards fits.
  void LayDiscard(int p, int image) {
    mj::LastDiscardSeat = p;
    mj::LastTileImage = image;
    mj::LastDiscardLaid = 0;  // a new discard, as its broadcast leaves it
    // Both resets are needed when this is called in a loop. Twenty-five calls deal 100 tiles,
    // which would overfill the hand and run the wall head into the images from 40 up that the
    // tests use as discards.
    mj::SeatRecord[0].ConcealedCount = 0;
    mj::WallHead = 0;
    // Dealing four rather than one lays the pending discard without the pause that comes before a
    // single draw.
    mj::DrawTiles(kEast, 4, Four(Tong(1), Tong(2), Tong(3), Tong(4)));
  }
  // The parts of a queued message that the tests check. v0 and v3 are 16-bit values sent high byte
  // first, at bytes 8 and 14, so the bytes 0x40 0x27 read back as 0x4027.
  struct Frame {
    int code, v0, v3;
    int tok0, tok1;
  };
  // Takes frames until none is left, so the queue is empty afterwards and a second call returns
  // only what was queued in between.
  std::vector<Frame> Queued() {
    std::vector<Frame> out;
    mj::MessageFrame f;
    while (mj::TakeQueuedFrame(f)) out.push_back({f[3], f[8] << 8 | f[9], f[14] << 8 | f[15], f[259], f[260]});
    return out;
  }
};

// Discard n of a seat lies at step n % 8 of row n / 8. For the own seat at full scale the step is
// 36 pixels and the next row lies 32 higher: discard 7 is at 358 + 7 x 36 = 610, and discard 8 is
// back at 358 with top 438 - 32 = 406. The side piles run in columns, with 18 pixels down or up
// and 5 to the left per tile.
TEST_F(TileFlowTest, PilesRunInRowsOfEightAtBothScales) {
  struct Place {
    int n;  // 0-based discard of the seat
    int x, y;
  };
  struct Case {
    float scale;
    int seat;
    int w, h;
    std::vector<Place> places;
  };
  const Case cases[] = {
      {1.0f, 0, 36, 50, {{0, 358, 438}, {7, 610, 438}, {8, 358, 406}, {16, 358, 374}, {23, 610, 374}}},
      {1.0f, 1, 48, 35, {{0, 287, 238}, {7, 252, 364}, {8, 330, 238}, {16, 373, 238}, {23, 338, 364}}},
      {1.0f, 2, 30, 36, {{0, 635, 238}, {7, 425, 238}, {8, 635, 260}, {16, 635, 282}}},
      {1.0f, 3, 48, 35, {{0, 758, 438}, {7, 723, 312}, {8, 715, 438}, {16, 672, 438}, {24, 629, 438}}},
      {0.78125f, 0, 28, 39, {{0, 280, 342}, {7, 476, 342}, {8, 280, 317}, {16, 280, 292}}},
      // The left pile steps down by R(27 - 17 x 0.78125) = 14 pixels.
      {0.78125f, 1, 38, 27, {{0, 224, 186}, {1, 219, 200}, {7, 189, 284}, {8, 258, 186}, {16, 292, 186}}},
      {0.78125f, 2, 23, 28, {{0, 496, 186}, {7, 335, 186}, {8, 496, 203}, {16, 496, 220}}},
      {0.78125f, 3, 38, 27, {{0, 592, 342}, {7, 557, 244}, {8, 558, 342}, {16, 524, 342}, {24, 490, 342}}},
  };
  for (const Case& c : cases) {
    Open(c.scale);
    // Read after Open and before the first discard, as the reference for the check that only the
    // cursor moves on and the row start stays.
    const int rowX = mj::SeatRecord[c.seat].PileRowX, rowY = mj::SeatRecord[c.seat].PileRowY;
    int last = 0;
    for (const Place& p : c.places) last = std::max(last, p.n);
    // Lays each discard up to the last listed one, although only the listed places are checked: a
    // place follows from the cursor that the earlier discards have moved, so none can be skipped.
    for (int n = 0; n <= last; ++n) {
      const int image = 40 + n;
      LayDiscard(c.seat, image);
      for (const Place& p : c.places) {
        if (p.n != n) continue;
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " seat " << c.seat << " discard " << n);
        EXPECT_EQ(Img(image).Left(), p.x);
        EXPECT_EQ(Img(image).Top(), p.y);
        EXPECT_EQ(Img(image).Width(), c.w);
        EXPECT_EQ(Img(image).Height(), c.h);
        // The cursor still names the place of the tile just laid, not the next free one.
        EXPECT_EQ(mj::LastDiscardCursorX, p.x);
        EXPECT_EQ(mj::LastDiscardCursorY, p.y);
      }
    }
    EXPECT_EQ(mj::SeatRecord[c.seat].PileRowX, rowX) << "row starts never move";
    EXPECT_EQ(mj::SeatRecord[c.seat].PileRowY, rowY);
    form.reset();
  }
}

// The right pile grows up the screen in steps of 18 pixels with tiles 35 high, so neighbours
// overlap and the older, lower tile has to cover the newer one. A tile just laid comes in front,
// so a column needs restacking; the order is checked when the 8th and 16th tiles fill their
// columns. A larger ZOf is nearer the front.
TEST_F(TileFlowTest, RightPileKeepsTheOldestTileOfEachLaterColumnInFront) {
  Open();
  std::vector<int> images;
  auto frontToBack = [&](int from, int to) {  // images[from] in front of ... images[to]
    for (int k = from; k < to; ++k)
      EXPECT_GT(ZOf(images[k]), ZOf(images[k + 1])) << "discards " << k << " and " << k + 1;
  };
  for (int n = 1; n <= 25; ++n) {
    images.push_back(40 + n);
    LayDiscard(3, images.back());
    SCOPED_TRACE(testing::Message() << n << " discards");
    if (n == 8) frontToBack(0, 7);
    if (n == 9) {
      frontToBack(0, 7);  // the first column is not restacked
      EXPECT_GT(ZOf(images[8]), ZOf(images[0]));
    }
    if (n == 16) frontToBack(8, 15);
    if (n == 17) {
      frontToBack(8, 15);
      EXPECT_GT(ZOf(images[16]), ZOf(images[8])) << "the third column after the second";
    }
  }
  // The list of images is 0-based and goes on into the fourth column: the 25th discard is element
  // 24.
  EXPECT_EQ(mj::RightDiscardCount, 25);
  EXPECT_EQ(mj::RightDiscardImages[24], images[24]);
}

// A stack is an even image and the odd one after it. From an even tail the next draw is tail + 1,
// from an odd one tail - 3, which is the even image of the stack before: 100, 101, 98, 99, then
// 96. Starting on the odd 135 therefore gives 132 next.
TEST_F(TileFlowTest, ReplacementDrawsTakeBothTilesOfAStackThenTheStackBefore) {
  struct Case {
    int tail;
    std::vector<int> images;
    int nextTail;
  };
  const Case cases[] = {{100, {100, 101, 98, 99}, 96}, {135, {135, 132}, 133}, {134, {134, 135}, 132}};
  for (const Case& c : cases) {
    Open();
    mj::WallTail = c.tail;
    mj::WallTailMarkA = 100;
    mj::WallTailMarkB = 99;
    int seatCount = 0;
    for (std::size_t k = 0; k < c.images.size(); ++k) {
      // Zero asks for a draw from the tail. The draw puts it back to -1, so it has to be set again
      // before each one.
      mj::DrawFromHead = 0;
      mj::DrawTiles(kWest, 1, Four(0, 0, 0, 0));
      EXPECT_EQ(mj::SeatRecord[2].Slot[4 + seatCount].image, c.images[k]) << "tail " << c.tail << " draw " << k;
      ++seatCount;
      // Mark A falls by one per tail draw and mark B by two: after four draws from 100 and 99 they
      // stand at 96 and 91.
      EXPECT_EQ(mj::WallTailMarkA, 100 - seatCount);
      EXPECT_EQ(mj::WallTailMarkB, 99 - 2 * seatCount);
      EXPECT_EQ(mj::DrawFromHead, -1);
    }
    EXPECT_EQ(mj::WallTail, c.nextTail);
    EXPECT_EQ(mj::WallHead, 0) << "the head is not touched";
    form.reset();
  }
}

// One drawn tile is set apart once the deal is over, when it comes from the tail, or when it is
// another seat's fourteenth. A group of four stays in the row even after the deal. The gap is 24
// pixels for the own seat and 10 for the others, in the direction in which that seat's row grows.
TEST_F(TileFlowTest, DrawnTilesStandApartAfterTheDealFromTheTailAndAsAnotherSeatsFourteenth) {
  struct Case {
    const char* what;
    int seat, relative, count, wild, before;  // wild: 1 after the deal, -1 during it
    bool fromTail;
    double dx, dy;  // offset from the tile's place in the row
  };
  const Case cases[] = {
      {"own draw after the deal", kEast, 0, 1, 1, 2, false, 24, 0},
      {"own draw during the deal", kEast, 0, 1, -1, 2, false, 0, 0},
      {"own replacement draw", kEast, 0, 1, -1, 2, true, 24, 0},
      {"own deal", kEast, 0, 4, 1, 2, false, 0, 0},
      {"left fourteenth during the deal", kSouth, 1, 1, -1, 13, false, 0, 10},
      {"left thirteenth during the deal", kSouth, 1, 1, -1, 12, false, 0, 0},
      {"top draw after the deal", kWest, 2, 1, 1, 3, false, -10, 0},
      {"right replacement draw", kNorth, 3, 1, -1, 3, true, 0, -10},
  };
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(c.what);
    mj::DealRunning = c.wild > 0 ? 0 : -1;
    if (c.relative == 0) {
      GiveOwnHand({Tong(1), Tong(2)});
    } else {
      // For another seat the count alone decides where the next tile goes, so no earlier tiles are
      // set up.
      mj::SeatRecord[c.relative].ConcealedCount = c.before;
    }
    // Moves the head past images 0 and 1, which the own hand already holds.
    mj::WallHead = 10;
    mj::DrawFromHead = c.fromTail ? 0 : -1;
    mj::DrawTiles(c.seat, c.count, Four(Wan(1), Wan(2), Wan(3), Wan(4)));
    const mj::SeatRec& rec = mj::SeatRecord[c.relative];
    // Concealed tiles start at slot 4. With 13 tiles before and one drawn, the new tile is in slot
    // 4 + 13 + 1 - 1 = 17.
    const int v = 4 + c.before + c.count - 1;  // the last tile placed
    const double w = mj::UnitSizeX[c.relative];
    double x = 0, y = 0;
    switch (c.relative) {
      case 0:
        x = rec.HandX + v * w;
        y = rec.HandY;
        break;
      case 1:
        x = rec.HandX - 5 * v;
        y = rec.HandY + v * w / 2;
        break;
      case 2:
        x = rec.HandX - v * w;
        y = rec.HandY;
        break;
      default:
        // The right hand runs up the screen, so a tile's top left corner is v + 1 steps from the
        // origin. For v = 7 that is 40 pixels to the left and four unit widths up.
        x = rec.HandX - 5 * (v + 1);
        y = rec.HandY - (v + 1) * w / 2;
        break;
    }
    const plat::Image& img = Img(rec.Slot[v].image);
    EXPECT_EQ(img.Left(), x + c.dx);
    EXPECT_EQ(img.Top(), y + c.dy);
    EXPECT_EQ(rec.ConcealedCount, c.before + c.count);
    form.reset();
  }
}

// A draw after a gang leaves the pending discard where it is and clears AfterGang, so the flag
// holds for one draw only. The case with image -1 has nothing to lay and therefore no pause
// either.
TEST_F(TileFlowTest, ThePendingDiscardIsLaidWithAPauseOnlyBeforeASingleDrawWithoutAGang) {
  struct Case {
    const char* what;
    int count, afterGang, pending;
    bool laid;
    int64_t pauseMs;
  };
  const Case cases[] = {
      {"single draw", 1, 0, 50, true, 400},
      {"deal", 4, 0, 50, true, 0},
      {"replacement draw after a gang", 1, -1, 50, false, 0},
      {"deal after a gang", 4, -1, 50, false, 0},
      {"first draw of the hand", 1, 0, -1, false, 0},
  };
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(c.what);
    mj::AfterGang = c.afterGang;
    mj::LastTileImage = c.pending;
    mj::LastDiscardSeat = 2;
    // Puts the image at a place no pile uses. 635 is the left edge of the top pile's first tile,
    // so reaching it shows that the discard was laid.
    Img(50).Move(1, 1, 1, 1);
    const int64_t before = loop.blockedMs();
    mj::DrawTiles(kSouth, c.count, Four(0, 0, 0, 0));
    EXPECT_EQ(loop.blockedMs() - before, c.pauseMs);
    EXPECT_EQ(Img(50).Left() == 635, c.laid);
    EXPECT_EQ(mj::AfterGang, 0);
    EXPECT_EQ(mj::LastTileImage, c.pending) << "the laid image stays the last discard";
    form.reset();
  }
}

// The deal is complete at 13 tiles, or at 14 for the dealer: three rounds of four and then one or
// two single draws. The tiles of a round are passed out of suit order, so a hand left unsorted
// would fail.
TEST_F(TileFlowTest, TheOwnHandLiesFaceDownForASecondWhenTheDealCompletesThenTurnsUpSorted) {
  for (bool dealer : {false, true}) {
    Open();
    SCOPED_TRACE(dealer ? "dealer" : "non-dealer");
    mj::SeatRecord[0].Dealer = dealer ? -1 : 0;
    for (int round = 0; round < 3; ++round)
      mj::DrawTiles(kEast, 4, Four(Wind(round + 1), Tiao(9 - round), Tong(round + 1), Wan(5)));
    std::vector<int> atPause;
    // Reads the hand while the pause is on, since the faces are back by the time DrawTiles
    // returns. It is set after the three rounds so that only the completing draws are recorded.
    plat::SetRepaintHook([&] {
      for (int k = 4; k < 4 + mj::SeatRecord[0].ConcealedCount; ++k)
        atPause.push_back(PictureOf(mj::SeatRecord[0].Slot[k].image));
    });
    const int64_t before = loop.blockedMs();
    mj::DrawTiles(kEast, 1, Four(0, 0, 0, Tong(9)));  // 13 tiles
    if (dealer) {
      EXPECT_EQ(loop.blockedMs() - before, 0) << "a dealer's deal is not complete at 13";
      EXPECT_TRUE(atPause.empty());
      mj::DrawTiles(kEast, 1, Four(0, 0, 0, Wan(1)));
    }
    // The hook refers to local variables of this loop pass, so it must be gone before they are.
    plat::SetRepaintHook(nullptr);
    EXPECT_EQ(loop.blockedMs() - before, 1000);
    const int n = dealer ? 14 : 13;
    // Comparing the whole vector also fixes its length: n entries mean the full hand was seen in
    // exactly one repaint.
    EXPECT_EQ(atPause, std::vector<int>(n, 7)) << "every own tile shows the standing back";
    // Only a pair in the wrong order fails, so the three equal Wan(5) may stand side by side.
    const mj::SeatRec& own = mj::SeatRecord[0];
    for (int k = 5; k < 4 + n; ++k)
      EXPECT_FALSE(mj::TileGoesAfter(own.Slot[k - 1].tile, own.Slot[k].tile)) << "slot " << k;
    for (int k = 4; k < 4 + n; ++k) {
      const int t = own.Slot[k].tile;
      EXPECT_EQ(PictureOf(own.Slot[k].image), mj::TilePictureIndex(4, mj::SuitBit(t), mj::Rank(t)));
    }
    form.reset();
  }
}

// The discard takes the image of the last concealed slot, here 4 + 13 - 1 = 16, whichever tile was
// named, and is centred in 1024 x 768: a side tile of 48 x 35 gets left 488 and top 366.5. The
// right seat's tile goes behind the other images, those of the left and top seats in front.
TEST_F(TileFlowTest, AnotherSeatsDiscardShowsInTheCentreWithTheImageThatEndedItsHand) {
  struct Case {
    int seat, relative;
    double left, top;
    int w, h;
    bool front;
  };
  const Case cases[] = {{kSouth, 1, 488, 366.5, 48, 35, true},
                        {kWest, 2, 497, 366, 30, 36, true},
                        {kNorth, 3, 488, 366.5, 48, 35, false}};
  for (const Case& c : cases) {
    Open();
    mj::SeatRec& rec = mj::SeatRecord[c.relative];
    rec.ConcealedCount = 13;
    rec.Slot[16].image = 77;
    mj::ShowDiscard(c.seat, Wan(3));
    EXPECT_EQ(mj::LastTileImage, 77);
    EXPECT_EQ(mj::LastTile, Wan(3));
    EXPECT_EQ(mj::LastDiscardSeat, c.relative);
    EXPECT_EQ(mj::DiscarderSeat, c.relative);
    EXPECT_EQ(rec.ConcealedCount, 12);
    // Each seat has 36 pictures, nine to a suit. Wan(3) from the left seat is 36 + 18 + 2 = 56.
    EXPECT_EQ(PictureOf(77), 36 * c.relative + 9 * 2 + 2);
    EXPECT_EQ(Img(77).Left(), c.left);
    EXPECT_EQ(Img(77).Top(), c.top);
    EXPECT_EQ(Img(77).Width(), c.w);
    // Both flags are tracked because a tile among the others would be neither in front nor behind.
    bool inFront = true, behind = true;
    for (int i = 0; i <= 135; ++i) {
      if (i == 77) continue;
      inFront = inFront && ZOf(77) > ZOf(i);
      behind = behind && ZOf(77) < ZOf(i);
    }
    EXPECT_EQ(inFront, c.front);
    EXPECT_EQ(behind, !c.front);
    form.reset();
  }
}

// The own tile has already left the hand when its broadcast arrives, so the count must not fall
// again and the pending image must stay. A tile code holds the suit bit in its high digit and the
// rank in its low one; the file name ends in the same two digits, but with 8 and 4 exchanged:
// Wan(3), 0x43, plays a file ending in 83.
TEST_F(TileFlowTest, TheOwnDiscardBroadcastMovesNothingAndPlaysTheVoiceWithTheSuitDigitsSwapped) {
  Open();
  SetUpVoices(0, "10", 1, 3);
  GiveOwnHand({Tong(1), Tong(2)});
  mj::LastTileImage = 90;
  Img(90).Move(5, 6, 7, 8);
  struct Case {
    int tile;
    const char* file;
  };
  const Case cases[] = {{Wan(3), "/voices/v00101383.wav"},
                        {Tong(5), "/voices/v00101345.wav"},
                        {Tiao(2), "/voices/v00101322.wav"},
                        {Wind(4), "/voices/v00101314.wav"}};
  for (const Case& c : cases) {
    sound.calls.clear();
    mj::ShowDiscard(kEast, c.tile);
    // Stops the test here when nothing was played, as calls[0] would otherwise read an empty list.
    ASSERT_FALSE(sound.calls.empty());
    EXPECT_EQ(sound.calls[0].path, c.file);
  }
  EXPECT_EQ(mj::LastTileImage, 90);
  EXPECT_EQ(Img(90).Left(), 5);
  EXPECT_EQ(mj::SeatRecord[0].ConcealedCount, 2);
  EXPECT_EQ(mj::LastDiscardSeat, 0);
  mj::FunctionSounds = 0;
  sound.calls.clear();
  mj::ShowDiscard(kEast, Wan(3));
  EXPECT_TRUE(sound.calls.empty());
}

// Sorting moves tile codes between slots while each image keeps its slot, so a changed slot needs
// a new picture. During the deal the whole hand is repainted; afterwards only the slots whose tile
// changed are.
TEST_F(TileFlowTest, SortingOrdersBySuitThenRankAndRepaintsOnlyWhatMovedAfterTheDeal) {
  Open();
  GiveOwnHand({Tiao(1), Tong(9), Wind(1), Wan(3), Tong(1)});
  mj::DealRunning = -1;
  mj::SortHandTiles(0, 5);
  const int expected[] = {Tong(1), Tong(9), Wan(3), Tiao(1), Wind(1)};
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(mj::SeatRecord[0].Slot[4 + k].tile, expected[k]) << k;
    EXPECT_EQ(PictureOf(mj::SeatRecord[0].Slot[4 + k].image),
              mj::TilePictureIndex(4, mj::SuitBit(expected[k]), mj::Rank(expected[k])));
    EXPECT_EQ(mj::SeatRecord[0].Slot[4 + k].image, k) << "images stay in their slots";
  }
  // After the deal a sorted hand repaints nothing; a swap repaints the two.
  mj::DealRunning = 0;
  // An image without a picture reads as -1, which makes a later repaint visible.
  for (int k = 0; k < 5; ++k) Img(k).SetPicture(nullptr);
  mj::SortHandTiles(0, 5);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(PictureOf(k), -1) << k;
  // Slots 5 and 6 hold images 1 and 2, the two that must be painted again.
  std::swap(mj::SeatRecord[0].Slot[5].tile, mj::SeatRecord[0].Slot[6].tile);
  mj::SortHandTiles(0, 5);
  EXPECT_EQ(PictureOf(0), -1);
  EXPECT_NE(PictureOf(1), -1);
  EXPECT_NE(PictureOf(2), -1);
  EXPECT_EQ(PictureOf(3), -1);
}

// Suits sort by descending suit bit, so code 0, which has none, falls behind Wind. The top seat's
// pictures start at 2 x 36 = 72: Tiao(2) is 72 + 9 + 1 and Wind(2) is 72 + 1.
TEST_F(TileFlowTest, ANoTileCodeSortsLastAndOtherSeatsShowTheirLyingFaces) {
  Open();
  mj::SeatRec& top = mj::SeatRecord[2];
  const int tiles[] = {0, Wind(2), Tiao(2)};
  for (int k = 0; k < 3; ++k) {
    top.Slot[4 + k].tile = tiles[k];
    top.Slot[4 + k].image = 60 + k;
  }
  mj::DealRunning = 0;
  mj::SortHandTiles(2, 3);
  EXPECT_EQ(top.Slot[4].tile, Tiao(2));
  EXPECT_EQ(top.Slot[5].tile, Wind(2));
  EXPECT_EQ(top.Slot[6].tile, 0);
  EXPECT_EQ(PictureOf(60), 72 + 9 + 1);
  EXPECT_EQ(PictureOf(61), 72 + 1);
  mj::SortHandTiles(2, 0);  // nothing to do
}

// The search covers ConcealedCount slots from the first concealed one, here 4 to 6. The slots on
// either side hold images too, so a search one slot too wide would find 50 or 51. The result is an
// index into Slot, not a position in the hand: image 1 gives 5.
TEST_F(TileFlowTest, FindOwnHandSlotKnowsOnlyTheOwnConcealedTiles) {
  Open();
  GiveOwnHand({Tong(1), Tong(2), Tong(3)});  // images 0, 1, 2 in slots 4..6
  mj::SeatRecord[0].Slot[3].image = 50;      // a meld tile
  mj::SeatRecord[0].Slot[7].image = 51;      // beyond the concealed tiles
  mj::LastTileImage = 52;                    // the discard
  for (int image : {50, 51, 52, 120}) {
    EXPECT_EQ(mj::FindOwnHandSlot(image), -1) << image;
    EXPECT_FALSE(mj::IsOwnHandImage(image)) << image;
  }
  EXPECT_EQ(mj::FindOwnHandSlot(1), 5);
  EXPECT_TRUE(mj::IsOwnHandImage(2));
}

// In hexadecimal the input is 11, 48, 23, 15, 83: the suit digit sorts downwards and the rank
// upwards, giving 83, 48, 23, 11, 15. A count of 2 exchanges only 17 and 72.
TEST_F(TileFlowTest, SortTileArrayOrdersOnlyTheFirstCountElements) {
  struct Case {
    int count;
    std::vector<int> out;
  };
  const Case cases[] = {
      {5, {131, 72, 35, 17, 21}}, {2, {72, 17, 35, 21, 131}}, {1, {17, 72, 35, 21, 131}}, {0, {17, 72, 35, 21, 131}}};
  for (const Case& c : cases) {
    plat::FixedArray<plat::Int16, 0, 4> list;
    const int in[] = {17, 72, 35, 21, 131};
    for (int i = 0; i < 5; ++i) list[i] = in[i];
    mj::SortTileArray(list, c.count);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list[i], c.out[i]) << "count " << c.count << " element " << i;
  }
  plat::FixedArray<plat::Int16, 0, 4> list;
  // The array has the five elements 0 to 4, so a count of 7 reaches beyond it and throws instead
  // of being cut short.
  EXPECT_THROW(mj::SortTileArray(list, 7), plat::RuntimeError);
}

// It is the discard turn when the hand reaches slot 17, that is, first + count = 18: 4 + 14, or 7
// + 11 after a chi. With 4 + 13 the client only passes. Code 7 is the pass and code 2 the discard;
// a reply already sent suppresses the pass but not the discard.
TEST_F(TileFlowTest, ATimedOutTurnPassesUnlessAReplyWentOutAndDiscardsOnlyAtTheDiscardTurn) {
  struct Case {
    const char* what;
    int first, count, replySent;
    std::vector<int> codes;
  };
  const Case cases[] = {
      {"claim chance, 13 tiles", 4, 13, 0, {7}},
      {"discard turn, 14 tiles", 4, 14, 0, {7, 2}},
      {"discard turn after a claim went out", 4, 14, -1, {2}},
      {"discard turn after a chi, 11 tiles", 7, 11, 0, {7, 2}},
  };
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(c.what);
    mj::ServerToken[0] = 0x12;
    mj::ServerToken[1] = 0x34;
    mj::SeatRec& own = mj::SeatRecord[0];
    own.FirstConcealed = c.first;
    for (int k = 0; k < c.count; ++k) {
      own.Slot[c.first + k].tile = Wan(1 + k % 9);
      own.Slot[c.first + k].image = k;
    }
    own.ConcealedCount = c.count;
    // Must follow the loop, which fills this slot with a Wan when the hand reaches it. The odd
    // tile shows that the last slot is discarded. In the 13-tile case it lies beyond the hand.
    own.Slot[17].tile = Tiao(7);
    mj::ReplySent = c.replySent;
    mj::MyTurn = -1;
    for (int i = 0; i <= 4; ++i) {
      form->Operation[i].SetVisible(true);
      form->Operation[i].SetEnabled(true);
      form->Gang[i].SetVisible(true);
    }
    form->Chi[5].SetVisible(true);
    mj::AutoDiscardOnTimeout();
    const auto frames = Queued();
    // Has to hold before the loop, which uses the same index for both lists.
    ASSERT_EQ(frames.size(), c.codes.size());
    for (std::size_t k = 0; k < frames.size(); ++k) {
      EXPECT_EQ(frames[k].code, c.codes[k]);
      EXPECT_EQ(frames[k].tok0, 0x12);
      EXPECT_EQ(frames[k].tok1, 0x34);
      if (frames[k].code == 7) {
        EXPECT_EQ(frames[k].v0, 1);
      } else {
        EXPECT_EQ(frames[k].v3, 0x4000 | Tiao(7));
      }
    }
    // Set in the pass-only case as well, so that the same chance is not answered twice.
    EXPECT_EQ(mj::ReplySent, -1);
    for (int i = 0; i <= 4; ++i) {
      EXPECT_FALSE(form->Operation[i].Visible());
      EXPECT_FALSE(form->Operation[i].Enabled());
      EXPECT_FALSE(form->Gang[i].Visible());
    }
    EXPECT_FALSE(form->Chi[5].Visible());
    if (c.codes.back() == 2) {
      // Images were numbered from 0 along the hand, so the last tile has image count - 1.
      const int image = c.count - 1;
      EXPECT_EQ(own.ConcealedCount, c.count - 1);
      EXPECT_EQ(mj::MyTurn, 0);
      EXPECT_EQ(mj::LastTileImage, image);
      EXPECT_EQ(mj::LastDiscardSeat, 0);
      EXPECT_EQ(PictureOf(image), mj::TilePictureIndex(0, 2, 7));
      EXPECT_EQ(Img(image).Left(), (1024 - 36) / 2);
      EXPECT_EQ(Img(image).Top(), (768 - 50) / 2);
      EXPECT_EQ(Img(image).Width(), 36);
      EXPECT_EQ(Img(image).Height(), 50);
      EXPECT_EQ(ZOf(image), 0) << "sent to the back";
    } else {
      EXPECT_EQ(own.ConcealedCount, c.count);
      EXPECT_EQ(mj::MyTurn, -1);
    }
    form.reset();
  }
}

}  // namespace

namespace {

// Either draw moves the tiles held before it back to 48-pixel steps, but only the one from the
// tail sorts them as well.
TEST_F(TileFlowTest, AfterTheDealADrawClosesTheHandUpAndAReplacementDrawSortsIt) {
  for (bool fromTail : {false, true}) {
    SCOPED_TRACE(fromTail ? "replacement draw" : "draw from the head");
    Open();
    GiveOwnHand({Tiao(1), Tong(9), Wan(3), Tong(1)});
    mj::DealRunning = 0;
    // Image 1 is in slot 5, whose place is HandX + 5 x 48; the draw must take the extra 24 pixels
    // away.
    Img(1).SetLeft(Img(1).Left() + 24);  // a gap left by a discard
    mj::WallHead = 10;
    mj::DrawFromHead = fromTail ? 0 : -1;
    // A single draw passes its tile in the last of the four values.
    mj::DrawTiles(kEast, 1, Four(0, 0, 0, Wind(1)));
    const mj::SeatRec& own = mj::SeatRecord[0];
    for (int k = 4; k <= 7; ++k) EXPECT_DOUBLE_EQ(Img(own.Slot[k].image).Left(), own.HandX + 48 * k) << k;
    const int sorted[] = {Tong(1), Tong(9), Wan(3), Tiao(1)};
    const int unsorted[] = {Tiao(1), Tong(9), Wan(3), Tong(1)};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(own.Slot[4 + k].tile, fromTail ? sorted[k] : unsorted[k]) << k;
    EXPECT_EQ(own.Slot[8].tile, Wind(1)) << "the drawn tile stays last";
    EXPECT_EQ(own.ConcealedCount, 5);
    form.reset();
    mj::UnloadTalk();
  }
}

// Five single draws end a deal: the thirteenth tile of each of the four seats and the dealer's
// fourteenth. They are counted over the whole table, so drawing them for one seat serves here.
TEST_F(TileFlowTest, TheFifthSingleDrawEndsTheDeal) {
  Open();
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(mj::DealRunning, -1) << "before single draw " << n;
    mj::DrawTiles(kSouth, 1, Four(0, 0, 0, 0));
  }
  EXPECT_EQ(mj::DealRunning, 0);
  EXPECT_EQ(mj::SingleDrawCount, 5);
  mj::DrawTiles(kSouth, 4, Four(0, 0, 0, 0));
  EXPECT_EQ(mj::SingleDrawCount, 5) << "deals of four do not count";
}

TEST_F(TileFlowTest, ATailDrawLaysTheWallTailOutAgain) {
  Open();
  mj::WallTail = 100;
  mj::WallTailMarkA = 100;
  mj::WallTailMarkB = 99;
  std::vector<std::pair<double, double>> before;
  for (int i = 0; i <= 135; ++i) before.push_back({Img(i).Left(), Img(i).Top()});
  mj::DrawFromHead = 0;
  mj::DrawTiles(kWest, 1, Four(0, 0, 0, 0));
  int moved = 0;
  // Image 100 is left out because it goes to the top seat's hand and would count as moved even if
  // the wall stood still.
  for (int i = 0; i <= 135; ++i)
    if (i != 100 && std::make_pair(Img(i).Left(), Img(i).Top()) != before[static_cast<std::size_t>(i)]) ++moved;
  EXPECT_GT(moved, 0) << "the tiles between the marks move up to the new tail";
}

// With a count of 0 there is no last concealed slot to take an image from. The tile is still
// recorded, but LastTileImage becomes -1 and the count does not go below 0.
TEST_F(TileFlowTest, ADiscardOfASeatWithNoConcealedTileShowsNothingAndLeavesNothingPending) {
  Open();
  mj::LastTileImage = 50;
  mj::ShowDiscard(kSouth, Wan(3));
  EXPECT_EQ(mj::LastTile, Wan(3));
  EXPECT_EQ(mj::LastTileImage, -1);
  EXPECT_EQ(mj::SeatRecord[1].ConcealedCount, 0);
  Img(50).Move(1, 1, 1, 1);
  // A single draw would lay a pending discard first, so image 50 staying put shows that the old
  // one was dropped.
  mj::DrawTiles(kWest, 1, Four(0, 0, 0, 0));
  EXPECT_EQ(Img(50).Left(), 1) << "no pile receives a tile";
}

}  // namespace
