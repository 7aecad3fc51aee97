// Clearing the table: the four walls at both window scales with their stacking
// order, the seats' origins, and what is hidden, emptied or kept.
#include "table/table_geometry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/tile_flow_state.h"
#include "data/wealth_state.h"
#include "support/fake_pictures.h"
#include "support/table_client_fixture.h"
#include "table/picture_resources.h"
#include "window/main_form.h"
#include "window/talk_form.h"

namespace {

struct Rect {
  double l, t, w, h;
  bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.l << ", " << r.t << ", " << r.w << " x " << r.h << ")";
}

class TableGeometryTest : public testsupport::TableClientFixture {
 protected:
  // The window with the array elements its start-up layout loads, every
  // tile image brought to the top in order, then image 0.
  void Open(float scale) {
    mj::ScaleX = mj::ScaleY = scale;
    form = std::make_unique<mj::TableWindow>();
    for (int i = 1; i <= 135; ++i) form->MJ_Image.Load(i).ZOrder(0);
    form->MJ_Image[0].ZOrder(0);
    for (int i = 1; i <= 4; ++i) form->Operation.Load(i);
  }
  Rect RectOf(int image) const {
    const plat::Image& m = form->MJ_Image[image];
    return {m.Left(), m.Top(), m.Width(), m.Height()};
  }
  // Position in the table area's stacking order, larger is nearer the front.
  long ZOf(const plat::Control& c) const {
    const auto& z = form->Pic1.ZList();
    auto it = std::find(z.begin(), z.end(), &c);
    EXPECT_NE(it, z.end()) << c.Name();
    return it - z.begin();
  }
  long ZOf(int image) const { return ZOf(form->MJ_Image[image]); }
};

TEST_F(TableGeometryTest, WallTilesAndSeatOriginsAtBothScales) {
  struct Tile {
    int image;
    Rect rect;
  };
  struct Origin {
    int hx, hy, px, py;
  };
  struct Case {
    float scale;
    int unitX[4], unitY[4];
    std::vector<Tile> tiles;
    Origin origins[4];
  };
  const Case cases[] = {
      {1.0f,
       {36, 48, 30, 48},
       {50, 35, 36, 35},
       {
           {0, {809, 476, 36, 50}},   // bottom wall, stack 0, upper
           {1, {809, 498, 36, 50}},   // ... its lower tile
           {32, {233, 476, 36, 50}},  // bottom wall, stack 16
           {33, {233, 498, 36, 50}},
           {34, {164, 476, 48, 35}},  // left wall, stack 0
           {35, {164, 496, 48, 35}},
           {66, {228, 236, 48, 35}},  // left wall, stack 16
           {67, {228, 256, 48, 35}},
           {68, {236, 192, 30, 36}},  // top wall, stack 0
           {69, {236, 208, 30, 36}},
           {100, {716, 192, 30, 36}},  // top wall, stack 16
           {101, {716, 208, 30, 36}},
           {102, {748, 192, 48, 35}},  // right wall, stack 0
           {103, {748, 212, 48, 35}},
           {134, {812, 432, 48, 35}},  // right wall, stack 16
           {135, {812, 452, 48, 35}},
       },
       {{19, 564, 358, 438}, {163, 192, 287, 238}, {842, 122, 635, 238}, {942, 560, 758, 438}}},
      {0.78125f,
       {28, 38, 23, 38},  // 48 x 0.78125 = 37.5 rounds to 38
       {39, 27, 28, 27},
       {
           {0, {632.03125, 371.875, 28, 39}},
           {1, {632.03125, 389.0625, 28, 39}},
           {32, {184.03125, 371.875, 28, 39}},
           {35, {128.125, 387.5, 38, 27}},
           {66, {178.125, 184.375, 38, 27}},
           {68, {184.375, 150, 23, 28}},
           {101, {552.375, 162.5, 23, 28}},
           {102, {584.375, 150, 38, 27}},
           {134, {634.375, 337.5, 38, 27}},
           {135, {634.375, 353.125, 38, 27}},
       },
       // 560 x 0.78125 = 437.5 rounds to 438
       {{15, 441, 280, 342}, {127, 150, 224, 186}, {658, 95, 496, 186}, {736, 438, 592, 342}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("scale " + std::to_string(c.scale));
    Open(c.scale);
    mj::ClearTable();
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(mj::UnitSizeX[s], c.unitX[s]) << "seat " << s;
      EXPECT_EQ(mj::UnitSizeY[s], c.unitY[s]) << "seat " << s;
    }
    for (const Tile& t : c.tiles) EXPECT_EQ(RectOf(t.image), t.rect) << "image " << t.image;
    for (int s = 0; s < 4; ++s) {
      const mj::SeatRec& r = mj::SeatRecord[s];
      EXPECT_EQ(r.HandX, c.origins[s].hx) << "seat " << s;
      EXPECT_EQ(r.HandY, c.origins[s].hy) << "seat " << s;
      EXPECT_EQ(r.PileX, c.origins[s].px) << "seat " << s;
      EXPECT_EQ(r.PileY, c.origins[s].py) << "seat " << s;
      EXPECT_EQ(r.PileRowX, c.origins[s].px) << "seat " << s;
      EXPECT_EQ(r.PileRowY, c.origins[s].py) << "seat " << s;
    }
    for (int i = 0; i <= 135; ++i) EXPECT_FALSE(form->MJ_Image[i].Visible()) << "image " << i;
    form.reset();
  }
}

TEST_F(TableGeometryTest, EveryStackOfEveryWallAtFullScale) {
  Open(1.0f);
  mj::ClearTable();
  for (int k = 0; k <= 16; ++k) {
    SCOPED_TRACE("stack " + std::to_string(k));
    // The bottom wall from right to left, the top wall from left to right,
    // the left wall upwards and the right wall downwards.
    EXPECT_EQ(RectOf(2 * k), (Rect{809.0 - 36 * k, 476, 36, 50}));
    EXPECT_EQ(RectOf(2 * k + 1), (Rect{809.0 - 36 * k, 498, 36, 50}));
    EXPECT_EQ(RectOf(34 + 2 * k), (Rect{164.0 + 4 * k, 476.0 - 15 * k, 48, 35}));
    EXPECT_EQ(RectOf(35 + 2 * k), (Rect{164.0 + 4 * k, 496.0 - 15 * k, 48, 35}));
    EXPECT_EQ(RectOf(68 + 2 * k), (Rect{236.0 + 30 * k, 192, 30, 36}));
    EXPECT_EQ(RectOf(69 + 2 * k), (Rect{236.0 + 30 * k, 208, 30, 36}));
    EXPECT_EQ(RectOf(102 + 2 * k), (Rect{748.0 + 4 * k, 192.0 + 15 * k, 48, 35}));
    EXPECT_EQ(RectOf(103 + 2 * k), (Rect{748.0 + 4 * k, 212.0 + 15 * k, 48, 35}));
  }
}

TEST_F(TableGeometryTest, NearerTilesCoverFartherOnes) {
  Open(1.0f);
  mj::ClearTable();
  // In every stack the upper tile covers its lower tile.
  for (int i = 0; i <= 134; i += 2) EXPECT_GT(ZOf(i), ZOf(i + 1)) << "stack of image " << i;
  for (int k = 0; k < 16; ++k) {
    // The side walls overlap from stack to stack: the stack nearer the
    // bottom of the table covers the next one up.
    EXPECT_GT(ZOf(35 + 2 * k), ZOf(34 + 2 * (k + 1))) << "left wall, stack " << k;
    EXPECT_GT(ZOf(102 + 2 * (k + 1) + 1), ZOf(102 + 2 * k)) << "right wall, stack " << k;
  }
  // Where the walls meet: the left wall's far end covers the top wall's
  // first two stacks, the bottom wall's first stack the right wall's last.
  for (int top : {69, 71}) EXPECT_GT(ZOf(66), ZOf(top)) << "top wall image " << top;
  EXPECT_GT(ZOf(0), ZOf(135));
  // The prop-store button is in front of every tile.
  for (int i = 0; i <= 135; ++i) EXPECT_GT(ZOf(form->Bank), ZOf(i)) << "image " << i;
}

TEST_F(TableGeometryTest, TheSideSeatsSetAsideTilesLeanOverEachOther) {
  // Images by role: the left seat's first two slots (A slot 0, B slot 1),
  // its wild tiles W0.. and red dragons R0..; the right seat's alike.
  constexpr int A = 10, B = 11, W0 = 20, W1 = 21, W2 = 22, W3 = 23, R0 = 30, R1 = 31, R2 = 32, R3 = 33;
  struct Case {
    const char* what;
    int seat, slot0, slot1, wild, red;
    std::vector<int> before, after;  // back to front
  };
  const Case cases[] = {
      // slot 1 to the back, the wild tiles after the first to the front, the
      // red dragons to the back and those beyond the wild count to the front
      {"left seat", 1, A, B, 2, 4, {A, B, W0, W1, R0, R1, R2, R3}, {R1, R0, B, A, W0, W1, R2, R3}},
      {"left seat without slot 0: the red dragons stay",
       1,
       -1,
       B,
       2,
       4,
       {A, B, W0, W1, R0, R1, R2, R3},
       {B, A, W0, R0, R1, R2, R3, W1}},
      {"left seat, more than four of a kind: the four held", 1, A, B, 5, 0, {W3, W2, W1, W0}, {W0, W1, W2, W3}},
      {"right seat: wild tiles, then red dragons, to the front", 3, A, B, 2, 2, {W1, W0, R1, R0}, {W0, W1, R0, R1}},
      {"top seat: nothing moves", 2, A, B, 2, 2, {W1, W0, R1, R0}, {W1, W0, R1, R0}},
  };
  Open(1.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mj::SeatRec& rec = mj::SeatRecord[c.seat];
    rec.Slot[0].image = c.slot0;
    rec.Slot[1].image = c.slot1;
    rec.WildSetAside = c.wild;
    rec.RedDragonSetAside = c.red;
    for (int k = 0; k < mj::kMostSetAside; ++k) {
      mj::SetAsideImages(c.seat, mj::kWildSetAsideAt + k) = W0 + k;
      mj::SetAsideImages(c.seat, k) = R0 + k;
    }
    for (int image : c.before) form->MJ_Image[image].ZOrder(0);
    mj::StackSetAsideTiles(c.seat);
    std::vector<int> order = c.after;
    std::sort(order.begin(), order.end(), [this](int a, int b) { return ZOf(a) < ZOf(b); });
    EXPECT_EQ(order, c.after);
  }
}

TEST_F(TableGeometryTest, TheLayoutIsRebuiltFromScratchEveryTime) {
  Open(0.78125f);
  mj::ClearTable();
  std::vector<Rect> rects;
  for (int i = 0; i <= 135; ++i) rects.push_back(RectOf(i));
  const std::vector<plat::Control*> order = form->Pic1.ZList();
  // A hand moves, resizes and restacks the tiles and the cursors.
  for (int i = 0; i <= 135; i += 3) {
    form->MJ_Image[i].Move(5.5 * i, 3, 50, 77);
    form->MJ_Image[i].ZOrder(i % 2);
  }
  mj::UnitSizeX[0] = 50;
  mj::SeatRecord[2].PileX = 700;
  mj::SeatRecord[2].PileRowY = 1;
  mj::ClearTable();
  for (int i = 0; i <= 135; ++i) EXPECT_EQ(RectOf(i), rects[i]) << "image " << i;
  EXPECT_EQ(form->Pic1.ZList(), order);
  EXPECT_EQ(mj::SeatRecord[2].PileX, 496);
  EXPECT_EQ(mj::SeatRecord[2].PileRowY, 186);
}

TEST_F(TableGeometryTest, ClearTableHidesTheHandsPicturesAndKeepsTheHandsRecords) {
  Open(1.0f);
  for (int i = 0; i <= 135; ++i) form->MJ_Image[i].SetVisible(true);
  std::vector<plat::Control*> shown = {&form->Time_Img, &form->Number,    &form->ZhiNan, &form->Host,    &form->Zhuang,
                                       &form->Words,    &form->imgBeishu, &form->LbProp, &form->lblDifen};
  for (int i = 0; i <= 4; ++i) shown.push_back(&form->Operation[i]);
  for (int i = 0; i <= 2; ++i) shown.push_back(&form->Speak[i]);
  for (int i = 0; i <= 5; ++i) shown.push_back(&form->Chi[i]);
  for (int i = 0; i <= 4; ++i) shown.push_back(&form->Gang[i]);
  for (int i = 0; i <= 1; ++i) shown.push_back(&form->imgsezi[i]);
  for (int i = 0; i <= 2; ++i) shown.push_back(&form->lbfont[i]);
  for (plat::Control* c : shown) c->SetVisible(true);
  form->Bank.SetVisible(false);
  mj::Talk().Show();
  form->lblDifen.SetCaption("4");
  testsupport::FakePictures pictures;
  pictures.Add("GIF", "297", 34, 37);
  ASSERT_TRUE(mj::LoadGifResource(form->MJ_Image[7], 297));
  mj::PropExitAfterHand = -1;
  mj::PostHandMode = 2;
  mj::PropDrawnHand = -1;
  mj::PropShowReset = -1;
  mj::SeatRecord[1].Slot[6].tile = 0x27;
  mj::SeatRecord[1].Slot[6].state = mj::kSlotPeng;
  mj::WallHead = 57;
  mj::WallTail = 55;
  mj::WallTailMarkA = 56;
  mj::WallTailMarkB = 45;

  mj::ClearTable();

  for (plat::Control* c : shown) EXPECT_FALSE(c->Visible()) << c->Name() << "(" << c->Index() << ")";
  for (int i = 0; i <= 135; ++i) EXPECT_FALSE(form->MJ_Image[i].Visible()) << "image " << i;
  EXPECT_FALSE(mj::Talk().Visible());
  EXPECT_TRUE(form->Bank.Visible());
  EXPECT_EQ(form->lblDifen.Caption(), "1");
  EXPECT_EQ(mj::PropExitAfterHand, 0);
  EXPECT_EQ(mj::PostHandMode, 0);
  EXPECT_EQ(mj::PropDrawnHand, 0);
  EXPECT_EQ(mj::PropShowReset, 0);
  // The records, the cursors and the tile pictures are the hand start's.
  EXPECT_EQ(mj::SeatRecord[1].Slot[6].tile, 0x27);
  EXPECT_EQ(mj::SeatRecord[1].Slot[6].state, mj::kSlotPeng);
  EXPECT_EQ(mj::WallHead, 57);
  EXPECT_EQ(mj::WallTail, 55);
  EXPECT_EQ(mj::WallTailMarkA, 56);
  EXPECT_EQ(mj::WallTailMarkB, 45);
  EXPECT_EQ(form->MJ_Image[7].Picture()->Source(), "GIF/297");
}

TEST_F(TableGeometryTest, ARunningWealthMultiplierKeepsItsDisplay) {
  struct Case {
    int multiple;
    bool shown;
    const char* caption;
  };
  const Case cases[] = {{0, false, "1"}, {3, true, "30"}, {-2, true, "30"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("multiplier " + std::to_string(c.multiple));
    Open(1.0f);
    mj::WealthMultiple = c.multiple;
    form->lbwealth.SetCaption("30");
    form->lbwealth.SetVisible(true);
    form->Imgwealth.SetVisible(true);
    mj::ClearTable();
    EXPECT_EQ(form->lbwealth.Visible(), c.shown);
    EXPECT_EQ(form->Imgwealth.Visible(), c.shown);
    EXPECT_EQ(form->lbwealth.Caption(), c.caption);
    form.reset();
  }
}

TEST_F(TableGeometryTest, ResetTileViewEmptiesTheDealerWindOnlyForASeatedPlayer) {
  struct Case {
    int watchMode;
    const char* caption;
  };
  const Case cases[] = {{0, ""}, {-1, "南"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("watch mode " + std::to_string(c.watchMode));
    Open(0.78125f);
    mj::WatchMode = c.watchMode;
    mj::LastTileImage = 17;
    mj::SeatNames[2] = "carol";
    mj::UnitSizeX[1] = 60;
    mj::UnitSizeY[3] = 60;
    for (int i = 0; i <= 135; ++i) form->MJ_Image[i].SetVisible(true);
    for (int i = 0; i <= 4; ++i) {
      form->Operation[i].SetVisible(true);
      form->Operation[i].SetEnabled(true);
    }
    form->Zhuang.SetCaption("南");
    form->Zhuang.SetVisible(true);

    mj::ResetTileView();

    EXPECT_EQ(form->Zhuang.Caption(), c.caption);
    EXPECT_TRUE(form->Zhuang.Visible());  // only the clearing hides it
    EXPECT_EQ(mj::LastTileImage, -1);
    EXPECT_EQ(mj::SeatNames[2], "");
    EXPECT_EQ(mj::UnitSizeX[1], 38);
    EXPECT_EQ(mj::UnitSizeY[3], 27);
    for (int i = 0; i <= 135; ++i) EXPECT_FALSE(form->MJ_Image[i].Visible()) << "image " << i;
    for (int i = 0; i <= 4; ++i) {
      EXPECT_FALSE(form->Operation[i].Visible()) << "claim button " << i;
      EXPECT_FALSE(form->Operation[i].Enabled()) << "claim button " << i;
    }
    ASSERT_EQ(mj::TalkIfLoaded(), nullptr);
    mj::ClearTable();
    EXPECT_FALSE(form->Zhuang.Visible());
    // The chat log window is made, hidden, when it did not exist yet.
    ASSERT_NE(mj::TalkIfLoaded(), nullptr);
    EXPECT_FALSE(mj::TalkIfLoaded()->Visible());
    form.reset();
    mj::ResetAllSharedState();
  }
}

}  // namespace
