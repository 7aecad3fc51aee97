// A seat's operation as the server broadcasts it: the meld laid out, the gang
// recorded, the claimed tile taken from the centre.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// operation: the operation code; seat: the acting seat code; tiles: the three
// meld tiles of the frame; inGangKind, inGangSeat: bytes 16 and 17.
void ApplyOperation(int operation, int seat, const plat::FixedArray<plat::Int16, 0, 2>& tiles, int inGangKind,
                    int inGangSeat);

}  // namespace mj
