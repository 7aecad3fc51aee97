// The set-up shows on virtual time (dice, wall shuffle, seat-wind draw,
// compass) and the wall tail's layout at the hand start and after
// replacement draws.
#include "table/hand_setup.h"

#include <algorithm>
#include <vector>

#include "data/gang_records.h"
#include "data/seat_record.h"
#include "data/sound_options.h"
#include "data/table_geometry_state.h"
#include "platform/event_loop.h"
#include "support/seating_fixture.h"
#include "table/wall_layout.h"
#include "window/sound_engine.h"

namespace {

// Fixture with an open table and working sound, where a FunctionSounds of -1 means on. Tests steer
// the shows through AnimationRandom and observe them through posted callbacks, the repaint hook
// and the recorded sound calls.
class HandSetupTest : public testsupport::SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
    mj::InitSoundPaths();
    mj::InitSound(*form);
    mj::FunctionSounds = -1;
  }
  void TearDown() override {
    // The tests install lambdas that refer to their own local variables, so the global must be
    // emptied before another test can call it.
    mj::AnimationRandom = nullptr;
    SeatingFixture::TearDown();
  }
  // Matches on part of the path, so callers need not know the sound folder.
  int SoundsPlayed(const std::string& file) const {
    return static_cast<int>(std::count_if(sound.calls.begin(), sound.calls.end(), [&](const auto& c) {
      return c.what == "play" && c.path.find(file) != std::string::npos;
    }));
  }
};

TEST_F(HandSetupTest, DiceRollTheRollingPicturesThenShowTheFacesWithZeroAsOne) {
  struct Case {
    double first;  // the random number that sets the number of rolls
    int rolls;
  };
  // The two values probe the ends of the range: 0.0 gives 21 rolls, and 0.99 gives 25, as 21 +
  // int(5 * 0.99) does.
  for (const Case c : {Case{0.0, 21}, Case{0.99, 25}}) {
    // n, then two pictures per roll that alternate so that every roll shows.
    int draws = 0;
    // Draw 0 sets the number of rolls. Draws 1 and 2 then return 0.05, draws 3 and 4 return 0.95,
    // draws 5 and 6 return 0.05 again, so both dice match within a roll and neighbouring rolls
    // differ. Without that alternation two equal rolls in a row would be counted as one.
    mj::AnimationRandom = [&] {
      const int k = draws++;
      if (k == 0) return c.first;
      return ((k - 1) / 2) % 2 == 0 ? 0.05 : 0.95;  // rolling pictures 6 and 15
    };
    // Rolls are seen in the waits between them; each blocking pause shows
    // what was drawn before it.
    std::vector<std::string> seen;
    std::vector<std::pair<std::string, std::string>> paused;
    const int64_t t0 = loop.NowMs();
    // One callback per virtual millisecond samples the first die during the rolling.
    for (int ms = 0; ms < 200; ++ms)
      loop.Post(
          [&, ms] {
            const std::string p = PictureOf(form->Sai_Image[0]);
            // A callback that came due during a blocking pause runs late and fails the clock test,
            // so the final face is not taken for a roll. Comparing with the last entry merges
            // repeated samples of the same roll.
            if (loop.NowMs() == t0 + ms && form->Sai_Image[0].Visible() && (seen.empty() || seen.back() != p))
              seen.push_back(p);
          },
          ms);
    // Records both dice together at each blocking pause, giving one pair per throw.
    plat::SetRepaintHook([&] { paused.push_back({PictureOf(form->Sai_Image[0]), PictureOf(form->Sai_Image[1])}); });
    sound.calls.clear();
    plat::FixedArray<plat::Int16, 0, 3> dice;
    const int given[] = {0, 3, 5, 0};
    for (int i = 0; i <= 3; ++i) dice[i] = given[i];
    mj::ThrowDice(dice);
    // The hook refers to the local vector paused, so it is removed before that goes out of scope.
    plat::SetRepaintHook(nullptr);
    // ThrowDice changes the caller's array in place: each zero becomes 1, and the other values
    // stay.
    EXPECT_EQ((std::vector<int>{dice[0], dice[1], dice[2], dice[3]}), (std::vector<int>{1, 3, 5, 1}));
    ASSERT_EQ(static_cast<int>(seen.size()), c.rolls) << "rolls of the first throw";
    for (const std::string& p : seen) EXPECT_TRUE(p == Gif(mj::DiceGifIds[6]) || p == Gif(mj::DiceGifIds[15])) << p;
    using Faces = std::vector<std::pair<std::string, std::string>>;
    // Face n uses DiceGifIds[n - 1], so the throw of 1 and 3 shows entries 0 and 2.
    EXPECT_EQ(paused, (Faces{{Gif(mj::DiceGifIds[0]), Gif(mj::DiceGifIds[2])},
                             {Gif(mj::DiceGifIds[4]), Gif(mj::DiceGifIds[0])}}))
        << "faces 1, 3 then 5, 1";
    EXPECT_FALSE(form->Sai_Image[0].Visible());
    EXPECT_FALSE(form->Sai_Image[1].Visible());
    EXPECT_EQ(form->Sai_Image[1].Left(), 560);
    EXPECT_EQ(form->Sai_Image[1].Top(), 344);
    EXPECT_EQ(SoundsPlayed("zhise.wav"), 1);
  }
}

TEST_F(HandSetupTest, TheShuffleBuildsEveryStackWithItsSidesBackAndClearsTheGangTables) {
  for (bool soundsOn : {true, false}) {
    mj::FunctionSounds = soundsOn ? -1 : 0;
    sound.calls.clear();
    // Everything the shuffle must set is first given a wrong value: hidden tiles, tables full of 7
    // and non-zero counters. A step that was skipped would then show up.
    for (int i = 0; i <= 135; ++i) form->MJ_Image[i].SetVisible(false);
    mj::GangRecord.Fill(7);
    mj::GangInGangRecord.Fill(7);
    mj::GangPayRecord.Fill(7);
    mj::AddedGangRecord.Fill(7);
    mj::DrawnHand = -1;
    mj::SingleDrawCount = 3;
    mj::ExtraTileCount = 2;
    const int64_t t0 = loop.NowMs();
    mj::ShowWallShuffle();
    EXPECT_GE(loop.NowMs() - t0, 16 * 10) << "sixteen waits";
    for (int i = 0; i <= 135; ++i) {
      EXPECT_TRUE(form->MJ_Image[i].Visible()) << i;
      // Each side has 34 images and its own set of 36 pictures, with the back at offset 8. Image
      // 33 therefore uses entry 8, image 34 uses entry 44 and image 135 uses entry 116.
      EXPECT_EQ(PictureOf(form->MJ_Image[i]), Gif(mj::TileGifIds[36 * (i / 34) + 8])) << i;
    }
    for (int s = 0; s <= 3; ++s) {
      for (int i = 0; i <= 26; ++i) EXPECT_EQ(mj::GangRecord(s, i), 0);
      for (int i = 0; i <= 17; ++i) EXPECT_EQ(mj::GangPayRecord(s, i), 0);
      for (int i = 0; i <= 12; ++i) EXPECT_EQ(mj::GangInGangRecord(s, i) + mj::AddedGangRecord(s, i), 0);
    }
    EXPECT_EQ(mj::DrawnHand, 0);
    EXPECT_EQ(mj::SingleDrawCount, 0);
    EXPECT_EQ(mj::ExtraTileCount, 0);
    EXPECT_EQ(SoundsPlayed("xipai.wav"), soundsOn ? 1 : 0);
    if (!soundsOn) {
      // With sounds off the engine must not be touched at all, which is stricter than finding no
      // play call.
      EXPECT_TRUE(sound.calls.empty());
    }
  }
}

TEST_F(HandSetupTest, TheWindDrawTurnsOneBackIntoTheOwnWindAndTheCompassFollowsTheOwnSeat) {
  mj::UnitSizeX[0] = 36;
  mj::UnitSizeY[0] = 50;
  for (int w = 0; w <= 3; ++w) {
    // The chosen place differs from the wind number, so a draw that used the wind as its position
    // would fail.
    const int k = (w + 1) % 4;
    // Aims at the middle of the k-th quarter, away from rounding edges: k = 2 gives 0.625, and 4 *
    // 0.625 truncates to 2.
    mj::AnimationRandom = [k] { return (k + 0.5) / 4; };
    // What each of the two blocking pauses shows of images 0-3.
    std::vector<std::vector<std::string>> paused;
    plat::SetRepaintHook([&] {
      std::vector<std::string> shown;
      // A hidden image is recorded as an empty string, so the comparison checks visibility and
      // picture together.
      for (int i = 0; i <= 3; ++i) shown.push_back(form->MJ_Image[i].Visible() ? PictureOf(form->MJ_Image[i]) : "");
      paused.push_back(shown);
    });
    const int64_t t0 = loop.NowMs();
    mj::ShowSeatWindDraw(w);
    plat::SetRepaintHook(nullptr);
    EXPECT_EQ(loop.NowMs() - t0, 1000) << "two blocking half seconds";
    std::vector<std::string> backs(4, Gif(mj::TileGifIds[7]));
    std::vector<std::string> drawn = backs;
    // The wind faces lie in falling order, from entry 147 for wind 0 down to entry 144 for wind 3.
    drawn[k] = Gif(mj::TileGifIds[147 - w]);
    EXPECT_EQ(paused, (std::vector<std::vector<std::string>>{backs, drawn})) << w;
    EXPECT_EQ(PictureOf(form->MJ_Image[k]), Gif(mj::TileGifIds[147 - w])) << w;
    EXPECT_EQ(mj::TileGifIds[147 - w], 348 - w);
    for (int i = 0; i <= 3; ++i) {
      EXPECT_FALSE(form->MJ_Image[i].Visible());
      // Four tiles of width 36 are centred on x = 512, giving lefts of 440, 476, 512 and 548.
      // Their bottom edge lies at y = 384.
      EXPECT_EQ(form->MJ_Image[i].Left(), 512 - 72 + 36 * i);
      EXPECT_EQ(form->MJ_Image[i].Top(), 384 - 50);
      if (i != k) {
        EXPECT_EQ(PictureOf(form->MJ_Image[i]), Gif(mj::TileGifIds[7]));
      }
    }
  }
  EXPECT_EQ(SoundsPlayed("qupai.wav"), 4);

  const std::pair<int, int> compass[] = {{8, 129}, {4, 128}, {2, 127}, {1, 126}, {0, 126}};
  for (auto& [code, id] : compass) {
    mj::SeatRecord[0].SeatCode = code;
    form->ZhiNan.SetVisible(false);
    mj::ShowCompass();
    EXPECT_EQ(PictureOf(form->ZhiNan), Gif(id)) << code;
    EXPECT_TRUE(form->ZhiNan.Visible());
  }
  // The last case stored 0, so reading 1 here shows that ShowCompass writes its fallback back into
  // the record as well as drawing it.
  EXPECT_EQ(mj::SeatRecord[0].SeatCode, 1) << "an unknown own seat counts as north";
}

// Fixture for RelayWallTail. All 136 images start at the origin with size 10 by 20, so an image's
// position afterwards is exactly the shift it received.
class WallLayoutTest : public testsupport::SeatingFixture {
 protected:
  void SetUp() override {
    SeatingFixture::SetUp();
    Open();
    for (int i = 0; i <= 135; ++i) form->MJ_Image[i].Move(0, 0, 10, 20);
  }
  // Images displaced since SetUp, in increasing order.
  std::vector<int> Moved() const {
    std::vector<int> out;
    for (int i = 0; i <= 135; ++i)
      if (form->MJ_Image[i].Left() != 0 || form->MJ_Image[i].Top() != 0) out.push_back(i);
    return out;
  }
  static std::vector<int> Range(int lo, int hi) {
    std::vector<int> out;
    for (int i = lo; i <= hi; ++i) out.push_back(i);
    return out;
  }
  // Derives the tail and both marks from the head on the ring of 136 images. Adding 125 is the
  // same as going back 11, so the stretch from mark B to mark A has 12 images: head 110 gives tail
  // 108 and marks 109 and 98.
  void HandStart(int head) {
    mj::WallHead = head;
    mj::WallTail = (head + 134) % 136;
    mj::WallTailMarkA = (head + 135) % 136;
    mj::WallTailMarkB = (mj::WallTailMarkA + 125) % 136;
    mj::RelayWallTail(mj::WallTailMarkA, mj::WallTailMarkB, true);
  }
  // Position in the stacking list, where a larger number is nearer the front.
  long ZOf(int image) const {
    const auto& z = form->Pic1.ZList();
    return std::find(z.begin(), z.end(), &form->MJ_Image[image]) - z.begin();
  }
};

TEST_F(WallLayoutTest, TheTailIsLaidApartAtTheHandStartAndAfterEachReplacementDraw) {
  HandStart(110);  // marks 109 and 98: the top wall's end and the right wall's start
  EXPECT_EQ(Moved(), Range(98, 109));
  // The stretch crosses a corner: 98 to 101 belong to the top wall and 102 to 109 to the right
  // wall, and each part moves in its own direction.
  EXPECT_EQ(form->MJ_Image[98].Left(), 5) << "top wall: half a width along";
  EXPECT_EQ(form->MJ_Image[102].Left(), 8);
  EXPECT_EQ(form->MJ_Image[102].Top(), 15) << "right wall: along its slant";

  // First replacement draw takes 108: the tail is the odd 109, marks 108 and 96.
  mj::WallTail = 109;
  mj::WallTailMarkA = 108;
  mj::WallTailMarkB = 96;
  // With false as the last argument just the images new to the stretch move, here 96 and 97. A
  // second shift would put image 100 at 10 instead of 5.
  mj::RelayWallTail(mj::WallTailMarkA, mj::WallTailMarkB, false);
  EXPECT_EQ(Moved(), Range(96, 109));
  EXPECT_EQ(form->MJ_Image[100].Left(), 5) << "moved once only";
  EXPECT_EQ(ZOf(109), static_cast<long>(form->Pic1.ZList().size()) - 1) << "the lone lower tile on top";

  // Second takes 109: tail 106, marks 107 and 94.
  mj::WallTail = 106;
  mj::WallTailMarkA = 107;
  mj::WallTailMarkB = 94;
  mj::RelayWallTail(mj::WallTailMarkA, mj::WallTailMarkB, false);
  EXPECT_EQ(Moved(), Range(94, 109));
  EXPECT_EQ(form->MJ_Image[96].Left(), 5);
}

TEST_F(WallLayoutTest, AStretchCrossingFromTheRightWallToTheBottomWallMovesBothParts) {
  HandStart(4);  // marks 3 and 128
  // The stretch wraps past 135 to 0. The low numbers come first here because Moved scans upwards.
  std::vector<int> expected = Range(0, 3);
  for (int i : Range(128, 135)) expected.push_back(i);
  EXPECT_EQ(Moved(), expected);
  EXPECT_EQ(form->MJ_Image[0].Left(), -8) << "bottom wall: 0.8 of a width back";
  EXPECT_EQ(form->MJ_Image[135].Top(), 15);
}

TEST_F(WallLayoutTest, TheLeftWallBringsItsUpperTilesBelowTheStretchToTheFrontDownToTheHead) {
  struct Case {
    int head;
    std::vector<int> frontmost;  // back to front, the last images fronted
  };
  // Stretch 46..57; the head at 60 lies above it (limit 34), at 40 below it.
  const Case cases[] = {{60, {44, 42, 40, 38, 36, 34}}, {40, {44, 42, 40}}};
  for (const Case& c : cases) {
    mj::WallHead = c.head;
    mj::WallTail = 56;
    mj::RelayWallTail(57, 46, true);
    const auto& z = form->Pic1.ZList();
    const std::size_t n = c.frontmost.size();
    for (std::size_t k = 0; k < n; ++k)
      EXPECT_EQ(z[z.size() - n + k], &form->MJ_Image[c.frontmost[k]]) << "head " << c.head << " place " << k;
    // Before them the stretch's upper tiles, above its lower ones.
    EXPECT_GT(ZOf(46), ZOf(57));
    EXPECT_GT(ZOf(56), ZOf(47));
  }
}

}  // namespace
