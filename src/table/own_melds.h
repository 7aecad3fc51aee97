// The own melds as the server confirms them: the three meld tiles lying in
// the meld row (a gang's fourth raised on the middle one), the concealed
// tiles closing up behind them, and the tile of an added gang taken out of the
// hand. MeldEnd, FirstConcealed and ConcealedCount are left to the caller.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

using MeldTiles = plat::FixedArray<plat::Int16, 0, 2>;

// slotA < slotB: the two own hand slots of the chi (ChiChoiceSlots 0 and 1).
void ApplyOwnChi(int slotA, int slotB, const MeldTiles& tiles);
// The pair is found in the hand by the tile's code.
void ApplyOwnPeng(const MeldTiles& tiles);
// slot: the first of the three equal hand tiles; the claimed discard is raised.
void ApplyOwnMingGang(int slot, const MeldTiles& tiles);
// slot: the first of the four equal hand tiles; three lie face down, the
// fourth is raised face up, the rest of the hand is laid out afresh.
void ApplyOwnAnGang(int slot, const MeldTiles& tiles);
// Takes the tile in the hand slot out of the hand (an added gang): LastTile
// becomes its code and LastTileImage the image its request copied to the
// meld slot MeldEnd - 2.
void RemoveHandTile(int slot);

// Which of a meld's three tiles lies face down to show where the claimed tile
// came from, as an offset back from MeldEnd: the discarder's place seen from
// the claiming seat, 1 left -> 2, 2 across -> 1, 3 right -> 0; -1 otherwise.
int MeldMarkSlot(int giver);

}  // namespace mj
