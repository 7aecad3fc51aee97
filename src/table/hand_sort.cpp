#include "table/hand_sort.h"

#include <algorithm>

#include "data/seat_record.h"
#include "platform/fixed_array.h"
#include "table/picture_resources.h"
#include "table/table_model.h"

namespace mj {

bool TileGoesAfter(int a, int b) { return SuitBit(a) < SuitBit(b) || (SuitBit(a) == SuitBit(b) && Rank(a) > Rank(b)); }

void SortHandTiles(int seat, int count) {
  SeatRec& rec = SeatRecord[seat];
  const int first = rec.FirstConcealed;
  const int last = std::min(first + count - 1, kLastSlot);  // a broken count stays inside the slots
  plat::FixedArray<int16_t, 0, kLastSlot> before;
  for (int k = first; k <= last; ++k) before[k] = rec.Slot[k].tile;

  for (int i = first; i < last; ++i)
    for (int j = i + 1; j <= last; ++j)
      if (TileGoesAfter(rec.Slot[i].tile, rec.Slot[j].tile)) {
        const int16_t t = rec.Slot[i].tile;
        rec.Slot[i].tile = rec.Slot[j].tile;
        rec.Slot[j].tile = t;
      }

  // After the deal the own hand is face up already: only moved codes change
  // their picture. During the deal every tile is turned face up here.
  const bool onlyChanged = seat == 0 && DealRunning == 0;
  for (int k = first; k <= last; ++k) {
    const int tile = rec.Slot[k].tile;
    if (onlyChanged && tile == before[k]) continue;
    const int set = seat == 0 ? kOwnStandingSet : seat;
    SetTilePicture(rec.Slot[k].image, TilePictureIndex(set, SuitBit(tile), Rank(tile)));
  }
}

int FindOwnHandSlot(int image) {
  const SeatRec& own = SeatRecord[0];
  const int last = std::min<int>(own.FirstConcealed + own.ConcealedCount - 1, kLastSlot);
  for (int k = own.FirstConcealed; k <= last; ++k)
    if (own.Slot[k].image == image) return k;
  return -1;
}

bool IsOwnHandImage(int image) { return FindOwnHandSlot(image) >= 0; }

}  // namespace mj
