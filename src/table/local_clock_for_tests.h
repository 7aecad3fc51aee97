// Test-only: the local clock that LocalClockText reads, replaceable so that a
// test can name the time of a system line.
#pragma once

#include <ctime>
#include <functional>

namespace mj {

// When set, LocalClockText reads this instead of the system clock.
extern std::function<std::tm()> LocalClockForTests;

}  // namespace mj
