// The pointer on the own hand: which presses discard and what they queue, the
// hand closing up, the hover with its gap, and the wall tiles turned up after
// the reveal. Presses and moves go through the window's own event routing.
#include "window/hand_input.h"

#include <vector>

#include "data/scheduler_channels.h"
#include "data/send_queue.h"
#include "support/tile_flow_fixture.h"
#include "table/hand_sort.h"

namespace {

using namespace testsupport;

// Gives the player a full hand of fourteen, moves and presses the pointer at form pixels, and
// reads back the queued frames.
class HandInputTest : public TileFlowFixture {
 protected:
  // Fourteen tiles in slots 4..17, images 0..13, the newest set apart.
  void FourteenTiles() {
    GiveOwnHand({Tong(1), Tong(2), Tong(3), Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Tiao(1), Tiao(2), Tiao(3), Wind(1),
                 Wind(1), Tong(9)});
    // Half a tile of 48 pixels, scaled: the gap that a newly drawn tile has in the own hand.
    Img(13).SetLeft(Img(13).Left() + 24 * mj::ScaleX);
    // The location strip lies below the hand once the layout has placed it.
    form->imgLocation.Move(632 * mj::ScaleX, 654 * mj::ScaleY);
    form->Show();
  }
  // Form pixels of the centre of an image (the table area sits at the origin).
  void Press(int image) {
    const plat::Image& i = Img(image);
    form->DeliverMouse(plat::Form::MouseEvent::Down, plat::kLeftButton, 0, i.Left() + i.Width() / 2,
                       i.Top() + i.Height() / 2);
    form->DeliverMouse(plat::Form::MouseEvent::Up, plat::kLeftButton, 0, i.Left() + i.Width() / 2,
                       i.Top() + i.Height() / 2);
  }
  void MoveTo(double x, double y) { form->DeliverMouse(plat::Form::MouseEvent::Move, 0, 0, x, y); }
  // Values are two bytes each, high byte first, starting at byte 8, so value 3 is at 8 + 2 * 3 =
  // 14. A discard, code 2, carries its tile there; a reply, code 7, has its operation in value 0.
  std::vector<std::pair<int, int>> Queued() {  // (code, value 0 or value 3)
    std::vector<std::pair<int, int>> out;
    mj::MessageFrame f;
    while (mj::TakeQueuedFrame(f)) out.push_back({f[3], f[3] == 2 ? f[14] << 8 | f[15] : f[8] << 8 | f[9]});
    return out;
  }
};

TEST_F(HandInputTest, APressDiscardsOnlyAnOwnTileDuringTheOwnTurn) {
  struct Case {
    const char* what;
    int replyState, myTurn, replySent, image, tiles;
    std::vector<std::pair<int, int>> frames;
  };
  // In the first case the prompt is unanswered, so a pass {7, 1} goes out ahead of the discard. In
  // the second ReplySent is set and the discard goes alone. With thirteen tiles the last case
  // queues the pass but no discard frame.
  const Case cases[] = {
      {"own turn", 0, -1, 0, 2, 14, {{7, 1}, {2, 0x4000 | Tong(3)}}},
      {"own turn after a claim went out", 1, -1, -1, 2, 14, {{2, 0x4000 | Tong(3)}}},
      {"another seat's turn", 0, 0, 0, 2, 14, {}},
      {"timed out", 3, -1, 0, 2, 14, {}},
      {"a wall tile", 0, -1, 0, 60, 14, {}},
      {"own turn flag at a claim chance", 0, -1, 0, 2, 13, {{7, 1}}},
  };
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(c.what);
    FourteenTiles();
    // The count is set after the hand is placed, so the case with 13 leaves the last tile out of
    // the hand although its image still stands there.
    mj::SeatRecord[0].ConcealedCount = c.tiles;
    // The wall tile must be visible, or the press would miss it and prove nothing about the
    // handler.
    Img(60).SetVisible(true);
    mj::ReplyState = c.replyState;
    mj::MyTurn = c.myTurn;
    mj::ReplySent = c.replySent;
    Press(c.image);
    EXPECT_EQ(Queued(), c.frames);
    // Images 0 to 13 are numbered like the hand, so image < tiles means that the tile is part of
    // it; 60 is not. The last case counts as discarded too, going from 13 to 12.
    const bool discarded = c.myTurn != 0 && c.replyState != 3 && c.image < c.tiles;
    EXPECT_EQ(mj::SeatRecord[0].ConcealedCount, discarded ? c.tiles - 1 : c.tiles);
    EXPECT_EQ(mj::LastTileImage, discarded ? c.image : -1);
    form.reset();
  }
}

TEST_F(HandInputTest, TheDiscardGoesToTheCentreAndTheHandClosesUpSorted) {
  struct Case {
    float scale;
    int pressed;
    double left, top, w, h, step;
  };
  // The place is centred by the size of the standing tile, 48 by 78, while the tile shown is the
  // lying one of 36 by 50: (1024 - 48) / 2 = 488 and (768 - 78) / 2 = 345.
  const Case cases[] = {
      {1.0f, 0, 488, 345, 36, 50, 48},
      {1.0f, 13, 488, 345, 36, 50, 48},
      {0.78125f, 0, (1024 - 38) / 2.0, (768 - 61) / 2.0, 28, 39, 38},
  };
  for (const Case& c : cases) {
    Open(c.scale);
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " pressed " << c.pressed);
    FourteenTiles();
    // Everything the discard has to reset is first given another value, so a reset that is left
    // out shows up below.
    mj::MyTurn = -1;
    mj::ReplyLimit = 15;
    mj::ReplyCountdownOn = -1;
    mj::TimeoutCount = 1;
    form->Time_Img.SetVisible(true);
    for (int i = 0; i <= 4; ++i) {
      form->Operation[i].SetVisible(true);
      form->Operation[i].SetEnabled(true);
    }
    // Noted with the 24 pixels of gap still in it, to compare with the place after the hand has
    // closed up.
    const double lastLeft = Img(13).Left();
    Press(c.pressed);
    const plat::Image& d = Img(c.pressed);
    EXPECT_EQ(d.Left(), c.left);
    EXPECT_EQ(d.Top(), c.top);
    EXPECT_EQ(d.Width(), c.w);
    EXPECT_EQ(d.Height(), c.h);
    EXPECT_EQ(PictureOf(c.pressed) / 36, 0) << "the own lying face";
    EXPECT_EQ(mj::LastTileImage, c.pressed);
    EXPECT_EQ(mj::LastDiscardSeat, 0);
    EXPECT_EQ(mj::MyTurn, 0);
    EXPECT_EQ(mj::ReplyState, 2);
    EXPECT_EQ(mj::ReplyCountdownOn, 0);
    // The countdown is loaded again from ReplyLimit, ready for the next reply.
    EXPECT_EQ(mj::Countdown, 15);
    EXPECT_EQ(mj::TimeoutCount, 0);
    EXPECT_FALSE(form->Time_Img.Visible());
    for (int i = 0; i <= 4; ++i) EXPECT_FALSE(form->Operation[i].Visible() || form->Operation[i].Enabled());
    const mj::SeatRec& own = mj::SeatRecord[0];
    ASSERT_EQ(own.ConcealedCount, 13);
    for (int j = 4; j <= 16; ++j) {
      EXPECT_NE(own.Slot[j].image, c.pressed);
      // When the newest tile itself is pressed the others stay where they are, so the even spacing
      // is checked just for the press on the first tile.
      if (c.pressed == 0) {
        EXPECT_EQ(Img(own.Slot[j].image).Left(), own.HandX + c.step * j) << "slot " << j;
      }
      EXPECT_EQ(Img(own.Slot[j].image).Top(), own.HandY);
      if (j > 4) {
        // The test is that no tile goes after its right neighbour, which allows equal ones such as
        // the two Wind(1).
        EXPECT_FALSE(mj::TileGoesAfter(own.Slot[j - 1].tile, own.Slot[j].tile));
      }
    }
    if (c.pressed == 13) {
      EXPECT_EQ(Img(12).Left(), own.HandX + c.step * 16) << "nothing moved";
    } else {
      EXPECT_EQ(Img(13).Left(), own.HandX + c.step * 16) << "the newest tile back in line";
      EXPECT_NE(lastLeft, Img(13).Left());
    }
    form.reset();
  }
}

// A raised tile stands 10 pixels higher and leaves a strip of 10 uncovered at its foot. That strip
// must still count as the tile, or the tile would drop and rise again without end under a resting
// pointer.
TEST_F(HandInputTest, OneOwnTileRisesUnderThePointerAndDropsBackOnceThePointerLeavesItsGap) {
  Open();
  FourteenTiles();
  const mj::SeatRec& own = mj::SeatRecord[0];
  MoveTo(Img(2).Left() + 5, own.HandY + 30);
  EXPECT_EQ(Img(2).Top(), own.HandY - 10);
  EXPECT_EQ(Img(2).MousePointer(), plat::kPointerCustom);
  // A second move on the same tile must not add another 10 pixels.
  MoveTo(Img(2).Left() + 5, own.HandY + 30);  // raised already: stays
  EXPECT_EQ(Img(2).Top(), own.HandY - 10);
  MoveTo(Img(5).Left() + 5, own.HandY + 30);
  EXPECT_EQ(Img(5).Top(), own.HandY - 10);
  EXPECT_EQ(Img(2).Top(), own.HandY) << "only one tile is raised";
  // Into the gap below the raised tile (over the table area): it stays up.
  MoveTo(Img(13).Left() + 10, own.HandY + 30);
  // The tile is 78 high, so once raised it ends at HandY + 68. The pointer at 77 is below it but
  // still inside the strip, which ends at 78; the 83 further down is outside.
  MoveTo(Img(13).Left() + 10, own.HandY + 77);
  EXPECT_EQ(Img(13).Top(), own.HandY - 10);
  MoveTo(Img(13).Left() + 10, own.HandY + 83);
  EXPECT_EQ(Img(13).Top(), own.HandY);
  // A wall tile gets the default pointer and does not rise.
  Img(60).SetVisible(true);
  // Starts with the other pointer shape, so the change back to the default can be seen.
  Img(60).SetMousePointer(plat::kPointerCustom);
  MoveTo(Img(60).Left() + 2, Img(60).Top() + 2);
  EXPECT_EQ(Img(60).MousePointer(), plat::kPointerDefault);
}

TEST_F(HandInputTest, NoHoverInWatchModeBeforeTheStartPressOrAboveTheRow) {
  struct Case {
    const char* what;
    int watch, started;
    double lift;
  };
  // A raised tile is 10 above HandY. The lift of 11 puts the tile higher than that, so it no
  // longer counts as part of the row and must not be moved.
  const Case cases[] = {
      {"watch mode", -1, -1, 0}, {"waiting for the start press", 0, 0, 0}, {"above the row", 0, -1, 11}};
  for (const Case& c : cases) {
    Open();
    SCOPED_TRACE(c.what);
    FourteenTiles();
    mj::WatchMode = c.watch;
    mj::AnNiuPressed[2] = c.started;
    Img(3).SetTop(mj::SeatRecord[0].HandY - c.lift);
    // The handler is called directly, so the result depends on its own conditions and not on which
    // image the form finds under the pointer.
    mj::MJ_Image_MouseMove(3, 0, 0, 0, 0);
    EXPECT_EQ(Img(3).Top(), mj::SeatRecord[0].HandY - c.lift);
    EXPECT_EQ(Img(3).MousePointer(), plat::kPointerDefault);
    form.reset();
  }
}

// A count of 16 from slot 4 would reach slot 19, beyond the last one, 17. Hover code has to stop
// at the last slot and leave the count alone, as moving the pointer is no reason to change the
// hand.
TEST_F(HandInputTest, APointerMoveNeverChangesTheTileCountOfABrokenHand) {
  Open();
  FourteenTiles();
  mj::SeatRec& own = mj::SeatRecord[0];
  own.ConcealedCount = 16;  // runs past slot 17
  Img(5).SetTop(own.HandY - 10);
  // A pointer far from the tile lets it drop, even though the count is out of range.
  mj::DropRaisedTile(1000, 10);
  EXPECT_EQ(own.ConcealedCount, 16);
  EXPECT_EQ(Img(5).Top(), own.HandY);
  Img(6).SetTop(own.HandY);
  mj::MJ_Image_MouseMove(6, 0, 0, 0, 0);
  EXPECT_EQ(own.ConcealedCount, 16);
}

TEST_F(HandInputTest, ADiscardFromABrokenHandStaysInsideTheSlots) {
  Open();
  FourteenTiles();
  mj::SeatRec& own = mj::SeatRecord[0];
  own.ConcealedCount = 16;  // runs past slot 17
  // Image 120 is in none of the slots, so the search has to end without a match instead of running
  // on to slot 19.
  EXPECT_EQ(mj::FindOwnHandSlot(120), -1);
  EXPECT_FALSE(mj::IsOwnHandImage(120));
  mj::MyTurn = -1;
  Press(2);
  // Image 2 stood in slot 4 + 2 = 6, and its right neighbour, image 3, moves into that place.
  EXPECT_EQ(own.Slot[6].image, 3) << "the hand closed up";
  EXPECT_EQ(own.ConcealedCount, 15);
}

// Each marked tile has a fixed place by its entry, 45 pixels apart: entry 1 at 445 and entry 2 at
// 490, in whatever order they are pressed. Tiles come from the tail, 98 and 99, as well as from
// the head, 20.
TEST_F(HandInputTest, MarkedWallTilesTurnUpInARowInTheirEntryOrder) {
  Open();
  mj::WallTail = 98;
  mj::WallHead = 20;
  mj::ExtraTileCount = 3;
  const int tiles[] = {Wan(7), Tong(2), Wind(5)};
  const int images[] = {98, 99, 20};
  for (int i = 0; i < 3; ++i) {
    mj::ExtraTiles[i] = tiles[i];
    mj::ExtraTileImages[i] = images[i];
    Img(images[i]).SetVisible(true);
  }
  // The place of the lower tile is noted now, because the reveal moves that tile away and puts the
  // upper one there.
  const double lowerLeft = Img(99).Left(), lowerTop = Img(99).Top();
  mj::MJ_Image_MouseDown(99, 1, 0, 0, 0);  // the lower tile under the still hidden upper one
  EXPECT_EQ(Img(98).Left(), lowerLeft) << "the upper tile drops into the lower one's place";
  EXPECT_EQ(Img(98).Top(), lowerTop);
  EXPECT_EQ(Img(99).Left(), 445);
  EXPECT_EQ(Img(99).Top(), 340);
  EXPECT_EQ(Img(99).Width(), 45);
  EXPECT_EQ(Img(99).Height(), 60);
  EXPECT_EQ(PictureOf(99), mj::TilePictureIndex(0, 8, 2));
  // An entry of -1 marks the tile as turned up, which is how a second press on it is recognised.
  EXPECT_EQ(mj::ExtraTileImages[1], -1);
  mj::MJ_Image_MouseDown(20, 1, 0, 0, 0);
  EXPECT_EQ(Img(20).Left(), 490);
  // Moved by hand to a place no reveal would use. If the second press worked again, the tile would
  // go back to 490.
  Img(20).SetLeft(1);
  mj::MJ_Image_MouseDown(20, 1, 0, 0, 0);  // revealed already
  EXPECT_EQ(Img(20).Left(), 1);
  mj::ReplyState = 3;
  mj::MJ_Image_MouseDown(98, 1, 0, 0, 0);
  EXPECT_EQ(mj::ExtraTileImages[0], 98) << "ignored after a timed-out turn";
  // The timed-out state is lifted again, so that the count of 0 is the one thing left that can
  // refuse the next press.
  mj::ReplyState = 0;
  mj::ExtraTileCount = 0;
  mj::MJ_Image_MouseDown(98, 1, 0, 0, 0);
  EXPECT_EQ(mj::ExtraTileImages[0], 98) << "no reveal in this hand";
}

}  // namespace
