// The settlement sheet: the breakdown of a settled hand written line by line
// into the hand record board's four seat lists.
#pragma once

namespace mj {

// Writes the breakdown from the hand's settlement items, results and gang
// tables; called once per settled hand at its last settlement frame. Amounts
// are worked out in 64 bits; an entry that names no seat is left out.
void ShowSettlementDetail();

}  // namespace mj
