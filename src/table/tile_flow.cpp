#include "table/tile_flow.h"

#include <algorithm>

#include "data/gang_records.h"
#include "data/player_info.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"
#include "table/general_helpers.h"
#include "table/hand_sort.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "table/wall_layout.h"
#include "window/main_form.h"
#include "window/sound_engine.h"

namespace mj {

namespace {

using plat::kTwipsPerPixel;
constexpr int kPileRow = 8;
constexpr int kSinglesToEndDeal = 5;

// A scaled value stored as a whole number: halves to even.
int16_t R(double v) { return plat::RoundToChecked<int16_t>(v); }

void ToFront(int image) { Form().MJ_Image[image].ZOrder(0); }
void ToBack(int image) { Form().MJ_Image[image].ZOrder(1); }

// The right pile's columns lean over each other: the oldest tile of each
// column restacked after the first lies in front. The first column is left as
// it is once a second one has begun.
void RestackRightPile(int image) {
  RightDiscardImages[RightDiscardCount] = image;
  ++RightDiscardCount;
  const int n = RightDiscardCount;
  if (n <= kPileRow) {
    for (int k = n - 1; k >= 0; --k) ToFront(RightDiscardImages[k]);
    return;
  }
  for (int start = kPileRow; start < n; start += kPileRow) {
    const int end = std::min(start + kPileRow, n) - 1;
    for (int k = end; k >= start; --k) ToFront(RightDiscardImages[k]);
  }
}

}  // namespace

void LayIntoPile(int p, int i) {
  SetDiscardSize(p);
  const int w = UnitSizeX[p];
  const int h = UnitSizeY[p];
  SeatRec& rec = SeatRecord[p];
  Form().MJ_Image[i].Move(rec.PileX, rec.PileY, w, h);
  LastDiscardCursorX = rec.PileX;
  LastDiscardCursorY = rec.PileY;
  switch (p) {
    case 0:
      ToBack(i);
      rec.PileX += w;
      if (plat::IntDiv(rec.PileX - rec.PileRowX, w) == kPileRow) {
        rec.PileX = rec.PileRowX;
        rec.PileY = R(rec.PileY - h + SY(18));  // rows grow upwards
      }
      break;
    case 1: {
      ToFront(i);
      rec.PileY = R(rec.PileY + h - SY(17));
      rec.PileX -= 5;
      if (plat::IntDiv(rec.PileY - rec.PileRowY, R(h - SY(17))) == kPileRow) {
        rec.PileY = rec.PileRowY;
        rec.PileX = R(rec.PileX + 40 + w - SX(5));  // columns grow to the right
      }
      break;
    }
    case 2:
      ToFront(i);
      rec.PileX -= w;
      if (plat::IntDiv(rec.PileRowX - rec.PileX, w) == kPileRow) {
        rec.PileX = rec.PileRowX;
        rec.PileY = R(rec.PileY + h - SY(14));  // rows grow downwards
      }
      break;
    default:
      ToBack(i);
      RestackRightPile(i);
      rec.PileY = R(rec.PileY - h + SY(17));
      rec.PileX -= 5;
      if (plat::IntDiv(rec.PileRowY - rec.PileY, R(h - SY(17))) == kPileRow) {
        rec.PileY = rec.PileRowY;
        rec.PileX = R(rec.PileX + 40 - w + SX(5));  // columns grow to the left
      }
      break;
  }
}

void GiveBackLaidDiscard() {
  if (LastDiscardLaid == 0 || LastTileImage < 0) return;
  SeatRec& from = SeatRecord[LastDiscardSeat];
  from.PileX = LastDiscardCursorX;
  from.PileY = LastDiscardCursorY;
  if (LastDiscardSeat == 3 && RightDiscardCount > 0 && RightDiscardImages[RightDiscardCount - 1] == LastTileImage)
    --RightDiscardCount;
  LastDiscardLaid = 0;
}

namespace {

// Stage 1 of a deal or draw: the pending discard goes to its owner's pile.
void LayPendingDiscard() { LayIntoPile(LastDiscardSeat, LastTileImage); }

// A replacement draw also moves the wall's tail stretch laid apart.
int TakeFromTail() {
  const int image = TakeFromWallTail();
  WallTailMarkA = (WallTailMarkA + kWallTiles - 1) % kWallTiles;
  WallTailMarkB = (WallTailMarkB + kWallTiles - 2) % kWallTiles;
  RelayWallTail(WallTailMarkA, WallTailMarkB, false);
  return image;
}

void PlaceHandTile(int r, int v, int tile, bool setApart) {
  SeatRec& rec = SeatRecord[r];
  plat::Image& img = Form().MJ_Image[rec.Slot[v].image];
  const double w = UnitSizeX[r];
  const double h = UnitSizeY[r];
  double x = 0, y = 0;
  switch (r) {
    case 0:
      x = rec.HandX + v * w;
      y = rec.HandY;
      if (setApart) x += w / 2;
      break;
    case 1:
      x = rec.HandX - SX(5) * v;
      y = rec.HandY + v * w / 2;
      if (setApart) y += SY(10);
      break;
    case 2:
      x = rec.HandX - v * w;
      y = rec.HandY;
      if (setApart) x -= SX(10);
      break;
    default:
      x = rec.HandX - SX(5) * (v + 1);
      y = rec.HandY - (v + 1) * w / 2;
      if (setApart) y -= SY(10);
      break;
  }
  img.Move(x, y, w, h);
  const int image = rec.Slot[v].image;
  if (r == 0)
    SetTilePicture(image, TilePictureIndex(kOwnStandingSet, SuitBit(tile), Rank(tile)));
  else
    SetTilePicture(image, StandingBack(r));
  if (r == 1) ToFront(image);
  if (r == 3) ToBack(image);
}

// The own hand closes any gap before a draw after the deal; a replacement
// draw also sorts the tiles already there (the new one stays last).
void CloseUpOwnHand(int v, bool fromTail) {
  SeatRec& own = SeatRecord[0];
  for (int k = own.FirstConcealed; k <= v - 1; ++k) {
    plat::Image& img = Form().MJ_Image[own.Slot[k].image];
    img.Move(own.HandX + k * UnitSizeX[0], own.HandY);
  }
  if (fromTail) SortHandTiles(0, own.ConcealedCount - 1);
}

// The own deal is complete: the hand lies face down for a second, then turns
// face up sorted.
void FinishOwnDeal() {
  SeatRec& own = SeatRecord[0];
  for (int k = own.FirstConcealed; k <= own.FirstConcealed + own.ConcealedCount - 1; ++k)
    SetTilePicture(own.Slot[k].image, StandingBack(0));
  SleepSeconds(1.0f);
  SortHandTiles(0, own.ConcealedCount);
}

}  // namespace

int TakeFromWallHead() {
  const int image = WallHead;
  WallHead = (WallHead + 1) % kWallTiles;
  return image;
}

int TakeFromWallTail() {
  const int image = WallTail;
  WallTail = NextTailImage(WallTail);
  return image;
}

void ShowDiscard(int seat, int tile) {
  LastTile = tile;
  LastDiscardLaid = 0;  // a new discard: it waits for the next draw
  const int r = RelativeSeat(static_cast<uint8_t>(seat));
  DiscarderSeat = r;
  PlayVoice(PlayerInfo[r], TileVoiceSuffix(tile));
  LastDiscardSeat = r;
  if (r == 0) return;  // the own tile is in the centre already

  SeatRec& rec = SeatRecord[r];
  if (rec.ConcealedCount <= 0) {
    // No hand tile to show it with: nothing is pending for the pile either.
    LastTileImage = -1;
    return;
  }
  TableWindow& f = Form();
  SetDiscardSize(r);
  LastTileImage = rec.Slot[rec.FirstConcealed + rec.ConcealedCount - 1].image;
  SetTilePicture(LastTileImage, TilePictureIndex(r, SuitBit(tile), Rank(tile)));
  const double w = UnitSizeX[r];
  const double h = UnitSizeY[r];
  plat::Image& img = f.MJ_Image[LastTileImage];
  img.Move((f.Pic1.Width() / kTwipsPerPixel - w) / 2, (f.Pic1.Height() / kTwipsPerPixel - h) / 2, w, h);
  if (r == 3)
    ToBack(LastTileImage);
  else
    ToFront(LastTileImage);
  --rec.ConcealedCount;
}

void DrawTiles(int seat, int count, const plat::FixedArray<plat::Int16, 0, 3>& tiles) {
  if (AfterGang == 0 && LastTileImage >= 0 && LastDiscardLaid == 0) {
    if (count == 1) SleepSeconds(0.4f);
    LayPendingDiscard();
    LastDiscardLaid = -1;
  }
  AfterGang = 0;

  for (int s = 0; s <= 3; ++s) SetHandSize(s);
  const int r = RelativeSeat(static_cast<uint8_t>(seat));
  SeatRec& rec = SeatRecord[r];
  const int v0 = rec.FirstConcealed + rec.ConcealedCount;
  rec.ConcealedCount += count;

  for (int k = 0; k < count; ++k) {
    const int v = v0 + k;
    const int tile = (count == 1 ? tiles[3] : tiles[k]) & 0xFF;
    const bool fromTail = count == 1 && DrawFromHead == 0;
    bool setApart = fromTail;
    if (!fromTail && count == 1) {
      if (r == 0)
        setApart = DealRunning == 0;
      else
        setApart = DealRunning == 0 || rec.ConcealedCount == 14;
    }
    if (r == 0 && count == 1 && DealRunning == 0) CloseUpOwnHand(v, fromTail);
    const int image = fromTail ? TakeFromTail() : TakeFromWallHead();
    rec.Slot[v].state = kSlotConcealed;
    rec.Slot[v].image = image;
    if (r == 0) rec.Slot[v].tile = tile;
    PlaceHandTile(r, v, tile, setApart);
  }

  if (r == 0 && count == 1 && DealRunning != 0 &&
      (rec.ConcealedCount == 14 || (rec.ConcealedCount == 13 && rec.Dealer == 0)))
    FinishOwnDeal();

  if (count == 1) {
    ++SingleDrawCount;
    if (SingleDrawCount == kSinglesToEndDeal) DealRunning = 0;
  }
  DrawFromHead = -1;
}

}  // namespace mj
