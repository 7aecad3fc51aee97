/*
 * Keeps one list of live timers, which each timer joins on construction and leaves on destruction.
 * The setters restart the interval and notify the backend, which can ask NextTimerDueMs how long
 * to wait. FireDueTimers works from a snapshot and uses serial numbers to spot timers that changed
 * after it was taken.
 */
#include "platform/timer.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "platform/event_loop.h"

namespace plat {

namespace {

std::vector<Timer*>& Timers() {
  static std::vector<Timer*> timers;
  return timers;
}

// Numbers are not reused, so a new timer at a freed address is not mistaken for the old one.
uint64_t g_serial = 0;

void Changed() {
  if (HasBackend()) Backend().TimersChanged();
}

}  // namespace

Timer::Timer(int intervalMs, std::function<void()> handler) : OnTimer(std::move(handler)), interval_(intervalMs) {
  Timers().push_back(this);
}

Timer::~Timer() {
  auto& t = Timers();
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

void Timer::Restart() {
  serial_ = ++g_serial;
  if (enabled_ && interval_ > 0 && HasBackend()) due_ = NowMs() + interval_;
  Changed();
}

void Timer::SetInterval(int ms) {
  interval_ = ms < 0 ? 0 : ms;
  Restart();
}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  Restart();
}

int64_t Timer::DueMs() const { return (enabled_ && interval_ > 0) ? due_ : -1; }

int64_t NextTimerDueMs() {
  int64_t best = INT64_MAX;
  for (const Timer* t : Timers()) {
    const int64_t d = t->DueMs();
    if (d >= 0 && d < best) best = d;
  }
  return best;
}

void FireDueTimers() {
  if (!HasBackend()) return;
  const int64_t now = NowMs();
  // Snapshot: handlers may create, destroy, enable or disable timers.
  struct Due {
    Timer* timer;
    uint64_t serial;
  };
  std::vector<Due> due;
  for (Timer* t : Timers()) {
    const int64_t d = t->DueMs();
    if (d >= 0 && d <= now) due.push_back({t, t->serial_});
  }
  if (due.empty()) return;
  std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.timer->due_ < b.timer->due_; });
  for (const Due& d : due) {
    auto& all = Timers();
    // Compares addresses only; the pointer may be dangling until it is found in the list.
    if (std::find(all.begin(), all.end(), d.timer) == all.end()) continue;  // destroyed meanwhile
    Timer& t = *d.timer;
    // Restarted, switched off or already fired by a nested call meanwhile.
    if (t.serial_ != d.serial || t.DueMs() < 0 || t.due_ > NowMs()) continue;
    // Missed ticks collapse into this one; the next is one interval from now.
    t.due_ = NowMs() + t.interval_;
    // Due time and serial are set before the handler runs, so a nested call does not repeat this
    // tick and changes made by the handler are not overwritten.
    t.serial_ = ++g_serial;
    if (t.OnTimer) RunHandler(t.OnTimer);
  }
  Changed();
}

}  // namespace plat
