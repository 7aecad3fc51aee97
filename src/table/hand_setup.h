// The short shows at the start of a game and of each hand: the seat-wind draw
// and the compass when a newly seated table is full, the wall shuffle and the
// two throws of the dice at every hand start.
#pragma once

#include <functional>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// Builds the four walls stack by stack with the lying backs of their sides,
// waiting (events keep running) between stacks, and clears the hand's gang
// tables and draw counters.
void ShowWallShuffle();
// Throws the dice twice: dice(0..1) is the first throw, dice(2..3) the second.
// A die of 0 becomes 1 in the caller's array before anything is shown.
void ThrowDice(plat::FixedArray<plat::Int16, 0, 3>& dice);
// Four standing backs in the table's centre, one of which turns into the own
// seat's wind w (0 north, 1 west, 2 south, 3 east).
void ShowSeatWindDraw(int w);
// The compass dial for the own seat (an unknown own seat counts as north).
void ShowCompass();

// The uniform random numbers 0 <= r < 1 of the dice and the wind draw. Empty:
// a generator seeded from the time of day at each show.
extern std::function<double()> AnimationRandom;

}  // namespace mj
