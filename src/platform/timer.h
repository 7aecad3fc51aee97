// The timer control: an interval in milliseconds, an enabled flag and a handler.
// Enabling (or changing the interval) restarts the interval; ticks missed while
// the thread was blocked fire once, not in a burst; a timer switched off inside
// its own handler does not fire again.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

class Timer {
 public:
  explicit Timer(int intervalMs = 0, std::function<void()> handler = {});
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  std::function<void()> OnTimer;

  // Milliseconds at which the timer fires next, or -1 when it will not fire.
  int64_t DueMs() const;

 private:
  friend void FireDueTimers();
  void Restart();
  int interval_ = 0;
  bool enabled_ = false;
  int64_t due_ = 0;
  uint64_t serial_ = 0;
};

// Fires every timer that is due now (called by the backends).
void FireDueTimers();
// Earliest due time of all running timers, or INT64_MAX when none runs.
int64_t NextTimerDueMs();

}  // namespace plat
