// The spectator's table: deals, draws, discards and operations of any seat,
// every hand face down.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// A deal (count 4) or draw (count 1) for the seat code; tiles: the frame's values.
void DrawTilesAI(int seat, int count, const plat::FixedArray<plat::Int16, 0, 3>& tiles);
// A discard of the seat code; the third argument is not used.
void ShowDiscardAI(int seat, int tile, int unused);
// An operation of the seat code with its three meld tiles.
void SideShowOperation(int operation, int seat, const plat::FixedArray<plat::Int16, 0, 2>& tiles);

}  // namespace mj
