/*
 * Collects the other three seats' tiles up to four at a time and, once none is left concealed,
 * turns the table to the end-of-hand view. ConcealedCount serves as the number still to come,
 * while RevealedTiles, filled from position 0, tells how many have arrived. The view then sorts,
 * repaints and resizes those hands and lays a claimed winning tile beside the winner's. Sizes pass
 * through the shared UnitSizeX and UnitSizeY, which RevealHands sets first.
 */
#include "table/hand_reveal.h"

#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/seat_record.h"
#include "data/startup_state.h"
#include "data/table_geometry_state.h"
#include "data/tile_flow_state.h"
#include "table/hand_sort.h"
#include "table/picture_resources.h"
#include "table/table_geometry.h"
#include "table/table_model.h"
#include "window/main_form.h"

namespace mj {

namespace {

// The lying faces' sizes of the end-of-hand view, by relative seat.
constexpr double kRevealSize[4][2] = {{48, 60}, {45, 35}, {36, 39}, {45, 35}};
constexpr int kSearched = 14;  // positions 0..13 hold the revealed tiles
constexpr int kOwnLyingSet = 0;
// How far the winning discard lies from the hand's last tile (design pixels).
constexpr double kWinTileGap = 5;
constexpr double kWinTileOverlap = 13;

// Counts up to the first 0, so the result is also the next free position. The limit is tested
// first, which keeps a full hand of 14 from reading position 14.
int RevealedCount(int s) {
  int n = 0;
  while (n < kSearched && RevealedTiles(s, n) != 0) ++n;
  return n;
}

void SetUnitSizes() {
  for (int r = 0; r <= 3; ++r) {
    UnitSizeX[r] = SX(kRevealSize[r][0]);
    UnitSizeY[r] = SY(kRevealSize[r][1]);
  }
}

void Resize(plat::Image& image, int r) {
  image.SetWidth(UnitSizeX[r]);
  image.SetHeight(UnitSizeY[r]);
}

void ShowOwnHand(TableWindow& form) {
  SeatRec& own = SeatRecord[0];
  const int first = own.FirstConcealed;
  const int count = own.ConcealedCount;
  if (WatchMode) {
    SortHandTiles(0, count);
    for (int k = first; k < first + count; ++k) Resize(form.MJ_Image[own.Slot[k].image], 0);
    return;
  }
  for (int k = first; k < first + count; ++k) {
    const int tile = own.Slot[k].tile;
    SetTilePicture(own.Slot[k].image, TilePictureIndex(kOwnLyingSet, SuitBit(tile), Rank(tile)));
  }
}

// The winner's hand of 3k + 1 tiles won on a discard: that tile lies face up
// beside the hand.
void PlaceWinningTile(TableWindow& form, int s, int n) {
  // A hand of 3k + 2 already holds its winning tile: n = 14 gives 12 % 3 = 0 and stops here, n =
  // 13 goes on. n = 0 gives -2, so it needs the n < 1 test before Slot is indexed.
  if (Winner != s || (n - 2) % 3 == 0 || LastTileImage < 0 || n < 1) return;
  const SeatRec& rec = SeatRecord[s];
  const plat::Image& last = form.MJ_Image[rec.Slot[rec.FirstConcealed + n - 1].image];
  plat::Image& win = form.MJ_Image[LastTileImage];
  SetTilePicture(LastTileImage, TilePictureIndex(s, SuitBit(LastTile), Rank(LastTile)));
  Resize(win, s);
  switch (s) {
    case 1:
      win.Move(last.Left() - SX(kWinTileGap), last.Top() + UnitSizeY[1] - SY(kWinTileOverlap));
      win.ZOrder(0);
      break;
    case 2: win.Move(rec.HandX - (rec.FirstConcealed + n) * UnitSizeX[2] - SX(kWinTileGap), rec.HandY); break;
    default:
      win.Move(last.Left() - SX(kWinTileGap), last.Top() - UnitSizeY[3] + SY(kWinTileOverlap));
      win.ZOrder(1);
      break;
  }
}

void ShowEndOfHandView() {
  TableWindow& form = *MainForm;
  ShowOwnHand(form);
  for (int s = 1; s <= 3; ++s) {
    // ConcealedCount is down to 0 for these seats by now, so the hand's length comes from the
    // revealed tiles.
    const int n = RevealedCount(s);
    SortHandTiles(s, n);
    const SeatRec& rec = SeatRecord[s];
    for (int k = rec.FirstConcealed; k < rec.FirstConcealed + n; ++k) Resize(form.MJ_Image[rec.Slot[k].image], s);
    PlaceWinningTile(form, s, n);
  }
}

}  // namespace

void RevealHands(int seat, const plat::FixedArray<plat::Int16, 0, 3>& tiles) {
  SetUnitSizes();
  const int s = RelativeSeat(static_cast<uint8_t>(seat));
  if (s == 0) return;
  SeatRec& rec = SeatRecord[s];
  // A hand of 13 takes four calls: 4, 4, 4 and then tiles[3] alone, as ConcealedCount reaches 0.
  int i = RevealedCount(s);
  // The four values are taken last first.
  for (int k = 0; k <= 3 && rec.ConcealedCount > 0; ++k) {
    RevealedTiles(s, i) = tiles[3 - k];
    rec.Slot[rec.FirstConcealed + i].tile = tiles[3 - k];
    rec.ConcealedCount = rec.ConcealedCount - 1;
    ++i;
  }
  for (int r = 1; r <= 3; ++r)
    if (SeatRecord[r].ConcealedCount > 0) return;
  ShowEndOfHandView();
}

}  // namespace mj
