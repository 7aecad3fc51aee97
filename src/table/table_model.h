// Seat and suit codes, tile codes and picture sets, the wall's and the seats'
// sizes, relative seats, and the per-hand reset of the table state.
#pragma once

#include <cstdint>

#include "data/seat_record.h"

namespace mj {

// Index of the highest set bit (the number of halvings before the value is
// below 2): 1 -> 0, 2 -> 1, 4 -> 2, 8 -> 3, 15 -> 3, 0 -> 0.
uint8_t BitIndex(uint8_t b);
// 2 to the power n; n >= 8 does not fit a byte and raises overflow.
uint8_t PowerOfTwo(long long n);

// The place on the screen of the seat with code c, seen from the own seat code
// in SeatRecord(0): 0 bottom, 1 left, 2 top, 3 right.
int RelativeSeat(uint8_t seatCode);

// The wind of each seat code's bit index, read from position BitIndex + 1
// (one character each): the dealer-wind caption.
inline constexpr const char* kDealerWinds = "北西南东北西南";

// The wall: 136 tile images numbered in wall order, 34 to each side (17
// stacks of two, the upper tile even, the lower odd).
inline constexpr int kWallTiles = 136;
inline constexpr int kLastWallImage = kWallTiles - 1;
inline constexpr int kWallSideTiles = 34;
// The image the tail cursor takes after `image`: both tiles of a stack, upper
// (even) first, then the stack before it.
inline int NextTailImage(int image) {
  return image % 2 == 0 ? (image + 1) % kWallTiles : (image + kWallTiles - 3) % kWallTiles;
}

// Each seat's tile slots (SeatRec::Slot): melds first, then the concealed row.
inline constexpr int kSlotCount = 18;
inline constexpr int kLastSlot = kSlotCount - 1;
static_assert(decltype(SeatRec::Slot)::kHi == kLastSlot, "the slot count is the seat record's");

// Tile pictures (TileGifIds) come in sets of 36: sets 0..3 a relative seat's
// lying faces, set 4 the own standing faces. Within a set a face is at 9 x suit
// index + rank - 1 (TilePictureIndex); the honours leave 7 and 8 free, for a
// standing and a lying back.
inline constexpr int kPictureSet = 36;
inline constexpr int kOwnStandingSet = 4;
inline constexpr int kStandingBack = 7;
inline constexpr int kLyingBack = 8;
inline constexpr int StandingBack(int set) { return kPictureSet * set + kStandingBack; }
inline constexpr int LyingBack(int set) { return kPictureSet * set + kLyingBack; }

// The red dragon (honours, rank 5): set aside as one, never part of a meld.
inline constexpr int kRedDragon = 0x15;
inline bool IsRedDragon(int tile) { return tile == kRedDragon; }

// Suit bit and rank of a tile code.
inline int SuitBit(int tile) { return (tile / 16) & 15; }
inline int Rank(int tile) { return tile & 15; }
// A tile code that names a tile: one suit bit, rank 1..9 (honours 1..7).
bool IsTileCode(int tile);
// A seat code that names one seat: 1, 2, 4 or 8.
inline bool IsSeatCode(int seat) { return seat == 1 || seat == 2 || seat == 4 || seat == 8; }

// Clears the per-hand state at the start of each hand and whenever the table is
// emptied; names, seat codes, positions, slot tiles and wall cursors are kept.
void ResetTableState();

}  // namespace mj
