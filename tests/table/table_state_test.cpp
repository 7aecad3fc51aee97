// The table-state group (code 40) and the discard piles it rebuilds: each
// seat's set-aside tiles, melds and face-down hand, the wall's head and tail,
// the piles at both scales, frames that cannot be a legal hand, and what the
// next draw finds.
#include "connection/table_state_msg.h"

#include <set>
#include <utility>
#include <vector>

#include "data/player_info.h"
#include "data/table_state.h"
#include "support/tile_flow_fixture.h"
#include "table/operation_broadcast.h"
#include "table/side_discards.h"
#include "table/tile_flow.h"
#include "watch/watch_tile_flow.h"

namespace {

using testsupport::Four;
using testsupport::kEast;
using testsupport::kNorth;
using testsupport::kSeatCode;
using testsupport::kSouth;
using testsupport::kWest;
using testsupport::Three;
using testsupport::Tiao;
using testsupport::Tong;
using testsupport::Wan;

constexpr int kRed = 0x15;  // the red dragon
// The kind codes of a (kind, tile) pair. Frame shifts them into the high four bits of the pair's
// first byte, so an exposed tile travels as 0x20 followed by its tile code.
constexpr int kConcealed = 1, kExposed = 2;

// What one seat's frame reports. The defaults describe an untouched wall: head counts the tiles
// taken from the head, and tail starts at 135 and drops by one per tail draw, so 134 means one.
struct SeatState {
  int seat;
  std::vector<std::pair<int, int>> pairs;  // (kind, tile)
  int discards = 0;
  int head = 0;
  int tail = 135;
};

// n concealed tiles 1..9 of a suit, over again.
std::vector<std::pair<int, int>> Concealed(int n, int suit = 0x80) {
  std::vector<std::pair<int, int>> out;
  // The rank wraps after nine: 13 tiles run 1 to 9 and then 1 to 4, so a long hand holds some
  // tiles twice.
  for (int i = 0; i < n; ++i) out.push_back({kConcealed, suit + 1 + i % 9});
  return out;
}
std::vector<std::pair<int, int>> Exposed(std::vector<int> tiles) {
  std::vector<std::pair<int, int>> out;
  for (int t : tiles) out.push_back({kExposed, t});
  return out;
}
template <typename... L>
std::vector<std::pair<int, int>> Join(L... lists) {
  // The fold appends the lists in argument order, so exposed tiles given first also come first in
  // the frame.
  std::vector<std::pair<int, int>> out;
  (out.insert(out.end(), lists.begin(), lists.end()), ...);
  return out;
}

// Drives the handler with hand-made frames: Prepare sets the wall, Frame encodes a seat, Send
// decodes the header and calls the handler. The table is laid when the fourth different seat
// arrives, so a test has to send all four before it looks at images.
class TableStateTest : public testsupport::TileFlowFixture {
 protected:
  // The own seat east with the wall head at 110 and the tail two before it.
  void Prepare(float scale = 1.0f) {
    Open(scale);
    // The head count of a group is added to this start, modulo 136: 60 draws from 110 end at 170 -
    // 136 = 34.
    mj::WallHead = 110;
    mj::WallTail = 108;
    mj::WildTile = Tiao(9);
  }
  // Header bytes first, then two bytes per tile from byte 16 on. The head count sits in byte 11
  // and the tail index in byte 15, the low bytes of two 16-bit fields.
  static mj::MessageFrame Frame(const SeatState& s) {
    mj::MessageFrame f;
    // Unused pairs must stay zero: kind 0 is skipped by the handler, so a short hand needs no
    // length field.
    f.Fill(0);
    f[3] = 40;
    f[6] = static_cast<uint8_t>(s.seat);
    f[7] = static_cast<uint8_t>(s.discards);
    f[11] = static_cast<uint8_t>(s.head);
    f[15] = static_cast<uint8_t>(s.tail);
    // At most 24 pairs are written, bytes 16 to 63; further pairs are dropped here without a
    // failure.
    for (std::size_t i = 0; i < s.pairs.size() && i < 24; ++i) {
      f[16 + 2 * static_cast<long long>(i)] = static_cast<uint8_t>(s.pairs[i].first << 4);
      f[17 + 2 * static_cast<long long>(i)] = static_cast<uint8_t>(s.pairs[i].second);
    }
    return f;
  }
  // Does by hand what precedes the handler: the raw frame goes to mj::Msg and the header fields to
  // mj::info. Both are filled, since the tile pairs are in the frame alone.
  static void Send(const mj::MessageFrame& f) {
    mj::Msg = f;
    mj::info.code = f[3];
    mj::info.seatBit = f[6] & 15;
    mj::info.byte7 = f[7];
    // Takes the low bytes 9, 11, 13 and 15, so value[1] is the head count and value[3] the tail
    // index. Counts up to 255 survive this.
    for (int i = 0; i <= 3; ++i) mj::info.value[i] = f[9 + 2 * i];
    mj::HandleSeatState(mj::info);
  }
  static void Send(const SeatState& s) { Send(Frame(s)); }
  // The own seat's frame and three empty ones: a whole group.
  static void SendOwn(const std::vector<std::pair<int, int>>& pairs) {
    // A tail index of 100 reports 135 - 100 = 35 tail draws and no head draws. The three empty
    // frames complete the group, which triggers the layout.
    Send({kEast, pairs, 0, 100});
    for (int seat : {kSouth, kWest, kNorth}) Send({seat, {}, 0, 100});
  }

  // A consistent hand in progress: 60 tiles drawn from the head and one from
  // the tail (the own red dragon's replacement); 53 tiles in the hands, so
  // 8 discards, two per seat.
  void SendConsistentGroup(int discardsPerSeat = 2) {
    // All four frames carry the same head and tail. The group takes the largest head count and the
    // smallest tail index, so a single differing frame would shift the wall for every seat.
    Send({kEast, Join(Exposed({kRed, 0x43, 0x43, 0x43}), Concealed(10)), discardsPerSeat, 60, 134});
    Send({kSouth, Concealed(13, 0x40), discardsPerSeat, 60, 134});
    Send({kWest, Concealed(13, 0x20), discardsPerSeat, 60, 134});
    Send({kNorth, Concealed(13), discardsPerSeat, 60, 134});
  }

  // Scans the 136 tile images. With no hands or discards laid, the size of the set is the number
  // of tiles left in the wall.
  std::set<int> VisibleImages() const {
    std::set<int> out;
    for (int i = 0; i <= 135; ++i)
      if (Img(i).Visible()) out.insert(i);
    return out;
  }
  // Every image a seat's slots and set-asides name.
  static std::vector<int> HandImages() {
    // Returns a vector and not a set, so that an image used twice is still there twice and can be
    // found by comparing sizes.
    std::vector<int> out;
    for (int r = 0; r <= 3; ++r) {
      for (int k = 0; k <= 17; ++k)
        if (mj::SeatRecord[r].Slot[k].image >= 0) out.push_back(mj::SeatRecord[r].Slot[k].image);
      // Set-aside images share one list per seat: red dragons from index 0, wild tiles from index
      // 4. Four places for the red dragons are enough because a fifth makes the frame illegal.
      for (int k = 0; k < mj::SeatRecord[r].RedDragonSetAside; ++k) out.push_back(mj::SetAsideImages(r, k));
      for (int k = 0; k < mj::SeatRecord[r].WildSetAside; ++k) out.push_back(mj::SetAsideImages(r, 4 + k));
    }
    return out;
  }
};

TEST_F(TableStateTest, TheOwnSeatsSetAsideMeldAndFaceDownHandAtBothScales) {
  for (float scale : {1.0f, 0.78125f}) {
    SCOPED_TRACE(scale);
    Prepare(scale);
    // Starts as set, so the check for 0 below proves that the group clears it.
    mj::PlayerInfo[0].FaceUp = -1;
    SendConsistentGroup();
    const mj::SeatRec& own = mj::SeatRecord[0];
    // Sizes are rounded to whole pixels before they enter a position: at 0.78125 a lying width of
    // 45 becomes 35.16 and so 35, and the steps are multiples of 35 - 2.
    auto S = [scale](double v) { return plat::RoundToChecked<int16_t>(v * scale); };
    const double lyingW = S(45), lyingH = S(56), standW = S(48);

    EXPECT_EQ(mj::PlayerInfo[0].FaceUp, 0);
    ASSERT_EQ(own.RedDragonSetAside, 1);
    // Images are handed out from the wall head in hand order: 110 for the set-aside, 111 to 113
    // for the meld, 114 to 123 for the ten concealed tiles.
    EXPECT_EQ(mj::SetAsideImages(0, 0), 110);
    EXPECT_EQ(PictureOf(110), 4) << "the red dragon's face";
    EXPECT_EQ(Img(110).Left(), own.HandX);
    EXPECT_EQ(Img(110).Top(), own.HandY);
    EXPECT_EQ(Img(110).Width(), lyingW);
    EXPECT_EQ(Img(110).Height(), lyingH);
    for (int q = 1; q <= 3; ++q) {
      EXPECT_EQ(own.Slot[q].image, 110 + q) << q;
      EXPECT_EQ(own.Slot[q].tile, 0x43) << q;
      EXPECT_EQ(own.Slot[q].state, mj::kSlotPeng) << q;
      // Lying tiles overlap by two pixels. The set-aside red dragon holds place 0, so at full
      // scale the first meld tile stands 43 to the right of the hand's origin.
      EXPECT_EQ(Img(110 + q).Left(), own.HandX + (lyingW - 2) * q) << q;
      EXPECT_EQ(PictureOf(110 + q), 9 * 2 + 3 - 1) << q;
    }
    // Meld slots start at 1 and MeldEnd is 3 plus their number, here 3 + 3; the concealed tiles
    // start one slot later.
    EXPECT_EQ(own.MeldEnd, 6);
    EXPECT_EQ(own.FirstConcealed, 7);
    EXPECT_EQ(own.ConcealedCount, 10);
    for (int s = 7; s <= 16; ++s) {
      EXPECT_EQ(own.Slot[s].image, 114 + s - 7) << s;
      EXPECT_EQ(PictureOf(114 + s - 7), 7) << "face down, the own seat's too";
      // The place depends on the slot number and not on the tile's rank in the row, so slot 7
      // stands seven standing widths from the origin.
      EXPECT_EQ(Img(114 + s - 7).Left(), own.HandX + standW * s) << s;
      EXPECT_TRUE(Img(114 + s - 7).Visible());
    }
    EXPECT_EQ(own.Slot[7].tile, Tong(1)) << "the slot keeps the code of a tile shown face down";

    // The side seats' concealed tiles step half a standing width down or up.
    const mj::SeatRec& left = mj::SeatRecord[1];
    // No melds here, so this is slot 4: at full scale the tile lies 35 * 4 * 0.5 = 70 below HandY
    // and 20 to the left of HandX.
    const int s = left.FirstConcealed;
    EXPECT_FLOAT_EQ(Img(left.Slot[s].image).Top(), static_cast<float>(left.HandY + S(35) * s * 0.5));
    EXPECT_EQ(Img(left.Slot[s].image).Left(), left.HandX - 5 * s);
    EXPECT_EQ(PictureOf(left.Slot[s].image), 43);
    const mj::SeatRec& right = mj::SeatRecord[3];
    // The right seat runs upwards and counts one step more than the slot number: slot 4 is five
    // half widths, 87.5 pixels at full scale, above HandY.
    EXPECT_FLOAT_EQ(Img(right.Slot[4].image).Top(), static_cast<float>(right.HandY - S(35) * 5 * 0.5));
    // The standing back is picture 36 * seat + 7: 7 for the own seat, 43 for the left one, 115 for
    // the right one.
    EXPECT_EQ(PictureOf(right.Slot[4].image), 115);
    EXPECT_EQ(mj::TableStateLoaded, -1);
  }
}

TEST_F(TableStateTest, AConsistentGroupUsesEachImageOnceAndKeepsTheRemainingWallWhole) {
  Prepare();
  SendConsistentGroup();
  // Drawn: head images 110..135 and 0..33, and the tail's first image 108.
  const std::vector<int> hands = HandImages();
  std::set<int> used(hands.begin(), hands.end());
  EXPECT_EQ(used.size(), hands.size()) << "no image laid twice in the hands";
  EXPECT_EQ(hands.size(), 53u);
  for (int i = 34; i <= 109; ++i) {
    if (i == 108) continue;
    EXPECT_EQ(used.count(i), 0u) << "wall image " << i << " in a hand";
    EXPECT_TRUE(Img(i).Visible()) << i;
    EXPECT_EQ(PictureOf(i), 36 * (i / 34) + 8) << i;
  }
  EXPECT_EQ(mj::WallHead, 34) << "the next draw takes the remaining wall's first tile";
  EXPECT_EQ(mj::WallTail, 109) << "one tail draw from 108";
  // Every discard was laid, from drawn images only: 8 tiles, ending with the
  // tail's drawn image.
  EXPECT_EQ(mj::WallTilesShown, 61);
  EXPECT_EQ(VisibleImages().size(), 136u) << "every tile is on the table";
  EXPECT_EQ(mj::SeatRecord[3].PileY, plat::RoundToChecked<int16_t>(438 - 2 * (35 - 17))) << "the right pile holds 2";
  EXPECT_EQ(mj::RightDiscardCount, 2);
  EXPECT_EQ(mj::RightDiscardImages[1], 108);
  EXPECT_EQ(PictureOf(108), 116);
  EXPECT_EQ(mj::LastTileImage, 108) << "the last discard is the last pile tile";
  EXPECT_EQ(mj::LastDiscardSeat, 3);
  EXPECT_EQ(mj::LastDiscardLaid, -1) << "it lies in its pile: nothing is pending";
  EXPECT_EQ(mj::DealRunning, 0) << "a hand in progress is past its deal: the next own draw stands apart";
}

TEST_F(TableStateTest, TheNextDrawDoesNotLayTheLastPileTileAgain) {
  Prepare();
  SendConsistentGroup();
  const int lastPile = mj::RightDiscardImages[1];
  const double x = Img(lastPile).Left(), y = Img(lastPile).Top();
  const int pileY = mj::SeatRecord[3].PileY;
  mj::DrawTiles(kSouth, 1, Four(0, 0, 0, Wan(5)));
  EXPECT_EQ(Img(lastPile).Left(), x);
  EXPECT_EQ(Img(lastPile).Top(), y);
  EXPECT_EQ(mj::SeatRecord[3].PileY, pileY);
  EXPECT_EQ(mj::RightDiscardCount, 2);
  EXPECT_EQ(mj::SeatRecord[1].Slot[mj::SeatRecord[1].FirstConcealed + 13].image, 34) << "the draw took the wall head";
}

TEST_F(TableStateTest, AClaimRightAfterTheRebuildTakesTheLastPileTileInBothModes) {
  // The rebuild's last pile tile is the right seat's second discard, image
  // 108. A peng by the left seat or a chi by the top seat takes it at once;
  // the right seat's next discard then lies where it lay.
  struct Case {
    float scale;
    bool watch;
    int op, r;
    double left, top;  // the claimed tile in the claimer's slot 4
    int picture;       // its face: 2万 (peng) or 3万 (chi), the claimer's set
    double pileLeft, pileTop;
  };
  const Case cases[] = {
      {1.0f, false, 8, 1, 143, 264, 36 + 19, 753, 420},
      {1.0f, false, 4, 2, 706, 122, 72 + 20, 753, 420},
      {1.0f, true, 8, 1, 143, 264, 36 + 19, 753, 420},
      {1.0f, true, 4, 2, 706, 122, 72 + 20, 753, 420},
      {0.78125f, false, 8, 1, 111.375, 204.875, 36 + 19, 587, 328},
      {0.78125f, false, 4, 2, 550, 95, 72 + 20, 587, 328},
      {0.78125f, true, 8, 1, 111.375, 204.875, 36 + 19, 587, 328},
      {0.78125f, true, 4, 2, 550, 95, 72 + 20, 587, 328},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.watch ? "watch " : "player ") << c.op << " by " << c.r << " at " << c.scale);
    Prepare(c.scale);
    for (int id = 184; id <= 190; ++id) pictures.Add("GIF", std::to_string(id), 49, 49);
    mj::WatchMode = c.watch ? -1 : 0;
    SendConsistentGroup();
    ASSERT_EQ(mj::LastTileImage, 108);
    const mj::MeldTiles tiles = c.op == 8 ? Three(Wan(2), Wan(2), Wan(2)) : Three(Wan(1), Wan(2), Wan(3));
    mj::DiscarderSeat = 3;
    if (c.watch)
      mj::SideShowOperation(c.op, kSeatCode[c.r], tiles);
    else
      mj::ApplyOperation(c.op, kSeatCode[c.r], tiles, 0, 0);
    const mj::SeatRec& claimer = mj::SeatRecord[c.r];
    ASSERT_EQ(claimer.MeldEnd, 7) << "the meld was laid";
    EXPECT_EQ(claimer.Slot[4].image, 108) << "the meld holds the claimed tile";
    EXPECT_DOUBLE_EQ(Img(108).Left(), c.left);
    EXPECT_DOUBLE_EQ(Img(108).Top(), c.top);
    EXPECT_EQ(PictureOf(108), c.picture);
    EXPECT_EQ(mj::RightDiscardCount, 1) << "the claimed tile left the right pile";

    // The right seat's next discard takes the claimed tile's pile place, and
    // no draw lays the claimed tile again.
    if (c.watch) {
      mj::ShowDiscardAI(kNorth, Tiao(7), 0);
    } else {
      mj::ShowDiscard(kNorth, Tiao(7));
      mj::DrawTiles(kEast, 1, Four(0, 0, 0, Wan(9)));
    }
    const int next = mj::RightDiscardImages[1];
    EXPECT_NE(next, 108);
    EXPECT_DOUBLE_EQ(Img(next).Left(), c.pileLeft);
    EXPECT_DOUBLE_EQ(Img(next).Top(), c.pileTop);
    EXPECT_DOUBLE_EQ(Img(108).Left(), c.left) << "the meld tile stays where it is";
    EXPECT_DOUBLE_EQ(Img(108).Top(), c.top);

    // Every image is in one place: a hand or meld slot, a set-aside stack or
    // the right pile, never two of them.
    std::vector<int> named;
    for (int r = 0; r <= 3; ++r) {
      const mj::SeatRec& rec = mj::SeatRecord[r];
      for (int k = r == 0 ? 1 : 2; k <= rec.MeldEnd - 3; ++k) named.push_back(rec.Slot[k].image);
      for (int k = rec.FirstConcealed; k < rec.FirstConcealed + rec.ConcealedCount; ++k)
        named.push_back(rec.Slot[k].image);
      for (int k = 0; k < rec.RedDragonSetAside; ++k) named.push_back(mj::SetAsideImages(r, k));
    }
    for (int k = 0; k < mj::RightDiscardCount; ++k) named.push_back(mj::RightDiscardImages[k]);
    std::set<int> once;
    for (int image : named) EXPECT_TRUE(once.insert(image).second) << "image " << image << " named twice";
  }
}

TEST_F(TableStateTest, SetAsideTilesAndMeldsByTheirRules) {
  // Expected results for the own seat. The number of states is also the number of meld slots;
  // state 3 marks a tile of a peng and 0 a plain exposed tile.
  struct Case {
    const char* what;
    int wild;
    std::vector<std::pair<int, int>> pairs;
    int reds, wilds;
    std::vector<int> states;  // slots 1.. of the own seat
    int concealed;
  };
  // Set-aside tiles use up no slot. The test for a red dragon comes before the one for the wild
  // tile, so a red dragon that is also wild counts once, as red. Concealed ones stay in the hand.
  const Case cases[] = {
      {"two adjacent red dragons are both set aside",
       Tiao(9),
       Exposed({kRed, kRed, Wan(1), Wan(1), Wan(1)}),
       2,
       0,
       {3, 3, 3},
       0},
      {"a red dragon as the wild tile is set aside as a red dragon", kRed, Exposed({kRed, Tiao(9)}), 1, 0, {0}, 0},
      {"the wild tile", Tiao(9), Exposed({Tiao(9), Tiao(9)}), 0, 2, {}, 0},
      {"a concealed red dragon stays in the hand", Tiao(9), {{kConcealed, kRed}, {kConcealed, Tiao(9)}}, 0, 0, {}, 2},
      {"fewer than three equal tiles mark no peng", Tiao(9), Exposed({Wan(1), Wan(1)}), 0, 0, {0, 0}, 0},
      {"other kinds are skipped", Tiao(9), {{3, Wan(1)}, {0, Wan(2)}, {15, Wan(3)}}, 0, 0, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    // Must follow Prepare, which sets the wild tile back to Tiao(9).
    mj::WildTile = c.wild;
    SendOwn(c.pairs);
    const mj::SeatRec& own = mj::SeatRecord[0];
    EXPECT_EQ(own.RedDragonSetAside, c.reds);
    EXPECT_EQ(own.WildSetAside, c.wilds);
    EXPECT_EQ(own.MeldEnd, 3 + static_cast<int>(c.states.size()));
    for (std::size_t k = 0; k < c.states.size(); ++k)
      EXPECT_EQ(own.Slot[1 + static_cast<long long>(k)].state, c.states[k]) << k;
    EXPECT_EQ(own.ConcealedCount, c.concealed);
    // Two red dragons are stacked: the second has the same left edge and lies 18 pixels higher, so
    // it needs no extra width.
    if (c.reds == 2) {
      EXPECT_EQ(Img(mj::SetAsideImages(0, 1)).Top(), Img(mj::SetAsideImages(0, 0)).Top() - 18) << "the second higher";
      EXPECT_EQ(Img(mj::SetAsideImages(0, 1)).Left(), Img(mj::SetAsideImages(0, 0)).Left());
    }
    if (c.wilds == 2) {
      EXPECT_EQ(mj::SetAsideImages(0, 4), 110);
      EXPECT_EQ(mj::SetAsideImages(0, 5), 111);
      EXPECT_EQ(PictureOf(110), 9 * 1 + 9 - 1) << "the wild tile's face";
      // The wild tiles start one step of 43 from the origin even though no red dragon lies in
      // place 0.
      EXPECT_EQ(Img(110).Left(), own.HandX + 45 - 2) << "beside the hand's origin, a lying width on";
    }
  }
}

// One side or top seat rebuilt alone: two red dragons and a wild tile set
// aside, a peng of 1万 and a gang of 2万 (its fourth over its second tile),
// four concealed tiles. Images come from the wall head at 110 in that order.
class RebuiltSeatTest : public TableStateTest {
 protected:
  void Rebuild(int r, float scale, bool secondWild = false) {
    Prepare(scale);
    before = Order();
    const int code[4] = {kEast, kSouth, kWest, kNorth};
    std::vector<int> exposed = {kRed, Wan(1), kRed, Tiao(9), Wan(2), Wan(1), Wan(2), Wan(1), Wan(2), Wan(2)};
    if (secondWild) exposed.insert(exposed.begin() + 4, Tiao(9));
    for (int k = 0; k <= 3; ++k) {
      if (k == r)
        Send({code[k], Join(Exposed(exposed), Concealed(4)), 0, 60});
      else
        Send({code[k], {}, 0, 60});
    }
  }
  std::vector<int> Order() const {
    std::vector<int> out;
    for (const plat::Control* c : form->Pic1.ZList())
      for (int i = 0; i <= 135; ++i)
        if (c == &form->MJ_Image[i]) out.push_back(i);
    return out;
  }
  std::vector<int> before;
};

TEST_F(RebuiltSeatTest, TheOtherSeatsSetAsideMeldAndConcealedPlacesAtBothScales) {
  struct Pt {
    double x, y;
  };
  struct Case {
    float scale;
    int r;
    double w, h;  // lying tiles
    Pt red0, red1, wild0;
    Pt meld[6];  // slots 2..7
    Pt gangTop;
    Pt concealed[4];  // slots 10..13
    double standW, standH;
  };
  const Case cases[] = {
      {1.0f,
       1,
       45,
       35,
       {163, 192},
       {163, 174},
       {158, 210},
       {{153, 228}, {148, 246}, {143, 264}, {138, 282}, {133, 300}, {128, 318}},
       {133, 283},
       {{113, 367}, {108, 384.5}, {103, 402}, {98, 419.5}},
       35,
       66},
      {1.0f,
       2,
       34,
       40,
       {842, 122},
       {842, 104},
       {808, 122},
       {{774, 122}, {740, 122}, {706, 122}, {672, 122}, {638, 122}, {604, 122}},
       {638, 105},
       {{482, 122}, {446, 122}, {410, 122}, {374, 122}},
       36,
       50},
      {1.0f,
       3,
       45,
       35,
       {932, 560},
       {932, 542},
       {927, 542},
       {{922, 524}, {917, 506}, {912, 488}, {907, 470}, {902, 452}, {897, 434}},
       {902, 435},
       {{887, 367.5}, {882, 350}, {877, 332.5}, {872, 315}},
       35,
       66},
      {0.78125f,
       1,
       35,
       27,
       {127, 150},
       {127, 132},
       {122, 160},
       {{117, 170}, {112, 180}, {107, 190}, {102, 200}, {97, 210}, {92, 220}},
       {97, 193},
       {{77, 285}, {72, 298.5}, {67, 312}, {62, 325.5}},
       27,
       52},
      {0.78125f,
       2,
       27,
       31,
       {658, 95},
       {658, 77},
       {631, 95},
       {{604, 95}, {577, 95}, {550, 95}, {523, 95}, {496, 95}, {469, 95}},
       {496, 78},
       {{378, 95}, {350, 95}, {322, 95}, {294, 95}},
       28,
       39},
      {0.78125f,
       3,
       35,
       27,
       {726, 438},
       {726, 420},
       {721, 428},
       {{716, 418}, {711, 408}, {706, 398}, {701, 388}, {696, 378}, {691, 368}},
       {696, 361},
       {{681, 289.5}, {676, 276}, {671, 262.5}, {666, 249}},
       27,
       52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "seat " << c.r << " at " << c.scale);
    Rebuild(c.r, c.scale);
    const mj::SeatRec& rec = mj::SeatRecord[c.r];
    auto expectAt = [&](int image, Pt at, double w, double h, int picture, const std::string& what) {
      SCOPED_TRACE(what);
      EXPECT_DOUBLE_EQ(Img(image).Left(), at.x);
      EXPECT_DOUBLE_EQ(Img(image).Top(), at.y);
      EXPECT_DOUBLE_EQ(Img(image).Width(), w);
      EXPECT_DOUBLE_EQ(Img(image).Height(), h);
      EXPECT_EQ(PictureOf(image), picture);
      EXPECT_TRUE(Img(image).Visible());
    };
    const int set = 36 * c.r;
    ASSERT_EQ(rec.RedDragonSetAside, 2);
    ASSERT_EQ(rec.WildSetAside, 1);
    expectAt(mj::SetAsideImages(c.r, 0), c.red0, c.w, c.h, set + 4, "first red dragon");
    expectAt(mj::SetAsideImages(c.r, 1), c.red1, c.w, c.h, set + 4, "second red dragon");
    expectAt(mj::SetAsideImages(c.r, 4), c.wild0, c.w, c.h, set + 17, "wild tile");
    EXPECT_EQ(mj::SetAsideImages(c.r, 0), 110);
    EXPECT_EQ(mj::SetAsideImages(c.r, 4), 112);
    ASSERT_EQ(rec.MeldEnd, 10);
    ASSERT_EQ(rec.FirstConcealed, 10);
    for (int q = 2; q <= 7; ++q)
      expectAt(rec.Slot[q].image, c.meld[q - 2], c.w, c.h, set + 18 + (q <= 4 ? 0 : 1),
               "meld slot " + std::to_string(q));
    expectAt(119, c.gangTop, c.w, c.h, set + 19, "the gang's fourth tile");
    for (int s = 10; s <= 13; ++s)
      expectAt(rec.Slot[s].image, c.concealed[s - 10], c.standW, c.standH, set + 7,
               "concealed slot " + std::to_string(s));
  }
}

// The side seats' overlapping tiles, back to front: the left seat's first
// red dragon and first wild tile go under everything, its second red dragon,
// melds and concealed tiles over it in that order, its second wild tile on
// top; the right seat's concealed tiles and melds under everything (the last
// concealed tile lowest), its wild tiles and then red dragons on top; the top
// seat's set-aside tiles come to the front and its melds and concealed tiles
// keep the order they had.
TEST_F(RebuiltSeatTest, TheSeatsTilesStackByTheirSeat) {
  for (int r = 1; r <= 3; ++r) {
    SCOPED_TRACE(r);
    Rebuild(r, 1.0f, true);
    // Images: reds 110, 111; wilds 112, 113; melds 114..119 and the gang's
    // fourth 120; concealed 121..124.
    std::vector<int> front, back;
    if (r == 1) {
      back = {112, 110};
      front = {111, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 113};
    } else if (r == 2) {
      front = {110, 111, 112, 113, 120};
    } else {
      back = {124, 123, 122, 121, 119, 118, 117, 116, 115, 114};
      front = {120, 112, 113, 110, 111};
    }
    std::vector<int> expected = back;
    const std::set<int> moved = [&] {
      std::set<int> m(front.begin(), front.end());
      m.insert(back.begin(), back.end());
      return m;
    }();
    for (int i : before)
      if (!moved.count(i)) expected.push_back(i);
    expected.insert(expected.end(), front.begin(), front.end());
    EXPECT_EQ(Order(), expected);
  }
}

// Beyond the tiles drawn from the wall head, the rebuild hands out those
// drawn from the tail in the order the replacement draws took them: both
// tiles of the tail stack, upper first, then the stack before it.
TEST_F(TableStateTest, ImagesBeyondTheHeadsDrawsComeFromTheTailInDrawingOrder) {
  Prepare();
  // Two drawn from the head (110, 111), five from the tail (from 108).
  Send({kEast, Concealed(7), 0, 2, 130});
  for (int seat : {kSouth, kWest, kNorth}) Send({seat, {}, 0, 2, 130});
  const int expected[7] = {110, 111, 108, 109, 106, 107, 104};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(mj::SeatRecord[0].Slot[4 + k].image, expected[k]) << k;
}

TEST_F(TableStateTest, AChiEndingOnAThreeBesideAPengOfThreesStacksTheFourthThreeAsAGang) {
  Prepare();
  // The tiles go out unsorted on purpose: the layout has to sort them before it can tell the chi
  // from the peng.
  SendOwn(Exposed({Wan(3), Wan(3), Wan(1), Wan(2), Wan(3), Wan(3)}));
  const mj::SeatRec& own = mj::SeatRecord[0];
  // Sorted 1 2 3 3 3 3: five slots, the last 3 over the second 3 (slot 4).
  EXPECT_EQ(own.MeldEnd, 3 + 5);
  EXPECT_EQ(own.FirstConcealed, 4 + 5);
  const int second = own.Slot[4].image;
  // The sixth image handed out. The first five fill slots 1 to 5, so slot 4 holds 113 and 115 lies
  // on top of it.
  const int top = 110 + 5;
  EXPECT_EQ(second, 113);
  EXPECT_EQ(Img(top).Left(), Img(second).Left());
  EXPECT_EQ(Img(top).Top(), Img(second).Top() - 17);
  EXPECT_GT(ZOf(top), ZOf(second));
  EXPECT_EQ(own.Slot[1].state, 0) << "the chi keeps its states";
  EXPECT_EQ(own.Slot[2].state, 0);
  for (int q = 3; q <= 5; ++q) EXPECT_EQ(own.Slot[q].state, mj::kSlotPeng) << q;
}

TEST_F(TableStateTest, TheTailCursorAndTheTailStackByTheTailDraws) {
  // head and tailIndex are what the frames report; tailStart is the wall tail at the hand's start.
  // A shown or hidden value of -1 means that nothing is checked.
  struct Case {
    const char* what;
    int head, tailStart, tailIndex;
    int wallTail;
    int shown, hidden;  // the image after or before the tail cursor
  };
  // The hand start's tail is its head less two (head 110 here, or 4 for a
  // tail at 2).
  const Case cases[] = {
      {"nothing drawn from the tail", 20, 108, 135, 108, 109, -1},
      {"one drawn: the cursor one on, the drawn tile hidden", 20, 108, 134, 109, -1, 108},
      {"two drawn", 20, 108, 133, 106, 107, -1},
      {"the wall wraps from 135 to 0", 20, 2, 135, 2, 3, -1},
      {"the first image is the tail image itself", 134, 108, 135, 108, 109, -1},
      {"one tile left, after whole tail stacks", 133, 108, 133, 106, 107, -1},
      {"every tile drawn: no wall at all", 134, 108, 133, 106, -1, -1},
      {"every tile drawn, an odd number from the tail", 135, 108, 134, 109, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    mj::WallHead = (c.tailStart + 2) % 136;
    mj::WallTail = c.tailStart;
    // Empty hands and no discards, so no drawn image is laid again and the visible images are just
    // the wall.
    for (int seat : {kEast, kSouth, kWest, kNorth}) Send({seat, {}, 0, c.head, c.tailIndex});
    EXPECT_EQ(mj::WallTail, c.wallTail);
    if (c.shown >= 0) {
      EXPECT_TRUE(Img(c.shown).Visible());
    }
    if (c.hidden >= 0) {
      EXPECT_FALSE(Img(c.hidden).Visible());
    }
    const int first = (c.tailStart + 2 + c.head) % 136;
    // Tiles left after both kinds of draws: head 20 and tail index 134 give 136 - 20 - 1 = 115,
    // while head 134 and index 133 give 0.
    const int left = 136 - c.head - (135 - c.tailIndex);
    EXPECT_EQ(VisibleImages().size(), static_cast<std::size_t>(left)) << "the tiles still in the wall";
    // With no tile left, first names an image that has been drawn already, so it must not be
    // expected to be visible. WallHead still moves there.
    if (left > 0) {
      EXPECT_TRUE(Img(first).Visible());
    }
    EXPECT_EQ(mj::WallHead, first);
  }
}

TEST_F(TableStateTest, TheGroupTakesTheMostHeadDrawsAndTheFewestLeftAtTheTail) {
  Prepare();
  // The largest head count and the smallest tail index come from different seats, neither of them
  // the last to send, so taking both from one frame or from the latest would fail.
  Send({kEast, {}, 0, 10, 130});
  Send({kSouth, {}, 0, 30, 135});
  Send({kWest, {}, 0, 20, 120});
  Send({kNorth, {}, 0, 5, 133});
  EXPECT_EQ(mj::HeadTilesTaken, 30);
  EXPECT_EQ(mj::TailIndex, 120);
  EXPECT_EQ(mj::WallHead, (110 + 30) % 136);
}

TEST_F(TableStateTest, AGroupCountsItsOwnFramesAndASeatNamedAgainReplacesItsFrame) {
  Prepare();
  mj::SeatFrameCount = 5;  // as the player-information group leaves it
  Send({kEast, Concealed(13)});
  // The second east frame differs in hand and discards, so the results below tell which was used.
  // It does not raise the number of seats, which is why four frames leave the group open.
  Send({kEast, Concealed(5), 3});
  Send({kSouth, {}});
  Send({kWest, {}});
  EXPECT_EQ(mj::TableStateLoaded, 0) << "three seats so far";
  Send({kNorth, {}});
  EXPECT_EQ(mj::TableStateLoaded, -1);
  EXPECT_EQ(mj::SeatFrameCount, 5) << "not touched";
  EXPECT_EQ(mj::SeatRecord[0].ConcealedCount, 5) << "laid once, from the later frame";
  EXPECT_EQ(mj::DiscardCounts[0], 3);

  // A second group in the process starts from nothing.
  Prepare();
  // Leftovers of an earlier group: the loaded flag and the count of images handed out. If the
  // count of 77 were kept, the first tile of the new hand would not get image 110.
  mj::TableStateLoaded = -1;
  mj::WallTilesShown = 77;
  Send({kEast, Concealed(2)});
  EXPECT_EQ(mj::TableStateLoaded, 0) << "not loaded while a group is received";
  Send({kSouth, {}});
  Send({kWest, {}});
  Send({kNorth, {}});
  EXPECT_EQ(mj::SeatRecord[0].Slot[4].image, 110);
}

TEST_F(TableStateTest, AFrameThatCannotBeALegalHandIsRejectedWhole) {
  struct Case {
    const char* what;
    std::vector<std::pair<int, int>> pairs;
  };
  std::vector<int> four;
  // Four pengs, twelve tiles, which fill slots 1 to 12.
  for (int m = 1; m <= 4; ++m) four.insert(four.end(), {Wan(m), Wan(m), Wan(m)});
  // Concealed tiles start at slot 4 plus the meld slots and the last slot is 17. Fifteen from slot
  // 4, or three from slot 16, would need slot 18.
  const Case cases[] = {
      {"a 15th concealed tile", Concealed(15)},
      {"a fifth red dragon", Exposed({kRed, kRed, kRed, kRed, kRed})},
      {"a fifth wild tile", Exposed({Tiao(9), Tiao(9), Tiao(9), Tiao(9), Tiao(9)})},
      {"four melds and three concealed", Join(Exposed(four), Concealed(3))},
      {"six melds", Exposed({Wan(1), Wan(1), Wan(1), Wan(2), Wan(2), Wan(2), Wan(4), Wan(4), Wan(4), Wan(5), Wan(5),
                             Wan(5), Wan(6), Wan(6), Wan(6), Wan(7), Wan(7), Wan(7)})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    const std::set<int> before = VisibleImages();
    // The five discards sent along must be dropped with the hand: a rejected frame leaves no part
    // of itself behind.
    EXPECT_NO_THROW(Send({kEast, c.pairs, 5}));
    EXPECT_EQ(mj::PendingTableState.count, 0) << "not counted";
    EXPECT_EQ(mj::DiscardCounts[0], 0);
    // The other three seats cannot complete the group alone, so the table stays as it was until a
    // legal frame for the own seat arrives.
    for (int seat : {kSouth, kWest, kNorth}) Send({seat, {}});
    EXPECT_EQ(mj::TableStateLoaded, 0) << "three seats";
    EXPECT_EQ(mj::SeatRecord[0].ConcealedCount, 0);
    EXPECT_EQ(mj::SeatRecord[0].MeldEnd, 3);
    EXPECT_EQ(mj::SeatRecord[0].RedDragonSetAside, 0);
    EXPECT_EQ(VisibleImages(), before);
  }

  // The largest legal hands fit: four melds with one tile, or two on the turn.
  Prepare();
  // Twelve meld slots put the two concealed tiles in slots 16 and 17, the last ones. Slot 17 is
  // still empty because one seat of four has reported.
  Send({kEast, Join(Exposed(four), Concealed(2))});
  EXPECT_EQ(mj::PendingTableState.count, 1);
  EXPECT_EQ(mj::SeatRecord[0].Slot[17].image, -1) << "laid at the group's end";
}

TEST_F(TableStateTest, DiscardCountsAreClampedToTheTilesThatExist) {
  Prepare();
  // 255 is the most a byte can carry. The count is cut to 136 - 13 = 123, the tiles outside this
  // seat's hand.
  Send({kNorth, Concealed(13), 255, 135, 135});
  EXPECT_EQ(mj::DiscardCounts[3], 136 - 13);
  for (int seat : {kEast, kSouth, kWest}) Send({seat, {}, 0, 135, 135});
  EXPECT_LE(mj::RightDiscardCount, 135);
  // One less than the clamped 123: only 135 tiles are drawn, and 13 of them are in the hand.
  EXPECT_EQ(mj::RightDiscardCount, 135 - 13) << "every drawn image but the hand's";
}

// Calls the pile layout without frames, so it works on the wall cursors and counts alone.
class PilesTest : public TableStateTest {
 protected:
  // Lays the piles alone from WallHead 0 with `drawn` images to hand out.
  void Lay(std::vector<int> counts, int drawn, int shown = 0) {
    // With the head at 0 and nothing shown, image numbers equal the order of laying: the first
    // discard is image 0 and the ninth is image 8.
    mj::WallHead = 0;
    mj::HeadTilesTaken = static_cast<int16_t>(drawn);
    mj::TailIndex = 135;
    // The layout starts this many images into the drawn ones and moves the counter on; in a
    // rebuild the tiles in the hands come first.
    mj::WallTilesShown = static_cast<int16_t>(shown);
    for (int r = 0; r <= 3; ++r) mj::DiscardCounts[r] = static_cast<int16_t>(counts[static_cast<std::size_t>(r)]);
    mj::SideLayDiscards();
  }
};

TEST_F(PilesTest, EachSeatsPileInRowsOfEightAtBothScales) {
  struct Case {
    float scale;
    int seat;
    double w, h;
    double dx2, dy2;  // the second tile's place relative to the first
    double dx9, dy9;  // the ninth tile's, which starts the next row or column
  };
  // The side piles step by the tile height less 17 (35 - 17 = 18) and slant by 5 at both scales.
  // The top row runs to the left, and the right column upwards.
  const Case cases[] = {
      {1.0f, 0, 36, 50, 36, 0, 0, -32},     {1.0f, 1, 48, 35, -5, 18, 43, 0},
      {1.0f, 2, 30, 36, -30, 0, 0, 22},     {1.0f, 3, 48, 35, -5, -18, -43, 0},
      {0.78125f, 0, 28, 39, 28, 0, 0, -25}, {0.78125f, 1, 38, 27, -5, 14, 34, 0},
      {0.78125f, 2, 23, 28, -23, 0, 0, 17}, {0.78125f, 3, 38, 27, -5, -14, -34, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.scale) + " seat " + std::to_string(c.seat));
    Prepare(c.scale);
    std::vector<int> counts(4, 0);
    // Nine is the smallest count that starts a second row or column.
    counts[static_cast<std::size_t>(c.seat)] = 9;
    Lay(counts, 100);
    EXPECT_EQ(Img(0).Width(), c.w);
    EXPECT_EQ(Img(0).Height(), c.h);
    EXPECT_EQ(PictureOf(0), 36 * c.seat + 8);
    EXPECT_TRUE(Img(8).Visible());
    EXPECT_EQ(Img(1).Left() - Img(0).Left(), c.dx2);
    EXPECT_EQ(Img(1).Top() - Img(0).Top(), c.dy2);
    EXPECT_EQ(Img(8).Left() - Img(0).Left(), c.dx9);
    EXPECT_EQ(Img(8).Top() - Img(0).Top(), c.dy9);
    // Laying piles alone leaves the last discard pending here; a whole group clears it to -1
    // afterwards.
    EXPECT_EQ(mj::LastTileImage, 8);
    EXPECT_EQ(mj::LastDiscardSeat, c.seat);
    EXPECT_EQ(mj::WallTilesShown, 9);
  }
}

TEST_F(PilesTest, TheRightPileRestacksItsNewestColumnOnly) {
  Prepare();
  Lay({0, 0, 0, 9}, 100);
  ASSERT_EQ(mj::RightDiscardCount, 9);
  // Images 0 to 7 are the first column, 8 the start of the second. Within a column the earlier
  // tile is in front, yet the new column goes in front of the old.
  for (int k = 0; k + 1 < 8; ++k) EXPECT_GT(ZOf(k), ZOf(k + 1)) << "the earlier tile covers the later: " << k;
  EXPECT_GT(ZOf(8), ZOf(0)) << "the new column covers the first";
}

TEST_F(PilesTest, LayingStopsWhenTheDrawnImagesRunOut) {
  struct Case {
    const char* what;
    std::vector<int> counts;
    int drawn, shown;
    int laid;
  };
  // In the last case the bottom seat wants 20 but ten images are drawn: it takes all ten, and the
  // seats after it find none.
  const Case cases[] = {
      {"all counts 0", {0, 0, 0, 0}, 50, 10, 0},
      {"the offset already at the drawn tiles", {3, 3, 3, 3}, 10, 10, 0},
      {"inside the bottom seat's pile: the others get none", {20, 2, 2, 2}, 10, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Prepare();
    // A marker that no case lays, to show that an empty run leaves the last discard alone.
    mj::LastTileImage = 77;
    const std::set<int> before = VisibleImages();
    Lay(c.counts, c.drawn, c.shown);
    EXPECT_EQ(mj::WallTilesShown, c.shown + c.laid);
    EXPECT_EQ(VisibleImages().size(), before.size() + static_cast<std::size_t>(c.laid));
    if (c.laid == 0) {
      EXPECT_EQ(mj::LastTileImage, 77) << "the last discard is kept";
    }
    EXPECT_EQ(mj::RightDiscardCount, 0);
    // Sizes are set before the first tile is laid, so even a run that lays nothing changes them.
    EXPECT_EQ(mj::UnitSizeX[2], 30) << "the discard sizes are set";
  }
}

}  // namespace
