// State of the tile flow shared across the handlers of one hand.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// -1 while tiles are drawn from the wall head, 0 after a replacement draw.
extern plat::Int16 DrawFromHead;
// Non-zero while it is the own seat's turn.
extern plat::Int16 MyTurn;
// The right seat's discard images in pile order. Room for every tile of the
// wall: a long hand can put more than 24 discards into one pile.
extern plat::FixedArray<plat::Int16, 0, 135> RightDiscardImages;
extern plat::Int16 RightDiscardCount;
// Tile images a seat has set aside as one-tile gangs, by relative seat.
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 7> SetAsideImages;

void ResetTileFlowState();

}  // namespace mj
