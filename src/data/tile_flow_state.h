// State of the tile flow shared across the handlers of one hand: the pending
// discard, the draw source, the right seat's pile order, the reply to the
// current own prompt and the extra tiles of the end-of-hand reveal.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// -1 while tiles are drawn from the wall head, 0 after a replacement draw.
extern plat::Int16 DrawFromHead;
// -1 while a discard of the own seat is due (own prompt at 3k + 2 tiles).
extern plat::Int16 MyTurn;
// The right seat's discard images in pile order. Room for every tile of the
// wall: a long hand can put more than 24 discards into one pile.
extern plat::FixedArray<plat::Int16, 0, 135> RightDiscardImages;
extern plat::Int16 RightDiscardCount;
// Tile images a seat has set aside as one-tile gangs, by relative seat: the
// red dragons at 0..3, the wild tiles from kWildSetAsideAt on.
inline constexpr int kMostSetAside = 4;  // of one kind
inline constexpr int kWildSetAsideAt = kMostSetAside;
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 2 * kMostSetAside - 1> SetAsideImages;

// The last discard: its tile code, the relative seat whose pile receives it,
// the relative seat that discarded it (where a claimed tile comes from) and
// the pile cursor at which it was laid. The image is LastTileImage.
extern plat::Int16 LastTile;
extern plat::Byte LastDiscardSeat;
extern plat::Byte DiscarderSeat;
extern plat::Int16 LastDiscardCursorX;
extern plat::Int16 LastDiscardCursorY;
// -1 after a gang: the next deal or draw lays no pending discard.
extern plat::Int16 AfterGang;
// -1 while the last discard (LastTileImage) already lies in its pile, as the
// rebuilt table's last pile tile does: the next draw must not lay it again,
// and a claim of it gives its pile place back. The next discard clears it.
extern plat::Int16 LastDiscardLaid;

// The own prompt: the operation bits of the last prompt that offered a gang,
// and per claim button (0 chi, 1 peng, 2 gang, 3 hu, 4 pass) 2 when offered.
extern plat::Int16 OperationFlags;
extern plat::FixedArray<plat::Int16, 0, 4> OperationState;
// -1 once a pass or a claim went out for the current own prompt.
extern plat::Int16 ReplySent;

// The extra tiles of the end-of-hand reveal and the wall images they are
// shown on (-1 once turned face up). ExtraTileCount is in gang_records.h.
extern plat::FixedArray<plat::Int16, 0, 4> ExtraTiles;
extern plat::FixedArray<plat::Int16, 0, 4> ExtraTileImages;

void ResetTileFlowState();

}  // namespace mj
