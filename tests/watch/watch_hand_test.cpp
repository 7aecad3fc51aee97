// A whole hand as a spectator sees it, frame by frame through the dispatcher
// on virtual time: the hand header, the four players, the hand start, the
// deal and draws, discards, a peng, a chi, an exposed gang with its tail draw,
// a hu and the results. After every frame no tile image is in two places,
// every pile holds its seat's discards less the claimed ones, the slot counts
// agree with the frames, the wild tile is the header's and nothing was sent.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "data/hand_results.h"
#include "data/message_codes.h"
#include "data/send_queue.h"
#include "watch/watch_fixture.h"

namespace {

using namespace testsupport;

class WatchHandTest : public WatchFixture {
 protected:
  void Frame(int code, int seat, int v0 = 0, int v1 = 0, int v2 = 0, int v3 = 0) {
    mj::MessageFrame f;
    f.Fill(0);
    f[3] = static_cast<uint8_t>(code);
    f[6] = static_cast<uint8_t>(seat);
    const int v[4] = {v0, v1, v2, v3};
    for (int k = 0; k < 4; ++k) f[9 + 2 * k] = static_cast<uint8_t>(v[k]);
    Dispatch(f);
    ++frames;
  }
  int R(int seat) const { return mj::RelativeSeat(static_cast<uint8_t>(seat)); }

  // The test's own account of the hand, kept from the frames alone.
  void Discard(int seat, int tile) {
    Frame(mj::MSG_DISCARD, seat, 0, 0, 0, tile);
    pile[R(seat)].push_back(mj::LastTileImage);
    --held[R(seat)];
    Check();
  }
  void Draw(int seat, int tile = 0) {
    Frame(mj::MSG_DRAW, seat, 0, 0, 0, tile);
    ++held[R(seat)];
    Check();
  }
  void Deal(int seat, const int* t) {
    Frame(mj::MSG_DEAL, seat, t[0], t[1], t[2], t[3]);
    held[R(seat)] += 4;
    Check();
  }
  void Claim(int op, int seat, int a, int b, int c) {
    const int from = mj::LastDiscardSeat;
    const int claimed = mj::LastTileImage;
    Frame(mj::MSG_OPERATION, seat, op, a, b, c);
    ASSERT_FALSE(pile[from].empty());
    EXPECT_EQ(pile[from].back(), claimed);
    pile[from].pop_back();
    held[R(seat)] -= op == 16 ? 3 : 2;
    ++melds[R(seat)];
    if (op == 16) fourths.push_back({claimed, R(seat)});
    Check();
  }

  void Check() {
    SCOPED_TRACE(testing::Message() << "after frame " << frames);
    std::map<int, std::string> where;
    struct Laid {
      double left, top, right, bottom;
      std::string what;
    };
    std::vector<Laid> laid;
    // Laid tiles (piles and melds) never lie on one another: neighbours in a
    // row may share their edges (a side seat's lying tiles up to half their
    // height), never more than half a tile. The side seats' standing rows
    // overlap by design, and a right-seat tail tile stands on the place of the
    // tile before it. A gang's fourth tile is raised onto its own meld, so only
    // the other laid tiles count for it.
    auto put = [&](int image, const std::string& what, bool isLaid, const std::string& ownMeld = "") {
      ASSERT_GE(image, 0) << what;
      const auto [it, fresh] = where.emplace(image, what);
      EXPECT_TRUE(fresh) << "image " << image << " is both " << it->second << " and " << what;
      if (!isLaid) return;
      const plat::Image& i = Img(image);
      const Laid r{i.Left(), i.Top(), i.Left() + i.Width(), i.Top() + i.Height(), what};
      EXPECT_GT(i.Width(), 0) << what;
      EXPECT_GT(i.Height(), 0) << what;
      for (const Laid& o : laid) {
        if (!ownMeld.empty() && o.what.rfind(ownMeld, 0) == 0) continue;
        const double w = std::min(r.right, o.right) - std::max(r.left, o.left);
        const double h = std::min(r.bottom, o.bottom) - std::max(r.top, o.top);
        const double smaller =
            std::min((r.right - r.left) * (r.bottom - r.top), (o.right - o.left) * (o.bottom - o.top));
        EXPECT_FALSE(w > 0 && h > 0 && w * h > smaller / 2)
            << what << " lies on " << o.what << " (" << w << " x " << h << " pixels shared)";
      }
      laid.push_back(r);
    };
    for (int r = 0; r <= 3; ++r) {
      const mj::SeatRec& s = mj::SeatRecord[r];
      EXPECT_EQ(s.ConcealedCount, held[r]) << "seat " << r;
      EXPECT_EQ(s.FirstConcealed, 4 + 3 * melds[r]) << "seat " << r;
      EXPECT_EQ(s.MeldEnd, (r == 0 ? 3 : 4) + 3 * melds[r]) << "seat " << r;
      EXPECT_LE(s.FirstConcealed + s.ConcealedCount, 18);
      for (int k = s.FirstConcealed; k < s.FirstConcealed + s.ConcealedCount; ++k)
        put(s.Slot[k].image, "seat " + std::to_string(r) + " hand slot " + std::to_string(k), false);
      for (int k = s.MeldEnd - 3 * melds[r] - 2; k <= s.MeldEnd - 3; ++k)
        put(s.Slot[k].image, "seat " + std::to_string(r) + " meld slot " + std::to_string(k), true);
      for (const auto& [image, seat] : fourths)
        if (seat == r)
          put(image, "a gang's fourth tile of seat " + std::to_string(r), true, "seat " + std::to_string(r) + " meld");
      for (std::size_t n = 0; n < pile[r].size(); ++n)
        put(pile[r][n], "seat " + std::to_string(r) + " pile tile " + std::to_string(n), true);
    }
    EXPECT_EQ(mj::RightDiscardCount, static_cast<int>(pile[3].size()));
    EXPECT_EQ(mj::WildTile, kWild);
    EXPECT_EQ(mj::SendWaitingBytes(), 0) << "a spectator requests nothing";
  }

  static constexpr int kWild = 0x84;  // 4筒
  int frames = 0;
  int held[4] = {0, 0, 0, 0};
  int melds[4] = {0, 0, 0, 0};
  std::vector<int> pile[4];
  std::vector<std::pair<int, int>> fourths;  // (image, seat)
};

TEST_F(WatchHandTest, AWholeHandKeepsEveryTileInOnePlace) {
  OpenWatch();
  for (int r = 0; r <= 3; ++r) mj::SeatRecord[r].SeatCode = 0;
  mj::PlayerInfo[0].UserId = 5002;
  mj::TableStateLoaded = -1;  // previews and announcements pause as on a loaded table
  // Header, then the four players: the followed one is east and deals.
  mj::MessageFrame header;
  header.Fill(0);
  header[3] = mj::MSG_HAND_HEADER;
  header[6] = kEast;
  header[9] = 7;
  header[11] = 5;
  header[13] = kWild;
  Dispatch(header);
  Dispatch(InfoFrame({kSouth, 5001, "S", "s"}));
  Dispatch(InfoFrame({kEast, 5002, "E", "e"}));
  Dispatch(InfoFrame({kWest, 5003, "W", "w"}));
  Dispatch(InfoFrame({kNorth, 5004, "N", "n"}));
  ASSERT_EQ(mj::SeatRecord[0].SeatCode, kEast);
  EXPECT_EQ(mj::SeatRecord[0].Dealer, -1);
  EXPECT_EQ(mj::WallHead, 92);
  Frame(mj::MSG_HAND_START, kEast, 3, 4, 2, 5);
  Check();
  const int head = mj::WallHead;

  const int east[13] = {Wan(1), Wan(2), Wan(3),  Wan(4),  Wan(5),  Wan(6), Wan(7),
                        Wan(8), Wan(9), Tiao(1), Tiao(2), Tiao(3), Tiao(4)};
  for (int round = 0; round < 3; ++round)
    for (int r = 0; r <= 3; ++r) {
      const int* t = r == 0 ? east + 4 * round : east;
      Deal(kSeatCode[r], t);
    }
  for (int r = 0; r <= 3; ++r) Draw(kSeatCode[r], r == 0 ? east[12] : Tong(9));
  Draw(kEast, Tiao(5));
  EXPECT_EQ(mj::WallHead, (head + 53) % 136);

  const int64_t before = loop.blockedMs();
  Discard(kEast, Tiao(5));
  EXPECT_EQ(loop.blockedMs() - before, 1000) << "the preview's second";
  Claim(8, kSouth, Tiao(5), Tiao(5), Tiao(5));  // the left seat pengs the followed seat's discard
  Discard(kSouth, Wan(9));
  Draw(kWest);
  Discard(kWest, Wind(1));
  Draw(kNorth);
  Discard(kNorth, Tiao(5));
  Claim(4, kEast, Tiao(3), Tiao(4), Tiao(5));  // the followed seat chis from the right seat
  Discard(kEast, Wan(1));
  Draw(kSouth);
  Discard(kSouth, Wind(2));
  Draw(kWest);
  Discard(kWest, Tiao(8));
  const int tail = mj::WallTail;
  Claim(16, kNorth, Tiao(8), Tiao(8), Tiao(8));  // an exposed gang: the next draw comes from the tail
  Draw(kNorth);
  EXPECT_EQ(mj::SeatRecord[3].Slot[mj::SeatRecord[3].FirstConcealed + held[3] - 1].image, tail);
  Discard(kNorth, Wind(3));
  Draw(kEast, Wan(9));
  Discard(kEast, Wan(2));
  Frame(mj::MSG_OPERATION, kSouth, 128, 0, 0, 0);
  Check();
  EXPECT_EQ(mj::Winner, 1);
  for (int r = 0; r <= 3; ++r) {
    Frame(mj::MSG_HAND_RESULT, kSeatCode[r]);
    Check();
  }

  // The followed hand still holds exactly the codes it was dealt and drew, less
  // what it played.
  std::multiset<int> codes;
  const mj::SeatRec& own = mj::SeatRecord[0];
  for (int k = own.FirstConcealed; k < own.FirstConcealed + own.ConcealedCount; ++k) codes.insert(own.Slot[k].tile);
  EXPECT_EQ(codes,
            (std::multiset<int>{Wan(3), Wan(4), Wan(5), Wan(6), Wan(7), Wan(8), Wan(9), Wan(9), Tiao(1), Tiao(2)}));
}

}  // namespace
