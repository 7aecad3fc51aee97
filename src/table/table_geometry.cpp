#include "table/table_geometry.h"

#include <algorithm>

#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/prop_state.h"
#include "data/scheduler_channels.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/tile_flow_state.h"
#include "data/wealth_state.h"
#include "platform/errors.h"
#include "table/table_model.h"
#include "window/main_form.h"
#include "window/talk_form.h"

namespace mj {

namespace {

// Tile image numbers in wall order: side s (the wall in front of relative
// seat s), stack k (0..16), upper tile even, lower tile odd.
constexpr int Upper(int side, int stack) { return kWallSideTiles * side + 2 * stack; }
constexpr int Lower(int side, int stack) { return kWallSideTiles * side + 2 * stack + 1; }

struct WallSide {
  double left0, top0;  // upper tile of stack 0, design pixels
  int stepX;           // +1 / -1: the next stack by one tile width; 0: by dx
  double dx, dy;       // the next stack's offset when stepX is 0, design pixels
  double lowerDy;      // the lower tile below its upper tile, design pixels
};

// The bottom wall runs right to left, the top wall left to right, the left
// wall upwards and the right wall downwards.
constexpr WallSide kSides[4] = {
    {809, 476, -1, 0, 0, 22},
    {164, 476, 0, 4, -15, 20},
    {236, 192, +1, 0, 0, 16},
    {748, 192, 0, 4, 15, 20},
};

void PlaceStack(TableWindow& f, int side, int stack) {
  plat::Image& up = f.MJ_Image[Upper(side, stack)];
  plat::Image& low = f.MJ_Image[Lower(side, stack)];
  const WallSide& w = kSides[side];
  const double width = UnitSizeX[side];
  const double height = UnitSizeY[side];
  double left, top;
  if (stack == 0) {
    left = SX(w.left0);
    top = SY(w.top0);
  } else {
    const plat::Image& prev = f.MJ_Image[Upper(side, stack - 1)];
    if (w.stepX != 0) {
      left = prev.Left() + w.stepX * prev.Width();
      top = prev.Top();
    } else {
      left = prev.Left() + SX(w.dx);
      top = prev.Top() + SY(w.dy);
    }
  }
  up.Move(left, top, width, height);
  low.Move(left, top + SY(w.lowerDy), width, height);
}

void ToFront(TableWindow& f, int image) { f.MJ_Image[image].ZOrder(0); }
void ToBack(TableWindow& f, int image) { f.MJ_Image[image].ZOrder(1); }

// The walls and their stacking order: the nearer tiles cover the farther
// ones, and in every stack the upper tile covers the lower one.
void LayOutWalls(TableWindow& f) {
  for (int side = 0; side < 4; ++side) PlaceStack(f, side, 0);
  ToFront(f, 102);
  for (int k = 1; k <= 16; ++k) {
    PlaceStack(f, 0, k);
    ToFront(f, Upper(0, k));
    ToBack(f, Lower(0, k));
    PlaceStack(f, 1, k);
    PlaceStack(f, 2, k);
    ToFront(f, Upper(2, k));
    ToBack(f, Lower(2, k));
    PlaceStack(f, 3, k);
    ToFront(f, Lower(3, k));
    ToFront(f, Upper(3, k));
  }
  ToFront(f, 0);
  ToFront(f, 2);
  for (int k = 0; k <= 16; ++k) {
    ToFront(f, Lower(1, 16 - k));
    ToFront(f, Upper(1, 16 - k));
  }
  ToBack(f, 69);
  ToBack(f, 71);
}

struct SeatOrigin {
  double handX, handY, pileX, pileY;
};
constexpr SeatOrigin kOrigins[4] = {
    {19, 564, 358, 438},
    {163, 192, 287, 238},
    {842, 122, 635, 238},
    {942, 560, 758, 438},
};

void SetSeatOrigins() {
  for (int i = 0; i < 4; ++i) {
    SeatRec& r = SeatRecord[i];
    r.HandX = SX(kOrigins[i].handX);
    r.HandY = SY(kOrigins[i].handY);
    r.PileX = SX(kOrigins[i].pileX);
    r.PileY = SY(kOrigins[i].pileY);
    r.PileRowX = r.PileX;
    r.PileRowY = r.PileY;
  }
}

void HideTileImages(TableWindow& f) {
  for (int i = 0; i <= kLastWallImage; ++i) f.MJ_Image[i].SetVisible(false);
}

}  // namespace

void SetUnitSize(int r, const TileSizes& sizes) {
  UnitSizeX[r] = SX(sizes[r][0]);
  UnitSizeY[r] = SY(sizes[r][1]);
}

void SetUnitSizes(const TileSizes& sizes) {
  for (int r = 0; r <= 3; ++r) SetUnitSize(r, sizes);
}

void SetWallUnitSizes() { SetUnitSizes(kWallTileSize); }
void SetDiscardSize(int r) { SetUnitSize(r, kWallTileSize); }
void SetHandSize(int r) { SetUnitSize(r, kHandTileSize); }

void StackSetAsideTiles(int r) {
  const SeatRec& rec = SeatRecord[r];
  const int wild = std::min<int>(rec.WildSetAside, kMostSetAside);
  const int red = std::min<int>(rec.RedDragonSetAside, kMostSetAside);
  TableWindow& f = Form();
  auto front = [&f](int image) {
    if (image >= 0) f.MJ_Image[image].ZOrder(0);
  };
  auto back = [&f](int image) {
    if (image >= 0) f.MJ_Image[image].ZOrder(1);
  };
  if (r == 1) {
    back(rec.Slot[1].image);
    for (int k = 1; k <= wild - 1; ++k) front(SetAsideImages(1, kWildSetAsideAt + k));
    if (rec.Slot[0].image >= 0) {
      for (int k = 0; k <= red - 1; ++k) back(SetAsideImages(1, k));
      for (int k = wild; k <= red - 1; ++k) front(SetAsideImages(1, k));
    }
  } else if (r == 3) {
    for (int k = 0; k <= wild - 1; ++k) front(SetAsideImages(3, kWildSetAsideAt + k));
    for (int k = 0; k <= red - 1; ++k) front(SetAsideImages(3, k));
  }
}

void ResetTileView() {
  TableWindow& f = Form();
  LastTileImage = -1;
  LastDiscardLaid = 0;
  SetWallUnitSizes();
  HideTileImages(f);
  for (int i = 0; i <= 4; ++i) {
    f.Operation[i].SetEnabled(false);
    f.Operation[i].SetVisible(false);
  }
  SeatNames.Fill(std::string());
  // A spectator keeps the followed dealer's wind.
  if (WatchMode == 0) f.Zhuang.SetCaption("");
}

void ClearTable() {
  TableWindow& f = Form();
  HideTileImages(f);
  f.Time_Img.SetVisible(false);
  f.Number.SetVisible(false);
  for (int i = 0; i <= 4; ++i) f.Operation[i].SetVisible(false);
  f.ZhiNan.SetVisible(false);
  f.Host.SetVisible(false);
  f.Zhuang.SetVisible(false);
  for (int i = 0; i <= 2; ++i) f.Speak[i].SetVisible(false);
  f.Words.SetVisible(false);
  for (int i = 0; i <= 5; ++i) f.Chi[i].SetVisible(false);
  for (int i = 0; i <= 4; ++i) f.Gang[i].SetVisible(false);
  Talk().Hide();

  SetWallUnitSizes();
  LayOutWalls(f);
  SetSeatOrigins();

  PropExitAfterHand = 0;
  PostHandMode = 0;
  PropDrawnHand = 0;
  PropShowReset = 0;
  PropTotalsShown = 0;

  f.Bank.SetVisible(true);
  f.Bank.ZOrder(0);
  f.lblDifen.SetCaption("1");
  f.lblDifen.SetVisible(false);
  for (int i = 0; i <= 1; ++i) f.imgsezi[i].SetVisible(false);
  f.imgBeishu.SetVisible(false);
  f.LbProp.SetVisible(false);
  for (int i = 0; i <= 2; ++i) f.lbfont[i].SetVisible(false);
  // A running wealth multiplier keeps its display.
  if (WealthMultiple == 0) {
    f.lbwealth.SetCaption("1");
    f.lbwealth.SetVisible(false);
    f.Imgwealth.SetVisible(false);
  }
}

}  // namespace mj
