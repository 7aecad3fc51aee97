// A seat's operation as the server broadcasts it, in player mode: the gang
// recorded for the settlement, the meld laid out (the own one by own_melds),
// another seat's claim announced with its balloon, word, sound and voice, and
// the hand's first winner marked.
#pragma once

#include "table/own_melds.h"

namespace mj {

// operation: the operation code; seat: the acting seat code; tiles: the three
// meld tiles of the frame; inGangKind, inGangSeat: bytes 16 and 17.
void ApplyOperation(int operation, int seat, const MeldTiles& tiles, int inGangKind, int inGangSeat);

}  // namespace mj
