// Another seat's melds as the table lays them, for a seated player (the
// operation broadcast) and for a spectator (the watch-mode meld layout): one
// table over every kind of meld, every other seat and both scales, with each
// tile's place, size, picture and front/back order written out as numbers.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "data/claim_state.h"
#include "data/player_info.h"
#include "data/table_state.h"
#include "platform/event_loop.h"
#include "support/tile_flow_fixture.h"
#include "support/tiles.h"
#include "table/operation_broadcast.h"
#include "watch/watch_tile_flow.h"

namespace {

using namespace testsupport;

constexpr int kRed = 0x15;
constexpr int kClaimed = 100;  // the claimed discard's image

struct Pt {
  double x, y;
};

// The places of one seat at one scale (design pixels times the scale, the
// origins and unit sizes rounded): the meld row's slots 2, 3 and 4, a gang's
// fourth tile over slot 3, a tile added to the peng in slots 2..4, the first
// red-dragon and wildcard stacks (over slots 0 and 1), and where the tile that
// ends the concealed row stands after a chi or peng. The concealed tiles stand
// at (1000 + 7v, 2000 + 11v), so the player mode's last tile, placed from the
// one before it (slot 16), has a place of its own.
struct SeatGeometry {
  float scale;
  int s;
  double w, h;  // meld tiles
  Pt meld[3];
  Pt fourth, onPeng, red0, wild0;
  Pt playerLast;  // after a chi or peng, for a seated player
  Pt watchLast;   // the same for a spectator: the row's standing place of slot 17
  double standW, standH;
};
const SeatGeometry kGeometry[] = {
    {1.0f,
     1,
     45,
     35,
     {{153, 228}, {148, 246}, {143, 264}},
     {148, 228},
     {148, 229},
     {163, 192},
     {158, 210},
     {1107, 2205.25},
     {78, 489.5},
     35,
     66},
    {1.0f,
     2,
     34,
     40,
     {{774, 122}, {740, 122}, {706, 122}},
     {740, 104},
     {740, 104},
     {842, 122},
     {808, 122},
     {219.8, 2066},
     {230, 122},
     36,
     50},
    {1.0f,
     3,
     45,
     35,
     {{922, 524}, {917, 506}, {912, 488}},
     {917, 488},
     {917, 489},
     {932, 560},
     {927, 542},
     {1107, 2146.75},
     {852, 245},
     35,
     66},
    {0.78125f,
     1,
     35,
     27,
     {{119.1875, 177.4375}, {115.28125, 191.15625}, {111.375, 204.875}},
     {115.28125, 177.09375},
     {115.28125, 177.875},
     {127, 150},
     {123.09375, 163.71875},
     {1108.09375, 2198.75},
     {60.59375, 379.5},
     27,
     52},
    {0.78125f,
     2,
     27,
     31,
     {{604, 95}, {577, 95}, {550, 95}},
     {577, 80.9375},
     {577, 80.9375},
     {658, 95},
     {631, 95},
     {163.9, 2066},
     {182, 95},
     28,
     39},
    {0.78125f,
     3,
     35,
     27,
     {{720.375, 410.5625}, {716.46875, 396.84375}, {712.5625, 383.125}},
     {716.46875, 382.78125},
     {716.46875, 383.5625},
     {728.1875, 438},
     {724.28125, 424.28125},
     {1108.09375, 2153.25},
     {665.6875, 195},
     27,
     52},
};

enum class Kind { Chi, Peng, Exposed, Concealed, OnPeng, Red, Wild };
const char* Name(Kind k) {
  switch (k) {
    case Kind::Chi: return "chi";
    case Kind::Peng: return "peng";
    case Kind::Exposed: return "exposed gang";
    case Kind::Concealed: return "concealed gang";
    case Kind::OnPeng: return "one-tile gang on a peng";
    case Kind::Red: return "red-dragon gang";
    default: return "wildcard gang";
  }
}
constexpr Kind kKinds[] = {Kind::Chi, Kind::Peng, Kind::Exposed, Kind::Concealed, Kind::OnPeng, Kind::Red, Kind::Wild};

// The seat whose discard is claimed, and the slot that the player mode marks
// with the seat's lying back: seen from the claimer the left seat's discard
// marks slot 2, the opposite seat's slot 3, the right seat's slot 4.
constexpr int kDiscarder[4] = {0, 2, 0, 2};
constexpr int kMarked[4] = {0, 2, 3, 4};

class OtherSeatMeldsTest : public TileFlowFixture {
 protected:
  void OpenTable(float scale, bool watch) {
    Open(scale);
    for (int id = 184; id <= 190; ++id) pictures.Add("GIF", std::to_string(id), 49, 49);
    mj::WatchMode = watch ? -1 : 0;
    mj::WildTile = Tiao(9);
  }
  // count standing backs in slots 4.., images 20 + 20s on.
  void GiveHand(int s, int count) {
    mj::SeatRec& rec = mj::SeatRecord[s];
    for (int k = 0; k < count; ++k) {
      const int v = 4 + k, image = 20 + 20 * s + k;
      rec.Slot[v] = {mj::kSlotConcealed, 0, image};
      Img(image).Move(1000 + 7 * v, 2000 + 11 * v, 30, 60);
      mj::SetTilePicture(image, 36 * s + 7);
    }
    rec.ConcealedCount = count;
  }
  void Discarded(int tile, int from) {
    mj::LastTile = tile;
    mj::LastTileImage = kClaimed;
    mj::DiscarderSeat = from;
    mj::LastDiscardSeat = from;
    mj::LastDiscardCursorX = mj::SeatRecord[from].PileX;
    mj::LastDiscardCursorY = mj::SeatRecord[from].PileY;
    Img(kClaimed).Move(494, 345, 36, 50);
    mj::SetTilePicture(kClaimed, 36 * from + 8);
  }
  void Operation(bool watch, int op, int s, int t0, int t1, int t2) {
    const mj::MeldTiles tiles = Three(t0, t1, t2);
    if (watch)
      mj::SideShowOperation(op, kSeatCode[s], tiles);
    else
      mj::ApplyOperation(op, kSeatCode[s], tiles, 0, 0);
  }
  // The images from back to front.
  std::vector<int> Order() const {
    std::vector<int> out;
    for (const plat::Control* c : form->Pic1.ZList())
      for (int i = 0; i <= 135; ++i)
        if (c == &form->MJ_Image[i]) out.push_back(i);
    return out;
  }
  // front: these images, in this order from back to front, lie above every
  // other one; back: these, from back to front, below every other one; every
  // other image keeps the order it had before.
  void ExpectStacking(const std::vector<int>& before, const std::vector<int>& front, const std::vector<int>& back) {
    const std::vector<int> now = Order();
    std::vector<int> expected = back;
    std::set<int> moved(front.begin(), front.end());
    moved.insert(back.begin(), back.end());
    for (int i : before)
      if (!moved.count(i)) expected.push_back(i);
    expected.insert(expected.end(), front.begin(), front.end());
    EXPECT_EQ(now, expected);
  }
  void ExpectTile(int image, Pt at, double w, double h, int picture, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_DOUBLE_EQ(Img(image).Left(), at.x);
    EXPECT_DOUBLE_EQ(Img(image).Top(), at.y);
    EXPECT_DOUBLE_EQ(Img(image).Width(), w);
    EXPECT_DOUBLE_EQ(Img(image).Height(), h);
    EXPECT_EQ(PictureOf(image), picture);
    EXPECT_TRUE(Img(image).Visible());
  }
  std::vector<int> Concealed(int s, bool ascending = true) const {
    const mj::SeatRec& rec = mj::SeatRecord[s];
    std::vector<int> out;
    for (int k = rec.FirstConcealed; k < rec.FirstConcealed + rec.ConcealedCount; ++k) out.push_back(rec.Slot[k].image);
    if (!ascending) std::reverse(out.begin(), out.end());
    return out;
  }
};

TEST_F(OtherSeatMeldsTest, EveryKindOfMeldAtEveryOtherSeatInBothModesAtBothScales) {
  for (bool watch : {false, true})
    for (const SeatGeometry& g : kGeometry)
      for (Kind kind : kKinds) {
        const int s = g.s;
        SCOPED_TRACE(testing::Message() << (watch ? "watch: " : "player: ") << Name(kind) << " by seat " << s << " at "
                                        << g.scale);
        OpenTable(g.scale, watch);
        const bool claim = kind == Kind::Chi || kind == Kind::Peng || kind == Kind::Exposed;
        GiveHand(s, claim || kind == Kind::OnPeng ? 13 : 14);
        const mj::SeatRec& rec = mj::SeatRecord[s];
        const int newest = rec.Slot[17].image;  // a hand of 14 ends at slot 17
        const int thirdFront = rec.Slot[6].image;

        std::vector<int> before;
        switch (kind) {
          case Kind::Chi:
            Discarded(Wan(6), kDiscarder[s]);
            before = Order();
            Operation(watch, 4, s, Wan(4), Wan(5), Wan(6));
            break;
          case Kind::Peng:
          case Kind::OnPeng:
            Discarded(Tong(7), kDiscarder[s]);
            before = Order();
            Operation(watch, 8, s, Tong(7), Tong(7), Tong(7));
            if (kind == Kind::Peng) break;
            before = Order();
            Operation(watch, 64, s, 0, 0, Tong(7));
            break;
          case Kind::Exposed:
            Discarded(Tiao(2), kDiscarder[s]);
            before = Order();
            Operation(watch, 16, s, Tiao(2), Tiao(2), Tiao(2));
            break;
          case Kind::Concealed:
            before = Order();
            Operation(watch, 32, s, Tiao(2), Tiao(2), Tiao(2));
            break;
          case Kind::Red:
            before = Order();
            Operation(watch, 64, s, 0, 0, kRed);
            break;
          case Kind::Wild:
            before = Order();
            Operation(watch, 64, s, 0, 0, Tiao(9));
            break;
        }

        const int set = 36 * s, back = set + 8;
        const int m2 = rec.Slot[2].image, m3 = rec.Slot[3].image, m4 = rec.Slot[4].image;
        switch (kind) {
          case Kind::Chi:
          case Kind::Peng: {
            const bool chi = kind == Kind::Chi;
            EXPECT_EQ(m4, kClaimed);
            const int face[3] = {set + (chi ? 21 : 33), set + (chi ? 22 : 33), set + (chi ? 23 : 33)};
            for (int j = 2; j <= 4; ++j) {
              // A seated player sees the claimed tile's mark, a chi's too.
              const int picture = !watch && j == kMarked[s] ? back : face[j - 2];
              ExpectTile(rec.Slot[j].image, g.meld[j - 2], g.w, g.h, picture, "meld tile");
            }
            // The third front tile now ends the row.
            EXPECT_EQ(rec.Slot[17].image, thirdFront);
            if (watch)
              ExpectTile(thirdFront, g.watchLast, g.standW, g.standH, set + 7, "last hand tile");
            else
              ExpectTile(thirdFront, g.playerLast, 30, 60, set + 7, "last hand tile");
            break;
          }
          case Kind::Exposed:
          case Kind::Concealed: {
            const bool concealed = kind == Kind::Concealed;
            const int fourth = concealed ? newest : kClaimed;
            EXPECT_EQ(mj::LastTileImage, fourth);
            for (int j = 2; j <= 4; ++j) {
              const int picture = concealed || (!watch && j == kMarked[s]) ? back : set + 10;
              ExpectTile(rec.Slot[j].image, g.meld[j - 2], g.w, g.h, picture, "meld tile");
            }
            ExpectTile(fourth, g.fourth, g.w, g.h, concealed ? back : set + 10, "fourth tile");
            break;
          }
          case Kind::OnPeng:
            // The added tile is the one that ended the row after the peng.
            ExpectTile(thirdFront, g.onPeng, g.w, g.h, set + 33, "added tile");
            break;
          case Kind::Red:
          case Kind::Wild:
            if (watch) {
              ExpectTile(newest, kind == Kind::Red ? g.red0 : g.wild0, g.w, g.h, kind == Kind::Red ? set + 4 : set + 17,
                         "set-aside tile");
              EXPECT_EQ(rec.RedDragonSetAside, kind == Kind::Red ? 1 : 0);
              EXPECT_EQ(rec.WildSetAside, kind == Kind::Wild ? 1 : 0);
              if (s != 2) {
                EXPECT_EQ(mj::SetAsideImages(s, kind == Kind::Red ? 0 : 4), newest);
              }
            } else {
              // No peng to join: it is only made visible where it lies.
              ExpectTile(newest, {1000 + 7 * 17, 2000 + 11 * 17}, g.w, g.h, set + 7, "one-tile gang");
            }
            if (kind == Kind::Red) {
              EXPECT_EQ(rec.Slot[0].image, newest) << "the first red dragon is kept in slot 0";
            }
            break;
        }

        // Front and back: the left seat's tiles lie over the ones before them
        // and the right seat's under them; the top seat's order is left alone
        // but for a gang's fourth tile and a one-tile gang, which come to the
        // front. The concealed tiles end the left seat's stack in slot order
        // and begin the right seat's.
        const std::vector<int> up = Concealed(s), down = Concealed(s, false);
        std::vector<int> front, backs;
        auto join = [](std::vector<int> a, const std::vector<int>& b) {
          a.insert(a.end(), b.begin(), b.end());
          return a;
        };
        const int fourth = kind == Kind::Concealed ? newest : kClaimed;
        switch (kind) {
          case Kind::Chi:
          case Kind::Peng:
            if (s == 1) front = join({m2, m3, m4}, up);
            if (s == 3) backs = join(down, {m4, m3, m2});
            break;
          case Kind::Exposed:
          case Kind::Concealed:
            if (s == 1) front = join({m2, m3, m4, fourth}, up);
            if (s == 2) front = {fourth};
            if (s == 3) {
              front = {fourth};
              backs = join(down, {m4, m3, m2});
            }
            break;
          case Kind::OnPeng:
            if (s == 1) front = join({thirdFront}, up);
            if (s == 2) front = {thirdFront};
            if (s == 3) {
              front = {thirdFront};
              backs = down;
            }
            break;
          case Kind::Red:
          case Kind::Wild:
            if (s == 1 && watch && kind == Kind::Red) front = join(up, {newest});  // the stack is put back on top
            if (s == 1 && watch && kind == Kind::Wild) {
              front = up;
              backs = {newest};  // the wildcard stack leans under the hand
            }
            if (s == 1 && !watch) front = join({newest}, up);
            if (s == 2) front = {newest};
            if (s == 3) {
              front = {newest};
              backs = down;
            }
            break;
        }
        ExpectStacking(before, front, backs);
      }
}

// The side seats' set-aside stacks lean over each other: after a one-tile
// gang the left seat's wildcard stack comes forward from its second tile,
// its red dragons go under slot 1's tile and come forward again from where
// the wildcard stack ends; the spectator's right seat brings both stacks to
// the front, wildcards first.
TEST_F(OtherSeatMeldsTest, TheSetAsideStacksAfterAOneTileGang) {
  struct Case {
    const char* what;
    bool watch;
    int s, tile;
    int reds, wilds;               // set aside before, images 110.. (reds) and 113.. (wilds)
    std::vector<int> front, back;  // from back to front; -1 the new tile, -2 the concealed tiles
  };
  const Case cases[] = {
      {"player, left seat", false, 1, Tiao(9), 3, 2, {-1, -2, 114, 112}, {111, 110, 115}},
      {"watch, left seat", true, 1, Tiao(9), 3, 2, {-2, 114, -1}, {112, 111, 110, 115}},
      {"watch, right seat", true, 3, kRed, 2, 1, {112, 110, 111, -1}, {-2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenTable(1.0f, c.watch);
    GiveHand(c.s, 14);
    mj::SeatRec& rec = mj::SeatRecord[c.s];
    for (int k = 0; k < c.reds; ++k) mj::SetAsideImages(c.s, k) = 110 + k;
    for (int k = 0; k < c.wilds; ++k) mj::SetAsideImages(c.s, 4 + k) = 110 + c.reds + k;
    rec.RedDragonSetAside = c.reds;
    rec.WildSetAside = c.wilds;
    rec.Slot[0].image = 110;
    rec.Slot[1].image = 115;
    const int newest = rec.Slot[17].image;
    const std::vector<int> before = Order();
    Operation(c.watch, 64, c.s, 0, 0, c.tile);
    auto expand = [&](const std::vector<int>& roles) {
      std::vector<int> out;
      for (int r : roles) {
        if (r == -1) out.push_back(newest);
        if (r >= 0) out.push_back(r);
        if (r != -2) continue;
        const std::vector<int> hand = Concealed(c.s, c.s == 1);
        out.insert(out.end(), hand.begin(), hand.end());
      }
      return out;
    };
    ExpectStacking(before, expand(c.front), expand(c.back));
  }
}

// The balloon that announces another seat's claim, with its word inside:
// the left and right seats' at 8 and 936 design pixels across, 280 down; the
// top seat's at four fifths of its face picture (here 85 x 90 at 350, 15),
// which a seated player sees 60 left and 65 lower. Balloon and word come to
// the front, the word last.
TEST_F(OtherSeatMeldsTest, TheAnnouncementBalloonBesideEachOtherSeatInBothModes) {
  struct Case {
    float scale;
    bool watch;
    int s;
    Pt balloon, word;
  };
  const Case cases[] = {
      {1.0f, false, 1, {8, 280}, {21.77, 299.44}},
      {1.0f, false, 2, {358, 152}, {371.77, 171.44}},
      {1.0f, false, 3, {936, 280}, {949.77, 299.44}},
      {1.0f, true, 1, {8, 280}, {21.77, 299.44}},
      {1.0f, true, 2, {418, 87}, {431.77, 106.44}},
      {1.0f, true, 3, {936, 280}, {949.77, 299.44}},
      {0.78125f, false, 1, {6.25, 218.75}, {20.02, 238.19}},
      {0.78125f, false, 2, {279.6875, 118.75}, {293.4575, 138.19}},
      {0.78125f, false, 3, {731.25, 218.75}, {745.02, 238.19}},
      {0.78125f, true, 1, {6.25, 218.75}, {20.02, 238.19}},
      {0.78125f, true, 2, {326.5625, 67.96875}, {340.3325, 87.40875}},
      {0.78125f, true, 3, {731.25, 218.75}, {745.02, 238.19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.watch ? "watch " : "player ") << "seat " << c.s << " at " << c.scale);
    OpenTable(c.scale, c.watch);
    form->Tou[2].Move(350 * c.scale, 15 * c.scale, 85 * c.scale, 90 * c.scale);
    for (int i = 0; i <= 2; ++i) form->Speak[i].SetVisible(i != c.s - 1);  // the others go
    mj::TableStateLoaded = -1;  // a spectator's table announces once it is loaded
    GiveHand(c.s, 13);
    Discarded(Tong(7), (c.s + 1) % 4);
    const plat::Image& balloon = form->Speak[c.s - 1];
    // What the table shows while the claim is announced: a spectator's
    // balloon is up during the pause only.
    Pt b{}, w{};
    bool shown = false, wordShown = false, othersShown = true, inFront = false;
    auto look = [&] {
      b = {balloon.Left(), balloon.Top()};
      w = {form->Words.Left(), form->Words.Top()};
      shown = balloon.Visible();
      wordShown = form->Words.Visible();
      othersShown = false;
      for (int i = 0; i <= 2; ++i)
        if (i != c.s - 1 && form->Speak[i].Visible()) othersShown = true;
      // In front of everything but the meld tiles laid after it.
      const auto& z = form->Pic1.ZList();
      const auto at = std::find(z.begin(), z.end(), &balloon);
      inFront = at != z.end() && at + 1 != z.end() && *(at + 1) == &form->Words;
      for (auto it = at + 2; inFront && it < z.end(); ++it) {
        bool tile = false;
        for (int i = 0; i <= 135; ++i) tile = tile || *it == &form->MJ_Image[i];
        inFront = tile;
      }
    };
    plat::SetRepaintHook(look);
    Operation(c.watch, 8, c.s, Tong(7), Tong(7), Tong(7));
    plat::SetRepaintHook(nullptr);
    if (!c.watch) look();
    EXPECT_NEAR(b.x, c.balloon.x, 1e-9);
    EXPECT_NEAR(b.y, c.balloon.y, 1e-9);
    EXPECT_NEAR(w.x, c.word.x, 1e-9);
    EXPECT_NEAR(w.y, c.word.y, 1e-9);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(wordShown);
    EXPECT_TRUE(inFront) << "the balloon, then its word, in front";
    if (!c.watch) {
      EXPECT_FALSE(othersShown) << "the other seats' balloons are hidden";
    }
  }
}

}  // namespace
