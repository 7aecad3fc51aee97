#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include "platform/event_loop.h"

namespace plat::qtb {

class QtEventBackend : public EventBackend {
 public:
  QtEventBackend();
  int64_t NowMs() override { return clock_.elapsed(); }
  void ProcessPendingEvents() override;
  void WaitForEvents(int64_t untilMs) override;
  void BlockMs(int64_t ms) override;
  void TimersChanged() override;

 private:
  QElapsedTimer clock_;
  QTimer timers_;  // fires the platform timers at their due time
  QTimer wake_;    // ends a wait at its deadline
};

}  // namespace plat::qtb
