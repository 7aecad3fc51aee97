// Test-only seams of the prop plug-in host: what the hand's totals do when the
// host closes a hand, and the chest show's random picks.
#pragma once

#include <functional>

namespace mj {

// Replaces the hand totals the host shows when it closes a hand (null: the
// real ShowHandTotals / ShowDrawHandTotals).
void SetPropTotalsHookForTests(std::function<void()> hook);
// Replaces the random numbers in [0, 1) of the chest picks (null: the generator).
void SetPropRandomForTests(std::function<double()> next);

}  // namespace mj
