// The two messages that open a hand: the hand header resets the table and
// marks the dealer's wind; the hand start marks the dealer, shuffles the wall,
// throws the dice, breaks the wall at the computed head and shows the doubling
// indicators.
#pragma once

#include <cstdint>

#include "data/message_frame.h"

namespace mj {

struct WallCursors {
  int head, tail, markA, markB;
};
// The wall cursors for the dealer at relative seat r and dice d0..d3 (1..6):
// the head from which the deal starts, the first replacement draw's tail, and
// the two ends of the tail stretch.
WallCursors ComputeWallCursors(int r, int d0, int d1, int d2, int d3);
// The largest first value of the watch-mode hand header that breaks the wall
// on a side of the table (the wall counts back from it).
inline constexpr int kLastWatchWallDice = 13;

// A hand begins: dealer, dice, dice doubling (code 4). The frame is in Msg;
// the dice in the header's values are changed in place (a die of 0 counts as 1).
void HandleHandStart(InfoRecord& in);
// The hand header: dealer, dice, wildcard tile (code 41).
void HandleHandHeader(InfoRecord& in);

}  // namespace mj
