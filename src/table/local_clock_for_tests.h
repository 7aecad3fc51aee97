// Test-only: the local clock that LocalClockText reads, replaceable so that a
// test can name the time of a system line.
#pragma once

#include <ctime>
#include <functional>

namespace mj {

// When set, LocalClockText reads this instead of the system clock.
extern std::function<std::tm()> LocalClockForTests;

// Stops the local clock at hour:minute:second.
inline void StopLocalClockAt(int hour, int minute, int second) {
  LocalClockForTests = [=] {
    std::tm t{};
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
  };
}

}  // namespace mj
