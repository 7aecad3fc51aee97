// The own claims: the chi and gang options a hand offers, the requests they
// queue and the meld slots they fill, the choice pictures and the countdown
// restarted for a choice; then the own melds laid out when the server
// confirms them.
#include "table/claim_requests.h"

#include <string>
#include <vector>

#include "data/claim_state.h"
#include "data/scheduler_channels.h"
#include "data/send_queue.h"
#include "support/tile_flow_fixture.h"
#include "table/hand_sort.h"
#include "table/operation_broadcast.h"
#include "table/own_melds.h"

namespace {

using namespace testsupport;

// A queued request frame reduced to its code and four values, so that tests can compare whole
// lists. In the frames checked here the code is 7, v0 is the operation (4, 8, 16, 32, 64 or 128)
// and v1 to v3 name its tiles, 0 where none is named.
struct Request {
  int code, v0, v1, v2, v3;
  bool operator==(const Request&) const = default;
};

// Found by the test library when a comparison fails. The tile values print in hex, so 5条 reads as
// 2025; std::dec then restores the stream, which would otherwise keep printing later numbers in
// hex.
std::ostream& operator<<(std::ostream& os, const Request& r) {
  return os << "{" << r.code << ", " << r.v0 << ", " << std::hex << r.v1 << ", " << r.v2 << ", " << r.v3 << std::dec
            << "}";
}

// Adds the claim buttons, a hand and a claimed discard to the tile-flow table. Tests call
// OpenTable first, because it creates the window and resets the records that the other helpers
// fill.
class ClaimsTest : public TileFlowFixture {
 protected:
  void OpenTable(float scale = 1.0f) {
    Open(scale);
    // The buttons stand 50 apart from 358, so at full scale button 1 starts at 408 and button 3 at
    // 508, with their tops at 461. The choice geometry below is derived from these places.
    for (int i = 0; i <= 4; ++i) form->Operation[i].Move((358 + 50 * i) * scale, 461 * scale, 50 * scale, 71 * scale);
    for (int i = 0; i <= 4; ++i) form->Operation[i].SetVisible(true);
    // An odd limit shows that halving drops the fraction: a clock restarted for a choice reads 4,
    // while one left alone still reads 9.
    mj::ReplyLimit = 9;
    mj::Countdown = 9;
    mj::ReplyState = 1;
    // GiveHand places its images by these sizes, so they must be set before it runs; GiveOwnHand
    // sets them itself.
    mj::UnitSizeX[0] = 48 * scale;
    mj::UnitSizeY[0] = 78 * scale;
  }
  // GiveOwnHand for a table's list: the tiles in slots from FirstConcealed on.
  void GiveHand(const std::vector<int>& tiles) {
    mj::SeatRec& own = mj::SeatRecord[0];
    for (std::size_t k = 0; k < tiles.size(); ++k) {
      const int v = own.FirstConcealed + static_cast<int>(k);
      // Slot fields in order: state, tile, image. Image numbers follow the list from 0, and unlike
      // GiveOwnHand this leaves WallHead where it was.
      own.Slot[v] = {mj::kSlotConcealed, tiles[k], static_cast<int>(k)};
      Img(static_cast<int>(k)).Move(own.HandX + v * mj::UnitSizeX[0], own.HandY, mj::UnitSizeX[0], mj::UnitSizeY[0]);
      Img(static_cast<int>(k)).SetVisible(true);
    }
    own.ConcealedCount = static_cast<int>(tiles.size());
  }
  // Empties the send queue and returns what it held, oldest first. A second call therefore reports
  // just the requests made since the first.
  std::vector<Request> Queued() {
    std::vector<Request> out;
    mj::MessageFrame f;
    // Values travel high byte first: the bytes 0x20, 0x26 give 0x2026.
    auto word = [&](int at) { return f[at] << 8 | f[at + 1]; };
    while (mj::TakeQueuedFrame(f)) out.push_back({f[3], word(8), word(10), word(12), word(14)});
    return out;
  }
  // The claimed discard in the centre.
  void Discarded(int tile, int from) {
    // Image 100 lies well clear of the hand images, which count up from 0, so a meld slot holding
    // 100 can only have taken the discard.
    mj::LastTile = tile;
    mj::LastTileImage = 100;
    mj::DiscarderSeat = from;
    Img(100).Move(494, 345, 36, 50);
    Img(100).SetVisible(true);
  }
  // The fixture's PictureOf for a control outside the table's tile images. It drops the "GIF/"
  // prefix and counts from resource 201, so "GIF/209" gives 8; no picture gives -1.
  int PictureOfControl(const plat::Image& img) const {
    const plat::PictureRef& p = img.Picture();
    return p ? std::stoi(p->Source().substr(4)) - 201 : -1;
  }
  // Picture index of a tile in the first argument's view: 4 for the standing tiles of the choice
  // pictures, 0 in Lying for the faces of a meld.
  static int Standing(int tile) { return mj::TilePictureIndex(4, mj::SuitBit(tile), mj::Rank(tile)); }
  static int Lying(int tile) { return mj::TilePictureIndex(0, mj::SuitBit(tile), mj::Rank(tile)); }
  // A tile as a request names it: 6条 is 0x26, sent as 0x2026.
  static int Named(int tile) { return 0x2000 | tile; }
};

// Where the choice pictures stand: 0.8 of a standing tile each (48 x 78 at
// full scale, 38 x 61 at the small one), the two tiles of a chi side by side
// from the peng button's left edge (a gang's at the hu button's), and each
// further row 0.8 of a picture higher than the one below, from the chi
// button's top.
struct ChoiceGeometry {
  // Expected places at one scale. Chi choices use the first three rows, two pictures to a row;
  // gang choices can use all five, one picture to a row.
  float scale;
  double width, height;
  double chiLeft, chiLeft2, gangLeft;
  double rowTop[5];
};
// At full scale a row step is 0.8 x 62.4 = 49.92, so the second row is at 461 - 49.92 = 411.08. At
// 0.78125 the tile width 37.5 counts as 38, giving pictures 0.8 x 38 = 30.4 wide. That scale is
// exact in binary, so the products carry no error from it.
constexpr ChoiceGeometry kChoiceGeometry[] = {
    {1.0f, 38.4, 62.4, 408, 446.4, 508, {461, 411.08, 361.16, 311.24, 261.32}},
    {0.78125f, 30.4, 48.8, 318.75, 349.15, 396.875, {360.15625, 321.11625, 282.07625, 243.03625, 203.99625}},
};

// Covers the three outcomes of a chi claim: several pairs are shown as pictures, a single pair is
// sent without asking, and with no pair nothing is shown but the clock is still shortened.
TEST_F(ClaimsTest, ChiOptionsComeFromTheSortedRunOfTheClaimedSuit) {
  struct Case {
    const char* what;
    int tile;
    std::vector<int> hand;
    // Slots count from 4 in the sorted hand, not in the order given. With 1, 2, 2, 4条 the 2条 fill
    // slots 5 and 6 and the 4条 slot 7, so 1-2 is {4, 6} and 2-4 is {6, 7}.
    std::vector<int> slots;  // the option pairs found
    bool sentAtOnce;
  };
  const Case cases[] = {
      // Sorted: 1筒 | 3 4 6 7万 | 5条.
      {"5万 with 3, 4, 6, 7万", Wan(5), {Wan(7), Tong(1), Wan(3), Tiao(5), Wan(6), Wan(4)}, {5, 6, 6, 7, 7, 8}, false},
      // The second 2条 stands for its rank in both options.
      {"3条 with 1, 2, 2, 4条", Tiao(3), {Tiao(2), Tiao(4), Tiao(1), Tiao(2)}, {4, 6, 6, 7}, false},
      {"9筒 with 7, 8筒", Tong(9), {Wan(1), Tong(8), Tong(7)}, {4, 5}, true},
      {"a single 4万", Wan(5), {Tong(1), Wan(4), Tiao(2)}, {}, false},
      {"no tile of the suit", Wan(5), {Tong(1), Tiao(2)}, {}, false},
      {"an honour sequence by rank", Wind(3), {Wind(1), Wind(2), Tong(1)}, {5, 6}, true},
  };
  for (const ChoiceGeometry& g : kChoiceGeometry)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(g.scale));
      // A new window for each case, so pictures shown by one case cannot satisfy or break the
      // next.
      OpenTable(g.scale);
      GiveHand(c.hand);
      Discarded(c.tile, 3);
      mj::OfferChiChoices(c.tile);
      const int n = static_cast<int>(c.slots.size());
      const auto queued = Queued();
      if (c.sentAtOnce) {
        const mj::SeatRec& own = mj::SeatRecord[0];
        ASSERT_EQ(queued.size(), 1u);
        // The slots are read after the call, when the hand has been sorted. For 9筒 they hold 7筒
        // and 8筒, so the request is {7, 4, 0x2087, 0x2088, 0x2089}.
        EXPECT_EQ(queued[0],
                  (Request{7, 4, Named(own.Slot[c.slots[0]].tile), Named(own.Slot[c.slots[1]].tile), Named(c.tile)}));
        EXPECT_FALSE(form->Operation[0].Visible());
        EXPECT_EQ(mj::Countdown, 9) << "the clock is left to the button";
        for (int i = 0; i <= 5; ++i) EXPECT_FALSE(form->Chi[i].Visible());
        continue;
      }
      EXPECT_TRUE(queued.empty());
      for (int i = 0; i < n; ++i) EXPECT_EQ(mj::ChiChoiceSlots[i], c.slots[static_cast<std::size_t>(i)]) << i;
      // Goes through all six pictures, not just the n in use, so that one left visible beyond the
      // last option is caught.
      for (int i = 0; i <= 5; ++i) {
        const plat::Image& pic = form->Chi[i];
        EXPECT_EQ(pic.Visible(), i < n) << i;
        if (i >= n) continue;
        EXPECT_TRUE(pic.Enabled());
        EXPECT_EQ(PictureOfControl(pic), Standing(mj::SeatRecord[0].Slot[mj::ChiChoiceSlots[i]].tile));
        EXPECT_DOUBLE_EQ(pic.Width(), g.width);
        EXPECT_DOUBLE_EQ(pic.Height(), g.height);
        // Even pictures are the left tile of a pair and odd ones the right, with i / 2 as the row.
        // Picture 3 at full scale is thus the right tile of the second option, at 446.4, 411.08.
        EXPECT_DOUBLE_EQ(pic.Left(), i % 2 == 0 ? g.chiLeft : g.chiLeft2) << i;
        EXPECT_DOUBLE_EQ(pic.Top(), g.rowTop[i / 2]) << i;
      }
      for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(form->Operation[i].Visible());
        EXPECT_FALSE(form->Operation[i].Enabled());
      }
      // Several options or none: half the reply limit, so the timeout passes.
      EXPECT_EQ(mj::Countdown, 4);
      // Flags in these records use -1 for on and 0 for off, so a comparison with 1 would fail.
      EXPECT_EQ(mj::ReplyCountdownOn, -1);
      EXPECT_TRUE(form->Number.Visible());
      EXPECT_EQ(form->Number.Caption(), "4");
      EXPECT_TRUE(form->Time_Img.Visible());
    }
}

// Runs the same claim with the pair side by side and with other tiles between, since SendPeng must
// find both tiles without relying on a sorted hand.
TEST_F(ClaimsTest, APengNamesTheTileThreeTimesAndFindsThePairByItsCode) {
  for (bool sorted : {true, false}) {
    SCOPED_TRACE(sorted ? "sorted hand" : "pair apart");
    OpenTable();
    if (sorted)
      GiveOwnHand({Tong(2), Tiao(6), Tiao(6), Wind(1)});
    else
      GiveOwnHand({Tiao(6), Tong(2), Wind(1), Tiao(6)});
    Discarded(Tiao(6), 1);
    // Cleared first, so the -1 checked at the end must come from SendPeng.
    mj::ReplySent = 0;
    mj::SendPeng(Tiao(6));
    EXPECT_EQ(Queued(), (std::vector<Request>{{7, 8, 0x2026, 0x2026, 0x2026}}));
    const mj::SeatRec& own = mj::SeatRecord[0];
    // The slots of the two 6条: 5 and 6 in the sorted list, 4 and 7 when they stand apart.
    const int a = sorted ? 5 : 4, b = sorted ? 6 : 7;
    // The meld slots 1 to 3 are filled as soon as the request is queued, before any broadcast: two
    // images come from the hand and the third is the discard's.
    for (int j = 1; j <= 3; ++j) {
      EXPECT_EQ(own.Slot[j].state, mj::kSlotPeng) << j;
      EXPECT_EQ(own.Slot[j].tile, Tiao(6)) << j;
    }
    EXPECT_EQ(own.Slot[1].image, own.Slot[a].image);
    EXPECT_EQ(own.Slot[2].image, own.Slot[b].image);
    EXPECT_EQ(own.Slot[3].image, 100);
    EXPECT_EQ(own.Slot[a].state, mj::kSlotConcealed) << "the hand stays until the broadcast";
    EXPECT_EQ(mj::ReplySent, -1);
  }
}

TEST_F(ClaimsTest, AChiRequestCopiesTheTwoHandTilesAndTheDiscardIntoTheMeldSlots) {
  OpenTable();
  GiveOwnHand({Wan(3), Wan(4), Tong(1)});
  Discarded(Wan(5), 3);
  // The arguments are hand slots, not tiles: 4 and 5 hold 3万 and 4万 with images 0 and 1.
  mj::SendChi(4, 5);
  EXPECT_EQ(Queued(), (std::vector<Request>{{7, 4, 0x2043, 0x2044, 0x2045}}));
  const mj::SeatRec& own = mj::SeatRecord[0];
  const int tiles[] = {Wan(3), Wan(4), Wan(5)};
  const int images[] = {0, 1, 100};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(own.Slot[1 + k].state, mj::kSlotChi);
    EXPECT_EQ(own.Slot[1 + k].tile, tiles[k]);
    EXPECT_EQ(own.Slot[1 + k].image, images[k]);
  }
  // The request copies the tiles and does not move them; the hand gives them up when the broadcast
  // is applied.
  EXPECT_EQ(own.Slot[4].state, mj::kSlotConcealed);
  EXPECT_EQ(own.Slot[5].state, mj::kSlotConcealed);
  EXPECT_EQ(mj::ReplySent, -1);
}

TEST_F(ClaimsTest, GangOptionsAreSentAtOnceWhenThereIsOneAndShownWhenThereAreSeveral) {
  struct Case {
    const char* what;
    // Bit 16 allows the exposed gang, 32 the concealed and 64 the added one. The request carries
    // the same number as its operation.
    int flags;
    std::vector<int> hand;
    int peng;                       // tile of an own peng in slots 1..3, 0 none
    std::vector<Request> requests;  // sent at once
    // The first slot of each group. Four 3筒 in slots 4 to 7 and four 2万 in 8 to 11 give {4, 8}.
    // With a peng laid the hand starts at 7, and the added tile in slot 11 is listed before the
    // concealed gang at 7.
    std::vector<int> options;       // shown
  };
  const Case cases[] = {
      {"three 5条 and the exposed gang",
       0x10,
       {Tong(1), Tiao(5), Tiao(5), Tiao(5)},
       0,
       {{7, 16, 0x2025, 0x2025, 0x2025}},
       {}},
      {"bits 32 and 64 with only a concealed gang",
       0x60,
       {Tong(1), Wan(2), Wan(2), Wan(2), Wan(2), Tiao(3)},
       0,
       {{7, 32, 0x2042, 0x2042, 0x2042}},
       {}},
      {"the fourth tile of an own peng", 0x40, {Tong(1), Wind(5), Tiao(3)}, Wind(5), {{7, 64, 0, 0, 0x2015}}, {}},
      {"two concealed gangs",
       0x20,
       {Tong(3), Tong(3), Tong(3), Tong(3), Wan(2), Wan(2), Wan(2), Wan(2), Tiao(1)},
       0,
       {},
       {4, 8}},
      {"an added and a concealed gang", 0x60, {Tong(3), Tong(3), Tong(3), Tong(3), Wind(5)}, Wind(5), {}, {11, 7}},
      {"nothing found", 0x20, {Tong(3), Tong(3), Tong(3)}, 0, {}, {}},
  };
  for (const ChoiceGeometry& g : kChoiceGeometry)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(g.scale));
      OpenTable(g.scale);
      mj::SeatRec& own = mj::SeatRecord[0];
      if (c.peng != 0) {
        // Images 111 to 113 keep the peng apart from the hand images and from the discard's 100.
        for (int j = 1; j <= 3; ++j) own.Slot[j] = {mj::kSlotPeng, c.peng, 110 + j};
        own.MeldEnd = 6;
        // Must come before GiveHand, which fills slots from FirstConcealed; these are the bounds a
        // confirmed first meld leaves.
        own.FirstConcealed = 7;
      }
      GiveHand(c.hand);
      Discarded(Tiao(5), 2);
      mj::OperationFlags = c.flags;
      mj::OfferGangChoices();
      EXPECT_EQ(Queued(), c.requests);
      const int n = static_cast<int>(c.options.size());
      for (int k = 0; k <= 4; ++k) {
        EXPECT_EQ(form->Gang[k].Visible(), k < n) << k;
        if (k >= n) continue;
        EXPECT_EQ(mj::GangChoiceSlots[k], c.options[static_cast<std::size_t>(k)]);
        EXPECT_DOUBLE_EQ(form->Gang[k].Left(), g.gangLeft);
        EXPECT_DOUBLE_EQ(form->Gang[k].Top(), g.rowTop[k]);
        EXPECT_DOUBLE_EQ(form->Gang[k].Height(), g.height);
        EXPECT_EQ(PictureOfControl(form->Gang[k]), Standing(own.Slot[mj::GangChoiceSlots[k]].tile));
      }
      // A single gang is sent at once, with the gang button hidden and the clock left running. The
      // case that finds nothing takes the other branch: no picture, but a halved clock.
      if (!c.requests.empty()) {
        EXPECT_FALSE(form->Operation[2].Visible());
        EXPECT_EQ(mj::Countdown, 9);
      } else {
        EXPECT_EQ(mj::Countdown, 4) << "reply limit 9: 4 seconds to choose";
        EXPECT_FALSE(form->Operation[3].Visible());
        EXPECT_TRUE(form->Operation[2].Visible()) << "the gang button stays";
      }
    }
}

TEST_F(ClaimsTest, AGangRequestFillsTheMeldSlotsWithItsState) {
  OpenTable();
  GiveOwnHand({Tong(1), Tiao(5), Tiao(5), Tiao(5), Wan(2)});
  // The three calls write to the same meld slots in turn. The added gang replaces slot 1 alone,
  // with the 2万 of slot 8 and its image 4, so slot 2 still shows the concealed gang's state and
  // slot 3 the image of hand slot 7.
  mj::SendMingGang(5);
  mj::SendAnGang(5);
  mj::SendHuiTouGang(8);
  EXPECT_EQ(Queued(), (std::vector<Request>{
                          {7, 16, 0x2025, 0x2025, 0x2025}, {7, 32, 0x2025, 0x2025, 0x2025}, {7, 64, 0, 0, 0x2042}}));
  const mj::SeatRec& own = mj::SeatRecord[0];
  EXPECT_EQ(own.Slot[1].state, mj::kSlotAddedGang);
  EXPECT_EQ(own.Slot[1].image, 4);
  EXPECT_EQ(own.Slot[2].state, mj::kSlotConcealedGang);
  EXPECT_EQ(own.Slot[3].image, 3);
  mj::SendHu();
  // The earlier requests were already drained, so the hu stands alone, with no tile named.
  EXPECT_EQ(Queued(), (std::vector<Request>{{7, 128, 0, 0, 0}}));
}

// --- The own melds, confirmed by the broadcast -------------------------------

class OwnMeldTest : public ClaimsTest {
 protected:
  // Thirteen tiles, sorted, in slots 4..16 with images 0..12.
  void Thirteen(std::initializer_list<int> tiles) {
    OpenTable();
    GiveOwnHand(tiles);
    mj::SeatRecord[0].ConcealedCount = static_cast<int>(tiles.size());
  }
  // Applies the server's confirmation for the own seat, which is east here. It follows a request,
  // made directly or through an offer, that has already filled the meld slots.
  void Broadcast(int op, int t0, int t1, int t2) { mj::ApplyOperation(op, kEast, Three(t0, t1, t2), 0, 0); }
  // The images of the concealed slots keep the standing row's places.
  void ExpectHandRow(int from, int to) {
    // Checks the hand's slot bounds, the image places and the tile order. A meld from 13 tiles
    // that uses two leaves 11, in slots 7 to 17; a gang leaves 10, in 7 to 16.
    const mj::SeatRec& own = mj::SeatRecord[0];
    EXPECT_EQ(own.FirstConcealed, from);
    EXPECT_EQ(own.FirstConcealed + own.ConcealedCount - 1, to);
    for (int j = from; j <= to; ++j) {
      EXPECT_DOUBLE_EQ(Img(own.Slot[j].image).Left(), own.HandX + j * 48.0) << "slot " << j;
      EXPECT_DOUBLE_EQ(Img(own.Slot[j].image).Top(), own.HandY) << "slot " << j;
    }
    // Asks whether the left tile belongs after its right neighbour, so equal neighbours pass.
    for (int j = from + 1; j <= to; ++j)
      EXPECT_FALSE(mj::TileGoesAfter(own.Slot[j - 1].tile, own.Slot[j].tile)) << "slot " << j;
  }
  void ExpectMeldRow(std::vector<int> faces) {
    const mj::SeatRec& own = mj::SeatRecord[0];
    for (int j = 1; j <= 3; ++j) {
      const plat::Image& img = Img(own.Slot[j].image);
      // The step of 43 is the lying width of 45 less an overlap of 2.
      EXPECT_DOUBLE_EQ(img.Left(), own.HandX + 43.0 * (j + 1)) << "slot " << j;  // X + 86, 129, 172
      EXPECT_DOUBLE_EQ(img.Top(), own.HandY);
      EXPECT_DOUBLE_EQ(img.Width(), 45);
      EXPECT_DOUBLE_EQ(img.Height(), 60);
      EXPECT_EQ(PictureOf(own.Slot[j].image), faces[static_cast<std::size_t>(j - 1)]) << "slot " << j;
    }
  }
  static constexpr int kBack = 8;  // the own lying back, picture resource 209
};

TEST_F(OwnMeldTest, TheFirstPengMarksTheTileOfTheSideItCameFrom) {
  struct Case {
    int from;
    int marked;  // meld slot lying face down
  };
  // Discarder 1 is the left seat, 2 the top and 3 the right, matching the meld's left, middle and
  // right tile.
  for (const Case c : {Case{1, 1}, Case{2, 2}, Case{3, 3}}) {
    SCOPED_TRACE(c.from);
    Thirteen({Tong(1), Tong(2), Tong(3), Wan(1), Wan(2), Tiao(6), Tiao(6), Tiao(7), Tiao(8), Tiao(9), Wind(1), Wind(2),
              Wind(3)});
    Discarded(Tiao(6), c.from);
    mj::SendPeng(Tiao(6));
    Broadcast(8, Tiao(6), Tiao(6), Tiao(6));
    std::vector<int> faces(3, Lying(Tiao(6)));
    faces[static_cast<std::size_t>(c.marked - 1)] = kBack;
    ExpectMeldRow(faces);
    EXPECT_EQ(mj::SeatRecord[0].Slot[3].image, 100) << "the claimed discard joins the meld";
    EXPECT_EQ(mj::SeatRecord[0].MeldEnd, 6);
    ExpectHandRow(7, 17);
    // Tiles before the pair move three slots on and those after it one: 7条 stood in slot 11 and is
    // now in 12.
    EXPECT_EQ(mj::SeatRecord[0].Slot[12].tile, Tiao(7));
  }
}

TEST_F(OwnMeldTest, AChiShowsItsThreeFacesInTheBroadcastsOrder) {
  // a = F and b = a + 1: every other tile moves one slot on.
  Thirteen({Wan(3), Wan(4), Wan(9), Tiao(1), Tiao(2), Tiao(3), Tiao(4), Tiao(5), Tiao(6), Tiao(7), Tiao(8), Tiao(9),
            Wind(1)});
  Discarded(Wan(5), 3);
  // Only 3万 and 4万 fit, so the offer itself sends the request and fills the meld slots; no SendChi
  // is needed before the broadcast.
  mj::OfferChiChoices(Wan(5));
  ASSERT_EQ(mj::ChiChoiceSlots[0], 4);
  ASSERT_EQ(mj::ChiChoiceSlots[1], 5);
  Broadcast(4, Wan(3), Wan(4), Wan(5));
  ExpectMeldRow({Lying(Wan(3)), Lying(Wan(4)), Lying(Wan(5))});
  ExpectHandRow(7, 17);
  EXPECT_EQ(mj::SeatRecord[0].Slot[7].tile, Wan(9));

  // Tiles before, between and after the two used ones.
  Thirteen({Tong(1), Wan(2), Wan(3), Wan(5), Wan(6), Tiao(1), Tiao(2), Tiao(3), Tiao(4), Tiao(5), Tiao(6), Tiao(7),
            Wind(1)});
  Discarded(Wan(4), 3);
  // Three pairs would fit 4万 here (2-3, 3-5 and 5-6), so the test names the middle one itself and
  // gives SendChi the same two slots.
  mj::ChiChoiceSlots[0] = 6;  // 3万
  mj::ChiChoiceSlots[1] = 7;  // 5万
  mj::SendChi(6, 7);
  // SendChi put the discard last, as 3, 5, 4万, while the broadcast names 3, 4, 5万; the faces must
  // follow the broadcast.
  Broadcast(4, Wan(3), Wan(4), Wan(5));
  ExpectMeldRow({Lying(Wan(3)), Lying(Wan(4)), Lying(Wan(5))});
  ExpectHandRow(7, 17);
  const int rest[] = {Tong(1), Wan(2), Wan(6), Tiao(1)};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(mj::SeatRecord[0].Slot[7 + k].tile, rest[k]);
}

TEST_F(OwnMeldTest, AnExposedGangRaisesTheClaimedTileOverTheMiddleOne) {
  Thirteen({Tong(1), Tong(2), Tong(3), Wan(1), Tiao(5), Tiao(5), Tiao(5), Tiao(7), Tiao(8), Tiao(9), Wind(1), Wind(2),
            Wind(3)});
  Discarded(Tiao(5), 2);
  mj::OperationFlags = 0x10;
  // With three 5条 in hand and just bit 16 set there is one option, so this call also queues the
  // request.
  mj::OfferGangChoices();
  Broadcast(16, Tiao(5), Tiao(5), Tiao(5));
  ExpectMeldRow({Lying(Tiao(5)), kBack, Lying(Tiao(5))});
  const plat::Image& fourth = Img(100);
  // 129 is the left edge of meld slot 2, so the fourth tile lies over the middle one, raised by
  // 18.
  EXPECT_DOUBLE_EQ(fourth.Left(), mj::SeatRecord[0].HandX + 129);
  EXPECT_DOUBLE_EQ(fourth.Top(), mj::SeatRecord[0].HandY - 18);
  EXPECT_DOUBLE_EQ(fourth.Width(), 45);
  EXPECT_EQ(PictureOf(100), Lying(Tiao(5)));
  ExpectHandRow(7, 16);
  EXPECT_EQ(mj::DrawFromHead, 0);
  EXPECT_EQ(mj::AfterGang, -1);
}

TEST_F(OwnMeldTest, AConcealedGangFromFourteenTilesLiesFaceDownWithOneFaceOnTop) {
  Thirteen({Tong(1), Tong(2), Wan(2), Wan(2), Wan(2), Wan(2), Tiao(3), Tiao(4), Tiao(5), Tiao(7), Tiao(8), Tiao(9),
            Wind(1), Wind(2)});
  Img(13).SetLeft(Img(13).Left() + 24);  // the drawn tile set apart
  mj::OperationFlags = 0x20;
  mj::OfferGangChoices();
  // The four 2万 stand in slots 6 to 9. The image is noted now because the broadcast renumbers the
  // slots.
  const int fourthImage = mj::SeatRecord[0].Slot[9].image;
  Broadcast(32, Wan(2), Wan(2), Wan(2));
  ExpectMeldRow({kBack, kBack, kBack});
  EXPECT_EQ(mj::LastTileImage, fourthImage);
  EXPECT_DOUBLE_EQ(Img(fourthImage).Left(), mj::SeatRecord[0].HandX + 129);
  EXPECT_DOUBLE_EQ(Img(fourthImage).Top(), mj::SeatRecord[0].HandY - 18);
  EXPECT_EQ(PictureOf(fourthImage), Lying(Wan(2)));
  ExpectHandRow(7, 16);  // laid out afresh: the tile set apart joins the row
}

TEST_F(OwnMeldTest, AnAddedGangLaysTheTileOnThePengAndTakesItOutOfTheHand) {
  Thirteen({Tong(1), Tong(2), Tong(3), Wan(1), Tiao(5), Tiao(5), Tiao(7), Tiao(8), Tiao(9), Wind(1), Wind(2), Wind(3),
            Tong(9)});
  Discarded(Tiao(5), 1);
  mj::SendPeng(Tiao(5));
  Broadcast(8, Tiao(5), Tiao(5), Tiao(5));
  // A discard, then a draw brings the fourth: it stands in the last slot.
  mj::SeatRec& own = mj::SeatRecord[0];
  // Lowering the count stands in for the discard: 11 tiles become 10, in slots 7 to 16, and the
  // drawn tile goes into slot 17 with its own image 120.
  --own.ConcealedCount;
  const int last = own.FirstConcealed + own.ConcealedCount;
  own.Slot[last] = {mj::kSlotConcealed, Tiao(5), 120};
  Img(120).Move(own.HandX + last * 48 + 24, own.HandY, 48, 78);
  ++own.ConcealedCount;
  const int before = own.ConcealedCount;
  mj::OperationFlags = 0x40;
  mj::OfferGangChoices();
  EXPECT_EQ(mj::GangChoiceSlots[0], last);
  Broadcast(64, 0, 0, Tiao(5));
  EXPECT_EQ(own.ConcealedCount, before - 1);
  // An added gang extends the existing peng, so the meld bounds stay and the hand just loses one
  // tile.
  EXPECT_EQ(own.MeldEnd, 6);
  EXPECT_EQ(mj::LastTile, Tiao(5));
  EXPECT_EQ(mj::LastTileImage, 120);
  EXPECT_DOUBLE_EQ(Img(120).Left(), Img(own.Slot[2].image).Left());
  EXPECT_DOUBLE_EQ(Img(120).Top(), own.HandY - 18);
  EXPECT_EQ(PictureOf(120), Lying(Tiao(5)));
}

TEST_F(OwnMeldTest, RemovingTheTileInTheLastSlotMovesNoImage) {
  Thirteen({Tong(1), Tong(2), Tong(3)});
  // A marker image: LastTileImage is expected to come from meld slot 1, where an added gang's
  // request stores it, and not from the slot removed.
  mj::SeatRecord[0].Slot[1].image = 7;
  std::vector<double> lefts;
  for (int i = 0; i < 3; ++i) lefts.push_back(Img(i).Left());
  mj::RemoveHandTile(6);
  EXPECT_EQ(mj::LastTile, Tong(3));
  EXPECT_EQ(mj::LastTileImage, 7);
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(Img(i).Left(), lefts[static_cast<std::size_t>(i)]);
  // Removing the first of the two tiles left closes the gap: 2筒 with image 1 moves into slot 4 and
  // takes the place image 0 had.
  mj::RemoveHandTile(4);
  EXPECT_EQ(mj::LastTile, Tong(1));
  EXPECT_EQ(mj::SeatRecord[0].Slot[4].image, 1);
  EXPECT_DOUBLE_EQ(Img(1).Left(), lefts[0]);
}

TEST_F(OwnMeldTest, AtTheSmallScaleTheMeldRowShrinksWithIt) {
  OpenTable(0.78125f);
  GiveOwnHand({Tong(1), Tiao(6), Tiao(6), Wind(1)});
  Discarded(Tiao(6), 1);
  mj::SendPeng(Tiao(6));
  Broadcast(8, Tiao(6), Tiao(6), Tiao(6));
  const mj::SeatRec& own = mj::SeatRecord[0];
  // 45 x 60 become 35 x 47 (35.16, 46.875); the 2-pixel overlap is scaled too.
  EXPECT_DOUBLE_EQ(Img(own.Slot[1].image).Width(), 35);
  EXPECT_DOUBLE_EQ(Img(own.Slot[1].image).Height(), 47);
  // The overlap is not rounded: 2 x 0.78125 = 1.5625, so the images stand 33.4375 apart.
  EXPECT_DOUBLE_EQ(Img(own.Slot[2].image).Left() - Img(own.Slot[1].image).Left(), 35 - 2 * 0.78125);
  EXPECT_EQ(mj::UnitSizeX[0], 38) << "the hand size again";
}

}  // namespace
