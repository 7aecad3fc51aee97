// Seat and suit codes, relative seats, and the per-hand reset of the table state.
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
