// The hands laid open at the end of a hand.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// seat: the seat code whose hand is laid open; tiles: the frame's four values.
void RevealHands(int seat, const plat::FixedArray<plat::Int16, 0, 3>& tiles);

}  // namespace mj
