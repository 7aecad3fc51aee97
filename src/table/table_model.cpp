/*
 * Converts seat and suit bits to indexes and back, checks tile codes, and returns the shared table
 * state to its empty values.
 */
#include "table/table_model.h"

#include "data/hand_results.h"
#include "data/hand_state.h"
#include "data/player_info.h"
#include "data/tile_flow_state.h"
#include "platform/errors.h"

namespace mj {

static_assert(decltype(RightDiscardImages)::kHi == kLastWallImage, "a pile holds at most the whole wall");

// Halves down to 1, so 8 gives 3; 0 gives 0, the same as 1.
uint8_t BitIndex(uint8_t b) {
  uint8_t i = 0;
  while (b > 1) {
    b /= 2;
    ++i;
  }
  return i;
}

uint8_t PowerOfTwo(long long n) {
  long long v = 1;
  for (long long k = 0; k < n; ++k) v *= 2;
  return plat::NarrowChecked<uint8_t>(v);
}

bool IsTileCode(int tile) {
  if (tile < 0 || tile > 0xFF) return false;
  const int suit = SuitBit(tile);
  const int rank = Rank(tile);
  if (suit != 1 && suit != 2 && suit != 4 && suit != 8) return false;
  return rank >= 1 && rank <= (suit == 1 ? 7 : 9);
}

// Adding 4 keeps the difference of two seat indexes 0..3 positive: own code 1 and seat code 2 give
// (0 + 4 - 1) % 4 = 3.
int RelativeSeat(uint8_t seatCode) { return (BitIndex(SeatRecord[0].SeatCode) + 4 - BitIndex(seatCode)) % 4; }

void ResetTableState() {
  for (int i = 0; i <= 3; ++i) {
    SeatRec& s = SeatRecord[i];
    s.HandResult = 0;
    s.Dealer = 0;
    for (int k = 0; k <= kLastSlot; ++k) {
      s.Slot[k].state = kSlotEmpty;
      s.Slot[k].image = -1;
    }
    s.FirstConcealed = 4;
    s.ConcealedCount = 0;
    s.RedDragonSetAside = 0;
    s.WildSetAside = 0;
    s.MeldEnd = i == 0 ? 3 : 4;
    SettlementMatrix(i, 16) = 0;
    HandFinal[i] = 0;
    SeatNames[i] = "";
  }
  WildTile = -1;
  DealRunning = -1;
  DrawFromHead = -1;
  MyTurn = 0;
  SeatFrameCount = 0;
  RevealedTiles.Fill(0);
  RightDiscardImages.Fill(0);
  RightDiscardCount = 0;
  // 0 is also a real image number, so the set-aside counts cleared above, not these entries, tell
  // whether a tile is there.
  SetAsideImages.Fill(0);
  Winner = -1;
  ResultFrameCount = 0;
  InGame = 0;
}

}  // namespace mj
