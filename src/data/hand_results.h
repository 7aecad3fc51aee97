// The end of a hand: the settlement items per relative seat and the results.
#pragma once

#include "platform/fixed_array.h"
#include "platform/numbers.h"

namespace mj {

// 17 signed cells per relative seat; the settlement frames fill items 1-16.
extern plat::FixedArray2<plat::Int16, 0, 3, 0, 16> SettlementMatrix;
extern plat::FixedArray<plat::Int32, 0, 3> HandFinal;
// Relative seat of the winner, -1 none.
extern plat::Int16 Winner;
// Counts result frames, then settlement frames.
extern plat::Int16 ResultFrameCount;

void ResetHandResults();

}  // namespace mj
