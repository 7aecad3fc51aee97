// The wall's tail, from which the replacement draws after a gang are taken,
// is drawn apart from the rest of the wall: the stretch from WallTailMarkB up
// to WallTailMarkA is displaced along its side and its stacking redone.
#pragma once

namespace mj {

// Lays the tail stretch lower..upper out again: all of it when relayAll, else
// only its lowest stack (the one a replacement draw has just added).
void RelayWallTail(int upper, int lower, bool relayAll);
// Moves and restacks images start, start - 1, ..., start - count + 1 of one
// wall side: every image when moveAll, else the two lowest when moveLowTwo.
void ShiftWallSide(int side, int count, int start, bool moveAll, bool moveLowTwo);

}  // namespace mj
