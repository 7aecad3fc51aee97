// The operation broadcast for the other seats: the gang records the settlement
// reads, the meld slots and counters, where the melds lie and which tile marks
// the claimed discard, the announcement, and the hand's first winner.
#include "table/operation_broadcast.h"

#include <string>
#include <vector>

#include "data/claim_state.h"
#include "data/gang_records.h"
#include "data/hand_results.h"
#include "data/player_info.h"
#include "data/scheduler_channels.h"
#include "data/sound_options.h"
#include "settlement/record_boards.h"
#include "support/tile_flow_fixture.h"
#include "support/voices.h"
#include "window/sound_engine.h"

namespace {

using namespace testsupport;

// Sets up hands and a discard, sends one operation and lets the tests read the global table state
// and the images. A case starts with OpenTable because it relies on the records, the melds and the
// winner of the previous case being gone; then come GiveHand, Discarded if a tile is claimed, and
// Broadcast.
class OperationBroadcastTest : public TileFlowFixture {
 protected:
  void OpenTable(float scale = 1.0f) {
    Open(scale);
    // The announcement pictures, registered under their resource numbers so that WordPicture can
    // tell which one is shown.
    for (int id = 183; id <= 190; ++id) pictures.Add("GIF", std::to_string(id), 49, 49);
  }
  // Another seat's hand: count backs in slots 4.., images from 40 + 20 (s - 1).
  void GiveHand(int s, int count) {
    mj::SeatRec& rec = mj::SeatRecord[s];
    // The tile value is 0 because another seat's concealed tiles are unknown. With at most 14
    // tiles a hand, the image ranges from 40, 60 and 80 stay apart and end at 93, clear of the
    // discard's image 100.
    for (int k = 0; k < count; ++k) rec.Slot[4 + k] = {mj::kSlotConcealed, 0, 40 + 20 * (s - 1) + k};
    rec.ConcealedCount = count;
  }
  void Discarded(int tile, int from) {
    mj::LastTile = tile;
    mj::LastTileImage = 100;
    mj::DiscarderSeat = from;
  }
  // Takes the seat as an index and sends it as its seat code. In these tests the operations are 4
  // chi, 8 peng, 16 exposed gang, 32 concealed gang, 64 one-tile gang and 128 hu.
  void Broadcast(int op, int s, int t0, int t1, int t2, int kind = 0, int kindSeat = 0) {
    mj::ApplyOperation(op, kSeatCode[s], Three(t0, t1, t2), kind, kindSeat);
  }
  int WordPicture() const {
    const plat::PictureRef& p = form->Words.Picture();
    // The resource number follows the first four characters of the picture's source; -1 stands for
    // no picture.
    return p ? std::stoi(p->Source().substr(4)) : -1;
  }
  static int Face(int s, int tile) { return mj::TilePictureIndex(s, mj::SuitBit(tile), mj::Rank(tile)); }
};

TEST_F(OperationBroadcastTest, GangsAreRecordedByKindAndAFifthOfAKindIsNot) {
  struct Case {
    const char* what;
    int op, kind;
    // Each section of GangRecord takes nine items: a count, then four pairs. The exposed section
    // is 0 to 8, the one-tile section 9 to 17 and the concealed section 18 to 26, so a fifth pair
    // would run past its section.
    int countItem;           // GangRecord item counting them, -1 for GangInGangRecord
    int firstPair;           // item of the first (rank, suit) pair
    int kept;                // how many fit
    std::vector<int> zeros;  // counts of the other sections, unchanged
  };
  // A kind other than 0 does not by itself select GangInGangRecord: an exposed gang of kind 2
  // still goes to the ordinary section, while a concealed one of kind 2 and a one-tile one of kind
  // 1 do not.
  const Case cases[] = {
      {"exposed", 16, 0, 0, 1, 4, {9, 18}},
      {"exposed within a gang", 16, 2, 0, 1, 4, {9, 18}},
      {"one-tile", 64, 0, 9, 10, 4, {0, 18}},
      {"concealed", 32, 0, 18, 19, 4, {0, 9}},
      {"concealed within a gang", 32, 2, -1, 1, 3, {0, 9, 18}},
      {"added within a gang", 64, 1, -1, 1, 3, {0, 9, 18}},
  };
  // Five different tiles, one more than a section of GangRecord keeps and two more than
  // GangInGangRecord keeps, so a surplus gang that overwrote an earlier entry would show.
  const int tiles[] = {Tiao(5), Wan(2), Tong(9), Wind(5), Tiao(1)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable();
    for (int g = 0; g < 5; ++g) {
      // Each gang on a fresh hand: only the records carry over.
      mj::SeatRec& rec = mj::SeatRecord[1];
      // An exposed or concealed gang moves both of these on from 4 to 7, so they are put back to
      // slot 4, where GiveHand lays the tiles.
      rec.FirstConcealed = 4;
      rec.MeldEnd = 4;
      GiveHand(1, 14);
      Discarded(tiles[g], 2);
      Broadcast(c.op, 1, tiles[g], tiles[g], tiles[g], c.kind, kNorth);
    }
    if (c.countItem >= 0) {
      EXPECT_EQ(mj::GangRecord(1, c.countItem), c.kept);
      for (int g = 0; g < c.kept; ++g) {
        EXPECT_EQ(mj::GangRecord(1, c.firstPair + 2 * g), mj::Rank(tiles[g])) << g;
        EXPECT_EQ(mj::GangRecord(1, c.firstPair + 2 * g + 1), mj::SuitBit(tiles[g])) << g;
      }
      EXPECT_EQ(mj::GangInGangRecord(1, 0), 0);
    } else {
      EXPECT_EQ(mj::GangInGangRecord(1, 0), c.kept);
      for (int g = 0; g < c.kept; ++g) {
        // After the count in item 0, each gang takes four items: kind, seat, rank and suit bit.
        // The third gang (g = 2) fills items 9 to 12.
        EXPECT_EQ(mj::GangInGangRecord(1, 4 * g + 1), c.kind);
        EXPECT_EQ(mj::GangInGangRecord(1, 4 * g + 2), kNorth);
        EXPECT_EQ(mj::GangInGangRecord(1, 4 * g + 3), mj::Rank(tiles[g]));
        EXPECT_EQ(mj::GangInGangRecord(1, 4 * g + 4), mj::SuitBit(tiles[g]));
      }
    }
    for (int item : c.zeros) EXPECT_EQ(mj::GangRecord(1, item), 0) << "item " << item;
    // The gang belongs to the seat that declared it; the discarder, seat 2, gets no entry of its
    // own.
    for (int s : {0, 2, 3}) EXPECT_EQ(mj::GangRecord(s, c.countItem < 0 ? 0 : c.countItem), 0);
  }
}

TEST_F(OperationBroadcastTest, AnotherSeatsMeldMovesItsSlotsAndCounters) {
  struct Case {
    const char* what;
    int op, tiles;
    // A chi or peng takes two tiles from the hand, 13 - 2 = 11, an exposed gang three and a
    // concealed gang four, 14 - 4 = 10; each moves the hand's start from slot 4 to 7. A one-tile
    // gang takes one tile and opens no new group of slots, so the start stays at 4. A hu changes
    // none of the three.
    int first, count, meldEnd;  // after the broadcast
    // The state expected in slots 2 to 4, or -1 where those slots are not compared.
    int state;
  };
  const Case cases[] = {
      {"chi", 4, 13, 7, 11, 7, mj::kSlotChi},
      {"peng", 8, 13, 7, 11, 7, mj::kSlotPeng},
      {"exposed gang", 16, 13, 7, 10, 7, mj::kSlotExposedGang},
      {"concealed gang", 32, 14, 7, 10, 7, mj::kSlotConcealedGang},
      {"one-tile gang", 64, 14, 4, 13, 4, -1},
      {"hu", 128, 14, 4, 14, 4, -1},
  };
  for (int s = 1; s <= 3; ++s)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + " by seat " + std::to_string(s));
      OpenTable();
      GiveHand(s, c.tiles);
      const mj::SeatRec& rec = mj::SeatRecord[s];
      // Read before the broadcast, since rec is a reference and its slots are rearranged by it.
      const int firstImage = rec.Slot[4].image, newest = rec.Slot[4 + c.tiles - 1].image;
      Discarded(Tiao(6), (s + 3) % 4);
      // The same run of three is sent for each operation, even a peng, so that the slots can be
      // seen to take the sent values in order.
      Broadcast(c.op, s, Tiao(4), Tiao(5), Tiao(6));
      EXPECT_EQ(rec.FirstConcealed, c.first);
      EXPECT_EQ(rec.ConcealedCount, c.count);
      EXPECT_EQ(rec.MeldEnd, c.meldEnd);
      for (int j = 2; j <= 4 && c.state >= 0; ++j) {
        EXPECT_EQ(rec.Slot[j].state, c.state) << j;
        EXPECT_EQ(rec.Slot[j].tile, Tiao(4 + j - 2)) << j;
      }
      if (c.op == 4 || c.op == 8) {
        EXPECT_EQ(rec.Slot[2].image, firstImage);
        EXPECT_EQ(rec.Slot[4].image, 100) << "the claimed discard";
      }
      if (c.op == 32) {
        EXPECT_EQ(mj::LastTileImage, newest) << "the newest hand tile is the fourth";
      }
      // With no peng to join, the added tile lands in slot 2 and is made visible.
      if (c.op == 64) {
        EXPECT_EQ(rec.Slot[2].image, newest);
        EXPECT_EQ(mj::LastTileImage, newest);
        EXPECT_TRUE(Img(newest).Visible());
      }
      const bool gang = c.op >= 16 && c.op <= 64;
      // The two flags are opposites here, with -1 for set: a gang leaves DrawFromHead at 0 and
      // AfterGang at -1, the other operations the reverse.
      EXPECT_EQ(mj::DrawFromHead, gang ? 0 : -1);
      EXPECT_EQ(mj::AfterGang, gang ? -1 : 0);
    }
}

TEST_F(OperationBroadcastTest, MeldTilesLieAlongEachSeatsRowAndMarkWhereTheClaimedTileCameFrom) {
  // Where slots 2 to 4 lie: the left seat's row steps down and left, the top
  // seat's runs leftwards, the right seat's steps up and left.
  struct Row {
    float scale;
    int s;
    // Tile sizes are whole numbers at both scales but positions are not. The left seat's step down
    // is the tile height less a scaled 17: 35 - 17 = 18 at full size, and 27 - 13.28125 = 13.71875
    // at 0.78125.
    double w, h;
    double left[3], top[3];  // slots 2, 3, 4
  };
  const Row rows[] = {
      {1.0f, 1, 45, 35, {153, 148, 143}, {228, 246, 264}},
      {1.0f, 2, 34, 40, {774, 740, 706}, {122, 122, 122}},
      {1.0f, 3, 45, 35, {922, 917, 912}, {524, 506, 488}},
      {0.78125f, 1, 35, 27, {119.1875, 115.28125, 111.375}, {177.4375, 191.15625, 204.875}},
      {0.78125f, 2, 27, 31, {604, 577, 550}, {95, 95, 95}},
      {0.78125f, 3, 35, 27, {720.375, 716.46875, 712.5625}, {410.5625, 396.84375, 383.125}},
  };
  struct Case {
    int s, from;
    // One more than the number of seats counted upwards from the claimer to the discarder: seat 3
    // claiming from seat 1 passes 0 and reaches 1 in two steps, so slot 3 is marked.
    int marked;  // slot lying face down
  };
  // Seen from the claimer: the left seat's discard marks the first tile,
  // the opposite seat's the middle one, the right seat's the last.
  const Case cases[] = {{1, 2, 2}, {1, 3, 3}, {1, 0, 4}, {2, 3, 2}, {2, 0, 3},
                        {2, 1, 4}, {3, 0, 2}, {3, 1, 3}, {3, 2, 4}};
  for (const Row& r : rows)
    for (const Case& c : cases) {
      if (c.s != r.s) continue;
      SCOPED_TRACE(testing::Message() << "scale " << r.scale << " seat " << c.s << " from " << c.from);
      OpenTable(r.scale);
      GiveHand(c.s, 13);
      Discarded(Wan(7), c.from);
      Broadcast(8, c.s, Wan(7), Wan(7), Wan(7));
      const mj::SeatRec& rec = mj::SeatRecord[c.s];
      for (int j = 2; j <= 4; ++j) {
        const plat::Image& img = Img(rec.Slot[j].image);
        // Each seat has its own set of 36 pictures, and entry 8 of the set is the tile back; the
        // 80 expected for the concealed gang below is the same back for seat 2, 36 * 2 + 8.
        EXPECT_EQ(PictureOf(rec.Slot[j].image), j == c.marked ? 36 * c.s + 8 : Face(c.s, Wan(7))) << j;
        EXPECT_DOUBLE_EQ(img.Left(), r.left[j - 2]) << j;
        EXPECT_DOUBLE_EQ(img.Top(), r.top[j - 2]) << j;
        EXPECT_DOUBLE_EQ(img.Width(), r.w);
        EXPECT_DOUBLE_EQ(img.Height(), r.h);
      }
    }
  // A concealed gang shows three backs and a back on top, raised over the
  // middle tile; an exposed one faces, its fourth raised over the middle.
  struct Raised {
    float scale;
    double concealedLeft, concealedTop;
    double exposedLeft, exposedTop;
  };
  // The fourth tile shares its left edge with the tile in slot 3 and lies 18 higher: 122 - 18 =
  // 104 for the top seat and 506 - 18 = 488 for the right. At 0.78125 the 18 becomes 14.0625, so
  // 95 gives 80.9375.
  const Raised raised[] = {{1.0f, 740, 104, 917, 488}, {0.78125f, 577, 80.9375, 716.46875, 382.78125}};
  for (const Raised& r : raised) {
    SCOPED_TRACE(r.scale);
    OpenTable(r.scale);
    GiveHand(2, 14);
    // No discard is set up first: the fourth tile of a concealed gang comes from the hand, and the
    // broadcast itself points LastTileImage at it.
    Broadcast(32, 2, Wan(2), Wan(2), Wan(2));
    const mj::SeatRec& top = mj::SeatRecord[2];
    for (int j = 2; j <= 4; ++j) EXPECT_EQ(PictureOf(top.Slot[j].image), 80) << j;
    EXPECT_EQ(PictureOf(mj::LastTileImage), 80);
    EXPECT_DOUBLE_EQ(Img(mj::LastTileImage).Left(), r.concealedLeft);
    EXPECT_DOUBLE_EQ(Img(mj::LastTileImage).Top(), r.concealedTop);
    GiveHand(3, 13);
    Discarded(Tong(4), 2);
    Broadcast(16, 3, Tong(4), Tong(4), Tong(4));
    EXPECT_EQ(PictureOf(100), Face(3, Tong(4)));
    EXPECT_DOUBLE_EQ(Img(100).Left(), r.exposedLeft);
    EXPECT_DOUBLE_EQ(Img(100).Top(), r.exposedTop);
  }
}

TEST_F(OperationBroadcastTest, AGangsRaisedFourthTileLiesOverTheMiddleTileEvenWhenItCameFromBehind) {
  // The right seat's discards lie behind every other image: the claimed tile
  // must come to the front before the top seat's row is laid, which leaves
  // the order as it is.
  for (int s = 1; s <= 3; ++s) {
    SCOPED_TRACE(s);
    OpenTable();
    GiveHand(s, 13);
    Discarded(Tong(4), s == 3 ? 2 : 3);
    // Sends the claimed tile to the back, so it can pass the check below only if the broadcast
    // brings it forward.
    Img(100).ZOrder(1);
    Broadcast(16, s, Tong(4), Tong(4), Tong(4));
    const mj::SeatRec& rec = mj::SeatRecord[s];
    // A higher position in the order is nearer the front.
    for (int j = 2; j <= 4; ++j) EXPECT_GT(ZOf(100), ZOf(rec.Slot[j].image)) << j;
  }
}

TEST_F(OperationBroadcastTest, AOneTileGangJoinsTheSeatsPengOrStaysWhereItLies) {
  OpenTable();
  GiveHand(2, 13);
  Discarded(Tiao(3), 1);
  Broadcast(8, 2, Tiao(3), Tiao(3), Tiao(3));
  // A discard, then the drawn fourth.
  mj::SeatRec& top = mj::SeatRecord[2];
  // Lowering the count drops the last hand tile. After the peng the hand holds 11 tiles from slot
  // 7, so the count goes to 10 and the drawn tile then takes slot 17, the one just freed.
  --top.ConcealedCount;
  top.Slot[top.FirstConcealed + top.ConcealedCount] = {mj::kSlotConcealed, 0, 90};
  ++top.ConcealedCount;
  // The gang's tile is the third value; the first two are 0 here, and LastTile still becomes
  // Tiao(3).
  Broadcast(64, 2, 0, 0, Tiao(3));
  EXPECT_EQ(mj::LastTileImage, 90);
  EXPECT_EQ(mj::LastTile, Tiao(3));
  EXPECT_EQ(PictureOf(90), Face(2, Tiao(3)));
  EXPECT_DOUBLE_EQ(Img(90).Left(), 740);  // raised over the peng's middle tile
  EXPECT_DOUBLE_EQ(Img(90).Top(), 104);
  EXPECT_TRUE(Img(90).Visible());
  // A red dragon with no peng: made visible where it lies, kept in slot 0.
  top.Slot[top.FirstConcealed + top.ConcealedCount] = {mj::kSlotConcealed, 0, 91};
  ++top.ConcealedCount;
  Img(91).Move(11, 12, 13, 14);
  Broadcast(64, 2, 0, 0, Wind(5));
  EXPECT_EQ(Img(91).Left(), 11);
  EXPECT_TRUE(Img(91).Visible());
  EXPECT_EQ(top.Slot[0].image, 91);
}

TEST_F(OperationBroadcastTest, AnotherSeatsClaimIsAnnouncedAndTheOwnIsNot) {
  struct Case {
    int op;
    int word;  // picture resource
    // The two digits that end the voice file's name. A one-tile gang speaks the same voice as an
    // exposed gang but shows a word picture of its own.
    const char* voice;
  };
  const Case cases[] = {{4, 183, "01"},  {8, 184, "02"},  {16, 185, "03"},
                        {32, 186, "06"}, {64, 189, "03"}, {128, 190, "09"}};
  for (const Case& c : cases) {
    for (int s = 0; s <= 3; ++s) {
      SCOPED_TRACE("op " + std::to_string(c.op) + " seat " + std::to_string(s));
      OpenTable();
      SetUpVoices(s, "1" + std::to_string(s), 1, 2);
      mj::SoundPath[2] = "/sounds/dapai.wav";
      // Picture 187 belongs to none of the cases, so a changed word shows at once. The word starts
      // hidden and the balloons visible, which makes both showing the one and hiding the others
      // observable.
      mj::LoadGifResource(form->Words, 187);
      form->Words.SetVisible(false);
      for (int i = 0; i <= 2; ++i) form->Speak[i].SetVisible(true);
      if (s == 0) {
        // The own claims came from requests: a peng's slots are filled.
        GiveOwnHand({Wan(1), Wan(1), Tiao(6), Tiao(6), Tiao(6), Tiao(6), Tong(1)});
        for (int j = 1; j <= 3; ++j) mj::SeatRecord[0].Slot[j] = {mj::kSlotPeng, Wan(1), j - 1};
        // The hand starts at slot 4, so slot 6 holds the first Tiao(6) and slots 4 and 5 the two
        // Wan(1).
        mj::GangChoiceSlots[0] = 6;
        mj::ChiChoiceSlots[0] = 4;
        mj::ChiChoiceSlots[1] = 5;
      } else {
        // The concealed gang, the one-tile gang and the hu are declared here from 14 tiles, after
        // a draw; the claims of a discard start from 13.
        GiveHand(s, c.op == 32 || c.op == 64 || c.op == 128 ? 14 : 13);
      }
      Discarded(Wan(1), (s + 3) % 4);
      // Forgets what the setup played, leaving just the broadcast's own sounds.
      sound.calls.clear();
      Broadcast(c.op, s, Tiao(6), Tiao(6), Tiao(6));
      std::vector<std::string> played;
      for (const auto& call : sound.calls)
        if (call.what == "play") played.push_back(call.path);
      if (s == 0) {
        EXPECT_TRUE(played.empty());
        EXPECT_FALSE(form->Words.Visible());
        EXPECT_EQ(WordPicture(), 187);
        // The own seat has no balloon, and the index s - 1 used below would be -1.
        continue;
      }
      const std::string voice = "/voices/v001" + std::to_string(s) + "12" + c.voice + ".wav";
      // The tile sound comes before the voice. For seat 2 calling chi the voice is
      // /voices/v00121201.wav.
      EXPECT_EQ(played, (std::vector<std::string>{"/sounds/dapai.wav", voice}));
      EXPECT_EQ(WordPicture(), c.word);
      const plat::Image& balloon = form->Speak[s - 1];
      EXPECT_TRUE(balloon.Visible());
      EXPECT_TRUE(form->Words.Visible());
      // The word sits inside the balloon at fixed fractions of its size, so it follows the balloon
      // wherever the seat's balloon is placed.
      EXPECT_DOUBLE_EQ(form->Words.Left(), balloon.Left() + 0.17 * balloon.Width());
      EXPECT_DOUBLE_EQ(form->Words.Top(), balloon.Top() + 0.24 * balloon.Height());
      if (s != 2) {
        EXPECT_DOUBLE_EQ(balloon.Left(), s == 1 ? 8 : 936);
      }
      for (int i = 1; i <= 3; ++i) {
        if (i == s) continue;
        EXPECT_FALSE(form->Speak[i - 1].Visible()) << i;
      }
      EXPECT_EQ(mj::BalloonOn, -1);
      EXPECT_EQ(mj::BalloonIndex, s - 1);
    }
  }
}

TEST_F(OperationBroadcastTest, OnlyTheFirstHuMarksTheWinnerAndAnOwnHuOnADiscardShowsTheTile) {
  OpenTable();
  GiveHand(2, 14);
  GiveHand(3, 13);
  const plat::Color red{255, 0, 0}, green{0, 255, 0};
  mj::ScoreForm& board = mj::Score();
  // Reads the name colours of seats 0 to 3 in order, so that one comparison shows both the marked
  // seat and the unmarked ones.
  auto labels = [&] {
    std::vector<plat::Color> out;
    for (int i = 0; i <= 3; ++i) out.push_back(board.ID[i].ForeColor());
    return out;
  };
  Broadcast(128, 2, 0, 0, 0);
  EXPECT_EQ(mj::Winner, 2);
  EXPECT_EQ(labels(), (std::vector<plat::Color>{green, green, red, green})) << "the winner's name in red";
  // Winner is already set, so this hu by seat 3 must leave both it and the colours alone.
  Broadcast(128, 3, 0, 0, 0);
  EXPECT_EQ(mj::Winner, 2);
  EXPECT_EQ(labels(), (std::vector<plat::Color>{green, green, red, green})) << "a second hu changes no label";

  for (bool selfDrawn : {false, true}) {
    SCOPED_TRACE(selfDrawn ? "self-drawn" : "on a discard");
    // Clears the winner of the previous round; otherwise the own hu would count as a later one and
    // mark nothing.
    OpenTable();
    if (selfDrawn)
      GiveOwnHand({Wan(1), Wan(1), Wan(2), Wan(3), Wan(4), Tong(5), Tong(5), Tong(5), Tiao(7), Tiao(8), Tiao(9),
                   Wind(1), Wind(1), Wind(1)});
    else
      GiveOwnHand({Wan(1), Wan(2), Wan(3), Wan(4), Tong(5), Tong(5), Tong(5), Tiao(7), Tiao(8), Tiao(9), Wind(1),
                   Wind(1), Wind(1)});
    // Set up the same way in both rounds, so the size of the hand alone, 14 or 13 tiles, tells a
    // self-drawn hu from one on a discard.
    Discarded(Wan(1), 1);
    Img(100).Move(494, 345, 36, 50);
    Broadcast(128, 0, 0, 0, 0);
    EXPECT_EQ(mj::Winner, 0);
    EXPECT_EQ(mj::Score().ID[0].ForeColor(), red);
    EXPECT_EQ(mj::Score().ID[1].ForeColor(), green);
    const mj::SeatRec& own = mj::SeatRecord[0];
    const plat::Image& last = Img(own.Slot[own.FirstConcealed + own.ConcealedCount - 1].image);
    if (selfDrawn) {
      EXPECT_EQ(Img(100).Left(), 494) << "a self-drawn hu moves nothing";
    } else {
      // The winning discard moves to the end of the hand, one tile width of 48 beyond its last
      // tile, and takes the own hand's tile size.
      EXPECT_DOUBLE_EQ(Img(100).Left(), last.Left() + 48);
      EXPECT_DOUBLE_EQ(Img(100).Top(), own.HandY);
      EXPECT_DOUBLE_EQ(Img(100).Width(), 48);
      EXPECT_DOUBLE_EQ(Img(100).Height(), 78);
      // 4 and 1 are the suit bit and rank of Wan(1), the discarded tile.
      EXPECT_EQ(PictureOf(100), mj::TilePictureIndex(0, 4, 1));
    }
  }
}

}  // namespace
