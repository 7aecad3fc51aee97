// The per-hand gang tables and counters that the wall shuffle clears at every
// hand start. The operation broadcast fills GangRecord and GangInGangRecord,
// the settlement items GangPayRecord, AddedGangRecord and DrawnHand; the draw
// display counts SingleDrawCount and the reveal ExtraTileCount.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// By relative seat: three sections of a count and four (rank, suit) pairs.
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 26> GangRecord;
// By relative seat: a count and three entries (kind, seat, rank, suit).
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 12> GangInGangRecord;
// By seat: two counted lists of gang payers' seat codes.
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 17> GangPayRecord;
// By seat: a count and four (source seat, rank, suit) entries.
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 12> AddedGangRecord;
// -1 for a drawn hand.
extern plat::Int16 DrawnHand;
extern plat::Int16 SingleDrawCount;
extern plat::Byte ExtraTileCount;

void ResetGangRecords();

}  // namespace mj
