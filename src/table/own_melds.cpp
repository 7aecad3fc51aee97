#include "table/own_melds.h"

#include <vector>

#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "table/claim_requests.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/tile_flow.h"
#include "window/main_form.h"

namespace mj {

namespace {

constexpr double kLyingW = 45, kLyingH = 60;  // own meld tile
constexpr double kOverlap = 2;                // neighbouring meld tiles overlap
constexpr double kRaise = 18;                 // a gang's fourth tile
constexpr int kOwnLyingBack = 8;              // tile picture of the own lying back
constexpr int kOwnMarkId = 209;               // the same as a picture resource

plat::Image& Img(int slot) { return Form().MJ_Image[SeatRecord[0].Slot[slot].image]; }

void SetLyingSize() {
  UnitSizeX[0] = SX(kLyingW);
  UnitSizeY[0] = SY(kLyingH);
}

void ShowFace(int image, int tile) { SetTilePicture(image, TilePictureIndex(0, SuitBit(tile), Rank(tile))); }

// The meld row: slots M - 2 .. M at the lying size, each given its picture
// by `paint` (i = M - slot: 2, 1, 0), then the hand size again.
template <typename Paint>
void LayMeldRow(Paint paint) {
  SeatRec& own = SeatRecord[0];
  const int m = own.MeldEnd;
  SetLyingSize();
  for (int i = 2; i >= 0; --i) {
    const int j = m - i;
    if (own.Slot[j].image < 0) continue;  // no request filled this slot
    Img(j).Move(own.HandX + (j + 1) * (UnitSizeX[0] - SX(kOverlap)), own.HandY, UnitSizeX[0], UnitSizeY[0]);
    paint(i, j);
  }
  SetHandSize(0);
}

// A gang's fourth tile, raised over the middle one at the lying size.
void RaiseFourthTile(int image, int tile) {
  SeatRec& own = SeatRecord[0];
  plat::Image& img = Form().MJ_Image[image];
  img.Move(Img(own.MeldEnd - 1).Left(), own.HandY - SY(kRaise), SX(kLyingW), SY(kLyingH));
  img.SetVisible(true);
  ShowFace(image, tile);
  img.ZOrder(0);
}

// The concealed slots F .. F + C - 1 except the used ones.
std::vector<int> RemainingSlots(std::initializer_list<int> used) {
  std::vector<int> rest;
  for (int k = FirstOwnSlot(); k <= LastOwnSlot(); ++k) {
    bool isUsed = false;
    for (int u : used) isUsed = isUsed || u == k;
    if (!isUsed) rest.push_back(k);
  }
  return rest;
}

// The remaining tiles move, in order, into the slots from F + 3 on. Each image
// moves by the slots it moved, keeping its top and size (a tile set apart stays
// apart), or, with `relay`, is laid out afresh at its slot at the hand size.
void CloseUpBehindMeld(const std::vector<int>& rest, bool relay) {
  SeatRec& own = SeatRecord[0];
  std::vector<TileSlot> moved;
  for (int o : rest) moved.push_back(own.Slot[o]);
  const int base = own.FirstConcealed + 3;
  for (std::size_t idx = 0; idx < rest.size(); ++idx) {
    const int n = base + static_cast<int>(idx);
    own.Slot[n] = moved[idx];
    plat::Image& img = Form().MJ_Image[own.Slot[n].image];
    if (relay)
      img.Move(own.HandX + n * UnitSizeX[0], own.HandY, UnitSizeX[0], UnitSizeY[0]);
    else
      img.SetLeft(img.Left() + (n - rest[idx]) * UnitSizeX[0]);
  }
}

}  // namespace

int MeldMarkSlot(int giver) {
  switch (giver) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 0;
    default: return -1;
  }
}

void ApplyOwnChi(int slotA, int slotB, const MeldTiles& tiles) {
  LayMeldRow([&](int i, int j) {
    ShowFace(SeatRecord[0].Slot[j].image, tiles[2 - i]);
    Img(j).ZOrder(0);
  });
  CloseUpBehindMeld(RemainingSlots({slotA, slotB}), false);
}

void ApplyOwnPeng(const MeldTiles& tiles) {
  const int mark = MeldMarkSlot(DiscarderSeat);
  LayMeldRow([&](int i, int j) {
    const int image = SeatRecord[0].Slot[j].image;
    if (i == mark)
      SetImagePicture(image, kOwnMarkId);
    else
      ShowFace(image, tiles[2 - i]);
    Img(j).ZOrder(0);
  });
  int pair[2];
  if (FindOwnTile(tiles[0] & 0xFF, FirstOwnSlot(), 2, pair) == 2)
    CloseUpBehindMeld(RemainingSlots({pair[0], pair[1]}), false);
}

void ApplyOwnMingGang(int slot, const MeldTiles& tiles) {
  const int mark = MeldMarkSlot(DiscarderSeat);
  LayMeldRow([&](int i, int j) {
    const int image = SeatRecord[0].Slot[j].image;
    if (i == mark)
      SetImagePicture(image, kOwnMarkId);
    else
      ShowFace(image, tiles[2]);
  });
  if (LastTileImage >= 0) RaiseFourthTile(LastTileImage, tiles[2]);
  const int tile = SeatRecord[0].Slot[slot].tile;
  int three[3] = {slot, slot, slot};
  FindOwnTile(tile, slot, 3, three);
  CloseUpBehindMeld(RemainingSlots({three[0], three[1], three[2]}), false);
}

void ApplyOwnAnGang(int slot, const MeldTiles& tiles) {
  LayMeldRow([&](int, int j) { SetTilePicture(SeatRecord[0].Slot[j].image, kOwnLyingBack); });
  const int tile = SeatRecord[0].Slot[slot].tile;
  int four[4] = {slot, slot, slot, slot};
  const int found = FindOwnTile(tile, slot, 4, four);
  if (found == 4) {
    LastTileImage = SeatRecord[0].Slot[four[3]].image;
    RaiseFourthTile(LastTileImage, tiles[2]);
  }
  CloseUpBehindMeld(RemainingSlots({four[0], four[1], four[2], four[3]}), true);
}

void RemoveHandTile(int slot) {
  SeatRec& own = SeatRecord[0];
  LastTileImage = own.Slot[own.MeldEnd - 2].image;
  LastTile = own.Slot[slot].tile;
  SetHandSize(0);
  for (int i = slot; i <= LastOwnSlot() - 1; ++i) {
    own.Slot[i] = own.Slot[i + 1];
    plat::Image& img = Form().MJ_Image[own.Slot[i].image];
    img.SetLeft(img.Left() - UnitSizeX[0]);
  }
}

}  // namespace mj
