/*
 * Drives the platform's clock, waits and timers with Qt. NowMs counts from the clock's start in
 * the constructor. TimersChanged arms timers_ for the earliest due time, and its timeout fires the
 * due timers, while wake_ serves only to end a wait.
 */
#include "platform/qt/qt_event_backend.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <chrono>
#include <climits>
#include <thread>

#include "platform/timer.h"

namespace plat::qtb {

QtEventBackend::QtEventBackend() {
  clock_.start();
  timers_.setSingleShot(true);
  timers_.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timers_, &QTimer::timeout, [] { plat::FireDueTimers(); });
  wake_.setSingleShot(true);
  wake_.setTimerType(Qt::PreciseTimer);
}

void QtEventBackend::ProcessPendingEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void QtEventBackend::WaitForEvents(int64_t untilMs) {
  const int64_t left = untilMs - NowMs();
  if (left <= 0) return;
  // QTimer takes int milliseconds, so a longer wait is cut to INT_MAX; HandleEventsUntil then
  // simply waits again.
  wake_.start(static_cast<int>(std::min<int64_t>(left, INT_MAX)));
  // Blocks in the kernel until some event (the wake timer at the latest) arrives.
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  // Another event may have ended the wait early; a leftover timer would wake a later one.
  wake_.stop();
}

void QtEventBackend::BlockMs(int64_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void QtEventBackend::TimersChanged() {
  const int64_t due = plat::NextTimerDueMs();
  if (due == INT64_MAX) {
    timers_.stop();
    return;
  }
  const int64_t wait = std::max<int64_t>(0, due - NowMs());
  timers_.start(static_cast<int>(std::min<int64_t>(wait, INT_MAX)));
}

}  // namespace plat::qtb
