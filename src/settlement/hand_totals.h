// The hand totals and the continue countdown they start.
#pragma once

namespace mj {

// The totals of a settled hand.
void ShowHandTotals();
// The totals of a drawn hand settled with prop gold.
void ShowDrawHandTotals();

}  // namespace mj
