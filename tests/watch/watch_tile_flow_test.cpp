// The spectator's tile flow: deals and draws for any seat (all face down),
// discards shown, previewed and laid at once, operations announced and laid
// into melds for every seat.
#include "watch/watch_tile_flow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/hand_results.h"
#include "data/sound_options.h"
#include "platform/event_loop.h"
#include "support/voices.h"
#include "watch/watch_fixture.h"

namespace {

using namespace testsupport;

// Halves to even, as every scaled whole number is stored.
int R(double v) { return static_cast<int>(std::nearbyint(v)); }

// Every test starts with the table open at full scale. A test that loops over scales calls
// OpenWatch(scale) again for each size.
class WatchTileFlowTest : public WatchFixture {
 protected:
  void SetUp() override {
    WatchFixture::SetUp();
    OpenWatch();
  }
  // Thirteen tiles dealt to relative seat r (codes 1..9 of 万 and 1..4 of 条).
  void Deal13(int r) {
    const int t[13] = {Wan(1), Wan(2), Wan(3),  Wan(4),  Wan(5),  Wan(6), Wan(7),
                       Wan(8), Wan(9), Tiao(1), Tiao(2), Tiao(3), Tiao(4)};
    // Passes k = 0, 4 and 8 hand over t[0] to t[11] in groups of four. kSeatCode turns the
    // relative seat r into the seat bit that the call takes.
    for (int k = 0; k < 12; k += 4) mj::DrawTilesAI(kSeatCode[r], 4, Four(t[k], t[k + 1], t[k + 2], t[k + 3]));
    // A single draw carries its code in the last of the four places, so the thirteenth tile goes
    // there with zeros before it.
    mj::DrawTilesAI(kSeatCode[r], 1, Four(0, 0, 0, t[12]));
  }
  // Reads the codes in slot order from FirstConcealed without sorting them, so the result also
  // shows the order in which the tiles stand.
  std::vector<int> Codes(int r) const {
    std::vector<int> out;
    const mj::SeatRec& s = mj::SeatRecord[r];
    for (int k = s.FirstConcealed; k < s.FirstConcealed + s.ConcealedCount; ++k) out.push_back(s.Slot[k].tile);
    return out;
  }
};

// --- deal and draw

TEST_F(WatchTileFlowTest, DealsAndDrawsStandFaceDownAndOnlyTheFollowedSeatKeepsItsCodes) {
  for (float scale : {1.0f, 0.78125f}) {
    SCOPED_TRACE(scale);
    OpenWatch(scale);
    for (int r = 0; r <= 3; ++r) Deal13(r);
    // Four seats took thirteen tiles each from the head, 4 * 13 = 52, so image 52 is the next to
    // be drawn.
    EXPECT_EQ(mj::WallHead, 52);
    EXPECT_EQ(mj::DrawFromHead, -1);
    // Each seat has a block of 36 pictures and its face-down tile is number 7 in the block: 36 * 2
    // + 7 = 79 for the top seat.
    const int back[4] = {7, 43, 79, 115};
    // The width is rounded first and then multiplied by the slot number. At 0.78125 the own tile
    // is 37.5 wide, which goes to the even 38, so slot 10 stands 380 from HandX and not 375.
    const int w[4] = {R(48 * scale), R(35 * scale), R(36 * scale), R(35 * scale)};
    for (int r = 0; r <= 3; ++r) {
      const mj::SeatRec& s = mj::SeatRecord[r];
      ASSERT_EQ(s.ConcealedCount, 13);
      // Slots 1 to 3 stay free in front of a hand without melds, so thirteen concealed tiles fill
      // slots 4 to 16.
      for (int v = 4; v <= 16; ++v) {
        SCOPED_TRACE(testing::Message() << "seat " << r << " slot " << v);
        const int image = s.Slot[v].image;
        EXPECT_EQ(s.Slot[v].state, mj::kSlotConcealed);
        EXPECT_EQ(PictureOf(image), back[r]);
        // Deal13 passes real codes for every seat. The three other seats must store 0 in their
        // place, so that no later step can read a hidden hand.
        EXPECT_EQ(s.Slot[v].tile, r == 0 ? Codes(0)[v - 4] : 0);
        double left = 0, top = 0;
        switch (r) {
          case 0:
            left = s.HandX + v * w[0];
            top = s.HandY;
            break;
          case 1:
            // The side hands lean: each tile moves 5 scaled pixels sideways, not rounded, and half
            // of the rounded width down. At 0.78125 that is 3.90625 and 27 / 2 = 13.5.
            left = s.HandX - v * 5 * scale;
            top = s.HandY + v * w[1] / 2.0;
            break;
          case 2:
            left = s.HandX - v * w[2];
            top = s.HandY;
            break;
          default:
            // A tile from the head of the wall stands one step further here than its slot number,
            // so slot 4 is at step 5. A tile from the tail stands at the slot number itself.
            left = s.HandX - (v + 1) * 5 * scale;
            top = s.HandY - (v + 1) * w[3] / 2.0;
            break;
        }
        // The followed seat's thirteenth tile is a draw: after the hand header's
        // wild tile it stands half a tile apart.
        if (r == 0 && v == 16 && mj::WildTile > 0) left += w[0] / 2.0;
        EXPECT_DOUBLE_EQ(Img(image).Left(), left);
        EXPECT_DOUBLE_EQ(Img(image).Top(), top);
        EXPECT_DOUBLE_EQ(Img(image).Width(), w[r]);
      }
    }
    // The followed seat's codes must match the dealt ones in deal order, which also pins the last
    // place of the single draw: slot 16 holds Tiao(4).
    EXPECT_EQ(Codes(0), (std::vector<int>{Wan(1), Wan(2), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9),
                                          Tiao(1), Tiao(2), Tiao(3), Tiao(4)}));
    // The form is released before the next pass opens one at the other scale.
    form.reset();
  }
}

// DrawFromHead = 0 sends one draw to the tail of the wall, and the draw itself sets it back to -1.
// The tail runs through stacks of two: 90, then 91, then on to the next stack at 88.
TEST_F(WatchTileFlowTest, ReplacementDrawsComeFromTheTailAndStandApart) {
  Deal13(0);
  Deal13(3);
  mj::WallTail = 90;
  mj::DrawFromHead = 0;
  mj::DrawTilesAI(kEast, 1, Four(0, 0, 0, Tong(5)));
  const mj::SeatRec& own = mj::SeatRecord[0];
  EXPECT_EQ(own.Slot[17].image, 90);
  EXPECT_EQ(own.Slot[17].tile, Tong(5));
  EXPECT_EQ(mj::WallTail, 91);
  // Slot 17 starts at 17 * 48 = 816, and the 24 added is half a tile, the gap that sets the new
  // tile apart.
  EXPECT_DOUBLE_EQ(Img(90).Left(), own.HandX + 17 * 48 + 24);
  EXPECT_EQ(mj::DrawFromHead, -1) << "only the draw after a gang comes from the tail";
  // The right seat: a tail tile in slot 17 stands at step 17, a head tile would stand at 18.
  mj::DrawFromHead = 0;
  mj::DrawTilesAI(kNorth, 1, Four(0, 0, 0, 0));
  const mj::SeatRec& right = mj::SeatRecord[3];
  EXPECT_EQ(right.Slot[17].image, 91);
  EXPECT_EQ(mj::WallTail, 88);
  EXPECT_DOUBLE_EQ(Img(91).Left(), right.HandX - 17 * 5);
  // 17 * 35 / 2.0 is 297.5. The division must be in floating point, as whole numbers would lose
  // the half pixel.
  EXPECT_DOUBLE_EQ(Img(91).Top(), right.HandY - 17 * 35 / 2.0);
  // The head wraps.
  mj::WallHead = 135;
  // Four tiles from head 135 are images 135, 0, 1 and 2, because the wall has 136 tiles numbered
  // from 0. The head then stands at 3.
  mj::DrawTilesAI(kSouth, 4, Four(0, 0, 0, 0));
  EXPECT_EQ(mj::SeatRecord[1].Slot[4].image, 135);
  EXPECT_EQ(mj::SeatRecord[1].Slot[5].image, 0);
  EXPECT_EQ(mj::WallHead, 3);
}

// A refused deal must leave the wall and the hand as they were. If the head moved on without a
// tile being placed, each later draw would take the wrong image.
TEST_F(WatchTileFlowTest, ADealPastTheLastSlotOrForNoSeatIsDroppedAndNothingMoves) {
  Deal13(2);
  mj::DrawTilesAI(kWest, 1, Four(0, 0, 0, 0));  // slot 17, the last
  // The head is noted after the last valid draw, so the three refused calls that follow are
  // measured against it.
  const int head = mj::WallHead;
  testing::internal::CaptureStderr();
  mj::DrawTilesAI(kWest, 1, Four(0, 0, 0, 0));
  mj::DrawTilesAI(3, 4, Four(0, 0, 0, 0));  // two seat bits
  mj::DrawTilesAI(0, 1, Four(0, 0, 0, 0));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("past the last hand slot"), std::string::npos);
  EXPECT_NE(err.find("for no seat"), std::string::npos);
  EXPECT_EQ(mj::WallHead, head);
  EXPECT_EQ(mj::SeatRecord[2].ConcealedCount, 14);
}

// The left seat's new tile is placed after the set-aside tiles and could cover them, so they have
// to be brought forward again in slot order: 120 first, then 121 on top of it.
TEST_F(WatchTileFlowTest, TheLeftSeatsDrawBringsTheFollowedSeatsSetAsideWildTilesToTheFront) {
  Deal13(1);
  mj::SeatRecord[0].WildSetAside = 2;
  mj::SetAsideImages(0, 4) = 120;
  mj::SetAsideImages(0, 5) = 121;
  mj::DrawTilesAI(kSouth, 1, Four(0, 0, 0, 0));
  // The last entry of ZList is the frontmost image, so the highest index means in front.
  const long top = static_cast<long>(form->Pic1.ZList().size()) - 1;
  EXPECT_EQ(ZOf(121), top);
  EXPECT_EQ(ZOf(120), top - 1);
}

// --- discards

TEST_F(WatchTileFlowTest, DiscardsFillEachPileInRowsOfEightAtBothScales) {
  for (float scale : {1.0f, 0.78125f}) {
    SCOPED_TRACE(scale);
    OpenWatch(scale);
    for (int r = 0; r <= 3; ++r) {
      SCOPED_TRACE(r);
      Deal13(r);
      mj::SeatRec& s = mj::SeatRecord[r];
      for (int n = 0; n < 4; ++n) mj::DrawTilesAI(kSeatCode[r], 1, Four(0, 0, 0, Wan(1)));  // room for 17
      const double sx = scale, sy = scale;
      // At 0.78125 the lying widths become 28, 38, 23 and 38 and the heights 39, 27, 28 and 27.
      // Every step below uses these rounded sizes.
      const int W[4] = {R(36 * sx), R(48 * sx), R(30 * sx), R(48 * sx)};
      const int H[4] = {R(50 * sy), R(35 * sy), R(36 * sy), R(35 * sy)};
      // x and y hold where the next discard is expected. They are carried from tile to tile
      // because some steps round the running position, so the ninth place can't be worked out from
      // the first in one go.
      double x = s.PileX, y = s.PileY;
      const double rowX = s.PileRowX, rowY = s.PileRowY;
      for (int n = 1; n <= 9; ++n) {
        SCOPED_TRACE(n);
        mj::ShowDiscardAI(kSeatCode[r], Wan(1), 0);
        const int image = mj::LastTileImage;
        EXPECT_DOUBLE_EQ(Img(image).Left(), x);
        EXPECT_DOUBLE_EQ(Img(image).Top(), y);
        EXPECT_DOUBLE_EQ(Img(image).Width(), W[r]);
        EXPECT_DOUBLE_EQ(Img(image).Height(), H[r]);
        // Each seat's block of 36 has its lying faces in rows of nine by suit. Row 2, column 0 is
        // 1万, so the right seat shows 36 * 3 + 18 = 126.
        EXPECT_EQ(PictureOf(image), 36 * r + 9 * 2 + 0);  // 1万 in the seat's lying set
        // The cursor is recorded before it advances, so it holds the place of the tile just laid
        // and not of the next one.
        EXPECT_EQ(mj::LastDiscardCursorX, x);
        switch (r) {
          case 0:
            // The own pile grows to the right. After eight tiles x returns to the row start and y
            // goes up by 50 - 18 = 32 at full scale, so the rows overlap.
            x += W[0];
            if (n == 8) {
              x = rowX;
              y = R(y - H[0] + 18 * sy);
            }
            break;
          case 1:
            // The left pile grows downwards by 35 - 17 = 18 at full scale, and x slips 5 pixels
            // left per tile at either scale. The 40 added after the eighth tile takes back those 8
            // * 5 pixels before the next column starts.
            y = R(y + H[1] - 17 * sy);
            x -= 5;
            if (n == 8) {
              y = rowY;
              x = R(x + 40 + W[1] - 5 * sx);
            }
            break;
          case 2:
            // The top pile grows to the left, and its next row lies 36 - 14 = 22 lower at full
            // scale.
            x -= W[2];
            if (n == 8) {
              x = rowX;
              y = R(y + H[2] - 14 * sy);
            }
            break;
          default:
            // The right pile grows upwards and also slips 5 pixels left per tile. Its next column
            // starts at 40 - 48 + 5 = -3 from the slipped x, which is 43 left of the first tile.
            y = R(y - H[3] + 17 * sy);
            x -= 5;
            if (n == 8) {
              y = rowY;
              x = R(x + 40 - W[3] + 5 * sx);
            }
            break;
        }
      }
      // The hand tiles' size is back.
      EXPECT_EQ(mj::UnitSizeX[r], R((r == 0 ? 48 : r == 2 ? 37 : 35) * sx));
    }
    form.reset();
  }
}

TEST_F(WatchTileFlowTest, AtFullScaleTheNinthDiscardStartsTheNextRowWhereTheTableSays) {
  // Relative to the first tile: bottom 32 up, left 43 right, top 22 down, right 43 left.
  const int dx[4] = {0, 43, 0, -43}, dy[4] = {-32, 0, 22, 0};
  for (int r = 0; r <= 3; ++r) {
    Deal13(r);
    mj::ShowDiscardAI(kSeatCode[r], Wan(2), 0);
    const double x0 = Img(mj::LastTileImage).Left(), y0 = Img(mj::LastTileImage).Top();
    // One tile is drawn before each further discard, so the hand never runs out and the eight
    // tiles fill exactly one row.
    for (int n = 2; n <= 8; ++n) {
      mj::DrawTilesAI(kSeatCode[r], 1, Four(0, 0, 0, Wan(2)));
      mj::ShowDiscardAI(kSeatCode[r], Wan(2), 0);
    }
    mj::DrawTilesAI(kSeatCode[r], 1, Four(0, 0, 0, Wan(2)));
    mj::ShowDiscardAI(kSeatCode[r], Wan(2), 0);
    EXPECT_DOUBLE_EQ(Img(mj::LastTileImage).Left() - x0, dx[r]) << r;
    EXPECT_DOUBLE_EQ(Img(mj::LastTileImage).Top() - y0, dy[r]) << r;
  }
}

// The right pile grows upwards with overlapping tiles, so within a column the earlier, lower tile
// must lie in front of the later one. A new image doesn't get that order by itself, hence the
// checks when the second and third columns have started.
TEST_F(WatchTileFlowTest, TheRightPileIsRestackedColumnByColumn) {
  Deal13(3);
  // n % 9 + 1 keeps the rank in 1 to 9: n = 8 gives 9 and n = 9 gives 1. Drawing before each
  // discard is needed, as thirteen tiles wouldn't last for seventeen.
  for (int n = 1; n <= 17; ++n) {
    mj::DrawTilesAI(kNorth, 1, Four(0, 0, 0, 0));
    mj::ShowDiscardAI(kNorth, Tong(n % 9 + 1), 0);
    const auto& list = mj::RightDiscardImages;
    if (n == 10) {
      EXPECT_GT(ZOf(list[8]), ZOf(list[9])) << "9 then 8 to the front";
      EXPECT_GT(ZOf(list[9]), ZOf(list[0]));
    }
    if (n == 17) {
      EXPECT_GT(ZOf(list[16]), ZOf(list[8])) << "15 down to 8, then 16";
      for (int k = 8; k <= 14; ++k) EXPECT_GT(ZOf(list[k]), ZOf(list[k + 1])) << k;
    }
  }
  EXPECT_EQ(mj::RightDiscardCount, 17);
}

TEST_F(WatchTileFlowTest, OnceTheTableStateIsInADiscardIsPreviewedInTheCentreForOneSecond) {
  // The preview is the top seat's lying tile enlarged by a fifth, in the
  // middle of the table area.
  struct Case {
    float scale;
    double left, top, width, height;  // the preview
    double laidWidth;                 // the tile in the pile
  };
  // The lying size is rounded, then enlarged and centred: 30 * 1.2 = 36 and (1024 - 36) / 2 = 494.
  // At the small scale 23 * 1.2 = 27.6 and (800 - 27.6) / 2 = 386.2.
  const Case cases[] = {{1.0f, 494, 362.4, 36, 43.2, 30}, {0.78125f, 386.2, 283.2, 27.6, 33.6, 23}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    OpenWatch(c.scale);
    // The table area as start-up sizes it for the screen.
    form->Pic1.Move(0, 0, 1024 * c.scale * plat::kTwipsPerPixel, 768 * c.scale * plat::kTwipsPerPixel);
    Deal13(2);
    struct Seen {
      double left, top, width, height;
    } seen{};
    int image = -1;
    // The preview exists only while the call is waiting, so the repaint hook has to measure it.
    // Once the call returns, the tile lies in the pile.
    plat::SetRepaintHook([&] {
      image = mj::LastTileImage;
      const plat::Image& i = Img(image);
      seen = {i.Left(), i.Top(), i.Width(), i.Height()};
    });
    int64_t before = loop.blockedMs();
    mj::ShowDiscardAI(kWest, Tiao(7), 0);
    EXPECT_EQ(loop.blockedMs() - before, 0) << "before the table state: laid at once";
    // The hook never ran, so image still has its starting value.
    EXPECT_EQ(image, -1);
    mj::DrawTilesAI(kWest, 1, Four(0, 0, 0, 0));
    mj::TableStateLoaded = -1;
    before = loop.blockedMs();
    mj::ShowDiscardAI(kWest, Tiao(7), 0);
    // The hook refers to locals of this loop pass and must be taken off before they go out of
    // scope.
    plat::SetRepaintHook(nullptr);
    EXPECT_EQ(loop.blockedMs() - before, 1000);
    EXPECT_DOUBLE_EQ(seen.width, c.width);
    EXPECT_DOUBLE_EQ(seen.height, c.height);
    EXPECT_DOUBLE_EQ(seen.left, c.left);
    EXPECT_DOUBLE_EQ(seen.top, c.top);
    EXPECT_EQ(mj::LastTileImage, image);
    EXPECT_DOUBLE_EQ(Img(image).Width(), c.laidWidth) << "then laid into the pile";
  }
}

// Every seat's preview: its lying tile enlarged by a fifth in the middle of
// the table area (1024 x 768 design pixels), in front of everything for the
// left and top seats and behind everything for the own and right seats.
TEST_F(WatchTileFlowTest, EachSeatsPreviewStandsInTheCentreInFrontOrBehind) {
  struct Case {
    float scale;
    int r;
    double left, top, width, height;
    bool front;
  };
  // Seat 0 at full scale is 36 * 1.2 = 43.2 by 50 * 1.2 = 60, so left is (1024 - 43.2) / 2 = 490.4
  // and top (768 - 60) / 2 = 354. The two side seats share one size and differ just in depth.
  const Case cases[] = {
      {1.0f, 0, 490.4, 354, 43.2, 60, false},         {1.0f, 1, 483.2, 363, 57.6, 42, true},
      {1.0f, 2, 494, 362.4, 36, 43.2, true},          {1.0f, 3, 483.2, 363, 57.6, 42, false},
      {0.78125f, 0, 383.2, 276.6, 33.6, 46.8, false}, {0.78125f, 1, 377.2, 283.8, 45.6, 32.4, true},
      {0.78125f, 2, 386.2, 283.2, 27.6, 33.6, true},  {0.78125f, 3, 377.2, 283.8, 45.6, 32.4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << c.r << " at " << c.scale);
    OpenWatch(c.scale);
    form->Pic1.Move(0, 0, 1024 * c.scale * plat::kTwipsPerPixel, 768 * c.scale * plat::kTwipsPerPixel);
    Deal13(c.r);
    mj::TableStateLoaded = -1;
    double left = 0, top = 0, width = 0, height = 0;
    bool atFront = false, atBack = false;
    plat::SetRepaintHook([&] {
      const plat::Image& i = Img(mj::LastTileImage);
      left = i.Left();
      top = i.Top();
      width = i.Width();
      height = i.Height();
      const auto& z = form->Pic1.ZList();
      atFront = z.back() == &i;
      atBack = z.front() == &i;
    });
    mj::ShowDiscardAI(kSeatCode[c.r], Tiao(7), 0);
    plat::SetRepaintHook(nullptr);
    EXPECT_NEAR(left, c.left, 1e-9);
    EXPECT_NEAR(top, c.top, 1e-9);
    EXPECT_NEAR(width, c.width, 1e-9);
    EXPECT_NEAR(height, c.height, 1e-9);
    EXPECT_EQ(atFront, c.front);
    // With both checks the tile must be at one end of the z-order. A place somewhere in the middle
    // fails for every seat.
    EXPECT_EQ(atBack, !c.front);
  }
}

TEST_F(WatchTileFlowTest, TheDiscardVoiceNamesThePlayerAndTheTileAndPlaysOnlyWithSoundsOn) {
  Deal13(1);
  SetUpVoices(1, "20", 0, 2);
  sound.calls.clear();
  mj::ShowDiscardAI(kSouth, Wan(3), 0);
  ASSERT_FALSE(sound.calls.empty());
  EXPECT_EQ(sound.calls[0].path, "/voices/v00200283.wav");
  // The sound switch may silence the voice but must not stop the discard itself, which the count
  // below shows: 13 - 2 = 11.
  mj::FunctionSounds = 0;
  sound.calls.clear();
  mj::ShowDiscardAI(kSouth, Tong(3), 0);
  EXPECT_TRUE(sound.calls.empty());
  EXPECT_EQ(mj::SeatRecord[1].ConcealedCount, 11) << "shown and laid all the same";
}

// The followed seat's codes are known, so the discard must remove the slot that holds the played
// code. The other seats hold zeros, where no code could be matched.
TEST_F(WatchTileFlowTest, TheFollowedSeatsDiscardTakesThePlayedCodeOutOfTheHand) {
  Deal13(0);
  mj::ShowDiscardAI(kEast, Wan(2), 0);
  mj::ShowDiscardAI(kEast, Tiao(1), 0);
  std::vector<int> left = Codes(0);
  // Sorting takes the slot order out of the comparison. Tiao codes are smaller than Wan codes, so
  // they come first in the expected list.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<int>{Tiao(2), Tiao(3), Tiao(4), Wan(1), Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8),
                                    Wan(9)}));
}

TEST_F(WatchTileFlowTest, ADiscardOfNoTileNoSeatOrAnEmptyHandIsDropped) {
  testing::internal::CaptureStderr();
  mj::ShowDiscardAI(kSouth, Wan(1), 0);  // nothing dealt yet
  Deal13(1);
  mj::ShowDiscardAI(kSouth, 0x40, 0);     // rank 0
  mj::ShowDiscardAI(kSouth, 0x65, 0);     // two suit bits
  mj::ShowDiscardAI(kSouth, Wind(8), 0);  // no eighth honour
  mj::ShowDiscardAI(6, Wan(1), 0);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no concealed tile"), std::string::npos);
  EXPECT_NE(err.find("no tile"), std::string::npos);
  EXPECT_NE(err.find("of no seat"), std::string::npos);
  EXPECT_EQ(mj::SeatRecord[1].ConcealedCount, 13);
  // No refused call may leave a last tile behind, as later steps would take it for a real discard.
  EXPECT_EQ(mj::LastTileImage, -1);
}

}  // namespace
