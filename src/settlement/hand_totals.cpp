#include "settlement/hand_totals.h"

namespace mj {

// Filled in by the hand-totals module.
void ShowHandTotals() {}
// Filled in by the hand-totals module.
void ShowDrawHandTotals() {}

}  // namespace mj
