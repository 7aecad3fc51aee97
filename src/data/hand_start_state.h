// What the hand header and the hand start leave for the rest of the hand.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// The dealer's seat code and the two dice of the last hand header; the
// watch-mode seating places the wall from them.
extern plat::Byte WatchDealerSeat;
extern plat::FixedArray<plat::Int16, 0, 1> WatchDice;
// Byte 16 of the last hand start: non-zero when the dice double the stakes.
extern plat::Int16 DiceDoubling;
// -1 from each hand start until a player leaving re-initialises the plug-in's seats.
extern plat::Int16 PropReinitDue;
// The wealth caption at the last hand start with wealth doubling on.
extern std::string WealthCaption;

void ResetHandStartState();

}  // namespace mj
